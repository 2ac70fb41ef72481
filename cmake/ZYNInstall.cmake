# Every installation rule of the project, in one place: headers, both
# libraries (versioned sonames), the program, its manual page and the
# component modules, the documents, the dictionary schema, a CMake package
# (find_package(ZYNEscSystemItf CONFIG)) and a pkg-config file
# (zynescsystemitf).
include(CMakePackageConfigHelpers)

set(ZYN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZYNEscSystemItf
    CACHE STRING "Folder, under the prefix, of the CMake package files")

# Consumers compile the headers as C++20.
target_compile_features(ZYNEscSystemItf INTERFACE cxx_std_20)
target_compile_features(ZYNPlatform INTERFACE cxx_std_20)

install(TARGETS ZYNPlatform ZYNEscSystemItf
  EXPORT ZYNEscSystemItfTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT Runtime
          NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/ZYNEscSystemItf/interfaces/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZYNEscSystemItf
  COMPONENT Development
  FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_BINARY_DIR}/generated/include/ZYNEscSystemItfVersion.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZYNEscSystemItf
  COMPONENT Development)
# The platform's public headers, flat, as consumers include them.
foreach(service IN LISTS ZYN_PLATFORM_SERVICES)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/${service}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZYNEscSystemItf/platform
    COMPONENT Development
    FILES_MATCHING PATTERN "*.h")
endforeach()

# The program with the dictionary and dump modules it links, and its
# manual page.
install(TARGETS zynesc ZYNJsonDictionaries ZYNEscVariableODTDump)
install(FILES ${PROJECT_SOURCE_DIR}/tools/zynesc/zynesc.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Its bash completion, where bash-completion loads it on first use, and the
# example dictionaries its manual page's example reads.
install(FILES ${PROJECT_SOURCE_DIR}/tools/zynesc/completion/zynesc
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# Each names the schema by its path from the example's folder, for editors:
# in the sources the schema is in modules/json_dictionaries, installed it is
# two folders up, so the installed copies name that path instead.
set(_zyn_schema_in_sources
    "../../modules/json_dictionaries/zyn-dictionary.schema.json")
file(GLOB _zyn_example_dictionaries CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/examples/dictionaries/*.json)
foreach(_zyn_example IN LISTS _zyn_example_dictionaries)
  file(READ ${_zyn_example} _zyn_example_text)
  string(FIND "${_zyn_example_text}" "\"${_zyn_schema_in_sources}\""
         _zyn_schema_at)
  if(_zyn_schema_at EQUAL -1)
    message(FATAL_ERROR "${_zyn_example} does not name the schema as "
                        "\"${_zyn_schema_in_sources}\"")
  endif()
  string(REPLACE "\"${_zyn_schema_in_sources}\""
         "\"../../zyn-dictionary.schema.json\"" _zyn_example_text
         "${_zyn_example_text}")
  get_filename_component(_zyn_example_name ${_zyn_example} NAME)
  file(WRITE
       ${PROJECT_BINARY_DIR}/installed-examples/dictionaries/${_zyn_example_name}
       "${_zyn_example_text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${_zyn_example})
endforeach()
install(DIRECTORY ${PROJECT_BINARY_DIR}/installed-examples/dictionaries/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/ZYNEscSystemItf/examples/dictionaries
  FILES_MATCHING PATTERN "*.json")

# The component modules the platform loads by name from the components
# folder, two levels below the library folder; their run path also finds
# the libraries from the build tree's components folder, in lib/ beside it.
foreach(module IN ITEMS ZYNEEscSubject ExampleCppDictionary)
  if(TARGET ${module})
    set_target_properties(${module} PROPERTIES INSTALL_RPATH
                          "$ORIGIN/../..;$ORIGIN/../lib")
    install(TARGETS ${module}
      LIBRARY DESTINATION ${ZYN_INSTALL_COMPONENTDIR} COMPONENT Runtime)
  endif()
endforeach()

# The dictionary format as a JSON Schema, for editors and other checkers.
install(FILES ${PROJECT_SOURCE_DIR}/modules/json_dictionaries/zyn-dictionary.schema.json
  DESTINATION ${CMAKE_INSTALL_DATADIR}/ZYNEscSystemItf
  COMPONENT Runtime)

# The JSON dictionaries register the ".json" file factory when loaded, and
# the dump component is created by name at the end of a run: both reach any
# program linked to the package through the components folder.
include(${CMAKE_CURRENT_LIST_DIR}/ZYNComponentLinks.cmake)
if(TARGET ZYNJsonDictionaries)
  zyn_component_link(ZYNJsonDictionaries ZYNJsonDictionaries file_factories)
endif()
if(TARGET ZYNEscVariableODTDump)
  zyn_component_link(ZYNEscVariableODTDump ZYNEscVariableODTDump)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
              ${PROJECT_SOURCE_DIR}/README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)
# The pages the README links to, beside it as in the sources (not api/, the
# sources of the API reference, which doc/api installs as html/).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/doc/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc COMPONENT Runtime
  FILES_MATCHING PATTERN "*.md"
  PATTERN api EXCLUDE)

install(EXPORT ZYNEscSystemItfTargets
  NAMESPACE ZYNEscSystemItf::
  DESTINATION ${ZYN_INSTALL_CMAKEDIR}
  COMPONENT Development)

set(ZYN_INSTALLED_ZYNESC ${CMAKE_INSTALL_BINDIR}/zynesc)
configure_package_config_file(
  ${CMAKE_CURRENT_LIST_DIR}/ZYNEscSystemItfConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZYNEscSystemItfConfig.cmake
  INSTALL_DESTINATION ${ZYN_INSTALL_CMAKEDIR}
  PATH_VARS ZYN_INSTALLED_ZYNESC)
write_basic_package_version_file(
  ${PROJECT_BINARY_DIR}/ZYNEscSystemItfConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/ZYNEscSystemItfConfig.cmake
  ${PROJECT_BINARY_DIR}/ZYNEscSystemItfConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/ZYNDictionaryHeader.cmake
  DESTINATION ${ZYN_INSTALL_CMAKEDIR}
  COMPONENT Development)

# pkg-config: the paths of the prefix the files are installed under, known
# only at install time (cmake --install --prefix), written there whole and
# canonical (PREFIX/lib, not PREFIX/lib/pkgconfig/../../lib). A moved
# installation is read with pkg-config --define-prefix, which takes the
# prefix from where the file lies.
set(ZYN_PC_PREFIX "@ZYN_PC_PREFIX@")  # kept for the install-time pass
configure_file(${CMAKE_CURRENT_LIST_DIR}/zynescsystemitf.pc.in
               ${PROJECT_BINARY_DIR}/zynescsystemitf.pc.in @ONLY)
install(CODE "
  get_filename_component(ZYN_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
  configure_file(\"${PROJECT_BINARY_DIR}/zynescsystemitf.pc.in\"
                 \"${PROJECT_BINARY_DIR}/zynescsystemitf.pc\" @ONLY)"
  COMPONENT Development)
install(FILES ${PROJECT_BINARY_DIR}/zynescsystemitf.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT Development)
