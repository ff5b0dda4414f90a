/*
 * Builds node trees for screens and dialogs: a builder adds a child to the given parent, puts
 * components on it and returns a raw pointer for the caller to adjust further. The larger builders
 * rest on the smaller ones, so images, labels and buttons all start as a MakeNode, and a button's
 * label is a MakeText. Language binding lives in a TextLanguageCtrl on the label's own node.
 * MakeText binds loosely, by recognising the wording, while Localize binds firmly to a tag and
 * reuses a controller that is already there.
 */
#include "screens/ui_kit.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "i18n/language.h"
#include "i18n/text_language_ctrl.h"

namespace screens {

engine::Node* MakeNode(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
  engine::Node* n = parent->AddChild(name);
  n->rect().anchoredPosition = pos;
  n->rect().sizeDelta = size;
  return n;
}

// The anchors sit on the parent's corners and sizeDelta is zero, so the node follows the parent's
// size instead of keeping one of its own.
engine::Node* MakeFull(engine::Node* parent, const std::string& name) {
  engine::Node* n = parent->AddChild(name);
  n->rect().anchorMin = {0, 0};
  n->rect().anchorMax = {1, 1};
  n->rect().sizeDelta = {0, 0};
  return n;
}

engine::Image* MakeImage(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                         engine::Color color, const std::string& sprite, float corner) {
  engine::Node* n = MakeNode(parent, name, pos, size);
  auto* img = n->AddComponent<engine::Image>();
  img->color = color;
  img->sprite = sprite;
  img->cornerRadius = corner;
  // Images made here let touches through. A caller that needs one to block touches must set this
  // to true afterwards, and MakeButton and MakeDialogFrame create their touchable images directly
  // instead.
  img->raycastTarget = false;
  return img;
}

engine::Text* MakeText(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                       const std::string& text, int fontSize, engine::Color color, bool bold, float outline) {
  engine::Node* n = MakeNode(parent, name, pos, size);
  auto* t = n->AddComponent<engine::Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->bold = bold;
  t->outlineWidth = outline;
  t->outlineColor = engine::Color::Rgb(0x1A0F33);
  t->bestFit = true;
  t->wrap = false;
  t->font = bold ? LanguageFonts::TitanOne : "";
  t->SetText(text);
  std::string tag = FindTagOfText(text);
  if (!tag.empty()) {
    auto* ctrl = n->AddComponent<TextLanguageCtrl>();
    ctrl->LanguageTag = tag;
    // The tag was only inferred from the wording, so the controller gives way to a script that
    // later writes its own text. Localize sets the opposite.
    ctrl->yieldToScripts = true;
    ctrl->AdoptText(text);
  }
  return t;
}

engine::Text* MakeLangText(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                           const std::string& tag, int fontSize, engine::Color color, bool bold, float outline) {
  engine::Text* t = MakeText(parent, name, pos, size, "", fontSize, color, bold, outline);
  Localize(t, tag);
  return t;
}

void Localize(engine::Text* text, const std::string& tag) {
  if (!text) return;
  auto* ctrl = text->node()->GetComponent<TextLanguageCtrl>();
  // MakeText may already have added a controller for this label, so a second one is added only
  // when none is found; two would both drive the same text.
  if (!ctrl) ctrl = text->node()->AddComponent<TextLanguageCtrl>();
  ctrl->yieldToScripts = false;
  ctrl->LanguageTag = tag;
  // Shown at once, so a template reads right before its first frame.
  ctrl->Translate();
}

// The proportions follow the size. For 300 x 100 the corner radius is 30, and the shine is 284 x
// 40, centred 18 above the middle, so it spans from 2 below the middle to 38 above it.
engine::Button* MakeButton(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                           const std::string& label, engine::Color color, int fontSize) {
  engine::Node* n = MakeNode(parent, name, pos, size);
  auto* img = n->AddComponent<engine::Image>();
  img->color = color;
  img->cornerRadius = size.y * 0.3f;
  img->outlineWidth = 4;
  img->outlineColor = engine::Color::Rgb(0x1A0F33, 0.6f);
  // A lighter top half gives the button some depth.
  MakeImage(n, "Shine", {0, size.y * 0.18f}, {size.x - 16, size.y * 0.4f}, engine::Color::Rgb(0xFFFFFF, 0.22f), "",
            size.y * 0.18f);
  auto* button = n->AddComponent<engine::Button>();
  button->targetGraphic = img;
  // An empty label creates no "Text" child at all, so code that looks the child up must expect
  // null.
  if (!label.empty()) MakeText(n, "Text", {0, 0}, {size.x - 20, size.y - 10}, label, fontSize);
  return button;
}

engine::Button* MakeLangButton(engine::Node* parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size,
                               const std::string& tag, engine::Color color, int fontSize) {
  // The single space makes MakeButton create the "Text" child, which Localize then fills. With an
  // empty label there would be nothing to find and the button would stay bare.
  engine::Button* b = MakeButton(parent, name, pos, size, " ", color, fontSize);
  if (engine::Node* label = b->node()->Find("Text")) Localize(label->GetComponent<engine::Text>(), tag);
  return b;
}

void RegisterFontFaces() {
  // Titan One and Passion One are the Latin display faces of the design;
  // their stand-ins are the heavy Noto faces. Lalezar, the Arabic display
  // face, is stood in for by Noto Kufi Arabic Bold.
  engine::RegisterFontFace(LanguageFonts::TitanOne, {"NotoSansDisplay-Bold.ttf", "NotoSansDisplay-Bold.ttf"});
  engine::RegisterFontFace(LanguageFonts::PassionOne, {"NotoSans-Bold.ttf", "NotoSans-Bold.ttf"});
  engine::RegisterFontFace(LanguageFonts::Lalezar, {"NotoKufiArabic-Bold.ttf", "NotoKufiArabic-Bold.ttf"});
}

engine::Node* MakeDialogFrame(engine::Node* root, engine::Vec2 panelSize, const std::string& title) {
  root->rect().anchorMin = {0, 0};
  root->rect().anchorMax = {1, 1};
  root->rect().sizeDelta = {0, 0};
  engine::Node* dim = MakeFull(root, "Dimmer");
  auto* dimImg = dim->AddComponent<engine::Image>();
  dimImg->color = engine::Color::Rgb(0x000000, 0.6f);
  dimImg->raycastTarget = true;  // blocks touches to the game below
  engine::Node* panel = MakeNode(root, "Panel", {0, 0}, panelSize);
  auto* img = panel->AddComponent<engine::Image>();
  img->color = Palette::Panel;
  img->cornerRadius = 36;
  img->outlineWidth = 8;
  img->outlineColor = Palette::PanelEdge;
  img->raycastTarget = true;
  // Header and title share a centre 60 below the panel's top edge. For a panel 1200 high that is y
  // = 540, so the 90 high header ends 15 short of the top.
  MakeImage(panel, "Header", {0, panelSize.y / 2 - 60}, {panelSize.x - 40, 90}, Palette::Purple, "", 28);
  MakeText(panel, "Title", {0, panelSize.y / 2 - 60}, {panelSize.x - 80, 80}, title, 56, Palette::Gold);
  return panel;
}

}  // namespace screens
