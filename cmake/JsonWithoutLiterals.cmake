# The JSON library's main header ends with two string literals, "…"_json and
# "…"_json_pointer: inline functions, the first of which parses a document. GCC
# instantiates everything such a body uses at the end of every object that
# includes the header, whether the object uses it or not, and a precompiled
# header keeps none of that work: about 2,200 functions, a second of compile
# time in each of our objects, half of an empty test object's time. None of
# our code uses the literals (docs/BUILD.md), so the build reads a copy of the
# installed header without them, written into the build tree at configure
# time. Where the installed header does not end as expected, the build reads
# it as it is.
function(dorvilex_json_without_literals)
  get_target_property(dirs nlohmann_json::nlohmann_json INTERFACE_INCLUDE_DIRECTORIES)
  find_path(DORVILEX_JSON_INCLUDE_DIR nlohmann/json.hpp HINTS ${dirs})
  set(installed "${DORVILEX_JSON_INCLUDE_DIR}/nlohmann/json.hpp")
  if(NOT EXISTS "${installed}")
    return()
  endif()
  # An update of the library configures again, so that the copy follows it.
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${installed}")
  file(READ "${installed}" text)
  set(begin "inline namespace literals\n{\ninline namespace json_literals\n{\n")
  set(end "}  // namespace json_literals\n}  // namespace literals\n")
  set(global_begin "#if JSON_USE_GLOBAL_UDLS\n")
  string(FIND "${text}" "${begin}" at_begin)
  string(FIND "${text}" "${end}" at_end)
  string(FIND "${text}" "${begin}" last_begin REVERSE)
  string(FIND "${text}" "${global_begin}" at_global)
  if(at_begin EQUAL -1 OR at_end LESS at_begin OR NOT last_begin EQUAL at_begin OR at_global LESS at_end)
    message(STATUS "The JSON library's header does not end as expected: read as installed")
    return()
  endif()
  string(LENGTH "${end}" end_length)
  math(EXPR after "${at_end} + ${end_length}")
  string(SUBSTRING "${text}" 0 ${at_begin} head)
  string(SUBSTRING "${text}" ${after} -1 tail)
  # The literals' global using-declarations go with them.
  string(REPLACE "${global_begin}" "#if 0 // the literals are left out\n" tail "${tail}")
  set(dir "${CMAKE_BINARY_DIR}/json_without_literals")
  set(copy "${dir}/nlohmann/json.hpp")
  set(content "// Written by the build from ${installed}, without its string literals\n// (cmake/JsonWithoutLiterals.cmake).\n${head}${tail}")
  # Written only when it changes, so that a reconfigure rebuilds nothing.
  set(old "")
  if(EXISTS "${copy}")
    file(READ "${copy}" old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE "${copy}" "${content}")
  endif()
  # Before the system's folder, where the library's other headers stay.
  include_directories(BEFORE SYSTEM "${dir}")
endfunction()
