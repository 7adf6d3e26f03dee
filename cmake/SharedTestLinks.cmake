# Test executables link shared copies of our libraries (see docs/BUILD.md).
#
# Linked statically, every test executable carried its own copy of each
# library it reached, line tables included: over a gigabyte of executables
# in one build tree, and as many long links. Each library gets a shared twin
# made of the very objects of its static archive (everything is compiled
# position-independent), so nothing compiles twice; tests and the corpus
# replays and the screenshot tools beside the tests link the twins, and each
# library's code sits once on disk. The application, the runner, the tools in
# bin/ and the benchmarks keep the static libraries: what ships and what is
# timed do not change.
option(DORVILEX_SHARED_TEST_LINKS "Link tests against shared twins of the libraries" ON)

set(_DORVILEX_TWIN_INTERFACE_PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS INTERFACE_COMPILE_OPTIONS
  INTERFACE_COMPILE_FEATURES INTERFACE_LINK_OPTIONS INTERFACE_LINK_DIRECTORIES)

# Whether target reaches one of our libraries: only those need a twin, so that
# a target that must stay in the executable (the allocation counter replaces
# operator new) stays static.
function(_dorvilex_reaches_ours target out)
  set(reached "")
  _dorvilex_collect_links(${target} reached)
  get_property(libs GLOBAL PROPERTY DORVILEX_ALL_LIBS)
  set(result FALSE)
  foreach(dep ${reached})
    if(dep IN_LIST libs)
      set(result TRUE)
      break()
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The libraries of a link list, each replaced by its twin where it has one.
function(_dorvilex_twin_links list out)
  set(mapped "")
  foreach(lib ${list})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" name "${lib}")
    _dorvilex_twin_of("${name}" twin)
    if(twin)
      list(APPEND mapped ${twin})
    else()
      list(APPEND mapped "${lib}")
    endif()
  endforeach()
  set(${out} "${mapped}" PARENT_SCOPE)
endfunction()

# The twin of target (made on first use), or "" when it keeps its own form.
function(_dorvilex_twin_of target out)
  set(${out} "" PARENT_SCOPE)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(imported ${target} IMPORTED)
  get_target_property(type ${target} TYPE)
  if(imported OR NOT type MATCHES "^(STATIC|INTERFACE)_LIBRARY$")
    return()
  endif()
  set(twin ${target}__shared)
  if(TARGET ${twin})
    set(${out} ${twin} PARENT_SCOPE)
    return()
  endif()
  _dorvilex_reaches_ours(${target} needed)
  if(NOT needed)
    return()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  if(type STREQUAL "INTERFACE_LIBRARY")
    add_library(${twin} INTERFACE)
  else()
    set(objects $<TARGET_OBJECTS:${target}>)
    # TARGET_OBJECTS leaves out the object of AUTOMOC's own source.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(bin ${target} BINARY_DIR)
      set(mocs "${bin}/CMakeFiles/${target}.dir/${target}_autogen/mocs_compilation.cpp.o")
      set_source_files_properties("${mocs}" PROPERTIES GENERATED ON EXTERNAL_OBJECT ON)
      list(APPEND objects "${mocs}")
    endif()
    add_library(${twin} SHARED ${objects})
    set_target_properties(${twin} PROPERTIES
      OUTPUT_NAME ${target}
      LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/lib"
      AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links)
      _dorvilex_twin_links("${links}" mapped)
      target_link_libraries(${twin} PRIVATE ${mapped})
    endif()
  endif()
  foreach(prop ${_DORVILEX_TWIN_INTERFACE_PROPERTIES})
    get_target_property(value ${target} ${prop})
    if(value)
      set_property(TARGET ${twin} PROPERTY ${prop} "${value}")
    endif()
  endforeach()
  # Only the public links: a shared library brings its private ones itself.
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    set(public "")
    foreach(lib ${interface})
      if(NOT lib MATCHES "^\\$<LINK_ONLY:")
        list(APPEND public "${lib}")
      endif()
    endforeach()
    _dorvilex_twin_links("${public}" mapped)
    set_property(TARGET ${twin} PROPERTY INTERFACE_LINK_LIBRARIES "${mapped}")
  endif()
  set(${out} ${twin} PARENT_SCOPE)
endfunction()

# The executables that write into <build>/tests, below dir: the screenshot and
# walkthrough tools beside the tests.
function(_dorvilex_test_tools dir out)
  set(found ${${out}})
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(type STREQUAL "EXECUTABLE" AND output STREQUAL "${CMAKE_BINARY_DIR}/tests")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    _dorvilex_test_tools("${subdir}" found)
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Points every test, corpus replay and tool beside the tests at the twins;
# called once, after every target is declared.
function(dorvilex_share_test_links)
  if(NOT DORVILEX_SHARED_TEST_LINKS)
    return()
  endif()
  get_property(tests GLOBAL PROPERTY DORVILEX_TESTS)
  get_property(extra GLOBAL PROPERTY DORVILEX_HEADLESS_EXTRA_TESTS)
  set(tools "")
  _dorvilex_test_tools("${CMAKE_SOURCE_DIR}" tools)
  list(APPEND tests ${extra} ${tools})
  list(REMOVE_DUPLICATES tests)
  foreach(test ${tests})
    get_target_property(links ${test} LINK_LIBRARIES)
    if(links)
      _dorvilex_twin_links("${links}" mapped)
      set_property(TARGET ${test} PROPERTY LINK_LIBRARIES "${mapped}")
    endif()
  endforeach()
endfunction()
