// Frame commit of the SQLite preferences store: ten keys changed in a frame,
// then CommitFrame (one WAL transaction, synchronous NORMAL), on a database
// in a temporary directory that already holds a few hundred keys.
// The "median_us" counter is the median of single frame commits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/sqlite_prefs.h"

namespace {
namespace fs = std::filesystem;

struct TempStore {
  TempStore() {
    std::string tmpl = (fs::temp_directory_path() / "eggline-prefs-bench-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    store = engine::SqlitePreferences::Open(dir / "prefs.sqlite");
    for (int i = 0; i < 300; ++i) store->SetInt("filler" + std::to_string(i), i);
    store->CommitFrame();
  }
  ~TempStore() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::unique_ptr<engine::SqlitePreferences> store;
};

void ReportMedian(benchmark::State& state, std::vector<double>& samples) {
  if (samples.empty()) return;
  auto mid = samples.begin() + static_cast<long>(samples.size() / 2);
  std::nth_element(samples.begin(), mid, samples.end());
  state.counters["median_us"] = *mid;
}

template <class WriteFrame>
void RunFrames(benchmark::State& state, engine::SqlitePreferences& store, WriteFrame write) {
  std::vector<double> samples;
  samples.reserve(1 << 16);
  int frame = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    write(store, ++frame);
    store.CommitFrame();
    auto t1 = std::chrono::steady_clock::now();
    if (samples.size() < samples.capacity())
      samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  ReportMedian(state, samples);
}

void BM_FrameCommit10Ints(benchmark::State& state) {
  TempStore t;
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i) keys.push_back("key" + std::to_string(i));
  RunFrames(state, *t.store, [&](engine::SqlitePreferences& s, int frame) {
    for (const auto& k : keys) s.SetInt(k, frame);
  });
}
BENCHMARK(BM_FrameCommit10Ints)->Unit(benchmark::kMicrosecond);

// A typical spin: counters, float balances and a few JSON texts.
void BM_FrameCommit10Mixed(benchmark::State& state) {
  TempStore t;
  std::vector<std::string> keys;
  for (int i = 0; i < 10; ++i) keys.push_back("key" + std::to_string(i));
  std::string board(400, 'x');
  RunFrames(state, *t.store, [&](engine::SqlitePreferences& s, int frame) {
    for (int i = 0; i < 4; ++i) s.SetInt(keys[i], frame);
    for (int i = 4; i < 7; ++i) s.SetFloat(keys[i], static_cast<float>(frame) * 0.5f);
    board[static_cast<size_t>(frame) % board.size()] = static_cast<char>('a' + frame % 26);
    for (int i = 7; i < 10; ++i) s.SetString(keys[i], board);
  });
}
BENCHMARK(BM_FrameCommit10Mixed)->Unit(benchmark::kMicrosecond);

}  // namespace
