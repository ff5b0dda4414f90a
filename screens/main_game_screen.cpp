// The main screen "MainGame", built in code: background, HUD (gold, money,
// level, settings), the bingo billboard with the bonus game screen and the
// jackpot meter, the 5 x 5 board of cell strips
// (centre: the fixed Wild), the bet and spin controls, the effects layer, the
// dialog layer and the touch blocker. Child names are what the game scripts
// look up: "Board/Reels/Reel_<x>_<y>", "Btn_Spin", "Btn_Stop", "GoldText"...
#include <fmt/format.h>

#include "audio/audio_helper.h"
#include "core/services.h"
#include "dialogs/ui_presenter.h"
#include "economy/item_presenter.h"
#include "engine/ui/animation.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "features/train_coin_module.h"
#include "fx/effect_displayer.h"
#include "fx/text_value_changer.h"
#include "fx/ui_mask.h"
#include "platform/ad_presenter.h"
#include "screens/bingo_view.h"
#include "screens/cashout_screens.h"
#include "screens/dev_keys.h"
#include "screens/dev_mode.h"
#include "screens/platform_services.h"
#include "screens/reward_dialogs.h"
#include "screens/progression_screens.h"
#include "screens/dev_panel.h"
#include "screens/slot_screen.h"
#include "screens/tutorial_screen.h"
#include "screens/scenes.h"
#include "screens/screen_fit.h"
#include "screens/setting_dialog.h"
#include "screens/symbol_art.h"
#include "screens/ui_kit.h"
#include "slot/main_reel.h"
#include "slot/payline_displayer.h"
#include "slot/symbol.h"
#include "slot/symbol_displayer.h"

