# The raw pointer of a temporary RefPtr must not compile; the same header must compile otherwise,
# so that the failure is the one we mean and not a broken include.
function(compile file result_var output_var)
    execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${INCLUDE} ${file}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(${result_var} ${rc} PARENT_SCOPE)
    set(${output_var} "${out}" PARENT_SCOPE)
endfunction()

compile(${SOURCE_DIR}/owned_raw_pointer.cpp rc out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the allowed forms do not compile:\n${out}")
endif()
compile(${SOURCE_DIR}/dangling_raw_pointer.cpp rc out)
if(rc EQUAL 0)
    message(FATAL_ERROR "a raw pointer from a temporary RefPtr compiles again")
endif()
if(NOT out MATCHES "deleted")
    message(FATAL_ERROR "the dangling form fails for another reason:\n${out}")
endif()
