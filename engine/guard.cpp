#include "engine/guard.h"

#include "engine/log.h"
#include "engine/node.h"

namespace engine {

void LogCallbackFailure(std::string_view what, const Node* owner, std::string_view message) {
  try {
    if (owner)
      Log::Error("Exception in {} of '{}': {}", what, owner->Path(), message);
    else
      Log::Error("Exception in {}: {}", what, message);
  } catch (...) {
    // Logging itself failed (out of memory): nothing more can be done here.
  }
}

}  // namespace engine
