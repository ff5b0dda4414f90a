/*
 * Answers JSON commands about a running world, one line in and one line out. Run reads lines and
 * passes each to HandleLine, which parses it, hands it to Handle and encodes the result; Handle
 * picks the handler by name and turns a thrown argument error into an ordinary failed answer.
 * Handlers read or drive the world through node paths, and both tap entry points share TapNode, so
 * bots and scripts get the same hit test. Extra commands and stop conditions are looked up after
 * the built-in names, and the dialogs provider is shared by every driver in the process.
 */
#include "engine/driver.h"

#include "engine/ui/screen.h"

#include <climits>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <istream>
#include <ostream>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Returned by reference so that SetDialogsProvider can assign to it. As a function-local static it
// is built on first use, so a provider may be set even during static initialisation. It stays
// empty until then, and callers test it before calling.
Driver::DialogsProvider& Provider() {
  static Driver::DialogsProvider p;
  return p;
}

// Returns the failure rather than throwing it, for problems found while a command runs; malformed
// arguments throw BadArgument instead.
Json Fail(const std::string& why) { return Json{{"ok", false}, {"error", why}}; }

// A caller error in a command's arguments.
struct BadArgument {
  // Not derived from std::exception, so only the handler in Handle that names this type turns it
  // into an answer. Throw it only from code that runs inside that try block.
  std::string why;
};

// Tells a missing key from one of the wrong type. An empty string passes, so a caller that can't
// use one must check for it.
std::string StringArg(const Json& cmd, const char* key) {
  auto it = cmd.find(key);
  if (it == cmd.end()) throw BadArgument{std::string("missing \"") + key + "\""};
  if (!it->is_string()) throw BadArgument{std::string("\"") + key + "\" must be a string"};
  return it->get<std::string>();
}

// Keeps two decimals so that answers stay short: 3.14159 becomes 314.159, rounds to 314 and gives
// 3.14.
double Round2(double v) { return std::round(v * 100) / 100; }

Json Pos(Vec2 p) { return Json::array({Round2(p.x), Round2(p.y)}); }

// The text a player reads on a node: its input field, its own text, else
// the first active text below it.
const Text* TextFor(const Node* n, const InputField** field) {
  // The field comes back through the out parameter and the return value is then null. Without an
  // input field the parameter is left untouched, so the caller must set it to null first, and a
  // null return then means that there is no text.
  if (auto* f = n->GetComponent<InputField>()) {
    *field = f;
    return nullptr;
  }
  if (auto* t = n->GetComponent<Text>()) return t;
  return n->GetComponentInChildren<Text>();
}

// Three results: true, false, or JSON null for a node without a Selectable. NodeJson leaves the
// key out on null, while Find passes the null on.
Json Interactable(const Node* n) {
  if (auto* s = n->GetComponent<Selectable>()) return s->IsInteractable() && s->isActiveAndEnabled();
  return nullptr;
}

// Depth counts the levels still to list. With 1 the node lists its children, and those show only a
// childCount if they have children of their own. A negative depth never reaches 0 by counting
// down, so -1 lists the whole subtree.
Json NodeJson(const Node* n, int depth) {
  Json j;
  j["name"] = n->name();
  j["active"] = n->activeSelf();
  j["activeInHierarchy"] = n->activeInHierarchy();
  j["pos"] = Pos(n->rect().WorldCenter());
  Vec2 size = n->rect().Size();
  j["size"] = Json::array({Round2(size.x), Round2(size.y)});
  if (auto* t = n->GetComponent<Text>()) j["text"] = t->plainText();
  // After the Text lookup on purpose: when a node has both components, the input field's content
  // replaces the label's text, the same preference as in TextFor.
  if (auto* f = n->GetComponent<InputField>()) j["text"] = f->text();
  Json inter = Interactable(n);
  if (!inter.is_null()) j["interactable"] = inter;
  if (n->overrideSorting) j["sortingOrder"] = n->sortingOrder;
  if (depth != 0 && n->childCount() > 0) {
    Json kids = Json::array();
    for (size_t i = 0; i < n->childCount(); ++i) kids.push_back(NodeJson(n->child(i), depth - 1));
    j["children"] = std::move(kids);
  } else if (n->childCount() > 0) {
    j["childCount"] = n->childCount();
  }
  return j;
}

