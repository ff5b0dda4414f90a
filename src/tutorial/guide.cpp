/*
 * Guides a player by raising one button above a dimmer, pointing a finger at it and hooking a
 * click handler that works once. Each step function picks a button and a callback; the click first
 * detaches and lowers the button, then runs the callback, which hides the dimmer and, for the spin
 * and bank steps, saves progress. The sorting a button or the spin frame had before is kept until
 * it is put back. CleanGuide undoes whatever is still hooked or raised and then destroys the
 * overlay node.
 */
#include "tutorial/guide.h"

#include "core/save_system.h"
#include "economy/save_keys.h"
#include "engine/log.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/world.h"
#include "tutorial/save_keys.h"

namespace {
constexpr int kRaisedOrder = 51;
constexpr const char* kGuideStep = SaveKeys::GuideStep;
constexpr const char* kDoneSteps = SaveKeys::HasDoneTotalStep;
}  // namespace

// Nodes assigned beforehand are kept and only the gaps are looked up by name. Either may stay
// null, so later uses test for it.
void Guide::OnCreated() {
  if (!bg) bg = node()->Find("bg");
  if (!finger) finger = node()->Find("finger");
  if (bg) bg->SetActive(false);
  if (finger) finger->SetActive(false);
}

void Guide::Start() {
  // Must run before GuideSkill, which returns while CurStep is at most 1; CurStep is 0 until this
  // loads it.
  CheckGuideStep();
  // A relaunch at a skill step's spin count shows that step again.
  if (node()->activeInHierarchy()) GuideSkill();
}

bool Guide::IsDimmed() const { return bg && bg->activeSelf(); }

void Guide::SetDimmer(bool on, bool spinFrameAbove) {
  if (bg) bg->SetActive(on);
  if (!spinFrame) spinFrame = world()->FindNode("btnSpinExtern");
  if (!spinFrame) return;
  // The spin frame has a canvas of its own above the board; while another
  // button is guided it goes below the dimmer with the rest of the screen.
  if (on && !spinFrameAbove) {
    // Record the sorting only on the first lowering. A second SetDimmer(true) would otherwise
    // store the lowered state as the original, and the frame could never get its own order back.
    if (!mSpinFrameLowered) {
      mSpinFrameSorting = {spinFrame->overrideSorting, spinFrame->sortingOrder};
      spinFrame->overrideSorting = false;
      mSpinFrameLowered = true;
    }
  } else if (mSpinFrameLowered) {
    spinFrame->overrideSorting = mSpinFrameSorting.overrideSorting;
    spinFrame->sortingOrder = mSpinFrameSorting.sortingOrder;
    mSpinFrameLowered = false;
  }
}

// Reloads both counters from the save, so values changed only in memory are dropped. An exception
// from the loads or from the spin step ends the tutorial instead of stopping the game.
void Guide::CheckGuideStep() {
  SaveSystem* s = Save();
  if (!s) return;
  try {
    CurStep = s->LoadInt(kGuideStep, 0);
    HasDoneTotalStep = s->LoadInt(kDoneSteps, 0);
    if (CurStep <= 1) OnGuide_1();
    if (HasDoneTotalStep >= MaxStep) CleanGuide();
  } catch (const std::exception& e) {
    engine::Log::Error("Tutorial: {}; the overlay is removed", e.what());
    CleanGuide();
  }
}

void Guide::NextGuide(int step) {
  if (step == CurStep) CheckGuideStep();
}

void Guide::OnGuide_1() {
  engine::World* w = world();
  engine::Node* spin = w->FindNode("btnSpin");
  if (!spin) return;
  engine::Ref<Guide> self(this);
  GuideAButton(spin, [self] {
    if (!self) return;
    if (SaveSystem* s = Save()) s->Save(kGuideStep, 2);
    self->CurStep = 2;
    self->SetDimmer(false);
    if (self->finger) self->finger->SetActive(false);
    // CheckIsNeedClean stays last in the callback: it can run CleanGuide, which destroys this
    // node.
    self->CheckIsNeedClean();
  }, {-1.3f, -1.3f}, -45);
}

void Guide::OnGuide_2() {
  if (!bankButton) return;
  engine::Ref<Guide> self(this);
  GuideAButtonOptionally(bankButton, [self] {
    if (!self) return;
    if (SaveSystem* s = Save()) s->Save(kGuideStep, 3);
    self->CurStep = 3;
    self->SetDimmer(false);
    if (self->finger) self->finger->SetActive(false);
    self->CheckIsNeedClean();
  }, 0.5f, false);
}

void Guide::OnGuideEggSplit() {
  if (!splitEggButton) return;
  engine::Ref<Guide> self(this);
  GuideAButtonOptionally(splitEggButton, [self] {
    if (self) self->SetDimmer(false);
  }, 0.7f, true);
}

void Guide::OnGuideMoreEgg() {
  if (!moreEggButton) return;
  engine::Ref<Guide> self(this);
  GuideAButtonOptionally(moreEggButton, [self] {
    if (self) self->SetDimmer(false);
  }, 0.7f, true);
}

void Guide::GuideSkill() {
  SaveSystem* s = Save();
  if (!s) return;
  const int n = s->LoadInt(SaveKeys::TotalSpinNum, 0);
  // The spin step comes first: the skill steps wait for it.
  if (CurStep <= 1) return;
  // With 1 saved spin the split-egg step runs, with 4 the more-egg step. Counts of 0, 2 and 3
  // change nothing, and from 5 on the dimmer is just switched off.
  if (n == 1)
    OnGuideEggSplit();
  else if (n == 4)
    OnGuideMoreEgg();
  else if (n > 4)
    GuideFinish();
}

