# Build helpers shared by every subsystem. See docs/ARCHITECTURE.md.

# The only Qt modules a headless library may reach; any other Qt6:: target
# (Gui, Widgets, WebEngine, Svg, Multimedia, …) makes the configure step fail.
set(DORVILEX_QT_HEADLESS_MODULES Qt6::Core Qt6::Network Qt6::Concurrent Qt6::Sql)
# Targets Qt's own packages put under those modules, and D-Bus, which the
# credential store (QtKeychain) talks to and which is no GUI module.
set(DORVILEX_QT_HEADLESS_INTERNALS Qt6::Platform Qt6::GlobalConfig Qt6::GlobalConfigPrivate
  Qt6::CorePrivate Qt6::NetworkPrivate Qt6::DBus)

# The header every header of a UI library includes (see app/core/base/UiOnly.h).
set(DORVILEX_UI_GUARD_INCLUDE "#include \"app/core/base/UiOnly.h\"")

# DORVILEX_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test --sanitize builds and runs only the
# headless tests, listed in <build>/headless_tests.txt).
if(DORVILEX_SANITIZE)
  add_compile_options(-O1 -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

function(_dorvilex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(DORVILEX_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Every header of the UI library in the current folder (its tests and tools
# aside) must include the UI guard, so that headless code cannot include it.
function(_dorvilex_check_ui_headers)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
    "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(header ${headers})
    if(header MATCHES "^(tests|tools)/")
      continue()
    endif()
    file(READ "${CMAKE_CURRENT_SOURCE_DIR}/${header}" text)
    string(FIND "${text}" "${DORVILEX_UI_GUARD_INCLUDE}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "UI header '${CMAKE_CURRENT_SOURCE_DIR}/${header}' does not include app/core/base/UiOnly.h")
    endif()
  endforeach()
endfunction()

# dorvilex_add_library(<name> [UI] [NOT_IN_APP]
#   SOURCES <files...> [PUBLIC_LIBS <libs...>] [PRIVATE_LIBS <libs...>])
#
# A static library for one subsystem. Without UI it is headless: it may link
# only QtCore/QtNetwork, and the configure step fails if a GUI module reaches
# it through any dependency (only the modules in DORVILEX_QT_HEADLESS_MODULES
# are allowed), and every header of a UI library includes the UI guard, which
# stops a headless compile that includes it. Headers are included from the source root, as in
# #include "app/core/base/Preferences.h". Unless NOT_IN_APP is given the
# library is linked into the application library `app`.
function(dorvilex_add_library name)
  cmake_parse_arguments(ARG "UI;NOT_IN_APP" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  _dorvilex_warnings(${name})
  if(ARG_UI)
    target_compile_definitions(${name} PUBLIC DORVILEX_UI_MODULE)
    _dorvilex_check_ui_headers()
    set_property(GLOBAL APPEND PROPERTY DORVILEX_UI_LIBS "${name}=${CMAKE_CURRENT_SOURCE_DIR}")
  else()
    set_property(GLOBAL APPEND PROPERTY DORVILEX_HEADLESS_LIBS ${name})
  endif()
  if(NOT ARG_NOT_IN_APP)
    set_property(GLOBAL APPEND PROPERTY DORVILEX_APP_LIBS ${name})
  endif()
endfunction()

# dorvilex_add_test(<name> SOURCES <files...> [LIBS <libs...>]
#   [GUI] [XVFB] [ASSETS] [TIMEOUT <seconds>] [ENVIRONMENT <k=v...>]
#   [DEFINITIONS <NAME=value...>])
#
# One GoogleTest executable. Its main creates a QCoreApplication, or a
# QApplication with GUI (run on the offscreen platform) or XVFB (run whole
# under xvfb-run, for web views and real windows). TEST_DATA_DIR points at
# the test's own tests/data/ folder and is defined only when that folder
# exists; ASSETS defines DORVILEX_SOURCE_ASSETS, the source tree's assets/.
# DEFINITIONS are further compile definitions of the test (paths of tools).
function(dorvilex_add_test name)
  if(NOT DORVILEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;XVFB;ASSETS" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT;DEFINITIONS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if(ARG_GUI OR ARG_XVFB)
    target_link_libraries(${name} PRIVATE test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE DORVILEX_BIN_DIR="${DORVILEX_OUTPUT_DIR}" ${ARG_DEFINITIONS})
  if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    target_compile_definitions(${name} PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  endif()
  if(ARG_ASSETS)
    target_compile_definitions(${name} PRIVATE DORVILEX_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
  endif()
  _dorvilex_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(env ${ARG_ENVIRONMENT})
  if(ARG_XVFB)
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:${name}>)
    # One X server at a time: parallel "xvfb-run -a" starts race for display numbers.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "xvfb;${name}"
      RESOURCE_LOCK xvfb ENVIRONMENT "${env}")
  else()
    if(ARG_GUI)
      list(APPEND env QT_QPA_PLATFORM=offscreen)
    endif()
    # The executable's name is a label of each of its tests, so that a run can
    # pick executables (the sanitizer run takes the headless ones). An empty
    # ENVIRONMENT would take LABELS as its value and drop the label.
    if(env)
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name} ENVIRONMENT "${env}")
    else()
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY DORVILEX_TESTS ${name})
endfunction()

# dorvilex_add_benchmark(<name> SOURCES <files...> [LIBS <libs...>])
function(dorvilex_add_benchmark name)
  if(NOT DORVILEX_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  target_link_libraries(${name} PRIVATE benchmark::benchmark_main ${ARG_LIBS})
  _dorvilex_warnings(${name})
endfunction()

# Adds every immediate sub-folder that has a CMakeLists.txt, in name order,
# so that a new subsystem needs no edit of its area's list.
function(dorvilex_add_subdirectories)
  file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  list(SORT children)
  foreach(child ${children})
    get_filename_component(dir "${child}" DIRECTORY)
    add_subdirectory("${dir}")
  endforeach()
endfunction()

function(_dorvilex_collect_links target out)
  set(seen ${${out}})
  if(NOT TARGET ${target} OR target IN_LIST seen)
    return()
  endif()
  list(APPEND seen ${target})
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    _dorvilex_collect_links(${aliased} seen)
  endif()
  get_target_property(type ${target} TYPE)
  set(props INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND props LINK_LIBRARIES)
  endif()
  foreach(prop ${props})
    get_target_property(libs ${target} ${prop})
    if(libs)
      foreach(lib ${libs})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        _dorvilex_collect_links(${lib} seen)
      endforeach()
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Headless libraries must never see a GUI module, directly or through a dependency.
# Also writes <build>/layers.txt for scripts/check-layers, which reads what the
# objects really included from the build's dependency log.
function(dorvilex_check_headless_libraries)
  get_property(libs GLOBAL PROPERTY DORVILEX_HEADLESS_LIBS)
  get_property(ui_libs GLOBAL PROPERTY DORVILEX_UI_LIBS)
  set(layers "")
  foreach(lib ${libs})
    string(APPEND layers "headless ${lib}\n")
  endforeach()
  foreach(entry ${ui_libs})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 ui_name)
    list(GET parts 1 ui_dir)
    file(RELATIVE_PATH ui_dir "${CMAKE_SOURCE_DIR}" "${ui_dir}")
    string(APPEND layers "ui ${ui_name} ${ui_dir}\n")
  endforeach()
  file(WRITE "${CMAKE_BINARY_DIR}/layers.txt" "${layers}")

  # Test executables that reach no UI library and no Qt module beyond the
  # headless ones (and QtTest), and need no other program built.
  get_property(tests GLOBAL PROPERTY DORVILEX_TESTS)
  set(headless_tests "")
  foreach(test ${tests})
    set(reached "")
    _dorvilex_collect_links(${test} reached)
    set(headless TRUE)
    # A test that needs built programs (end-to-end runs) needs the UI too.
    get_target_property(needs ${test} MANUALLY_ADDED_DEPENDENCIES)
    if(needs)
      set(headless FALSE)
    endif()
    foreach(dep ${reached})
      if(dep MATCHES "^Qt6::" AND NOT dep IN_LIST DORVILEX_QT_HEADLESS_MODULES
         AND NOT dep IN_LIST DORVILEX_QT_HEADLESS_INTERNALS AND NOT dep STREQUAL "Qt6::Test")
        set(headless FALSE)
      elseif(TARGET ${dep} AND NOT dep STREQUAL test)
        get_target_property(defs ${dep} INTERFACE_COMPILE_DEFINITIONS)
        if(defs AND "DORVILEX_UI_MODULE" IN_LIST defs)
          set(headless FALSE)
        endif()
      endif()
    endforeach()
    if(headless)
      string(APPEND headless_tests "${test}\n")
    endif()
  endforeach()
  get_property(extra GLOBAL PROPERTY DORVILEX_HEADLESS_EXTRA_TESTS)
  foreach(test ${extra})
    string(APPEND headless_tests "${test}\n")
  endforeach()
  file(WRITE "${CMAKE_BINARY_DIR}/headless_tests.txt" "${headless_tests}")
  foreach(lib ${libs})
    set(reached "")
    _dorvilex_collect_links(${lib} reached)
    foreach(dep ${reached})
      if(dep MATCHES "^Qt6::" AND NOT dep IN_LIST DORVILEX_QT_HEADLESS_MODULES
         AND NOT dep IN_LIST DORVILEX_QT_HEADLESS_INTERNALS)
        message(FATAL_ERROR "Headless library '${lib}' reaches the Qt module '${dep}'; "
          "a headless library may reach only ${DORVILEX_QT_HEADLESS_MODULES}")
      endif()
      if(TARGET ${dep} AND NOT dep STREQUAL lib)
        get_target_property(defs ${dep} INTERFACE_COMPILE_DEFINITIONS)
        if(defs AND "DORVILEX_UI_MODULE" IN_LIST defs)
          message(FATAL_ERROR "Headless library '${lib}' links the UI library '${dep}'")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
