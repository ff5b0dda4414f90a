#pragma once
// Delayed callbacks owned by components. A wait belongs to its owner: once the
// owner is disabled, deactivated or destroyed the wait is dropped for good and
// its callback never runs. A delay of 0 runs on the next frame, never at once.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ref.h"

namespace engine {

class Component;

class Scheduler {
 public:
  using Handle = uint64_t;

  Handle Delay(Component* owner, float seconds, std::function<void()> callback);
  void Cancel(Handle handle);
  void CancelOwner(const Component* owner);
  bool Pending(Handle handle) const;
  size_t size() const { return entries_.size() + added_.size(); }

  // Called once per frame by the world with the frame's step.
  void Update(float dt);

 private:
  struct Entry {
    Handle id;
    Ref<Component> owner;
    double remaining;
    std::function<void()> callback;
    bool cancelled = false;
    uint64_t skipFrame = UINT64_MAX;  // scheduled during this frame: counts from the next one
  };
  std::vector<Entry> entries_;
  std::vector<Entry> added_;  // scheduled during this frame: first counted next frame
  Handle next_ = 1;
};

}  // namespace engine
