#pragma once
// The A/B presenter holds the current A/B record. It starts from the saved
// "defaultAbCtg" (or the shipped "AbCtrl/AbCtrl"), merges the online record
// sub-record by sub-record when the SDK is ready, and saves the result so
// the next start begins with it. A damaged saved record falls back to the
// shipped one.
//
// Control objects answer, for one kind of opportunity, whether an
// interstitial may play now; their counters are saved under
// "AB_GET_StartInterAdIdx_<TYPE>" and "AB_GET_REQUEST_<TYPE>".
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/fbehaviour.h"
#include "core/service.h"
#include "platform/ab_ctg.h"

class ABPresenter : public FBehaviour, public core::Service<ABPresenter> {
 public:
  static constexpr const char* kDefaultResource = "AbCtrl/AbCtrl";

  AbCtlCtg abCtlCtg;
  // One settings object for the whole run, merged in place; controls keep it.
  std::shared_ptr<CommonAdCtg> commonAdCtg = std::make_shared<CommonAdCtg>();
  std::string defaultCtg;
  std::map<std::string, int64_t> interAdTimeDic;

  void OnCreated() override;

  // Parses an A/B record; nothing for a JSON null; throws on broken JSON or
  // a member of the wrong type.
  static std::optional<AbCtlCtg> ParseAbCtlCtg(const std::string& text);

  const GeneralCtg* GetCtgByType(ABType abType) const;
  void SetCurInterAdTime(ABType abType);
  int64_t GetInterAdTime(ABType abType) const;
  // Merges an online record over the current settings and saves the result.
  // Throws when the shipped record cannot fill the gaps (no ctlmodule1).
  void SetOnLineAbCtlCtg(const AbCtlCtg& record);
  void SetDefaultCfg(const std::string& text);

  // Saved counters (written directly to the store).
  static int LoadCounter(const std::string& prefix, ABType type);
  static void SaveCounter(const std::string& prefix, ABType type, int value);

 private:
  std::string ShippedText() const;
};

class ABCtl {
 public:
  explicit ABCtl(ABType type) : abType(type) {}
  virtual ~ABCtl() = default;

  virtual bool CanPlayInterAd() { return true; }
  virtual void SetCurInterAdTime() {}
  virtual void AddInterAdTimes() {}
  virtual void ResetInterAdTimes() {}
  virtual bool FirstNoRewardAd() { return false; }
  virtual int NoRewardAdTimes() { return 0; }
  ABType GetABType() const { return abType; }

 protected:
  ABType abType;
};

// The usual interstitial pacing: the first one at opportunity `interAdIdx`,
// then one every `interAdFreq[random]` opportunities, optionally held back
// by the global cool-down. A kind without a sub-record throws.
class ABCommonInterCtl : public ABCtl {
 public:
  // Captures the presenter's settings object (the current presenter when
  // `presenter` is null).
  explicit ABCommonInterCtl(ABType type, ABPresenter* presenter = nullptr);

  bool CanPlayInterAd() override;
  void SetCurInterAdTime() override;

  int randomInterAdFreq = -1;

 protected:
  const GeneralCtg& RequireCtg() const;
  engine::Ref<ABPresenter> abPresenter;
  std::shared_ptr<CommonAdCtg> settings;
};

// The interstitial on entering the main game: from launch `interAdIdx` on,
// with a minimum gap of `ValTime` minutes for newcomers.
class ABEnterGameInterCtl : public ABCommonInterCtl {
 public:
  explicit ABEnterGameInterCtl(ABType type = ABType::START_INTER, ABPresenter* presenter = nullptr)
      : ABCommonInterCtl(type, presenter) {}
  bool CanPlayInterAd() override;
};
