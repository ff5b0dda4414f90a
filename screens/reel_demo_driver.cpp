#include "screens/reel_demo_driver.h"

#include "audio/audio_helper.h"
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
    mImpl->logic.reset();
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
      int order = GetSymbolLayerOrder(x * 5 + y);
      for (Symbol* s : reel->symbols) {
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
  if (mRolling || !Board()) return false;
  mRolling = true;
  mLanded = 0;
  if (AudioHelper* audio = AudioHelper::Instance()) audio->SoundPlay(FrameConstants::SoundName::SPIN_CLICK);
  ShowSpinButton(false);
  pushEv(EventName::EV_ROLLING_START);
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) {
      MainReel* reel = reels[x][y];
      if (!reel || (x == 2 && y == 2)) continue;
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
  if (mLanded < 24) return;
  mRolling = false;
  ShowSpinButton(true);
  engine::Log::Info("ReelDemoDriver: all reels landed");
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
