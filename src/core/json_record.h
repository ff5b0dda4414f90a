#pragma once
// Mapping of plain records to JSON objects by field name, for both the plain
// and the order-keeping JSON types.
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// A JSON value that does not fit the field it is read into: a number with
// a fraction, beyond the field's range or not finite for a whole-number
// field. (The JSON library would convert such numbers with undefined
// behaviour.) Table loads report it as a ContentError naming the record.
class JsonValueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace eggline_json {

// Reads `v` into `out`. Whole-number fields (and lists and arrays of them)
// take only numbers that are whole and within the field's range; every
// other type is read by the JSON library.
template <class J, class T>
void ReadValue(const J& v, T& out);

template <class T, class J>
T WholeNumber(const J& v) {
  using L = std::numeric_limits<T>;
  if (v.is_number_unsigned()) {
    auto u = v.template get<uint64_t>();
    if (u > static_cast<uint64_t>(L::max())) throw JsonValueError("number " + v.dump() + " is out of range");
    return static_cast<T>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.template get<int64_t>();
    if constexpr (std::is_signed_v<T>) {
      if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max()))
        throw JsonValueError("number " + v.dump() + " is out of range");
    } else {
      if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max()))
        throw JsonValueError("number " + v.dump() + " is out of range");
    }
    return static_cast<T>(i);
  }
  if (v.is_number_float()) {
    double d = v.template get<double>();
    // Bounds as doubles: min is a power of two, max + 1 too.
    const double lo = static_cast<double>(L::min());
    const double hiExclusive = static_cast<double>(L::max() / 2 + 1) * 2.0;
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d >= hiExclusive)
      throw JsonValueError("number " + v.dump() + " is not a whole number in range");
    return static_cast<T>(d);
  }
  T t{};
  v.get_to(t);  // the library's own type error for non-numbers
  return t;
}

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class J, class T>
void ReadValue(const J& v, T& out) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    out = WholeNumber<T>(v);
  } else if constexpr (std::is_same_v<T, float>) {
    if (v.is_number()) {
      double d = v.template get<double>();
      if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        throw JsonValueError("number " + v.dump() + " is out of range");
      out = static_cast<float>(d);
      return;
    }
    v.get_to(out);
  } else if constexpr (IsVector<T>::value) {
    if (!v.is_array()) {
      v.get_to(out);  // the library's type error
      return;
    }
    T list;
    list.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) ReadValue(v[i], list[i]);
    out = std::move(list);
  } else if constexpr (IsStdArray<T>::value) {
    if (!v.is_array() || v.size() != std::tuple_size_v<T>) {
      v.get_to(out);  // the library's error for a wrong shape
      return;
    }
    T arr{};
    for (size_t i = 0; i < arr.size(); ++i) ReadValue(v[i], arr[i]);
    out = arr;
  } else {
    v.get_to(out);
  }
}

// A member of an object: missing (or the object not being one) keeps the
// default, as the library's value() does.
template <class J, class T>
void ReadMember(const J& j, const char* key, T& out, const T& def) {
  if (!j.is_object()) j.at(key);  // the library's type error for a record that is no object
  auto it = j.find(key);
  if (it == j.end()) {
    out = def;
    return;
  }
  ReadValue(*it, out);
}

// A whole number read from a JSON value (int by default), with the checks
// above.
template <class T = int, class J>
T Int(const J& v) {
  return WholeNumber<T>(v);
}

}  // namespace eggline_json

#define EGGLINE_JSON_FROM(v1) \
  ::eggline_json::ReadMember(nlohmann_json_j, #v1, nlohmann_json_t.v1, nlohmann_json_default_obj.v1);

// Records map JSON members to fields by name; missing members keep their
// defaults. Defined for nlohmann::json and, as templates instantiated only when
// used, for ordered_json: tables are read as ordered_json, and saved objects
// are written as ordered_json so that their members keep the declaration
// order (nested records must be EGGLINE_RECORDs too for that).
#define EGGLINE_RECORD(Type, ...)                                                                      \
  inline void to_json(nlohmann::json& nlohmann_json_j, const Type& nlohmann_json_t) {                  \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                           \
  }                                                                                                    \
  inline void from_json(const nlohmann::json& nlohmann_json_j, Type& nlohmann_json_t) {                \
    Type nlohmann_json_default_obj;                                                                    \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(EGGLINE_JSON_FROM, __VA_ARGS__))                          \
  }                                                                                                    \
  template <class OrderedJson, std::enable_if_t<std::is_same_v<OrderedJson, nlohmann::ordered_json>, int> = 0> \
  void to_json(OrderedJson& nlohmann_json_j, const Type& nlohmann_json_t) {                            \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                           \
  }                                                                                                    \
  template <class OrderedJson, std::enable_if_t<std::is_same_v<OrderedJson, nlohmann::ordered_json>, int> = 0> \
  void from_json(const OrderedJson& nlohmann_json_j, Type& nlohmann_json_t) {                          \
    Type nlohmann_json_default_obj;                                                                    \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(EGGLINE_JSON_FROM, __VA_ARGS__))                          \
  }
