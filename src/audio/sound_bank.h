#pragma once
// The game's sound bank ("SoundBankConfig"): every sound name mapped to a
// clip that the game synthesises itself at start. The clip lengths matter:
// the sound service returns an effect's source to its pool one clip length
// after it started, and looping effects (WIN4, NUMBER) stop by themselves
// after that unless stopped earlier.
#include <map>
#include <string>

#include "audio/sound_name.h"

class SoundBankConfig {
 public:
  static constexpr const char* ResourceName = "SoundBankConfig";

  // Synthesises and registers every clip once per process.
  static void EnsureLoaded();
  static bool Loaded();
  // The clip of a sound, or "" when the bank has none.
  static std::string ClipOf(std::string_view soundName);
  // Length in seconds of a sound's clip (0 when missing).
  static float LengthOf(FrameConstants::SoundName name);
  // Drops the bank (tests of the missing-bank path); EnsureLoaded restores it.
  static void Unload();
};
