// Sound through SDL_mixer: each clip becomes a mixer chunk (stereo 16-bit at
// the device rate), each play a channel. Voice ids are never reused, so a
// late Stop of a finished sound cannot cut another one on the same channel.
#include <SDL_mixer.h>

#include <map>
#include <memory>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/sdl/host.h"
#include "engine/sdl/sdl_internal.h"

namespace engine::sdl {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 32;

class MixerOutput : public AudioOutput {
 public:
  MixerOutput() : channelVoice_(kChannels, 0) {}
  ~MixerOutput() override {
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c.chunk);
  }
  const char* name() const override { return "sdl-mixer"; }

  void Upload(const std::string& clip, const PcmClip& pcm) override {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) {
      Mix_HaltChannel(-1);  // a replaced clip may be playing
      Mix_FreeChunk(it->second.chunk);
      chunks_.erase(it);
    }
    Clip c;
    // Resample (nearest) to the device rate and duplicate into two channels.
    double ratio = pcm.sampleRate > 0 ? static_cast<double>(pcm.sampleRate) / kRate : 1.0;
    size_t frames = pcm.sampleRate > 0 ? static_cast<size_t>(pcm.samples.size() / ratio) : 0;
    c.data.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
      size_t src = std::min(pcm.samples.size() - 1, static_cast<size_t>(i * ratio));
      c.data[i * 2] = c.data[i * 2 + 1] = pcm.samples[src];
    }
    if (c.data.empty()) return;
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.data.data()), static_cast<Uint32>(c.data.size() * 2));
    if (!c.chunk) {
      Log::Warn("Cannot load clip '{}': {}", clip, Mix_GetError());
      return;
    }
    chunks_[clip] = std::move(c);
  }

  int Play(const std::string& clip, bool loop, float volume) override {
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) return 0;
    int ch = Mix_PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    int id = ++next_;
    channelVoice_[ch] = id;
    return id;
  }

  int Channel(int voice) const {
    if (voice <= 0) return -1;
    for (int i = 0; i < kChannels; ++i)
      if (channelVoice_[i] == voice) return i;
    return -1;
  }
  void Stop(int voice) override {
    int ch = Channel(voice);
    if (ch >= 0) {
      Mix_HaltChannel(ch);
      channelVoice_[ch] = 0;
    }
  }
  void SetVolume(int voice, float volume) override {
    int ch = Channel(voice);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
  }
  void Pause(int voice, bool paused) override {
    int ch = Channel(voice);
    if (ch < 0) return;
    if (paused)
      Mix_Pause(ch);
    else
      Mix_Resume(ch);
  }

 private:
  struct Clip {
    std::vector<int16_t> data;
    Mix_Chunk* chunk = nullptr;
  };
  std::map<std::string, Clip> chunks_;
  std::vector<int> channelVoice_;
  int next_ = 0;
};

bool gOpen = false;

}  // namespace

bool OpenAudio(std::string* error) {
  if (gOpen) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  // No format changes allowed: clips are converted to exactly this format.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    if (error) *error = std::string("no sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  gOpen = true;
  Audio::SetOutput(std::make_unique<MixerOutput>());
  return true;
}

void CloseAudio() {
  if (!gOpen) return;
  Audio::SetOutput(nullptr);  // back to silence before the device goes
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gOpen = false;
}

}  // namespace engine::sdl
