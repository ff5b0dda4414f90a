#pragma once
// A small synthesiser for the game's own sound clips: notes on a waveform
// with an attack-decay-sustain-release envelope, mixed into mono 16-bit PCM.
// Descriptions are plain data, so a clip is defined in a few lines:
//   SynthDesc chime{.wave = Wave::Sine, .notes = {{"E6", 0, 0.12f}, {"A6", 0.1f, 0.3f}}};
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
  float attack = 0.005f;  // seconds to full volume
  float decay = 0.08f;    // seconds to the sustain level
  float sustain = 0.6f;   // level, 0..1
  float release = 0.12f;  // seconds of fade after the note's end
};

struct SynthNote {
  std::string pitch;     // "A4", "C#5", "Eb3", or a frequency in Hz ("440")
  float start = 0;       // seconds from the clip start
  float duration = 0.2f;  // seconds held (the release follows)
  float volume = 1;
  float slide = 0;       // pitch change over the note, in semitones
};

struct SynthDesc {
  Wave wave = Wave::Sine;
  Envelope envelope;
  std::vector<SynthNote> notes;
  float volume = 0.5f;
  // Total length in seconds; 0 = until the last note's release ends.
  float length = 0;
  // Adds a second voice an octave up at this level (brightness).
  float octave = 0;
  // Vibrato depth in semitones and rate in Hz.
  float vibratoDepth = 0, vibratoRate = 5;
  int sampleRate = 44100;
};

struct PcmClip {
  std::vector<int16_t> samples;  // mono
  int sampleRate = 44100;
  float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0; }
};

// Frequency of a pitch name; throws std::invalid_argument for a bad name.
float PitchFrequency(const std::string& pitch);
// Renders the description (deterministic; noise uses a fixed seed).
PcmClip Synthesize(const SynthDesc& desc);
// The length in seconds of what Synthesize renders, without rendering it.
float SynthesizedLength(const SynthDesc& desc);

}  // namespace engine
