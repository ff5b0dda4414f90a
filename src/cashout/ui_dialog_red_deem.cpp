#include "cashout/ui_dialog_red_deem.h"

#include <fmt/format.h>

#include <map>

#include "analytics/report.h"
#include "cashout/cash_out_paths.h"
#include "cashout/cash_out_records.h"
#include "cashout/cash_out_texts.h"
#include "cashout/save_keys.h"
#include "cashout/ui_dialog_contact_us.h"
#include "core/event_names.h"
#include "core/format.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "dialogs/dialog_effect.h"
#include "economy/const_lookup.h"
#include "economy/item_presenter.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "i18n/text_language_ctrl.h"
#include "platform/save_keys.h"

namespace {
void SetActive(engine::Node* n, bool on) {
  if (n && n->activeSelf() != on) n->SetActive(on);
}

int CashOutLevel() {
  try {
    return std::max(1, ConstLookup::Int("cash_out_lv"));
  } catch (const std::exception& e) {
    engine::Log::Error("redeem: {}", e.what());
    return 100;
  }
}

std::string StateKey(int kind) { return std::string(SaveKeys::ItemStatePrefix) + std::to_string(kind); }
}  // namespace

// ------------------------------------------------------------ rules

namespace RedeemRules {
int LoadState(int kind) {
  SaveSystem* s = FBehaviour::Save();
  int v = s ? s->LoadInt(StateKey(kind), Collecting) : Collecting;
  return std::clamp(v, static_cast<int>(Collecting), static_cast<int>(Shipping));
}

void SaveState(int kind, int state) {
  if (SaveSystem* s = FBehaviour::Save()) s->Save(StateKey(kind), state);
}

int LoadLimitType() {
  SaveSystem* s = FBehaviour::Save();
  int v = s ? s->LoadInt(SaveKeys::LimitType, SpinLimit) : SpinLimit;
  return std::clamp(v, static_cast<int>(SpinLimit), static_cast<int>(LevelLimit));
}

int NextState(int state, int limitType, bool levelLimitMet) {
  if (state == Collecting) return Approving;
  if (state == Approving && limitType == LevelLimit && levelLimitMet) return Shipping;
  return state;
}
}  // namespace RedeemRules

// ------------------------------------------------------------ card

void UIBtnRedeem::Init(int kind, const std::string& picture, const std::string& name, int need) {
  mKind = kind;
  mPicture = picture;
  mNeed = std::max(1, need);
  mBtn = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Redeem");
  if (mBtn) mBtnImage = mBtn->GetComponent<engine::Image>();
  mImg = TransformHelper::FindChildByName<engine::Image>(node(), "ImgRewardType");
  mAmount = TransformHelper::FindChildByName<engine::Text>(node(), "TextAmount");
  mReward = TransformHelper::FindChildByName<engine::Text>(node(), "TextReward");
  mSlider = TransformHelper::FindChildByName<engine::Slider>(node(), "Slider");
  mApproving = TransformHelper::FindChildByName(node(), "Approving");
  mShipping = TransformHelper::FindChildByName(node(), "Shipping");
  engine::Ref<UIBtnRedeem> self(this);
  if (mBtn)
    mBtn->onClick.AddListener([self] {
      if (self) self->OnClick();
    });
  onEv(EventName::EV_EFF_HAS_ADDRESS, [this](const std::any&) { hasAddress = true; });
  onEv(EventName::EV_EFF_ITEM_STATE_CHANGE, [this](const std::any&) {
    ChangeState();
    UpdateValue();
  });
  ChangeState();
  if (mImg) mImg->sprite = picture;
  if (mReward) TextLanguageCtrl::ShowLocalized(mReward, name);
  mCashOutLv = CashOutLevel();
  UpdateValue();
}

void UIBtnRedeem::ChangeState() {
  mState = RedeemRules::LoadState(mKind);
  SetActive(mApproving, mState == RedeemRules::Approving);
  SetActive(mBtn ? mBtn->node() : nullptr, mState < RedeemRules::Shipping);
  SetActive(mSlider ? mSlider->node() : nullptr, mState < RedeemRules::Shipping);
  SetActive(mAmount ? mAmount->node() : nullptr, mState < RedeemRules::Shipping);
  SetActive(mShipping, mState == RedeemRules::Shipping);
}

