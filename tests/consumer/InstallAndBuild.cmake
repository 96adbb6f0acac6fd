# Installs the build into a fresh prefix, then configures, builds and runs the consumer project
# against it, and checks that its find_package(Glimmora) found that prefix and nothing else.
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
if(CONFIG)
    set(config_args --config ${CONFIG})
endif()

function(run step)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${step} failed (${rc}):\n${out}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

run(install ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})
run(configure ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/build -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${CONFIG} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_CXX_FLAGS=${FLAGS}
    -DCMAKE_EXE_LINKER_FLAGS=${FLAGS} -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DGLIMMORA_WANTED_VERSION=${VERSION})
file(STRINGS ${WORK}/build/CMakeCache.txt found_dir REGEX "^Glimmora_DIR:")
string(FIND "${found_dir}" "=${prefix}/" at)
if(at EQUAL -1)
    message(FATAL_ERROR "find_package(Glimmora) found a package outside ${prefix}: ${found_dir}")
endif()
run(build ${CMAKE_COMMAND} --build ${WORK}/build ${config_args})
run(run ${WORK}/build/consumer)
if(NOT output MATCHES "consumer: engine linked")
    message(FATAL_ERROR "the consumer did not log through the engine:\n${output}")
endif()
