/*
 * Builds the node trees for the bingo billboard, the bonus egg game, the jackpot meter and the
 * background train, and puts their nodes into the fields of the feature components that run them.
 * AttachBoardFeatures then joins these features to the slot controller: port objects carry the
 * controller's calls to the modules, and two callbacks carry the billboard's requests back. It
 * finds the modules through their static instances, so the billboard must exist before it is
 * called. The ports hold references that they check on use, and pending end callbacks still run
 * when a module is gone.
 */
#include "screens/bingo_view.h"

#include <fmt/format.h>

#include "engine/resources.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "features/bingo_billboard_module.h"
#include "features/bingo_item.h"
#include "features/bonus_game_module.h"
#include "features/script_bg_train.h"
#include "features/train_coin_module.h"
#include "features/ui_element_bouns_roll.h"
#include "slot/game_module.h"
#include "slot/slot_logic.h"
#include "slot/slot_ports.h"
#include "screens/symbol_art.h"
#include "screens/ui_kit.h"

namespace screens {
namespace {
using engine::AnimState;
using engine::Color;
using engine::Node;
using engine::Vec2;

std::string L(const char* tag) { return FBehaviour::GetLanguageStr(tag); }

// The distance between cell centres. A cell is 104 by 66, so neighbours stand 8 units apart both
// ways.
constexpr float kBillboardCellW = 112;
constexpr float kBillboardCellH = 74;

// Each call adds a new Animator, so all states of one node belong in a single call.
engine::Animator* AddAnim(Node* n, std::initializer_list<AnimState> states) {
  auto* a = n->AddComponent<engine::Animator>();
  for (const AnimState& s : states) a->AddState(s);
  return a;
}

// A bonus egg that has been picked shows its broken shell (the lower half
// with a jagged rim) under its prize; a fresh game shows whole eggs again.
class BonusEggShell : public engine::Component {
 public:
  // Both pointers are set by BuildBonusGame and refer to components on the same node as this one.
  engine::Image* icon = nullptr;
  engine::Animator* anim = nullptr;
  // Derives the sprite from the animator's state on each update, so nothing has to tell the shell
  // about a pick or a new game. Any state other than "posui" counts as whole.
  void Update(float) override {
    if (!icon || !anim) return;
    const char* want = anim->currentState() == "posui" ? kOpen : kWhole;
    if (icon->sprite != want) icon->sprite = want;
  }
  static constexpr const char* kWhole = "shape/egg";
  static constexpr const char* kOpen = "shape/egg_open";
};

// Opposite corner cells have centres 448 apart across and 296 apart down, so a diagonal is about
// 537 long and leans about 56.5 degrees from upright, close to the angle used for this 520 long
// bar.
Node* BuildLineEffect(engine::World& w, Node* parent) {
  Node* root = w.CreateNode("BingoLine", parent);
  // Upright: the line's angle turns it onto rows (90) and diagonals (+-55).
  root->rect().sizeDelta = {40, 520};
  MakeImage(root, "Glow", {0, 0}, {40, 520}, Color::Rgb(0xFFF2A8, 0.55f), "", 20);
  MakeImage(root, "Core", {0, 0}, {12, 500}, Color::Rgb(0xFFE14D), "", 6);
  AddAnim(root, {AnimState{"play", 1.0f, false, "", AnimState::Visual::Blink, 0.2f}});
  return root;
}

void BuildCell(Node* grid, int x, int y) {
  // Column 0 is on the left and row 0 at the top: cell (0, 0) lands at (-224, 148), (2, 2) at the
  // grid's middle and (4, 4) at (224, -148).
  Vec2 pos{(static_cast<float>(x) - 2) * kBillboardCellW, (2 - static_cast<float>(y)) * kBillboardCellH};
  bool centre = x == 2 && y == 2;
  Node* cell = MakeNode(grid, fmt::format("Cell_{}_{}", x, y), pos, {104, 66});
  auto* back = cell->AddComponent<engine::Image>();
  back->color = centre ? Palette::Gold : Color::Rgb(0xFFF4D6, 0.92f);
  back->cornerRadius = 18;
  back->raycastTarget = false;
  auto* item = cell->AddComponent<BingoItem>();
  item->X = x;
  item->Y = y;
  // The free centre gets a star and ends here. Its BingoItem keeps its coordinates, but its egg,
  // ring and text fields are not set, so code that walks over all cells must allow for that.
  if (centre) {
    MakeImage(cell, "FreeStar", {0, 0}, {56, 56}, Color::Rgb(0xFFFFFF), "shape/star");
    return;
  }
  // The ring is as large as the full cell spacing, so it stands 4 units outside the 104 by 66 cell
  // on each side. Its fill has zero alpha, which leaves just the outline visible.
  Node* almost = MakeNode(cell, "Almost", {0, 0}, {112, 74});
  auto* ring = almost->AddComponent<engine::Image>();
  ring->color = Color::Rgb(0xFF4FD8, 0.0f);
  ring->cornerRadius = 20;
  ring->outlineWidth = 5;
  ring->outlineColor = Color::Rgb(0xFF4FD8);
  ring->raycastTarget = false;
  AddAnim(almost, {AnimState{"payline", 0.8f, true, "", AnimState::Visual::Blink, 0.5f}});
  almost->SetActive(false);
  item->AlmostAnim = almost;

  Node* egg = MakeNode(cell, "Egg", {-34, 0}, {32, 42});
  auto* eggImg = egg->AddComponent<engine::Image>();
  eggImg->sprite = "shape/egg";
  eggImg->color = Color::Rgb(0xFFE7A8);
  eggImg->raycastTarget = false;
  AddAnim(egg, {AnimState{"ani_putong", 1.0f, false, "", AnimState::Visual::Bounce, 0.15f}});
  egg->SetActive(false);
  item->EggIcon = egg;
  item->MainText = MakeText(cell, "Main", {12, 8}, {74, 46}, "", 24, Color::Rgb(0x1F7A3A), true, 0);
  item->MainText->bestFit = true;
  item->MainText->lineSpacing = 0.8f;
  item->GoldText = MakeText(cell, "Gold", {12, -19}, {74, 26}, "", 22, Color::Rgb(0xB36B00), true, 0);
  item->GoldText->bestFit = true;
  Node* badge = MakeNode(cell, "CountBadge", {44, 26}, {30, 22});
  item->CountText = MakeText(badge, "Count", {0, 0}, {30, 22}, "", 16, Palette::White, true, 2);
  item->CountText->outlineColor = Color::Rgb(0xE9483F);
  // Hides the text's node, not the badge around it. The badge has no graphic of its own, so
  // nothing shows, and showing the count again means activating the text's node.
  item->CountText->node()->SetActive(false);
}

// Returns the parent of glow and text, so one animator or SetActive call acts on both. The glow
// reaches past the label: a size of 520 by 170 gives a glow of 624 by 272.
Node* BigLabel(Node* parent, const char* name, Vec2 pos, Vec2 size, const std::string& text, int fontSize,
               Color color) {
  Node* n = MakeNode(parent, name, pos, size);
  MakeImage(n, "Glow", {0, 0}, {size.x * 1.2f, size.y * 1.6f}, Color::Rgb(0xFFF2A8, 0.45f), "shape/glow");
  MakeText(n, "Label", {0, 0}, size, text, fontSize, color, true, 6);
  return n;
}
}  // namespace

// Can be called repeatedly: the check keeps an existing template from being registered again,
// which matters because every BuildBingoBillboard call comes through here.
void RegisterBingoTemplates() {
  if (!engine::Resources::HasTemplate("Effect/BingoLine"))
    engine::Resources::RegisterTemplate("Effect/BingoLine", BuildLineEffect);
}

Node* BuildBingoBillboard(Node* canvas) {
  RegisterBingoTemplates();
  Node* bb = MakeNode(canvas, "BingoBillboard", {0, 470}, {600, 470});
  auto* panel = bb->AddComponent<engine::Image>();
  panel->color = Palette::Panel;
  panel->cornerRadius = 36;
  panel->outlineWidth = 6;
  panel->outlineColor = Palette::PanelEdge;
  panel->raycastTarget = false;
  const char* letters = "BINGO";
  const unsigned colours[] = {0xE9483F, 0xF5A623, 0x3CCB5A, 0x3A8DDE, 0xB46BFF};
  for (int i = 0; i < 5; ++i) {
    // Uses the cells' column spacing, and the grid is centred on the panel, so each letter stands
    // over its column: i = 0 gives -224, the same as column 0.
    float x = (static_cast<float>(i) - 2) * kBillboardCellW;
    MakeImage(bb, fmt::format("Ball_{}", i), {x, 188}, {72, 72}, Color::Rgb(colours[i]), "shape/circle");
    MakeText(bb, fmt::format("Letter_{}", i), {x, 188}, {60, 60}, std::string(1, letters[i]), 44, Palette::White);
  }
  // The offset of -38 makes room for the letters. The top row's centre is then at 110 and its
  // upper edge at 143, while the balls reach down to 152.
  Node* grid = MakeNode(bb, "Grid", {0, -38}, {560, 380});
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) BuildCell(grid, x, y);

