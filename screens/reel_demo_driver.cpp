/*
 * Rolls a 5 x 5 grid of one-cell reels onto boards generated in advance, then settles the eggs
 * that landed. Start generates the first board and connects the input; Roll starts the strips,
 * each landing arrives in OnReelEnd, and the last one starts CalcResult_Egg, whose continuation
 * SettleEnd generates the following board. mRolling and mSettling together refuse a second roll
 * until that chain is through. The strips and the egg stage both read the generator's board, so it
 * has to stay unchanged from Roll until SettleEnd.
 */
#include "screens/reel_demo_driver.h"

#include <fmt/format.h>

#include "audio/audio_helper.h"
#include "core/extend_utils.h"
#include "engine/ui/graphic.h"
#include "features/bingo_billboard_module.h"
#include "features/bingo_item.h"
#include "fx/effect_displayer.h"
#include "screens/ui_kit.h"
#include "core/config_mgr.h"
#include "core/event_names.h"
#include "core/utils.h"
#include "engine/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "fx/ui_mask.h"
#include "slot/slot_logic.h"
#include "slot/main_reel.h"
#include "slot/symbol.h"

// A null logic stands for failed board generation. generator() passes that on as null, so Board()
// is null as well and callers have one thing to test.
struct ReelDemoDriver::Impl {
  std::unique_ptr<SlotLogic> logic;
  ResultGenerator* generator() const { return logic ? &logic->generator : nullptr; }
};

ReelDemoDriver::ReelDemoDriver() : mImpl(std::make_unique<Impl>()) {}
ReelDemoDriver::~ReelDemoDriver() = default;

const SlotBoard* ReelDemoDriver::Board() const {
  return mImpl->generator() ? &mImpl->generator()->board() : nullptr;
}
ResultGenerator* ReelDemoDriver::Generator() const { return mImpl->generator(); }

void ReelDemoDriver::Start() {
  try {
    ConfigMgr* cfg = config();
    if (!cfg) throw std::runtime_error("no configuration service");
    mImpl->logic = std::make_unique<SlotLogic>(*cfg);
    mImpl->logic->generator.CalcResult();
  } catch (const std::exception& e) {
    engine::Log::Error("ReelDemoDriver: cannot generate boards: {}", e.what());
    // Drops a logic whose first board failed. With Board() null, ShowBoard falls back to random
    // symbols and Roll returns false.
    mImpl->logic.reset();
  }
  if (BingoBillboardModule* bb = BingoBillboardModule::instance()) {
    // The billboard receives a pointer into mImpl->logic, so the logic must stay in place for as
    // long as the billboard uses it.
    if (mImpl->logic) bb->BindLogic(&mImpl->logic->billboard);
    engine::Ref<ReelDemoDriver> self(this);
    // A handler that is already set is kept. The captured Ref is tested at each call, so a call
    // after the driver is gone does nothing.
    if (!bb->SetAlmostTips)
      bb->SetAlmostTips = [self](int x, int y, bool on) {
        if (self) self->SetAlmostTips(x, y, on);
      };
  }
  ShowBoard();
  if (UIMask* mask = UIMask::instance()) mask->SetMackEnable(false);

  auto& events = engine::EventSystem::Get(*world());
  // Tab (developer key) and Space both roll, as the spin button does.
  events.AddKeyHook(engine::Key::Tab, this, [this] { Roll(); });
  events.AddKeyHook(engine::Key::Space, this, [this] { Roll(); });
  if (!bindSpinButton) return;
  engine::Ref<ReelDemoDriver> self(this);
  if (engine::Node* spin = world()->FindNode("Btn_Spin"))
    if (auto* b = spin->GetComponent<engine::Button>())
      b->onClick.AddListener([self] {
        if (self) self->Roll();
      });
  if (engine::Node* stop = world()->FindNode("Btn_Stop"))
    if (auto* b = stop->GetComponent<engine::Button>())
      b->onClick.AddListener([self] {
        if (self) self->QuickStop();
      });
}

