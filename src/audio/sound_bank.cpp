#include "audio/sound_bank.h"

#include <mutex>
#include <vector>

#include "engine/audio.h"
#include "engine/synth.h"

using engine::SynthDesc;
using engine::SynthNote;
using engine::Wave;
using FrameConstants::SoundName;

namespace {
std::mutex gMutex;
bool gLoaded = false;

constexpr int kRate = 22050;

// Clip name of a sound: one clip per sound, under the game's prefix.
std::string ClipName(std::string_view sound) { return "eggline/" + std::string(sound); }

SynthDesc Desc(Wave wave, std::vector<SynthNote> notes, float length = 0, float volume = 0.5f) {
  SynthDesc d;
  d.wave = wave;
  d.notes = std::move(notes);
  d.length = length;
  d.volume = volume;
  d.sampleRate = kRate;
  return d;
}

// A rising arpeggio of `pitches`, `step` seconds apart.
std::vector<SynthNote> Arp(std::initializer_list<const char*> pitches, float step, float hold, float start = 0) {
  std::vector<SynthNote> out;
  float t = start;
  for (const char* p : pitches) {
    out.push_back({p, t, hold, 1, 0});
    t += step;
  }
  return out;
}

// A looping tune: a melody over a bass line, `bars` bars of 4 beats.
SynthDesc Tune(std::initializer_list<const char*> melody, std::initializer_list<const char*> bass, float beat,
               float length, float volume) {
  SynthDesc d = Desc(Wave::Triangle, {}, length, volume);
  d.envelope = {0.01f, 0.1f, 0.5f, 0.1f};
  float t = 0;
  for (const char* p : melody) {
    if (p[0] != '-') d.notes.push_back({p, t, beat * 0.8f, 0.8f, 0});
    t += beat;
  }
  t = 0;
  for (const char* p : bass) {
    d.notes.push_back({p, t, beat * 1.8f, 0.55f, 0});
    t += beat * 2;
  }
  return d;
}

SynthDesc SoundDesc(SoundName name) {
  switch (name) {
    case SoundName::BUTTON: return Desc(Wave::Square, {{"C6", 0, 0.03f, 1, 0}}, 0.12f, 0.3f);
    case SoundName::SPIN_CLICK: return Desc(Wave::Square, {{"G5", 0, 0.04f, 1, 5}}, 0.2f, 0.35f);
    case SoundName::REEL_STOP: return Desc(Wave::Triangle, {{"C3", 0, 0.05f, 1, -5}}, 0.18f, 0.6f);
    case SoundName::BG_MUSIC:
      return Tune({"C5", "E5", "G5", "E5", "F5", "A5", "C6", "A5", "G5", "E5", "D5", "E5", "C5", "-", "G4", "-"},
                  {"C3", "F3", "G3", "C3", "A2", "F2", "G2", "C3"}, 0.5f, 8.f, 0.25f);
    case SoundName::GAME_MUSIC:
      return Tune({"E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5", "E5", "G5", "C6", "B5", "A5", "G5", "E5", "-"},
                  {"C3", "A2", "F2", "G2", "C3", "A2", "F2", "G2"}, 0.4f, 6.4f, 0.25f);
    case SoundName::FREE_BG:
      return Tune({"A5", "C6", "E6", "C6", "G5", "B5", "D6", "B5", "F5", "A5", "C6", "A5", "E5", "G5", "B5", "G5"},
                  {"A2", "G2", "F2", "E2", "A2", "G2", "F2", "E2"}, 0.35f, 5.6f, 0.25f);
    case SoundName::BONUSBG:
      return Tune({"D5", "F5", "A5", "D6", "C6", "A5", "F5", "A5", "Bb5", "D6", "F6", "D6", "C6", "A5", "F5", "-"},
                  {"D3", "Bb2", "F2", "C3", "D3", "Bb2", "F2", "C3"}, 0.3f, 4.8f, 0.25f);
    case SoundName::MONEY_COLLECT: return Desc(Wave::Sine, Arp({"E6", "G6", "B6", "E7"}, 0.06f, 0.1f), 0.6f);
    case SoundName::CHIPS_COLLECT: return Desc(Wave::Triangle, Arp({"C6", "E6", "G6"}, 0.07f, 0.1f), 0.5f);
    case SoundName::COINS_COLLECT:
      return Desc(Wave::Square, Arp({"B5", "E6", "B5", "E6", "G#6"}, 0.08f, 0.06f), 0.8f, 0.3f);
    case SoundName::NUMBER: {
      SynthDesc d = Desc(Wave::Square, {}, 1.6f, 0.2f);
      for (int i = 0; i < 16; ++i) d.notes.push_back({i % 2 ? "A6" : "E6", i * 0.1f, 0.03f, 1, 0});
      return d;
    }
    case SoundName::BINGO_FLY: return Desc(Wave::Sine, {{"C5", 0, 0.5f, 1, 12}}, 0.7f);
    case SoundName::BINGO_LIU: return Desc(Wave::Triangle, {{"G5", 0, 0.6f, 1, -7}}, 0.8f);
    case SoundName::BINGO_SHUA: return Desc(Wave::Noise, {{"C5", 0, 0.3f, 1, 0}}, 0.45f, 0.25f);
    case SoundName::BINGO_TAN:
      return Desc(Wave::Square, Arp({"C5", "E5", "G5", "C6", "E6", "G6"}, 0.08f, 0.2f), 1.2f, 0.35f);
    case SoundName::COM_DLG_S: return Desc(Wave::Sine, Arp({"G5", "C6"}, 0.08f, 0.15f), 0.4f);
    case SoundName::DLG_SHOW: return Desc(Wave::Sine, Arp({"E5", "A5"}, 0.08f, 0.15f), 0.4f);
    case SoundName::EGG_HIT: return Desc(Wave::Triangle, {{"A5", 0, 0.08f, 1, 7}, {"E6", 0.08f, 0.1f, 1, 0}}, 0.35f);
    case SoundName::HEN_HIT: return Desc(Wave::Saw, {{"D5", 0, 0.12f, 1, 5}}, 0.3f, 0.3f);
    case SoundName::HEN: return Desc(Wave::Saw, {{"A5", 0, 0.1f, 1, 3}, {"C6", 0.15f, 0.12f, 1, -2}}, 0.45f, 0.3f);
    case SoundName::SPLIT_EGG: return Desc(Wave::Sine, {{"C6", 0, 0.1f, 1, 0}, {"C7", 0.1f, 0.2f, 1, 0}}, 0.45f);
    case SoundName::JACKPOT_DLG:
      return Desc(Wave::Square, Arp({"C5", "E5", "G5", "C6", "G5", "C6", "E6", "G6"}, 0.15f, 0.25f), 2.0f, 0.3f);
    case SoundName::MINI_JACKPOT: return Desc(Wave::Triangle, Arp({"C6", "E6", "G6"}, 0.12f, 0.3f), 1.0f);
    case SoundName::MINOR_JACKPOT: return Desc(Wave::Triangle, Arp({"D6", "F#6", "A6", "D7"}, 0.12f, 0.3f), 1.2f);
    case SoundName::MAJOR_JACKPOT:
      return Desc(Wave::Square, Arp({"E5", "G#5", "B5", "E6", "B6"}, 0.12f, 0.3f), 1.4f, 0.3f);
    case SoundName::GRAND_JACKPOT:
      return Desc(Wave::Square, Arp({"C5", "E5", "G5", "C6", "E6", "G6", "C7"}, 0.12f, 0.4f), 1.8f, 0.3f);
    case SoundName::BIG_WIN:
      return Desc(Wave::Square, Arp({"C5", "G5", "C6", "E6", "G6"}, 0.12f, 0.35f), 1.5f, 0.3f);
    case SoundName::MEGA_WIN:
      return Desc(Wave::Square, Arp({"C5", "E5", "G5", "C6", "E6", "G6", "C7", "E7"}, 0.11f, 0.4f), 1.8f, 0.3f);
    case SoundName::WIN4:
      return Tune({"C6", "E6", "G6", "E6", "D6", "F6", "A6", "F6"}, {"C3", "D3", "G2", "C3"}, 0.25f, 2.0f, 0.25f);
    case SoundName::BEILV_ROLL: {
      SynthDesc d = Desc(Wave::Triangle, {}, 2.0f, 0.3f);
      for (int i = 0; i < 20; ++i) d.notes.push_back({i % 3 ? "G5" : "C6", i * 0.1f, 0.05f, 1, 0});
      return d;
    }
    case SoundName::WIN: return Desc(Wave::Sine, Arp({"C6", "E6", "G6", "C7"}, 0.07f, 0.15f), 0.6f);
    case SoundName::LEVELUP_POP:
      return Desc(Wave::Square, Arp({"G5", "C6", "E6", "G6"}, 0.09f, 0.2f), 0.9f, 0.3f);
    case SoundName::DOLLAR_REWARD: return Desc(Wave::Sine, Arp({"A5", "C#6", "E6", "A6"}, 0.07f, 0.2f), 0.8f);
    case SoundName::PAYLINE: return Desc(Wave::Triangle, Arp({"E6", "G6", "E6", "G6"}, 0.1f, 0.08f), 0.8f, 0.3f);
    case SoundName::FREE_ZHUAN: return Desc(Wave::Noise, {{"C5", 0, 1.2f, 1, 0}}, 1.6f, 0.2f);
    case SoundName::FREE_JIES: return Desc(Wave::Triangle, Arp({"G5", "E5", "C5", "G5", "C6"}, 0.12f, 0.3f), 1.2f);
    case SoundName::FREE_TRIGGER:
      return Desc(Wave::Square, Arp({"C6", "D6", "E6", "G6", "A6", "C7"}, 0.07f, 0.2f), 0.9f, 0.3f);
    case SoundName::BONUS_ZHUAN: return Desc(Wave::Noise, {{"C5", 0, 0.9f, 1, 0}}, 1.2f, 0.2f);
    case SoundName::BONUS_LIGHT_FLASH: return Desc(Wave::Sine, {{"E7", 0, 0.05f, 1, 0}}, 0.2f, 0.3f);
    case SoundName::BONUS_HIT: return Desc(Wave::Triangle, {{"G4", 0, 0.1f, 1, -12}}, 0.3f, 0.6f);
    case SoundName::BONUS_WIN:
      return Desc(Wave::Square, Arp({"F5", "A5", "C6", "F6", "A6"}, 0.1f, 0.3f), 1.3f, 0.3f);
  }
  return Desc(Wave::Sine, {{"A5", 0, 0.1f, 1, 0}}, 0.2f);
}
}  // namespace