// Climbs from n to the top, so the cost is the depth of n and not the size of the subtree. A node
// counts as inside its own subtree, and a null n gives false.
bool InSubtree(const Node* n, const Node* root) {
  for (const Node* p = n; p; p = p->parent())
    if (p == root) return true;
  return false;
}

}  // namespace

// Passing an empty function clears the provider; "dialogs" then answers with an empty list and the
// "dialog" condition never holds.
void Driver::SetDialogsProvider(DialogsProvider provider) { Provider() = std::move(provider); }

Driver::Driver(World& world) : world_(world) {}

// A later handler replaces an earlier one of the same name. Handle compares the built-in names
// first, so a handler registered as "tap" would never be called.
void Driver::AddCommand(const std::string& name, Command handler) { commands_[name] = std::move(handler); }
// The name "dialog" is taken by Advance before this map is searched.
void Driver::AddCondition(const std::string& name, Condition condition) { conditions_[name] = std::move(condition); }

// Every answer is written with invalid UTF-8 replaced: the parser's messages
// quote the offending input, and texts from the game may hold any bytes.
static std::string Encode(const Json& answer) { return answer.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string Driver::HandleLine(const std::string& line) {
  Json cmd;
  try {
    // Parsed in a try block of its own so that a syntax error is reported as bad JSON and not as a
    // failed command.
    cmd = Json::parse(line);
  } catch (const std::exception& e) {
    return Encode(Fail(std::string("bad JSON: ") + e.what()));
  }
  try {
    // Encoding without indentation escapes newlines inside strings, which keeps the answer on one
    // line as Run's protocol needs.
    return Encode(Handle(cmd));
  } catch (const std::exception& e) {
    return Encode(Fail(std::string("command failed: ") + e.what()));
  }
}

// {"cmd":"key","key":"space"}: a key press through the event system, as the
// keyboard delivers it (key hooks, or the focused input field).
Json Driver::KeyPress(const Json& cmd) {
  static const std::map<std::string, Key> kKeys = {
      {"space", Key::Space}, {"escape", Key::Escape}, {"enter", Key::Enter}, {"backspace", Key::Backspace},
      {"delete", Key::Delete}, {"left", Key::Left},   {"right", Key::Right}, {"home", Key::Home},
      {"end", Key::End},     {"tab", Key::Tab},       {"up", Key::Up},       {"down", Key::Down}};
  std::string name = StringArg(cmd, "key");
  auto it = kKeys.find(name);
  if (it == kKeys.end()) throw BadArgument{"unknown key '" + name + "'"};
  EventSystem::Get(world_).KeyDown(it->second);
  return Json{{"key", name}};
}

Json Driver::Handle(const Json& cmd) {
  if (!cmd.is_object()) return Fail("bad JSON: a command must be an object");
  auto it = cmd.find("cmd");
  if (it == cmd.end() || !it->is_string()) return Fail("bad command: missing \"cmd\"");
  const std::string name = it->get<std::string>();
  // A command acts on this driver's world, whichever world of the thread
  // was made last.
  World::Scope current(world_);
  Json answer;
  try {
    if (name == "scene")
      answer = Json{{"scene", world_.activeSceneName()}};
    else if (name == "tree")
      answer = Tree(cmd);
    else if (name == "find")
      answer = Find(cmd);
    else if (name == "tap")
      answer = Tap(cmd);
    else if (name == "text")
      answer = TextOf(cmd);
    else if (name == "advance")
      answer = Advance(cmd);
    else if (name == "dialogs")
      answer = Dialogs(cmd);
    else if (name == "prefs")
      answer = Prefs(cmd);
    else if (name == "ledger")
      answer = Ledger(cmd);
    else if (name == "screenshot")
      answer = Screenshot(cmd);
    else if (name == "key")
      answer = KeyPress(cmd);
    else if (name == "quit") {
      // Only sets the flag; Run still writes this answer and stops before it reads another line.
      quit_ = true;
      answer = Json::object();
    } else if (auto c = commands_.find(name); c != commands_.end())
      answer = c->second(cmd);
    else
      return Fail("unknown command '" + name + "'");
  } catch (const BadArgument& e) {
    return Fail(e.why);
  } catch (const std::exception& e) {
    return Fail(std::string("command failed: ") + e.what());
  }
  // Added handlers may return any JSON value. A bare 5 becomes {"value":5} and then gets
  // "ok":true, while an "ok" that a handler set itself is kept.
  if (!answer.is_object()) answer = Json{{"value", answer}};
  if (!answer.contains("ok")) answer["ok"] = true;
  return answer;
}

Json Driver::Tree(const Json& cmd) {
  std::string path = cmd.contains("path") ? StringArg(cmd, "path") : world_.activeSceneName();
  int depth = -1;
  if (auto d = cmd.find("depth"); d != cmd.end()) {
    if (!d->is_number_integer()) throw BadArgument{"\"depth\" must be a whole number"};
    // Values above the signed range are capped before the cast. Otherwise 18446744073709551615
    // would turn into -1 and mean no limit instead of a very deep one. The clamp below also makes
    // any negative depth, such as -5, into -1.
    int64_t wanted = d->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(d->get<uint64_t>(), 1000))
                                             : d->get<int64_t>();
    depth = static_cast<int>(std::clamp<int64_t>(wanted, -1, 1000));
  }
  Node* n = world_.FindPath(path);
  if (!n) return Fail("no such node: " + path);
  return Json{{"path", n->Path()}, {"tree", NodeJson(n, depth)}};
}

