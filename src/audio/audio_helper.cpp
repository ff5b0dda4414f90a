/*
 * Plays sound effects on a pool of child sources and background music on one separate source.
 * SoundPlay checks the saved switch, resolves the name to a clip, takes an idle source or creates
 * a node, and sets a timer that returns the source to the pool when the clip is over. Music is not
 * pooled: its node is destroyed on stop. One helper holds the service slot; a later one marks
 * itself rejected and is destroyed in Start.
 */
#include "audio/audio_helper.h"

#include <algorithm>

#include "audio/save_keys.h"
#include "audio/sound_bank.h"
#include "core/save_system.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/world.h"

namespace {
// Sound counts as on when the key was never saved or there is no save system.
bool Switch(const char* key) {
  SaveSystem* save = FBehaviour::Save();
  return save ? save->LoadBool(key, true) : true;
}
}  // namespace

// Clears the slot only if it points here, so a rejected duplicate does not unregister the helper
// in use.
AudioHelper::~AudioHelper() {
  if (core::ServiceSlot<AudioHelper>::ptr == this) core::ServiceSlot<AudioHelper>::ptr = nullptr;
}

void AudioHelper::OnCreated() {
  AudioHelper* current = core::ServiceSlot<AudioHelper>::ptr;
  if (current && current != this) {
    // Destroyed once it starts: removing a component while it is being
    // added is not safe.
    mRejected = true;
    return;
  }
  core::ServiceSlot<AudioHelper>::ptr = this;
  SoundBankConfig::EnsureLoaded();
  engine::Node* n = node();
  // Only a node directly under a root other than the persistent one is moved; a node nested deeper
  // stays with its parent.
  if (n->parent() && n->parent()->parent() == nullptr && n->parent() != world()->persistentRoot())
    world()->DontDestroyOnLoad(n);
}

void AudioHelper::Start() {
  if (mRejected) world()->Destroy(this);
}

std::string AudioHelper::GetClip(SoundName name) {
  const std::string* clip = ClipOf(name);
  return clip ? *clip : std::string();
}

// Looks in the table by number first, then in the dictionary by text, then in the sound bank. A
// failed lookup is not stored, so the next call tries again. The pointer refers to the
// dictionary's own text.
const std::string* AudioHelper::ClipOf(SoundName name) {
  const auto index = static_cast<size_t>(name);
  if (index < mClipOf.size() && mClipOf[index]) return mClipOf[index];
  std::string key(FrameConstants::SoundNameText(name));
  auto it = audioClipDic.find(key);
  if (it == audioClipDic.end()) {
    if (!SoundBankConfig::Loaded()) {
      engine::Log::Error("请先配置: SoundFrame -> 资源配置");
      return nullptr;
    }
    std::string clip = SoundBankConfig::ClipOf(key);
    if (clip.empty()) return nullptr;
    it = audioClipDic.emplace(std::move(key), std::move(clip)).first;
  }
  // The map's nodes stay put, so the text can be kept by the name's number.
  if (index >= mClipOf.size()) mClipOf.resize(index + 1, nullptr);
  mClipOf[index] = &it->second;
  return &it->second;
}

void AudioHelper::Recycle(engine::AudioSource* source) {
  audioTimeDic.erase(source);
  source->Stop();
  source->node()->SetActive(false);
  // A source must be in the pool once at most; a second entry would hand it to two sounds at the
  // same time.
  if (std::none_of(audioSourceArr.begin(), audioSourceArr.end(),
                   [source](const engine::Ref<engine::AudioSource>& r) { return r.get() == source; }))
    audioSourceArr.emplace_back(source);
}

void AudioHelper::SoundPlay(SoundName name, float volume, bool /*useIfExits*/, bool isLoop) {
  if (mRejected || !Switch(FrameConstants::SaveKey::KEY_SOUND_STATUS)) return;
  const std::string* clip = ClipOf(name);
  if (!clip) return;
  const std::string_view text = FrameConstants::SoundNameText(name);
  engine::AudioSource* source = nullptr;
  // Entries whose source no longer exists give null and are dropped until a live one turns up.
  while (!audioSourceArr.empty() && !source) {
    source = audioSourceArr.back().get();
    audioSourceArr.pop_back();
  }
  if (source) {
    source->node()->SetActive(true);
  } else {
    engine::Node* n = world()->CreateNode(std::string(text), node());
    source = n->AddComponent<engine::AudioSource>();
  }
  // A pooled source often played this very sound last.
  if (source->node()->name() != text) source->node()->SetName(std::string(text));
  source->SetVolume(volume);
  source->Play(*clip, isLoop);
  engine::Ref<engine::AudioSource> ref(source);
  // Back to the pool once the clip has played (its length as Play found it).
  audioTimeDic[source] = world()->scheduler().Delay(this, source->length(), [this, ref] {
    if (engine::AudioSource* s = ref.get()) Recycle(s);
  });
  lastAudioSource = ref;
}

