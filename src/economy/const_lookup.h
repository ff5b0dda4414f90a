#pragma once
// Reads of the scalar settings table "const_value" for the economy and
// board features. A missing id, or a value that is not a number within the
// range stated (core/const_settings.h), is a content error naming the id.
#include <string>
#include <utility>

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

// A value read from the settings once per table load, for reads on the spin
// path: kept while the current world's store has loaded no table since (its
// load stamp is unique in the process, so a value of another world's store
// is read again too). One per call site and thread (thread_local).
template <class T>
class PerLoad {
 public:
  template <class Read>
  const T& Get(Read&& read) {
    return Get(ConfigMgr::Current(), std::forward<Read>(read));
  }
  // The same for a value read from `config`.
  template <class Read>
  const T& Get(const ConfigMgr& config, Read&& read) {
    if (!mValid || config.LoadStamp() != mStamp) {
      mValid = false;  // stays invalid if the read throws
      mValue = read();
      mStamp = config.LoadStamp();  // after the read, which may have loaded the table
      mValid = true;
    }
    return mValue;
  }

 private:
  T mValue{};
  uint64_t mStamp = 0;
  bool mValid = false;
};
}  // namespace ConstLookup
