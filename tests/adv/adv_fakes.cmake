# The recording fake of the toolkit and the scene services the story interpreter
# calls; the interpreter's tests and its fuzz target link it in place of the toolkit.
include(${CMAKE_SOURCE_DIR}/tests/support/call_trace.cmake)
if(NOT TARGET talvin_test_adv_fakes)
  add_library(talvin_test_adv_fakes STATIC ${CMAKE_SOURCE_DIR}/tests/adv/adv_fakes.cpp)
  target_link_libraries(talvin_test_adv_fakes PUBLIC talvin_adv talvin_host talvin_test_call_trace)
endif()
