# The Java side of the bridge tests: test hosts compiled against the host activity class, and the JVM
# that the test process starts with both on its class path.
include(UseJava)  # its settings are per directory
get_target_property(host_jar glimmora_host_java JAR_FILE)
add_jar(bridge_test_java
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/BannerCaller.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/BareHost.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/CountingServices.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/GlThread.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/HiddenLoader.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/KeepRulesCheck.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/LibraryLoadCheck.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/TestEgl.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/ThrowingHost.java
        INCLUDE_JARS ${host_jar}
        OUTPUT_NAME glimmora-bridge-tests)
add_dependencies(bridge_test_java glimmora_host_java)
get_target_property(test_jar bridge_test_java JAR_FILE)
# Not on the class path: only a loader of its own finds it.
add_jar(bridge_hidden_java
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/java-hidden/app/glimmora/test/hidden/HiddenHost.java
        OUTPUT_NAME glimmora-bridge-hidden)
get_target_property(hidden_jar bridge_hidden_java JAR_FILE)
add_dependencies(bridge_tests bridge_hidden_java)
add_dependencies(bridge_tests bridge_test_java)
target_link_libraries(bridge_tests PRIVATE glimmora_android_bridge JNI::JVM PkgConfig::EGL PkgConfig::GLESV2)
target_compile_definitions(bridge_tests PRIVATE GLIMMORA_BRIDGE_CLASS_PATH="${host_jar}:${test_jar}"
                                                GLIMMORA_BRIDGE_HIDDEN_JAR="${hidden_jar}")

if(TARGET glimmora_android_library)
    # The shared library as an app loads it: JNI_OnLoad runs and binds the callback, or the call throws.
    add_test(NAME android_library_loads
             COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni
                     -Djava.library.path=$<TARGET_FILE_DIR:glimmora_android_library>
                     -cp "${host_jar}:${test_jar}" app.glimmora.test.LibraryLoadCheck)
    set_tests_properties(android_library_loads PROPERTIES
                         FAIL_REGULAR_EXPRESSION "WARNING in native method|FATAL ERROR|Exception")
    add_dependencies(bridge_test_java glimmora_android_library)
    add_test(NAME android_library_exports
             COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:glimmora_android_library> -DNM=${CMAKE_NM}
                     -DREADELF=${CMAKE_READELF} -P ${CMAKE_CURRENT_LIST_DIR}/LibrarySymbols.cmake)
    # The keep rules under a real shrinker (Debian's ProGuard reads R8's rule syntax).
    find_program(GLIMMORA_PROGUARD proguard REQUIRED)
    add_test(NAME android_library_keep_rules
             COMMAND ${CMAKE_COMMAND} -DPROGUARD=${GLIMMORA_PROGUARD} -DJAVA=${Java_JAVA_EXECUTABLE}
                     -DHOST_JAR=${host_jar} -DTEST_JAR=${test_jar}
                     -DLIBRARY_DIR=$<TARGET_FILE_DIR:glimmora_android_library>
                     -DRULES=${PROJECT_SOURCE_DIR}/platform/android/glimmora-keep.pro
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/keep-rules -P ${CMAKE_CURRENT_LIST_DIR}/KeepRules.cmake)
    set_tests_properties(android_library_loads android_library_exports android_library_keep_rules
                         PROPERTIES LABELS android)
endif()
