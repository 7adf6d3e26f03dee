# Precompiled headers for our libraries and tests (see docs/BUILD.md).
#
# Parsing the standard library, Qt, the JSON library and GoogleTest costs one
# to four seconds in every object that includes them; loading them
# precompiled costs under one. A few precompiled headers serve every target
# (PRECOMPILE_HEADERS_REUSE_FROM): GCC accepts one only with the same
# code-generation and debug options, which all libraries and tests of a build
# tree share (each tree, the sanitizer's too, builds its own). A target gets
# the kind its links already give it, so that a headless library is never
# handed a GUI header: scripts/check-layers reads what every object included,
# and the headers in a precompiled header count.
option(DORVILEX_PRECOMPILE_HEADERS "Precompile the heavy common headers of libraries and tests" ON)

set(_DORVILEX_PCH_HEADERS_std
  <algorithm> <array> <cmath> <cstdint> <functional> <limits> <map> <memory> <optional> <set>
  <string> <string_view> <utility> <vector> <app/core/json/JsonTemplates.h>)
set(_DORVILEX_PCH_HEADERS_core ${_DORVILEX_PCH_HEADERS_std}
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QElapsedTimer> <QFile> <QFileInfo>
  <QObject> <QPointer> <QRegularExpression> <QString> <QStringList> <QTimer> <QUrl>)
set(_DORVILEX_PCH_HEADERS_widgets ${_DORVILEX_PCH_HEADERS_core}
  <QApplication> <QColor> <QDialog> <QEvent> <QFrame> <QHBoxLayout> <QImage> <QLabel>
  <QLineEdit> <QMouseEvent> <QPainter> <QPainterPath> <QPlainTextEdit> <QPushButton>
  <QScrollArea> <QToolButton> <QVBoxLayout> <QWidget>)
# No test of ours uses GoogleMock: its header cost every test object a tenth
# of a second and more at the end of the object, for nothing.
set(_DORVILEX_PCH_HEADERS_test <gtest/gtest.h>)
set(_DORVILEX_PCH_LIBS_std core_json)
set(_DORVILEX_PCH_LIBS_core ${_DORVILEX_PCH_LIBS_std} Qt6::Core)
set(_DORVILEX_PCH_LIBS_widgets ${_DORVILEX_PCH_LIBS_core} Qt6::Widgets)
set(_DORVILEX_PCH_LIBS_test GTest::gtest)

# Sources compiled without the precompiled header. GCC 12 loses the
# diagnostic pragmas of a precompiled header, among them those with which
# libstdc++ silences its false -Warray-bounds and -Wstringop-overflow reports
# inside std::string; these sources trip them (the error points into
# bits/char_traits.h). They compile on their own, as before. (The lathe's
# stock benchmark names a variable `slots`, which Qt's header makes a macro.)
set(_DORVILEX_PCH_SKIP
  app/dialects/engines/tests/DinPlusTranslationTest.cpp
  app/dialects/expression/tests/DialectExpressionTest.cpp
  app/dialects/tokenizers/tests/RobustnessTest.cpp
  bench/codes/SeedingBenchmark.cpp
  bench/controllers/SelectionBenchmark.cpp
  bench/lathe/StockCutBenchmark.cpp
  bench/reference/CodeSearchBenchmark.cpp
  tools/lathe-run/RecordingLatheMachine.cpp
  tools/local_backend/BackendDatabase.cpp)