void ReelDemoDriver::ShowSpinButton(bool spin) {
  if (!bindSpinButton) return;
  engine::Node* spinNode = world()->FindNode("Btn_Spin");
  engine::Node* stopNode = world()->FindNode("Btn_Stop");
  if (spinNode) spinNode->SetActive(spin);
  if (stopNode) {
    stopNode->SetActive(!spin);
    if (auto* b = stopNode->GetComponent<engine::Button>()) b->SetInteractable(!spin);
  }
}

void ReelDemoDriver::ShowBoard() {
  const SlotBoard* board = Board();
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      MainReel* reel = reels[x][y];
      if (!reel) continue;
      if (board) reel->BoundResult(*board);
      // Numbers the cells column by column: cell (2, 3) has index 2 x 5 + 3 = 13.
      int order = GetSymbolLayerOrder(x * 5 + y);
      for (Symbol* s : reel->symbols) {
        // Symbols still without data after the board was bound get a filler, so that the strip has
        // no blank places.
        if (!s->GetData()) {
          int type = mImpl->generator() ? mImpl->generator()->CalcResultSymbolDuringRolling(PlayingModelType::Base).type
                                      : Symbol::Symbol_1 + Utils::RandomRange(0, 9);
          s->SetTransitionData(type, Utils::RandomRange(1, 2));
        }
        s->SetCanvasLayer(order);
      }
    }
}

void ReelDemoDriver::UpdateSymbol(int x, int y, Symbol* symbol) {
  const SlotBoard* board = Board();
  // A negative x asks for a passing symbol rather than a board cell. It skips the lookup and gets
  // a filler, as does a cell that the board cannot find.
  if (x >= 0 && board) {
    if (const SymbolInfo* cell = board->Find(x, y)) {
      symbol->BoundSymbolInfo(*cell);
      return;
    }
  }
  int type = mImpl->generator() ? mImpl->generator()->CalcResultSymbolDuringRolling(PlayingModelType::Base).type
                              : Symbol::Symbol_1 + Utils::RandomRange(0, 9);
  symbol->SetTransitionData(type, Utils::RandomRange(1, 2));
}

bool ReelDemoDriver::Roll() {
  if (mRolling || mSettling || !Board()) return false;
  mRolling = true;
  mLanded = 0;
  if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundPlay(FrameConstants::SoundName::SPIN_CLICK);
  ShowSpinButton(false);
  pushEv(EventName::EV_ROLLING_START);
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      MainReel* reel = reels[x][y];
      if (!reel || (x == 2 && y == 2)) continue;
      // Column 0 starts at once and travels 25 symbols; column 4 starts after 0.4 s and travels
      // 33. At equal speed the columns therefore land from left to right.
      reel->DoCellRoll(
          static_cast<float>(x) * 0.1f, [this](int cx, int cy, Symbol* s) { UpdateSymbol(cx, cy, s); },
          [this](Reel* r) { OnReelEnd(r); }, 1500, x * 2 + 25);
    }
  return true;
}

void ReelDemoDriver::OnReelEnd(Reel* reel) {
  ++mLanded;
  if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundPlay(FrameConstants::SoundName::REEL_STOP);
  for (Symbol* s : reel->symbols) {
    const SymbolInfo* d = s->GetData();
    if (d && (d->type == Symbol::Scatter || d->type == Symbol::Bonus || d->type == Symbol::Egg)) {
      s->SetCanvasLayer(10);
      s->ActivateCanvasLayer();
      s->RunAni("activated", -1);
    }
  }
  // The 25 cells less the centre, which Roll skips, make 24 landings.
  if (mLanded < 24) return;
  mRolling = false;
  // Set before CalcResult_Egg is called, because that may run SettleEnd before it returns, and
  // SettleEnd clears the flag.
  mSettling = true;
  engine::Log::Info("ReelDemoDriver: all reels landed");
  CalcResult_Egg([this] { SettleEnd(); });
}

