/*
 * Builds a reward list into rows of cells, animates them and runs the timed steps that follow a
 * press of the collect button. OnShow resets the state and has Layout rebuild the rows; OnCollect
 * starts Fly, then fades and closes the dialog on timers; OnRecycle passes control back to the
 * opener. The timers compare mShowSeq with the value they captured, so a step left over from one
 * show cannot act on the next. Work that has to outlast the dialog is scheduled on the UI
 * presenter instead.
 */
#include "economy/dialog_reward_exhibition.h"

#include <algorithm>

#include "analytics/report.h"
#include "audio/audio_helper.h"
#include "dialogs/ui_presenter.h"
#include "core//event_mgr.h"
#include "core/event_names.h"
#include "economy/excel_reader.h"
#include "core/extend_utils.h"
#include "core/format.h"
#include "core/utils.h"
#include "dialogs/dialog_effect.h"
#include "economy/hud_targets.h"
#include "economy/ui_dialog_ad_win.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/effect_displayer.h"
#include "platform/ab_presenter.h"
#include "platform/ad_constants.h"
#include "platform/ad_presenter.h"

namespace {
constexpr const char* kRewardArt = "DialogAD/ADTreasureArt/fragment/reward/";
constexpr const char* kGoldArt = "DialogAD/BigLevelArt/gold";
constexpr const char* kParticleArt = "Common/particle/RewardFlyParticle/";

// A table that cannot be read is logged and then treated like an unknown prize, so a content fault
// costs an icon and not the whole dialog. Callers have to handle nullptr.
const GameExchange* PrizeOf(int type) {
  try {
    return ExcelReader::GetExchagneObjectByTypeId(&ExcelReader::GameExchangeConfig(), type);
  } catch (const std::exception& e) {
    engine::Log::Error("RewardExhibition: prize table unreadable: {}", e.what());
    return nullptr;
  }
}
std::string Sprite(const std::string& id) { return engine::HasProceduralSprite(id) ? id : std::string(); }
}  // namespace

// ---- cells and rows ----

void ExhibitionItem::OnCreated() {
  icon = TransformHelper::FindChildByName<engine::Image>(node(), "Icon");
  GoldTxt = TransformHelper::FindChildByName<engine::Text>(node(), "GoldTxt");
  MoneyTxt = TransformHelper::FindChildByName<engine::Text>(node(), "MoneyTxt");
  OtherTxt = TransformHelper::FindChildByName<engine::Text>(node(), "OtherTxt");
}

// Gold and money have fixed art; another type takes its file name from the prize row, so an icon
// field "cup" gives the reward folder path followed by "cup". An unknown prize gives an empty
// name.
std::string ExhibitionItem::IconOf(const Item& item) {
  if (item.type == ItemType::GOLD) return Sprite(kGoldArt);
  if (item.type == ItemType::MONEY) return Sprite(std::string(kRewardArt) + "money");
  const GameExchange* prize = PrizeOf(item.type);
  return prize ? Sprite(kRewardArt + prize->icon) : std::string();
}

// Hides all three texts before choosing one, so nothing is left over from what the cell showed
// earlier. Gold and money use the larger icon size of 240, other items 210.
void ExhibitionItem::SetInfo(const Item& it) {
  item = it;
  for (engine::Text* t : {GoldTxt, MoneyTxt, OtherTxt})
    if (t) t->node()->SetActive(false);
  engine::Text* shown = nullptr;
  float size = 240;
  if (it.type == ItemType::GOLD) {
    shown = GoldTxt;
    if (shown) shown->SetText(Format::N0(it.amount));
  } else if (it.type == ItemType::MONEY) {
    shown = MoneyTxt;
    if (shown) shown->SetText(Format::Dollar2(it.amount));
  } else {
    shown = OtherTxt;
    size = 210;
    if (shown) shown->SetText(Format::Multiplier(it.amount));
  }
  if (shown) shown->node()->SetActive(true);
  if (icon) {
    icon->sprite = IconOf(it);
    // 240 / 210 of a 260-wide cell: the icon scales with the cell's layout.
    float cell = node()->rect().sizeDelta.x;
    // In a cell 130 wide, gold gets an icon of 130 * 240 / 260 = 120 and a prize one of 105.
    float side = cell * size / 260;
    icon->node()->rect().sizeDelta = {side, side};
  }
}

