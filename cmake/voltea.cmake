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

# A sanitizer report stops the fuzzer at once rather than being counted and passed over.
set(VOLTEA_FUZZ_OPTIONS -fsanitize=fuzzer-no-link -fno-sanitize-recover=all)

# voltea_coverage_copy(LIB [ONLY folder...]) defines LIB_cov, LIB built with the fuzzer's
# coverage for the fuzz targets, from LIB's sources and settings; its project libraries are
# replaced by their own copies. The tests keep the plain libraries: coverage doubles their
# running time. With ONLY, just the sources in those folders (relative to LIB's) are copied and
# the rest comes from LIB itself: the copy is linked first, so an object of LIB is only taken
# for what the copy lacks. Called where LIB is defined, as the imported targets it links are
# visible there only.
function(voltea_coverage_copy lib)
  cmake_parse_arguments(PARSE_ARGV 1 COPY "" "" "ONLY")
  if(TARGET ${lib}_cov)
    return()
  endif()
  get_target_property(dir ${lib} SOURCE_DIR)
  get_target_property(srcs ${lib} SOURCES)
  set(abs)
  foreach(src ${srcs})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${dir}/${src})
    endif()
    set(wanted ON)
    if(COPY_ONLY)
      set(wanted OFF)
      foreach(folder ${COPY_ONLY})
        string(FIND "${src}" "${dir}/${folder}/" at)
        if(at EQUAL 0)
          set(wanted ON)
        endif()
      endforeach()
    endif()
    if(wanted)
      list(APPEND abs ${src})
    endif()
  endforeach()
  add_library(${lib}_cov STATIC ${abs})
  foreach(prop INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
          INTERFACE_COMPILE_DEFINITIONS COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS COMPILE_FEATURES
          PRECOMPILE_HEADERS)
    get_target_property(value ${lib} ${prop})
    if(value)
      set_property(TARGET ${lib}_cov PROPERTY ${prop} "${value}")
    endif()
  endforeach()
  get_target_property(deps ${lib} LINK_LIBRARIES)
  if(deps)
    foreach(dep ${deps})
      set(copy OFF)
      if(TARGET ${dep})
        get_target_property(type ${dep} TYPE)
        get_target_property(imported ${dep} IMPORTED)
        if(NOT imported AND type STREQUAL "STATIC_LIBRARY")
          set(copy ON)
        endif()
      endif()
      if(copy)
        voltea_coverage_copy(${dep})
        target_link_libraries(${lib}_cov PUBLIC ${dep}_cov)
      else()
        target_link_libraries(${lib}_cov PUBLIC ${dep})
      endif()
    endforeach()
  endif()
  if(COPY_ONLY)
    target_link_libraries(${lib}_cov PUBLIC ${lib})
  endif()
  target_compile_options(${lib}_cov PRIVATE ${VOLTEA_FUZZ_OPTIONS})
endfunction()
