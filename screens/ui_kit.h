#pragma once
// Small builders for screen layouts and dialog templates: coloured panels,
// labels and buttons with the game's look. Positions are anchored positions
// in the parent's space (design pixels, y up); sizes are design pixels.
#include <string>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {
class Image;
class Text;
class Button;
class World;
}  // namespace engine

namespace screens {

// The game's palette.
namespace Palette {
inline constexpr engine::Color Gold = engine::Color::Rgb(0xFFC83D);
inline constexpr engine::Color DeepPurple = engine::Color::Rgb(0x2A1B4D);
inline constexpr engine::Color Purple = engine::Color::Rgb(0x4B2C83);
inline constexpr engine::Color Panel = engine::Color::Rgb(0x3A2466);
inline constexpr engine::Color PanelEdge = engine::Color::Rgb(0xF5B942);
inline constexpr engine::Color Cream = engine::Color::Rgb(0xFFF4D6);
inline constexpr engine::Color Green = engine::Color::Rgb(0x3CCB5A);
inline constexpr engine::Color Red = engine::Color::Rgb(0xE9483F);
inline constexpr engine::Color Blue = engine::Color::Rgb(0x3A8DDE);
inline constexpr engine::Color White = engine::Color::Rgb(0xFFFFFF);
inline constexpr engine::Color Shadow = engine::Color::Rgb(0x000000, 0.35f);
}  // namespace Palette

engine::Node* MakeNode(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size);
// A node stretched over its whole parent.
engine::Node* MakeFull(engine::Node* parent, const std::string& name);
engine::Image* MakeImage(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                         engine::Color color, const std::string& sprite = "", float corner = 0);
// A label. Bold labels use the display font. A label whose text is a text of
// the language table (in the current language or English) gets a
// TextLanguageCtrl with that tag, so it follows language changes; a script
// that later sets a text of its own keeps it.
engine::Text* MakeText(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                       const std::string& text, int fontSize, engine::Color color = Palette::White,
                       bool bold = true, float outline = 3);
// A label showing the translation of `tag` (TextLanguageCtrl, "?" for an
// unknown tag).
engine::Text* MakeLangText(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                           const std::string& tag, int fontSize, engine::Color color = Palette::White,
                           bool bold = true, float outline = 3);
// Puts the translation of `tag` on an existing text and keeps it there.
void Localize(engine::Text* text, const std::string& tag);
// A rounded button with a label child "Text".
engine::Button* MakeButton(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                           const std::string& label, engine::Color color, int fontSize = 44);
// A button whose label "Text" is the translation of `tag`.
engine::Button* MakeLangButton(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                               const std::string& tag, engine::Color color, int fontSize = 44);
// Maps the game's font resources to the installed faces (idempotent).
void RegisterFontFaces();

// A dialog frame: a full-screen dimmer that blocks touches and a framed panel
// "Panel" with a title "Title"; returns the panel.
engine::Node* MakeDialogFrame(engine::Node* dialogRoot, engine::Vec2 panelSize, const std::string& title);

}  // namespace screens
