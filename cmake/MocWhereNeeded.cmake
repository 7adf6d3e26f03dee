# AUTOMOC only for targets that have something to moc (see docs/BUILD.md).
#
# AUTOMOC is on for every target; most of ours declare no Qt meta-object, yet
# each still paid a moc scan in every build (one the compiler cache cannot
# keep) and an empty generated source compiled with its precompiled header.
# A target keeps AUTOMOC when one of its sources, or a header beside a source
# with the same base name (the headers AUTOMOC reads), names a meta-object
# macro or includes a moc output. A class left out would fail to link, never
# build wrong.
set(_DORVILEX_MOC_PATTERN "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_INTERFACES|Q_PLUGIN_METADATA|\\.moc[\">]|moc_")

function(_dorvilex_needs_moc target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(files "")
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      # A generator expression (a batch file, an object list) is resolved later: keep AUTOMOC.
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
    list(APPEND files "${path}")
    get_filename_component(stem "${path}" NAME_WE)
    get_filename_component(folder "${path}" DIRECTORY)
    foreach(ext h hh hpp hxx H)
      list(APPEND files "${folder}/${stem}.${ext}" "${folder}/${stem}_p.${ext}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES files)
  foreach(path ${files})
    if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
      continue()
    endif()
    string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
    if(NOT in_build EQUAL -1)
      # Our own batch files include sources that were read on their own.
      continue()
    endif()
    file(STRINGS "${path}" hits REGEX "${_DORVILEX_MOC_PATTERN}" LIMIT_COUNT 1)
    if(hits)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Turns AUTOMOC off for every library, test, benchmark and corpus replay with
# nothing to moc; called once, after every target is declared.
function(dorvilex_moc_where_needed)
  get_property(libs GLOBAL PROPERTY DORVILEX_ALL_LIBS)
  get_property(tests GLOBAL PROPERTY DORVILEX_TESTS)
  get_property(benchmarks GLOBAL PROPERTY DORVILEX_BENCHMARKS)
  get_property(replays GLOBAL PROPERTY DORVILEX_HEADLESS_EXTRA_TESTS)
  foreach(target ${libs} ${tests} ${benchmarks} ${replays})
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    _dorvilex_needs_moc(${target} needed)
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()
