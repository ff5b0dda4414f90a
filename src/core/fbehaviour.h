#pragma once
// The base component of every game script: static access to the global
// services, event-bus helpers, dialogs, localised texts, vibration, textures,
// pooled instances and positions through the UI camera.
// Services that a world does not (yet) have read as nullptr.
#include <any>
#include <functional>
#include <string>
#include <string_view>

#include "core/event_mgr.h"
#include "core/service.h"
#include "engine/math.h"
#include "engine/node.h"

class ConfigMgr;
class SaveSystem;
class Player;
class ItemPresenter;
class ADPresenter;
class ABPresenter;
class TestPresenter;
class AudioHelper;
class UIPresenter;
namespace engine {
class Camera;
}

class FBehaviour : public engine::Component {
 public:
  ~FBehaviour() override;

  static ConfigMgr* config() { return core::ServiceSlot<ConfigMgr>::ptr; }
  static SaveSystem* Save() { return core::ServiceSlot<SaveSystem>::ptr; }
  static Player* player() { return core::ServiceSlot<Player>::ptr; }
  static ItemPresenter* Bag() { return core::ServiceSlot<ItemPresenter>::ptr; }
  static ADPresenter* Ad() { return core::ServiceSlot<ADPresenter>::ptr; }
  static ABPresenter* Ab() { return core::ServiceSlot<ABPresenter>::ptr; }
  static TestPresenter* Test() { return core::ServiceSlot<TestPresenter>::ptr; }
  static AudioHelper* Audio() { return core::ServiceSlot<AudioHelper>::ptr; }
  static UIPresenter* uiPresenter() { return core::ServiceSlot<UIPresenter>::ptr; }

  // Creation hook; Awake calls it unless a script defines its own Awake.
  virtual void OnCreated() {}
  void Awake() override { OnCreated(); }

  void onEv(std::string_view eType, EventCallback callback);
  void pushEv(std::string_view eType, const std::any& param = {});
  void RemoveEv(std::string_view eType);

  // Forwards to the dialog presenter (set by it when it exists).
  void OpenDialog(const std::string& path, const std::any& param = {}, bool isImmediately = false);
  using DialogOpener = std::function<void(const std::string&, const std::any&, bool)>;
  static void SetDialogOpener(DialogOpener opener);

  // The text of `tag` in the player's language; "?" when the tag or the
  // language column is missing (or empty), logged once per tag and language.
  static std::string GetLanguageStr(std::string_view tag);
  // The tag of the most recent GetLanguageStr calls that answered `text`
  // ("" when none of the last few did): a label made from a translated text
  // keeps the very tag it was translated from, even where two tags share
  // that text in the current language.
  static std::string RecentTagOfText(std::string_view text);
  // The language code used by GetLanguageStr (the player's, "en" without one).
  using LanguageSource = std::function<std::string()>;
  static void SetLanguageSource(LanguageSource source);
  static std::string CurrentLanguage();
  // Makes `code` the current language (the player profile registers where it
  // is kept); announcing and saving the change is the chooser's part.
  using LanguageSink = std::function<void(const std::string&)>;
  static void SetLanguageSink(LanguageSink sink);
  static void ChangeLanguage(const std::string& code);

  // Vibrates for 50 ms when "shake_setting" is on.
  static void Vibrate();
  using Vibrator = std::function<void(int ms)>;
  static void SetVibrator(Vibrator v);

  // World position of `from` expressed in the local space of `at`.
  static engine::Vec2 CalPositionAt(const engine::RectTransform& from, const engine::RectTransform& at);
  // The same through `uiCamera` (the main camera of MainCameraLocator when
  // null; the identity without one).
  static engine::Vec2 CalPositionAt(const engine::RectTransform& from, const engine::RectTransform& at,
                                    const engine::Camera* uiCamera);

  // The sprite id to show for the texture resource `path` (for an Image's
  // `sprite`); "" (a plain rectangle) with an error logged when no sprite of
  // that id exists.
  static std::string LoadTexture(const std::string& path);

  // An instance of the template `templatePath` from the world's shared object
  // pool, under `parent` (the scene root when null); null when the template
  // does not exist.
  static engine::Node* GenerateApFormObjectPool(const std::string& templatePath, engine::Node* parent = nullptr);
  // Returns this script's node to the shared object pool (destroyed when it
  // did not come from the pool).
  void RemoveApToObjectPool();
};
