# Shared libraries that are also component modules: the platform loads them
# by name (NAME.so) or, in the file-factory subfolder, before any search by
# file. Each is a relative link to the library in the build tree and in the
# installation, so that the loader sees one module whatever the name it was
# reached by, and a moved prefix keeps its links.
#   zyn_component_link(TARGET NAME [SUBFOLDER])
function(zyn_component_link target name)
  set(subfolder "${ARGN}")
  set(build_dir ${ZYN_BUILD_COMPONENTDIR})
  set(install_dir ${ZYN_INSTALL_COMPONENTDIR})
  if(subfolder)
    string(APPEND build_dir "/${subfolder}")
    string(APPEND install_dir "/${subfolder}")
  endif()

  # The build tree always has the unversioned name of a shared library; the
  # link may dangle until the library is built.
  set(build_file
      ${CMAKE_SHARED_LIBRARY_PREFIX}${target}${CMAKE_SHARED_LIBRARY_SUFFIX})
  file(RELATIVE_PATH to_lib ${build_dir} ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
  file(MAKE_DIRECTORY ${build_dir})
  file(CREATE_LINK ${to_lib}/${build_file} ${build_dir}/${name}.so SYMBOLIC)

  file(RELATIVE_PATH to_lib /${install_dir} /${CMAKE_INSTALL_LIBDIR})
  string(REGEX REPLACE "/$" "" to_lib "${to_lib}")
  install(CODE "
    set(_zyn_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${install_dir}\")
    message(STATUS \"Installing: \${_zyn_dir}/${name}.so\")
    file(MAKE_DIRECTORY \"\${_zyn_dir}\")
    file(CREATE_LINK \"${to_lib}/$<TARGET_SONAME_FILE_NAME:${target}>\"
         \"\${_zyn_dir}/${name}.so\" SYMBOLIC)"
    COMPONENT Runtime)
endfunction()