// Takes the direct children in order, and that order is the cell index which SetInfos and Fly rely
// on.
void ExhibitionBlock::OnCreated() {
  layout = node()->GetComponent<engine::HorizontalLayoutGroup>();
  items.clear();
  for (size_t i = 0; i < node()->childCount(); ++i)
    if (auto* item = node()->child(i)->GetComponent<ExhibitionItem>()) items.push_back(item);
}

// An item without an amount leaves a gap and later items do not move up: amounts 5, 0, 3 fill
// cells 0 and 2. The layout runs last, after the cells have been switched on or off.
void ExhibitionBlock::SetInfos(const std::vector<Item>& list, bool /*isFirst*/) {
  for (size_t k = 0; k < items.size(); ++k) {
    bool show = k < list.size() && list[k].amount > 0;
    items[k]->node()->SetActive(show);
    if (show) items[k]->SetInfo(list[k]);
  }
  if (layout) layout->SetLayout();
}

int ExhibitionBlock::VisibleCount() const {
  return static_cast<int>(std::count_if(items.begin(), items.end(),
                                        [](ExhibitionItem* i) { return i->node()->activeSelf(); }));
}

void ExhibitionBlock::ShowAnim(float delay, float step) {
  auto& tweens = world()->tweens();
  int i = 0;
  for (ExhibitionItem* item : items) {
    engine::Node* n = item->node();
    n->rect().localScale = {0, 0};
    auto seq = tweens.Sequence(n);
    // Each cell grows past its size to 1.1 and settles at 1. Hidden cells use up a turn too, so
    // with delay 0.4 and step 0.1 the third cell starts at 0.6 s even when the second is hidden.
    seq.AppendInterval(delay + step * static_cast<float>(i++))
        .Append(tweens.Scale(n, 1.1f, 0.25f))
        .Append(tweens.Scale(n, 1.f, 0.1f));
  }
}

// ---- the dialog ----

void DialogRewardExhibition::OnCreated() {
  exhibitionArea = TransformHelper::FindChildByName(node(), "ExhibitionArea");
  scroller = TransformHelper::FindChildByName<engine::ScrollRect>(node(), "Scroller");
  bg = TransformHelper::FindChildByName(node(), "Bg");
  light = TransformHelper::FindChildByName(node(), "Light");
  btnCollect = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Collect");
  engine::Ref<DialogRewardExhibition> self(this);
  if (btnCollect)
    btnCollect->onClick.AddListener([self] {
      if (self) self->OnCollect();
    });
  if (light) {
    DialogEffect::Param p;
    p.time = 4;
    mLight = DialogEffect::Rotate360(light, p);
  }
  SetInter(2);
}

// Sets the ad tag and its control together so that they match. Type 2 shares the default branch
// with unknown values, including the 0 of an empty Param.
void DialogRewardExhibition::SetInter(int type) {
  switch (type) {
    case 1:
      adType = ADType::FREE_SUM;
      ab = UIDialogADWin::NewInterCtl(ABType::FREESUM);
      break;
    case 3:
      adType = ADType::BINGO;
      ab = UIDialogADWin::NewInterCtl(ABType::BINGO);
      break;
    default:
      adType = ADType::BONUS_SUM;
      ab = UIDialogADWin::NewInterCtl(ABType::BONUS_SUM);
      break;
  }
}

void DialogRewardExhibition::OnShow(const std::any& param) {
  FDialog::OnShow(param);
  // Makes the delayed steps of an earlier show stale, as they hold the old number.
  ++mShowSeq;
  mCollecting = false;
  // Cleared first, so that a wrong parameter type leaves an empty list and no endFunc instead of
  // those of the last show.
  mParam = {};
  if (const auto* p = std::any_cast<Param>(&param))
    mParam = *p;
  else
    engine::Log::Warn("RewardExhibition opened without its parameter: nothing to show");
  node()->alpha = 1;
  // Locked while the rows are being built; Layout unlocks it, also when it has nothing to build
  // with.
  if (btnCollect) btnCollect->SetInteractable(false);
  SetInter(mParam.type);
  switch (mParam.type) {
    case 1: Report::ReportFreeRewardExhibitionDlgShow(); break;
    case 3: Report::ReportBingoRewardExhibitionDlgShow(); break;
    default: Report::ReportBonusRewardExhibitionDlgShow(); break;
  }
  if (AudioHelper* a = AudioHelper::Instance()) a->BGMPause();
  if (AudioHelper* a = AudioHelper::Instance()) a->SoundPlay(FrameConstants::SoundName::DLG_SHOW);
  Layout();
  engine::Ref<DialogRewardExhibition> self(this);
  ExtendUtils::DoDelayCallBack(this, 0.1f, [self] {
    if (self && self->scroller) self->scroller->SetVerticalNormalizedPosition(1);
  });
}

