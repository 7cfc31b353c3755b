# How the test programs and their fixture libraries compile. They are many small files,
# and a large part of each one's compile time went on parsing GoogleTest and the
# standard headers it pulls in, once per file and per tree. One precompiled header of
# GoogleTest and the standard headers the tests use most is built once per tree and
# reused by every target under tests/: talvin_test_build_setup(), called once after the
# last test folder, sets it on each of them, so a new test or fixture library gets it
# without a line of its own. TALVIN_TEST_PCH=OFF turns it off (e.g. to check that each
# test file includes what it uses).
option(TALVIN_TEST_PCH "Test programs share one precompiled header of GoogleTest and the standard library" ON)

if(TALVIN_TEST_PCH)
  add_library(talvin_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/test_pch.cpp)
  target_link_libraries(talvin_test_pch PRIVATE GTest::gtest)
  target_precompile_headers(talvin_test_pch PRIVATE
    <gtest/gtest.h>
    <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <map> <memory> <optional> <set> <string> <string_view> <thread>
    <vector>)
endif()

function(_talvin_test_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _talvin_test_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(talvin_test_build_setup)
  if(NOT TALVIN_TEST_PCH)
    return()
  endif()
  _talvin_test_targets(${CMAKE_CURRENT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR target STREQUAL "talvin_test_pch")
      continue()
    endif()
    get_target_property(own_pch ${target} PRECOMPILE_HEADERS)
    get_target_property(reused_pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT own_pch AND NOT reused_pch)
      target_precompile_headers(${target} REUSE_FROM talvin_test_pch)
    endif()
  endforeach()
endfunction()
