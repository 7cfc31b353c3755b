# The save-file image writer: tests build their saves with it, the fuzz seed writer
# its playable slots. It needs nothing but the save layout, so the fuzz build (which
# has no test libraries) links it too.
if(NOT TARGET talvin_test_save_writer)
  add_library(talvin_test_save_writer STATIC ${CMAKE_SOURCE_DIR}/tests/support/SaveFileWriter.cpp)
endif()
