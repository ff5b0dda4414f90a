// The cash-out and redeem layouts, built in code. Child names are what the
// dialog scripts in src/cashout look up ("Content", "Tab_<i>", "BtnCashout",
// "InputFieldName", "Btn_Modify", "WithdrawView"...). Each factory builds its
// children first and adds its script components last, so their creation
// hooks find the children.
#include "screens/cashout_screens.h"

#include <fmt/format.h>

#include <cmath>
#include <mutex>

#include "cashout/cash_out_entry.h"
#include "cashout/cash_out_paths.h"
#include "cashout/cash_out_records.h"
#include "cashout/ui_btn_cash_out.h"
#include "cashout/ui_dialog_cash_out.h"
#include "cashout/ui_dialog_contact_us.h"
#include "cashout/ui_dialog_personal_info.h"
#include "cashout/ui_dialog_red_deem.h"
#include "core/event_names.h"
#include "core/fbehaviour.h"
#include "core/save_system.h"
#include "dialogs/dialog_effect.h"
#include "economy/item_presenter.h"
#include "economy/item_records.h"
#include "economy/save_keys.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/world.h"
#include "platform/save_keys.h"
#include "screens/dev_keys.h"
#include "screens/reward_dialogs.h"
#include "screens/decor_placements.h"
#include "screens/ui_kit.h"

