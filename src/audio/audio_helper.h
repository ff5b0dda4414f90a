#pragma once
// The sound service: named effects on a small pool of sound sources (child
// nodes of the service) and one music source, honouring the saved switches
// "musicStatus" and "soundStatus" (both on when absent). One instance per
// run: the first becomes Instance() and survives scene loads; a later one
// destroys itself. Clips come from the sound bank (audio/sound_bank.h).
#include <map>
#include <string>
#include <vector>

#include "audio/sound_name.h"
#include "core/fbehaviour.h"
#include "engine/ref.h"
#include "engine/scheduler.h"

namespace engine {
class AudioSource;
}

class AudioHelper : public FBehaviour {
 public:
  using SoundName = FrameConstants::SoundName;
  static constexpr const char* LoopAudioPlayerName = "LoopSound";

  ~AudioHelper() override;
  static AudioHelper* Instance() { return core::ServiceSlot<AudioHelper>::ptr; }

  void OnCreated() override;
  void Start() override;

  void SoundPlay(SoundName name, float volume = 1, bool useIfExits = true, bool isLoop = false);
  void SoundStop(SoundName name);
  void SoundPause(SoundName name);
  void SoundAllPause();

  void BGMPlay(SoundName name, float volume = 1, bool isLoop = true);
  void BGMStop();
  void BGMPause();
  void BGMUnPause();
  bool BGMReplay();
  // A source holding the clip, not playing, under the service; null without a clip.
  engine::AudioSource* CreateAudio(SoundName name, float volume = 1, bool isloop = false);

  // The clip of a sound ("" when the bank has none); cached after the first lookup.
  std::string GetClip(SoundName name);

  engine::Ref<engine::AudioSource> BGMAudioSource;
  engine::Ref<engine::AudioSource> lastAudioSource;
  std::map<const engine::AudioSource*, engine::Scheduler::Handle> audioTimeDic;
  std::map<std::string, std::string> audioClipDic;  // filled once per sound, never emptied
  std::vector<engine::Ref<engine::AudioSource>> audioSourceArr;

  // Every effect source the service made (playing or idle).
  std::vector<engine::AudioSource*> EffectSources() const;

 private:
  void Recycle(engine::AudioSource* source);
  // The clip of a sound, kept in `audioClipDic`; null when the bank has none.
  const std::string* ClipOf(SoundName name);
  bool mRejected = false;
  std::vector<const std::string*> mClipOf;  // by the sound's number, into audioClipDic
};