namespace screens {
namespace {
using engine::Color;
using engine::Node;
using engine::Vec2;

// With centres 162 apart and windows 156 wide, 6 units stay free between cells. Five columns span
// 4 x 162 + 156 = 804, which leaves 18 units on each side inside the 840 board, so changing either
// constant means checking the board size too.
constexpr float kCell = 156;      // a cell strip's window
constexpr float kCellStep = 162;  // distance between cell centres
constexpr int kSymbolsPerStrip = 3;

// The symbol hangs from the bottom edge of its strip, so its height in the strip depends only on
// index. The visual children are built first because SymbolDisplayer and Symbol, added at the end,
// are handed direct pointers to them. The icon table is shared by pointer between symbols.
Node* BuildSymbol(Node* strip, int index, const std::shared_ptr<SymbolIconTable>& icons, const SymbolAniMap& anis) {
  Node* n = strip->AddChild(fmt::format("Symbol_{}", index));
  n->rect().anchorMin = n->rect().anchorMax = {0.5f, 0};
  n->rect().pivot = {0.5f, 0};
  n->rect().sizeDelta = {kCell, kCell};
  // Index 0 sits exactly in the strip's window; index 1 starts at 156 and index 2 at 312, both
  // above it, where the strip's mask clips them until they are moved down.
  n->rect().anchoredPosition = {0, kCell * static_cast<float>(index)};
  engine::Image* icon = MakeImage(n, "Icon", {0, 0}, {140, 140}, Color::Rgb(0xFFFFFF));
  Node* ani = MakeNode(n, "Ani", {0, 0}, {140, 140});
  ani->SetActive(false);

  // The egg's prize face: a plate with the amount, or a jackpot badge.
  Node* coin = MakeNode(n, "Coin", {0, -36}, {124, 56});
  MakeImage(coin, "Plate", {0, 0}, {130, 50}, Color::Rgb(0x1A0F33, 0.75f), "", 22);
  auto* coinModule = coin->AddComponent<TrainCoinModule>();
  coinModule->icon = MakeImage(coin, "Badge", {0, 14}, {84, 84}, Color::Rgb(0xFFFFFF));
  coinModule->moneyText = MakeText(coin, "Money", {0, 0}, {124, 46}, "", 32, Color::Rgb(0x7CFF9B));
  coinModule->goldText = MakeText(coin, "Gold", {0, 0}, {124, 46}, "", 32, Palette::Gold);
  coinModule->giftText = MakeText(coin, "Gift", {0, 0}, {124, 46}, "", 32, Color::Rgb(0xFF9DF5));
  coinModule->major_tex = JackpotBadges();
  coinModule->fadeGroup = coin;
  // The prize's own settlement bounce ("jiesuan") when its egg pays.
  auto* coinAnim = coin->AddComponent<engine::Animator>();
  // An idle loop with no visual. The one-shot "jiesuan" below names it as its next state, so the
  // prize returns here after 0.8 seconds instead of stopping in its bounce.
  coinAnim->AddState({"normal", 0.5f, true, "", engine::AnimState::Visual::None, 0});
  coinAnim->AddState({"jiesuan", 0.8f, false, "normal", engine::AnimState::Visual::Bounce, 0.12f});
  coin->SetActive(false);

  auto* displayer = n->AddComponent<SymbolDisplayer>();
  displayer->Icons = icons;
  displayer->AniMap = anis;
  displayer->MainIcon = icon;
  displayer->AniNode = ani;
  auto* symbol = n->AddComponent<Symbol>();
  symbol->MainIcons = displayer;
  symbol->iconAni = icon->node();
  symbol->DragonDragonCoin = coinModule;
  return n;
}

// Fills the caller's array, indexed column first as out[x][y], with 25 reels of three symbols
// each. Each cell is its own strip. The "Reel_<x>_<y>" names matter as well as the array, because
// the payline callback finds strips by them.
void BuildBoard(Node* root, MainReel* (&out)[5][5]) {
  Node* board = MakeNode(root, "Board", {0, -205}, {840, 840});
  auto* frame = board->AddComponent<engine::Image>();
  frame->sprite = kBoardSprite;
  frame->raycastTarget = false;
  Node* cells = MakeNode(board, "Cells", {0, 0}, {840, 840});
  Node* reels = MakeNode(board, "Reels", {0, 0}, {840, 840});
  // Built once here and shared by all 75 symbols, rather than once per symbol.
  auto icons = std::make_shared<SymbolIconTable>(SymbolIcons());
  SymbolAniMap anis = SymbolAnis();
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      // Row 0 is the top row.
      Vec2 pos{(static_cast<float>(x) - 2) * kCellStep, (2 - static_cast<float>(y)) * kCellStep};
      // Cell (0,0) lands at (-324, 324), the top left, and (2,2) at (0, 0). The cell art lives
      // under "Cells", outside the masked strip, so it neither clips nor moves with the symbols.
      MakeImage(cells, fmt::format("Cell_{}_{}", x, y), pos, {kCell, kCell}, Color::Rgb(0xFFFFFF), kCellSprite);
      Node* strip = MakeNode(reels, fmt::format("Reel_{}_{}", x, y), pos, {kCell, kCell});
      auto* mask = strip->AddComponent<engine::Mask>();
      // The mask is there only to clip the symbols to the window: it neither draws a graphic of
      // its own nor takes touches.
      mask->blocksRaycasts = false;
      mask->showMaskGraphic = false;
      auto* reel = strip->AddComponent<MainReel>();
      reel->X = x;
      reel->Y = y;
      // All five strips of a column carry the same tag; X and Y together tell them apart.
      reel->ReelTag = x;
      reel->Content = strip;
      // Pushed from the bottom up, so symbols[0] is the one that starts inside the window.
      for (int i = 0; i < kSymbolsPerStrip; ++i)
        reel->symbols.push_back(BuildSymbol(strip, i, icons, anis)->GetComponent<Symbol>());
      out[x][y] = reel;
    }
  Node* lines = MakeNode(board, "Paylines", {0, 0}, {840, 840});
  auto* payline = lines->AddComponent<PaylineDisplayer>();
  // The callback is stored and runs after this function has returned, so it keeps a checked
  // reference instead of a raw pointer to the reels.
  engine::Ref<Node> reelsRef(reels);
  // Asks the reel for its symbol at each call, since that can change between spins. A missing
  // strip, reel or symbol gives null, so the caller has to expect a cell without an icon.
  payline->IconOf = [reelsRef](int x, int y) -> Node* {
    if (!reelsRef) return nullptr;
    Node* strip = reelsRef->Find(fmt::format("Reel_{}_{}", x, y));
    auto* reel = strip ? strip->GetComponent<MainReel>() : nullptr;
    Symbol* s = reel ? reel->GetSymbol() : nullptr;
    return s ? s->GetIcon() : nullptr;
  };
}

// Returns nothing: the nodes are reached later by name. AttachProgression, for one, looks up
// "Level", then "Fill" and "LevelText" inside it, and skips the parts it can't find, so a renamed
// node loses its feature without an error.
void BuildHud(Node* root) {
  Node* top = MakeNode(root, "Top", {0, 860}, {1060, 150});
  auto* bar = top->AddComponent<engine::Image>();
  bar->color = Color::Rgb(0x1A0F33, 0.85f);
  bar->cornerRadius = 40;
  bar->outlineWidth = 4;
  bar->outlineColor = Palette::PanelEdge;
  bar->raycastTarget = false;

  Node* gold = MakeNode(top, "GoldBox", {-290, 0}, {400, 96});
  MakeImage(gold, "Back", {20, 0}, {360, 80}, Color::Rgb(0x000000, 0.45f), "", 40);
  MakeImage(gold, "Icon", {-170, 0}, {92, 92}, Color::Rgb(0xFFFFFF), "shape/coin");
  auto* goldText = MakeText(gold, "GoldText", {40, 0}, {280, 70}, "0", 48, Palette::Gold);
  // N0 groups thousands and drops decimals, so 12345 reads "12,345"; the money texts use N2, where
  // 1234.5 reads "$1,234.50".
  goldText->node()->AddComponent<TextValueChanger>()->initValue("{0:N0}", 0);

  Node* money = MakeNode(top, "MoneyBox", {150, 0}, {360, 96});
  MakeImage(money, "Back", {20, 0}, {320, 80}, Color::Rgb(0x000000, 0.45f), "", 40);
  MakeImage(money, "Icon", {-150, 0}, {88, 88}, Color::Rgb(0x5CE27A), "shape/dollar");
  auto* moneyText = MakeText(money, "MoneyText", {35, 0}, {240, 70}, "$0.00", 46, Color::Rgb(0x7CFF9B));
  moneyText->node()->AddComponent<TextValueChanger>()->initValue("${0:N2}", 0);

  MakeButton(top, "Btn_Setting", {440, 0}, {110, 110}, "", Palette::Purple)->node();
  MakeImage(top->Find("Btn_Setting"), "Gear", {0, 0}, {74, 74}, Color::Rgb(0xFFFFFF), "shape/gear");

  Node* level = MakeNode(root, "Level", {-300, 745}, {420, 70});
  MakeImage(level, "Track", {40, 0}, {320, 34}, Color::Rgb(0x000000, 0.5f), "", 17);
  auto* fill = MakeImage(level, "Fill", {40, 0}, {320, 34}, Color::Rgb(0x3CCB5A), "", 17);
  fill->filled = true;
  // Only a starting look. AttachProgression hands this image to ExperienceControl and then feeds
  // it the saved experience.
  fill->fillAmount = 0.35f;
  // The level number below and the level-up flash made in AttachProgression use the same -170
  // offset; move all three together.
  MakeImage(level, "Star", {-170, 0}, {84, 84}, Palette::Gold, "shape/star");
  MakeText(level, "LevelText", {-170, 0}, {70, 50}, "1", 34, Color::Rgb(0x5A2D00), true, 0);

  // Last win: gold, money and gifts, each shown only when above 0.
  Node* last = MakeNode(root, "LastWin", {300, 745}, {440, 70});
  // The total-win badge behind the label (it flashes when a total lands).
  Node* badge = MakeNode(last, "TotalWin", {-150, 0}, {150, 60});
  BuildTotalWinBadge(badge);
  MakeText(badge, "LastWinLabel", {0, 0}, {140, 50}, "WIN", 34, Palette::Cream);
  Node* lastGold = MakeNode(last, "LastWinGold", {0, 0}, {200, 60});
  MakeText(lastGold, "LastWinGoldText", {0, 0}, {200, 60}, "0", 40, Palette::Gold)
      ->node()->AddComponent<TextValueChanger>()->initValue("{0:N0}", 0);
  Node* lastMoney = MakeNode(last, "LastWinMoney", {160, 0}, {150, 60});
  MakeText(lastMoney, "LastWinMoneyText", {0, 0}, {150, 60}, "$0.00", 36, Color::Rgb(0x7CFF9B))
      ->node()->AddComponent<TextValueChanger>()->initValue("${0:N2}", 0);
  Node* lastGift = MakeNode(last, "LastWinGift", {260, 0}, {90, 60});
  MakeText(lastGift, "LastWinGiftText", {0, 0}, {90, 60}, "x0", 34, Color::Rgb(0xFF9DF5))
      ->node()->AddComponent<TextValueChanger>();

  // The rules (paylines) button, in the left column between the chest and
  // the XP rush (clear of the level star).
  MakeButton(root, "Btn_Rule", {-478, -90}, {90, 90}, "i", Palette::Blue, 56);
}

// Places the bet group and the free-spin panel on one spot, and the spin and stop buttons on
// another. Only one of each pair is visible at the start; the game logic swaps them later by
// switching nodes on and off.
void BuildControls(Node* root) {
  Node* bottom = MakeNode(root, "Bottom", {0, -810}, {1060, 220});
  auto* bar = bottom->AddComponent<engine::Image>();
  bar->color = Color::Rgb(0x1A0F33, 0.85f);
  bar->cornerRadius = 50;
  bar->outlineWidth = 4;
  bar->outlineColor = Palette::PanelEdge;
  bar->raycastTarget = false;

  Node* bet = MakeNode(bottom, "BetGroup", {-250, 0}, {500, 200});
  MakeButton(bet, "Btn_BetMinus", {-190, 0}, {110, 110}, "-", Palette::Red, 70);
  MakeImage(bet, "BetBack", {0, 0}, {240, 130}, Color::Rgb(0x000000, 0.5f), "", 30);
  MakeText(bet, "BetLabel", {0, 35}, {200, 44}, "TOTAL BET", 30, Palette::Cream, true, 0);
  auto* betText = MakeText(bet, "BetText", {0, -18}, {220, 64}, "1,000", 50, Palette::Gold);
  (void)betText;
  MakeButton(bet, "Btn_BetPlus", {190, 0}, {110, 110}, "+", Palette::Green, 70);
  // MAX belongs to the bet controls: hidden with them in free spins and the
  // bonus game, where the bet cannot change.
  MakeButton(bet, "Btn_MaxBet", {340, 48}, {150, 90}, "MAX", Palette::Blue, 44);

  // The spin frame sits above the touch blocker: its stop button stays
  // tappable while a spin blocks the board.
  Node* spinFrame = MakeNode(bottom, "btnSpinExtern", {340, 10}, {300, 210});
  spinFrame->overrideSorting = true;
  // Between the touch blocker at 90 and the dialogs at 100: the stop button stays above the
  // blocker, yet an open dialog still covers it.
  spinFrame->sortingOrder = 95;
  auto* spin = MakeButton(spinFrame, "btnSpin", {0, 0}, {280, 190}, "SPIN", Palette::Green, 76);
  // Half of the 190 height, which turns the ends into full half circles; change it together with
  // the size.
  spin->node()->GetComponent<engine::Image>()->cornerRadius = 95;
  auto* stop = MakeButton(spinFrame, "Btn_Stop", {0, 0}, {280, 190}, "STOP", Palette::Red, 76);
  stop->node()->GetComponent<engine::Image>()->cornerRadius = 95;
  // The round buttons' shine keeps inside their curved top.
  for (engine::Button* b : {spin, stop})
    if (Node* shine = b->node()->Find("Shine")) {
      // The strip reaches up to 44 + 32 = 76, short of the button's top edge at 95, and its radius
      // of 32 again is half its height.
      shine->rect().sizeDelta = {190, 64};
      shine->rect().anchoredPosition = {0, 44};
      shine->GetComponent<engine::Image>()->cornerRadius = 32;
    }
  // Stop starts both hidden and not interactable, so showing the node alone doesn't make it
  // tappable.
  stop->SetInteractable(false);
  stop->node()->SetActive(false);
  // The position set afterwards replaces the one passed in. MAX sits at 340 inside a group at
  // -250, so at x 90 as well: its lower edge is at 48 - 45 = 3 and the top of AUTO at -75 + 55 =
  // -20, leaving 23 units between them.
  MakeButton(bottom, "Btn_Auto", {90, 0}, {150, 110}, "AUTO", Palette::Purple, 40)->node()->rect().anchoredPosition = {
      90, -75};

  // Free spins left, over the bet controls while free spins run.
  Node* free = MakeNode(bottom, "FreeSpinPanel", {-250, 0}, {480, 180});
  MakeImage(free, "Back", {0, 0}, {480, 170}, Color::Rgb(0x2B63C9, 0.95f), "", 40);
  MakeText(free, "FreeLabel", {0, 40}, {440, 60}, "FREE SPINS", 44, Palette::Cream);
  MakeText(free, "FreeCountText", {0, -30}, {300, 80}, "0", 64, Palette::Gold);
  free->SetActive(false);
}
}  // namespace

