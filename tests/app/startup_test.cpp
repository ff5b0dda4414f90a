// The game and the simulator started as processes: what they refuse at
// start-up, with which message and exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The code stays -1 unless the process exits normally, so a crash never matches an expected code.
struct Outcome {
  int code = -1;
  std::string err;
};

// Runs `exe args` with stdin from /dev/null; the exit code and stderr.
Outcome RunProcess(const fs::path& exe, const std::string& args, const fs::path& tmp) {
  fs::path err = tmp / "stderr.txt";
  // The dummy video driver removes the need for a display, and the driver mode meets the end of
  // its input at once. Quotes keep paths with spaces whole.
  std::string cmd = "SDL_VIDEODRIVER=dummy '" + exe.string() + "' " + args + " </dev/null >/dev/null 2>'" +
                    err.string() + "'";
  int status = std::system(cmd.c_str());
  Outcome o;
  if (WIFEXITED(status)) o.code = WEXITSTATUS(status);
  o.err = ReadFile(err);
  return o;
}

const fs::path kGame = EGGLINE_BINARY_DIR "/app/eggline";
const fs::path kSim = EGGLINE_BINARY_DIR "/app/eggline-sim";

// A copy of the shipped data directory with one table changed.
void CopyData(const fs::path& to) { fs::copy(EGGLINE_TEST_DATA_DIR, to, fs::copy_options::recursive); }
// The ordered JSON type keeps members in file order, so apart from spacing the rewritten table
// differs only by the edit.
void EditTable(const fs::path& data, const std::string& table, const std::function<void(ojson&)>& edit) {
  fs::path f = data / "config" / (table + ".json");
  ojson doc = ojson::parse(ReadFile(f));
  edit(doc);
  std::ofstream(f, std::ios::trunc) << doc.dump(1);
}

}  // namespace

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the built programs the tests are skipped, not failed.
    if (!fs::exists(kGame) || !fs::exists(kSim)) GTEST_SKIP() << "executables not built";
  }
  std::string Profile() const { return "--profile '" + (tmp.path / "profile").string() + "'"; }
  TempDir tmp;
};

// A damaged table stops every mode before play with the error's message and
// exit code 2: headless, the driver, and the simulator.
TEST_F(StartupTest, DamagedTableIsAFatalContentError) {
  // Each message is matched as a part of stderr, so it can leave out what varies, such as the byte
  // offset of the truncated table. Half of a table's text has lost its closing brace and cannot
  // parse. The zero bet sits beside a valid 1000, which shows that list entries are checked one by
  // one.
  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> damage;
    const char* message;
  } cases[] = {
      {"missing item table", [](const fs::path& d) { fs::remove(d / "config" / "item.json"); },
       "table 'item': resource config/item not found"},
      {"truncated item table",
       [](const fs::path& d) {
         std::string text = ReadFile(d / "config" / "item.json");
         std::ofstream(d / "config" / "item.json", std::ios::trunc) << text.substr(0, text.size() / 2);
       },
       "table 'item': malformed JSON at byte"},
      {"line without reel_3", [](const fs::path& d) { EditTable(d, "line", [](ojson& j) { j["7"].erase("reel_3"); }); },
       "table 'line', id '7': member 'reel_3' is missing"},
      {"bet of zero",
       [](const fs::path& d) { EditTable(d, "const_value", [](ojson& j) { j["bet_list"]["value"] = "0,1000"; }); },
       "table 'const_value', id 'bet_list': value '0' is outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path data = tmp.path / "data";
    // Every case starts from a fresh copy; otherwise the item table removed by the first case
    // would hide the damage of the later ones.
    fs::remove_all(data);
    CopyData(data);
    c.damage(data);
    std::string dataArg = " --data '" + data.string() + "'";
    // The profile path is shared by all these runs, while the data directory is passed explicitly
    // so that the damaged copy is the one read.
    for (const std::string& mode : {std::string("--headless --seconds 1"), std::string("--headless --driver")}) {
      Outcome o = RunProcess(kGame, mode + " " + Profile() + dataArg, tmp.path);
      EXPECT_EQ(o.code, 2) << mode << ": " << o.err;
      EXPECT_NE(o.err.find(c.message), std::string::npos) << mode << ": " << o.err;
    }
    // The simulator takes no profile but must refuse the same table with the same text and code.
    Outcome sim = RunProcess(kSim, "--spins 100 --no-progress" + dataArg, tmp.path);
    EXPECT_EQ(sim.code, 2) << sim.err;
    EXPECT_NE(sim.err.find(c.message), std::string::npos) << sim.err;
  }
  // A data directory that does not exist is refused in the same way as a damaged table.
  Outcome nowhere = RunProcess(kGame, "--headless --seconds 1 " + Profile() + " --data '" + (tmp.path / "none").string() + "'",
                        tmp.path);
  EXPECT_EQ(nowhere.code, 2) << nowhere.err;
  EXPECT_NE(nowhere.err.find("not found"), std::string::npos) << nowhere.err;
}

TEST_F(StartupTest, EmptyProfilePathIsRefused) {
  // The quotes make the shell pass an empty argument; without them the option would have no value
  // at all.
  Outcome o = RunProcess(kGame, "--headless --seconds 0 --profile ''", tmp.path);
  EXPECT_EQ(o.code, 2) << o.err;
  EXPECT_NE(o.err.find("--profile needs a directory"), std::string::npos) << o.err;
}
