/*
 * Keeps one process-wide table of clips, one output and one master volume, and drives each
 * source's playback against them. Registering a clip stores its length at once, while its samples
 * may wait in a render callback until an output or a caller asks for them. A source takes the
 * length from the table and a voice from the output, then counts its own time in Update, so a clip
 * ends by game time and not by word from the output.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace engine {
namespace {
struct Clip {
  PcmClip pcm;
  float length = 0;
  std::function<PcmClip()> render;  // set until rendered
  const PcmClip& Samples() {
    // The callback is dropped after its first run, so later calls return the stored samples;
    // length keeps its registered value.
    if (render) {
      pcm = render();
      render = nullptr;
    }
    return pcm;
  }
};
struct AudioState {
  std::map<std::string, Clip> clips;
  std::unique_ptr<AudioOutput> output = std::make_unique<SilentAudioOutput>();
  float master = 1;
};
AudioState& State() {
  static AudioState s;
  return s;
}
// Worlds live on one thread each, and so do their sources.
thread_local std::vector<AudioSource*> tPlaying;
}  // namespace

void Audio::RegisterClip(const std::string& name, PcmClip pcm) {
  auto& s = State();
  // Upload and the length both read pcm, so they must come before the move below.
  s.output->Upload(name, pcm);
  Clip& c = s.clips[name];
  c.length = pcm.length();
  c.pcm = std::move(pcm);
  // A renderer left from an earlier registration under this name would otherwise overwrite the new
  // samples on the next Samples call.
  c.render = nullptr;
}

void Audio::RegisterClip(const std::string& name, float length, std::function<PcmClip()> render) {
  auto& s = State();
  Clip& c = s.clips[name];
  c.pcm = PcmClip{};
  c.length = length;
  c.render = std::move(render);
  if (s.output->wantsSamples()) s.output->Upload(name, c.Samples());
}

const PcmClip* Audio::ClipSamples(const std::string& name) {
  auto& c = State().clips;
  auto it = c.find(name);
  return it == c.end() ? nullptr : &it->second.Samples();
}

bool Audio::HasClip(const std::string& name) { return State().clips.count(name) > 0; }

float Audio::ClipLength(const std::string& name) {
  auto& c = State().clips;
  auto it = c.find(name);
  return it == c.end() ? 0.f : it->second.length;
}

std::vector<std::string> Audio::ClipNames() {
  std::vector<std::string> out;
  for (auto& [k, v] : State().clips) out.push_back(k);
  return out;
}

AudioOutput& Audio::Output() { return *State().output; }

void Audio::SetOutput(std::unique_ptr<AudioOutput> output) {
  auto& s = State();
  // Null brings back the silent output, so Output() can always dereference the pointer.
  s.output = output ? std::move(output) : std::make_unique<SilentAudioOutput>();
  if (s.output->wantsSamples())
    for (auto& [name, clip] : s.clips) s.output->Upload(name, clip.Samples());
}

void Audio::SetMasterVolume(float v) { State().master = std::clamp(v, 0.f, 1.f); }
float Audio::MasterVolume() { return State().master; }

// ---------------------------------------------------------------- source

float AudioSource::EffectiveVolume() const { return mute_ ? 0.f : volume_ * Audio::MasterVolume(); }

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.f, 1.f);
  if (voice_) Audio::Output().SetVolume(voice_, EffectiveVolume());
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  if (voice_) Audio::Output().SetVolume(voice_, EffectiveVolume());
}

const std::vector<AudioSource*>& AudioSource::Playing() { return tPlaying; }

void AudioSource::SetPlaying(bool playing) {
  // Keeps a source in the list at most once, and makes repeated stops harmless.
  if (playing == playing_) return;
  playing_ = playing;
  if (playing)
    tPlaying.push_back(this);
  else
    std::erase(tPlaying, this);
}

// Takes the pointer out of the thread's list before it dangles.
AudioSource::~AudioSource() { SetPlaying(false); }

void AudioSource::Play() {
  Stop();
  length_ = Audio::ClipLength(clip);
  if (length_ <= 0) return;  // unknown or empty clip: nothing plays
  SetPlaying(true);
  paused_ = false;
  elapsed_ = 0;
  // A voice of 0 still leaves the source playing: its timing runs on, and the voice calls are
  // skipped.
  voice_ = Audio::Output().Play(clip, loop, EffectiveVolume());
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  float len = Audio::ClipLength(clipName);
  if (len <= 0) return;
  // The volume is fixed at the start: 0.8 scaled by 2 gives 1.6, clamped to 1.
  float vol = std::clamp(EffectiveVolume() * volumeScale, 0.f, 1.f);
  int v = Audio::Output().Play(clipName, false, vol);
  if (v) oneShots_.push_back({v, len});
}

void AudioSource::Stop() {
  if (voice_) Audio::Output().Stop(voice_);
  voice_ = 0;
  SetPlaying(false);
  paused_ = false;
  elapsed_ = 0;
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (voice_) Audio::Output().Pause(voice_, true);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  if (voice_) Audio::Output().Pause(voice_, false);
}

bool AudioSource::isPlaying() const { return playing_ && !paused_; }

float AudioSource::time() const {
  if (!playing_ || length_ <= 0) return 0;
  // With a 2 second clip and 5 seconds elapsed, a loop reports 1 and a single play reports 2.
  return loop ? static_cast<float>(std::fmod(elapsed_, length_)) : static_cast<float>(std::min<double>(elapsed_, length_));
}

void AudioSource::Start() {
  if (playOnAwake && !playing_) Play();
}

void AudioSource::Update(float dt) {
  // One-shots age even while the main clip is paused or stopped.
  for (auto& o : oneShots_) o.second -= dt;
  std::erase_if(oneShots_, [](const std::pair<int, double>& o) { return o.second <= 0; });
  if (!playing_ || paused_) return;
  elapsed_ += dt;
  if (!loop && elapsed_ >= length_) {
    SetPlaying(false);
    // Clearing the id keeps later volume or stop calls from addressing a finished voice.
    voice_ = 0;  // the output has finished it on its own
  }
}

void AudioSource::OnDisable() {
  Stop();
  // Stop leaves one-shots sounding, so disabling ends them here.
  for (auto& o : oneShots_) Audio::Output().Stop(o.first);
  oneShots_.clear();
}

void AudioSource::OnDestroy() { OnDisable(); }

}  // namespace engine