namespace screens {
namespace {
using engine::Color;
using engine::Node;
using engine::Painter;
using engine::Vec2;
using engine::World;

// The text is looked up at the moment a layout is built, so a label made before a language change
// keeps its old words unless something sets it again.
std::string Tr(const char* tag) { return FBehaviour::GetLanguageStr(tag); }

// A node anchored at the top centre of its parent; `y` is its centre below
// the parent's top edge (negative).
Node* TopNode(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
  // MakeNode runs first and the anchors are replaced afterwards, which turns `pos` into an offset
  // from the parent's top edge. A parent that changes height then keeps this node at the same
  // distance from its top.
  Node* n = MakeNode(parent, name, pos, size);
  n->rect().anchorMin = n->rect().anchorMax = {0.5f, 1};
  return n;
}

// Does for a finished node what TopNode does at creation. It moves both anchors but leaves
// position, size and pivot alone, so `y` must already have been given as an offset from the
// parent's top edge.
void AnchorTop(Node* n) { n->rect().anchorMin = n->rect().anchorMax = {0.5f, 1}; }

// Text of varying length, such as translations, goes through here: it wraps inside `size` and best
// fit then picks the font size, so a long string shrinks instead of spilling out.
engine::Text* Paragraph(Node* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text,
                        int fontSize, Color color = Palette::Cream) {
  engine::Text* t = MakeText(parent, name, pos, size, text, fontSize, color, false, 0);
  t->wrap = true;
  t->bestFit = true;
  // Best fit stops shrinking at 16, so a box has to be large enough for its longest translation at
  // that size.
  t->minFontSize = 16;
  return t;
}

// The centre lies 60 units in from the panel's top right corner. For a 1010 by 1800 panel that is
// (445, 840), and the 84 wide button keeps an 18 unit margin to both edges.
Node* CloseButton(Node* panel, Vec2 panelSize) {
  auto* b = MakeButton(panel, "Btn_Close", {panelSize.x / 2 - 60, panelSize.y / 2 - 60}, {84, 84}, "",
                       Palette::Red);
  // The button was given an empty label, so this child image is its visible mark.
  MakeImage(b->node(), "X", {0, 0}, {46, 46}, Palette::White, "shape/cross");
  return b->node();
}

// A progress display built on the slider: the slider sizes the "Fill" node through `fillRect`, and
// callers or scripts set its value. Neither image takes raycasts, so the bar does not block
// presses on what lies behind it.
engine::Slider* MakeBar(Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color fill) {
  Node* n = MakeNode(parent, name, pos, size);
  auto* back = n->AddComponent<engine::Image>();
  back->color = Color::Rgb(0x000000, 0.45f);
  // Half the height gives fully round ends; a bar 44 high gets a radius of 22. The fill uses the
  // same radius so that its ends follow the back.
  back->cornerRadius = size.y / 2;
  back->raycastTarget = false;
  Node* area = MakeFull(n, "Fill Area");
  Node* f = MakeFull(area, "Fill");
  auto* img = f->AddComponent<engine::Image>();
  img->color = fill;
  img->cornerRadius = size.y / 2;
  img->raycastTarget = false;
  auto* s = n->AddComponent<engine::Slider>();
  s->fillRect = f;
  // The bar reports progress, so the player must not be able to drag it.
  s->SetInteractable(false);
  return s;
}

// The field needs three parts wired up: the text it writes to, the placeholder shown while it is
// empty, and the graphic for its press states. Text and placeholder share one box, inset by 20
// units at each side, so the hint sits where typing will begin.
engine::InputField* MakeInput(Node* parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& hint) {
  Node* n = MakeNode(parent, name, pos, size);
  auto* img = n->AddComponent<engine::Image>();
  img->color = Palette::Cream;
  img->cornerRadius = 20;
  img->outlineWidth = 3;
  img->outlineColor = Palette::PanelEdge;
  engine::Text* text = MakeText(n, "Text", {0, 0}, {size.x - 40, size.y - 16}, "", 38, Palette::DeepPurple, false, 0);
  text->alignment = engine::TextAnchor::MiddleLeft;
  // Typed characters must appear literally; with rich text on, input that looks like a tag would
  // be taken as formatting.
  text->richText = false;
  engine::Text* ph = MakeText(n, "Placeholder", {0, 0}, {size.x - 40, size.y - 16}, hint, 34,
                              Color::Rgb(0x8A7FA8), false, 0);
  ph->alignment = engine::TextAnchor::MiddleLeft;
  auto* f = n->AddComponent<engine::InputField>();
  f->textComponent = text;
  f->placeholder = ph->node();
  f->targetGraphic = img;
  return f;
}

// The pointing hand used as a guide. It comes back hidden with its breathing effect already set
// up, so showing it takes no more than activating the node. Callers may still change its anchor or
// rotation, as the card and MainButton do.
Node* Finger(Node* parent, Vec2 pos) {
  engine::Image* f = MakeImage(parent, "Guide", pos, {90, 90}, Palette::White, "shape/finger");
  f->node()->rect().rotationZ = 20;
  DialogEffect::Param p;
  p.time = 0.8f;
  p.scaleGain = 1.2f;
  DialogEffect::Breath(f->node(), p);
  f->node()->SetActive(false);
  return f->node();
}

// ---------------------------------------------------------------- art

void Emblem(Painter& p, const std::string& id, Vec2 centre, float size, Color tint) {
  // Copies another sprite's triangles into this painter, so an icon can contain a shape without
  // loading it as a separate image. The lookup happens when the icon is painted, and an unknown id
  // falls back to a plain disc.
  const engine::ProceduralSprite* s = engine::FindProceduralSprite(id);
  if (!s) {
    p.Circle(centre, size * 0.4f, tint);
    return;
  }
  // Sprite vertices are treated as lying in a 0 to 1 square, so the origin is the lower left
  // corner of the target square. With centre (0.5, 0.52) and size 0.58 it is (0.21, 0.23), and
  // vertex (1, 1) lands on (0.79, 0.81).
  Vec2 origin = centre - Vec2{size / 2, size / 2};
  const auto& v = s->triangles;
  // Three vertices make one triangle; the `i + 2` test drops an incomplete group at the end
  // instead of reading past the array.
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    // The tint multiplies each colour channel, so white leaves the sprite as it is. The first
    // vertex's colour is used for the whole triangle, which flattens any shading between vertices.
    Color c{v[i].color.r * tint.r, v[i].color.g * tint.g, v[i].color.b * tint.b, v[i].color.a * tint.a};
    p.Triangle(origin + v[i].pos * size, origin + v[i + 1].pos * size, origin + v[i + 2].pos * size, c);
  }
}

// One channel icon's look. The colours are 0xRRGGBB values for Color::Rgb, and `emblem` is a
// procedural sprite id handed to Emblem.
struct ChannelStyle {
  unsigned top, bottom;
  const char* emblem;
  int pattern;  // 0 none, 1 stripes, 2 dots, 3 ring
};
// The row index is the channel index, the same one used for the icon ids and the "Tab_<i>" nodes,
// so reordering rows changes which channel gets which look. A raised channel count needs new rows
// too: rows left out would be zeroed, with a null emblem.
constexpr ChannelStyle kChannels[CashOutConst::kChannels] = {
    {0x4DA6FF, 0x1F4FA8, "shape/diamond", 1},   {0x5CE27A, 0x1F8A3C, "shape/clover", 2},
    {0xFFB347, 0xD9661F, "shape/star", 3},      {0xFF6F91, 0xB3122B, "shape/heart", 0},
    {0xB46BFF, 0x5A1FA8, "shape/gem", 1},       {0x4DE0D2, 0x15867D, "shape/lightning", 2},
    {0xFFE14D, 0xC7951A, "shape/bell", 3},      {0x9AA7B8, 0x45526A, "shape/crown", 0},
    {0xFF8A5C, 0xB8401F, "shape/gift", 1},      {0x7CC4FF, 0x2B63C9, "shape/triangle", 2},
    {0xE27AD9, 0x8E2A84, "shape/ring", 3},
};

// Paints from back to front in unit coordinates: dark rim, coloured body, gradient over the upper
// part, faint pattern, emblem, pips. Moving the pattern after the emblem would draw it across the
// symbol.
void PaintChannel(Painter& p, const ChannelStyle& st, int index) {
  p.RoundRect({0.02f, 0.02f, 0.96f, 0.96f}, 0.2f, Color::Rgb(0x1A0F33));
  p.RoundRect({0.06f, 0.06f, 0.88f, 0.88f}, 0.18f, Color::Rgb(st.bottom));
  p.Gradient({0.1f, 0.45f, 0.8f, 0.45f}, Color::Rgb(st.top), Color::Rgb(st.bottom));
  Color light = Color::Rgb(0xFFFFFF, 0.18f);
  // Pattern 0 matches none of these three tests and leaves the gradient plain.
  if (st.pattern == 1)
    for (int i = 0; i < 3; ++i) p.Line({0.12f + 0.25f * i, 0.12f}, {0.32f + 0.25f * i, 0.88f}, 0.05f, light);
  if (st.pattern == 2)
    for (int i = 0; i < 4; ++i) p.Circle({0.2f + 0.2f * i, 0.18f}, 0.035f, light, 10);
  if (st.pattern == 3) p.Ring({0.5f, 0.5f}, 0.4f, 0.35f, light);
  Emblem(p, st.emblem, {0.5f, 0.52f}, 0.58f, Color::Rgb(0xFFFFFF));
  // A row of pips tells the channels apart even where emblems look alike.
  int pips = index % 4 + 1;
  // Centres the row of pips on x 0.5. Index 6 gives 6 % 4 + 1 = 3 pips, at x 0.39, 0.5 and 0.61.
  // The count repeats after four channels, so it separates icons together with emblem and colour,
  // not by itself.
  for (int i = 0; i < pips; ++i)
    p.Circle({0.5f + (static_cast<float>(i) - (pips - 1) / 2.f) * 0.11f, 0.14f}, 0.035f, Color::Rgb(0xFFFFFF), 10);
}

// Draws one redeem prize from simple shapes on a pale disc. Later shapes cover earlier ones, so
// each body comes before its screen, buttons or lens.
void PaintPrize(Painter& p, int kind) {
  Color dark = Color::Rgb(0x1A0F33), white = Color::Rgb(0xFFFFFF), glass = Color::Rgb(0x7CC4FF);
  p.Circle({0.5f, 0.5f}, 0.48f, Color::Rgb(0xFFF2C2, 0.35f));
  // The cases count from kind 1000, so this offset has to stay in step with
  // RedeemRules::kFirstKind. A kind without a case of its own is drawn as the drone.
  switch (kind - 1000) {
    case 0:  // phone
      p.RoundRect({0.33f, 0.12f, 0.34f, 0.76f}, 0.06f, dark);
      p.RoundRect({0.36f, 0.2f, 0.28f, 0.6f}, 0.03f, glass);
      p.Circle({0.5f, 0.16f}, 0.025f, white, 10);
      break;
    case 1:  // tablet
      p.RoundRect({0.18f, 0.18f, 0.64f, 0.64f}, 0.06f, dark);
      p.RoundRect({0.23f, 0.23f, 0.54f, 0.54f}, 0.03f, glass);
      break;
    case 2:  // headphones
      p.Ring({0.5f, 0.45f}, 0.32f, 0.26f, dark);
      p.RoundRect({0.14f, 0.22f, 0.14f, 0.26f}, 0.05f, Color::Rgb(0xE9483F));
      p.RoundRect({0.72f, 0.22f, 0.14f, 0.26f}, 0.05f, Color::Rgb(0xE9483F));
      break;
    case 3:  // smart watch
      p.RoundRect({0.4f, 0.08f, 0.2f, 0.84f}, 0.06f, Color::Rgb(0x3A2466));
      p.RoundRect({0.3f, 0.3f, 0.4f, 0.4f}, 0.1f, dark);
      p.RoundRect({0.34f, 0.34f, 0.32f, 0.32f}, 0.08f, Color::Rgb(0x5CE27A));
      break;
    case 4:  // game console
      p.RoundRect({0.12f, 0.3f, 0.76f, 0.4f}, 0.18f, dark);
      // Two bars crossing at (0.3, 0.495) form the direction pad: this flat one and the upright
      // one below. They must be moved together.
      p.Rectangle({0.24f, 0.47f, 0.12f, 0.05f}, white);
      p.Rectangle({0.275f, 0.43f, 0.05f, 0.13f}, white);
      p.Circle({0.66f, 0.53f}, 0.04f, Color::Rgb(0xE9483F), 12);
      p.Circle({0.74f, 0.46f}, 0.04f, Color::Rgb(0x3CCB5A), 12);
      break;
    case 5:  // camera
      p.RoundRect({0.14f, 0.26f, 0.72f, 0.46f}, 0.08f, dark);
      p.Rectangle({0.38f, 0.7f, 0.2f, 0.08f}, dark);
      p.Circle({0.5f, 0.49f}, 0.16f, white);
      p.Circle({0.5f, 0.49f}, 0.11f, glass);
      break;
    case 6:  // speaker
      p.RoundRect({0.28f, 0.1f, 0.44f, 0.8f}, 0.08f, dark);
      p.Circle({0.5f, 0.34f}, 0.14f, Color::Rgb(0x9AA7B8));
      p.Circle({0.5f, 0.7f}, 0.08f, Color::Rgb(0x9AA7B8));
      break;
    case 7:  // laptop
      p.RoundRect({0.22f, 0.36f, 0.56f, 0.4f}, 0.03f, dark);
      p.Rectangle({0.26f, 0.4f, 0.48f, 0.32f}, glass);
      p.RoundRect({0.12f, 0.28f, 0.76f, 0.08f}, 0.03f, Color::Rgb(0x9AA7B8));
      break;
    case 8:  // gift card
      p.RoundRect({0.14f, 0.26f, 0.72f, 0.48f}, 0.06f, Color::Rgb(0xB46BFF));
      p.Rectangle({0.14f, 0.46f, 0.72f, 0.08f}, Palette::Gold);
      p.Rectangle({0.5f, 0.26f, 0.06f, 0.48f}, Palette::Gold);
      break;
    default:  // drone
      p.RoundRect({0.38f, 0.4f, 0.24f, 0.16f}, 0.05f, dark);
      // The two x values mirror each other around 0.5, so each pass draws one arm with its rotor
      // and the drone stays symmetric.
      for (float x : {0.18f, 0.82f}) {
        p.Line({0.5f, 0.48f}, {x, 0.66f}, 0.04f, dark);
        p.Ellipse({x, 0.68f}, {0.14f, 0.035f}, Color::Rgb(0x9AA7B8), 16);
      }
      p.Circle({0.5f, 0.36f}, 0.05f, glass, 12);
      break;
  }
}

// Ties sprite ids to their painters. Nothing here paints directly; the lambdas capture index or
// kind by value, because the loop variable is gone by the time a painter may run.
void RegisterArt() {
  for (int i = 0; i < CashOutConst::kChannels; ++i)
    engine::RegisterProceduralSprite(
        CashOutChannelIcons()[static_cast<size_t>(i)], [i](Painter& p) { PaintChannel(p, kChannels[i], i); },
        {96, 96});
  // Both ends of the range are included. The id is built from folder and kind number, so code that
  // shows a prize has to compose the same string. The size given, 180 by 180, equals the image box
  // on the redeem card.
  for (int kind = RedeemRules::kFirstKind; kind <= RedeemRules::kLastKind; ++kind)
    engine::RegisterProceduralSprite(fmt::format("{}/prize_{}", CashOutPaths::PrizeFolder, kind),
                                     [kind](Painter& p) { PaintPrize(p, kind); }, {180, 180});
}

// ---------------------------------------------------------------- cash-out

Node* BuildCashOutCard(World& w, Node* parent) {
  // The parts of this card are placed from its top edge, because the root starts at its collapsed
  // height and centred anchors would shift them whenever that height changed.
  Node* root = w.CreateNode("BtnCashOut", parent);
  root->rect().sizeDelta = {940, UIBtnCashOut::kCollapsedHeight};
  // With the pivot at the top, `y` is the panel's upper edge, so a change of height extends it
  // downwards. The left panel spans x -460 to 240 and the right one 250 to 460, which leaves a 10
  // unit gap.
  engine::Image* left = MakeImage(root, "BgLeft", {-110, -8}, {700, 516}, Color::Rgb(0xFFF4D6), "", 30);
  left->node()->rect().pivot = {0.5f, 1};
  AnchorTop(left->node());
  engine::Image* right = MakeImage(root, "BgRight", {355, -8}, {210, 516}, Color::Rgb(0x5A3A94), "", 30);
  right->node()->rect().pivot = {0.5f, 1};
  AnchorTop(right->node());

  engine::Image* icon = MakeImage(root, "ChannelIcon", {-390, -76}, {96, 96}, Palette::White);
  AnchorTop(icon->node());
  AnchorTop(MakeText(root, "PayoutText", {-170, -70}, {300, 90}, "$0", 72, Palette::Gold)->node());
  AnchorTop(MakeText(root, "PayoutNote", {-170, -130}, {320, 36}, Tr("cashout_card_note"), 24,
                     Color::Rgb(0x6B5A8E), false, 0)
                ->node());
  // The money and gold icons share one spot and both are left active here, so whichever does not
  // fit the current balance type has to be hidden.
  AnchorTop(MakeImage(root, "MoneyIcon", {50, -72}, {64, 64}, Color::Rgb(0x5CE27A), "shape/dollar")->node());
  AnchorTop(MakeImage(root, "GoldIcon", {50, -72}, {64, 64}, Palette::White, "shape/coin")->node());

  engine::Slider* bar = MakeBar(root, "ProcessSlider", {-110, -205}, {600, 44}, Palette::Green);
  AnchorTop(bar->node());
  MakeText(bar->node(), "SliderTxt", {0, 0}, {580, 40}, "", 30, Palette::White);

  // The three state nodes overlap below the bar and are alternatives to each other. They are built
  // active with empty texts; showing one means hiding the other two.
  Node* s0 = TopNode(root, "State0", {-110, -290}, {660, 80});
  Paragraph(s0, "CashoutTipsTxt2", {0, 0}, {640, 70}, "", 32, Color::Rgb(0x6B3FA0));
  Node* s1 = TopNode(root, "State1", {-110, -290}, {660, 80});
  Paragraph(s1, "CashoutTipsTxt", {0, 0}, {640, 70}, "", 32, Color::Rgb(0x6B3FA0));
  Node* s2 = TopNode(root, "State2", {-110, -250}, {660, 120});
  Paragraph(s2, "CreditedTxt", {0, 0}, {640, 60}, "", 40, Color::Rgb(0x0CB862));

  AnchorTop(MakeText(root, "StepText", {355, -70}, {190, 50}, "", 30, Palette::Cream)->node());
  auto* press = MakeButton(root, "BtnCashout", {355, -210}, {190, 110}, Tr("cashout_btn"), Palette::Green, 40);
  AnchorTop(press->node());
  AnchorTop(Finger(root, {420, -300}));

  // The detail button and the rows hang from this one anchor, so moving it moves both and keeps
  // their spacing.
  Node* anchor = TopNode(root, "DetailAnchor", {0, -372}, {940, 10});
  Node* holder = MakeNode(anchor, "DetailBtnHolder", {0, -80}, {120, 70});
  auto* detail = MakeButton(holder, "Btn_Detail", {0, 0}, {90, 60}, "", Palette::Purple);
  MakeImage(detail->node(), "Arrow", {0, 0}, {40, 40}, Palette::White, "shape/triangle")->node()->rect().rotationZ =
      180;
  Node* rows = MakeNode(anchor, "Details", {-110, -190}, {680, 220});
  for (int i = 0; i < 3; ++i) {
    // The rows are centred at y 70, 0 and -70. Each is 60 high, so 10 units stay free between
    // neighbours, and the 220 high parent holds the three.
    Node* row = MakeNode(rows, fmt::format("Row_{}", i), {0, 70.f - 70.f * static_cast<float>(i)}, {680, 60});
    MakeImage(row, "Tag", {-310, 0}, {34, 34}, Color::Rgb(0x000000), "shape/circle");
    engine::Text* t = MakeText(row, "Content", {20, 0}, {600, 54}, "", 30, Color::Rgb(0x3A2466), false, 0);
    t->alignment = engine::TextAnchor::MiddleLeft;
    MakeImage(row, "Tick", {310, 0}, {40, 40}, Color::Rgb(0x0CB862), "shape/check")->node()->SetActive(false);
    // Added after Tag, Content and Tick exist, so that the row's script can find them when it is
    // created.
    row->AddComponent<CashoutDetailItem>();
  }
  // The list starts folded. It is switched off only after its rows and their scripts are complete.
  rows->SetActive(false);

  auto* card = root->AddComponent<UIBtnCashOut>();
  // Assigned after AddComponent has returned, so a creation hook of the card can rely on the child
  // nodes but not yet on this list.
  card->ChannelsIcons = CashOutChannelIcons();
  return root;
}

Node* BuildCashOutDialog(World& w, Node* parent) {
  Node* root = w.CreateNode("DialogCashOut", parent);
  const Vec2 size{1010, 1800};
  Node* panel = MakeDialogFrame(root, size, Tr("cashout_title_money"));
  CloseButton(panel, size);
  auto* ref = MakeButton(panel, "Btn_Ref", {-size.x / 2 + 60, size.y / 2 - 60}, {84, 84}, "?", Palette::Blue, 52);
  (void)ref;
  Paragraph(panel, "HonestLine", {0, 770}, {920, 70}, Tr("cashout_honest"), 30, Palette::Gold);

  // The money and gold balances are built on the same spot with the same inner names, "Icon" and
  // "Text". A lookup must therefore start from the right panel, and one of the two has to be
  // hidden.
  Node* money = MakeNode(panel, "MoneyPanel", {-230, 665}, {460, 100});
  MakeImage(money, "Back", {0, 0}, {460, 96}, Color::Rgb(0x000000, 0.45f), "", 48);
  MakeImage(money, "Icon", {-190, 0}, {80, 80}, Color::Rgb(0x5CE27A), "shape/dollar");
  MakeText(money, "Text", {30, 0}, {360, 80}, "$0.00", 52, Color::Rgb(0x7CFF9B));
  Node* gold = MakeNode(panel, "GoldPanel", {-230, 665}, {460, 100});
  MakeImage(gold, "Back", {0, 0}, {460, 96}, Color::Rgb(0x000000, 0.45f), "", 48);
  MakeImage(gold, "Icon", {-190, 0}, {80, 80}, Palette::White, "shape/coin");
  MakeText(gold, "Text", {30, 0}, {360, 80}, "0", 52, Palette::Gold);

  Node* sw = MakeNode(panel, "BalanceSwitch", {250, 665}, {440, 110});
  MakeImage(sw, "Back", {0, 0}, {440, 110}, Color::Rgb(0x2A1B4D), "", 30);
  MakeButton(sw, "Btn_Gold", {-170, 22}, {90, 50}, Tr("cash_out_13"), Palette::Purple, 24);
  MakeButton(sw, "Btn_Money", {-170, -30}, {90, 50}, Tr("cash_out_14"), Palette::Purple, 24);
  MakeImage(sw, "GoldIcon", {-85, 0}, {56, 56}, Palette::White, "shape/coin");
  MakeImage(sw, "MoneyIcon", {-85, 0}, {56, 56}, Color::Rgb(0x5CE27A), "shape/dollar");
  MakeText(sw, "CurrentTxt", {75, 20}, {250, 50}, "", 36, Palette::Cream);
  MakeText(sw, "InterludeTxt", {75, -28}, {250, 40}, "", 26, Color::Rgb(0xB9A8E0), false, 0);
  // A cover over the whole switch. It takes raycasts and is made after the buttons, so while
  // active it darkens the control and swallows presses. It starts off, which leaves the buttons
  // usable.
  engine::Image* swMask = MakeImage(sw, "Mask", {0, 0}, {440, 110}, Color::Rgb(0x000000, 0.5f), "", 30);
  swMask->raycastTarget = true;
  swMask->node()->SetActive(false);
  sw->AddComponent<BtnCashOutSwitch>();

  Node* tabs = MakeNode(panel, "Tabs", {0, 545}, {980, 100});
  // The group makes the tabs exclusive: turning one toggle on turns the others off.
  auto* group = tabs->AddComponent<engine::ToggleGroup>();
  const auto& icons = CashOutChannelIcons();
  for (int i = 0; i < CashOutConst::kChannels; ++i) {
    // The 5 is the middle index of eleven tabs, so the x positions run from -440 to 440 in steps
    // of 88. Tabs are 82 wide, which leaves gaps of 6 and keeps the row inside its 980 width.
    // Another channel count needs a new middle and step.
    Node* tab = MakeNode(tabs, fmt::format("Tab_{}", i), {(static_cast<float>(i) - 5) * 88.f, 0}, {82, 82});
    auto* back = tab->AddComponent<engine::Image>();
    back->color = Color::Rgb(0x1A0F33, 0.8f);
    back->cornerRadius = 18;
    MakeImage(tab, "Icon", {0, 0}, {70, 70}, Palette::White, icons[static_cast<size_t>(i)]);
    // The fill is fully transparent, so just the gold outline and the check mark show and the icon
    // stays visible. As the toggle's graphic, this node appears while its tab is on.
    engine::Image* tick = MakeImage(tab, "tick", {0, 0}, {86, 86}, Color{0, 0, 0, 0}, "", 20);
    tick->outlineWidth = 6;
    tick->outlineColor = Palette::Gold;
    MakeImage(tick->node(), "Check", {28, -28}, {32, 32}, Palette::Gold, "shape/check");
    auto* toggle = tab->AddComponent<engine::Toggle>();
    toggle->targetGraphic = back;
    toggle->graphic = tick->node();
    toggle->SetGroup(group);
    // The first tab starts selected and the rest off. Setting it without notification keeps the
    // build from sending change events before the dialog script is in place.
    toggle->SetIsOnWithoutNotify(i == 0);
  }

  // Fills the space between tabs and account line: it spans y 485 down to -765, 10 units away from
  // the tabs' lower edge at 495 and from the account line's upper edge at -775.
  Node* view = MakeNode(panel, "Viewport", {0, -140}, {980, 1250});
  auto* viewImg = view->AddComponent<engine::Image>();
  viewImg->color = Color::Rgb(0x000000, 0.2f);
  viewImg->cornerRadius = 24;
  view->AddComponent<engine::Mask>()->showMaskGraphic = true;
  // The height of 100 is a starting value that the size fitter replaces. Anchors and pivot at the
  // top make the content grow downwards, so the first card stays at the top of the view.
  Node* content = MakeNode(view, "Content", {0, 0}, {960, 100});
  content->rect().anchorMin = content->rect().anchorMax = {0.5f, 1};
  content->rect().pivot = {0.5f, 1};
  auto* vlg = content->AddComponent<engine::VerticalLayoutGroup>();
  vlg->spacing = 20;
  vlg->padding = {10, 10, 14, 14};
  vlg->childAlignment = engine::TextAnchor::UpperCenter;
  // Takes the height from the layout group, so the scroll range follows the number and height of
  // the cards. Without it the content would stay 100 high and the list could not scroll to its
  // end.
  content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = view;
  FitTallPanel(panel, view);

  // The saved account, shown as typed; a tap edits it.
  Node* account = MakeNode(panel, "AccountShow", {0, -800}, {900, 50});
  auto* accountImg = account->AddComponent<engine::Image>();
  accountImg->color = Color::Rgb(0x000000, 0.3f);
  accountImg->cornerRadius = 20;
  account->AddComponent<engine::Button>()->targetGraphic = accountImg;
  MakeText(account, "Text", {0, 0}, {880, 44}, "", 28, Palette::Cream, false, 0)->richText = false;
  account->SetActive(false);

  Node* id = MakeNode(panel, "PlayerID", {0, -855}, {900, 44});
  MakeText(id, "Text", {0, 0}, {900, 44}, "", 28, Color::Rgb(0xB9A8E0), false, 0);
  id->AddComponent<UIGetPlayerID>();

  // Comes last because the script looks up panel, switch, tabs and list by name when it is
  // created.
  root->AddComponent<UIDialogCashOut>();
  return root;
}

Node* BuildAccountDialog(World& w, Node* parent) {
  Node* root = w.CreateNode("DialogPersonalInfo4CashOut", parent);
  const Vec2 size{900, 820};
  Node* panel = MakeDialogFrame(root, size, Tr("cashout_account_title"));
  CloseButton(panel, size);
  Paragraph(panel, "Note", {0, 210}, {800, 120}, Tr("cashout_account_note"), 32);
  MakeInput(panel, "InputFieldName", {0, 40}, {780, 110}, Tr("cash_out_10"));
  // The message line starts empty and hidden, so it takes part in the dialog only after a script
  // has filled and shown it.
  engine::Text* tips = Paragraph(panel, "Tips", {0, -90}, {780, 80}, "", 32, Color::Rgb(0xFF8A7A));
  tips->node()->SetActive(false);
  MakeButton(panel, "Btn_Modify", {0, -270}, {380, 120}, Tr("cash_out_12"), Palette::Green, 50);
  root->AddComponent<UIDialogPersonalInfo4CashOut>();
  return root;
}

Node* BuildAddressDialog(World& w, Node* parent) {
  Node* root = w.CreateNode("DialogPersonalInfo", parent);
  const Vec2 size{900, 1200};
  Node* panel = MakeDialogFrame(root, size, Tr("redeem_address_title"));
  CloseButton(panel, size);
  Paragraph(panel, "Note", {0, 420}, {800, 110}, Tr("redeem_address_note"), 30);
  // Each pair holds the node name the dialog script looks for and the language tag. The tag serves
  // twice, as the label above the field and as the hint inside it.
  const char* fields[3][2] = {{"InputFieldName", "address_2"},
                              {"InputFieldAddress", "address_3"},
                              {"InputFieldTelephone", "address_4"}};
  for (int i = 0; i < 3; ++i) {
    // The three fields step down by 190, giving y 270, 80 and -110. For the first one the label is
    // centred at 330 and the input at 260.
    float y = 270.f - 190.f * static_cast<float>(i);
    engine::Text* label = MakeText(panel, fmt::format("Label_{}", i), {0, y + 60}, {780, 44}, Tr(fields[i][1]), 32,
                                   Palette::Gold, true, 0);
    label->alignment = engine::TextAnchor::MiddleLeft;
    MakeInput(panel, fields[i][0], {0, y - 10}, {780, 100}, Tr(fields[i][1]));
  }
  engine::Text* tips = Paragraph(panel, "Tips", {0, -320}, {780, 80}, "", 32, Color::Rgb(0xFF8A7A));
  tips->node()->SetActive(false);
  MakeButton(panel, "Btn_Modify", {0, -460}, {380, 120}, Tr("cash_out_12"), Palette::Green, 50);
  root->AddComponent<UIDialogPersonalInfo>();
  return root;
}

// ---------------------------------------------------------------- redeem

Node* BuildRedeemCard(World& w, Node* parent) {
  Node* root = w.CreateNode("BtnRewardRedeem", parent);
  // Must agree with the grid's cell size in BuildRedeemDialog, since the grid sets the size of the
  // cards it lays out while the children here keep fixed offsets.
  root->rect().sizeDelta = {450, 470};
  auto* back = root->AddComponent<engine::Image>();
  back->color = Palette::Cream;
  back->cornerRadius = 30;
  back->raycastTarget = false;
  MakeImage(root, "ImgRewardType", {0, 110}, {180, 180}, Palette::White);
  MakeText(root, "TextReward", {0, -5}, {410, 50}, "", 36, Palette::DeepPurple, true, 0);
  engine::Slider* bar = MakeBar(root, "Slider", {0, -70}, {380, 34}, Color::Rgb(0xEB9026));
  (void)bar;
  MakeText(root, "TextAmount", {0, -118}, {410, 44}, "", 30, Color::Rgb(0x6B3FA0), false, 0);
  MakeButton(root, "Btn_Redeem", {0, -185}, {260, 80}, Tr("redeem_1"), Color::Rgb(0xEB9026), 36);
  Node* approving = MakeNode(root, "Approving", {0, 210}, {300, 44});
  MakeImage(approving, "Back", {0, 0}, {300, 44}, Color::Rgb(0x3A8DDE), "", 22);
  MakeText(approving, "Text", {0, 0}, {290, 40}, Tr("redeem_review"), 26, Palette::White, true, 0);
  // Placed over the amount line and most of the redeem button, so showing it replaces both
  // visually. It is made after them in order to lie on top.
  Node* shipping = MakeNode(root, "Shipping", {0, -150}, {400, 110});
  MakeImage(shipping, "Back", {0, 0}, {400, 110}, Color::Rgb(0x0CB862), "", 26);
  Paragraph(shipping, "Text", {0, 0}, {380, 100}, Tr("redeem_done"), 28, Palette::White);
  shipping->SetActive(false);
  approving->SetActive(false);
  root->AddComponent<UIBtnRedeem>();
  return root;
}

Node* BuildRedeemDialog(World& w, Node* parent) {
  Node* root = w.CreateNode("DialogRedDeem", parent);
  const Vec2 size{1010, 1800};
  Node* panel = MakeDialogFrame(root, size, Tr("redeem_1"));
  CloseButton(panel, size);
  MakeButton(panel, "Btn_Ref", {-size.x / 2 + 60, size.y / 2 - 60}, {84, 84}, "?", Palette::Blue, 52);
  Paragraph(panel, "HonestLine", {0, 770}, {920, 70}, Tr("redeem_honest"), 30, Palette::Gold);

  auto* enter = MakeButton(panel, "EnterAddress", {0, 660}, {700, 100}, Tr("redeem_enter_address"), Palette::Blue, 38);
  (void)enter;
  // The address block takes the place of the "EnterAddress" button: it covers y 525 to 715, the
  // button 610 to 710. It starts hidden, so the dialog opens in its state without an address.
  Node* show = MakeNode(panel, "EnterAddressShow", {0, 620}, {920, 190});
  auto* showImg = show->AddComponent<engine::Image>();
  showImg->color = Color::Rgb(0x000000, 0.35f);
  showImg->cornerRadius = 24;
  auto* showBtn = show->AddComponent<engine::Button>();
  showBtn->targetGraphic = showImg;
  const char* lines[3] = {"Name", "Address", "Telephone"};
  for (int i = 0; i < 3; ++i) {
    engine::Text* t = MakeText(show, lines[i], {0, 55.f - 55.f * static_cast<float>(i)}, {860, 50}, "", 32,
                               Palette::Cream, false, 0);
    t->alignment = engine::TextAnchor::MiddleLeft;
    // Name, address and telephone are the player's own input and must be shown character by
    // character, not read as markup.
    t->richText = false;
  }
  show->SetActive(false);

  // Top-pinned: the list grows upwards when no address is shown.
  Node* view = MakeNode(panel, "Viewport", {0, 595}, {980, 1390});
  // With the pivot at the top, 595 is the view's upper edge, 15 units below the "EnterAddress"
  // button. The address block reaches down to 525, so showing it calls for a lower edge position
  // and a smaller height.
  view->rect().pivot = {0.5f, 1};
  auto* viewImg = view->AddComponent<engine::Image>();
  viewImg->color = Color::Rgb(0x000000, 0.2f);
  viewImg->cornerRadius = 24;
  view->AddComponent<engine::Mask>();
  Node* content = MakeNode(view, "Content", {0, 0}, {960, 100});
  content->rect().anchorMin = content->rect().anchorMax = {0.5f, 1};
  content->rect().pivot = {0.5f, 1};
  auto* grid = content->AddComponent<engine::GridLayoutGroup>();
  // Two columns fill the content exactly: 20 + 450 + 20 + 450 + 20 = 960. A change to cell,
  // spacing or side padding has to keep that sum.
  grid->cellSize = {450, 470};
  grid->spacing = {20, 20};
  grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  grid->padding = {20, 20, 14, 14};
  content->AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto* scroll = view->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->viewport = view;

  // Made after the list so that it lies above it, and hidden until there is something to announce.
  Node* tip = MakeNode(panel, "Tip", {0, 0}, {700, 120});
  MakeImage(tip, "Back", {0, 0}, {700, 120}, Color::Rgb(0x1A0F33, 0.92f), "", 30);
  MakeText(tip, "Text", {0, 0}, {660, 100}, Tr("redeem_5"), 40, Palette::Cream);
  tip->SetActive(false);

  // The random reward floats over the list's lower right corner.
  BuildRandomRewardButton(panel, {290, -730});

  Node* id = MakeNode(panel, "PlayerID", {0, -850}, {900, 44});
  MakeText(id, "Text", {0, 0}, {900, 44}, "", 28, Color::Rgb(0xB9A8E0), false, 0);
  id->AddComponent<UIGetPlayerID>();

  root->AddComponent<UIDialogRedDeem>();
  return root;
}

Node* BuildLimitDialog(World& w, Node* parent) {
  Node* root = w.CreateNode("DialogLimit", parent);
  const Vec2 size{880, 1000};
  Node* panel = MakeDialogFrame(root, size, Tr("redeem_limit_title"));
  CloseButton(panel, size);
  // The prize picture, the money amount and the "Tip" text are three alternatives around y 170.
  // Just the picture starts visible; whoever shows another one has to hide it.
  Node* area = MakeNode(panel, "FragmentArea", {0, 170}, {400, 300});
  MakeImage(area, "Image_Reward", {0, 0}, {180, 180}, Palette::White);
  MakeText(panel, "Image_RewardMoney", {0, 170}, {400, 100}, "", 60, Color::Rgb(0x7CFF9B))->node()->SetActive(false);
  MakeText(panel, "TextType", {0, -20}, {780, 60}, "", 40, Palette::Cream);
  MakeBar(panel, "Slider", {0, -100}, {640, 44}, Palette::Green);
  Node* tip = MakeNode(panel, "Tip", {0, 170}, {760, 260});
  Paragraph(tip, "Text", {0, 0}, {740, 240}, Tr("redeem_limit_done"), 36, Palette::Gold);
  tip->SetActive(false);
  Paragraph(panel, "HonestLine", {0, -220}, {780, 110}, Tr("redeem_honest"), 28, Color::Rgb(0xB9A8E0));
  MakeButton(panel, "Btn_Finish", {0, -380}, {380, 120}, Tr("redeem_limit_ok"), Palette::Green, 48);
  root->AddComponent<UIDialogLimit>();
  return root;
}

Node* BuildContactDialog(World& w, Node* parent) {
  Node* root = w.CreateNode("DialogContactUs", parent);
  const Vec2 size{940, 1400};
  Node* panel = MakeDialogFrame(root, size, Tr("contact_title"));
  CloseButton(panel, size);
  // The two views fill the same rectangle, and the cash-out rules are the ones visible at first.
  // Both have a child called "Rules", so that name is unique only within its own view.
  Node* withdraw = MakeNode(panel, "WithdrawView", {0, 110}, {860, 900});
  Paragraph(withdraw, "Rules", {0, 80}, {840, 720}, Tr("contact_rules_cashout"), 34);
  Paragraph(withdraw, "WithdrawAddress", {0, -380}, {840, 90}, "", 32, Palette::Gold);
  Node* redeem = MakeNode(panel, "RedeemView", {0, 110}, {860, 900});
  Paragraph(redeem, "Rules", {0, 80}, {840, 720}, Tr("contact_rules_redeem"), 34);
  Paragraph(redeem, "RedeemAddress", {0, -380}, {840, 90}, "", 32, Palette::Gold);
  redeem->SetActive(false);
  MakeButton(panel, "Btn_ContactUs", {0, -470}, {420, 120}, Tr("contact_us"), Palette::Blue, 48);
  Node* id = MakeNode(panel, "PlayerID", {0, -600}, {860, 50});
  MakeText(id, "Text", {0, 0}, {860, 50}, "", 32, Palette::Cream, false, 0);
  id->AddComponent<UIGetPlayerID>();
  root->AddComponent<UIDialogContactUs>();
  return root;
}

// ---------------------------------------------------------------- main screen

Node* MainButton(Node* canvas, const std::string& holderName, Vec2 pos, Vec2 size, const std::string& sprite,
                 Color iconTint, const std::string& label, Color color) {
  // Three layers: the holder carries the name and the entry script, "Button" is the visible plate,
  // and "Mask" on top takes the presses. The plate can thus be switched or animated without
  // touching the holder.
  Node* holder = MakeNode(canvas, holderName, pos, {size.x, size.y});
  Node* visual = MakeNode(holder, "Button", {0, 0}, size);
  auto* img = visual->AddComponent<engine::Image>();
  img->color = color;
  img->cornerRadius = 34;
  img->outlineWidth = 5;
  img->outlineColor = Palette::PanelEdge;
  img->raycastTarget = false;
  MakeImage(visual, "Icon", {0, size.y * 0.14f}, {size.y * 0.55f, size.y * 0.55f}, iconTint, sprite);
  MakeText(visual, "Label", {0, -size.y * 0.3f}, {size.x - 10, size.y * 0.3f}, label, 26, Palette::White);
  Node* mask = MakeFull(visual, "Mask");
  auto* hit = mask->AddComponent<engine::Image>();
  // Fully transparent yet still a raycast target, so it receives presses across the whole plate,
  // icon and label included.
  hit->color = Color{1, 1, 1, 0};
  hit->raycastTarget = true;
  auto* b = mask->AddComponent<engine::Button>();
  // Press feedback goes to the visible plate; tinting the transparent hit area would show nothing.
  b->targetGraphic = img;
  // The entry points sit at the right edge: the guide finger points in from
  // the lower left so it stays on screen.
  Finger(visual, {-size.x * 0.35f, -size.y * 0.45f})->rect().rotationZ = -20;
  return holder;
}

// The counter node: the box named `box`, else the parent of its text.
Node* Counter(Node* canvas, const char* box, const char* text) {
  if (Node* n = canvas->Find(box)) return n;
  // Reached when the canvas has no box of that name. The result is null if the text is missing
  // too, and the caller stores it unchanged.
  Node* t = canvas->Find(text);
  return t ? t->parent() : nullptr;
}

// Developer controls of the cash-out steps (present only with the developer
// keys): spins, rewarded ads, level, money, fragments and the audit status.
class CashOutDevPanel : public FBehaviour {
 public:
  void Start() override {
    // The parent itself must carry DevKeys by the time Start runs; a component higher up does not
    // count. Otherwise the panel removes its node and returns before any button is made.
    if (!node()->parent() || !node()->parent()->GetComponent<DevKeys>()) {
      world()->Destroy(node());
      return;
    }
    // One row per button. The actions are lambdas without captures, which is what lets them
    // convert to a plain function pointer; they reach the panel through their argument instead.
    struct Entry {
      const char* name;
      const char* label;
      void (*run)(CashOutDevPanel*);
    };
    static const Entry entries[] = {
        {"Dev_CashOutSpins", "+5 spins", [](CashOutDevPanel* p) { p->AddCounter(SaveKeys::TotalSpinNum, 5, 0); }},
        {"Dev_CashOutAds", "+20 ads", [](CashOutDevPanel* p) { p->AddCounter(SaveKeys::AdRewardPlayTimes, 20, 0); }},
        {"Dev_CashOutLevel", "Lv 100", [](CashOutDevPanel* p) { p->SetLevel(100); }},
        {"Dev_CashOutMoney", "+$500", [](CashOutDevPanel* p) {
           if (ItemPresenter* bag = p->Bag()) {
             // The returned object is kept in a variable so that it lives until the end of the
             // block, and AddMoney runs within its lifetime. The fragments entry does the same
             // around its loop.
             auto source = bag->LedgerSource("dev");
             bag->AddMoney(500);
           }
         }},
        {"Dev_Fragments", "+10 pcs", [](CashOutDevPanel* p) {
           if (ItemPresenter* bag = p->Bag()) {
             auto source = bag->LedgerSource("dev");
             // Goes through the prize kinds and skips those without a stored amount, so the button
             // adds 10 pieces just to kinds that are being tracked.
             for (int k = RedeemRules::kFirstKind; k <= RedeemRules::kLastKind; ++k)
               if (bag->HasStoredAmount(k)) bag->AddItemDataByType(k, 10);
           }
         }},
        {"Dev_Audit", "Audit", [](CashOutDevPanel* p) { p->ToggleAudit(); }},
    };
    // Buttons step down by 76 from 200, so the six entries end at -180. A seventh would sit at
    // -256, outside the panel's 500 unit height.
    float y = 200;
    for (const Entry& e : entries) {
      auto* b = MakeButton(node(), e.name, {0, y}, {110, 64}, e.label, Color::Rgb(0x3A7BFF), 22);
      auto run = e.run;
      engine::Ref<CashOutDevPanel> self(this);
      // The listener holds a Ref instead of a bare pointer and tests it first, so a press that
      // arrives after the panel is gone does nothing.
      b->onClick.AddListener([self, run] {
        if (self) run(self.get());
      });
      y -= 76;
    }
  }
  // Reads the counter, with `def` standing in for a missing key, and stores the sum: 12 spins plus
  // 5 become 17. The event follows the save, so listeners that read the key see the new value.
  // Without a save system nothing happens.
  void AddCounter(const char* key, int add, int def) {
    if (SaveSystem* s = Save()) {
      s->Save(key, (s->LoadInt(key, def)) + add);
      pushEv(EventName::EV_CHECK_GUIDECASHOUT);
    }
  }
  // Overwrites the stored level instead of adding to it, so it can also lower a level that is
  // already higher.
  void SetLevel(int level) {
    if (SaveSystem* s = Save()) {
      s->Save(SaveKeys::Level, level);
      pushEv(EventName::EV_CHECK_GUIDECASHOUT);
    }
  }
  void ToggleAudit() {
    if (SaveSystem* s = Save()) {
      // Flips between 0 and 1. A missing key reads as 0, so the first press stores 1, and a value
      // other than 0 goes back to 0. EV_AUDIT is sent afterwards, when the new state can already
      // be read.
      s->Save(SaveKeys::isAudit, s->LoadInt(SaveKeys::isAudit, 0) == 0 ? 1 : 0);
      pushEv(EventName::EV_AUDIT);
    }
  }
};
}  // namespace