// Destroys the old rows and drops the pointers to them, mTopBlock included, before making new
// ones. Without an area or a row factory it only enables the button, so the player can still leave
// the dialog.
void DialogRewardExhibition::Layout() {
  for (ExhibitionBlock* row : mRows) world()->Destroy(row->node());
  mRows.clear();
  mTopBlock = nullptr;
  if (!exhibitionArea || !blocksPrefs) {
    if (btnCollect) btnCollect->SetInteractable(true);
    return;
  }
  auto makeRow = [this](const std::vector<Item>& items, float spacing, bool first) -> ExhibitionBlock* {
    engine::Node* n = blocksPrefs(exhibitionArea);
    auto* row = n ? n->GetComponent<ExhibitionBlock>() : nullptr;
    if (!row) return nullptr;
    // Has to come before SetInfos, which runs the layout with this spacing.
    if (row->layout) row->layout->spacing = spacing;
    row->SetInfos(items, first);
    mRows.push_back(row);
    return row;
  };
  const auto& list = mParam.itemlist;
  std::vector<Item> top(list.begin(), list.begin() + static_cast<long>(std::min<size_t>(2, list.size())));
  mTopBlock = makeRow(top, 60, true);
  bool topVisible = std::any_of(top.begin(), top.end(), [](const Item& i) { return i.amount > 0; });
  if (mTopBlock) {
    // A hidden top row stays in mRows, which is why the height below takes one row off.
    mTopBlock->node()->SetActive(topVisible);
    mTopBlock->ShowAnim(0.4f, 0.1f);
  }
  int j = 1;
  // With 11 items and RowMaxCount 4, the nine after the top row make rows of 4, 4 and 1, starting
  // at 0.6, 0.8 and 1.0 s. RowMaxCount is the step of this loop and must be above 0.
  for (size_t i = 2; i < list.size(); i += static_cast<size_t>(RowMaxCount), ++j) {
    size_t endIdx = std::min(list.size(), i + static_cast<size_t>(RowMaxCount));
    std::vector<Item> part(list.begin() + static_cast<long>(i), list.begin() + static_cast<long>(endIdx));
    if (ExhibitionBlock* row = makeRow(part, 10, false)) row->ShowAnim(0.2f * static_cast<float>(j) + 0.4f, 0.1f);
  }
  if (btnCollect) btnCollect->SetInteractable(true);

  // Sizes: every shown row's height (the last row's, plus 30).
  if (mRows.empty()) return;
  float rowH = mRows.back()->node()->rect().sizeDelta.y;
  int counted = static_cast<int>(mRows.size()) - (topVisible ? 0 : 1);
  // Two further rows of height 200 under a hidden top row give (200 + 30) * 2 = 460, so the
  // scroller becomes 500 and the background 580 high.
  float h = (rowH + 30) * static_cast<float>(counted);
  exhibitionArea->rect().sizeDelta.y = h;
  if (engine::Node* parent = exhibitionArea->parent()) parent->rect().sizeDelta.y = h;
  if (scroller) scroller->node()->rect().sizeDelta.y = h + 40;
  if (bg) bg->rect().sizeDelta.y = mRows.size() == 1 ? 460 : h + 120;
  if (auto* vl = exhibitionArea->GetComponent<engine::VerticalLayoutGroup>()) vl->SetLayout();
}

bool DialogRewardExhibition::TopRowVisible() const { return mTopBlock && mTopBlock->node()->activeSelf(); }
float DialogRewardExhibition::BgHeight() const { return bg ? bg->rect().sizeDelta.y : 0; }

