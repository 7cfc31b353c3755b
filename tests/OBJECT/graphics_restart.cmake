# The graphics managers' restart and scene switch: the tests' graphics rig and the
# drawing fuzz targets link it; it needs no test framework, so the fuzz build (which
# has no test libraries) includes this file too.
if(NOT TARGET talvin_test_graphics_restart)
  add_library(talvin_test_graphics_restart STATIC ${CMAKE_SOURCE_DIR}/tests/OBJECT/graphics_restart.cpp)
  target_link_libraries(talvin_test_graphics_restart PUBLIC talvin_gfx)
endif()
