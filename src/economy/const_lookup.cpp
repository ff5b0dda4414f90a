#include "economy/const_lookup.h"

#include <cstdlib>

namespace ConstLookup {

const ConstValueTable& Table() {
  const auto* t = ConfigMgr::GetConfig_S<ConstValueTable>("const_value");
  if (!t) throw ContentError("const_value", "", "table loaded with another record type");
  return *t;
}

const std::string& Str(const std::string& id) { return Table().Get(id).value; }

double Float(const std::string& id) {
  const std::string& s = Str(id);
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (s.empty() || end == s.c_str()) throw ContentError("const_value", id, "value '" + s + "' is not a number");
  return v;
}

int Int(const std::string& id) {
  const std::string& s = Str(id);
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || end == s.c_str()) throw ContentError("const_value", id, "value '" + s + "' is not a whole number");
  return static_cast<int>(v);
}

}  // namespace ConstLookup
