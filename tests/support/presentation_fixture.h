#pragma once
// A headless world with the presentation services: the sound service, the
// dialog presenter and an effects layer, plus an event recorder.
#include <any>
#include <string>
#include <vector>

#include "audio/audio_helper.h"
#include "core/event_names.h"
#include "core/fbehaviour.h"
#include "dialogs/ui_presenter.h"
#include "support/world_fixture.h"

// Records the names of the events it listens to, in order.
class EventRecorder : public FBehaviour {
 public:
  std::vector<std::string> seen;
  void Listen(std::string_view name) {
    std::string n(name);
    onEv(name, [this, n](const std::any&) { seen.push_back(n); });
  }
};

class PresentationTest : public WorldTest {
 protected:
  PresentationTest() {
    audio = Make("AudioHelper")->AddComponent<AudioHelper>();
    presenterNode = Make("UIPresenter");
    presenter = presenterNode->AddComponent<UIPresenter>();
    recorder = Make("Recorder")->AddComponent<EventRecorder>();
  }
  // One frame of 1/60 s.
  void Frame() { world.Step(1.f / 60.f); }

  AudioHelper* audio = nullptr;
  engine::Node* presenterNode = nullptr;
  UIPresenter* presenter = nullptr;
  EventRecorder* recorder = nullptr;
};
