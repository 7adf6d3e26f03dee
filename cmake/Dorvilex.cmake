# Build helpers shared by every subsystem. See docs/ARCHITECTURE.md.

include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/UnityBuild.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/MocWhereNeeded.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/SharedTestLinks.cmake)

# The only Qt modules a headless library may reach; any other Qt6:: target
# (Gui, Widgets, WebEngine, Svg, Multimedia, …) makes the configure step fail.
set(DORVILEX_QT_HEADLESS_MODULES Qt6::Core Qt6::Network Qt6::Concurrent Qt6::Sql)
# Targets Qt's own packages put under those modules, and D-Bus, which the
# credential store (QtKeychain) talks to and which is no GUI module.
set(DORVILEX_QT_HEADLESS_INTERNALS Qt6::Platform Qt6::GlobalConfig Qt6::GlobalConfigPrivate
  Qt6::CorePrivate Qt6::NetworkPrivate Qt6::DBus)

# The pictures a second the web pages draw in the page tests that do not
# measure drawing (dorvilex_add_test's FRAME_TESTS).
set(DORVILEX_PAGE_TEST_FRAME_RATE 10)

# The header every header of a UI library includes (see app/core/base/UiOnly.h).
set(DORVILEX_UI_GUARD_INCLUDE "#include \"app/core/base/UiOnly.h\"")

