# Precompiled headers. The JSON library (and, in tests, GoogleTest) is most
# of what each source file parses; compiling it once per build and reusing it
# in every module keeps the two-pass test build short. A target whose flags
# differ silently falls back to parsing the headers.
function(lm_precompiled_headers)
  set(dummy "${CMAKE_BINARY_DIR}/lm_pch.cpp")
  file(CONFIGURE OUTPUT "${dummy}" CONTENT "// precompiled headers only\n")
  add_library(lm_pch STATIC "${dummy}")
  target_link_libraries(lm_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(lm_pch PRIVATE
    <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <vector>
    <nlohmann/json.hpp>)
  if(LUMORA_TESTS)
    find_package(GTest REQUIRED)
    add_library(lm_test_pch STATIC "${dummy}")
    target_link_libraries(lm_test_pch PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
    target_precompile_headers(lm_test_pch PRIVATE
      <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <vector>
      <nlohmann/json.hpp> <gtest/gtest.h> <gmock/gmock.h>)
  endif()
endfunction()

# lm_module(NAME DIRS dir... TREES dir... DEPS dep...)
# A static library made of the .cpp files found directly in DIRS and anywhere
# below TREES, so a new file, or a new folder under a tree, needs no edit
# here. A module whose folders hold no source yet is an interface library, so
# layers can be filled in one at a time.
function(lm_module name)
  cmake_parse_arguments(M "" "" "DIRS;TREES;DEPS" ${ARGN})
  lm_collect(sources "*.cpp" DIRS ${M_DIRS} TREES ${M_TREES})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_precompile_headers(${name} REUSE_FROM lm_pch)
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${M_DEPS})
    if(TARGET lm_layers)
      add_dependencies(${name} lm_layers)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# lm_collect(VAR PATTERN DIRS dir... TREES dir...)
# The files matching PATTERN directly in DIRS and anywhere below TREES
# (paths relative to the project), sorted. The globs are checked again at
# every build, so a file added later is picked up without a manual configure.
function(lm_collect var pattern)
  cmake_parse_arguments(M "" "" "DIRS;TREES" ${ARGN})
  set(found_all "")
  foreach(dir IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/${pattern}")
    list(APPEND found_all ${found})
  endforeach()
  foreach(dir IN LISTS M_TREES)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/${pattern}")
    list(APPEND found_all ${found})
  endforeach()
  list(REMOVE_DUPLICATES found_all)
  list(SORT found_all)
  set(${var} ${found_all} PARENT_SCOPE)
endfunction()

# lm_check_all_built(ROOT dir EXCLUDE regex... TARGET_DIRS dir...)
# Fails the configure step (and so the build, which configures again when a
# file appears) when a .cpp file below ROOT belongs to no target defined in
# TARGET_DIRS: a source or test file that is never compiled would otherwise
# go unnoticed. Paths matching one of the EXCLUDE regexes (relative to the
# project) are data, not sources.
function(lm_check_all_built)
  cmake_parse_arguments(M "" "ROOT" "EXCLUDE;TARGET_DIRS" ${ARGN})
  set(built "")
  foreach(dir IN LISTS M_TARGET_DIRS)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        continue()
      endif()
      get_target_property(sources ${target} SOURCES)
      get_target_property(base ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${base}")
        list(APPEND built "${path}")
      endforeach()
    endforeach()
  endforeach()
  file(GLOB_RECURSE present CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${M_ROOT}/*.cpp")
  set(unbuilt "")
  foreach(path IN LISTS present)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
    set(excluded FALSE)
    foreach(pattern IN LISTS M_EXCLUDE)
      if(relative MATCHES "${pattern}")
        set(excluded TRUE)
      endif()
    endforeach()
    list(FIND built "${path}" at)
    if(NOT excluded AND at EQUAL -1)
      list(APPEND unbuilt "${relative}")
    endif()
  endforeach()
  if(unbuilt)
    list(JOIN unbuilt "\n  " listed)
    message(FATAL_ERROR "These files are part of no target, so they would never be compiled:\n  ${listed}\n"
                        "Put them in a folder the build collects (cmake/modules.cmake), or name them in a target.")
  endif()
endfunction()

# lm_test(NAME DIRS dir... TREES dir... DEPS dep...)
# One GoogleTest executable from the *_test.cpp files directly in DIRS and
# anywhere below TREES.
function(lm_test name)
  cmake_parse_arguments(M "" "" "DIRS;TREES;DEPS" ${ARGN})
  lm_collect(sources "*_test.cpp" DIRS ${M_DIRS} TREES ${M_TREES})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_precompile_headers(${name} REUSE_FROM lm_test_pch)
  target_link_libraries(${name} PRIVATE ${M_DEPS} lm_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # The binaries under test are found through paths compiled into the test
  # support library (tests/support/paths.h), not through the environment.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST)
  add_dependencies(${name} lumora lumora-sandbox)
endfunction()

# Layers point down only (cmake/check_layers.cmake). Checked when the project
# is configured, and again before any module compiles whenever a file of
# src/util or src/hostsdk has changed since the last check.
function(lm_layer_check)
  set(script "${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${PROJECT_SOURCE_DIR}" -P "${script}"
                  RESULT_VARIABLE failed OUTPUT_QUIET)
  if(failed)
    message(FATAL_ERROR "A lower layer includes from a higher one (listed above).")
  endif()
  file(GLOB_RECURSE watched CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/src/util/*" "${PROJECT_SOURCE_DIR}/src/hostsdk/*")
  set(stamp "${CMAKE_BINARY_DIR}/lm_layers.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${PROJECT_SOURCE_DIR}" -P "${script}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${script}" ${watched}
    COMMENT "Checking that layers point down only"
    VERBATIM)
  add_custom_target(lm_layers DEPENDS "${stamp}")
endfunction()

# The check itself, run on small trees (tests/layers) that hold one upward
# include each, or none.
function(lm_layer_check_tests)
  set(script "${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake")
  set(trees "${PROJECT_SOURCE_DIR}/tests/layers")
  # tree | the offence the report must name ("" for a tree without one)
  set(cases
    "upward|src/hostsdk/trace/transport.cpp includes \"plugin/lmlog/gofmt.h\""
    "relative|src/hostsdk/i18n/i18n.h includes \"../../plugin/i18n/i18n.h\""
    "util_on_sdk|src/util/files.cpp includes \"hostsdk/i18n/i18n.h\""
    "clean|")
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 tree)
    list(GET parts 1 offence)
    set(test "Layers.${tree}")
    add_test(NAME "${test}" COMMAND "${CMAKE_COMMAND}" "-DROOT=${trees}/${tree}" -P "${script}")
    if(offence)
      string(REGEX REPLACE "([.+*?()^$])" "\\\\\\1" pattern "${offence}")
      set_tests_properties("${test}" PROPERTIES PASS_REGULAR_EXPRESSION "${pattern}")
      # The report alone does not prove the failure: the status must too.
      add_test(NAME "${test}.fails" COMMAND "${CMAKE_COMMAND}" "-DROOT=${trees}/${tree}" -P "${script}")
      set_tests_properties("${test}.fails" PROPERTIES WILL_FAIL TRUE)
    endif()
  endforeach()
endfunction()