  // Added when all 25 cells stand below it, but before its own fields are set. Code that runs
  // during AddComponent can't count on the logos, the reward box or the end animation yet.
  auto* module = bb->AddComponent<BingoBillboardModule>();

  // Over the billboard: the logo, the bonus logo, the reward box and the
  // clean-up shine, drawn above the cells (and hidden with the billboard).
  Node* over = MakeNode(bb, "BingoOverlay", {0, 0}, {600, 470});
  over->overrideSorting = true;
  over->sortingOrder = 40;
  Node* logo = BigLabel(over, "BingoLogo", {0, 0}, {520, 170}, L("bingo_logo"), 130, Palette::Gold);
  AddAnim(logo, {AnimState{"ani_binggo", 2.0f, false, "", AnimState::Visual::Pulse, 0.12f}});
  // The two logos, the reward box and the end shine all start inactive and are handed to the
  // module, so a fresh billboard shows only its cells and letters.
  logo->SetActive(false);
  module->BingoLogo = logo;
  Node* mini = BigLabel(over, "BingoMiniLogo", {0, -120}, {360, 90}, L("bonus_logo"), 72, Color::Rgb(0xFF7AE6));
  AddAnim(mini, {AnimState{"ani_chufa", 1.4f, false, "", AnimState::Visual::Bounce, 0.2f}});
  mini->SetActive(false);
  module->BingoMiniLogo = mini;

