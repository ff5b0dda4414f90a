/*
 * Builds and drives a paged dialog of payline patterns. The first OnShow calls Build, which reads
 * the "line" table, splits the patterns into pages and asks MakePage for the views; later shows
 * reuse those views and start again at the first page. The page buttons go through ShowPage, while
 * a swipe that has come to rest goes through SettlePage. Both clamp the page number, store it in
 * mPage and refresh the label and buttons.
 */
#include "slot/dialog_rule.h"

#include <fmt/format.h>

#include "audio/audio_helper.h"
#include "core/config_mgr.h"
#include "engine/log.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "fx/page_view.h"
#include "slot/slot_records.h"

using FrameConstants::SoundName;

void PagePaylineItem::SetData(const LineConf& pattern) {
  if (label) label->SetText(pattern.id);
  for (size_t i = 0; i < markers.size() && i < 5; ++i) {
    engine::Node* m = markers[i];
    if (!m) continue;
    // Rows are 22 units apart around the middle one: row 0 gives y = 44, row 2 gives 0 and row 4
    // gives -44.
    m->rect().anchoredPosition.y = 44.f - 22.f * static_cast<float>(pattern.Row(static_cast<int>(i)));
  }
}

void RulePagePayLine::SetInfos(const std::vector<const LineConf*>& patterns) {
  for (size_t i = 0; i < items.size(); ++i) {
    PagePaylineItem* item = items[i];
    if (!item) continue;
    bool has = i < patterns.size() && patterns[i];
    item->node()->SetActive(has);
    if (has) item->SetData(*patterns[i]);
  }
}

void DialogRule::OnCreated() {
  UIDialogNormalBase::OnCreated();
  engine::Ref<DialogRule> self(this);
  auto bind = [&](const char* name, void (DialogRule::*fn)()) {
    if (engine::Node* n = node()->Find(name))
      if (auto* b = n->GetComponent<engine::Button>())
        b->onClick.AddListener([self, fn] {
          if (!self) return;
          if (AudioHelper* a = Audio()) a->SoundPlay(SoundName::BUTTON);
          ((*self).*fn)();
        });
  };
  bind("Btn_Next", &DialogRule::NextPage);
  bind("Btn_Prev", &DialogRule::PrevPage);
}

void DialogRule::Build() {
  // Set before the table is read, so a failed build is not tried again at the next show; PageCount
  // then stays 0 and ShowPage returns early.
  mBuilt = true;
  const LineTable* lines = nullptr;
  try {
    lines = ConfigMgr::GetConfig_S<LineTable>("line");
  } catch (const std::exception& e) {
    engine::Log::Error("DialogRule: {}", e.what());
  }
  if (!lines || !pageContainer || !MakePage) return;
  int count = static_cast<int>(lines->size());
  // Rounds up so that a part-filled last page counts: 45 patterns give (45 + 19) / 20 = 3 pages.
  int pages = (count + kPerPage - 1) / kPerPage;
  std::vector<std::vector<const LineConf*>> byPage(static_cast<size_t>(pages));
  for (int k = 1; k <= count; ++k) {
    const LineConf* p = lines->Find(std::to_string(k));
    if (!p) {
      engine::Log::Error("Content error in line id {}: the pattern ids must run 1..{} without gaps", k, count);
      continue;
    }
    byPage[static_cast<size_t>((k - 1) / kPerPage)].push_back(p);
  }
  for (int i = 0; i < pages; ++i) {
    RulePagePayLine* page = MakePage(pageContainer, i);
    if (!page) continue;
    page->node()->rect().anchoredPosition.x = pageWidth * static_cast<float>(i);
    page->SetInfos(byPage[static_cast<size_t>(i)]);
    mPages.push_back(page);
  }
  pageContainer->rect().sizeDelta.x = pageWidth * static_cast<float>(std::max(1, pages));
  if (pager) pager->Rebuild();
}

void DialogRule::OnShow(const std::any& param) {
  UIDialogNormalBase::OnShow(param);
  if (!mBuilt) Build();
  if (AudioHelper* a = Audio()) a->SoundPlay(SoundName::COM_DLG_S);
  ShowPage(0);
}

void DialogRule::OnClose() { UIDialogNormalBase::OnClose(); }

void DialogRule::ShowPage(int page) {
  int n = PageCount();
  if (n == 0) return;
  mPage = std::clamp(page, 0, n - 1);
  // With a pager the neighbouring pages must stay active to be seen while it glides; without one,
  // just the current page is shown.
  for (int i = 0; i < n; ++i) mPages[static_cast<size_t>(i)]->node()->SetActive(pager || i == mPage);
  if (pager) pager->GoTo(mPage);
  ShowPageState();
}

void DialogRule::SettlePage(int page) {
  int n = PageCount();
  if (n == 0) return;
  // There is no GoTo here: the pager already rests on this page, and moving it is ShowPage's part.
  mPage = std::clamp(page, 0, n - 1);
  ShowPageState();
}

void DialogRule::ShowPageState() {
  int n = PageCount();
  if (pageText) pageText->SetText(fmt::format("{}/{}", mPage + 1, n));
  auto setBtn = [this](const char* name, bool on) {
    if (engine::Node* b = node()->Find(name))
      if (auto* s = b->GetComponent<engine::Selectable>()) s->SetInteractable(on);
  };
  setBtn("Btn_Prev", mPage > 0);
  setBtn("Btn_Next", mPage < n - 1);
}