// The one source of the channel icon ids: RegisterArt registers painters under them, and the card
// and the tabs show them. The list is built on the first call and lives until the program ends, so
// the returned reference stays valid.
const std::vector<std::string>& CashOutChannelIcons() {
  static const std::vector<std::string> icons = [] {
    std::vector<std::string> v;
    for (int i = 0; i < CashOutConst::kChannels; ++i) v.push_back(fmt::format("eggline/cashout/channel_{}", i));
    return v;
  }();
  return icons;
}

void RegisterCashOutTemplates() {
  // Makes repeated calls harmless: the first one registers, and later or concurrent ones leave the
  // registry as it is.
  static std::once_flag once;
  std::call_once(once, [] {
    // The art goes in before the templates, so the sprite ids are known before a layout that names
    // them can be built.
    RegisterArt();
    using engine::Resources;
    Resources::RegisterTemplate(CashOutPaths::CashOutCard, [](World& w, Node* p) { return BuildCashOutCard(w, p); });
    Resources::RegisterTemplate(CashOutPaths::CashOut, [](World& w, Node* p) { return BuildCashOutDialog(w, p); });
    Resources::RegisterTemplate(CashOutPaths::PersonalInfo4CashOut,
                                [](World& w, Node* p) { return BuildAccountDialog(w, p); });
    Resources::RegisterTemplate(CashOutPaths::PersonalInfo, [](World& w, Node* p) { return BuildAddressDialog(w, p); });
    Resources::RegisterTemplate(CashOutPaths::RedeemCard, [](World& w, Node* p) { return BuildRedeemCard(w, p); });
    Resources::RegisterTemplate(CashOutPaths::RedDeem, [](World& w, Node* p) { return BuildRedeemDialog(w, p); });
    Resources::RegisterTemplate(CashOutPaths::Limit, [](World& w, Node* p) { return BuildLimitDialog(w, p); });
    Resources::RegisterTemplate(CashOutPaths::ContactUs, [](World& w, Node* p) { return BuildContactDialog(w, p); });
  });
}