# DORVILEX_SANITIZE builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (scripts/test --sanitize builds and runs only the
# tests declared SANITIZE and the corpus replays, listed in
# <build>/sanitize_tests.txt). -Og keeps what the
# checks need (UndefinedBehaviorSanitizer's object-size check finds the
# allocation's size, as at -O1) and compiles the instrumented code in about
# three fifths of -O1's time.
if(DORVILEX_SANITIZE)
  add_compile_options(-Og -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

function(_dorvilex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(DORVILEX_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
    # The sanitizers' instrumentation at -Og makes GCC guess at uninitialised
    # reads inside std::optional, std::function and std::regex that are not
    # there; the normal build keeps this warning an error.
    if(DORVILEX_SANITIZE)
      target_compile_options(${target} PRIVATE -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()

# A test's own code compiles unoptimised in an optimised build: GCC's -O2
# spends its time on code that runs a few times per test (GoogleTest's macros,
# the cases' set-up); -Og halves it, -O0 takes a sixth less again. The
# libraries under test keep the build's level, so what the tests check is the
# code that ships. Targets that share a test's precompiled header must match
# it. (The sanitizer tree keeps -Og for tests too: see above.) There a test's
# own code checks each load and store through AddressSanitizer's run-time
# calls instead of inline: the same checks, a tenth less compile time for the
# test objects; the libraries under test keep the faster inline checks.
function(_dorvilex_test_optimization target)
  if(DORVILEX_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:--param=asan-instrumentation-with-call-threshold=0>)
  else()
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O0>)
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

# The tiers, lowest first. A library may link libraries of lower tiers, and of
# its own tier; a feature only its own area's features, or an area of
# DORVILEX_FEATURE_PEERS. docs/ARCHITECTURE.md says what goes in each tier.
set(DORVILEX_TIERS core cnc domain ui features shell entry)
# Feature areas that build on another feature area ("lathe_cad>lathe": lathe
# CAD/CAM may link the lathe; the code reference's screens open the controls
# screens of the catalogue). The drawings area app/cad needs no entry: its
# libraries stand in the domain and ui tiers, below every machine.
set(DORVILEX_FEATURE_PEERS lathe_cad>lathe milling_cad>milling milling_cam>milling
  milling_cam>milling_cad reference>controllers)
# Edges that break the rules today, each written "from>to" (a library edge) or
# "cycle:a,b,…" (an area cycle). The list only shrinks: an entry that no longer
# occurs fails the configure step too, so that it is taken off.
set(DORVILEX_TIER_EXCEPTIONS_FILE "${CMAKE_CURRENT_LIST_DIR}/tier-exceptions.txt")

# dorvilex_add_library(<name> TIER <tier> [UI] [PURE] [NOT_IN_APP]
#   SOURCES <files...> [PUBLIC_LIBS <libs...>] [PRIVATE_LIBS <libs...>])
#
# TIER is one of DORVILEX_TIERS; the library's area is the folder under app/
# (or runner, tools) it sits in.
#
# A static library for one subsystem. Without UI it is headless: it may link
# only QtCore/QtNetwork, and the configure step fails if a GUI module reaches
# it through any dependency (only the modules in DORVILEX_QT_HEADLESS_MODULES
# are allowed), and every header of a UI library includes the UI guard, which
# stops a headless compile that includes it. Headers are included from the source root, as in
# #include "app/core/base/Preferences.h". Unless NOT_IN_APP is given the
# library is linked into the application library `app`. A PURE library links
# no Qt at all, through any dependency (the plain-data kernels every engine
# shares); the configure step fails when one does.
function(dorvilex_add_library name)
  cmake_parse_arguments(ARG "UI;PURE;NOT_IN_APP" "TIER" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_TIER OR NOT ARG_TIER IN_LIST DORVILEX_TIERS)
    message(FATAL_ERROR "Library '${name}' must declare its TIER, one of: ${DORVILEX_TIERS}")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  _dorvilex_area_of("${CMAKE_CURRENT_SOURCE_DIR}" area)
  set_target_properties(${name} PROPERTIES DORVILEX_TIER ${ARG_TIER} DORVILEX_AREA ${area})
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set_property(GLOBAL APPEND PROPERTY DORVILEX_ALL_LIBS ${name})
  set_property(GLOBAL APPEND PROPERTY DORVILEX_LIB_FOLDERS "${name}=${folder}")
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  _dorvilex_warnings(${name})
  if(ARG_PURE AND ARG_UI)
    message(FATAL_ERROR "Library '${name}' cannot be both UI and PURE")
  endif()
  if(ARG_PURE)
    set_property(GLOBAL APPEND PROPERTY DORVILEX_PURE_LIBS ${name})
  endif()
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

# An executable of our own in <build>/<folder>, linked with LIBS and held to
# our warnings: a test, a benchmark, a tool.
function(_dorvilex_add_executable name folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/${folder}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  _dorvilex_warnings(${name})
endfunction()

# dorvilex_add_dev_tool(<name> SOURCES <files...> LIBS <libs...>)
# A headless tool for developers and tests, beside the others in
# <build>/tools/bin and not among the deliverables in bin/.
function(dorvilex_add_dev_tool name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  _dorvilex_add_executable(${name} tools/bin SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
endfunction()

# The area of a folder: app/<area>/…, or the top folder (runner, tools).
function(_dorvilex_area_of dir out)
  file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${dir}")
  string(REPLACE "/" ";" parts "${rel}")
  list(GET parts 0 top)
  list(LENGTH parts count)
  if(top STREQUAL "app" AND count GREATER 1)
    list(GET parts 1 top)
  endif()
  set(${out} ${top} PARENT_SCOPE)
endfunction()

# dorvilex_add_test(<name> SOURCES <files...> [LIBS <libs...>]
#   [GUI] [XVFB] [SANITIZE] [TIMEOUT <seconds>] [COST <seconds>]
#   [ENVIRONMENT <k=v...>] [DEFINITIONS <NAME=value...>])
#
# One GoogleTest executable. Its main creates a QCoreApplication, or a
# QApplication with GUI (run on the offscreen platform) or XVFB (run whole
# on an X server of its own, scripts/with-xvfb, for web views and real
# windows). The source tree's and the build's folders come from
# tests/support/SourcePaths.h, which every test links through its main: a
# folder in the command line would make each clone folder's objects differ
# for the compiler cache (see docs/BUILD.md).
# DEFINITIONS are further compile definitions of the test.
# FRAME_TESTS (XVFB only), a gtest filter, names the tests that need the
# pages to draw every frame (they measure how fast the pages draw, or wait
# for many drawn frames): they run as a test of their own, <name>_frames
# (FRAME_COST its COST); the executable's other tests have the pages draw
# DORVILEX_PAGE_TEST_FRAME_RATE pictures a second (DORVILEX_FRAME_RATE): they
# check what a page shows, not how fast, and drawing in software is most of
# what they cost.
# COST (XVFB only) is about what the test takes on two cores: ctest starts the
# costliest first, where a fresh clone has no timings of its own yet, so that a
# long walk does not start last and run on alone while the other cores idle.
# SANITIZE puts the test into the sanitizer run (scripts/test --sanitize): the
# tests of libraries that read outside input (parsers, interpreters, dialects,
# files, records, servers, stores) or do memory-heavy work (stock, height map,
# contours, meshes, slicing). Such a test must be headless; the configure
# step fails otherwise.
function(dorvilex_add_test name)
  if(NOT DORVILEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;XVFB;SERIAL;SANITIZE" "TIMEOUT;COST;FILTER;FRAME_TESTS;FRAME_COST"
    "SOURCES;LIBS;ENVIRONMENT;DEFINITIONS" ${ARGN})
  if((ARG_COST OR ARG_FRAME_TESTS) AND NOT ARG_XVFB)
    message(FATAL_ERROR "Test '${name}': COST and FRAME_TESTS are for XVFB tests, which run whole as one test")
  endif()
  if(ARG_GUI OR ARG_XVFB)
    set(main test_main_gui)
  else()
    set(main test_main_core)
  endif()
  _dorvilex_add_executable(${name} tests SOURCES ${ARG_SOURCES} LIBS ${main} ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE ${ARG_DEFINITIONS})
  _dorvilex_test_optimization(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(env ${ARG_ENVIRONMENT})
  if(ARG_XVFB)
    # Each its own X server (1920x1080x24); scripts/with-xvfb takes a free
    # display without racing the others, so these tests run side by side.
    add_test(NAME ${name} COMMAND "${CMAKE_SOURCE_DIR}/scripts/with-xvfb" $<TARGET_FILE:${name}>)
    if(ARG_FRAME_TESTS)
      add_test(NAME ${name}_frames COMMAND "${CMAKE_SOURCE_DIR}/scripts/with-xvfb" $<TARGET_FILE:${name}>)
      set_tests_properties(${name}_frames PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "xvfb;${name}"
        ENVIRONMENT "${env};GTEST_FILTER=${ARG_FRAME_TESTS}")
      if(ARG_FRAME_COST)
        set_tests_properties(${name}_frames PROPERTIES COST ${ARG_FRAME_COST})
      endif()
      list(APPEND env "GTEST_FILTER=-${ARG_FRAME_TESTS}" "DORVILEX_FRAME_RATE=${DORVILEX_PAGE_TEST_FRAME_RATE}")
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "xvfb;${name}"
      ENVIRONMENT "${env}")
    if(ARG_COST)
      set_tests_properties(${name} PROPERTIES COST ${ARG_COST})
    endif()
  else()
    if(ARG_GUI)
      list(APPEND env QT_QPA_PLATFORM=offscreen)
    endif()
    # The executable's name is a label of each of its tests, so that a run can
    # pick executables (the sanitizer run takes the headless ones). An empty
    # ENVIRONMENT would take LABELS as its value and drop the label.
    # FILTER keeps a gtest filter's tests; SERIAL runs each alone (a timing
    # measurement that other tests' load would spoil).
    set(extra)
    if(ARG_FILTER)
      list(APPEND extra TEST_FILTER "${ARG_FILTER}")
    endif()
    set(serial)
    if(ARG_SERIAL)
      set(serial RUN_SERIAL TRUE)
    endif()
    if(env)
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${extra}
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name} ENVIRONMENT "${env}" ${serial})
    else()
      gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 ${extra}
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name} ${serial})
    endif()
  endif()
  set_property(GLOBAL APPEND PROPERTY DORVILEX_TESTS ${name})
  if(ARG_SANITIZE)
    set_property(GLOBAL APPEND PROPERTY DORVILEX_SANITIZE_TESTS ${name})
  endif()
endfunction()

# dorvilex_add_benchmark(<name> SOURCES <files...> [LIBS <libs...>])
function(dorvilex_add_benchmark name)
  if(NOT DORVILEX_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  _dorvilex_add_executable(${name} bench SOURCES ${ARG_SOURCES} LIBS benchmark::benchmark_main ${ARG_LIBS})
  # scripts/bench builds them all through one target and runs the ones listed.
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
    file(WRITE "${CMAKE_BINARY_DIR}/benchmarks.txt" "")
  endif()
  add_dependencies(benchmarks ${name})
  file(APPEND "${CMAKE_BINARY_DIR}/benchmarks.txt" "${name}\n")
  # The libraries' precompiled headers and AUTOMOC only where there is
  # something to moc, as for the libraries (the code they time stays -O2).
  set_property(GLOBAL APPEND PROPERTY DORVILEX_BENCHMARKS ${name})
endfunction()

# dorvilex_add_shot_tool(<name> SOURCES <files...> [LIBS <libs...>])
#
# A screenshot or walkthrough tool, for a look by eye: built with the tests
# unless DORVILEX_BUILD_DEV_TOOLS is off, into <build>/tests, on the shared
# start-up of tools_shots (tools/shots).
function(dorvilex_add_shot_tool name)
  if(NOT DORVILEX_BUILD_DEV_TOOLS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  _dorvilex_add_executable(${name} tests SOURCES ${ARG_SOURCES} LIBS tools_shots ${ARG_LIBS})
endfunction()

# A page module's tests under node's own runner (plain JavaScript, no browser):
# `script` is beside the calling folder; without node, a warning says what is not run.
function(dorvilex_add_node_test name script what)
  if(NOT DORVILEX_BUILD_TESTS)
    return()
  endif()
  find_program(DORVILEX_NODE node)
  if(NOT DORVILEX_NODE)
    message(WARNING "node missing: ${what} are not run")
    return()
  endif()
  add_test(NAME ${name} COMMAND "${DORVILEX_NODE}" --test "${CMAKE_CURRENT_SOURCE_DIR}/${script}")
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

# PURE libraries must never reach Qt, directly or through a dependency.
function(dorvilex_check_pure_libraries)
  get_property(pure_libs GLOBAL PROPERTY DORVILEX_PURE_LIBS)
  foreach(lib ${pure_libs})
    set(reached "")
    _dorvilex_collect_links(${lib} reached)
    foreach(dep ${reached})
      if(dep MATCHES "^Qt6::")
        message(FATAL_ERROR "The pure library '${lib}' reaches the Qt module '${dep}'; "
          "a PURE library links no Qt at all")
      endif()
    endforeach()
  endforeach()
endfunction()

# Headless libraries must never see a GUI module, directly or through a dependency.
# Also writes <build>/layers.txt for scripts/check-layers, which reads what the
# objects really included from the build's dependency log.
function(dorvilex_check_headless_libraries)
  get_property(libs GLOBAL PROPERTY DORVILEX_HEADLESS_LIBS)
  get_property(ui_libs GLOBAL PROPERTY DORVILEX_UI_LIBS)
  get_property(pure_libs GLOBAL PROPERTY DORVILEX_PURE_LIBS)
  set(layers "")
  foreach(lib ${libs})
    string(APPEND layers "headless ${lib}\n")
  endforeach()
  foreach(lib ${pure_libs})
    string(APPEND layers "pure ${lib}\n")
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
  _dorvilex_write_sanitize_selection("${headless_tests}")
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

# <build>/sanitize_tests.txt: the tests declared SANITIZE and the corpus
# replays, what scripts/test --sanitize builds and runs. A SANITIZE test that is
# not a headless test executable would pull the widgets into the sanitizer tree
# (or name nothing there), so the configure step fails on one.
function(_dorvilex_write_sanitize_selection headless_text)
  string(REPLACE "\n" ";" headless "${headless_text}")
  get_property(selected GLOBAL PROPERTY DORVILEX_SANITIZE_TESTS)
  get_property(extra GLOBAL PROPERTY DORVILEX_HEADLESS_EXTRA_TESTS)
  set(errors "")
  set(text "")
  foreach(test ${selected} ${extra})
    if(NOT TARGET ${test})
      list(APPEND errors "'${test}' is no target")
    elseif(NOT test IN_LIST headless)
      list(APPEND errors "'${test}' is not a headless test (it reaches a UI library, a GUI module or a built program)")
    else()
      string(APPEND text "${test}\n")
    endif()
  endforeach()
  if(errors)
    list(JOIN errors "\n  " errors)
    message(FATAL_ERROR "The sanitizer run's selection (SANITIZE):\n  ${errors}")
  endif()
  file(WRITE "${CMAKE_BINARY_DIR}/sanitize_tests.txt" "${text}")
endfunction()

# Our libraries a library links directly (PUBLIC and PRIVATE).
function(_dorvilex_direct_links target out)
  set(found "")
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${target} ${prop})
    if(libs)
      foreach(lib ${libs})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(TARGET ${lib})
          get_target_property(tier ${lib} DORVILEX_TIER)
          if(tier AND NOT lib IN_LIST found)
            list(APPEND found ${lib})
          endif()
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Fails on a library edge that goes up a tier, on a feature that links another
# feature area outside DORVILEX_FEATURE_PEERS, and on a cycle between areas,
# unless the exceptions file lists it; fails as well on an exception that no
# longer occurs. Writes each library's tier, area, folder and link closure into
# <build>/tiers.txt for scripts/check-layers.
function(dorvilex_check_tiers)
  get_property(libs GLOBAL PROPERTY DORVILEX_ALL_LIBS)
  get_property(folders GLOBAL PROPERTY DORVILEX_LIB_FOLDERS)
  set(exceptions "")
  if(EXISTS "${DORVILEX_TIER_EXCEPTIONS_FILE}")
    file(STRINGS "${DORVILEX_TIER_EXCEPTIONS_FILE}" lines)
    foreach(line ${lines})
      string(STRIP "${line}" line)
      # "include:" entries are scripts/check-layers' (what objects included).
      if(line AND NOT line MATCHES "^#" AND NOT line MATCHES "^include:")
        list(APPEND exceptions "${line}")
      endif()
    endforeach()
  endif()
  set(seen_exceptions "")
  set(errors "")
  set(areas "")
  set(tiers_text "")
  foreach(lib ${libs})
    get_target_property(tier ${lib} DORVILEX_TIER)
    get_target_property(area ${lib} DORVILEX_AREA)
    list(FIND DORVILEX_TIERS ${tier} rank)
    if(NOT area IN_LIST areas)
      list(APPEND areas ${area})
      set(area_edges_${area} "")
    endif()
    _dorvilex_direct_links(${lib} deps)
    foreach(dep ${deps})
      get_target_property(dep_tier ${dep} DORVILEX_TIER)
      get_target_property(dep_area ${dep} DORVILEX_AREA)
      list(FIND DORVILEX_TIERS ${dep_tier} dep_rank)
      if(NOT dep_area STREQUAL area AND NOT dep_area IN_LIST area_edges_${area})
        list(APPEND area_edges_${area} ${dep_area})
      endif()
      set(why "")
      if(dep_rank GREATER rank)
        set(why "the ${tier} library '${lib}' links '${dep}' of the higher tier ${dep_tier}")
      elseif(tier STREQUAL "features" AND dep_tier STREQUAL "features"
             AND NOT dep_area STREQUAL area AND NOT "${area}>${dep_area}" IN_LIST DORVILEX_FEATURE_PEERS)
        set(why "the feature '${lib}' (${area}) links the feature '${dep}' of another area (${dep_area})")
      endif()
      if(why)
        if("${lib}>${dep}" IN_LIST exceptions)
          list(APPEND seen_exceptions "${lib}>${dep}")
        else()
          list(APPEND errors "${why} (${lib}>${dep})")
        endif()
      endif()
    endforeach()
    set(closure "")
    _dorvilex_collect_links(${lib} closure)
    set(ours "")
    foreach(dep ${closure})
      if(TARGET ${dep} AND NOT dep STREQUAL lib)
        get_target_property(dep_tier ${dep} DORVILEX_TIER)
        if(dep_tier)
          list(APPEND ours ${dep})
        endif()
      endif()
    endforeach()
    list(JOIN ours " " ours)
    string(APPEND tiers_text "lib ${lib} ${tier} ${area} ${ours}\n")
  endforeach()
  foreach(entry ${folders})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 lib)
    list(GET parts 1 folder)
    string(APPEND tiers_text "folder ${lib} ${folder}\n")
  endforeach()
  file(WRITE "${CMAKE_BINARY_DIR}/tiers.txt" "${tiers_text}")

  # Areas that reach each other form a cycle; name each cycle once, by its
  # sorted members.
  foreach(area ${areas})
    set(reach ${area_edges_${area}})
    set(frontier ${reach})
    while(frontier)
      set(next "")
      foreach(a ${frontier})
        foreach(b ${area_edges_${a}})
          if(NOT b IN_LIST reach)
            list(APPEND reach ${b})
            list(APPEND next ${b})
          endif()
        endforeach()
      endforeach()
      set(frontier ${next})
    endwhile()
    set(reach_${area} ${reach})
  endforeach()
  set(cycles "")
  foreach(area ${areas})
    if(area IN_LIST reach_${area})
      set(members "")
      foreach(other ${areas})
        if(other IN_LIST reach_${area} AND area IN_LIST reach_${other})
          list(APPEND members ${other})
        endif()
      endforeach()
      list(SORT members)
      list(JOIN members "," members)
      if(NOT "cycle:${members}" IN_LIST cycles)
        list(APPEND cycles "cycle:${members}")
      endif()
    endif()
  endforeach()
  foreach(cycle ${cycles})
    if(cycle IN_LIST exceptions)
      list(APPEND seen_exceptions "${cycle}")
    else()
      string(REPLACE "cycle:" "" members "${cycle}")
      list(APPEND errors "the areas ${members} depend on each other (${cycle})")
    endif()
  endforeach()
  foreach(entry ${exceptions})
    if(NOT entry IN_LIST seen_exceptions)
      list(APPEND errors "'${entry}' in ${DORVILEX_TIER_EXCEPTIONS_FILE} no longer occurs: take it off")
    endif()
  endforeach()
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "Tier rules broken:\n  ${text}")
  endif()
endfunction()
