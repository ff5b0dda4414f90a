/*
 * Sets up the one player profile of a world and makes the player id. OnCreated claims the world's
 * service slot, takes the language from the saved choice or else from the device locale, and gives
 * FBehaviour the hooks through which texts read and change it. The device sits in a per-world slot
 * filled on first use, so a replacement must be set before OnCreated to decide the language and
 * notch.
 */
#include "economy/player.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <ctime>

#include "analytics/report.h"
#include "core/save_system.h"
#include "core/utils.h"
#include "economy/md5.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/world.h"
#include "i18n/language.h"
#include "i18n/save_keys.h"
#include "platform/platform_host.h"

namespace {
// The device each world's player reads (tests install fakes).
struct DeviceSlot {
  std::unique_ptr<PlayerDevice> device;
};
std::unique_ptr<PlayerDevice>& Installed() { return core::CurrentService<DeviceSlot>().device; }
}  // namespace

std::string DesktopPlayerDevice::LocaleLanguage() const {
  // The first variable that is set and not empty wins, so LC_ALL overrides LANG.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return "";
}

void Player::SetDevice(std::unique_ptr<PlayerDevice> device) { Installed() = std::move(device); }

const PlayerDevice& Player::Device() {
  std::unique_ptr<PlayerDevice>& installed = Installed();
  if (!installed) installed = std::make_unique<DesktopPlayerDevice>();
  return *installed;
}

Player* Player::instance() { return core::ServiceSlot<Player>::ptr; }

Player::~Player() {
  // A destroyed duplicate must leave the slot alone, as it still belongs to the first instance.
  if (core::ServiceSlot<Player>::ptr == this) core::ServiceSlot<Player>::ptr = nullptr;
}

bool Player::IsSupportedLanguage(const std::string& code) { return IsLanguageCode(code); }

// Cuts the locale at the first '_' and then at an encoding or modifier: "in_ID" gives "in", which
// becomes "idn".
std::string Player::GetSystemLanguage() {
  std::string locale = Device().LocaleLanguage();
  std::string lang = locale.substr(0, locale.find('_'));
  // Desktop locales also carry an encoding or modifier ("de.UTF-8", "fr@euro").
  lang = lang.substr(0, lang.find_first_of(".@-"));
  for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lang == "in") lang = "idn";
  return IsSupportedLanguage(lang) ? lang : "en";
}

void Player::OnCreated() {
  Player*& slot = core::ServiceSlotIn<Player>(world());
  if (slot && slot != this) {
    // Start checks this flag, so a copy awaiting destruction does not schedule a second tick.
    duplicate_ = true;
    world()->Destroy(node());
    return;
  }
  slot = this;
  world()->DontDestroyOnLoad(node());
  std::string custom = SaveSystem::Store().GetString(DirectKeys::self_custom_language, "");
  // A saved code that is not one of ours (an older build, a damaged store)
  // is ignored: the device's language decides, as on a first start.
  if (!custom.empty() && !IsSupportedLanguage(custom)) {
    engine::Log::Warn("Saved language '{}' is not supported; using the device language", custom);
    custom.clear();
  }
  Language = custom.empty() ? GetSystemLanguage() : custom;
  if (std::optional<int> notch = Device().NotchHeight()) {
    NotchHeight = static_cast<float>(*notch);
    engine::Log::Info("手机屏刘海高度={}", *notch);
  }
  DeviceSettings::Current().targetFrameRate = 60;
  // Localised texts follow the profile's language.
  FBehaviour::SetLanguageSource([] {
    // Looked up at each call instead of capturing this, so the hook still answers, with "en", once
    // the player is gone.
    Player* p = Player::instance();
    return p ? p->Language : std::string("en");
  });
  FBehaviour::SetLanguageSink([](const std::string& code) {
    if (Player* p = Player::instance(); p && IsSupportedLanguage(code)) p->Language = code;
  });
}

void Player::Start() {
  if (!duplicate_) ScheduleTick();
}

void Player::ScheduleTick() {
  world()->scheduler().Delay(this, kGameTimeTick, [this] {
    Report::GameTimeTick(kGameTimeTick);
    ScheduleTick();
  });
}

// Returns the saved id, or hashes the local time and its milliseconds into a new one and saves it
// for later calls. A saved "null" counts as missing.
std::string Player::GetUserId() {
  engine::PreferencesStore& store = SaveSystem::Store();
  std::string saved = store.GetString(SaveKeys::UserId, "");
  if (!saved.empty() && saved != "null") return saved;
  std::tm t = Utils::LocalNow();
  char text[64];
  std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &t);
  std::string seed = text + std::to_string(Utils::CurrentMillTimestamp() % 1000);
  std::string hex = economy::Md5UpperHexNoPad(seed);
  // The empty check keeps size() - 1 from wrapping around to a huge value.
  size_t n = std::min<size_t>(12, hex.empty() ? 0 : hex.size() - 1);
  std::string id = hex.substr(0, n);
  if (SaveSystem* save = Save()) save->Save(SaveKeys::UserId, id);
  else store.SetString(SaveKeys::UserId, id);
  return id;
}