void DialogRewardExhibition::Fly() {
  engine::World& w = *world();
  // The flights start from cell 0 for gold and cell 1 for money whatever those cells hold, so the
  // list has to begin in that order. A missing cell falls back to the dialog's own node.
  engine::Node* goldFrom = mTopBlock && !mTopBlock->items.empty() ? mTopBlock->items[0]->node() : node();
  engine::Node* moneyFrom = mTopBlock && mTopBlock->items.size() > 1 ? mTopBlock->items[1]->node() : node();
  std::vector<std::string> frames;
  for (const Item& item : mParam.itemlist) {
    if (item.amount <= 0) continue;
    if (item.type == ItemType::GOLD || item.type == ItemType::MONEY) {
      bool gold = item.type == ItemType::GOLD;
      EffectDisplayer::ParamFlyGold fly;
      fly.startPos = HudTargets::PosOf(gold ? goldFrom : moneyFrom);
      fly.endPos = HudTargets::PosOf(gold ? HudTargets::GoldIcon(w) : HudTargets::MoneyIcon(w));
      fly.type = gold ? 1 : 2;
      pushEv(EventName::EV_EFF_FLY_GOLD, fly);
    } else {
      const GameExchange* prize = PrizeOf(item.type);
      frames.push_back(std::string(kParticleArt) + (prize ? prize->frame : ""));
    }
  }
  if (frames.empty()) return;
  // Both ends of the flight are worked out now and captured by value, because the delayed call
  // must not touch the dialog.
  engine::Vec2 target = HudTargets::PosOf(HudTargets::RedeemButton(w));
  engine::Vec2 from = transform().WorldCenter();
  // The dialog closes before the flights leave: the presenter carries them.
  engine::Component* owner = uiPresenter();
  if (!owner) return;
  for (const std::string& frame : frames) {
    ExtendUtils::DoDelayCallBack(owner, 1.5f, [owner, target, from, frame] {
      EffectDisplayer::ParamGoldFly p;
      p.targetPos = target;
      p.startPos = {from};
      p.type = 3;
      p.showNumber = Utils::RandomRange(8, 12);
      p.effectImage = {frame};
      if (EventMgr* bus = EventMgr::ins()) bus->pushEvent(EventName::EV_EFFECT_REWARD_GOLD_FLY, p);
      (void)owner;
    });
  }
}

void DialogRewardExhibition::OnCollect() {
  // A second press would start another ad, more flights and another fade; OnShow lifts the guard.
  if (mCollecting) return;
  mCollecting = true;
  if (ab) {
    // The timer gets its own copies, since a later show may replace both members through SetInter
    // before it fires.
    std::string tag = adType;
    std::shared_ptr<ABCtl> control = ab;
    if (engine::Component* owner = uiPresenter())
      ExtendUtils::DoDelayCallBack(owner, 0.5f, [tag, control] {
        if (ADPresenter* ad = Ad()) ad->PlayInters(tag, {}, {}, {}, control);
      });
  }
  if (btnCollect) btnCollect->SetInteractable(false);
  if (AudioHelper* a = AudioHelper::Instance()) {
    a->SoundPlay(FrameConstants::SoundName::BUTTON);
    a->BGMUnPause();
  }
  Fly();
  engine::Ref<DialogRewardExhibition> self(this);
  uint64_t seq = mShowSeq;
  // The fade starts at 1.5 s and takes 0.5 s, and the dialog closes at 2.5 s. Both steps check
  // that the dialog still exists and is still in the same show.
  ExtendUtils::DoDelayCallBack(this, 1.5f, [self, seq] {
    if (!self || self->mShowSeq != seq) return;
    self->world()->tweens().Fade(self->node(), 0.f, 0.5f);
    ExtendUtils::DoDelayCallBack(self.get(), 1.f, [self, seq] {
      if (!self || self->mShowSeq != seq || !self->mCollecting) return;
      if (AudioHelper* a = AudioHelper::Instance()) a->SoundAllPause();
      self->CloseDialog();
      // Closing may destroy the dialog, so self is tested again before the opacity is restored for
      // the next show.
      if (self) self->node()->alpha = 1;
    });
  });
}

void DialogRewardExhibition::OnRecycle() {
  FDialog::OnRecycle();
  // The callback is taken out and the member cleared before the call, so it cannot run twice, and
  // a callback that opens this dialog again does not have its new parameter overwritten here.
  auto end = std::move(mParam.endFunc);
  mParam.endFunc = nullptr;
  if (end) end();
}
