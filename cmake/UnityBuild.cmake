# Unity builds for our libraries and tests (see docs/BUILD.md).
#
# Most of an object's compile time goes to the headers and to the inline and
# template code they bring (the JSON library, Qt, GoogleTest), paid again in
# every source. A unity build compiles a target's sources in batches, each
# batch as one object, so that they are paid once per batch.
#
# Joined sources see each other's file-local names: scripts/unity-batches
# reads every target's sources and leaves out of the batches those that would
# clash with, or change the meaning of, a source before them; they compile on
# their own. The plan is made when CMake configures: after adding a helper
# that clashes, configure again (a compile error says so).
#
# The batch files are our own rather than CMake's UNITY_BUILD, whose files
# include each source by its absolute path: their text would differ in every
# clone folder, and the compiler cache would miss them all. Ours include each
# source from the source root, which every target has on its include path.
option(DORVILEX_UNITY_BUILD "Compile the sources of each library and test in batches" ON)
set(DORVILEX_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity batch")

# Joins the sources of every library and test; called once, after every
# target is declared.
function(dorvilex_unity_builds)
  if(NOT DORVILEX_UNITY_BUILD)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  get_property(libs GLOBAL PROPERTY DORVILEX_ALL_LIBS)
  get_property(tests GLOBAL PROPERTY DORVILEX_TESTS)
  set(listing "")
  foreach(target ${libs} ${tests})
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(joined "")
    foreach(source ${sources})
      get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
      if(NOT path MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      # A source the build writes compiles alone: there is nothing to read yet,
      # and the source root does not reach it.
      get_source_file_property(apart "${path}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(generated "${path}" TARGET_DIRECTORY ${target} GENERATED)
      string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
      if(NOT apart AND NOT generated AND in_build EQUAL -1 AND EXISTS "${path}")
        list(APPEND joined "${path}")
      endif()
    endforeach()
    list(LENGTH joined count)
    if(count LESS 2)
      continue()
    endif()
    foreach(path ${joined})
      string(APPEND listing "${target}\t${path}\n")
    endforeach()
  endforeach()
  set(listing_file "${CMAKE_BINARY_DIR}/unity-sources.txt")
  file(WRITE "${listing_file}" "${listing}")
  execute_process(
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/scripts/unity-batches"
            --batch-size ${DORVILEX_UNITY_BATCH_SIZE} "${listing_file}"
    OUTPUT_VARIABLE batch_lines
    COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" lines "${batch_lines}")
  set(targets "")
  foreach(line ${lines})
    string(REPLACE "\t" ";" parts "${line}")
    list(GET parts 0 target)
    list(GET parts 1 batch)
    list(GET parts 2 path)
    if(NOT target IN_LIST targets)
      list(APPEND targets ${target})
    endif()
    file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${path}")
    string(APPEND unity_${target}_${batch} "#include \"${rel}\"\n")
    list(APPEND unity_${target}_batches ${batch})
    # Stays in the target for editors, compiled only through its batch.
    set_source_files_properties("${path}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  foreach(target ${targets})
    get_target_property(dir ${target} BINARY_DIR)
    list(REMOVE_DUPLICATES unity_${target}_batches)
    foreach(batch ${unity_${target}_batches})
      set(file "${dir}/unity/${target}_${batch}.cpp")
      file(CONFIGURE OUTPUT "${file}" CONTENT
        "// Sources of ${target} compiled as one object (cmake/UnityBuild.cmake).\n${unity_${target}_${batch}}"
        @ONLY)
      target_sources(${target} PRIVATE "${file}")
      # GCC takes a joined source for a header, whose file-local types would
      # break the one-definition rule when they serve a class of another file
      # (a test fixture in an anonymous namespace); in a source they do not.
      set_source_files_properties("${file}" TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    endforeach()
  endforeach()
endfunction()