// Sources made by CreateAudio are children too, so they are included; only the music is left out.
std::vector<engine::AudioSource*> AudioHelper::EffectSources() const {
  std::vector<engine::AudioSource*> out;
  for (size_t i = 0; i < node()->childCount(); ++i) {
    engine::Node* c = node()->child(i);
    auto* s = c->GetComponent<engine::AudioSource>();
    if (s && s != BGMAudioSource.get()) out.push_back(s);
  }
  return out;
}

void AudioHelper::SoundStop(SoundName name) {
  std::string_view text = FrameConstants::SoundNameText(name);
  // The first source of this sound that is in use; an idle pooled source
  // keeps the name of its last sound and must not hide a playing one.
  engine::AudioSource* found = nullptr;
  for (engine::AudioSource* s : EffectSources())
    if (s->node()->name() == text && s->node()->activeSelf()) {
      found = s;
      break;
    }
  if (!found) return;
  // The timer has to be cancelled before recycling, or it would later cut off the next sound
  // played on this source.
  if (auto it = audioTimeDic.find(found); it != audioTimeDic.end()) {
    world()->scheduler().Cancel(it->second);
    Recycle(found);
  }
  // A source without a timer, such as one from CreateAudio, is stopped but stays out of the pool.
  found->Stop();
}

void AudioHelper::SoundPause(SoundName /*name*/) {
  if (engine::AudioSource* s = lastAudioSource.get()) s->Pause();
}

void AudioHelper::SoundAllPause() {
  // Pausing changes only a playing source: the playing ones of this world's
  // two trees, instead of a walk over every node.
  engine::World* w = world();
  std::vector<engine::AudioSource*> playing;
  // Playing can list sources of other worlds, so each is traced up to its root. The music lies in
  // these trees too and is paused as well.
  for (engine::AudioSource* s : engine::AudioSource::Playing()) {
    engine::Node* top = s->node();
    while (top && top->parent()) top = top->parent();
    if (top && (top == w->sceneRoot() || top == w->persistentRoot())) playing.push_back(s);
  }
  for (engine::AudioSource* s : playing) s->Pause();
}

void AudioHelper::BGMPlay(SoundName name, float volume, bool isLoop) {
  if (mRejected || !Switch(FrameConstants::SaveKey::KEY_MUSIC_STATUS)) return;
  // Comes after the switch check and before the lookup: with music switched off a running track is
  // left alone, while a name without a clip ends in silence.
  BGMStop();
  std::string clip = GetClip(name);
  if (clip.empty()) return;
  engine::Node* n = world()->CreateNode(isLoop ? LoopAudioPlayerName : "BGMSound", node());
  auto* source = n->AddComponent<engine::AudioSource>();
  source->SetVolume(volume);
  source->Play(clip, true);
  BGMAudioSource = source;
}

void AudioHelper::BGMStop() {
  if (engine::AudioSource* s = BGMAudioSource.get()) {
    s->Stop();
    world()->Destroy(s->node());
  }
  BGMAudioSource.reset();
}

void AudioHelper::BGMPause() {
  if (engine::AudioSource* s = BGMAudioSource.get()) s->Pause();
}

void AudioHelper::BGMUnPause() {
  if (engine::AudioSource* s = BGMAudioSource.get()) s->UnPause();
}

bool AudioHelper::BGMReplay() {
  engine::AudioSource* s = BGMAudioSource.get();
  if (!s) return false;
  s->Play();
  return true;
}

// Only prepares the source; the caller starts it. There is no switch check and no timer, and a
// name without a clip gives null.
engine::AudioSource* AudioHelper::CreateAudio(SoundName name, float volume, bool isloop) {
  std::string clip = GetClip(name);
  if (clip.empty()) return nullptr;
  engine::Node* n = world()->CreateNode(std::string(FrameConstants::SoundNameText(name)), node());
  auto* source = n->AddComponent<engine::AudioSource>();
  source->clip = clip;
  source->loop = isloop;
  source->SetVolume(volume);
  return source;
}
