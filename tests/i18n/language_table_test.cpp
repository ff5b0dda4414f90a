// The shipped translation table against the code that uses it: every row has
// every language, every tag the code asks for exists, and every placeholder
// of the English text appears in each translation. The checker lists all
// gaps at once, so one run shows a translator everything left to do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "engine/resources.h"
#include "engine/ui/text.h"
#include "support/game_world_fixture.h"
#include "i18n/language.h"
#include "i18n/text_language_ctrl.h"

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::json;

// Placeholders of a text: "{0}", "{1}"... and, where the text has a bare
// "0" outside braces, the "0" that features replace by a value.
std::set<std::string> Placeholders(const std::string& s) {
  std::set<std::string> out;
  static const std::regex brace(R"(\{[0-9]+\})");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), brace); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  std::string rest = std::regex_replace(s, brace, "");
  if (rest.find('0') != std::string::npos) out.insert("0");
  return out;
}

std::vector<std::string> Gaps(const Json& table, const std::set<std::string>& usedTags) {
  std::vector<std::string> gaps;
  if (!table.is_object()) return {"the table is not an object of rows"};
  for (const auto& [tag, row] : table.items()) {
    if (!row.is_object()) {
      gaps.push_back(tag + ": not a row");
      continue;
    }
    if (row.value("id", "") != tag) gaps.push_back(tag + ": its id is '" + row.value("id", "") + "'");
    std::string en = row.contains("en") && row["en"].is_string() ? row["en"].get<std::string>() : "";
    std::set<std::string> need = Placeholders(en);
    for (const char* code : ALL_LANGUAGE) {
      if (!row.contains(code) || !row[code].is_string()) {
        gaps.push_back(tag + ": no '" + code + "' column");
        continue;
      }
      std::string text = row[code].get<std::string>();
      if (text.empty()) {
        gaps.push_back(tag + ": empty '" + code + "' text");
        continue;
      }
      std::string bare = std::regex_replace(text, std::regex(R"(\{[0-9]+\})"), "");
      for (const std::string& p : need)
        if ((p == "0" ? bare : text).find(p) == std::string::npos)
          gaps.push_back(tag + ": '" + code + "' lacks the placeholder " + p + " (\"" + text + "\")");
    }
  }
  for (const std::string& tag : usedTags)
    if (!table.contains(tag)) gaps.push_back(tag + ": used by the code but not in the table");
  return gaps;
}

// Tags named in the game's sources: GetLanguageStr("..."), SetLanguageTag("..."),
// Localize(x, "tag"), ShowTag(x, "tag") and LanguageTag = "tag" (labels built by the screens are
// collected from the running game).
std::set<std::string> TagsInSources(const fs::path& root) {
  std::set<std::string> tags;
  static const std::regex call(
      R"re((?:GetLanguageStr|SetLanguageTag)\(\s*"([^"]+)")re"
      R"re(|(?:Localize|ShowTag)\([^,;]+,\s*"([^"]+)")re"
      R"re(|LanguageTag\s*=\s*"([^"#]+)")re");
  for (const char* dir : {"src", "screens", "app"}) {
    if (!fs::exists(root / dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      if (!e.is_regular_file()) continue;
      auto ext = e.path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(e.path());
      std::stringstream ss;
      ss << in.rdbuf();
      std::string src = ss.str();
      for (auto it = std::sregex_iterator(src.begin(), src.end(), call); it != std::sregex_iterator(); ++it)
        for (size_t g = 1; g < it->size(); ++g)
          if ((*it)[g].matched) tags.insert((*it)[g].str());
    }
  }
  return tags;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += "  " + x + "\n";
  return s;
}

// Texts a player reads must carry a tag: letters in a label without a
// TextLanguageCtrl would stay English in every language.
bool HasWords(const std::string& s) {
  int letters = 0;
  for (unsigned char c : s)
    if (std::isalpha(c) || c >= 0x80) ++letters;
  return letters >= 2;
}

class LanguageUse : public GameWorld {
 protected:
  // The tags of every text control under `root`, and the untagged texts.
  void Collect(engine::Node* root, const std::string& where) {
    std::vector<engine::Text*> texts;
    root->GetComponentsInChildren<engine::Text>(texts, true);
    for (engine::Text* t : texts) {
      std::string path = t->node()->Path();
      // Developer controls (behind --dev) are not translated.
      if (path.find("AdTestButton") != std::string::npos || path.find("Dev") != std::string::npos) continue;
      auto* ctrl = t->node()->GetComponent<TextLanguageCtrl>();
      if (ctrl && ctrl->composer)
        continue;  // put together from translations by code (its tags are in the sources)
      if (ctrl && ctrl->isLanguage)
        tags.insert(ctrl->LanguageTag);
      else if (!ctrl && HasWords(t->text()))
        untagged.push_back(where + ": '" + t->text() + "' at " + path + " has no TextLanguageCtrl");
    }
  }
  std::set<std::string> tags;
  std::vector<std::string> untagged;
};

TEST_F(LanguageUse, TheShippedTableHasNoGapInAnyLanguage) {
  fs::path data = EGGLINE_TEST_DATA_DIR;
  std::ifstream in(data / "config" / "language.json");
  ASSERT_TRUE(in) << "data/config/language.json";
  Json table = Json::parse(in);
  tags = TagsInSources(data.parent_path());
  // What the running game shows: the main screen and every template.
  Start();
  Collect(world.FindPath("MainGame"), "MainGame");
  engine::Node* scratch = world.CreateNode("Scratch");
  for (const std::string& path : engine::Resources::TemplatePaths()) {
    engine::Node* n = nullptr;
    try {
      n = engine::Resources::Instantiate(world, path, scratch);
    } catch (const std::exception& e) {
      ADD_FAILURE() << path << " cannot be built: " << e.what();
    }
    if (!n) continue;
    Collect(n, path);
    world.Destroy(n);
    Frames(1);
  }
  EXPECT_TRUE(tags.count("settings") && tags.count("music") && tags.count("rules"))
      << "the settings dialog's tags are found";
  std::vector<std::string> gaps = Gaps(table, tags);
  gaps.insert(gaps.end(), untagged.begin(), untagged.end());
  EXPECT_TRUE(gaps.empty()) << gaps.size() << " gaps:\n" << Join(gaps);
}

TEST(LanguageTable, TheCheckerListsEveryKindOfGap) {
  Json row = {{"id", "t"}};
  for (const char* code : ALL_LANGUAGE) row[code] = "Take {0} in 0 s";
  Json table = {{"t", row}};
  table["t"].erase("th");                 // a missing column
  table["t"]["de"] = "Nimm {0} jetzt";    // the bare 0 is lost
  table["t"]["fr"] = "Prenez en 0 s";     // {0} is lost
  table["t"]["vi"] = "";                  // an empty text
  std::vector<std::string> gaps = Gaps(table, {"t", "ghost"});
  std::string all = Join(gaps);
  EXPECT_EQ(gaps.size(), 5u) << all;
  EXPECT_NE(all.find("t: no 'th' column"), std::string::npos) << all;
  EXPECT_NE(all.find("t: 'de' lacks the placeholder 0"), std::string::npos) << all;
  EXPECT_NE(all.find("t: 'fr' lacks the placeholder {0}"), std::string::npos) << all;
  EXPECT_NE(all.find("t: empty 'vi' text"), std::string::npos) << all;
  EXPECT_NE(all.find("ghost: used by the code but not in the table"), std::string::npos) << all;
}

}  // namespace