  Node* box = MakeNode(over, "BingoRewardBox", {0, -40}, {420, 240});
  auto* boxImg = box->AddComponent<engine::Image>();
  boxImg->color = Color::Rgb(0x1A0F33, 0.92f);
  boxImg->cornerRadius = 30;
  boxImg->outlineWidth = 6;
  boxImg->outlineColor = Palette::Gold;
  boxImg->raycastTarget = false;
  MakeText(box, "Title", {0, 86}, {380, 50}, L("bingo_reward"), 36, Palette::Gold);
  // The three amounts start empty and have a line each, so money, gold and gift can be shown
  // together, unlike on the bonus eggs.
  module->BingoRewardMoneyTxt = MakeText(box, "MoneyTxt", {0, 30}, {380, 50}, "", 42, Color::Rgb(0x7CFF9B));
  module->BingoRewardGoldTxt = MakeText(box, "GoldTxt", {0, -22}, {380, 50}, "", 42, Palette::Gold);
  module->BingoRewardGiftTxt = MakeText(box, "GiftTxt", {0, -74}, {380, 50}, "", 42, Color::Rgb(0xFF9DF5));
  box->SetActive(false);
  module->BingoRewardBox = box;

  Node* end = MakeNode(over, "BingoEndAnim", {0, 0}, {600, 470});
  MakeImage(end, "Shine", {0, 0}, {600, 470}, Color::Rgb(0xFFFFFF, 0.35f), "", 36);
  AddAnim(end, {AnimState{"qingchang", 0.8f, false, "", AnimState::Visual::Blink, 0.6f}});
  end->SetActive(false);
  module->BingoEndAnim = end;
  return bb;
}

