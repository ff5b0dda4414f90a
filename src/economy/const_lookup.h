#pragma once
// Reads of the scalar settings table "const_value" for the economy and
// board features. A missing id is a content error naming the table and id.
#include <string>

#include "core/config_mgr.h"
#include "core/const_value_conf.h"

namespace ConstLookup {
const ConstValueTable& Table();
const std::string& Str(const std::string& id);
// Whole number / float held in the setting's text; ContentError when the text
// is not a number.
int Int(const std::string& id);
double Float(const std::string& id);
}  // namespace ConstLookup
