// The sound service: switches, the source pool, stopping, music.
#include "audio/save_keys.h"
#include "audio/sound_bank.h"
#include "core/save_system.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/world.h"
#include "support/presentation_fixture.h"

namespace {
using FrameConstants::SoundName;

class AudioTest : public PresentationTest {
 protected:
  // Effect nodes carry the sound's name, and a pooled source can keep its old one, so the name
  // alone is not enough: the node must also be active and its source playing.
  int Playing(std::string_view name) {
    int n = 0;
    for (auto* s : audio->EffectSources())
      if (s->node()->name() == name && s->node()->activeSelf() && s->isPlaying()) ++n;
    return n;
  }
};

TEST_F(AudioTest, EveryNameHasAClipOfUsefulLength) {
  for (size_t i = 0; i < FrameConstants::kSoundNames.size(); ++i) {
    // The index is cast straight to the enum, so kSoundNames has to list the names in enum order
    // from zero.
    auto name = static_cast<SoundName>(i);
    float len = SoundBankConfig::LengthOf(name);
    EXPECT_GT(len, 0.05f) << FrameConstants::SoundNameText(name);
    EXPECT_LT(len, 10.f) << FrameConstants::SoundNameText(name);
  }
  EXPECT_GE(SoundBankConfig::LengthOf(SoundName::FREE_ZHUAN), 1.2f) << "covers the free-game transition";
}

TEST_F(AudioTest, SoundSwitchOffSilencesEffectsButNotMusic) {
  FBehaviour::Save()->Save(FrameConstants::SaveKey::KEY_SOUND_STATUS, false);
  audio->SoundPlay(SoundName::BUTTON);
  EXPECT_EQ(Playing("BUTTON"), 0);
  audio->BGMPlay(SoundName::GAME_MUSIC);
  ASSERT_TRUE(audio->BGMAudioSource);
  EXPECT_EQ(audio->BGMAudioSource->node()->name(), "LoopSound");
  EXPECT_TRUE(audio->BGMAudioSource->isPlaying());

  FBehaviour::Save()->Save(FrameConstants::SaveKey::KEY_MUSIC_STATUS, false);
  // The old source has to go first; only then does an empty BGMAudioSource prove that the switch
  // refused the new play.
  audio->BGMStop();
  audio->BGMPlay(SoundName::GAME_MUSIC);
  EXPECT_FALSE(audio->BGMAudioSource);
  EXPECT_FALSE(audio->BGMReplay());
}

TEST_F(AudioTest, OverlappingPlaysUseTwoSourcesAndStopEndsTheFirst) {
  audio->SoundPlay(SoundName::WIN);
  audio->SoundPlay(SoundName::WIN);
  EXPECT_EQ(Playing("WIN"), 2);
  audio->SoundStop(SoundName::WIN);
  // One stop ends one of the two overlapping plays, not both.
  EXPECT_EQ(Playing("WIN"), 1);
  EXPECT_EQ(audio->audioSourceArr.size(), 1u) << "the stopped source went back to the pool";
  audio->SoundPlay(SoundName::BUTTON);
  // One source still plays WIN and the pooled one now plays BUTTON; a third would mean that the
  // pool was passed over.
  EXPECT_EQ(audio->EffectSources().size(), 2u) << "the pooled source is reused";
}

TEST_F(AudioTest, StopFindsThePlayingSourceNotAnIdleOneOfTheSameName) {
  audio->SoundPlay(SoundName::COINS_COLLECT);
  audio->SoundPlay(SoundName::COINS_COLLECT);
  // Just past the clip's end, so both sources have finished and returned to the pool.
  world.Advance(SoundBankConfig::LengthOf(SoundName::COINS_COLLECT) + 0.1);
  ASSERT_EQ(audio->audioSourceArr.size(), 2u);
  audio->SoundPlay(SoundName::COINS_COLLECT);  // reuses the last pooled source
  // Two sources now bear this name and one is idle. Stopping the idle one would leave the count at
  // 1.
  audio->SoundStop(SoundName::COINS_COLLECT);
  EXPECT_EQ(Playing("COINS_COLLECT"), 0);
}

TEST_F(AudioTest, LoopingEffectStopsAfterOneClipLength) {
  audio->SoundPlay(SoundName::WIN4, 1, true, true);
  float len = SoundBankConfig::LengthOf(SoundName::WIN4);
  world.Advance(len * 0.9);
  EXPECT_EQ(Playing("WIN4"), 1);
  // 0.9 and 0.2 add up to 1.1 clip lengths: the loop still ran just before the end of the first
  // pass and must be over just after it.
  world.Advance(len * 0.2);
  EXPECT_EQ(Playing("WIN4"), 0);
  // The timing entry has to go along with the sound.
  EXPECT_EQ(audio->audioTimeDic.size(), 0u);
}

TEST_F(AudioTest, PausesAndMusicReplay) {
  audio->BGMPlay(SoundName::BG_MUSIC);
  audio->SoundPlay(SoundName::BIG_WIN);
  // A source of the scene pauses too; one of another world of the thread does not.
  const std::string clip = audio->GetClip(SoundName::HEN);
  auto* scene = world.CreateNode("SceneSound")->AddComponent<engine::AudioSource>();
  scene->Play(clip, true);
  auto* idle = world.CreateNode("IdleSound")->AddComponent<engine::AudioSource>();
  engine::World other;
  auto* elsewhere = other.CreateNode("OtherSound")->AddComponent<engine::AudioSource>();
  elsewhere->Play(clip, true);
  // Two worlds exist on this thread, so the fixture's world is made current before the pause,
  // which must not reach the other.
  engine::World::Scope current(world);
  audio->SoundAllPause();
  EXPECT_FALSE(audio->BGMAudioSource->isPlaying());
  EXPECT_EQ(Playing("BIG_WIN"), 0);
  EXPECT_FALSE(scene->isPlaying());
  EXPECT_FALSE(idle->isPlaying());
  EXPECT_TRUE(elsewhere->isPlaying());
  // Resuming works only if the source was paused and kept its clip.
  scene->UnPause();
  EXPECT_TRUE(scene->isPlaying());
  EXPECT_TRUE(audio->BGMReplay());
  EXPECT_TRUE(audio->BGMAudioSource->isPlaying());
  engine::AudioSource* made = audio->CreateAudio(SoundName::HEN);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->isPlaying());
}

TEST_F(AudioTest, MissingSoundBankIsLoggedAndPlaysNothing) {
  engine::LogCapture logs;
  SoundBankConfig::Unload();
  audio->SoundPlay(SoundName::DLG_SHOW);
  // Loaded again before the checks: the failed play must not start late, yet the next call has to
  // sound.
  SoundBankConfig::EnsureLoaded();
  EXPECT_TRUE(logs.Contains("请先配置: SoundFrame -> 资源配置"));
  EXPECT_EQ(Playing("DLG_SHOW"), 0);
  audio->SoundPlay(SoundName::DLG_SHOW);
  EXPECT_EQ(Playing("DLG_SHOW"), 1);
}

TEST_F(AudioTest, SecondServiceDestroysItselfAndTheFirstSurvivesSceneLoads) {
  auto* second = Make("Another")->AddComponent<AudioHelper>();
  engine::Ref<AudioHelper> ref(second);
  // One frame lets the second service remove itself; the Ref then reports it gone without touching
  // freed memory.
  world.Step(0.01f);
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(AudioHelper::Instance(), audio);
  world.LoadSceneNow("Test");
  EXPECT_EQ(AudioHelper::Instance(), audio);
}

}  // namespace
