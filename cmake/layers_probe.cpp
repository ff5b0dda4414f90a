// Built only by the "layers.wrong_way_include_fails" test, with the include
// root of src/core: core may not include the slot, so this must not compile.
#include "core/utils.h"
#include "slot/slot_board.h"