Json Driver::Find(const Json& cmd) {
  std::string name = StringArg(cmd, "name");
  Node* n = nullptr;
  if (world_.sceneRoot()->name() == name)
    n = world_.sceneRoot();
  else
    n = world_.FindNode(name);
  if (!n) return Fail("no such node: " + name);
  return Json{{"path", n->Path()}, {"active", n->activeInHierarchy()}, {"interactable", Interactable(n)}};
}

Json Driver::Tap(const Json& cmd) {
  std::string path = StringArg(cmd, "path");
  Json ans;
  // A missing or inactive node leaves ans null, since TapNode returns before filling it. A tap
  // that landed elsewhere has its details, so the error is added to them and the caller still sees
  // what was hit.
  TapResult r = TapNode(path, &ans);
  if (!r.ok) {
    if (ans.is_null()) return Fail(r.error);  // no node to tap
    ans["ok"] = false;
    ans["error"] = r.error;
  }
  return ans;
}

Driver::TapResult Driver::TapPath(std::string_view path) { return TapNode(path, nullptr); }

Driver::TapResult Driver::TapNode(std::string_view path, Json* answer) {
  TapResult r;
  Node* n = world_.FindPath(path);
  if (!n) {
    r.error = "no such node: " + std::string(path);
    return r;
  }
  if (!n->activeInHierarchy()) {
    r.error = "node is not active: " + n->Path();
    return r;
  }
  Ref<Node> target = n;
  Vec2 at = n->rect().WorldCenter();
  EventSystem& es = EventSystem::Get(world_);
  RaycastResult hit = es.Raycast(at);
  Ref<Node> hitNode = hit.node;
  // A cross-cast from the handler interface to its component, which gives access to the node. The
  // result is null when nothing was hit or nothing there takes clicks.
  Component* handler = hit.node ? dynamic_cast<Component*>(FindHandler<IPointerClickHandler>(hit.node)) : nullptr;
  Ref<Node> handlerNode = handler ? handler->node() : nullptr;
  // Reached: the hit is the node or inside it, or the node lies inside the
  // widget that takes the click and that widget is the node's own nearest
  // click handler (a button's label) - not merely some ancestor that also
  // takes clicks (a dialog around a button that is not shown yet).
  Component* own = dynamic_cast<Component*>(FindHandler<IPointerClickHandler>(n));
  // Example: for a label inside a button, a hit on the button's background is not inside the
  // label, yet both lead to the button's handler, so the tap counts. The handlerNode test also
  // stops two null handlers from comparing as equal.
  const bool reached = hit.node && (InSubtree(hit.node, n) || (handlerNode && own == handler && InSubtree(n, handlerNode.get()) &&
                                                             InSubtree(hit.node, handlerNode.get())));
  r.ok = reached;
  // Paths now: the click may destroy what was hit.
  std::string hitPath = hit.node && (answer || !reached) ? hit.node->Path() : "";
  // Paths are built only where they will be used, so a successful TapPath call skips the string
  // work.
  std::string handlerPath = handlerNode && answer ? handlerNode->Path() : "";
  // The click at once: nothing has run since the hit test above.
  es.Click(at, 0, hit);
  if (!reached)
    r.error = hitPath.empty() ? "tap at " + std::string(path) + " hit nothing"
                              : "tap did not reach " + std::string(path) + ": it is covered by " + hitPath;
  if (answer) {
    Json& ans = *answer;
    ans = Json{{"pos", Pos(at)}, {"hit", hit.node ? Json(hitPath) : Json(nullptr)}, {"reached", reached}};
    // Whether a player could touch it: inside the output and below any notch.
    ans["onScreen"] = Screen::IsPixelUsable(Screen::WorldToScreen(at));
    if (!handlerPath.empty()) ans["clicked"] = handlerPath;
  }
  return r;
}

