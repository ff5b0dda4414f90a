/*
 * Turns a list of notes into 16-bit samples. Each note adds its waveform, scaled by envelope and
 * volume, to one shared float buffer, and the sum is limited and converted at the end, so
 * overlapping notes blend before rounding. Rendering and the length query take rate and sample
 * count from the same two helpers, which keeps their answers equal. A bad pitch throws out of the
 * rendering, and no clip is returned.
 */
#include "engine/synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace engine {

float PitchFrequency(const std::string& pitch) {
  if (pitch.empty()) throw std::invalid_argument("empty pitch");
  if (std::isdigit(static_cast<unsigned char>(pitch[0]))) {
    char* end = nullptr;
    float f = std::strtof(pitch.c_str(), &end);
    if (!end || *end != '\0' || !(f > 0) || f > 20000) throw std::invalid_argument("bad frequency '" + pitch + "'");
    return f;
  }
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(pitch[0])));
  if (letter < 'A' || letter > 'G') throw std::invalid_argument("bad pitch '" + pitch + "'");
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  while (i < pitch.size() && (pitch[i] == '#' || pitch[i] == 'b')) {
    semi += pitch[i] == '#' ? 1 : -1;
    ++i;
  }
  if (i >= pitch.size()) throw std::invalid_argument("pitch '" + pitch + "' has no octave");
  bool neg = pitch[i] == '-';
  if (neg) ++i;
  if (i >= pitch.size() || !std::isdigit(static_cast<unsigned char>(pitch[i])) || i + 1 != pitch.size())
    throw std::invalid_argument("bad octave in '" + pitch + "'");
  int octave = (pitch[i] - '0') * (neg ? -1 : 1);
  int midi = (octave + 1) * 12 + semi;
  return 440.f * std::pow(2.f, (midi - 69) / 12.f);
}

namespace {
float Osc(Wave w, double phase, uint32_t& noise) {
  double f = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return static_cast<float>(std::sin(f * 6.283185307179586));
    case Wave::Square:
      return f < 0.5 ? 0.7f : -0.7f;
    case Wave::Triangle:
      return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    case Wave::Saw:
      return static_cast<float>(2 * f - 1) * 0.7f;
    case Wave::Noise:
      noise = noise * 1664525u + 1013904223u;
      return ((noise >> 8) & 0xFFFF) / 32768.f - 1.f;
  }
  return 0;
}

float EnvelopeAt(const Envelope& e, float t, float held) {
  if (t < 0) return 0;
  auto level = [&e](float x) {
    if (x < e.attack) return e.attack > 0 ? x / e.attack : 1.f;
    x -= e.attack;
    if (x < e.decay) return 1 - (1 - e.sustain) * (e.decay > 0 ? x / e.decay : 1.f);
    return e.sustain;
  };
  if (t < held) return level(t);
  float r = t - held;
  if (e.release <= 0 || r >= e.release) return 0;
  // The fade starts from the level reached at the note's end, not from sustain, so a note let go
  // during its attack does not jump. With the default envelope and held 0.2, t = 0.26 gives 0.6 *
  // 0.5 = 0.3.
  return level(held) * (1 - r / e.release);
}
}  // namespace

namespace {
int RateOf(const SynthDesc& d) { return std::clamp(d.sampleRate, 8000, 96000); }

size_t SampleCount(const SynthDesc& d) {
  float end = d.length;
  // A positive length overrides the notes, and notes running past it are cut off.
  if (end <= 0)
    for (auto& n : d.notes) end = std::max(end, n.start + n.duration + d.envelope.release);
  end = std::clamp(end, 0.f, 60.f);
  return static_cast<size_t>(end * RateOf(d));
}
}  // namespace

float SynthesizedLength(const SynthDesc& d) {
  PcmClip empty;
  empty.sampleRate = RateOf(d);
  return static_cast<float>(SampleCount(d)) / empty.sampleRate;
}

PcmClip Synthesize(const SynthDesc& d) {
  PcmClip clip;
  clip.sampleRate = RateOf(d);
  size_t count = SampleCount(d);
  std::vector<float> mix(count, 0.f);
  uint32_t noise = 0x12345678u;
  for (auto& n : d.notes) {
    float f0 = PitchFrequency(n.pitch);
    size_t s0 = static_cast<size_t>(std::max(0.f, n.start) * clip.sampleRate);
    size_t s1 = std::min(count, static_cast<size_t>((n.start + n.duration + d.envelope.release) * clip.sampleRate) + 1);
    double phase = 0, phase2 = 0;
    for (size_t s = s0; s < s1; ++s) {
      float t = static_cast<float>(s) / clip.sampleRate - n.start;
      float prog = n.duration > 0 ? std::clamp(t / n.duration, 0.f, 1.f) : 1.f;
      float semis = n.slide * prog + (d.vibratoDepth > 0 ? d.vibratoDepth * std::sin(6.2831853f * d.vibratoRate * t) : 0);
      float f = f0 * std::pow(2.f, semis / 12.f);
      // The phase is summed sample by sample because slide and vibrato change f; taking f * t
      // instead would make the wave jump.
      phase += f / clip.sampleRate;
      phase2 += 2 * f / clip.sampleRate;
      float v = Osc(d.wave, phase, noise);
      // Noise ignores the phase, so its octave voice is a sine.
      if (d.octave > 0) v += d.octave * Osc(d.wave == Wave::Noise ? Wave::Sine : d.wave, phase2, noise);
      mix[s] += v * EnvelopeAt(d.envelope, t, n.duration) * n.volume;
    }
  }
  clip.samples.resize(count);
  for (size_t i = 0; i < count; ++i) {
    float v = std::tanh(mix[i] * d.volume) * 32000.f;  // soft limit when notes overlap
    clip.samples[i] = static_cast<int16_t>(std::clamp(v, -32767.f, 32767.f));
  }
  return clip;
}

}  // namespace engine
