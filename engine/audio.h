#pragma once
// Sound: clips by name and sources that play them.
//
// Clips are process-wide (the game synthesises them at start, see synth.h).
// An AudioSource is a component that plays one clip at a time, once or looped,
// at a volume, muted or not. Its timing (isPlaying, time) follows game time,
// so it is the same whether sound is heard (SDL_mixer) or not (the silent
// output, used headless, with SDL_AUDIODRIVER=dummy or without a device).
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/synth.h"

namespace engine {

// Where sound goes. Voices are handles of playing sounds.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual const char* name() const = 0;
  // Called once for each clip registered (and for clips already registered
  // when the output is installed), when the output wants samples.
  virtual void Upload(const std::string& clip, const PcmClip& pcm) = 0;
  // False for an output that is never heard: clips registered with a
  // renderer are then not rendered at all.
  virtual bool wantsSamples() const { return true; }
  // Starts a clip; returns a voice id (0 = not played).
  virtual int Play(const std::string& clip, bool loop, float volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void Pause(int voice, bool paused) = 0;
};

class SilentAudioOutput : public AudioOutput {
 public:
  const char* name() const override { return "silent"; }
  void Upload(const std::string&, const PcmClip&) override {}
  bool wantsSamples() const override { return false; }
  int Play(const std::string&, bool, float) override { return ++next_; }
  void Stop(int) override {}
  void SetVolume(int, float) override {}
  void Pause(int, bool) override {}

 private:
  // The output is the process's; worlds on several threads (the simulator)
  // take voice ids from it at once. Nothing is played, so an id need only be
  // unique among the voices of one thread's worlds: a counter per thread,
  // which no other thread writes.
  static inline thread_local int next_ = 0;
};

class Audio {
 public:
  // Registers (or replaces) a clip.
  static void RegisterClip(const std::string& name, PcmClip pcm);
  // Registers a clip of `length` seconds rendered by `render` when an output
  // first wants its samples (never, while sound is silent).
  static void RegisterClip(const std::string& name, float length, std::function<PcmClip()> render);
  // The samples of a clip (rendered now if they were not yet); null for an
  // unknown clip.
  static const PcmClip* ClipSamples(const std::string& name);
  static bool HasClip(const std::string& name);
  // Length in seconds; 0 for an unknown clip.
  static float ClipLength(const std::string& name);
  static std::vector<std::string> ClipNames();

  // The output in use (silent until a back-end is installed).
  static AudioOutput& Output();
  static void SetOutput(std::unique_ptr<AudioOutput> output);
  // Master volume 0..1 applied to every source.
  static void SetMasterVolume(float v);
  static float MasterVolume();
};

class AudioSource : public Component {
 public:
  std::string clip;
  bool loop = false;
  bool playOnAwake = false;

  float volume() const { return volume_; }
  void SetVolume(float v);
  bool mute() const { return mute_; }
  void SetMute(bool m);

  // Plays `clip` from its start (a playing clip restarts).
  void Play();
  void Play(const std::string& clipName, bool looped) {
    clip = clipName;
    loop = looped;
    Play();
  }
  // A one-shot on this source's settings that does not stop the current clip.
  void PlayOneShot(const std::string& clipName, float volumeScale = 1);
  void Stop();
  void Pause();
  void UnPause();
  bool isPlaying() const;
  // Seconds into the clip (wraps for loops).
  float time() const;
  // Length of the clip the last Play started (0 when it was unknown or empty).
  float length() const { return length_; }

  void Start() override;
  void Update(float dt) override;
  void OnDisable() override;
  void OnDestroy() override;
  ~AudioSource() override;

  // This thread's sources that are playing a clip, paused or not (a source
  // plays only while it is active and enabled), oldest start first.
  static const std::vector<AudioSource*>& Playing();

 private:
  float EffectiveVolume() const;
  void SetPlaying(bool playing);
  float volume_ = 1;
  bool mute_ = false;
  bool playing_ = false;
  bool paused_ = false;
  double elapsed_ = 0;  // game time played
  float length_ = 0;
  int voice_ = 0;
  std::vector<std::pair<int, double>> oneShots_;  // voice, time left
};

}  // namespace engine