void UIBtnRedeem::UpdateValue() {
  ItemPresenter* bag = Bag();
  double have = bag ? bag->getItemAmount(mKind) : 0;
  float value = 0;
  // "<label> n/m" while a limit is checked (the label follows the language),
  // else the pieces "n/m".
  const char* label = nullptr;
  std::string figures;
  if (mState == RedeemRules::Approving) {
    switch (RedeemRules::LoadLimitType()) {
      case RedeemRules::SpinLimit: {
        int spins = StepCounters::ReadCounter(SaveKeys::TotalSpinNum, 0);
        label = "spin";
        figures = fmt::format("{}/{}", spins, 50);
        value = static_cast<float>(spins) / 50.f;
        break;
      }
      case RedeemRules::AdLimit: {
        int ads = StepCounters::ReadCounter(SaveKeys::AdRewardPlayTimes, 0);
        label = "cash_out_16";
        figures = fmt::format("{}/{}", ads, 20);
        value = static_cast<float>(ads) / 20.f;
        break;
      }
      default: {
        int level = StepCounters::ReadCounter(SaveKeys::Level, 1);
        label = "cash_out_17";
        figures = fmt::format("{}/{}", level, mCashOutLv);
        value = static_cast<float>(level) / static_cast<float>(mCashOutLv);
        break;
      }
    }
  } else {
    figures = fmt::format("{}/{}", Format::F0(have), mNeed);
    value = static_cast<float>(have / mNeed);
  }
  if (mAmount)
    TextLanguageCtrl::ShowComposed(mAmount, [label, figures] {
      return label ? GetLanguageStr(label) + " " + figures : figures;
    });
  if (mSlider) mSlider->SetValueWithoutNotify(std::clamp(value, 0.f, 1.f));
  if (mBtnImage) mBtnImage->color = have >= mNeed ? kActive : engine::Color::Rgb(0x8A8A8A);
}

void UIBtnRedeem::OnClick() {
  ItemPresenter* bag = Bag();
  double have = bag ? bag->getItemAmount(mKind) : 0;
  if (have < mNeed) {
    pushEv(EventName::EV_EFF_NOT_ENOUGH_FRAGMENT);
    return;
  }
  if (!hasAddress) {
    pushEv(EventName::EV_EFF_NOT_ADDRESS);
    return;
  }
  Report::ReportExchangeObjectItemClick(mKind, mNeed);
  UIDialogLimit::LimitParam p;
  p.itemType = mKind;
  p.sprite = mPicture;
  p.showType = 0;
  OpenDialog(CashOutPaths::Limit, p, true);
}

// ------------------------------------------------------------ dialog

