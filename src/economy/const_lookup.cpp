/*
 * Reads settings from the const_value table as text or as numbers: the overloads that take only an
 * id look up its registered range first, and the numeric reads all end in one call that checks the
 * text of Str against a range.
 */
#include "economy/const_lookup.h"

#include <climits>

namespace ConstLookup {

const ConstValueTable& Table() {
  const auto* t = ConfigMgr::GetConfig_S<ConstValueTable>("const_value");
  if (!t) throw ContentError("const_value", "", "table loaded with another record type");
  return *t;
}

const std::string& Str(const std::string& id) { return Table().Get(id).value; }

double Float(const std::string& id, core::NumberRange range) { return core::ConstNumber(Str(id), id, range); }

double Float(const ConstSettings::Numeric& setting) { return Float(setting.id, setting.range); }

namespace {
const ConstSettings::Numeric& Registered(const std::string& id) {
  const ConstSettings::Numeric* s = ConstSettings::Find(id);
  if (!s) throw ContentError("const_value", id, "is read as a number but has no stated range");
  return *s;
}
}  // namespace

int Int(const std::string& id) { return Int(Registered(id)); }
double Float(const std::string& id) { return Float(Registered(id)); }

// Narrows a copy of the range to whole numbers that fit an int, so the cast cannot overflow: a
// maximum of 1e12 becomes 2147483647.
int Int(const ConstSettings::Numeric& setting) {
  core::NumberRange r = setting.range;
  r.whole = true;
  if (r.min < INT_MIN) r.min = INT_MIN;
  if (r.max > INT_MAX) r.max = INT_MAX;
  return static_cast<int>(Float(setting.id, r));
}

}  // namespace ConstLookup
