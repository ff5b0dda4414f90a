/*
 * Holds a cell's prize entries and draws them. AddCarring, SetData and ClearData change the
 * entries and then call UpdateDisplay, which rebuilds the texts, the count badge and the egg icon
 * from the entries alone. HideDisplay blanks the same widgets but keeps the entries, so the next
 * UpdateDisplay brings the cell back. An emptied cell hides its icon a second later, and that
 * delayed step checks the entries again first.
 */
#include "features/bingo_item.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/extend_utils.h"
#include "core/format.h"
#include "engine/ui/animation.h"
#include "engine/ui/text.h"
#include "i18n/text_language_ctrl.h"

namespace {
engine::Animator* AnimOf(engine::Node* n) { return n ? n->GetComponentInChildren<engine::Animator>(true) : nullptr; }

// The tag of a jackpot's name (the plaques' texts).
const char* JackpotName(int type) {
  switch (type) {
    case CarringInfo::Grand: return "plaque_grand";
    case CarringInfo::Major: return "plaque_major";
    case CarringInfo::Minor: return "plaque_minor";
    case CarringInfo::Mini: return "plaque_mini";
    default: return nullptr;
  }
}

// Two fixed decimals put a dot in any finite amount, so the stripping stops there and leaves
// integer zeros alone: 100 goes "100.00", "100.", "100", and 2.5 goes "2.50", "2.5".
std::string AmountText(float v) {
  // Whole amounts without decimals, others with up to two.
  std::string t = fmt::format("{:.2f}", v);
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t;
}
}  // namespace

void BingoItem::AddCarring(const CarringInfo& info) {
  auto it = std::find_if(mDatas.begin(), mDatas.end(),
                         [&](const CarringInfo& c) { return c.carring_type == info.carring_type; });
  if (it == mDatas.end()) {
    // A new entry starts at 0 so that the addition below serves both cases. The push may move the
    // storage, hence the fresh iterator.
    mDatas.push_back(CarringInfo{info.carring_type, 0});
    it = mDatas.end() - 1;
  }
  it->amount += info.amount;
  // Sorting moves entries, so the amount has to be added through the iterator before this.
  std::stable_sort(mDatas.begin(), mDatas.end(),
                   [](const CarringInfo& a, const CarringInfo& b) { return a.carring_type < b.carring_type; });
  mHidden = false;
  UpdateDisplay();
}

// Takes the list as given, without merging or sorting: the caller must supply one entry per type,
// in type order.
void BingoItem::SetData(const std::vector<CarringInfo>& datas) {
  mDatas = datas;
  mHidden = false;
  UpdateDisplay();
}

void BingoItem::ClearData() {
  mDatas.clear();
  mHidden = false;
  UpdateDisplay();
}

void BingoItem::UpdateDisplay() {
  if (mDatas.empty()) {
    if (MainText) MainText->SetText("");
    if (GoldText) GoldText->SetText("");
    if (CountText) CountText->node()->SetActive(false);
    // Only a visible icon plays out, so clearing an already empty cell starts no timer.
    if (EggIcon && EggIcon->activeSelf()) {
      // The egg plays out, then rests on its first frame and hides.
      if (auto* a = AnimOf(EggIcon)) {
        a->speed = 1;
        a->Play("ani_putong", 0.f);
      }
      engine::Ref<engine::Node> icon(EggIcon);
      engine::Ref<BingoItem> self(this);
      // The cell may be refilled or destroyed within this second; a refilled one must keep its
      // icon.
      ExtendUtils::DoDelayCallBack(this, 1.f, [icon, self] {
        if (!icon || !self || self->hasData()) return;
        if (auto* a = AnimOf(icon.get())) {
          a->Play("ani_putong", 0.f);
          a->Stop();
        }
        icon->SetActive(false);
      });
    }
    return;
  }
  if (EggIcon) {
    EggIcon->SetActive(true);
    if (auto* a = AnimOf(EggIcon)) {
      a->Play("ani_putong", 0.f);
      a->Stop();
    }
  }
  // Each line: a text, or a tag translated when shown (so the lines follow
  // the language).
  struct Line {
    std::string text;
    const char* tag = nullptr;  // translated, then `text` appended
    bool gift = false;
  };
  std::vector<Line> lines;
  std::string gold;
  for (const CarringInfo& c : mDatas) {
    if (c.carring_type == CarringInfo::Money) {
      lines.push_back({fmt::format("${}", AmountText(c.amount))});
    } else if (c.carring_type == CarringInfo::Gift) {
      lines.push_back({fmt::format("+{}", AmountText(c.amount)), "bingo_gift", true});
    } else if (c.carring_type == CarringInfo::Gold) {
      // Gold has its own text. Without a gold entry the string stays empty and wipes the old
      // amount below.
      gold = Format::N0(c.amount);
    } else if (const char* tag = JackpotName(c.carring_type)) {
      lines.push_back({"", tag});
    }
  }
  if (MainText)
    TextLanguageCtrl::ShowComposed(MainText, [lines = std::move(lines)] {
      // This may run again after the entries have changed, so it works on its own moved-in lines.
      std::string main;
      for (const Line& l : lines) {
        if (!main.empty()) main += '\n';
        if (!l.tag)
          main += l.text;
        else if (l.gift)
          main += fmt::format("<color=#FF7AE6>{}</color>{}", GetLanguageStr(l.tag), l.text);
        else
          main += GetLanguageStr(l.tag) + l.text;
      }
      return main;
    });
  if (GoldText) GoldText->SetText(gold);
  if (CountText) {
    // Counts types, not prizes: two money prizes share one entry and show no badge, while money
    // plus gold shows "x2".
    bool stacked = mDatas.size() > 1;
    CountText->node()->SetActive(stacked);
    if (stacked) CountText->SetText(fmt::format("x{}", mDatas.size()));
  }
}

void BingoItem::HideDisplay() {
  mHidden = true;
  if (MainText) MainText->SetText("");
  if (GoldText) GoldText->SetText("");
  if (CountText) CountText->node()->SetActive(false);
  if (EggIcon) EggIcon->SetActive(false);
}

void BingoItem::SetAlmostAnim(bool on) {
  if (!AlmostAnim) return;
  AlmostAnim->SetActive(on);
  if (on)
    if (auto* a = AnimOf(AlmostAnim)) a->Play("payline", 0.f);
}

bool BingoItem::IsAlmostShown() const { return AlmostAnim && AlmostAnim->activeSelf(); }

void BingoItem::SetHighLayerOrder(bool on) {
  node()->overrideSorting = on;
  node()->sortingOrder = on ? 45 : 0;
}
