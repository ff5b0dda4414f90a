# Precompiled headers: the standard, JSON and fmt headers that most files
# include are parsed once per library instead of once per file (parsing them
# is about a third of a file's compile time). EGGLINE_PCH=OFF builds without
# them, which also shows a file that forgot one of its own includes.
option(EGGLINE_PCH "Precompile the common standard and library headers" ON)

set(EGGLINE_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstdio> <functional> <map> <memory> <optional> <set> <stdexcept>
  <string> <string_view> <unordered_map> <vector> <nlohmann/json.hpp> <fmt/format.h>)

# Gives `target` the common precompiled header, plus any headers passed after
# it. Libraries of a few files are left alone: there the header would cost
# more than it saves.
function(eggline_precompile target)
  if(NOT EGGLINE_PCH)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  list(LENGTH srcs n)
  if(n GREATER_EQUAL 4)
    target_precompile_headers(${target} PRIVATE ${EGGLINE_PCH_HEADERS} ${ARGN})
  endif()
endfunction()
