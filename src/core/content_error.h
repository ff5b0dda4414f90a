#pragma once
#include <stdexcept>
#include <string>

// A content fault: a missing table, malformed JSON, a missing id or row, a
// weight total that cannot be drawn from. It ends the current action.
class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const std::string& what) : std::runtime_error(what) {}
  ContentError(const std::string& table, const std::string& id, const std::string& reason)
      : std::runtime_error("table '" + table + "', id '" + id + "': " + reason) {}
};
