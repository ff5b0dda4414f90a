#pragma once
// The player profile: what belongs to the person and the device rather than
// to the game state - the interface language, the screen notch height and a
// stable 12-character player id. One instance survives every scene load; a
// second copy destroys itself at creation. It also drives the analytics
// game-time tick every 30 seconds.
#include <memory>
#include <optional>
#include <string>

#include "core/fbehaviour.h"

// What the device tells the profile. The desktop reads the locale from the
// environment and has no notch; a phone build installs its own.
class PlayerDevice {
 public:
  virtual ~PlayerDevice() = default;
  // The device locale's language ("de", "in_ID", "en_US.UTF-8"...), or empty.
  virtual std::string LocaleLanguage() const = 0;
  // The notch height in pixels, or nothing where the platform has none.
  virtual std::optional<int> NotchHeight() const = 0;
};

class DesktopPlayerDevice : public PlayerDevice {
 public:
  // A notch the desktop simulates (`--notch PIXELS`); none by default.
  static inline std::optional<int> simulatedNotch;
  std::string LocaleLanguage() const override;
  std::optional<int> NotchHeight() const override { return simulatedNotch; }
};

class Player : public FBehaviour {
 public:
  static constexpr float kGameTimeTick = 30.f;

  ~Player() override;
  static Player* instance();

  std::string Language = "en";
  float NotchHeight = 0;

  std::string GetUserId();
  // The device language mapped to a supported code ("in" -> "idn"), else "en".
  static std::string GetSystemLanguage();
  static bool IsSupportedLanguage(const std::string& code);

  // Replaces the current world's device (tests; a phone build). Null restores
  // the desktop one.
  static void SetDevice(std::unique_ptr<PlayerDevice> device);
  static const PlayerDevice& Device();

  void OnCreated() override;
  void Start() override;

 private:
  void ScheduleTick();
  bool duplicate_ = false;
};
