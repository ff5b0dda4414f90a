#pragma once
// The automation driver: one JSON command per line in, one JSON answer per
// line out, so QA scripts and bots can play the game.
//   {"cmd":"scene"}                    -> {"ok":true,"scene":NAME}
//   {"cmd":"tree","path":P[,"depth":D]} -> the node tree under P (names, active
//                                         flags, texts, world positions)
//   {"cmd":"find","name":N}            -> first node named N: path, active in
//                                         hierarchy, interactable
//   {"cmd":"tap","path":P}             -> a press and release at the node's
//                                         centre through the real input path;
//                                         says what was hit and whether the
//                                         tap reached the node
//   {"cmd":"text","path":P}            -> the node's text
//   {"cmd":"advance","seconds":S}      -> game time in frames of at most 1/60 s
//       [,"frame":F]                      (a smaller frame)
//       [,"until":C or [C,...]]           stops after the first frame at which
//                                         a condition C holds ("dialog": a dialog
//                                         is open; others added by the game);
//                                         the answer says whether it "met" C.
//                                         Headless, nothing is drawn, so long
//                                         advances run as fast as the frames.
//   {"cmd":"dialogs"}                  -> the open dialogs, in order
//   {"cmd":"prefs","key":K}            -> the stored value (null when absent)
//   {"cmd":"screenshot","file":F}      -> a PNG of the current frame
//   {"cmd":"quit"}
// Every answer has "ok"; a failure has "ok":false and an "error" saying why.
// Bad input never crashes the driver.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class World;
class Renderer;

class Driver {
 public:
  using Json = nlohmann::json;
  // A command handler: receives the parsed command, returns the answer
  // (the driver adds "ok":true when the handler does not set "ok").
  using Command = std::function<Json(const Json& cmd)>;

  explicit Driver(World& world);

  // The renderer used for "screenshot" (none: the command fails with a reason).
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
  // Extra commands (e.g. SDK message injection) added by other layers.
  void AddCommand(const std::string& name, Command handler);
  // A named stop condition for "advance" ... "until".
  using Condition = std::function<bool()>;
  void AddCondition(const std::string& name, Condition condition);

  // The "tap" command without JSON, for a bot that taps a lot: the same press
  // and release on the node at `path`, with what the answer would say.
  struct TapResult {
    bool ok = false;       // the press reached the node
    std::string error;     // why not, when not
  };
  TapResult TapPath(std::string_view path);

  // Handles one line; returns the one-line answer (no newline).
  std::string HandleLine(const std::string& line);
  Json Handle(const Json& cmd);
  bool quitRequested() const { return quit_; }

  // Reads lines until "quit" or end of input, answering each (headless).
  void Run(std::istream& in, std::ostream& out);

  // The open dialogs, filled by the dialog framework (paths or names in
  // opening order). Process-wide; reset it when the provider goes away.
  using DialogsProvider = std::function<std::vector<std::string>()>;
  static void SetDialogsProvider(DialogsProvider provider);

 private:
  Json Tree(const Json& cmd);
  Json Find(const Json& cmd);
  Json Tap(const Json& cmd);
  // The tap itself; `answer` (when given) gets the answer's details.
  TapResult TapNode(std::string_view path, Json* answer);
  Json TextOf(const Json& cmd);
  Json Advance(const Json& cmd);
  Json Dialogs(const Json& cmd);
  Json Prefs(const Json& cmd);
  Json Ledger(const Json& cmd);
  Json Screenshot(const Json& cmd);
  Json KeyPress(const Json& cmd);

  World& world_;
  Renderer* renderer_ = nullptr;
  std::map<std::string, Command> commands_;
  std::map<std::string, Condition> conditions_;
  bool quit_ = false;
};

}  // namespace engine
