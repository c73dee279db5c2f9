# Shared helpers: every folder lists its sources by glob so that adding a file needs no edit here.

# voltea_glob(OUT dir...) collects the .cpp files of the given folders (recursively).
function(voltea_glob out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# voltea_precompile(TARGET [HEADERS...]) parses the heavy headers every file of TARGET
# includes once per target (the JSON library alone costs each file about a second).
option(VOLTEA_PCH "Precompile the common headers" ON)
function(voltea_precompile target)
  if(NOT VOLTEA_PCH)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE
    <algorithm> <functional> <map> <memory> <optional> <string> <string_view> <vector>
    <nlohmann/json.hpp> ${ARGN})
endfunction()

# voltea_test_dir(NAME DIR LIBS...) builds every .cpp of DIR into one GoogleTest program.
function(voltea_test_dir name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  voltea_precompile(${name} <gtest/gtest.h>)
  target_compile_definitions(${name} PRIVATE
    VOLTEA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VOLTEA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
