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

# lm_module(NAME DIRS dir... DEPS dep...)
# A static library made of the .cpp files found directly in DIRS. A module
# whose folders hold no source yet is an interface library, so layers can be
# filled in one at a time.
function(lm_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_precompile_headers(${name} REUSE_FROM lm_pch)
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# lm_test(NAME DIRS dir... DEPS dep...)
# One GoogleTest executable from the *_test.cpp files of DIRS (not recursive).
function(lm_test name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*_test.cpp")
    list(APPEND sources ${found})
  endforeach()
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
