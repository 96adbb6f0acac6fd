# The keep rules as an app's release build applies them: the Java side shrunk and renamed with them alone
# (no app code keeps anything) still works with the library; shrunk without the host activity's rules,
# it does not.
#   cmake -DPROGUARD=... -DJAVA=... -DHOST_JAR=... -DTEST_JAR=... -DLIBRARY_DIR=... -DRULES=... -DWORK=...
#         -P KeepRules.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(shrink rules out)
    # The JDK's own classes are newer than this shrinker reads; ours extend none but Object.
    execute_process(COMMAND ${PROGUARD} -injars ${HOST_JAR} -outjars ${out} -dontwarn -ignorewarnings
                            -dontoptimize @${rules}
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "shrinking with ${rules} failed:\n${output}")
    endif()
endfunction()

function(check jar result_var output_var)
    execute_process(COMMAND ${JAVA} -Xcheck:jni -Djava.library.path=${LIBRARY_DIR} -cp ${jar}:${TEST_JAR}
                            app.glimmora.test.KeepRulesCheck
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(passed FALSE)
    if(status EQUAL 0 AND output MATCHES "every native bound" AND NOT output MATCHES "E/jni|WARNING in native")
        set(passed TRUE)
    endif()
    set(${result_var} ${passed} PARENT_SCOPE)
    set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

shrink(${RULES} ${WORK}/kept.jar)
check(${WORK}/kept.jar passed output)
if(NOT passed)
    message(FATAL_ERROR "the Java side shrunk with ${RULES} fails:\n${output}")
endif()

# The same rules without the host activity's: its requests are gone, and the check sees it.
file(READ ${RULES} rules)
string(REGEX REPLACE "-keep class app\\.glimmora\\.HostActivity {[^}]*}" "" partial "${rules}")
if(partial STREQUAL rules)
    message(FATAL_ERROR "no rule for app.glimmora.HostActivity in ${RULES}")
endif()
file(WRITE ${WORK}/partial.pro "${partial}")
shrink(${WORK}/partial.pro ${WORK}/partial.jar)
check(${WORK}/partial.jar passed output)
if(passed)
    message(FATAL_ERROR "shrunk without the host activity's rules, the check still passes:\n${output}")
endif()
message(STATUS "kept by ${RULES}; without its host activity rules the check fails")
file(REMOVE_RECURSE ${WORK})
