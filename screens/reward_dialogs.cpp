// The reward and celebration dialogs, built in code. Every template puts its
// dialog component on the root last, after the children its creation hook
// looks up by name ("Effect", "Title", "Text", "Btn_ADWatch", "Btn_Close",
// "Btn_Collect", "MutipleScroller1", ...). Panels sit inside "Effect" so the
// pop-in and pop-out animate the whole dialog.
#include "screens/reward_dialogs.h"

#include <fmt/format.h>

#include <mutex>

#include "celebration/ui_dialog_ad_more_spin.h"
#include "celebration/ui_dialog_app_score.h"
#include "celebration/ui_dialog_big_win.h"
#include "celebration/ui_dialog_congra_big_prize.h"
#include "celebration/ui_dialog_congra_free.h"
#include "celebration/ui_dialog_extra_reward.h"
#include "celebration/ui_dialog_jackpot_win.h"
#include "celebration/ui_dialog_win_fragment.h"
#include "economy/ui_random_reward_item.h"
#include "core/fbehaviour.h"
#include "dialogs/dialog_effect.h"
#include "economy/dialog_reward_exhibition.h"
#include "economy/ui_dialog_ad_money.h"
#include "economy/ui_dialog_ad_reward_money.h"
#include "economy/ui_dialog_ad_treasure.h"
#include "economy/ui_dialog_ad_bank.h"
#include "features/ui_dialog_ad_skill.h"
#include "economy/ui_dialog_big_level.h"
#include "economy/ui_btn_treasure.h"
#include "economy/ui_level_wheel_ctrl.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui/animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "fx/text_value_changer.h"
#include "screens/decor_placements.h"
#include "screens/ui_kit.h"

