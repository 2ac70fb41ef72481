# zyn_add_dictionary_header(TARGET target DICTIONARIES file.json...
#                           [NAMESPACE ns])
# Generates, in the build tree, the header ZYNDictionaryHandles.h of one
# ZYNEscVariableHandle per variable of the dictionary files (zynesc header:
# variable VAR of dictionary DICO, the file DICO.json, is DICO::kVAR), puts
# its folder on the target's include path, and generates it again whenever
# one of the files changes. A misspelt variable then stops the target's
# build. Once per target; the dictionaries' names (their file names without
# .json) must differ, and no folder of theirs may hold a ':'.
# Needs ZYNEscSystemItf_ZYNESC, the zynesc program (set by the package).
function(zyn_add_dictionary_header)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;NAMESPACE" "DICTIONARIES")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR
      "zyn_add_dictionary_header: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_TARGET OR NOT TARGET "${ARG_TARGET}")
    message(FATAL_ERROR
      "zyn_add_dictionary_header: TARGET must name a target, got '${ARG_TARGET}'")
  endif()
  if(NOT ARG_DICTIONARIES)
    message(FATAL_ERROR
      "zyn_add_dictionary_header: DICTIONARIES names no file")
  endif()
  if(NOT ZYNEscSystemItf_ZYNESC)
    message(FATAL_ERROR
      "zyn_add_dictionary_header: ZYNEscSystemItf_ZYNESC (zynesc) is not set")
  endif()
  set(names "")
  set(folders "")
  set(files "")
  foreach(file IN LISTS ARG_DICTIONARIES)
    get_filename_component(file "${file}" ABSOLUTE)
    get_filename_component(name "${file}" NAME)
    if(NOT name MATCHES "^(.+)\\.json$")
      message(FATAL_ERROR
        "zyn_add_dictionary_header: ${file} is not a NAME.json dictionary")
    endif()
    set(name "${CMAKE_MATCH_1}")
    if(name IN_LIST names)
      message(FATAL_ERROR
        "zyn_add_dictionary_header: two dictionaries named ${name}")
    endif()
    get_filename_component(folder "${file}" DIRECTORY)
    if(folder MATCHES ":")
      message(FATAL_ERROR
        "zyn_add_dictionary_header: the folder of ${file} holds a ':'")
    endif()
    list(APPEND names "${name}")
    list(APPEND files "${file}")
    if(NOT folder IN_LIST folders)
      list(APPEND folders "${folder}")
    endif()
  endforeach()
  string(REPLACE ";" ":" path "${folders}")
  set(options "")
  if(ARG_NAMESPACE)
    set(options --namespace "${ARG_NAMESPACE}")
  endif()
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/zyn_dictionary_headers/${ARG_TARGET}")
  set(header "${folder}/ZYNDictionaryHandles.h")
  file(MAKE_DIRECTORY "${folder}")
  # The dictionaries of the files alone, read outside any harness setting.
  add_custom_command(OUTPUT "${header}"
    COMMAND "${CMAKE_COMMAND}" -E env --unset=TSW_ODT_IN
            --unset=ZYNRECORDCAPTURE --unset=ZYN_RECORD_MODE
            --unset=ZYN_DECISION_LOG --unset=ESC_DUMP_VAR_REPORT_AT_END
            --unset=ZYN_COMPONENT_PATH "ZYN_DICTIONARY_PATH=${path}"
            "${ZYNEscSystemItf_ZYNESC}" header ${names} ${options}
            -o "${header}"
    DEPENDS ${files} "${ZYNEscSystemItf_ZYNESC}"
    COMMENT "Generating the variable handles of ${names} for ${ARG_TARGET}"
    VERBATIM)
  target_sources("${ARG_TARGET}" PRIVATE "${header}")
  target_include_directories("${ARG_TARGET}" PRIVATE "${folder}")
endfunction()