Json Driver::TextOf(const Json& cmd) {
  std::string path = StringArg(cmd, "path");
  Node* n = world_.FindPath(path);
  if (!n) return Fail("no such node: " + path);
  const InputField* field = nullptr;
  const Text* t = TextFor(n, &field);
  if (field) return Json{{"text", field->text()}};
  if (!t) return Fail("node has no text: " + path);
  return Json{{"text", t->plainText()}};
}

Json Driver::Advance(const Json& cmd) {
  auto it = cmd.find("seconds");
  if (it == cmd.end() || !it->is_number()) throw BadArgument{"\"seconds\" must be a number"};
  double s = it->get<double>();
  // Written as a negated comparison so that a NaN would be refused too.
  if (!(s >= 0) || s > 86400) throw BadArgument{"\"seconds\" must be between 0 and 86400"};
  float frame = 1.f / 60.f;
  if (auto f = cmd.find("frame"); f != cmd.end()) {
    // The small tolerance admits a rounded 1/60 such as 0.016666667, which is slightly above the
    // exact value.
    if (!f->is_number() || !(f->get<double>() > 0) || f->get<double>() > 1.0 / 60.0 + 1e-9)
      throw BadArgument{"\"frame\" must be above 0 and at most 1/60 s"};
    frame = static_cast<float>(f->get<double>());
  }
  auto u = cmd.find("until");
  if (u == cmd.end()) {
    world_.Advance(s, frame);
    return Json{{"time", Round2(world_.time())}, {"frames", world_.loop().frameCount()}};
  }
  // One condition name, or a list of names of which any may hold.
  std::vector<Condition> conds;
  auto add = [&](const Json& n) {
    if (!n.is_string()) throw BadArgument{"\"until\" must be a condition name or a list of them"};
    std::string name = n.get<std::string>();
    if (name == "dialog")
      conds.push_back([] {
        auto& p = Provider();
        return p && !p().empty();
      });
    else if (auto c = conditions_.find(name); c != conditions_.end())
      conds.push_back(c->second);
    else
      throw BadArgument{"unknown condition '" + name + "'"};
  };
  if (u->is_array())
    for (const Json& n : *u) add(n);
  else
    add(*u);
  // An empty list of conditions never holds, so the advance then runs for the full time.
  auto cond = [&conds] {
    for (auto& c : conds)
      if (c()) return true;
    return false;
  };
  double left = s;
  // Tested before the first step: a condition that already holds gives "met" true with no frame
  // run and "advanced" 0.
  bool met = cond();
  while (!met && left > 1e-9) {
    // The last frame is shortened to what is left: 0.04 s at the default frame runs two full
    // frames and one of about 0.0067 s. The 1e-9 limit in the loop keeps a rounding remainder from
    // costing another frame.
    float dt = static_cast<float>(std::min<double>(left, frame));
    world_.Step(dt);
    left -= dt;
    met = cond();
  }
  return Json{{"time", Round2(world_.time())}, {"frames", world_.loop().frameCount()}, {"met", met},
              {"advanced", Round2(s - left)}};
}