void Guide::GuideFinish() { SetDimmer(false); }

void Guide::CheckIsNeedClean() {
  HasDoneTotalStep += 1;
  if (SaveSystem* s = Save()) s->Save(kDoneSteps, HasDoneTotalStep);
  if (HasDoneTotalStep >= MaxStep) CleanGuide();
}

void Guide::Raise(engine::Node* btn) {
  // Raising a button twice keeps the first record; otherwise Lower would restore kRaisedOrder as
  // if it were the original.
  if (!mAddCanvasList.count(btn)) mAddCanvasList[btn] = {btn->overrideSorting, btn->sortingOrder};
  btn->overrideSorting = true;
  btn->sortingOrder = kRaisedOrder;
}

void Guide::Lower(engine::Node* btn) {
  auto it = mAddCanvasList.find(btn);
  if (it == mAddCanvasList.end()) return;
  btn->overrideSorting = it->second.overrideSorting;
  btn->sortingOrder = it->second.sortingOrder;
  mAddCanvasList.erase(it);
}

void Guide::Attach(engine::Node* btn, std::function<void()> fn) {
  auto* b = btn->GetComponent<engine::Button>();
  if (!b) return;
  // A button holds at most one guide handler, so guiding it again replaces the earlier callback.
  Detach(btn);
  engine::Ref<Guide> self(this);
  engine::Ref<engine::Node> target(btn);
  mAttachList[btn] = b->onClick.AddListener([self, target, fn] {
    if (!self || !target) return;
    // Detaching inside the handler: the event keeps its own copy running.
    self->Detach(target.get());
    self->Lower(target.get());
    // Runs last because the callback may call CleanGuide, which walks both maps; this button has
    // already left them.
    if (fn) fn();
  });
}

void Guide::Detach(engine::Node* btn) {
  auto it = mAttachList.find(btn);
  if (it == mAttachList.end()) return;
  if (auto* b = btn->GetComponent<engine::Button>()) b->onClick.RemoveListener(it->second);
  mAttachList.erase(it);
}

void Guide::GuideAButton(engine::Node* btn, std::function<void()> callfunc, engine::Vec2 scale, float rotation) {
  if (!btn) return;
  SetDimmer(true, true);
  if (finger) {
    finger->SetActive(true);
    finger->rect().localScale = scale;
    finger->rect().rotationZ = rotation;
    // The shared finger is placed in the overlay's space, so the button's world centre is
    // converted to local coordinates.
    finger->rect().anchoredPosition = node()->rect().WorldToLocal(btn->rect().WorldCenter());
    if (auto* a = finger->GetComponent<engine::Animator>()) a->Play("tap", true);
  }
  Raise(btn);
  engine::Ref<Guide> self(this);
  Attach(btn, [self, callfunc] {
    if (self && self->finger) self->finger->SetActive(false);
    if (callfunc) callfunc();
  });
}

void Guide::GuideAButtonOptionally(engine::Node* btn, std::function<void()> callfunc, float scale,
                                   bool isCompulsion) {
  // The set is not emptied by CleanGuide or by a click, so a button gets this treatment once per
  // Guide, even when GuideSkill runs again at the same spin count.
  if (!btn || hasGenerateFingerList.count(btn)) return;
  hasGenerateFingerList.insert(btn);
  engine::Node* copy = nullptr;
  if (finger) {
    // A child of the button, so it follows the button without any position conversion.
    copy = world()->CreateNode("GuideFinger", btn);
    copy->rect().sizeDelta = finger->rect().sizeDelta;
    copy->rect().pivot = finger->rect().pivot;
    copy->rect().localScale = {scale, scale};
    for (engine::Node* src : {finger})
      if (auto* img = src->GetComponent<engine::Image>()) {
        auto* i = copy->AddComponent<engine::Image>();
        i->sprite = img->sprite;
        i->color = img->color;
        // The copy lies over the button and must not take the press meant for it.
        i->raycastTarget = false;
      }
    auto* a = copy->AddComponent<engine::Animator>();
    a->AddState({"tap", 0.8f, true, "", engine::AnimState::Visual::Bounce, 0.2f});
    a->Play("tap", true);
    mFingerList.push_back(copy);
  }
  if (isCompulsion) SetDimmer(true);
  Raise(btn);
  engine::Ref<Guide> self(this);
  engine::Ref<engine::Node> fingerRef(copy);
  Attach(btn, [self, fingerRef, callfunc] {
    if (fingerRef && self) self->world()->Destroy(fingerRef.get());
    if (callfunc) callfunc();
  });
}

void Guide::GuideAButtonHide(engine::Node* btn, std::function<void()> callfunc) {
  if (!btn) return;
  Attach(btn, std::move(callfunc));
}

void Guide::CleanGuide() {
  for (auto it = mAttachList.begin(); it != mAttachList.end();) {
    engine::Node* btn = it->first;
    // Detach erases this entry and invalidates its iterator, so step past it first.
    ++it;
    Detach(btn);
  }
  while (!mAddCanvasList.empty()) Lower(mAddCanvasList.begin()->first);
  engine::World* w = world();
  for (engine::Node* f : mFingerList) w->Destroy(f);
  // Must precede the destruction below: it also gives the spin frame its saved sorting back.
  SetDimmer(false);
  mFingerList.clear();
  w->Destroy(node());
}
