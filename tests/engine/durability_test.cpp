// A writer process is killed at a random instant while it commits frame after
// frame; the store it leaves must hold exactly the state at the end of one
// frame, no older than the last frame the writer reported finished.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/sqlite_prefs.h"
#include "engine/world.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
constexpr int kKeys = 10;

std::string Key(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "k%d", i);
  return buf;
}
// A text spanning a few database pages, so one frame writes several pages.
std::string Blob(int frame) { return std::string(3000 + frame % 5000, static_cast<char>('a' + frame % 26)); }

// The child: each frame writes k0..k9 = frame, a float and a long text, then
// reports the finished frame number through the pipe. Never returns.
[[noreturn]] void RunWriter(const fs::path& file, int out) {
  try {
    engine::World world;
    world.SetPrefs(engine::SqlitePreferences::Open(file));
    for (int frame = 1;; ++frame) {
      auto& p = world.prefs();
      for (int i = 0; i < kKeys; ++i) p.SetInt(Key(i), frame);
      p.SetFloat("half", static_cast<float>(frame) / 2);
      p.SetString("blob", Blob(frame));
      world.Step(1.f / 60);
      if (::write(out, &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) ::_exit(4);
    }
  } catch (...) {
    ::_exit(3);
  }
}

TEST(PrefsDurability, KillAtAnyMomentLeavesTheEndOfSomeFrame) {
  std::mt19937 rng(std::random_device{}());
  for (int round = 0; round < 6; ++round) {
    TempDir dir;
    fs::path file = dir.path / "prefs.sqlite";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      RunWriter(file, fds[1]);
    }
    ::close(fds[1]);

    int frame = 0, last = 0;
    ASSERT_EQ(::read(fds[0], &frame, sizeof frame), static_cast<ssize_t>(sizeof frame)) << "writer did not start";
    last = frame;
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 40000)(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, exit " << WEXITSTATUS(status);
    while (::read(fds[0], &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame)) last = frame;
    ::close(fds[0]);

    auto store = engine::SqlitePreferences::Open(file);
    int got = store->GetInt(Key(0), -1);
    SCOPED_TRACE("round " + std::to_string(round) + ", last reported frame " + std::to_string(last));
    // The frame being written when the kill came may or may not have landed.
    EXPECT_GE(got, last);
    EXPECT_LE(got, last + 1);
    for (int i = 1; i < kKeys; ++i) EXPECT_EQ(store->GetInt(Key(i), -1), got) << Key(i);
    EXPECT_EQ(store->GetFloat("half"), static_cast<float>(got) / 2);
    std::string blob = store->GetString("blob");
    EXPECT_TRUE(blob == Blob(got)) << "blob of " << blob.size() << " '" << blob.substr(0, 1) << "' is not frame " << got;
  }
}

}  // namespace
