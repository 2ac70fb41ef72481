# The sources of the fuzz targets' bodies, shared by the fuzz executables
# and the regression suite of tests/robustness.
set(ZYN_FUZZ_TARGET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZYNFuzzCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZYNFuzzJsonDictionary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZYNFuzzRecordFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZYNFuzzEscScript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZYNFuzzObserverList.cpp)
# The observer doubles and the operation driver the observer-list target
# uses (part of the test support library in the ordinary build).
get_filename_component(_zyn_support ${CMAKE_CURRENT_LIST_DIR}/../tests/support
                       ABSOLUTE)
set(ZYN_FUZZ_OBSERVER_DOUBLES ${_zyn_support}/ZYNTestObservers.cpp
                              ${_zyn_support}/ZYNObserverListDriver.cpp)
set(ZYN_FUZZ_TARGET_INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${_zyn_support})
# The fuzz targets: the name of each executable (fuzz_NAME, corpus
# fuzz/corpus/NAME) and its body.
set(ZYN_FUZZ_TARGETS json_dictionary:JsonDictionary record_file:RecordFile
                     zynesc_script:EscScript observer_list:ObserverList)