namespace screens {
namespace {
using engine::AnimState;
using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::World;

// The builders call this while they create a dialog, not when its template is registered, so each
// new dialog asks for its texts again.
std::string L(const char* tag) { return FBehaviour::GetLanguageStr(tag); }

// ---- art ----

// Paints a built-in sprite, tinted, into the unit square.
void Copy(engine::Painter& p, const std::string& id, Color tint, float scale = 1) {
  const engine::ProceduralSprite* s = engine::FindProceduralSprite(id);
  if (!s) return;
  // Centres the scaled copy: a scale of 0.8 gives an offset of 0.1, so coordinates from 0 to 1 end
  // up between 0.1 and 0.9.
  float off = (1 - scale) / 2;
  // The list holds three vertices in a row for each triangle. The bound i + 2 leaves out an
  // incomplete triangle at the end.
  for (size_t i = 0; i + 2 < s->triangles.size(); i += 3) {
    // Multiplies channel by channel, so a white tint keeps the source colours. The first vertex
    // supplies the colour for the whole triangle.
    auto c = [&](size_t k) {
      Color a = s->triangles[k].color;
      return Color{a.r * tint.r, a.g * tint.g, a.b * tint.b, a.a * tint.a};
    };
    auto v = [&](size_t k) { return Vec2{off, off} + s->triangles[k].pos * scale; };
    p.Triangle(v(i), v(i + 1), v(i + 2), c(i));
  }
}

void Alias(const std::string& id, const std::string& from, Color tint = Color::Rgb(0xFFFFFF)) {
  // The source id and tint are captured by value, so the painter does not depend on this call's
  // arguments. The source itself is looked up in Copy, when the painter runs, and an id that is
  // not found then paints nothing.
  engine::RegisterProceduralSprite(id, [from, tint](engine::Painter& p) { Copy(p, from, tint); });
}

void RegisterArt() {
  Alias("DialogAD/BigLevelArt/gold", "shape/coin");
  Alias("DialogAD/ADTreasureArt/fragment/reward/money", "shape/dollar", Color::Rgb(0x7CFF9B));
  const char* shapes[] = {"shape/gem", "shape/heart", "shape/star", "shape/diamond", "shape/bell", "shape/clover",
                          "shape/gift", "shape/crown", "shape/cherry", "shape/seven"};
  const unsigned tints[] = {0x8FE3FF, 0xFF8DB1, 0xFFE14D, 0xC8A8FF, 0xFFC56E,
                            0x7CFF9B, 0xFF8DF2, 0xFFD54A, 0xFF9C8A, 0xA8F4FF};
  // Makes the ids prize_1000 to prize_1019 from ten shapes. The list wraps round, so 1003 and 1013
  // are both the diamond with the same tint.
  for (int i = 0; i < 20; ++i)
    Alias(fmt::format("DialogAD/ADTreasureArt/fragment/reward/prize_{}", 1000 + i), shapes[i % 10],
          Color::Rgb(tints[i % 10]));
  // The six frames share one shape and differ in tint alone, taken from the first six entries of
  // the list above.
  for (int i = 0; i < 6; ++i)
    Alias(fmt::format("Common/particle/RewardFlyParticle/frame_{}", i), "shape/gift", Color::Rgb(tints[i]));
}

// ---- pieces ----

// The dialog root: a dimmer and the "Effect" frame everything else sits in.
Node* Root(World& w, Node* parent, const char* name, float dim = 0.7f) {
  Node* root = w.CreateNode(name, parent);
  // Anchors at opposite corners with a zero sizeDelta make the root take its parent's size,
  // whatever that is. The "Effect" frame below has a fixed 1080 x 1920 layout instead, and the
  // dialogs' positions are measured from its centre.
  root->rect().anchorMin = {0, 0};
  root->rect().anchorMax = {1, 1};
  root->rect().sizeDelta = {0, 0};
  Node* dimmer = MakeFull(root, "Dimmer");
  auto* img = dimmer->AddComponent<engine::Image>();
  img->color = Color::Rgb(0x000000, dim);
  // The dimmer takes pointer hits over the whole screen, so that taps beside the dialog do not
  // reach the screen under it.
  img->raycastTarget = true;
  MakeNode(root, "Effect", {0, 0}, {1080, 1920});
  return root;
}
// Depends on the child name that Root gives the frame; the two have to change together.
Node* EffectOf(Node* root) { return root->Find("Effect"); }

// A spinning burst of rays behind a title.
void Rays(Node* parent, Vec2 pos, float size, Color color, float seconds = 10) {
  engine::Image* rays = MakeImage(parent, "Rays", pos, {size, size}, color, "shape/spark");
  DialogEffect::Param p;
  p.time = seconds;
  DialogEffect::Rotate360(rays->node(), p);
  // The glow is a sibling of the rays and not their child, so the rotation leaves it alone. At 80
  // percent it stays inside the burst: rays of 900 get a glow of 720.
  MakeImage(parent, "Glow", pos, {size * 0.8f, size * 0.8f}, Color::Rgb(0xFFF2A8, 0.45f), "shape/glow");
}

engine::Text* Title(Node* parent, Vec2 pos, const std::string& text, int size, Color color) {
  // The box is 40 taller than the font size, so a title of size 130 gets a height of 170. The node
  // is named "Title" in every dialog, as the creation hooks may look it up.
  engine::Text* t = MakeText(parent, "Title", pos, {900, static_cast<float>(size) + 40}, text, size, color, true, 8);
  return t;
}

// The amount on a plate, rolled by a TextValueChanger on "Text".
Node* AmountBox(Node* parent, Vec2 pos, Vec2 size, const char* format, Color color, int fontSize = 96,
                const char* icon = "shape/coin") {
  Node* box = MakeNode(parent, "DollerBox", pos, size);
  auto* back = box->AddComponent<engine::Image>();
  back->color = Color::Rgb(0x1A0F33, 0.9f);
  // Half the height as the radius turns both ends into semicircles.
  back->cornerRadius = size.y / 2;
  back->outlineWidth = 6;
  back->outlineColor = Palette::PanelEdge;
  back->raycastTarget = false;
  // Puts the icon at the left end, 10 in from the edge. On a 760 x 150 plate it is 140 wide and
  // centred at -380 + 75 + 10 = -295.
  if (icon) MakeImage(box, "Icon", {-size.x / 2 + size.y / 2 + 10, 0}, {size.y - 10, size.y - 10}, Color::Rgb(0xFFFFFF), icon);
  // With an icon the text moves right by a third of the height to make room, 50 on a plate 150
  // high; without one it stays centred. The width leaves out the icon's share in both cases: 760 -
  // 150 - 20 = 590.
  engine::Text* t = MakeText(box, "Text", {icon ? size.y / 3 : 0, 0}, {size.x - size.y - 20, size.y - 20}, "0", fontSize,
                             color, true, 6);
  // The changer sits on the text's own node, so it stays with the text when a caller renames that
  // node, as BuildBigLevel and BuildBank do. The format given here determines how the rolled
  // amount is written.
  t->node()->AddComponent<TextValueChanger>()->initValue(format, 0);
  return box;
}

// A big claim button with an optional TV mark.
engine::Button* ClaimButton(Node* parent, const char* name, Vec2 pos, const std::string& label, bool tv,
                            Color color = Palette::Green) {
  engine::Button* b = MakeButton(parent, name, pos, {480, 150}, label, color, 58);
  if (tv) {
    // The label moves 40 to the right because the TV mark fills the left part of the button, from
    // -213 to -117 on a button that begins at -240.
    if (Node* text = b->node()->Find("Text")) text->rect().anchoredPosition = {40, 0};
    MakeImage(b->node(), "icon_tv", {-165, 0}, {96, 96}, Color::Rgb(0xFFFFFF), "shape/tv");
  }
  return b;
}

// A quiet text button under the main one.
engine::Button* LaterButton(Node* parent, Vec2 pos, const std::string& label = "") {
  // The node is called "Btn_Close" whatever the label says, so a dialog finds it by the same name
  // even where the caller supplies another text.
  engine::Button* b = MakeButton(parent, "Btn_Close", pos, {360, 90}, label.empty() ? L("no_thanks") : label,
                                 Color::Rgb(0x000000, 0.25f), 40);
  // Relies on MakeButton putting an Image on the button's own node; the result is used without a
  // test.
  b->node()->GetComponent<engine::Image>()->outlineWidth = 0;
  return b;
}

// The multiplier strip: six slots in a masked window with a selector frame.
Node* Strip(Node* parent, Vec2 pos) {
  constexpr float w = 150;
  // The window is five slots wide, 750, while the content holds six. The additional slot gives the
  // strip something to bring in while another one leaves.
  Node* strip = MakeNode(parent, "MutipleScroller1", pos, {5 * w, 150});
  auto* back = strip->AddComponent<engine::Image>();
  back->color = Color::Rgb(0x12092A, 0.92f);
  back->cornerRadius = 30;
  back->outlineWidth = 6;
  back->outlineColor = Palette::PanelEdge;
  back->raycastTarget = false;
  auto* mask = strip->AddComponent<engine::Mask>();
  mask->blocksRaycasts = false;
  // The mask graphic stays visible because it is also the strip's dark background.
  mask->showMaskGraphic = true;
  Node* content = MakeNode(strip, "Content", {0, 0}, {5 * w, 150});
  for (int i = 0; i < 6; ++i) {
    // The centres run from -300 to 450 in steps of 150. Slots 0 to 4 fill the window, whose edges
    // are at -375 and 375, and slot 5 waits just outside on the right.
    Node* slot = MakeNode(content, fmt::format("Slot_{}", i), {(static_cast<float>(i) - 2) * w, 0}, {w, 140});
    MakeImage(slot, "RawImage", {0, 0}, {w - 14, 120}, Color::Rgb(0xFFFFFF, 0.12f), "", 22);
    MakeText(slot, "Text", {0, 0}, {w - 20, 100}, "x1", 54, Palette::Gold, true, 4);
  }
  // The markers are empty nodes for the two ends of the travel. Start, at 450, is the place of
  // slot 5, and End, at -450, is one slot to the left of slot 0. The distance of 900 equals six
  // slot widths, so a slot taken from End to Start keeps the spacing even.
  MakeNode(strip, "Start", {3 * w, 0}, {10, 10});
  MakeNode(strip, "End", {-3 * w, 0}, {10, 10});
  // The fill is fully transparent, so that only the outline shows and the multiplier under it
  // stays readable.
  engine::Image* sel = MakeImage(strip, "Selector", {0, 0}, {w + 10, 150}, Color::Rgb(0xFFFFFF, 0), "", 26);
  sel->outlineWidth = 8;
  sel->outlineColor = Color::Rgb(0xFFE14D);
  MakeImage(strip, "Pointer", {0, 92}, {60, 44}, Color::Rgb(0xFFE14D), "shape/triangle")->node()->rect().rotationZ =
      180;
  auto* wheel = strip->AddComponent<UILevelWheelCtrl>();
  wheel->normalImg = "";
  wheel->selectImg = "";
  // Equal to the colour the slots' "RawImage" is created with above. Change both together, or an
  // unselected slot will look different once the controller has coloured it.
  wheel->normalColor = Color::Rgb(0xFFFFFF, 0.12f);
  wheel->selectColor = Color::Rgb(0xFFC83D, 0.85f);
  return strip;
}

// ---- win dialogs ----

template <class D>
Node* BuildWin(World& w, Node* parent, const char* name, const std::string& title, Color rays, Color titleColor,
               const char* format) {
  // Shared by the big and mega wins, which differ in texts, colours and component type. D has to
  // be a component with a format member, because the string is stored in it below.
  Node* root = Root(w, parent, name, 0.75f);
  Node* fx = EffectOf(root);
  Rays(fx, {0, 420}, 900, rays);
  MakeImage(fx, "Coins", {0, 420}, {300, 300}, Color::Rgb(0xFFFFFF), "shape/coin");
  Title(fx, {0, 180}, title, 130, titleColor);
  AmountBox(fx, {0, 10}, {760, 150}, format, Palette::Gold);
  MakeText(fx, "Hint", {0, -130}, {800, 60}, L("dlg_multiply"), 40, Palette::Cream, false, 3);
  Strip(fx, {0, -260});
  ClaimButton(fx, "Btn_ADWatch", {0, -470}, L("claim"), true);
  LaterButton(fx, {0, -610});
  auto* d = root->AddComponent<D>();
  // The component gets the same pattern as the changer in the amount box, so an amount written by
  // either looks alike.
  d->format = format;
  // Runs after the component is attached, so the dialog's creation hook cannot count on finding
  // nodes that this call adds.
  DecorateWinDialog(root);
  return root;
}

Node* BuildJackpot(World& w, Node* parent) {
  Node* root = Root(w, parent, "JackpotWin", 0.8f);
  Node* fx = EffectOf(root);
  Rays(fx, {0, 380}, 1000, Color::Rgb(0xFFB23D, 0.8f), 8);
  // The animator goes on this parent node and not on the picture, so the crown moves as its child.
  Node* jackpot = MakeNode(fx, "Jackpot", {0, 380}, {420, 420});
  MakeImage(jackpot, "Crown", {0, 0}, {380, 380}, Color::Rgb(0xFFD54A), "shape/crown");
  auto* anim = jackpot->AddComponent<engine::Animator>();
  // Creates ani_GRAND, ani_MAJOR, ani_MINOR and ani_MINI. The four have the same pulse, so a
  // caller can build the state name from the jackpot kind without a special case. None is started
  // here.
  for (const char* kind : {"GRAND", "MAJOR", "MINOR", "MINI"})
    anim->AddState({std::string("ani_") + kind, 1.2f, true, "", AnimState::Visual::Pulse, 0.08f});
  // The figures beside the crown: one for Grand, Major and Minor each.
  const char* pigs[] = {"pig1", "pig2", "pig3"};
  const unsigned pigColors[] = {0xFFB3C7, 0x9AD0FF, 0xD9B3FF};
  for (int i = 0; i < 3; ++i) {
    // The second figure stands on the right, at 330, and the first and third share the place at
    // -330. They start inactive, and the first and third would cover each other if both were
    // shown.
    engine::Image* pig = MakeImage(fx, pigs[i], {i == 1 ? 330.f : -330.f, 300}, {220, 220},
                                   Color::Rgb(pigColors[i]), "shape/pig");
    auto* pa = pig->node()->AddComponent<engine::Animator>();
    pa->AddState({"animation", 0.8f, true, "", AnimState::Visual::Bounce, 0.1f});
    pig->node()->SetActive(false);
  }
  Title(fx, {0, 120}, L("jackpot_win"), 110, Palette::Gold);
  MakeText(fx, "JackpotName", {0, 10}, {800, 110}, "", 96, Palette::Gold, true, 8);
  AmountBox(fx, {0, -160}, {760, 160}, "${0:N2}", Color::Rgb(0x7CFF9B), 96, "shape/dollar");
  ClaimButton(fx, "Btn_Collect", {0, -400}, L("collect"), false, Palette::Green);
  root->AddComponent<UIDialogJackpotWin>();
  DecorateJackpotDialog(root);
  return root;
}

// ---- congratulation dialogs ----

Node* Panel(Node* parent, const char* name, Vec2 pos, Vec2 size, Color color = Palette::Panel) {
  // The shared framed box. It takes pointer hits, so a tap on an empty part of the panel ends
  // there.
  Node* n = MakeNode(parent, name, pos, size);
  auto* img = n->AddComponent<engine::Image>();
  img->color = color;
  img->cornerRadius = 48;
  img->outlineWidth = 10;
  img->outlineColor = Palette::PanelEdge;
  img->raycastTarget = true;
  return n;
}

Node* BuildCongraFree(World& w, Node* parent) {
  Node* root = Root(w, parent, "CongratulationFree", 0.7f);
  Node* fx = EffectOf(root);
  Node* outside = Panel(fx, "Outside", {0, 0}, {920, 1000}, Color::Rgb(0x2B3FA8));
  Rays(outside, {0, 380}, 700, Color::Rgb(0x8EC5FF, 0.7f));
  MakeImage(outside, "Star", {0, 380}, {260, 260}, Color::Rgb(0xFFE14D), "shape/star");
  // Positions add up through the nesting: Inside is 60 below the centre of Outside, so the title
  // at 230 appears 170 above the panel's centre and the button at -300 appears 360 below it.
  Node* inside = MakeNode(outside, "Inside", {0, -60}, {860, 760});
  Title(inside, {0, 230}, L("congratulations"), 88, Palette::Gold);
  MakeText(inside, "Won", {0, 120}, {700, 70}, L("dlg_you_won"), 56, Palette::Cream);
  // The null icon drops the coin, since the figure counts free games and not money, and leaves the
  // number centred.
  AmountBox(inside, {0, -10}, {420, 170}, "{0:F0}", Palette::Gold, 120, nullptr);
  MakeText(inside, "FreeGames", {0, -140}, {700, 90}, L("free_spins"), 72, Color::Rgb(0x8EE3FF), true, 5);
  ClaimButton(inside, "Btn_Collect", {0, -300}, L("dlg_start"), false);
  root->AddComponent<UIDialogCongraFree>();
  return root;
}

Node* BuildExtraReward(World& w, Node* parent) {
  Node* root = Root(w, parent, "UIDialogExtraReward");
  Node* fx = EffectOf(root);
  // Centred at -40 with a height of 980, the panel reaches from 450 down to -530. The title's
  // centre at 385 and the button at -340 are set to fall within that range, so they need moving
  // when the panel is resized.
  Panel(fx, "Panel", {0, -40}, {900, 980});
  Rays(fx, {0, 230}, 760, Color::Rgb(0xFFE14D, 0.6f));
  MakeImage(fx, "Gift", {0, 230}, {260, 260}, Color::Rgb(0xFF8DF2), "shape/gift");
  Title(fx, {0, 385}, L("dlg_welcome_gift"), 92, Palette::Gold);
  MakeText(fx, "Body", {0, 80}, {780, 120}, L("dlg_welcome_body"), 46, Palette::Cream, false, 3);
  AmountBox(fx, {0, -100}, {700, 160}, "{0:N0}", Palette::Gold);
  ClaimButton(fx, "Btn_Collect", {0, -340}, L("collect"), false);
  root->AddComponent<UIDialogExtraReward>();
  return root;
}

Node* BuildAppScore(World& w, Node* parent) {
  Node* root = Root(w, parent, "UIDialogAppScore");
  Node* fx = EffectOf(root);
  Panel(fx, "Panel", {0, 0}, {900, 760});
  Title(fx, {0, 270}, L("rate_us"), 60, Palette::Gold);
  MakeText(fx, "Body", {0, 150}, {780, 80}, L("dlg_rate_body"), 44, Palette::Cream, false, 3);
  for (int n = 1; n <= 5; ++n) {
    // Star n is centred at (n - 3) x 150, which puts the five at -300, -150, 0, 150 and 300.
    Node* star = MakeNode(fx, fmt::format("Star_{}", n), {(static_cast<float>(n) - 3) * 150, 0}, {140, 140});
    auto* img = star->AddComponent<engine::Image>();
    img->sprite = "shape/star";
    img->color = Color::Rgb(0x5B4A85);
    star->AddComponent<engine::Button>()->targetGraphic = img;
    // Each clickable star is drawn dim and carries a gold copy of the same size as its inactive
    // child. Activating the child lights the star without touching the button's own image. The
    // child is "star" in lower case, while the parent is "Star_1" to "Star_5".
    MakeImage(star, "star", {0, 0}, {140, 140}, Color::Rgb(0xFFD54A), "shape/star")->node()->SetActive(false);
  }
  LaterButton(fx, {0, -250}, L("close"));
  root->AddComponent<UIDialogAppScore>();
  return root;
}

// ---- treasure and offers ----

template <class D>
Node* BuildOffer(World& w, Node* parent, const char* name, const std::string& title, const std::string& body,
                 const char* art, Color artColor, const char* format, bool tv = true) {
  // The common layout for the ad offers. Unlike BuildWin it hands the format to the amount box
  // alone, so D needs no format member, but its creation hook must be content with the child names
  // used here.
  Node* root = Root(w, parent, name);
  Node* fx = EffectOf(root);
  Panel(fx, "Panel", {0, -30}, {900, 1000});
  Rays(fx, {0, 220}, 700, Color::Rgb(0xFFE14D, 0.5f));
  MakeImage(fx, "ImgReward", {0, 220}, {280, 280}, artColor, art);
  Title(fx, {0, 385}, title, 80, Palette::Gold);
  MakeText(fx, "Body", {0, 40}, {800, 100}, body, 44, Palette::Cream, false, 3);
  // The chest offer pays coins and gets the coin icon; the other pictures give a plain number. The
  // std::string makes this a comparison of text, since comparing two char pointers would compare
  // addresses.
  AmountBox(fx, {0, -110}, {640, 150}, format, Palette::Gold, 90, std::string(art) == "shape/chest" ? "shape/coin" : nullptr);
  ClaimButton(fx, "Btn_ADWatch", {0, -310}, L("claim"), tv);
  LaterButton(fx, {0, -450});
  root->AddComponent<D>();
  return root;
}

Node* BuildCashReward(World& w, Node* parent) {
  // Builds the same full-size root as Root does, but names the dimmer "Mask" and gives it a
  // lighter shade, so a lookup of "Dimmer" finds nothing in this dialog.
  Node* root = w.CreateNode("UIDialogADRewardMoney", parent);
  root->rect().anchorMin = {0, 0};
  root->rect().anchorMax = {1, 1};
  root->rect().sizeDelta = {0, 0};
  Node* mask = MakeFull(root, "Mask");
  auto* img = mask->AddComponent<engine::Image>();
  img->color = Color::Rgb(0x000000, 0.588f);
  img->raycastTarget = true;
  Node* fx = MakeNode(root, "Effect", {0, 0}, {1080, 1920});
  Rays(fx, {0, 430}, 900, Color::Rgb(0x5CE27A, 0.7f));
  MakeImage(fx, "Cash", {0, 430}, {280, 280}, Color::Rgb(0x7CFF9B), "shape/dollar");
  Title(fx, {0, 220}, L("dlg_cash_reward"), 110, Color::Rgb(0x7CFF9B));
  // An empty marker on the same point as "Box". The two positions belong together, so move both
  // when the amount has to sit elsewhere.
  MakeNode(fx, "BasePos", {0, 40}, {10, 10});
  Node* box = MakeNode(fx, "Box", {0, 40}, {900, 220});
  AmountBox(box, {0, 0}, {840, 200}, "${0:0.00}", Color::Rgb(0x7CFF9B), 130, "shape/dollar");
  MakeText(fx, "Hint", {0, -120}, {800, 60}, L("dlg_multiply"), 40, Palette::Cream, false, 3);
  // The strip and the two buttons use the same heights as in BuildWin, which keeps the controls in
  // one place across the dialogs with a multiplier.
  Strip(fx, {0, -260});
  ClaimButton(fx, "Btn_ADWatch", {0, -470}, L("claim"), true);
  LaterButton(fx, {0, -610});
  root->AddComponent<UIDialogADRewardMoney>();
  return root;
}

// The money toast: a small banner with the amount.
Node* BuildMoneyToast(World& w, Node* parent) {
  // The toast has no dimmer and its background takes no pointer hits, so the screen under it can
  // still be used while the banner shows.
  Node* root = w.CreateNode("UIDialogADMoney", parent);
  root->rect().anchorMin = {0, 0};
  root->rect().anchorMax = {1, 1};
  root->rect().sizeDelta = {0, 0};
  Node* fx = MakeNode(root, "Effect", {0, 200}, {640, 240});
  auto* back = fx->AddComponent<engine::Image>();
  back->color = Color::Rgb(0x1A0F33, 0.92f);
  back->cornerRadius = 60;
  back->outlineWidth = 6;
  back->outlineColor = Color::Rgb(0x5CE27A);
  back->raycastTarget = false;
  MakeText(fx, "Title", {0, 62}, {560, 60}, L("you_got"), 44, Palette::Cream);
  Node* pos = MakeNode(fx, "moneyPos", {-200, -30}, {100, 100});
  MakeImage(pos, "Icon", {0, 0}, {100, 100}, Color::Rgb(0x7CFF9B), "shape/dollar");
  // The currency sign is a text of its own beside "moneyTxt", so whoever sets the amount writes
  // the bare figure, as in the starting value 0.00.
  MakeText(fx, "Dollar", {-100, -30}, {60, 90}, "$", 80, Color::Rgb(0x7CFF9B));
  MakeText(fx, "moneyTxt", {70, -30}, {300, 100}, "0.00", 84, Color::Rgb(0x7CFF9B), true, 5);
  root->AddComponent<UIDialogADMoney>();
  return root;
}

// The reward items fly-out: the icons float in the middle of the screen.
Node* BuildWinFragment(World& w, Node* parent) {
  // This dialog has no "Effect" frame: the title and "Content" hang directly on the root, so
  // EffectOf would return nothing useful here.
  Node* root = w.CreateNode("UIDialogWinFragment", parent);
  root->rect().anchorMin = {0, 0};
  root->rect().anchorMax = {1, 1};
  root->rect().sizeDelta = {0, 0};
  Node* dim = MakeFull(root, "Dimmer");
  auto* img = dim->AddComponent<engine::Image>();
  img->color = Color::Rgb(0x000000, 0.5f);
  img->raycastTarget = true;
  Title(root, {0, 260}, L("you_got"), 80, Palette::Gold);
  MakeNode(root, "Content", {0, 0}, {900, 300});
  auto* d = root->AddComponent<UIDialogWinFragment>();
  // Makes one icon under the given parent at each call. The lambda captures nothing, so it can be
  // kept and called long after this function has returned. The picture is left without a sprite
  // and its caption is a child of "img", so a lookup from the icon goes through "img" to reach
  // "txt".
  d->iconTemplate = [](Node* p) {
    Node* icon = MakeNode(p, "Icon", {0, 0}, {200, 200});
    MakeImage(icon, "Glow", {0, 0}, {260, 260}, Color::Rgb(0xFFF2A8, 0.5f), "shape/glow");
    engine::Image* pic = MakeImage(icon, "img", {0, 0}, {170, 170}, Color::Rgb(0xFFFFFF));
    MakeText(pic->node(), "txt", {0, -110}, {200, 60}, "", 52, Palette::Cream);
    return icon;
  };
  return root;
}

// ---- reward exhibition ----

Node* BuildExhibitionCell(Node* row, int i, float size) {
  // The cell is 60 taller than its picture to leave a line for the caption. For a size of 160 the
  // picture covers -60 to 100, and the captions, centred at -80 - 10 = -90 and 60 high, begin
  // right beneath it.
  Node* cell = MakeNode(row, fmt::format("Item_{}", i), {0, 0}, {size, size + 60});
  MakeImage(cell, "Back", {0, 20}, {size, size}, Color::Rgb(0x1A0F33, 0.6f), "", 30);
  MakeImage(cell, "Icon", {0, 20}, {size - 20, size - 20}, Color::Rgb(0xFFFFFF));
  // The gold, money and other captions lie on the same spot in different colours, so just one of
  // them should be visible for a given reward.
  MakeText(cell, "GoldTxt", {0, -size / 2 - 10}, {size + 40, 60}, "", 48, Palette::Gold);
  MakeText(cell, "MoneyTxt", {0, -size / 2 - 10}, {size + 40, 60}, "", 48, Color::Rgb(0x7CFF9B));
  MakeText(cell, "OtherTxt", {0, -size / 2 - 10}, {size + 40, 60}, "", 44, Palette::Cream);
  cell->AddComponent<ExhibitionItem>();
  return cell;
}

Node* BuildExhibitionRow(Node* parent) {
  Node* row = MakeNode(parent, "Row", {0, 0}, {840, 220});
  auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  // The cells are created at the origin because the layout group places them. Four of 160 take 640
  // of the row's 840, and the row's height of 220 is exactly that of a cell, 160 + 60.
  for (int i = 0; i < 4; ++i) BuildExhibitionCell(row, i, 160);
  // Attached after the four cells, so they already exist when the block is created.
  row->AddComponent<ExhibitionBlock>();
  RefreshLayoutOnShow(row);
  return row;
}

Node* BuildExhibition(World& w, Node* parent) {
  Node* root = Root(w, parent, "DialogRewardExhibition", 0.75f);
  Node* fx = EffectOf(root);
  MakeImage(fx, "Light", {0, 330}, {1100, 1100}, Color::Rgb(0xFFE14D, 0.35f), "shape/spark");
  Node* bg = Panel(fx, "Bg", {0, 0}, {940, 460});
  // The title and the collect button follow the panel's edges as its height
  // changes with the rows.
  engine::Text* title = Title(bg, {0, 40}, L("dlg_total_reward"), 90, Palette::Gold);
  // Anchored to the middle of the top edge, the y of 40 counts from that edge. At a height of 460
  // the title is 230 + 40 = 270 above the centre; at 710 it would be at 395 without any code
  // moving it.
  title->node()->rect().anchorMin = title->node()->rect().anchorMax = {0.5f, 1};
  Node* scroller = MakeNode(bg, "Scroller", {0, 0}, {880, 340});
  auto* mask = scroller->AddComponent<engine::Mask>();
  // The mask clips the rows to the window without drawing anything itself, and it lets pointer
  // hits through.
  mask->showMaskGraphic = false;
  mask->blocksRaycasts = false;
  Node* view = MakeNode(scroller, "View", {0, 0}, {880, 340});
  Node* area = MakeNode(view, "ExhibitionArea", {0, 0}, {880, 340});
  auto* vl = area->AddComponent<engine::VerticalLayoutGroup>();
  vl->childAlignment = engine::TextAnchor::UpperCenter;
  // Together with a row height of 220 this makes each further row add 250 to the height needed.
  vl->spacing = 30;
  RefreshLayoutOnShow(area);
  auto* sr = scroller->AddComponent<engine::ScrollRect>();
  // The view is what moves and the masked scroller is the window it moves behind. The area with
  // the rows is a child of the view and scrolls along with it.
  sr->content = view;
  sr->viewport = scroller;
  sr->horizontal = false;
  engine::Button* collect = ClaimButton(bg, "Btn_Collect", {0, -110}, L("collect"), false);
  // Anchored to the bottom edge in the same way, with y counting from there: at a height of 460
  // the button is centred at -230 - 110 = -340, which is below the panel.
  collect->node()->rect().anchorMin = collect->node()->rect().anchorMax = {0.5f, 0};
  auto* d = root->AddComponent<DialogRewardExhibition>();
  // The area starts empty. Rows come from this function, one for each call, under whichever parent
  // the component passes in.
  d->blocksPrefs = [](Node* p) { return BuildExhibitionRow(p); };
  return root;
}
}  // namespace

Node* BuildTreasureChest(Node* parent, Vec2 pos) {
  Node* holder = MakeNode(parent, "TreasureChest", pos, {130, 170});
  Node* chest = MakeNode(holder, "Chest", {0, 0}, {130, 170});
  engine::Image* guide = MakeImage(chest, "Guide", {0, 14}, {170, 170}, Color::Rgb(0xFFF2A8, 0.8f), "shape/glow");
  // The guide glow is active but fully transparent, so showing it takes a change of alpha and not
  // of the active state.
  guide->node()->alpha = 0;
  Node* tv = MakeNode(chest, "TV", {0, 14}, {120, 120});
  auto* img = tv->AddComponent<engine::Image>();
  img->sprite = "shape/chest";
  img->color = Color::Rgb(0xFFFFFF);
  tv->AddComponent<engine::Button>()->targetGraphic = img;
  MakeImage(tv, "Tv", {42, 42}, {48, 48}, Color::Rgb(0xFFFFFF), "shape/tv");
  // The animator sits on the chest picture's node. The small TV mark is a child and floats with
  // it, while the plate, the amount and the glow belong to "Chest" and stay still.
  auto* anim = tv->AddComponent<engine::Animator>();
  anim->AddState({"float", 1.6f, true, "", AnimState::Visual::Bounce, 0.06f});
  anim->Play("float", true);
  MakeImage(chest, "Plate", {0, -62}, {128, 42}, Color::Rgb(0x1A0F33, 0.85f), "", 21);
  MakeText(chest, "Text", {0, -62}, {120, 38}, "$0.00", 30, Color::Rgb(0x7CFF9B));
  // The component goes on the outer holder once the whole subtree is in place, and the holder is
  // also what the caller gets back to move or hide.
  holder->AddComponent<UIBtnTreasure>();
  return holder;
}

// ---- level-up reward ----

// Every fifth level: the level on a star, gold and money rewards, the
// multiplier strip, the claim (after an ad) and a plain collect.
Node* BuildBigLevel(World& w, Node* parent) {
  Node* root = Root(w, parent, "UIDialogBigLevel", 0.75f);
  Node* fx = EffectOf(root);
  Rays(fx, {0, 470}, 860, Color::Rgb(0x9BE870, 0.7f));
  MakeImage(fx, "Star", {0, 470}, {320, 320}, Palette::Gold, "shape/star");
  MakeText(fx, "TextLevel", {0, 460}, {200, 110}, "5", 96, Color::Rgb(0x5A2D00), true, 0);
  Title(fx, {0, 250}, L("dlg_level_up"), 110, Color::Rgb(0x9BE870));
  Node* gold = AmountBox(fx, {0, 90}, {700, 130}, "{0:N0}", Palette::Gold, 80);
  // AmountBox calls its text "Text" in each box. Renaming gives the two amounts different names,
  // so that the dialog can tell gold from money. The boxes themselves keep the same name.
  gold->Find("Text")->SetName("TextGold");
  Node* money = AmountBox(fx, {0, -60}, {700, 130}, "${0:N2}", Color::Rgb(0x7CFF9B), 80, "shape/dollar");
  money->Find("Text")->SetName("TextMoney");
  Strip(fx, {0, -230});
  ClaimButton(fx, "Btn_ADWatch", {0, -430}, L("claim"), true);
  // Three ways out are offered: the claim with the TV mark, this plain collect, and the quiet
  // "Btn_Close" below. Each has its own name so that the dialog can connect them separately.
  MakeButton(fx, "Btn_Collect", {0, -580}, {360, 100}, L("collect"), Palette::Blue, 44);
  LaterButton(fx, {0, -700});
  root->AddComponent<UIDialogBigLevel>();
  DecorateLevelUpDialog(root);
  return root;
}

Node* BuildRandomRewardButton(Node* parent, Vec2 pos) {
  Node* holder = MakeNode(parent, "RandomReward", pos, {340, 90});
  engine::Button* b = MakeButton(holder, "Btn_GetNow", {0, 0}, {340, 88}, L("dlg_get_now"), Color::Rgb(0xEB9026), 40);
  // A narrower version of the shift in ClaimButton: the mark covers -155 to -95 on a button that
  // begins at -170, and the label moves 30 to the right.
  if (Node* text = b->node()->Find("Text")) text->rect().anchoredPosition = {30, 0};
  MakeImage(b->node(), "icon_tv", {-125, 0}, {60, 60}, Color::Rgb(0xFFFFFF), "shape/tv");
  holder->AddComponent<UIRandomRewardItem>();
  return holder;
}

// ---- piggy bank ----

// The full bank: the pig, its payout (gold or money) and the claim.
Node* BuildBank(World& w, Node* parent) {
  Node* root = Root(w, parent, "UIDialogADBank", 0.75f);
  Node* fx = EffectOf(root);
  Rays(fx, {0, 380}, 900, Color::Rgb(0xFF9EC4, 0.7f));
  engine::Image* pig = MakeImage(fx, "Chest", {0, 380}, {420, 420}, Color::Rgb(0xFFB3C7), "shape/pig");
  auto* anim = pig->node()->AddComponent<engine::Animator>();
  // The state is added but not started here; the dialog has to play "1open" when the bank opens.
  anim->AddState({"1open", 0.8f, false, "", AnimState::Visual::Bounce, 0.12f});
  Title(fx, {0, 130}, L("bank_1"), 110, Color::Rgb(0xFF9EC4));
  MakeText(fx, "Hint", {0, 30}, {860, 60}, L("bank_3"), 42, Palette::Cream, false, 3);
  Node* gold = AmountBox(fx, {0, -110}, {700, 150}, "{0:N0}", Palette::Gold, 90);
  gold->Find("Text")->SetName("TextGold");
  // Gold and money share the position (0, -110), as the bank pays one or the other. Both are
  // active after the build, so one has to be hidden before the dialog shows its payout. Renaming
  // this box as well as its text lets it be found apart from the gold one.
  Node* money = AmountBox(fx, {0, -110}, {700, 150}, "${0:N2}", Color::Rgb(0x7CFF9B), 90, "shape/dollar");
  money->SetName("MoneyBox");
  money->Find("Text")->SetName("TextMoney");
  ClaimButton(fx, "Btn_ADWatch", {0, -330}, L("claim"), true);
  LaterButton(fx, {0, -480});
  root->AddComponent<UIDialogADBank>();
  return root;
}

// More bank progress for an ad.
Node* BuildBankProgress(World& w, Node* parent) {
  Node* root = Root(w, parent, "UIDialogADBankProgress", 0.7f);
  Node* fx = EffectOf(root);
  Node* panel = MakeNode(fx, "Panel", {0, 0}, {900, 900});
  auto* back = panel->AddComponent<engine::Image>();
  back->color = Palette::Panel;
  back->cornerRadius = 48;
  back->outlineWidth = 10;
  back->outlineColor = Palette::PanelEdge;
  back->raycastTarget = true;
  MakeImage(panel, "Pig", {0, 240}, {300, 300}, Color::Rgb(0xFFB3C7), "shape/pig");
  Title(panel, {0, 40}, L("bank_1"), 90, Color::Rgb(0xFF9EC4));
  MakeText(panel, "ProgressText", {0, -70}, {800, 80}, L("bank_2"), 64, Palette::Gold, true, 5);
  engine::Button* claim = ClaimButton(panel, "Btn_ADWatch", {0, -230}, L("claim"), true);
  // The finger is a child of the button, so it follows when the button moves or scales. It sits at
  // the lower right corner: the button ends at 240 and -75, and the finger is centred at 200 and
  // -60.
  MakeImage(claim->node(), "Guide", {200, -60}, {110, 110}, Color::Rgb(0xFFFFFF), "shape/finger");
  LaterButton(panel, {0, -370});
  root->AddComponent<UIDialogADBankProgress>();
  return root;
}

// ---- epic big prize ----

Node* BuildBigPrize(World& w, Node* parent) {
  Node* root = Root(w, parent, "CongratulationBigPrize", 0.75f);
  Node* fx = EffectOf(root);
  Node* outside = MakeNode(fx, "Outside", {0, 0}, {960, 1100});
  auto* back = outside->AddComponent<engine::Image>();
  back->color = Color::Rgb(0x5A1E8C);
  back->cornerRadius = 56;
  back->outlineWidth = 12;
  back->outlineColor = Palette::PanelEdge;
  back->raycastTarget = true;
  Rays(outside, {0, 300}, 900, Color::Rgb(0xFFD54A, 0.75f), 6);
  Node* inside = MakeNode(outside, "Inside", {0, 0}, {900, 1000});
  Title(inside, {0, 380}, L("dlg_big_prize"), 110, Palette::Gold);
  const char* arts[] = {"shape/crown", "shape/diamond", "shape/coin"};
  for (int i = 0; i < 3; ++i) {
    // Yields "Award", "Award (1)" and "Award (2)", at x = -260, 0 and 260. The first has no
    // number, so a loop that looks them up needs the same special case.
    std::string name = i == 0 ? "Award" : fmt::format("Award ({})", i);
    MakeImage(inside, name, {(static_cast<float>(i) - 1) * 260, 120}, {220, 220}, Color::Rgb(0xFFFFFF), arts[i]);
  }
  MakeText(inside, "Body", {0, -110}, {820, 120}, L("dlg_big_prize_body"), 48, Palette::Cream, false, 3);
  // Named plain "Button" here, unlike the "Btn_Collect" of the other congratulation dialogs, so a
  // lookup by that name would fail in this one.
  ClaimButton(inside, "Button", {0, -330}, L("dlg_start"), false);
  root->AddComponent<UIDialogCongraBigPrize>();
  return root;
}

// ---- skill offers ----

template <class D>
Node* BuildSkillOffer(World& w, Node* parent, const char* name, const std::string& title, const std::string& body,
                      const char* art, Color tint) {
  // The skill offers show no amount, so there is neither an amount box nor a format, and D has to
  // do with the two buttons, the art and the texts. The contents are children of the panel and
  // move with it.
  Node* root = Root(w, parent, name, 0.7f);
  Node* fx = EffectOf(root);
  Node* panel = MakeNode(fx, "Panel", {0, 0}, {920, 980});
  auto* back = panel->AddComponent<engine::Image>();
  back->color = Palette::Panel;
  back->cornerRadius = 48;
  back->outlineWidth = 10;
  back->outlineColor = Palette::PanelEdge;
  back->raycastTarget = true;
  Rays(panel, {0, 260}, 620, Color::Rgb(0xFFE9A8, 0.6f));
  engine::Image* img = MakeImage(panel, "Art", {0, 260}, {300, 300}, tint, art);
  auto* anim = img->node()->AddComponent<engine::Animator>();
  // Added to the art's own node and not started here, so the picture rests until something plays
  // "show".
  anim->AddState({"show", 1.2f, true, "", AnimState::Visual::Bounce, 0.08f});
  Title(panel, {0, 40}, title, 84, Palette::Gold);
  MakeText(panel, "Body", {0, -70}, {820, 120}, body, 44, Palette::Cream, false, 3);
  ClaimButton(panel, "Btn_ADWatch", {0, -250}, L("claim"), true);
  LaterButton(panel, {0, -400});
  root->AddComponent<D>();
  return root;
}

void RegisterRewardDialogTemplates() {
  static std::once_flag once;
  // Repeated calls register nothing again, and a call from another thread during the first one
  // waits until it is done, so on return the templates are in place.
  std::call_once(once, [] {
    // Comes first so that the aliased sprite ids exist before a template can build a dialog that
    // uses them.
    RegisterArt();
    using engine::Resources;
    // Each template is stored under its dialog's own path constant and builds a new tree whenever
    // it is run. The lambdas capture nothing, so they do not depend on this call's locals.
    Resources::RegisterTemplate(UIDialogBigWin::Path, [](World& w, Node* p) {
      return BuildWin<UIDialogBigWin>(w, p, "BigWin", L("big_win"), Color::Rgb(0xFFC83D, 0.75f), Palette::Gold,
                                      "{0:N0}");
    });
    Resources::RegisterTemplate(UIDialogMegaWin::Path, [](World& w, Node* p) {
      return BuildWin<UIDialogMegaWin>(w, p, "MegaWin", L("mega_win"), Color::Rgb(0xFF6BD6, 0.75f),
                                       Color::Rgb(0xFF8DF2), "{0:N0}");
    });
    Resources::RegisterTemplate(UIDialogJackpotWin::Path, [](World& w, Node* p) { return BuildJackpot(w, p); });
    Resources::RegisterTemplate(UIDialogCongraFree::Path, [](World& w, Node* p) { return BuildCongraFree(w, p); });
    Resources::RegisterTemplate(UIDialogExtraReward::Path, [](World& w, Node* p) { return BuildExtraReward(w, p); });
    Resources::RegisterTemplate(UIDialogAppScore::Path, [](World& w, Node* p) { return BuildAppScore(w, p); });
    Resources::RegisterTemplate(UIDialogADTreasure::Path, [](World& w, Node* p) {
      Node* root = BuildOffer<UIDialogADTreasure>(w, p, "UIDialogADTreasure", L("treasure_1"), L("dlg_topup_body"),
                                                  "shape/chest", Color::Rgb(0xFFFFFF), "{0:N0}");
      // The chest offer alone gets the carousel. It is added once BuildOffer has attached the
      // component, so the creation hook must not expect it.
      AddPrizeCarousel(EffectOf(root), {250, 250});
      return root;
    });
    Resources::RegisterTemplate(UIDialogADMoreSpin::Path, [](World& w, Node* p) {
      return BuildOffer<UIDialogADMoreSpin>(w, p, "UIDialogADMoreSpin", L("dlg_more_spins"), L("dlg_more_spins_body"),
                                            "shape/star", Color::Rgb(0x8EE3FF), "{0:F0}");
    });
    Resources::RegisterTemplate(UIDialogADMoreTime::Path, [](World& w, Node* p) {
      return BuildOffer<UIDialogADMoreTime>(w, p, "UIDialogADMoreTime", L("dlg_more_picks"), L("dlg_more_picks_body"),
                                            "shape/egg", Color::Rgb(0xFFF6E0), "{0:F0}");
    });
    Resources::RegisterTemplate(UIDialogADRewardMoney::Path, [](World& w, Node* p) { return BuildCashReward(w, p); });
    Resources::RegisterTemplate(UIDialogADMoney::Path, [](World& w, Node* p) { return BuildMoneyToast(w, p); });
    Resources::RegisterTemplate(UIDialogWinFragment::Path, [](World& w, Node* p) { return BuildWinFragment(w, p); });
    Resources::RegisterTemplate(DialogRewardExhibition::path, [](World& w, Node* p) { return BuildExhibition(w, p); });
    Resources::RegisterTemplate(UIDialogBigLevel::Path, [](World& w, Node* p) { return BuildBigLevel(w, p); });
    Resources::RegisterTemplate(UIDialogCongraBigPrize::Path, [](World& w, Node* p) { return BuildBigPrize(w, p); });
    // Both egg skills use the same egg picture and are told apart by its tint, gold here and light
    // blue for the next one.
    Resources::RegisterTemplate(UIDialogADMoreEggSkill::Path, [](World& w, Node* p) {
      return BuildSkillOffer<UIDialogADMoreEggSkill>(w, p, "UIDialogADMoreEggSkill", L("skill_more_egg"),
                                                     L("skill_more_egg_body"), "shape/egg", Color::Rgb(0xFFD54A));
    });
    Resources::RegisterTemplate(UIDialogADMoreEggSpreadsSkill::Path, [](World& w, Node* p) {
      return BuildSkillOffer<UIDialogADMoreEggSpreadsSkill>(w, p, "UIDialogADMoreEggSpreadsSkill",
                                                            L("skill_split_egg"), L("skill_split_egg_body"),
                                                            "shape/egg", Color::Rgb(0x8EE3FF));
    });
    Resources::RegisterTemplate(UIDialogADXPSkill::Path, [](World& w, Node* p) {
      return BuildSkillOffer<UIDialogADXPSkill>(w, p, "UIDialogADXPSkill", L("skill_xp"), L("skill_xp_body"),
                                                "shape/star", Color::Rgb(0xC8A8FF));
    });
    Resources::RegisterTemplate(UIDialogADBank::Path, [](World& w, Node* p) { return BuildBank(w, p); });
    Resources::RegisterTemplate(UIDialogADBankProgress::Path, [](World& w, Node* p) { return BuildBankProgress(w, p); });
  });
}

}  // namespace screens