// Has the same centre as the billboard and is slightly larger, 640 by 480 against 600 by 470, so
// it covers the billboard while active.
Node* BuildBonusGame(Node* canvas) {
  Node* area = MakeNode(canvas, "BonusGameArea", {0, 470}, {640, 480});
  // The eggs take taps while the settlement blocks the board (the touch
  // blocker sits at 90); dialogs still open above it.
  area->overrideSorting = true;
  area->sortingOrder = 92;
  auto* panel = area->AddComponent<engine::Image>();
  panel->color = Color::Rgb(0x5A1F6E);
  panel->cornerRadius = 36;
  panel->outlineWidth = 6;
  panel->outlineColor = Color::Rgb(0xFF7AE6);
  panel->raycastTarget = false;
  MakeText(area, "Title", {-90, 200}, {380, 56}, L("bonus_game_title"), 46, Palette::Gold);
  MakeText(area, "PicksLabel", {150, 200}, {180, 40}, L("bonus_picks"), 30, Palette::Cream);
  auto* left = MakeText(area, "LeftCount", {240, 200}, {70, 56}, "0", 48, Color::Rgb(0x7CFF9B));
  auto* module = area->AddComponent<BonusGameModule>();
  module->mLeftCountTxt = left;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      // Numbers the eggs row by row, 0 to 11. Row 2, column 1 is egg 9 and lands at (-73, -154).
      int i = row * 4 + col;
      Vec2 pos{(static_cast<float>(col) - 1.5f) * 146, 90 - static_cast<float>(row) * 122};
      Node* egg = MakeNode(area, fmt::format("Egg_{}", i), pos, {120, 112});
      auto* hit = egg->AddComponent<engine::Image>();
      // Fully transparent, but it takes the taps for the whole 120 by 112 area. The egg's picture
      // is not a tap target, so without this image a tap on it would find nothing to hit.
      hit->color = Color::Rgb(0x000000, 0.0f);
      hit->raycastTarget = true;
      Node* icon = MakeNode(egg, "EggIcon", {0, 0}, {86, 106});
      auto* iconImg = icon->AddComponent<engine::Image>();
      iconImg->sprite = "shape/egg";
      iconImg->color = Color::Rgb(0xFFE7A8);
      iconImg->raycastTarget = false;
      // BonusEggShell compares the current state with the name "posui" to show the broken shell,
      // so renaming that state here means changing it there too.
      AddAnim(icon, {AnimState{"posui_qian", 1.0f, true, "", AnimState::Visual::Pulse, 0.04f},
                     AnimState{"posui", 0.5f, false, "", AnimState::Visual::Bounce, 0.25f}});

      Node* face = MakeNode(egg, "Reward", {0, -6}, {120, 56});
      MakeImage(face, "Plate", {0, 0}, {124, 50}, Color::Rgb(0x1A0F33, 0.85f), "", 22);
      // Shows the prize. The money, gold and gift texts share one position and size, so they would
      // overlap if more than one were filled.
      auto* coin = face->AddComponent<TrainCoinModule>();
      coin->icon = MakeImage(face, "Badge", {0, 10}, {84, 84}, Color::Rgb(0xFFFFFF));
      coin->moneyText = MakeText(face, "Money", {0, 0}, {120, 46}, "", 30, Color::Rgb(0x7CFF9B));
      coin->goldText = MakeText(face, "Gold", {0, 0}, {120, 46}, "", 30, Palette::Gold);
      coin->giftText = MakeText(face, "Gift", {0, 0}, {120, 46}, "", 30, Color::Rgb(0xFF9DF5));
      coin->major_tex = JackpotBadges();
      coin->fadeGroup = face;
      face->SetActive(false);

      auto* shellLook = icon->AddComponent<BonusEggShell>();
      shellLook->icon = iconImg;
      // Looks up the Animator that AddAnim put on the icon, so AddAnim has to run first. With a
      // null animator, BonusEggShell::Update returns at once and the shell never breaks.
      shellLook->anim = icon->GetComponent<engine::Animator>();
      auto* item = egg->AddComponent<BonusItem>();
      item->EggIcon = icon;
      item->RewardDisplayer = coin;
      // Added in the order of creation, which keeps the list in step with the numbers in the
      // nodes' names.
      module->BonusList.push_back(item);
    }
  // The area starts hidden, and nothing in its builder shows it. The controller reaches the game
  // through BonusPort::StartGame.
  area->SetActive(false);
  return area;
}

