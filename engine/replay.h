#pragma once
// Recording and replay of a session, for QA: what a player did, played back
// frame by frame into the same saved state.
//
// A recording is JSON lines. The first line is the header: the seed, the data
// version, the wall-clock start, the simulated SDK's settings and every saved
// key as the session found it. Then, in order, one line per frame with its
// game-time step ({"f":N,"dt":...}) and one per input that reached the event
// system before that frame ({"f":N,"in":"down","x":..,"y":..,"p":0}, "move",
// "up", "key" with "k", "text" with "t"). The last line is {"end":frames}; a
// file without it was cut short.
//
// While recording and replaying, the wall clock runs with game time from the
// recorded start (a FakeClock), so time stamps come out the same.
#include <cstdint>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"

namespace engine {

class PreferencesStore;
class World;

struct ReplayHeader {
  uint64_t seed = 0;
  std::string dataVersion;
  int64_t clockStartMs = 0;
  nlohmann::json sdk = nlohmann::json::object();    // the simulated SDK's settings
  nlohmann::json prefs = nlohmann::json::object();  // every saved key at the start
};

// Every saved key as JSON ({"key": {"i": 3}}, "f" for floats, "s" for texts)
// and back into a store.
nlohmann::json PrefsToJson(const PreferencesStore& store);
void PrefsFromJson(const nlohmann::json& j, PreferencesStore& store);  // throws std::runtime_error

class ReplayRecorder {
 public:
  // Starts writing `file`; records every frame and input of `world` from now.
  // Throws std::runtime_error when the file cannot be written.
  ReplayRecorder(World& world, const std::string& file, const ReplayHeader& header);
  ~ReplayRecorder();  // writes the end line
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

 private:
  World& world_;
  uint64_t startFrame_;
  std::ofstream out_;
  int hook_ = 0;
};

class ReplayPlayer {
 public:
  // Reads and checks the whole file. Throws std::runtime_error naming the
  // line of the first fault (bad JSON, an unknown entry, frames out of
  // order, a missing end line).
  explicit ReplayPlayer(const std::string& file);
  const ReplayHeader& header() const { return header_; }
  size_t frames() const { return frames_.size(); }
  bool done() const { return next_ >= frames_.size(); }
  // Delivers the inputs due before the next frame, then steps the world by
  // the recorded step. False once every frame has been played.
  bool StepFrame(World& world);

 private:
  struct Frame {
    float dt = 0;
    std::vector<InputEvent> inputs;  // delivered before this frame
  };
  ReplayHeader header_;
  std::vector<Frame> frames_;
  std::vector<InputEvent> trailing_;  // inputs after the last frame
  size_t next_ = 0;
};

}  // namespace engine
