/*
 * Exercises the driver that turns one line of JSON into a command on the UI world and answers with
 * one line of JSON. The fixture builds a small scene, and Ask sends a line through HandleLine and
 * parses the answer, which the tests compare with the state of the world and its counters.
 * Failures are expected as answers with "ok" false and an "error" text, not as exceptions. Run is
 * tested with string streams in place of a console.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/driver.h"
#include "engine/render.h"
#include "support/ui_fixture.h"

using namespace engine;
using Json = nlohmann::json;

class DriverTest : public UiTest {
 protected:
  // The UiTest base is built before the members, so world already exists when driver takes it. The
  // counter spins also has its initial 0 before this body passes its address to the button.
  DriverTest() : driver(world) {
    Node* canvas = Make("Canvas");
    canvas->rect().sizeDelta = {1080, 1920};
    spin = MakeButton("Spin", {0, -700}, {300, 150}, &spins, canvas);
    Label("Text", "SPIN", {300, 150}, spin->node());
    Node* hidden = Box("Hidden", {300, 300}, {100, 100}, canvas);
    hidden->SetActive(false);
    world.prefs().SetInt("Level", 7);
    world.prefs().SetString("Name", "Ann");
  }
  // Parsing throws on malformed JSON, so a broken answer fails the test here, before any field is
  // compared.
  Json Ask(const std::string& line) { return Json::parse(driver.HandleLine(line)); }

  Driver driver;
  Button* spin;
  int spins = 0;
};

TEST_F(DriverTest, AnswersEveryCommand) {
  EXPECT_EQ(Ask(R"({"cmd":"scene"})")["scene"], "Test");

  Json tree = Ask(R"({"cmd":"tree","path":"Test/Canvas"})");
  ASSERT_TRUE(tree["ok"]);
  // This refers into tree, which therefore has to stay alive and unchanged while kids is used.
  const Json& kids = tree["tree"]["children"];
  ASSERT_EQ(kids.size(), 2u);
  EXPECT_EQ(kids[0]["name"], "Spin");
  EXPECT_EQ(kids[0]["children"][0]["text"], "SPIN");
  EXPECT_EQ(kids[0]["pos"], Json::array({0.0, -700.0}));
  // Inactive nodes are listed too, marked as such, so a client can see what is hidden.
  EXPECT_EQ(kids[1]["active"], false);
  // Depth 0 gives the node alone, with the "children" key left out and not just empty.
  EXPECT_FALSE(Ask(R"({"cmd":"tree","path":"Test/Canvas","depth":0})")["tree"].contains("children"));

  Json found = Ask(R"({"cmd":"find","name":"Spin"})");
  EXPECT_EQ(found["path"], "Test/Canvas/Spin");
  EXPECT_EQ(found["active"], true);
  EXPECT_EQ(found["interactable"], true);
  spin->SetInteractable(false);
  EXPECT_EQ(Ask(R"({"cmd":"find","name":"Spin"})")["interactable"], false);
  // Made interactable again, because the tap below has to reach the click handler.
  spin->SetInteractable(true);

  Json tap = Ask(R"({"cmd":"tap","path":"Test/Canvas/Spin/Text"})");  // the label reaches its button
  EXPECT_TRUE(tap["ok"]) << tap;
  EXPECT_EQ(tap["hit"], "Test/Canvas/Spin");
  EXPECT_EQ(spins, 1);

  EXPECT_EQ(Ask(R"({"cmd":"text","path":"Test/Canvas/Spin"})")["text"], "SPIN");
  Json adv = Ask(R"({"cmd":"advance","seconds":0.5})");
  // Half a second is 30 frames of 1/60 s. The tolerance of 0.011 is less than one frame, so a
  // frame too many or too few would fail.
  EXPECT_NEAR(adv["time"].get<double>(), 0.5, 0.011);
  EXPECT_EQ(adv["frames"], 30);
  EXPECT_EQ(Ask(R"({"cmd":"prefs","key":"Level"})")["value"], 7);
  EXPECT_EQ(Ask(R"({"cmd":"prefs","key":"Name"})")["value"], "Ann");
  // A key that was never stored is no error: the answer is ok with a null value, which tells it
  // apart from a stored 0 or empty string.
  Json none = Ask(R"({"cmd":"prefs","key":"Nope"})");
  EXPECT_TRUE(none["ok"]);
  EXPECT_TRUE(none["value"].is_null());

  int spaces = 0;
  EventSystem::Get(world).AddKeyHook(Key::Space, spin, [&] { ++spaces; });
  EXPECT_TRUE(Ask(R"({"cmd":"key","key":"space"})")["ok"]);
  EXPECT_EQ(spaces, 1);

  EXPECT_EQ(Ask(R"({"cmd":"dialogs"})")["dialogs"], Json::array());
  Driver::SetDialogsProvider([] { return std::vector<std::string>{"DialogAD/UIDialogADBank", "Setting/DialogSetting"}; });
  EXPECT_EQ(Ask(R"({"cmd":"dialogs"})")["dialogs"][1], "Setting/DialogSetting");
  // The provider is set through a static call and would outlive this test's driver, so it is
  // cleared for the tests that follow.
  Driver::SetDialogsProvider(nullptr);

  // Quitting sets a flag and still gets an answer; it is left to the caller of HandleLine to stop.
  EXPECT_FALSE(driver.quitRequested());
  EXPECT_TRUE(Ask(R"({"cmd":"quit"})")["ok"]);
  EXPECT_TRUE(driver.quitRequested());
}

TEST_F(DriverTest, ATapOnACoveredNodeSaysWhatWasHit) {
  // The box covers the whole design area at order 30, so the point of the Spin button belongs to
  // it. The tap must then fail, name the box as what was hit and leave the button's counter alone.
  Node* dialog = Box("Dimmer", {0, 0}, {1080, 1920});
  dialog->overrideSorting = true;
  dialog->sortingOrder = 30;
  Json tap = Ask(R"({"cmd":"tap","path":"Test/Canvas/Spin"})");
  EXPECT_FALSE(tap["ok"]);
  EXPECT_EQ(tap["reached"], false);
  EXPECT_EQ(tap["hit"], "Test/Dimmer");
  EXPECT_NE(tap["error"].get<std::string>().find("covered by Test/Dimmer"), std::string::npos);
  EXPECT_EQ(spins, 0);
}

TEST_F(DriverTest, BadInputGetsAReasonAndNeverStopsTheDriver) {
  // The error column is a fragment searched for in the answer, so the words around it may change
  // without breaking the test.
  struct Case {
    const char* line;
    const char* error;
  } cases[] = {
      {"not json", "bad JSON"},
      {"[1,2]", "bad JSON"},
      {R"({"nocmd":1})", "missing \"cmd\""},
      {R"({"cmd":42})", "missing \"cmd\""},
      {R"({"cmd":"jump"})", "unknown command 'jump'"},
      {R"({"cmd":"tap","path":"Test/Nowhere"})", "no such node: Test/Nowhere"},
      {R"({"cmd":"tap","path":"Test/Canvas/Hidden"})", "node is not active"},
      {R"({"cmd":"tap"})", "missing \"path\""},
      {R"({"cmd":"text","path":7})", "\"path\" must be a string"},
      {R"({"cmd":"text","path":"Test/Canvas/Hidden"})", "node has no text"},
      {R"({"cmd":"find","name":"Ghost"})", "no such node: Ghost"},
      {R"({"cmd":"advance","seconds":-1})", "between 0 and 86400"},
      {R"({"cmd":"advance","seconds":"5"})", "must be a number"},
      {R"({"cmd":"tree","path":"Test","depth":"x"})", "whole number"},
      {R"({"cmd":"screenshot","file":"/tmp/x.png"})", "no renderer"},
      {R"({"cmd":"key","key":"f13"})", "unknown key 'f13'"},
      {R"({"cmd":"key"})", "missing \"key\""},
      {"{\"cmd\":\"screenshot\",\"file\":\"/tmp/a\\u0000b.png\"}", "contains a NUL"},
  };
  // One driver takes the rows in turn, so a row that left it in a bad state would show up in the
  // rows after it. In the last row the zero byte is a JSON escape and exists only once the line is
  // parsed.
  for (auto& c : cases) {
    Json a = Ask(c.line);
    EXPECT_FALSE(a["ok"]) << c.line;
    EXPECT_NE(a["error"].get<std::string>().find(c.error), std::string::npos) << c.line << " -> " << a;
  }
  // With a renderer set, the same request gets past the "no renderer" check and is refused for
  // another reason: this renderer has no picture to save.
  HeadlessRenderer headless;
  driver.SetRenderer(&headless);
  EXPECT_NE(Ask(R"({"cmd":"screenshot","file":"/tmp/x.png"})")["error"].get<std::string>().find("draws nothing"),
            std::string::npos);
  // Run(): one answer per non-empty line, stopping at quit.
  std::istringstream in("{\"cmd\":\"scene\"}\n\n  \nbad\n{\"cmd\":\"quit\"}\n{\"cmd\":\"scene\"}\n");
  std::ostringstream out;
  driver.Run(in, out);
  std::istringstream lines(out.str());
  std::string l;
  // Three answers are due: for the first scene, for the bad line and for quit. The empty line and
  // the line of blanks get none, and the scene after quit is not answered.
  int n = 0;
  while (std::getline(lines, l)) {
    EXPECT_NO_THROW(Json::parse(l));
    ++n;
  }
  EXPECT_EQ(n, 3);
}

// Bytes that are not UTF-8 anywhere on the line: the parser's message quotes
// them, and the answer must still be one well-formed JSON line.
TEST_F(DriverTest, AnswersLinesThatAreNotUtf8) {
  // The bad bytes stand in a command name, outside any JSON, in a path and in a name. 0xc3 starts
  // a two-byte sequence that never ends, and 0xed 0xa0 0x80 encodes a surrogate, which UTF-8
  // forbids.
  const std::string lines[] = {"{\"cmd\":\"\xff\"}", "\xff\xfe", "{\"cmd\":\"text\",\"path\":\"\xc3\"}",
                               "{\"cmd\":\"find\",\"name\":\"\xed\xa0\x80\"}", std::string("{\"cmd\":\"sc\0ene\"}", 15)};
  for (const std::string& line : lines) {
    std::string answer;
    ASSERT_NO_THROW(answer = driver.HandleLine(line));
    Json a = Json::parse(answer);
    EXPECT_FALSE(a["ok"]) << answer;
    EXPECT_TRUE(a["error"].is_string());
  }
  // After the bad lines the same driver must still serve a good one. The handler returns just its
  // own field, so the "ok" checked below is added by the driver.
  driver.AddCommand("echo", [](const Json& cmd) { return Json{{"text", cmd["t"]}}; });
  std::string answer;
  ASSERT_NO_THROW(answer = driver.HandleLine("{\"cmd\":\"echo\",\"t\":\"ok\"}"));
  EXPECT_TRUE(Json::parse(answer)["ok"]);
}

TEST_F(DriverTest, ExtraCommandsCanBeAdded) {
  driver.AddCommand("sdk", [](const Json& cmd) { return Json{{"echo", cmd.value("msg", "")}}; });
  Json a = Ask(R"({"cmd":"sdk","msg":"ready"})");
  EXPECT_TRUE(a["ok"]);
  EXPECT_EQ(a["echo"], "ready");
  // The lambda needs its return type spelled out: with nothing but a throw in its body it would be
  // deduced as void. The exception must come back as an error text with a prefix.
  driver.AddCommand("boom", [](const Json&) -> Json { throw std::runtime_error("exploded"); });
  EXPECT_EQ(Ask(R"({"cmd":"boom"})")["error"], "command failed: exploded");
}

// A tap on a button that has no size yet (its panel pops in from scale 0)
// lands on whatever clickable thing is behind it, and says so.
class ClickCatcher : public Component, public IPointerClickHandler {
 public:
  int clicks = 0;
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST_F(DriverTest, ATapOnAButtonNotShownYetDoesNotCountAsReached) {
  Node* dialog = Box("Dialog", {0, 0}, {1080, 1920});
  dialog->overrideSorting = true;
  dialog->sortingOrder = 30;
  auto* catcher = dialog->AddComponent<ClickCatcher>();
  Node* panel = Make("Panel", dialog);
  // At scale 0 the panel and its button cover no area, so the tap lands on the dialog, whose
  // catcher makes it a valid click target.
  panel->rect().localScale = {0, 0};
  int collects = 0;
  MakeButton("Collect", {0, -300}, {300, 120}, &collects, panel);
  Json tap = Ask(R"({"cmd":"tap","path":"Test/Dialog/Panel/Collect"})");
  EXPECT_EQ(tap["reached"], false);
  EXPECT_FALSE(tap["ok"]);
  EXPECT_EQ(collects, 0);
  EXPECT_EQ(catcher->clicks, 1) << "the dialog behind took the tap";
  // At full scale the same command succeeds, so the scale alone made the difference.
  panel->rect().localScale = {1, 1};
  EXPECT_TRUE(Ask(R"({"cmd":"tap","path":"Test/Dialog/Panel/Collect"})")["ok"]);
  EXPECT_EQ(collects, 1);
}

TEST_F(DriverTest, AdvanceUntilAConditionStopsAtTheFirstFrameItHolds) {
  double at = 2.0;
  // The condition reads at by reference, so assigning to at later changes when it holds.
  driver.AddCondition("late", [&] { return world.time() >= at; });
  Json a = Ask(R"({"cmd":"advance","seconds":30,"until":"late"})");
  ASSERT_TRUE(a["ok"]);
  EXPECT_TRUE(a["met"]);
  // The time may pass 2.0 by up to one frame, as the condition is looked at between frames.
  EXPECT_NEAR(world.time(), 2.0, 1.0 / 60 + 1e-6);
  a = Ask(R"({"cmd":"advance","seconds":1,"until":["dialog","late"]})");
  EXPECT_TRUE(a["met"]);
  EXPECT_EQ(a["advanced"], 0) << "already true: no frame runs";
  // This time is out of reach, so the whole 0.5 s runs, in frames of 0.01 s, and the answer says
  // the condition was not met.
  at = 1e9;
  a = Ask(R"({"cmd":"advance","seconds":0.5,"until":"late","frame":0.01})");
  EXPECT_FALSE(a["met"]);
  EXPECT_NEAR(a["advanced"].get<double>(), 0.5, 1e-6);
  // An unknown condition name is refused at once and not waited for.
  EXPECT_FALSE(Ask(R"({"cmd":"advance","seconds":1,"until":"nothing"})")["ok"]);
  EXPECT_FALSE(Ask(R"({"cmd":"advance","seconds":1,"frame":0.5})")["ok"]) << "frames are at most 1/60 s";
}