// The 10 by 10 parent only groups the plaques, which are placed by their own offsets. At 430 to
// either side and 200 wide, their inner edges are at 330, clear of the billboard's edge at 300 and
// the bonus area's at 320.
Node* BuildJackpotMeter(Node* canvas) {
  Node* meter = MakeNode(canvas, "Jackpots", {0, 0}, {10, 10});
  struct Plaque {
    const char* name;
    const char* label;
    unsigned colour;
    Vec2 pos;
  };
  // The order matters: texts[0], texts[1] and texts[2] go to the Grand, Major and Mini fields
  // below, so reordering the plaques would put amounts under the wrong labels.
  const Plaque plaques[] = {
      {"Jackpot_Grand", "GRAND", 0xE9483F, {-430, 580}},
      {"Jackpot_Major", "MAJOR", 0xB46BFF, {-430, 380}},
      {"Jackpot_Mini", "MINI", 0x3CCB5A, {430, 480}},
  };
  engine::Text* texts[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    const Plaque& p = plaques[i];
    Node* n = MakeNode(meter, p.name, p.pos, {200, 170});
    auto* back = n->AddComponent<engine::Image>();
    back->color = Color::Rgb(0x1A0F33, 0.85f);
    back->cornerRadius = 28;
    back->outlineWidth = 5;
    back->outlineColor = Color::Rgb(p.colour);
    back->raycastTarget = false;
    MakeImage(n, "Badge", {0, 40}, {80, 80}, Color::Rgb(0xFFFFFF), "shape/crown");
    MakeText(n, "Label", {0, -12}, {180, 40}, p.label, 34, Color::Rgb(p.colour));
    texts[i] = MakeText(n, "JackpotText", {0, -52}, {184, 40}, "", 28, Palette::Cream);
  }
  auto* roll = meter->AddComponent<UIElementBounsRoll>();
  roll->GrandText = texts[0];
  roll->MajorText = texts[1];
  roll->MiniText = texts[2];
  return meter;
}

// Uses two nodes: the animator works on the inner Body, while ScriptBgTrain sits on the outer
// node, so the script and the animation each have their own. The cars are 128 wide and 140 apart,
// which leaves gaps of 12.
Node* BuildBgTrain(Node* background) {
  Node* train = MakeNode(background, "BgTrain", {-200, -560}, {420, 90});
  Node* body = MakeNode(train, "Body", {0, 0}, {420, 90});
  for (int i = 0; i < 3; ++i) {
    float x = -140 + 140 * static_cast<float>(i);
    MakeImage(body, fmt::format("Car_{}", i), {x, 10}, {128, 62}, Color::Rgb(i == 0 ? 0xE9483F : 0x3A8DDE, 0.55f), "",
              14);
    MakeImage(body, fmt::format("WheelA_{}", i), {x - 36, -30}, {30, 30}, Color::Rgb(0x1A0F33, 0.6f), "shape/circle");
    MakeImage(body, fmt::format("WheelB_{}", i), {x + 36, -30}, {30, 30}, Color::Rgb(0x1A0F33, 0.6f), "shape/circle");
  }
  AddAnim(body, {AnimState{"bg_chufa", 1.5f, false, "", AnimState::Visual::Bounce, 0.1f},
                 AnimState{"bg_chixu", 0.6f, true, "", AnimState::Visual::Bounce, 0.03f}});
  train->AddComponent<ScriptBgTrain>();
  return train;
}

