// The player profile: one instance, the language, the notch and the id.
#include "economy/md5.h"
#include "economy/player.h"

#include "analytics/report.h"
#include "platform/platform_fixture.h"

namespace {

// Answers for the platform with whatever a test puts in its fields. An unset notch reports no
// height at all, which is a different answer from a height of 0.
class FakeDevice : public PlayerDevice {
 public:
  std::string locale;
  std::optional<int> notch;
  std::string LocaleLanguage() const override { return locale; }
  std::optional<int> NotchHeight() const override { return notch; }
};

class PlayerTest : public PlatformWorld {
 protected:
  // Call it before LoadMain, so the player starts on this device. The raw pointer is taken before
  // the move empties d; Player::SetDevice receives the ownership, so the caller must not delete
  // what it gets back.
  FakeDevice* Device(std::string locale, std::optional<int> notch = std::nullopt) {
    auto d = std::make_unique<FakeDevice>();
    d->locale = std::move(locale);
    d->notch = notch;
    FakeDevice* raw = d.get();
    Player::SetDevice(std::move(d));
    return raw;
  }
  // The device is set through a static call and would outlast the test, so it is cleared to keep
  // one test's locale out of the next.
  ~PlayerTest() override { Player::SetDevice(nullptr); }
};

TEST_F(PlayerTest, DeviceLanguageMapsToASupportedCode) {
  struct Case {
    const char* locale;
    // Region, encoding and modifier are cut off and case is ignored: "de_DE.UTF-8" gives "de" and
    // "AR" gives "ar". A language without a match, such as "zh_CN", falls back to "en".
    const char* code;
  } cases[] = {{"in", "idn"}, {"in_ID", "idn"}, {"de_DE.UTF-8", "de"}, {"pt_BR", "pt"}, {"fr@euro", "fr"},
               {"zh_CN", "en"}, {"C", "en"},    {"", "en"},           {"AR", "ar"},    {"th", "th"}};
  for (const Case& c : cases) {
    Device(c.locale);
    EXPECT_EQ(Player::GetSystemLanguage(), c.code) << c.locale;
  }
}

TEST_F(PlayerTest, SavedLanguageWinsAndTheNotchComesFromTheDevice) {
  Device("de_DE", 88);
  world.prefs().SetString("self_custom_language", "ar");
  LoadMain();
  ASSERT_NE(Player::instance(), nullptr);
  EXPECT_EQ(Player::instance()->Language, "ar");
  EXPECT_FLOAT_EQ(Player::instance()->NotchHeight, 88.f);
}

TEST_F(PlayerTest, DesktopHasNoNotch) {
  Player::SetDevice(nullptr);
  LoadMain();
  EXPECT_FLOAT_EQ(Player::instance()->NotchHeight, 0.f);
}

TEST_F(PlayerTest, OneInstanceSurvivesSceneLoads) {
  Device("es");
  LoadMain();
  Player* first = Player::instance();
  // The later arrival must give way: its node is gone after the next load and frame, while the
  // pointer from the first load is still the instance.
  world.CreateNode("Player2")->AddComponent<Player>();
  LoadMain();
  Frames(1);
  EXPECT_EQ(Player::instance(), first);
  EXPECT_EQ(world.FindNode("Player2"), nullptr);
  EXPECT_EQ(first->Language, "es");
}

TEST_F(PlayerTest, UserIdIsMadeOnceAndNullIsReplaced) {
  LoadMain();
  std::string id = Player::instance()->GetUserId();
  EXPECT_EQ(id.size(), 12u);
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
  // Time moves on so that an id built anew from the clock would show up as a different one.
  fakeClock->AddSeconds(5);
  EXPECT_EQ(Player::instance()->GetUserId(), id);
  EXPECT_EQ(world.prefs().GetString("UserId"), id);
  // The literal text "null" counts as no id, so a stored one is replaced rather than returned.
  world.prefs().SetString("UserId", "null");
  std::string fresh = Player::instance()->GetUserId();
  EXPECT_EQ(fresh.size(), 12u);
  EXPECT_NE(fresh, "null");
}

TEST_F(PlayerTest, GameTimeTicksEveryThirtySeconds) {
  LoadMain();
  double before = Report::PlayTimeThisRun();
  // Time is booked in whole steps of 30: nothing at 29.5 s, 30 at 30.5 s, and 90 at 90.5 s after
  // two more steps.
  Seconds(29.5);
  EXPECT_DOUBLE_EQ(Report::PlayTimeThisRun(), before);
  Seconds(1);
  EXPECT_DOUBLE_EQ(Report::PlayTimeThisRun(), before + 30);
  Seconds(60);
  EXPECT_DOUBLE_EQ(Report::PlayTimeThisRun(), before + 90);
}

}  // namespace

// The device id's digest: upper-case hex with a single digit for each byte
// below 0x10, as the stored ids were made.
TEST(Md5, UpperHexWithoutPaddingOfKnownDigests) {
  struct Case {
    const char* text;
    const char* hex;
  };
  // In the digest of "abc" the second byte, 01, prints as a single 1, so the text has 31
  // characters instead of 32. The length therefore varies with the input.
  for (const Case& c : {Case{"", "D41D8CD98F0B24E980998ECF8427E"}, Case{"abc", "90150983CD24FB0D6963F7D28E17F72"},
                        Case{"eggline", "878AAE0F185D7BE801A63B61A4BE45F"}})
    EXPECT_EQ(economy::Md5UpperHexNoPad(c.text), c.hex) << '"' << c.text << '"';
}
