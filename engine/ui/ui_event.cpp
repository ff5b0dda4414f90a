/*
 * Logs what UIEvent::Invoke catches, so the template's header needs no log.h.
 */
#include "engine/ui/ui_event.h"

#include "engine/log.h"

namespace engine {
void LogListenerError(const char* what) { Log::Error("Exception in a UI listener: {}", what); }
}  // namespace engine
