// The simulator as a designer runs it: shards that merge into the whole run,
// the checks on shard texts and merges, and the HTML par sheet.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

const std::string kSim = EGGLINE_BINARY_DIR "/app/eggline-sim";

struct Result {
  int code = -1;
  std::string out;  // standard output and error together
};

// Runs a shell command line; appends rather than chains `+` (GCC 12 warns
// falsely on chained string sums under -O3).
std::string Line(std::initializer_list<std::string> parts) {
  std::string s;
  for (const auto& p : parts) s.append(p).append(" ");
  return s;
}

Result Sim(const std::string& args) {
  Result r;
  FILE* p = ::popen(Line({kSim, "--no-progress", args, "2>&1"}).c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

Result Merge(const std::string& args) {
  Result r;
  FILE* p = ::popen(Line({kSim, "merge", args, "2>&1"}).c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

void Write(const std::filesystem::path& f, const std::string& text) { std::ofstream(f) << text; }

nlohmann::json WithoutTiming(nlohmann::json j) {
  for (const char* k : {"seconds", "spins_per_second", "all_spins_per_second"}) j.erase(k);
  return j;
}

const std::string kRun = "--spins 12000 --threads 4 --seed 99 --spins-per-player 500";

TEST(SimShards, FourShardsMergeIntoExactlyTheWholeRun) {
  TempDir dir;
  Result whole = Sim(kRun + " --json");
  ASSERT_EQ(whole.code, 0) << whole.out;
  std::string files;
  for (int k = 1; k <= 4; ++k) {
    const std::string shard = std::to_string(k) + "/4";
    Result part = Sim(Line({kRun, "--json --shard", shard}));
    ASSERT_EQ(part.code, 0) << part.out;
    auto f = dir.path / "part";
    f += std::to_string(k);
    f += ".json";
    Write(f, part.out);
    files.append(" ").append(f.string());
  }
  Result merged = Merge(files + " --json");
  ASSERT_EQ(merged.code, 0) << merged.out;
  auto a = WithoutTiming(nlohmann::json::parse(whole.out));
  auto b = WithoutTiming(nlohmann::json::parse(merged.out));
  EXPECT_EQ(a, b);
  EXPECT_GT(a["bingo_per_100"].get<double>(), 0);
}

// The streams decide the result; the threads only play them: the same seed
// and streams give the same report on any number of threads, and the same
// report again on a second run.
TEST(SimStreams, TheReportOfASeedIsTheSameOnAnyNumberOfThreads) {
  auto report = [](int threads) {
    Result r = Sim(Line({"--spins 6000 --streams 6 --seed 31 --json --threads", std::to_string(threads)}));
    EXPECT_EQ(r.code, 0) << r.out;
    nlohmann::json j = WithoutTiming(nlohmann::json::parse(r.out));
    EXPECT_EQ(j["threads"], std::min(threads, 6));
    j.erase("threads");
    return j;
  };
  const nlohmann::json one = report(1);
  EXPECT_EQ(one["streams"], 6);
  EXPECT_GT(one["bingo_per_100"].get<double>(), 0);
  for (int threads : {1, 2, 4, 8}) EXPECT_EQ(report(threads), one) << threads << " threads";
}

TEST(SimShards, BadShardSpecsAndMergesAreRefusedWithTheReason) {
  for (const char* shardText : {"5/4", "0/0", "0/3", "a/b", "3", "2/8"}) {
    Result r = Sim(Line({"--spins 100 --threads 4 --shard", shardText}));
    EXPECT_NE(r.code, 0) << shardText;
    EXPECT_NE(r.out.find("--shard"), std::string::npos) << shardText << ": " << r.out;
  }
  TempDir dir;
  auto part = [&](const std::string& extra, const std::string& name) {
    Result r = Sim("--spins 400 --threads 2 --json " + extra);
    auto f = dir.path / name;
    Write(f, r.out);
    return f.string();
  };
  const std::string a1 = part("--seed 1 --shard 1/2", "a1.json");
  const std::string a2 = part("--seed 1 --shard 2/2", "a2.json");
  const std::string b2 = part("--seed 2 --shard 2/2", "b2.json");
  Result twice = Merge(a1 + " " + a1);
  EXPECT_NE(twice.code, 0);
  EXPECT_NE(twice.out.find("given twice"), std::string::npos) << twice.out;
  Result seed = Merge(a1 + " " + b2);
  EXPECT_NE(seed.code, 0);
  EXPECT_NE(seed.out.find("'seed'"), std::string::npos) << seed.out;
  Result missing = Merge(a1);
  EXPECT_NE(missing.code, 0);
  EXPECT_NE(missing.out.find("missing: 2/2"), std::string::npos) << missing.out;
  // A damaged total is named.
  auto j = nlohmann::json::parse(std::ifstream(a2));
  j["totals"]["bingos"] = "many";
  Write(dir.path / "bad.json", j.dump());
  Result bad = Merge(a1 + " " + (dir.path / "bad.json").string());
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.out.find("'bingos'"), std::string::npos) << bad.out;
  EXPECT_EQ(Merge(a1 + " " + a2).code, 0);
}

TEST(SimReport, TheParSheetIsOneSelfContainedPageWhoseChartsAllHaveData) {
  TempDir dir;
  auto page = dir.path / "par.html";
  Result r = Sim("--spins 30000 --threads 2 --seed 5 --report " + page.string());
  ASSERT_EQ(r.code, 0) << r.out;
  std::stringstream ss;
  ss << std::ifstream(page).rdbuf();
  const std::string html = ss.str();
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(std::regex_search(html, std::regex(R"re((src|href)\s*=\s*"https?:)re")), false);
  EXPECT_NE(html.find("Line RTP"), std::string::npos);
  // Every chart has bars, and at least one bar of each chart is above zero.
  std::regex figure(R"re(<figure class="chart" id="([a-z-]+)" data-bars="(\d+)">([\s\S]*?)</figure>)re");
  int charts = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), figure); it != std::sregex_iterator(); ++it) {
    ++charts;
    const std::string id = (*it)[1], body = (*it)[3];
    EXPECT_GT(std::stoi((*it)[2]), 0) << id;
    std::regex value(R"re(data-value="([0-9.eE+-]+)")re");
    double maxValue = 0;
    for (auto v = std::sregex_iterator(body.begin(), body.end(), value); v != std::sregex_iterator(); ++v)
      maxValue = std::max(maxValue, std::stod((*v)[1]));
    EXPECT_GT(maxValue, 0) << id;
  }
  EXPECT_GE(charts, 5);
  // Nothing but the page is left in the folder (no temporary file).
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path)) ++files;
  EXPECT_EQ(files, 1);
  // An unwritable place is an error, not a half page.
  Result bad = Sim("--spins 100 --report /nonexistent-dir/par.html");
  EXPECT_NE(bad.code, 0);
  EXPECT_NE(bad.out.find("cannot write"), std::string::npos) << bad.out;
}

}  // namespace
