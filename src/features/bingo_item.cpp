#include "features/bingo_item.h"

#include <algorithm>
#include <fmt/format.h>

#include "core/extend_utils.h"
#include "core/format.h"
#include "engine/ui/animation.h"
#include "engine/ui/text.h"

namespace {
engine::Animator* AnimOf(engine::Node* n) { return n ? n->GetComponentInChildren<engine::Animator>(true) : nullptr; }

const char* JackpotName(int type) {
  switch (type) {
    case CarringInfo::Grand: return "GRAND";
    case CarringInfo::Major: return "MAJOR";
    case CarringInfo::Minor: return "MINOR";
    case CarringInfo::Mini: return "MINI";
    default: return nullptr;
  }
}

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
    mDatas.push_back(CarringInfo{info.carring_type, 0});
    it = mDatas.end() - 1;
  }
  it->amount += info.amount;
  std::stable_sort(mDatas.begin(), mDatas.end(),
                   [](const CarringInfo& a, const CarringInfo& b) { return a.carring_type < b.carring_type; });
  mHidden = false;
  UpdateDisplay();
}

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
    if (EggIcon && EggIcon->activeSelf()) {
      // The egg plays out, then rests on its first frame and hides.
      if (auto* a = AnimOf(EggIcon)) {
        a->speed = 1;
        a->Play("ani_putong", 0.f);
      }
      engine::Ref<engine::Node> icon(EggIcon);
      engine::Ref<BingoItem> self(this);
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
  std::string main;
  std::string gold;
  for (const CarringInfo& c : mDatas) {
    std::string line;
    if (c.carring_type == CarringInfo::Money) {
      line = fmt::format("${}", AmountText(c.amount));
    } else if (c.carring_type == CarringInfo::Gift) {
      line = fmt::format("<color=#FF7AE6>{}</color>+{}", GetLanguageStr("bingo_gift"), AmountText(c.amount));
    } else if (c.carring_type == CarringInfo::Gold) {
      gold = Format::N0(c.amount);
      continue;
    } else if (const char* name = JackpotName(c.carring_type)) {
      line = name;
    } else {
      continue;
    }
    if (!main.empty()) main += '\n';
    main += line;
  }
  if (MainText) MainText->SetText(main);
  if (GoldText) GoldText->SetText(gold);
  if (CountText) {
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
