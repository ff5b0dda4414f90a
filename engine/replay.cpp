/*
 * Records a play session as one JSON entry per line and plays it back. The recorder writes a
 * header, then inputs as they are observed and a line with the time step for each frame, and on
 * destruction an end line with the frame count. The player reads and checks the whole file in its
 * constructor, grouping inputs under the frame that follows them; StepFrame then feeds one group
 * to the event system and steps the world by the recorded time. Both sides rely on the same
 * numbering, counted from the recorder's start.
 */
#include "engine/replay.h"

#include <stdexcept>
#include <utility>

#include "engine/prefs.h"
#include "engine/world.h"

namespace engine {
using Json = nlohmann::json;

namespace {

constexpr const char* kFormat = "eggline-replay";
// Compared for equality on reading, so raising it makes the player refuse earlier recordings.
constexpr int kVersion = 1;

// Serves both directions, so written and read names agree. The names are part of the file format:
// renaming one makes recordings that use it fail to load.
constexpr std::pair<Key, const char*> kKeyNames[] = {
    {Key::Space, "space"}, {Key::Escape, "escape"}, {Key::Enter, "enter"}, {Key::Backspace, "backspace"},
    {Key::Delete, "delete"}, {Key::Left, "left"},   {Key::Right, "right"}, {Key::Home, "home"},
    {Key::End, "end"},     {Key::Tab, "tab"},       {Key::Up, "up"},       {Key::Down, "down"}};

const char* KeyName(Key k) {
  for (const auto& [key, name] : kKeyNames)
    if (key == k) return name;
  return "unknown";
}

Key KeyFromName(const std::string& n) {
  for (const auto& [key, name] : kKeyNames)
    if (n == name) return key;
  return Key::Unknown;
}

const char* KindName(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Kind::Down: return "down";
    case InputEvent::Kind::Move: return "move";
    case InputEvent::Kind::Up: return "up";
    case InputEvent::Kind::Key: return "key";
    case InputEvent::Kind::Text: return "text";
  }
  return "?";
}

}  // namespace

Json PrefsToJson(const PreferencesStore& store) {
  Json j = Json::object();
  for (const auto& [key, v] : store.Snapshot()) {
    // The type is stored as a tag so that it survives the round trip: the int 3 becomes {"i":3},
    // the double 3.0 becomes {"f":3.0}.
    if (auto* i = std::get_if<int>(&v))
      j[key] = {{"i", *i}};
    else if (auto* f = std::get_if<double>(&v))
      j[key] = {{"f", *f}};
    else
      j[key] = {{"s", std::get<std::string>(v)}};
  }
  return j;
}

// Keys are stored as they are read, so a damaged entry throws with the earlier ones already set.
// Keys absent from the JSON are not touched.
void PrefsFromJson(const Json& j, PreferencesStore& store) {
  if (!j.is_object()) throw std::runtime_error("saved keys are not an object");
  for (const auto& [key, v] : j.items()) {
    if (!v.is_object() || v.size() != 1) throw std::runtime_error("saved key '" + key + "' is damaged");
    if (auto i = v.find("i"); i != v.end() && i->is_number_integer())
      store.SetInt(key, i->get<int>());
    else if (auto f = v.find("f"); f != v.end() && f->is_number())
      store.SetDouble(key, f->get<double>());
    else if (auto s = v.find("s"); s != v.end() && s->is_string())
      store.SetString(key, s->get<std::string>());
    else
      throw std::runtime_error("saved key '" + key + "' is damaged");
  }
}

// ---------------------------------------------------------------- recorder

ReplayRecorder::ReplayRecorder(World& world, const std::string& file, const ReplayHeader& h)
    : world_(world), startFrame_(world.loop().frameCount()) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) throw std::runtime_error("cannot write the recording " + file);
  Json header{{"format", kFormat},         {"version", kVersion},  {"seed", h.seed},
              {"data_version", h.dataVersion}, {"clock_start_ms", h.clockStartMs}, {"sdk", h.sdk},
              {"prefs", h.prefs}};
  // Text that is not valid UTF-8 would make dump throw; the replace handler writes a substitute
  // character instead.
  out_ << header.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  EventSystem::Get(world).SetInputObserver([this](const InputEvent& e) {
    Json line{{"f", world_.loop().frameCount() - startFrame_}, {"in", KindName(e.kind)}};
    switch (e.kind) {
      case InputEvent::Kind::Key: line["k"] = KeyName(e.key); break;
      case InputEvent::Kind::Text: line["t"] = e.text; break;
      default:
        line["x"] = e.pos.x;
        line["y"] = e.pos.y;
        line["p"] = e.pointer;
    }
    out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  });
  // The input phase of every frame sees the frame's number and step.
  hook_ = world.AddHook(World::Phase::Input, [this] {
    out_ << Json{{"f", world_.loop().frameCount() - startFrame_}, {"dt", world_.loop().deltaTime()}}.dump() << '\n';
  });
}

ReplayRecorder::~ReplayRecorder() {
  // The observer and the hook both capture this, so they are detached before the object goes. The
  // world must still be alive at this point.
  EventSystem::Get(world_).SetInputObserver(nullptr);
  world_.RemoveHook(hook_);
  // With startFrame_ 100 and a frame count of 103 this writes 3, the number the player compares
  // with the frame lines it read.
  out_ << Json{{"end", world_.loop().frameCount() - startFrame_}}.dump() << '\n';
  out_.flush();
}

