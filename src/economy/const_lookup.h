#pragma once
// Reads of the scalar settings table "const_value" for the economy and
// board features. A missing id, or a value that is not a number within the
// range stated (core/const_settings.h), is a content error naming the id.
#include <string>

#include "core/config_mgr.h"
#include "core/const_settings.h"
#include "core/const_value_conf.h"

namespace ConstLookup {
const ConstValueTable& Table();
const std::string& Str(const std::string& id);
int Int(const ConstSettings::Numeric& setting);
double Float(const ConstSettings::Numeric& setting);
// A registered setting by id, read with its registered range; an id with no
// registered range is a content error (state the range with the overload
// below).
int Int(const std::string& id);
double Float(const std::string& id);
// A setting named by a table (e.g. a reference amount id).
double Float(const std::string& id, core::NumberRange range);
}  // namespace ConstLookup