void UIDialogRedDeem::OnCreated() {
  UIDialogNormalBase::OnCreated();
  mEnterAddress = TransformHelper::FindChildByName(node(), "EnterAddress");
  mEnterAddressShow = TransformHelper::FindChildByName(node(), "EnterAddressShow");
  if (mEnterAddressShow) {
    mName = TransformHelper::FindChildByName<engine::Text>(mEnterAddressShow, "Name");
    mAddress = TransformHelper::FindChildByName<engine::Text>(mEnterAddressShow, "Address");
    mTelephone = TransformHelper::FindChildByName<engine::Text>(mEnterAddressShow, "Telephone");
    for (engine::Text* t : {mName, mAddress, mTelephone})
      if (t) t->richText = false;  // shown as typed
  }
  mViewport = TransformHelper::FindChildByName(node(), "Viewport");
  mTip = TransformHelper::FindChildByName(node(), "Tip");
  engine::Node* content = TransformHelper::FindChildByName(node(), "Content");
  engine::Ref<UIDialogRedDeem> self(this);
  for (engine::Node* n : {mEnterAddress, mEnterAddressShow})
    if (auto* b = n ? n->GetComponent<engine::Button>() : nullptr)
      b->onClick.AddListener([self] {
        if (self) self->OnEnterAddress();
      });
  if (auto* ref = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Ref"))
    ref->onClick.AddListener([self] {
      if (!self) return;
      Report::ReportExchangeObjectExplain();
      UIDialogNormalBase::Param p;
      p.value = static_cast<int>(UIDialogContactUs::TextType::RedDeem);
      self->OpenDialog(CashOutPaths::ContactUs, p, true);
    });

  // The prize pictures by name.
  std::map<std::string, std::string> pictures;
  const std::string folder = std::string(CashOutPaths::PrizeFolder) + "/";
  for (const std::string& id : engine::ProceduralSpriteIds())
    if (id.rfind(folder, 0) == 0) pictures[id.substr(folder.size())] = id;

  const GameExchangeTable& table = ExcelReader::GameExchangeConfig();
  for (int kind = RedeemRules::kFirstKind; kind <= RedeemRules::kLastKind; ++kind) {
    const GameExchange* rec = ExcelReader::GetExchagneObjectByTypeId(&table, kind);
    if (!rec) {
      engine::Log::Error("redeem: no prize record for kind {}", kind);
      continue;
    }
    engine::Node* n = engine::Resources::Instantiate(*world(), CashOutPaths::RedeemCard, content ? content : node());
    if (!n) continue;
    n->SetName(fmt::format("Prize_{}", kind));
    auto* card = n->GetComponent<UIBtnRedeem>();
    auto pic = pictures.find(rec->icon);
    if (!card || pic == pictures.end()) continue;  // an empty card
    card->Init(kind, pic->second, rec->gameName, rec->amount);
    mCards.push_back(card);
  }

  PersonalInfo p = PersonalInfoRules::LoadAddress();
  if (PersonalInfoRules::HasAddress(p)) {
    ShowAddress(p);
    pushEv(EventName::EV_EFF_HAS_ADDRESS);
  } else {
    SetActive(mEnterAddress, true);
    SetActive(mEnterAddressShow, false);
    SetViewport(false);
  }
  onEv(EventName::EV_EFF_NOT_ENOUGH_FRAGMENT, [this](const std::any&) {
    if (!mTip) return;
    SetActive(mTip, true);
    engine::Ref<engine::Node> tip(mTip);
    DialogEffect::Param fx;
    fx.time = 2.f;
    fx.endFunc = [tip](const std::any&) {
      if (tip) tip->SetActive(false);
    };
    DialogEffect::ScaleShow(mTip, fx);
  });
  onEv(EventName::EV_EFF_NOT_ADDRESS, [this](const std::any&) { OnEnterAddress(); });
}

void UIDialogRedDeem::SetViewport(bool tall) {
  // The list keeps its bottom edge; with the address shown its top moves
  // down below the address area.
  if (!mViewport) return;
  auto& r = mViewport->rect();
  const float bottom = r.anchoredPosition.y - r.sizeDelta.y;
  r.anchoredPosition.y = tall ? 515.f : 595.f;
  r.sizeDelta.y = r.anchoredPosition.y - bottom;
}

void UIDialogRedDeem::ShowAddress(const PersonalInfo& p) {
  if (mName) mName->SetText(p.Name);
  if (mAddress) mAddress->SetText(p.Address);
  if (mTelephone) mTelephone->SetText(p.Telephone);
  SetActive(mEnterAddress, false);
  SetActive(mEnterAddressShow, true);
  SetViewport(true);
}

void UIDialogRedDeem::OnShow(const std::any& param) {
  UIDialogNormalBase::OnShow(param);
  for (UIBtnRedeem* c : mCards) c->UpdateValue();
  Report::ReportExchagneObject();
}

void UIDialogRedDeem::OnRecycle() {
  UIDialogNormalBase::OnRecycle();
  if (data.callfunc) data.callfunc({});
  Report::ReportExchangeObjectBack();
}

void UIDialogRedDeem::OnEnterAddress() {
  Report::ReportEnterAddressInput();
  engine::Ref<UIDialogRedDeem> self(this);
  UIDialogNormalBase::Param p;
  p.value = PersonalInfoRules::LoadAddress();
  p.callfunc = [self](const std::any& result) {
    const auto* info = std::any_cast<PersonalInfo>(&result);
    if (!info) return;
    PersonalInfoRules::SaveAddress(*info);
    if (self) self->ShowAddress(*info);
  };
  OpenDialog(CashOutPaths::PersonalInfo, p, true);
}

// ------------------------------------------------------------ limit dialog

void UIDialogLimit::OnCreated() {
  UIDialogNormalBase::OnCreated();
  engine::Ref<UIDialogLimit> self(this);
  if (auto* b = TransformHelper::FindChildByName<engine::Button>(node(), "Btn_Finish"))
    b->onClick.AddListener([self] {
      if (self) self->OnFinish();
    });
  mSlider = TransformHelper::FindChildByName<engine::Slider>(node(), "Slider");
  mReward = TransformHelper::FindChildByName<engine::Image>(node(), "Image_Reward");
  mRewardMoney = TransformHelper::FindChildByName<engine::Text>(node(), "Image_RewardMoney");
  mTextType = TransformHelper::FindChildByName<engine::Text>(node(), "TextType");
  mTip = TransformHelper::FindChildByName(node(), "Tip");
  mFragmentArea = TransformHelper::FindChildByName(node(), "FragmentArea");
  mCashOutLv = CashOutLevel();
}

void UIDialogLimit::Evaluate() {
  static constexpr const char* kTags[3] = {"cash_out_7", "cash_out_8", "cash_out_9"};
  int counter = 0, target = 1;
  switch (mLimitType) {
    case RedeemRules::SpinLimit:
      counter = StepCounters::ReadCounter(SaveKeys::TotalSpinNum, 0);
      target = 5;
      break;
    case RedeemRules::AdLimit:
      counter = StepCounters::ReadCounter(SaveKeys::AdRewardPlayTimes, 0);
      target = 2;
      break;
    default:
      counter = StepCounters::ReadCounter(SaveKeys::Level, 1);
      target = 3;
      break;
  }
  const bool met = counter >= target;
  if (mTextType)
    TextLanguageCtrl::ShowComposed(mTextType, [tag = kTags[mLimitType], n = fmt::format("{}/{}", counter, target)] {
      return CashOutTexts::Fill(tag, n);
    });
  if (mSlider) mSlider->SetValueWithoutNotify(std::clamp(static_cast<float>(counter) / target, 0.f, 1.f));
  if (met && mLimitType != RedeemRules::LevelLimit) {
    mLimitType = mLimitType == RedeemRules::SpinLimit ? RedeemRules::AdLimit : RedeemRules::LevelLimit;
    if (SaveSystem* s = Save()) s->Save(SaveKeys::LimitType, mLimitType);
  }
  const bool tip = mLimitType == RedeemRules::LevelLimit && met;
  SetActive(mTip, tip);
  SetActive(mFragmentArea, !tip);
}

void UIDialogLimit::OnShow(const std::any& param) {
  UIDialogNormalBase::OnShow(param);
  if (const auto* p = std::any_cast<LimitParam>(&param)) mParam = *p;
  Evaluate();
  mLimitType = RedeemRules::LoadLimitType();
  Evaluate();
  if (mParam.showType == 0) {
    if (mRewardMoney) SetActive(mRewardMoney->node(), false);
    if (mReward) {
      mReward->sprite = mParam.sprite;
      mReward->transform().localScale = {1, 1};
      mReward->SetNativeSize();
    }
  } else {
    if (mRewardMoney) {
      SetActive(mRewardMoney->node(), true);
      mRewardMoney->SetText(Format::DollarN2(mParam.money));
    }
    if (mReward) SetActive(mReward->node(), false);
  }
  switch (mLimitType) {
    case RedeemRules::SpinLimit: Report::ReportSpinLimitShow(); break;
    case RedeemRules::AdLimit: Report::ReportADLimitShow(); break;
    default: Report::ReportLevelLimitShow(); break;
  }
}

void UIDialogLimit::OnFinish() {
  Evaluate();
  CloseDialog();
}

void UIDialogLimit::CloseDialog() {
  UIDialogNormalBase::CloseDialog();
  if (mParam.itemType == 0) return;
  const int kind = mParam.itemType;
  mParam.itemType = 0;  // a second close changes nothing more
  int level = StepCounters::ReadCounter(SaveKeys::Level, 1);
  int state = RedeemRules::LoadState(kind);
  int next = RedeemRules::NextState(state, mLimitType, level >= 3);
  if (next != state) {
    RedeemRules::SaveState(kind, next);
    engine::Log::Info("redeem: prize {} state {} -> {}", kind, state, next);
  }
  pushEv(EventName::EV_EFF_ITEM_STATE_CHANGE, kind);
}
