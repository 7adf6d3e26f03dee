# Build helpers shared by every subsystem. See docs/ARCHITECTURE.md.

set(DORVILEX_QT_UI_MODULES Qt6::Gui Qt6::Widgets Qt6::Svg Qt6::SvgWidgets Qt6::OpenGL
  Qt6::OpenGLWidgets Qt6::WebEngineWidgets Qt6::WebEngineCore Qt6::WebChannel
  Qt6::PrintSupport Qt6::Multimedia Qt6::MultimediaWidgets Qt6::Quick Qt6::Qml)

function(_dorvilex_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(DORVILEX_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# dorvilex_add_library(<name> [UI] [NOT_IN_APP]
#   SOURCES <files...> [PUBLIC_LIBS <libs...>] [PRIVATE_LIBS <libs...>])
#
# A static library for one subsystem. Without UI it is headless: it may link
# only QtCore/QtNetwork, and the configure step fails if a GUI module reaches
# it through any dependency. Headers are included from the source root, as in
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
  else()
    set_property(GLOBAL APPEND PROPERTY DORVILEX_HEADLESS_LIBS ${name})
  endif()
  if(NOT ARG_NOT_IN_APP)
    set_property(GLOBAL APPEND PROPERTY DORVILEX_APP_LIBS ${name})
  endif()
endfunction()

# dorvilex_add_test(<name> SOURCES <files...> [LIBS <libs...>]
#   [GUI] [XVFB] [TIMEOUT <seconds>] [ENVIRONMENT <k=v...>])
#
# One GoogleTest executable. Its main creates a QCoreApplication, or a
# QApplication with GUI (run on the offscreen platform) or XVFB (run whole
# under xvfb-run, for web views and real windows). TEST_DATA_DIR points at
# the test's own data/ folder.
function(dorvilex_add_test name)
  if(NOT DORVILEX_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI;XVFB" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if(ARG_GUI OR ARG_XVFB)
    target_link_libraries(${name} PRIVATE test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE test_main_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_definitions(${name} PRIVATE
    TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    DORVILEX_BIN_DIR="${DORVILEX_OUTPUT_DIR}")
  _dorvilex_warnings(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(env ${ARG_ENVIRONMENT})
  if(ARG_XVFB)
    add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1920x1080x24" $<TARGET_FILE:${name}>)
    # One X server at a time: parallel "xvfb-run -a" starts race for display numbers.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "xvfb"
      RESOURCE_LOCK xvfb ENVIRONMENT "${env}")
  else()
    if(ARG_GUI)
      list(APPEND env QT_QPA_PLATFORM=offscreen)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
  endif()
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
function(dorvilex_check_headless_libraries)
  get_property(libs GLOBAL PROPERTY DORVILEX_HEADLESS_LIBS)
  foreach(lib ${libs})
    set(reached "")
    _dorvilex_collect_links(${lib} reached)
    foreach(dep ${reached})
      if(dep IN_LIST DORVILEX_QT_UI_MODULES)
        message(FATAL_ERROR "Headless library '${lib}' reaches the GUI module '${dep}'")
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
