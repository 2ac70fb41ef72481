# Where component modules live. The platform finds its default components
# folder from its own library's location: ZYN_COMPONENT_SUBDIR under the
# library folder once installed (so a moved prefix keeps working), and
# ZYN_BUILD_COMPONENTDIR when it is the build tree's library.
set(ZYN_COMPONENT_SUBDIR ZYNEscSystemItf/components)
set(ZYN_INSTALL_COMPONENTDIR ${CMAKE_INSTALL_LIBDIR}/${ZYN_COMPONENT_SUBDIR})
set(ZYN_BUILD_COMPONENTDIR ${PROJECT_BINARY_DIR}/components)