# The target that builds the precompiled header of one kind ("core",
# "test_widgets", …), made on first use.
function(_dorvilex_pch_owner kind out)
  set(owner dorvilex_pch_${kind})
  if(NOT TARGET ${owner})
    string(REGEX REPLACE "^test_" "" base "${kind}")
    set(headers ${_DORVILEX_PCH_HEADERS_${base}})
    set(libs ${_DORVILEX_PCH_LIBS_${base}})
    if(kind MATCHES "^test_")
      list(APPEND headers ${_DORVILEX_PCH_HEADERS_test})
      list(APPEND libs ${_DORVILEX_PCH_LIBS_test})
    endif()
    set(stub "${CMAKE_BINARY_DIR}/pch/${owner}.cpp")
    file(CONFIGURE OUTPUT "${stub}" CONTENT "// Carries the precompiled header ${owner}.\n")
    add_library(${owner} OBJECT "${stub}")
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    target_link_libraries(${owner} PRIVATE ${libs})
    set(pch "")
    foreach(header ${headers})
      list(APPEND pch "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
    target_precompile_headers(${owner} PRIVATE ${pch})
    _dorvilex_warnings(${owner})
    if(kind MATCHES "^test_")
      _dorvilex_test_optimization(${owner})
    endif()
  endif()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# Gives every library, test, benchmark and corpus replay its precompiled header; called once, after
# every target is declared (the links decide the kind).
function(dorvilex_precompile_headers)
  if(NOT DORVILEX_PRECOMPILE_HEADERS)
    return()
  endif()
  get_property(libs GLOBAL PROPERTY DORVILEX_ALL_LIBS)
  get_property(tests GLOBAL PROPERTY DORVILEX_TESTS)
  # Benchmarks and the corpus replays compile at the libraries' level and take
  # the libraries' kinds.
  get_property(benchmarks GLOBAL PROPERTY DORVILEX_BENCHMARKS)
  get_property(replays GLOBAL PROPERTY DORVILEX_HEADLESS_EXTRA_TESTS)
  # The other targets of ours that compile C++: the tools' programs, the
  # end-to-end drivers, the tests' mains. Each parsed the standard library,
  # Qt and the JSON library on its own (5 to 16 CPU seconds an object).
  _dorvilex_other_compiled_targets("${CMAKE_SOURCE_DIR}" others)
  list(REMOVE_ITEM others ${libs} ${tests} ${benchmarks} ${replays})
  # core_json compiles what the precompiled header declares: it cannot use it.
  list(REMOVE_ITEM libs core_json)
  list(REMOVE_ITEM others core_json)
  foreach(target ${libs} ${tests} ${benchmarks} ${replays} ${others})
    set(reached "")
    _dorvilex_collect_links(${target} reached)
    if("Qt6::Widgets" IN_LIST reached)
      set(kind widgets)
    elseif("Qt6::Core" IN_LIST reached)
      set(kind core)
    else()
      set(kind std)
    endif()
    if(target IN_LIST tests)
      set(kind test_${kind})
    endif()
    _dorvilex_pch_owner(${kind} owner)
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${owner})
    if(target IN_LIST benchmarks OR target IN_LIST replays OR target IN_LIST others)
      # An executable that reaches Qt only through a library's private link
      # lacks the header's include folders, and GCC takes a precompiled header
      # only with the -fPIC it was built with (Qt's executables have it).
      target_link_libraries(${target} PRIVATE ${_DORVILEX_PCH_LIBS_${kind}})
      target_compile_options(${target} PRIVATE -fPIC)
    endif()
    # The header declares the JSON library's heavy templates, compiled once
    # in core_json: every object that uses them needs it at link time.
    target_link_libraries(${target} PRIVATE core_json)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
      file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${path}")
      if(rel IN_LIST _DORVILEX_PCH_SKIP)
        set_source_files_properties("${path}" TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# Targets under dir that compile C++ and are none of the precompiled headers'
# own. Left out: the static libraries that are not ours (the tests' mains and
# support: the header's link to core_json would make them reach our libraries
# and get shared twins, and the allocation counter must stay in the test's own
# executable), what ships beside the application library (the runner's
# programs, built as they are), the fuzz folder (its replays take the header
# as tests do; libFuzzer's own binaries are built with clang as they are),
# objects built apart from the build (EXCLUDE_FROM_ALL: the layer check's
# probes compile on their own) and targets whose sources all skip the header.
function(_dorvilex_other_compiled_targets dir out)
  set(found "")
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(apart ${target} EXCLUDE_FROM_ALL)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${source_dir}")
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR apart OR target MATCHES "^dorvilex_pch_" OR rel MATCHES "^(runner|fuzz)(/|$)")
      continue()
    endif()
    set(compiles FALSE)
    foreach(source ${sources})
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
      file(RELATIVE_PATH source_rel "${CMAKE_SOURCE_DIR}" "${path}")
      if(path MATCHES "\\.(cpp|cc|cxx)$" AND NOT source_rel IN_LIST _DORVILEX_PCH_SKIP)
        set(compiles TRUE)
      endif()
    endforeach()
    if(compiles)
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    _dorvilex_other_compiled_targets("${subdir}" more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
