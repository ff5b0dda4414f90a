#pragma once
// One row of the translation table: the text of a tag in every language.
#include <string>
#include <string_view>

#include "core/config_mgr.h"

struct LanguageConf {
  std::string id;
  std::string ar, cn, en, idn, es, pt, ms, hi, vi, ru, de, fr, th;
  // Column "id" is the Indonesian column of the table's layout; the record's
  // own id shares the name, so that column is read through `idn` only.

  // The column named `code`, or nullptr when there is none.
  const std::string* Column(std::string_view code) const {
    if (code == "ar") return &ar;
    if (code == "cn") return &cn;
    if (code == "en") return &en;
    if (code == "idn") return &idn;
    if (code == "es") return &es;
    if (code == "pt") return &pt;
    if (code == "ms") return &ms;
    if (code == "hi") return &hi;
    if (code == "vi") return &vi;
    if (code == "ru") return &ru;
    if (code == "de") return &de;
    if (code == "fr") return &fr;
    if (code == "th") return &th;
    return nullptr;
  }
};
EGGLINE_RECORD(LanguageConf, id, ar, cn, en, idn, es, pt, ms, hi, vi, ru, de, fr, th)
