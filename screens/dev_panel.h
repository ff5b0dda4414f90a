#pragma once
// The developer panel of the main screen (`--dev` only): three buttons that
// open dialogs no game feature opens on demand.
#include "engine/node.h"

namespace screens {
void AddDevPanel(engine::Node* canvas);
}
