# The Android option configures as a phone build needs: without a JVM library and without cairo, the
# assets taken from a folder or, in a cross build, made by the generator built for the build machine.
#   cmake -DSOURCE_DIR=... -DWORK=... -DGENERATOR=... -DCC=... -DCXX=... -DASSETS=<a build's assets>
#         -P AndroidBuild.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Every folder holding a JVM library, so that no find can see one.
file(GLOB_RECURSE jvm_libraries FOLLOW_SYMLINKS /usr/lib/jvm/*/libjvm.so)
set(hidden "")
foreach(library ${jvm_libraries})
    get_filename_component(folder ${library} DIRECTORY)
    list(APPEND hidden ${folder})
endforeach()
list(REMOVE_DUPLICATES hidden)

function(configure name)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK}/${name} -G ${GENERATOR}
                            -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
                            -DGLIMMORA_ANDROID_LIBRARY=ON "-DCMAKE_IGNORE_PATH=${hidden}" ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "configuring ${name} failed:\n${out}\n${err}")
    endif()
    file(READ ${WORK}/${name}/CMakeCache.txt cache)
    if(cache MATCHES "CAIRO_")
        message(FATAL_ERROR "${name} looked for cairo")
    endif()
    if(NOT cache MATCHES "JAVA_JVM_LIBRARY:FILEPATH=JAVA_JVM_LIBRARY-NOTFOUND")
        message(FATAL_ERROR "${name} found a JVM library though every one was hidden")
    endif()
    file(READ ${WORK}/${name}/CMakeFiles/TargetDirectories.txt targets)
    set(targets "${targets}" PARENT_SCOPE)
endfunction()

function(build name target expect)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/${name} --target ${target} -j 4
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expect STREQUAL "succeeds" AND NOT status EQUAL 0)
        message(FATAL_ERROR "building ${target} in ${name} failed:\n${out}\n${err}")
    elseif(expect STREQUAL "fails" AND status EQUAL 0)
        message(FATAL_ERROR "building ${target} in ${name} succeeded")
    endif()
    set(output "${out}${err}" PARENT_SCOPE)
endfunction()

# Assets from a folder: no generator at all.
configure(from_folder -DGLIMMORA_BUILD_TESTS=OFF -DGLIMMORA_BUILD_BENCHMARKS=OFF -DGLIMMORA_ASSETS_FROM=${ASSETS})
if(targets MATCHES "/assetgen.dir")
    message(FATAL_ERROR "assets taken from a folder, yet the generator is built")
endif()
build(from_folder glimmora_assets succeeds)
configure(from_nowhere -DGLIMMORA_BUILD_TESTS=OFF -DGLIMMORA_BUILD_BENCHMARKS=OFF
          -DGLIMMORA_ASSETS_FROM=${WORK}/no-such-folder)
build(from_nowhere glimmora_assets fails)
string(REGEX REPLACE "[ \n]+" " " output "${output}")  # CMake wraps its messages
if(NOT output MATCHES "is not a folder of the game's assets")
    message(FATAL_ERROR "a wrong assets folder fails without saying why:\n${output}")
endif()

# A cross build: the generator built for this machine, in a build of its own, makes the same assets.
set(ENV{GLIMMORA_CROSS_CC} ${CC})
set(ENV{GLIMMORA_CROSS_CXX} ${CXX})
configure(cross -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/CrossToolchain.cmake)
if(targets MATCHES "/assetgen.dir" OR NOT targets MATCHES "/assetgen_host.dir")
    message(FATAL_ERROR "the cross build does not make the generator as a tool of the build machine")
endif()
if(targets MATCHES "/bridge_tests.dir|/game_tests.dir")
    message(FATAL_ERROR "the cross build builds tests that this machine would have to run")
endif()
build(cross glimmora_assets succeeds)
file(GLOB expected RELATIVE ${ASSETS} ${ASSETS}/*)
file(GLOB made RELATIVE ${WORK}/cross/assets ${WORK}/cross/assets/*)
if(NOT expected STREQUAL made)
    message(FATAL_ERROR "the generator built for the build machine made other files")
endif()
foreach(file ${expected})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ASSETS}/${file} ${WORK}/cross/assets/${file}
                    RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "the generator built for the build machine made another ${file}")
    endif()
endforeach()
list(LENGTH made count)
message(STATUS "assets from a folder, or ${count} files made by the build machine's generator")
file(REMOVE_RECURSE ${WORK})