// Builds the layers from back to front, then attaches the logic. The order counts: BuildBoard has
// to fill the reels before BuildSlotGame receives them, the HUD has to exist before
// AttachProgression looks up its nodes, and the game module has to exist before the features that
// hook into it. Returns the canvas so that the caller can add developer tools to it.
Node* BuildMainGame(engine::World& world, Node* root) {
  RegisterTemplates();
  Node* bg = MakeFull(root, "Background");
  auto* bgImg = bg->AddComponent<engine::Image>();
  bgImg->sprite = kBackgroundSprite;
  bgImg->raycastTarget = false;
  // The free-spin and bonus-game backgrounds, shown per play model.
  Node* bg2 = MakeFull(root, "Background2");
  auto* bg2Img = bg2->AddComponent<engine::Image>();
  // Translucent, so it tints the normal background beneath it rather than replacing it.
  bg2Img->color = Color::Rgb(0x1B3F8F, 0.55f);
  bg2Img->raycastTarget = false;
  bg2->SetActive(false);
  Node* bg3 = MakeFull(root, "Background3");
  auto* bg3Img = bg3->AddComponent<engine::Image>();
  bg3Img->color = Color::Rgb(0x6A1B6F, 0.6f);
  bg3Img->raycastTarget = false;
  bg3->SetActive(false);

  // The loading scene may have created the sound service already; the check keeps this scene from
  // adding a second one.
  if (!AudioHelper::Instance()) world.CreateNode("AudioHelper", root)->AddComponent<AudioHelper>();
  // The item store draws the prizes the board shows.
  if (!FBehaviour::Bag()) world.CreateNode("ItemPresenter", root)->AddComponent<ItemPresenter>();

  Node* canvas = MakeFull(root, "Canvas");
  BuildHud(canvas);
  BuildBingoBillboard(canvas);
  BuildBonusGame(canvas);
  BuildJackpotMeter(canvas);
  BuildBgTrain(bg);
  // Starts as all null; the pointers are valid only after BuildBoard on the next line.
  MainReel* reels[5][5] = {};
  BuildBoard(MakeGameArea(canvas), reels);
  BuildControls(canvas);
  BuildTreasureChest(canvas, {-472, 196});
  AttachCashOutEntryPoints(world, canvas);
  WireSettingButton(canvas);
  FitMainScreen(root, canvas);

  Node* effects = MakeFull(root, "EffectLayer");
  effects->overrideSorting = true;
  // The sorting orders form one scale: effects 50, touch blocker 90, spin frame 95, dialogs 100. A
  // new layer has to be placed on it with these in mind.
  effects->sortingOrder = 50;
  effects->AddComponent<EffectDisplayer>();

  Node* mask = MakeFull(root, "UIMask");
  mask->overrideSorting = true;
  mask->sortingOrder = 90;
  auto* blocker = mask->AddComponent<engine::Image>();
  // Alpha 0 keeps the blocker invisible while raycastTarget still lets it catch touches aimed at
  // the layers below.
  blocker->color = {0, 0, 0, 0};
  blocker->raycastTarget = true;
  mask->AddComponent<UIMask>()->GR = blocker;

  Node* dialogs = MakeFull(root, "UIPresenter");
  dialogs->overrideSorting = true;
  dialogs->sortingOrder = 100;
  dialogs->AddComponent<UIPresenter>();
  GameModule* game = BuildSlotGame(world, root, canvas, reels);
  AttachBoardFeatures(game);
  AttachProgression(world, root, canvas, game);
  AttachTutorial(world, root, canvas, game);
  // Comes after the attach steps, so the nodes they added to the canvas are already there when the
  // game area is gathered.
  GatherGameArea(canvas);
  return canvas;
}

void RegisterScenes(engine::World& world) {
  RegisterTemplates();
  world.RegisterScene("MainGame", [](engine::World& w, Node* root) {
    // The inner call runs first and returns the node that then receives the platform components.
    // Both sets of services are thus in place before BuildMainGame starts looking for them.
    platform::AddPlatformServices(w, core::AddCoreServices(w, root));
    Node* canvas = BuildMainGame(w, root);
    w.CreateNode("MainGameInterAD", root)->AddComponent<MainGameInterAD>();
    // Developer tools go on the finished canvas, after the game area has been gathered.
    if (DevModeOn(w)) {
      platform::AddAdTestButton(w, canvas);
      canvas->AddComponent<DevKeys>();
      AddDevPanel(canvas);
    }
  });
}

}  // namespace screens
