# The shared library as the phone's linker sees it: it exports exactly the symbols docs/android.md lists,
# and it needs no JVM library (the VM that loads it provides JNI).
#   cmake -DLIBRARY=libglimmora.so -DNM=nm -DREADELF=readelf -P LibrarySymbols.cmake
set(expected JNI_OnLoad glimmora_start)

execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_status ERROR_VARIABLE nm_error)
if(NOT nm_status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${nm_error}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(exported "")
foreach(line ${lines})
    # "name type value size"; a version node (type A) is no symbol of ours.
    if(line MATCHES "^([^ ]+) ([A-Za-z])")
        if(NOT CMAKE_MATCH_2 STREQUAL "A")
            list(APPEND exported ${CMAKE_MATCH_1})
        endif()
    endif()
endforeach()
list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
    message(FATAL_ERROR "${LIBRARY} exports [${exported}], not [${expected}]")
endif()

execute_process(COMMAND ${READELF} -d ${LIBRARY}
                OUTPUT_VARIABLE dynamic RESULT_VARIABLE readelf_status ERROR_VARIABLE readelf_error)
if(NOT readelf_status EQUAL 0)
    message(FATAL_ERROR "${READELF} failed on ${LIBRARY}: ${readelf_error}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
if(NOT needed)
    message(FATAL_ERROR "${READELF} shows no needed libraries in ${LIBRARY}: not a shared library?")
endif()
foreach(entry ${needed})
    if(entry MATCHES "jvm|libjava")
        message(FATAL_ERROR "${LIBRARY} needs a JVM library: ${entry}")
    endif()
endforeach()
message(STATUS "${LIBRARY} exports ${exported} and needs ${needed}")