void SoundBankConfig::EnsureLoaded() {
  std::lock_guard lock(gMutex);
  if (gLoaded) return;
  for (size_t i = 0; i < FrameConstants::kSoundNames.size(); ++i) {
    auto name = static_cast<SoundName>(i);
    std::string clip = ClipName(FrameConstants::SoundNameText(name));
    if (engine::Audio::HasClip(clip)) continue;
    // Rendered when a heard output first wants it: never while headless.
    SynthDesc desc = SoundDesc(name);
    const float length = engine::SynthesizedLength(desc);
    engine::Audio::RegisterClip(clip, length, [desc = std::move(desc)] { return engine::Synthesize(desc); });
  }
  gLoaded = true;
}

bool SoundBankConfig::Loaded() {
  std::lock_guard lock(gMutex);
  return gLoaded;
}

void SoundBankConfig::Unload() {
  std::lock_guard lock(gMutex);
  gLoaded = false;
}

std::string SoundBankConfig::ClipOf(std::string_view soundName) {
  if (!Loaded()) return {};
  std::string clip = ClipName(soundName);
  return engine::Audio::HasClip(clip) ? clip : std::string();
}

float SoundBankConfig::LengthOf(SoundName name) {
  std::string clip = ClipOf(FrameConstants::SoundNameText(name));
  return clip.empty() ? 0.f : engine::Audio::ClipLength(clip);
}