// ---------------------------------------------------------------- player

ReplayPlayer::ReplayPlayer(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the recording " + file);
  std::string line;
  size_t lineNo = 0;
  // Throws on every call. Its runtime_error is not a Json::exception, so the handler at the end of
  // the loop does not wrap the message a second time.
  auto fail = [&](const std::string& why) {
    throw std::runtime_error(file + ": line " + std::to_string(lineNo) + ": " + why);
  };
  bool ended = false;
  uint64_t lastFrame = 0;
  std::vector<InputEvent> pending;
  while (std::getline(in, line)) {
    ++lineNo;
    if (ended) fail("entries after the end line");
    Json j;
    try {
      j = Json::parse(line);
    } catch (const std::exception&) {
      fail("not JSON (the file is damaged)");
    }
    if (!j.is_object()) fail("not an entry");
    try {
      if (lineNo == 1) {
        if (j.value("format", std::string()) != kFormat) fail("not an Eggline recording");
        if (j.value("version", 0) != kVersion) fail("a recording of another version");
        header_.seed = j.at("seed").get<uint64_t>();
        header_.dataVersion = j.at("data_version").get<std::string>();
        header_.clockStartMs = j.at("clock_start_ms").get<int64_t>();
        header_.sdk = j.at("sdk");
        header_.prefs = j.at("prefs");
        if (!header_.prefs.is_object() || !header_.sdk.is_object()) fail("the header is damaged");
        continue;
      }
      if (j.contains("end")) {
        // Catches frame lines missing just before the end, which the numbering check alone cannot
        // notice.
        if (j.at("end").get<uint64_t>() != frames_.size()) fail("the end line does not match the frames");
        ended = true;
        continue;
      }
      const uint64_t f = j.at("f").get<uint64_t>();
      if (j.contains("dt")) {
        // Frame lines carry the number the frame has while it runs: 1, 2, ...
        if (f != lastFrame + 1) fail("frame " + std::to_string(f) + " out of order");
        lastFrame = f;
        const double dt = j.at("dt").get<double>();
        if (!(dt >= 0 && dt <= 10)) fail("a frame step out of range");
        frames_.push_back({static_cast<float>(dt), std::move(pending)});
        // A moved-from vector has no promised contents, so it is emptied explicitly before it
        // collects the next frame's inputs.
        pending.clear();
        continue;
      }
      if (f != lastFrame) fail("an input out of order");
      InputEvent e;
      const std::string kind = j.at("in").get<std::string>();
      if (kind == "key") {
        e.kind = InputEvent::Kind::Key;
        e.key = KeyFromName(j.at("k").get<std::string>());
        if (e.key == Key::Unknown) fail("an unknown key");
      } else if (kind == "text") {
        e.kind = InputEvent::Kind::Text;
        e.text = j.at("t").get<std::string>();
      } else {
        if (kind == "down")
          e.kind = InputEvent::Kind::Down;
        else if (kind == "move")
          e.kind = InputEvent::Kind::Move;
        else if (kind == "up")
          e.kind = InputEvent::Kind::Up;
        else
          fail("an unknown input '" + kind + "'");
        e.pos = {j.at("x").get<float>(), j.at("y").get<float>()};
        e.pointer = j.at("p").get<int>();
      }
      pending.push_back(std::move(e));
    } catch (const Json::exception& e) {
      fail(std::string("a damaged entry (") + e.what() + ")");
    }
  }
  if (lineNo == 0) throw std::runtime_error(file + ": empty recording");
  if (!ended) {
    // Makes the message name the line where the end entry was expected: 41 for a file of 40 lines.
    lineNo = lineNo + 1;
    fail("the recording is cut short (no end line)");
  }
  trailing_ = std::move(pending);
}

bool ReplayPlayer::StepFrame(World& world) {
  auto deliver = [&world](const std::vector<InputEvent>& inputs) {
    EventSystem& es = EventSystem::Get(world);
    for (const auto& e : inputs) switch (e.kind) {
        case InputEvent::Kind::Down: es.PointerDown(e.pos, e.pointer); break;
        case InputEvent::Kind::Move: es.PointerMove(e.pos, e.pointer); break;
        case InputEvent::Kind::Up: es.PointerUp(e.pos, e.pointer); break;
        case InputEvent::Kind::Key: es.KeyDown(e.key); break;
        case InputEvent::Kind::Text: es.TextInput(e.text); break;
      }
  };
  // In a recording without frames the trailing inputs go out here; otherwise the call that ran the
  // last frame has already delivered them.
  if (next_ >= frames_.size()) {
    if (!trailing_.empty()) {
      deliver(trailing_);
      trailing_.clear();
    }
    return false;
  }
  const Frame& f = frames_[next_++];
  // Inputs go in before the step because they were recorded ahead of this frame's line; the other
  // order would make the world react one frame late.
  deliver(f.inputs);
  world.Step(f.dt);
  // Inputs recorded after the last frame are delivered in the same call, so the world has its
  // final state without a further call. Clearing the list prevents a second delivery.
  if (next_ >= frames_.size() && !trailing_.empty()) {
    deliver(trailing_);
    trailing_.clear();
  }
  return true;
}

}  // namespace engine
