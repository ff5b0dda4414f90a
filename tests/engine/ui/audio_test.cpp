/*
 * Checks note synthesis and the playback of named clips. The first test compares computed
 * frequencies and samples; the others register clips, play them through an AudioSource on a node
 * and step the fixture's world by hand, so positions can be worked out from the steps. Clips and
 * the output are reached through static Audio calls, not through the world, so the last test
 * removes the output it installed.
 */
#include <stdexcept>

#include "engine/audio.h"
#include "engine/synth.h"
#include "support/ui_fixture.h"

using namespace engine;

TEST(SynthTest, PitchNamesAndClipLengths) {
  EXPECT_NEAR(PitchFrequency("A4"), 440, 0.01);
  EXPECT_NEAR(PitchFrequency("C4"), 261.63, 0.01);
  EXPECT_NEAR(PitchFrequency("C#5"), PitchFrequency("Db5"), 0.001);
  EXPECT_NEAR(PitchFrequency("880"), 880, 0.001);
  for (const char* bad : {"", "H4", "A", "A44", "C#", "-5", "A4x"}) EXPECT_THROW(PitchFrequency(bad), std::invalid_argument) << bad;

  SynthDesc chime;
  // A note gives pitch, start and duration. The last one ends at 0.1 + 0.3 = 0.4 s, and the 0.1 s
  // release makes 0.5 s.
  chime.notes = {{"E6", 0, 0.1f}, {"A6", 0.1f, 0.3f}};
  chime.envelope.release = 0.1f;
  PcmClip pcm = Synthesize(chime);
  EXPECT_NEAR(pcm.length(), 0.5f, 0.001f);  // last note end + release
  int16_t peak = 0;
  for (int16_t s : pcm.samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
  EXPECT_GT(peak, 3000);
  EXPECT_EQ(pcm.samples.back(), 0);  // released to silence
  // An explicit length replaces the 0.5 s worked out from the notes.
  chime.length = 2;
  EXPECT_NEAR(Synthesize(chime).length(), 2.f, 0.001f);
  EXPECT_EQ(Synthesize(chime).samples, Synthesize(chime).samples);  // deterministic
}

TEST_F(UiTest, SourcesKeepTheSameTimingWhenSilent) {
  SynthDesc d;
  d.notes = {{"C5", 0, 0.4f}};
  d.envelope.release = 0.1f;
  Audio::RegisterClip("test_blip", Synthesize(d));
  EXPECT_NEAR(Audio::ClipLength("test_blip"), 0.5f, 0.001f);
  EXPECT_EQ(Audio::ClipLength("nope"), 0.f);

  auto* src = Make("Sfx")->AddComponent<AudioSource>();
  src->Play("test_blip", false);
  EXPECT_TRUE(src->isPlaying());
  world.Advance(0.3);
  EXPECT_NEAR(src->time(), 0.3f, 0.02f);
  // Pausing must hold the position at 0.3 s through the next second. After resuming, 0.15 s leads
  // to 0.45 s, still inside the 0.5 s clip, and 0.1 s more passes its end.
  src->Pause();
  world.Advance(1.0);
  EXPECT_FALSE(src->isPlaying());
  src->UnPause();
  world.Advance(0.15);
  EXPECT_TRUE(src->isPlaying());
  world.Advance(0.1);
  EXPECT_FALSE(src->isPlaying());

  src->Play("test_blip", true);
  // A looping clip wraps: 1.2 s is two rounds of 0.5 s plus 0.2 s.
  world.Advance(1.2);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_NEAR(src->time(), 0.2f, 0.02f);
  src->node()->SetActive(false);  // a disabled source stops
  EXPECT_FALSE(src->isPlaying());
  src->node()->SetActive(true);
  src->Play("missing", false);  // unknown clips play nothing
  EXPECT_FALSE(src->isPlaying());
}

// A clip registered with a renderer is rendered only for an output that is
// heard: never while silent, once when such an output comes, with the length
// it was registered with.
TEST_F(UiTest, ClipsWithARendererAreRenderedOnlyForAHeardOutput) {
  struct Heard : AudioOutput {
    std::map<std::string, size_t> uploads;
    const char* name() const override { return "heard"; }
    void Upload(const std::string& clip, const PcmClip& pcm) override { uploads[clip] = pcm.samples.size(); }
    int Play(const std::string&, bool, float) override { return 1; }
    void Stop(int) override {}
    void SetVolume(int, float) override {}
    void Pause(int, bool) override {}
  };
  SynthDesc d;
  d.notes = {{"G5", 0.05f, 0.2f}, {"C6", 0.2f, 0.25f, 0.5f, 2}};
  d.sampleRate = 22050;
  EXPECT_FLOAT_EQ(SynthesizedLength(d), Synthesize(d).length());
  d.length = 0.7f;
  EXPECT_FLOAT_EQ(SynthesizedLength(d), Synthesize(d).length());
  int renders = 0;
  Audio::RegisterClip("test_lazy", SynthesizedLength(d), [&] {
    ++renders;
    return Synthesize(d);
  });
  EXPECT_FLOAT_EQ(Audio::ClipLength("test_lazy"), 0.7f);
  auto* src = Make("Sfx")->AddComponent<AudioSource>();
  src->Play("test_lazy", false);
  world.Advance(0.5);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(renders, 0);
  auto heard = std::make_unique<Heard>();
  // Ownership moves into Audio, so a raw pointer is kept to read the uploads.
  Heard* out = heard.get();
  Audio::SetOutput(std::move(heard));
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(out->uploads["test_lazy"], Synthesize(d).samples.size());
  // Asking for the samples must reuse the first render, so the count stays at 1.
  ASSERT_NE(Audio::ClipSamples("test_lazy"), nullptr);
  EXPECT_EQ(Audio::ClipSamples("test_lazy")->samples, Synthesize(d).samples);
  EXPECT_EQ(renders, 1);
  Audio::SetOutput(nullptr);
}
