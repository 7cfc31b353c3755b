# Writes FILE: every library and program of the build with its sources (relative to
# the source folder) and the libraries it links, as lines
#   target NAME TYPE FOLDER
#   source NAME PATH
#   link NAME LIBRARY
# FOLDER is the one whose CMakeLists.txt made the target ("." the top).
# scripts/check-layers reads it (a file may include another library's header only
# along a link path), and so does scripts/check-links (every library of the floors has
# its rank). A header belongs to the library of the source beside it with the same
# name, or to the library that lists it among its sources.
function(talvin_write_library_map file)
  set(lines "")
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
      elseif(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
        get_target_property(links ${target} LINK_LIBRARIES)
      else()
        continue()
      endif()
      get_target_property(source_dir ${target} SOURCE_DIR)
      file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${source_dir})
      if(folder STREQUAL "")
        set(folder ".")
      endif()
      string(APPEND lines "target ${target} ${type} ${folder}\n")
      get_target_property(sources ${target} SOURCES)
      foreach(source IN LISTS sources)
        if(NOT source OR source MATCHES "^\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
        cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${source} NORMALIZE inside)
        if(inside)
          file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${source})
          string(APPEND lines "source ${target} ${source}\n")
        endif()
      endforeach()
      foreach(link IN LISTS links)
        # A private link of a static library shows in its interface as $<LINK_ONLY:x>.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(link AND TARGET ${link})
          string(APPEND lines "link ${target} ${link}\n")
        endif()
      endforeach()
    endforeach()
  endwhile()
  file(WRITE ${file} "${lines}")
endfunction()
