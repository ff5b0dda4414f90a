#pragma once
// Mapping of plain records to JSON objects by field name, for both the plain
// and the order-keeping JSON types.
#include <nlohmann/json.hpp>
#include <type_traits>

// Records map JSON members to fields by name; missing members keep their
// defaults. Defined for nlohmann::json and, as templates instantiated only when
// used, for ordered_json: tables are read as ordered_json, and saved objects
// are written as ordered_json so that their members keep the declaration
// order (nested records must be EGGLINE_RECORDs too for that).
#define EGGLINE_RECORD(Type, ...)                                                                      \
  NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)                                   \
  template <class OrderedJson, std::enable_if_t<std::is_same_v<OrderedJson, nlohmann::ordered_json>, int> = 0> \
  void to_json(OrderedJson& nlohmann_json_j, const Type& nlohmann_json_t) {                            \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                           \
  }                                                                                                    \
  template <class OrderedJson, std::enable_if_t<std::is_same_v<OrderedJson, nlohmann::ordered_json>, int> = 0> \
  void from_json(const OrderedJson& nlohmann_json_j, Type& nlohmann_json_t) {                          \
    Type nlohmann_json_default_obj;                                                                    \
    NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))            \
  }

