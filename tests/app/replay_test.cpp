// Recording a session and playing it back, as QA does: the game is driven
// headless through its real start, recorded, replayed into an empty profile,
// and both profiles must hold the same saved keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/replay.h"
#include "engine/sqlite_prefs.h"
#include "support/temp_dir.h"

namespace {

const std::string kGame = EGGLINE_BINARY_DIR "/app/eggline";

// The code stays -1 when the game ends by a signal, so a crash cannot pass for an exit code. The
// text holds both output streams.
struct Result {
  int code = -1;
  std::string out;
};

// Runs the game with `args`, feeding `input` on standard input.
Result Game(const std::string& args, const std::string& input, const std::filesystem::path& dir) {
  auto in = dir / "stdin.txt";
  // The temporary stream closes at the end of this statement, so the input is on disk before the
  // shell opens it.
  std::ofstream(in) << input;
  std::string cmd = kGame;
  cmd.append(" ").append(args).append(" < ").append(in.string()).append(" 2>&1");
  Result r;
  FILE* p = ::popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // Reached only after end of file; closing the pipe earlier would lose output and could end the
  // game with SIGPIPE.
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Arg(const std::filesystem::path& p) { return p.string(); }

// The spin button's path, whatever the current layout calls it.
std::string SpinButtonPath(const std::filesystem::path& dir) {
  // A throwaway profile, so this probing run leaves nothing in the profile that is recorded later.
  TempDir profile;
  std::string cmds = R"({"cmd":"advance","seconds":25})" "\n"
                     R"({"cmd":"find","name":"btnSpin"})" "\n"
                     R"({"cmd":"find","name":"Btn_Spin"})" "\n";
  Result r = Game("--headless --driver --profile " + Arg(profile.path), cmds, dir);
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    // Log text and driver answers share the output. With exceptions off, a line that is not JSON
    // gives a discarded value, which is_object() then rejects.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("ok", false) && j.contains("path")) return j["path"];
  }
  // An empty path means that neither name was found; the caller asserts on it before building any
  // taps.
  return {};
}

std::unordered_map<std::string, engine::PreferencesStore::Value> Keys(const std::filesystem::path& profile) {
  return engine::SqlitePreferences::Open(profile / "prefs.sqlite")->Snapshot();
}

TEST(Replay, ARecordingOfAHundredSpinsReplaysIntoTheSameSavedState) {
  // Recording and replay each get their own profile; the first directory holds only the input and
  // recording files.
  TempDir dir, recorded, replayed;
  const std::string spin = SpinButtonPath(dir.path);
  ASSERT_FALSE(spin.empty());
  std::string cmds = R"({"cmd":"advance","seconds":25})" "\n";
  // With the opening 25 seconds, the hundred taps at 4 seconds apiece make 425 seconds of game
  // time.
  for (int i = 0; i < 100; ++i) {
    cmds += R"({"cmd":"tap","path":")" + spin + "\"}\n";
    cmds += R"({"cmd":"advance","seconds":4})" "\n";
  }
  cmds += R"({"cmd":"quit"})" "\n";
  auto rec = dir.path / "session.jsonl";
  Result a = Game("--headless --driver --record " + Arg(rec) + " --profile " + Arg(recorded.path), cmds, dir.path);
  ASSERT_EQ(a.code, 0) << a.out.substr(0, 2000);
  Result b = Game("--headless --replay " + Arg(rec) + " --profile " + Arg(replayed.path), "", dir.path);
  ASSERT_EQ(b.code, 0) << b.out.substr(0, 2000);
  auto want = Keys(recorded.path), got = Keys(replayed.path);
  // Guards against two nearly empty profiles passing as equal.
  EXPECT_GT(want.size(), 3u);
  for (const auto& [key, value] : want) {
    auto it = got.find(key);
    ASSERT_NE(it, got.end()) << key;
    EXPECT_EQ(it->second, value) << key;
  }
  // The loop proves that no recorded key is lost or changed; equal sizes then rule out extra keys
  // in the replayed profile.
  EXPECT_EQ(got.size(), want.size());

  // The same file cannot be replayed over saved state...
  Result again = Game("--headless --replay " + Arg(rec) + " --profile " + Arg(replayed.path), "", dir.path);
  EXPECT_EQ(again.code, 2);
  EXPECT_NE(again.out.find("needs an empty profile"), std::string::npos) << again.out;
  // ...nor against other data.
  std::ifstream in(rec);
  std::string header, rest, line;
  std::getline(in, header);
  while (std::getline(in, line)) rest += line + "\n";
  auto h = nlohmann::json::parse(header);
  // Only this header member changes and the other lines are copied as they were, so the refusal
  // can come from nothing else.
  h["data_version"] = "0000000000000000";
  auto other = dir.path / "other.jsonl";
  std::ofstream(other) << h.dump() << "\n" << rest;
  // An unused profile, or the empty-profile check would refuse the run before the data version
  // mattered.
  TempDir fresh;
  Result wrong = Game("--headless --replay " + Arg(other) + " --profile " + Arg(fresh.path), "", dir.path);
  EXPECT_EQ(wrong.code, 2);
  EXPECT_NE(wrong.out.find("recorded with data version 0000000000000000"), std::string::npos) << wrong.out;
}

TEST(Replay, DamagedAndTruncatedRecordingsStopWithTheLineNumber) {
  TempDir dir;
  const std::string header =
      R"({"format":"eggline-replay","version":1,"seed":1,"data_version":"x","clock_start_ms":0,"sdk":{},"prefs":{}})";
  struct Case {
    std::string body, want;
  } cases[] = {
      {header + "\n{\"f\":1,\"dt\":0.016}\n", "line 3: the recording is cut short"},
      {header + "\n{\"f\":1,\"dt\":0.016}\n{\"f\":1,\"in\":\n{\"end\":1}\n", "line 3: not JSON"},
      {header + "\n{\"f\":2,\"dt\":0.016}\n{\"end\":1}\n", "line 2: frame 2 out of order"},
      {header + "\n{\"f\":0,\"in\":\"wiggle\"}\n{\"end\":0}\n", "line 2: an unknown input 'wiggle'"},
      {header + "\n{\"f\":1,\"dt\":0.016}\n{\"end\":5}\n", "line 3: the end line does not match"},
      {"{\"format\":\"something\"}\n", "line 1: not an Eggline recording"},
  };
  for (const auto& c : cases) {
    auto f = dir.path / "r.jsonl";
    std::ofstream(f) << c.body;
    try {
      // The constructor itself must throw: a recording is checked in full before any of it is
      // played.
      engine::ReplayPlayer p(f.string());
      ADD_FAILURE() << "accepted: " << c.want;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.want), std::string::npos) << e.what();
    }
  }
}

}  // namespace
