# zyn_add_subdirectories([EXCEPT NAME...])
# Adds every subfolder of the current source folder that holds a
# CMakeLists.txt, in name order, leaving out the folders named after EXCEPT.
# A new module, program or test area is then built by creating its folder.
function(zyn_add_subdirectories)
  cmake_parse_arguments(PARSE_ARGV 0 _zyn "" "" "EXCEPT")
  file(GLOB _lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(_list IN LISTS _lists)
    get_filename_component(_dir ${_list} DIRECTORY)
    get_filename_component(_name ${_dir} NAME)
    if(NOT _name IN_LIST _zyn_EXCEPT)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endfunction()
