// Every table's record building and the start-up data check, on any text:
// the first byte picks the table; the check either accepts the table or
// refuses it with a ContentError, nothing else. With the high bit of the
// first byte set, the text replaces that table among the shipped ones and
// the whole check runs, references between tables included.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/config_mgr.h"
#include "core/services.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "slot/table_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool dataDirSet = [] {
    engine::Resources::SetDataDir(EGGLINE_FUZZ_DATA_DIR);
    return true;
  }();
  (void)dataDirSet;
  const auto& names = TableCheck::TableNames();
  const std::string& table = names[data[0] % names.size()];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    TableCheck::CheckTableText(table, text);
  } catch (const ContentError&) {
    return 0;
  }
  if (data[0] & 0x80) {
    engine::World world;
    world.RegisterScene("S", [](engine::World& w, engine::Node* root) { core::AddCoreServices(w, root); });
    world.LoadSceneNow("S");
    world.resources().OverrideText("config/" + table, text);
    try {
      TableCheck::CheckAll(ConfigMgr::Current());
    } catch (const ContentError&) {
    }
  }
  return 0;
}
