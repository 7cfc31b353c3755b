# The list the test doubles record their calls into. Only tests and the fuzz targets
# built on test doubles link it; the fuzz build (which has no test libraries)
# includes this file too.
if(NOT TARGET talvin_test_call_trace)
  add_library(talvin_test_call_trace STATIC ${CMAKE_SOURCE_DIR}/tests/support/CallTrace.cpp)
endif()