void ReelDemoDriver::CalcResult_Egg(std::function<void()> next) {
  BingoBillboardModule* bb = BingoBillboardModule::instance();
  const SlotBoard* board = Board();
  if (!bb || !board) {
    next();
    return;
  }
  // Shared by the landing callbacks, which may run after this function has returned; the
  // shared_ptr keeps the counters alive until the last callback is released.
  struct Stage {
    int expected = 0;
    int arrived = 0;
    float delay = 0;
    bool done = false;
  };
  auto stage = std::make_shared<Stage>();
  engine::Ref<ReelDemoDriver> self(this);
  auto runBingo = [self, next] {
    if (!self) return;
    BingoBillboardModule* b = BingoBillboardModule::instance();
    if (!b) {
      next();
      return;
    }
    b->ExcuteBingoProcess([next](const std::any&) { next(); });
  };
  std::vector<SymbolInfo> eggs;
  for (const SymbolInfo& cell : board->cells())
    if (cell.type == Symbol::Egg && cell.carring) eggs.push_back(cell);
  // Must be set before the first egg is sent, since without an EffectDisplayer land runs inside
  // the loop. With expected still 0, the first arrival would already end the stage.
  stage->expected = static_cast<int>(eggs.size());
  for (const SymbolInfo& cell : eggs) {
    auto land = [self, stage, cell, runBingo] {
      if (!self || stage->done) return;
      BingoBillboardModule* b = BingoBillboardModule::instance();
      if (!b) return;
      // One arrival that finds the skill active is enough: the delay stays at 1.5 s for the whole
      // stage, because later arrivals do not reset it.
      if (b->IsSKillSpiltActivating()) stage->delay = 1.5f;
      b->InsertData(cell.x, cell.y, *cell.carring);
      // With three eggs the first two arrivals return here and the third starts the bingo check.
      if (++stage->arrived < stage->expected) return;
      stage->done = true;
      ExtendUtils::DoDelayCallBack(self.get(), stage->delay, runBingo);
    };
    EffectDisplayer::ParamFlyGold p;
    MainReel* reel = reels[cell.x][cell.y];
    Symbol* s = reel ? reel->GetSymbol() : nullptr;
    engine::Node* icon = s ? s->GetIcon() : nullptr;
    p.startPos = icon ? icon->rect().WorldCenter() : engine::Vec2{};
    BingoItem* item = bb->GetBingoItem(cell.x, cell.y);
    p.endPos = item ? item->transform().WorldCenter() : bb->transform().WorldCenter();
    p.endFunc = land;
    if (EffectDisplayer::instance())
      pushEv(EventName::EV_EFF_FLY_EGG, p);
    else
      land();
  }
  bb->SaveData();
  // Without eggs there is no landing to start the bingo check, so it starts here and SettleEnd is
  // still reached.
  if (eggs.empty()) runBingo();
}

void ReelDemoDriver::SetAlmostTips(int x, int y, bool on) {
  // The reel board's cell (the billboard has cells of the same names).
  engine::Node* board = world()->FindNode("Board");
  engine::Node* cells = board ? board->Find("Cells") : nullptr;
  engine::Node* cell = cells ? cells->Find(fmt::format("Cell_{}_{}", x, y)) : nullptr;
  if (!cell) return;
  // The marker node is itself the state: switching on twice leaves one ring, and switching off
  // without a ring does nothing.
  engine::Node* tip = cell->Find("AlmostTip");
  if (!on) {
    if (tip) world()->Destroy(tip);
    return;
  }
  if (tip) return;
  engine::Image* ring = screens::MakeImage(cell, "AlmostTip", {0, 0}, {160, 160}, engine::Color::Rgb(0xFF4FD8, 0.18f), "", 22);
  ring->outlineWidth = 6;
  ring->outlineColor = engine::Color::Rgb(0xFF4FD8);
  ring->raycastTarget = false;
}

void ReelDemoDriver::SettleEnd() {
  mSettling = false;
  ShowSpinButton(true);
  // The next board is ready before the next roll.
  try {
    if (mImpl->generator()) mImpl->generator()->CalcResult();
  } catch (const std::exception& e) {
    engine::Log::Error("ReelDemoDriver: board generation failed: {}", e.what());
  }
}

void ReelDemoDriver::QuickStop() {
  for (auto& col : reels)
    for (MainReel* r : col)
      if (r) r->QuickRollToEnd(3);
}

void ReelDemoDriver::Pause() {
  for (auto& col : reels)
    for (MainReel* r : col)
      if (r) r->OnPause();
}

void ReelDemoDriver::Resume() {
  for (auto& col : reels)
    for (MainReel* r : col)
      if (r) r->OnResume();
}