Json Driver::Dialogs(const Json&) {
  Json list = Json::array();
  // The name is a reference to the shared provider, tested for being empty before the call.
  if (auto& p = Provider())
    for (auto& d : p()) list.push_back(d);
  return Json{{"dialogs", list}};
}

Json Driver::Prefs(const Json& cmd) {
  std::string key = StringArg(cmd, "key");
  const PreferencesStore::Value* v = world_.prefs().Find(key);
  // "exists" tells an absent key apart from a stored value, as the value alone is null when
  // nothing is found.
  Json ans{{"key", key}, {"exists", v != nullptr}};
  if (!v)
    ans["value"] = nullptr;
  else if (auto* i = std::get_if<int>(v))
    ans["value"] = *i;
  else if (auto* f = std::get_if<double>(v))
    ans["value"] = *f;
  else
    ans["value"] = std::get<std::string>(*v);
  return ans;
}

// {"cmd":"ledger"} or {"cmd":"ledger","last":20}: the currency ledger's
// entries (oldest first) and their sums by item type.
Json Driver::Ledger(const Json& cmd) {
  size_t last = SIZE_MAX;
  if (auto l = cmd.find("last"); l != cmd.end()) {
    // The parser stores non-negative whole numbers as unsigned, so this refuses -1 and 2.0 alike.
    if (!l->is_number_unsigned()) throw BadArgument{"\"last\" must be a whole number"};
    last = l->get<size_t>();
  }
  const auto entries = world_.prefs().Ledger();
  Json rows = Json::array();
  std::map<int, double> sums;
  for (const auto& e : entries) sums[e.item] += e.delta;
  // With 50 entries and "last" 20 the rows start at index 30; with "last" 100 they start at 0, and
  // the comparison avoids an unsigned wrap. The sums above and "count" cover all entries, not just
  // the listed rows.
  const size_t from = entries.size() > last ? entries.size() - last : 0;
  for (size_t i = from; i < entries.size(); ++i)
    rows.push_back({{"time", entries[i].time}, {"item", entries[i].item}, {"delta", entries[i].delta},
                    {"source", entries[i].source}});
  Json totals = Json::object();
  // JSON object keys are strings, so the item number is converted.
  for (const auto& [item, sum] : sums) totals[std::to_string(item)] = sum;
  return Json{{"count", entries.size()}, {"entries", rows}, {"sums", totals}};
}

Json Driver::Screenshot(const Json& cmd) {
  std::string file = StringArg(cmd, "file");
  if (file.empty()) throw BadArgument{"\"file\" is empty"};
  // The file system would stop at the NUL and write another name than the
  // one the answer reports.
  if (file.find('\0') != std::string::npos) throw BadArgument{"\"file\" contains a NUL character"};
  if (!renderer_) return Fail("no renderer for screenshots in this mode");
  std::string error;
  if (!renderer_->Screenshot(world_, file, &error)) return Fail("screenshot failed: " + error);
  return Json{{"file", file}};
}

void Driver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    // getline leaves the carriage return of a CRLF line ending in place.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines get no answer, so a script must not wait for one.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // Flushed after each answer, because a script on a pipe may wait for it before sending the
    // next command.
    out << HandleLine(line) << '\n' << std::flush;
  }
}

}  // namespace engine