Node* AttachCashOutEntryPoints(engine::World& /*world*/, Node* canvas) {
  // Registration comes first so that the templates are known before the entry scripts below are
  // created. An earlier call elsewhere does no harm.
  RegisterCashOutTemplates();
  // Right of the billboard, and below it beside the board (the treasure
  // chest takes the left of the billboard).
  Node* cash = MainButton(canvas, "CashOutEntry", {470, 255}, {130, 120}, "shape/dollar", Color::Rgb(0xFFFFFF),
                          Tr("cash_out_1"), Color::Rgb(0x1E9E4B));
  auto* cashBtn = cash->AddComponent<UIBtnMainCashOut>();
  Node* redeem = MainButton(canvas, "RedeemEntry", {482, 95}, {110, 110}, "shape/gift", Color::Rgb(0xFFFFFF),
                            Tr("redeem_1"), Color::Rgb(0xA8259A));
  auto* redeemBtn = redeem->AddComponent<UIBtnMainRedeem>();

  Node* counters = MakeNode(canvas, "CashCounterEntry", {0, 0}, {0, 0});
  auto* top = counters->AddComponent<TopCounterEntry>();
  // Both fields are filled after the component was created, so its creation hook cannot use them
  // yet. Each may be null when the canvas has neither the box nor the text.
  top->MoneyCounter = Counter(canvas, "MoneyBox", "MoneyText");
  top->GoldCounter = Counter(canvas, "GoldBox", "GoldText");

  Node* deal = MakeNode(canvas, "AuditStatusChangeDeal", {0, 0}, {0, 0});
  auto* dealer = deal->AddComponent<AuditStatusChangeDeal>();
  // The dealer gets the inner "Button" nodes, not the holders. Switching one off hides plate and
  // hit area together, while the holder with its entry script stays active.
  dealer->CashOutBtn = cash->Find("Button");
  dealer->RedeemBtn = redeem->Find("Button");
  (void)cashBtn;
  (void)redeemBtn;

  // Attached unconditionally; the panel itself decides in Start whether it stays. It has to be a
  // direct child of the canvas, because it looks for DevKeys on its parent.
  MakeNode(canvas, "CashOutDevPanel", {-485, -250}, {130, 500})->AddComponent<CashOutDevPanel>();
  // Callers get the cash-out holder; the redeem entry has to be found by its name, "RedeemEntry".
  return cash;
}

}  // namespace screens