namespace {
// The slot controller's ports onto the billboard and the bonus screen.
class BillboardPort : public IBingoBillboard {
 public:
  BillboardPort(GameModule& game, BingoBillboardModule& board) : mGame(&game), mBoard(&board) {}
  // Gives the controller a plain node and hides the item type. The result is null when the
  // billboard is gone or has no item for these coordinates, so callers must check it.
  Node* GetBingoItem(int x, int y) override {
    BingoItem* item = mBoard ? mBoard->GetBingoItem(x, y) : nullptr;
    return item ? item->node() : nullptr;
  }
  void InsertData(int x, int y, const CarringInfo& info) override {
    if (mBoard) mBoard->InsertData(x, y, info);
  }
  void SaveData() override {
    if (mBoard) mBoard->SaveData();
  }
  // The end callback is answered even without a billboard, with false, so that a caller waiting
  // for the process to finish can go on.
  void ExcuteBingoProcess(ProcessEnd end) override {
    if (!mBoard) {
      if (end) end(std::any(false));
      return;
    }
    mBoard->ExcuteBingoProcess(std::move(end));
  }
  bool IsSKillSpiltActivating() const override { return mBoard && mBoard->IsSKillSpiltActivating(); }
  // Called once the controller has its slot logic: the billboard then plays
  // on the very logic the board generation places eggs with.
  ResultGenerator::Features* GenerationFeatures() override {
    SlotLogic* logic = mGame ? mGame->Logic() : nullptr;
    if (!logic) return nullptr;
    if (mBoard) mBoard->BindLogic(&logic->billboard);
    return &logic->features;
  }

 private:
  engine::Ref<GameModule> mGame;
  engine::Ref<BingoBillboardModule> mBoard;
};

class BonusPort : public IBonusGame {
 public:
  explicit BonusPort(BonusGameModule& game) : mGame(&game) {}
  // If the bonus game is gone, the end callback runs at once with an empty value, not the false
  // that the billboard's port sends, so a receiver has to check before casting.
  void StartGame(std::function<void(const std::any&)> endFunc) override {
    if (!mGame) {
      if (endFunc) endFunc(std::any{});
      return;
    }
    mGame->StartGame(std::move(endFunc));
  }

 private:
  engine::Ref<BonusGameModule> mGame;
};

// Owns the ports for as long as the controller lives.
class BoardFeaturePorts : public engine::Component {
 public:
  // The controller gets only raw pointers to these ports. As a component on the controller's own
  // node, this object keeps them alive beside it.
  std::unique_ptr<BillboardPort> billboard;
  std::unique_ptr<BonusPort> bonus;
};
}  // namespace

// Does nothing without a controller or a billboard. The bonus game is optional: without it
// BonusGame is left as it was, and the rest is still connected.
void AttachBoardFeatures(GameModule* game) {
  BingoBillboardModule* board = BingoBillboardModule::instance();
  BonusGameModule* bonus = BonusGameModule::Instance();
  if (!game || !board) return;
  auto* ports = game->node()->AddComponent<BoardFeaturePorts>();
  ports->billboard = std::make_unique<BillboardPort>(*game, *board);
  game->BingoBillboard = ports->billboard.get();
  if (bonus) {
    ports->bonus = std::make_unique<BonusPort>(*bonus);
    game->BonusGame = ports->bonus.get();
  }
  // The callbacks stored in the billboard capture this checked reference, not the raw pointer,
  // because the billboard may still call them after the controller is gone.
  engine::Ref<GameModule> gm(game);
  board->SetAlmostTips = [gm](int x, int y, bool on) {
    if (gm) gm->SetAlmostTips(x, y, on);
  };
  // Without a controller the bonus game is skipped and the next step runs directly, so the
  // billboard's sequence does not stop halfway.
  board->EnterBonusGameFunc = [gm](std::function<void()> next) {
    if (gm)
      gm->EnterBonusGame(std::move(next));
    else if (next)
      next();
  };
}

}  // namespace screens
