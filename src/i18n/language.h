#pragma once
// The interface languages: their codes, the accepted list and the font
// resources the translated texts use.
#include <array>
#include <string>
#include <string_view>

namespace LanguageENUM {
inline constexpr const char* EN = "en";
inline constexpr const char* IDN = "idn";
inline constexpr const char* ES = "es";
inline constexpr const char* PT = "pt";
inline constexpr const char* MS = "ms";
inline constexpr const char* HI = "hi";
inline constexpr const char* VI = "vi";
inline constexpr const char* AR = "ar";
inline constexpr const char* RU = "ru";
inline constexpr const char* DE = "de";
inline constexpr const char* FR = "fr";
inline constexpr const char* TH = "th";
}  // namespace LanguageENUM

// The accepted codes, in the chooser's order.
inline constexpr std::array<const char*, 12> ALL_LANGUAGE = {"en", "ar", "idn", "es", "pt", "ms",
                                                            "hi", "vi", "ru",  "de", "fr", "th"};

inline bool IsLanguageCode(std::string_view code) {
  for (const char* c : ALL_LANGUAGE)
    if (code == c) return true;
  return false;
}

// The tag whose text is `text` in the current language or in English ("" when
// none): labels built from plain texts find their tag this way.
std::string FindTagOfText(std::string_view text);

// Each language's own name, as its speakers write it (the chooser's labels).
std::string_view LanguageNativeName(std::string_view code);

// Font resources.
namespace LanguageFonts {
inline constexpr const char* TitanOne = "Font/Titan_One/TitanOne-Regular SDF";
inline constexpr const char* PassionOne = "Font/Passion_One0/PassionOne-Regular SDF";
inline constexpr const char* Lalezar = "Font/Lalezar_Regular/Lalezar-Regular SDF";
// True for the two Latin display fonts that Arabic replaces.
inline bool IsLatinDisplayFont(std::string_view font) { return font == TitanOne || font == PassionOne; }
}  // namespace LanguageFonts
