#pragma once
// The frame's one policy for a callback that throws. Every callback the
// frame runs (component hooks, tween callbacks, delayed calls, timers, frame
// hooks, event listeners, SDK answers) runs through Guarded: an exception is
// logged with what failed and the owner's node path ("Exception in update of
// 'MainGame/Canvas/Spin': ..."), and the caller goes on, so one faulty
// callback never ends the frame, its deferred destroys or its preferences
// commit.
#include <exception>
#include <string_view>

namespace engine {

class Node;

// Logs "Exception in <what> of '<owner path>': <message>" ("Exception in
// <what>: <message>" without an owner).
void LogCallbackFailure(std::string_view what, const Node* owner, std::string_view message);

// Runs `fn`; false when it threw (and the failure was logged).
template <class F>
bool Guarded(std::string_view what, const Node* owner, F&& fn) noexcept {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    LogCallbackFailure(what, owner, e.what());
  } catch (...) {
    LogCallbackFailure(what, owner, "unknown exception");
  }
  return false;
}

}  // namespace engine
