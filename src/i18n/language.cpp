#include "i18n/language.h"

#include <unordered_map>

#include "core/config_mgr.h"
#include "core/fbehaviour.h"
#include "core/language_conf.h"
#include "core/service.h"

std::string FindTagOfText(std::string_view text) {
  if (text.empty()) return "";
  const auto* table = ConfigMgr::GetConfig_S<KeyedTable<LanguageConf>>("language");
  if (!table) return "";
  // One index per world, loaded table and language: text -> first tag with
  // it. The load stamp tells a reloaded table from an old one at the same
  // address.
  struct TextIndex {
    const void* table = nullptr;
    uint64_t stamp = 0;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> byLanguage;
  };
  TextIndex& cache = core::CurrentService<TextIndex>();
  const uint64_t stamp = ConfigMgr::LoadStamp_S();
  if (cache.table != table || cache.stamp != stamp) {
    cache.byLanguage.clear();
    cache.table = table;
    cache.stamp = stamp;
  }
  auto& index = cache.byLanguage;
  auto lookup = [&](const std::string& code) -> std::string {
    auto it = index.find(code);
    if (it == index.end()) {
      auto& m = index[code];
      for (const auto& [tag, row] : *table)
        if (const std::string* col = row.Column(code); col && !col->empty()) m.emplace(*col, tag);
      it = index.find(code);
    }
    auto hit = it->second.find(std::string(text));
    return hit == it->second.end() ? "" : hit->second;
  };
  // A text the code has just translated keeps its own tag (two tags may
  // share a text in one language and differ in another).
  if (std::string recent = FBehaviour::RecentTagOfText(text); !recent.empty()) return recent;
  std::string tag = lookup(FBehaviour::CurrentLanguage());
  return tag.empty() ? lookup("en") : tag;
}

std::string_view LanguageNativeName(std::string_view code) {
  if (code == "en") return "English";
  if (code == "ar") return "العربية";
  if (code == "idn") return "Bahasa Indonesia";
  if (code == "es") return "Español";
  if (code == "pt") return "Português";
  if (code == "ms") return "Bahasa Melayu";
  if (code == "hi") return "हिन्दी";
  if (code == "vi") return "Tiếng Việt";
  if (code == "ru") return "Русский";
  if (code == "de") return "Deutsch";
  if (code == "fr") return "Français";
  if (code == "th") return "ไทย";
  return code;
}
