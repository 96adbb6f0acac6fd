# The Java side of the bridge tests: test hosts compiled against the host activity class, and the JVM
# that the test process starts with both on its class path.
include(UseJava)  # its settings are per directory
get_target_property(host_jar glimmora_host_java JAR_FILE)
add_jar(bridge_test_java
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/BannerCaller.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/BareHost.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/CountingServices.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/LibraryLoadCheck.java
                ${CMAKE_CURRENT_LIST_DIR}/java/app/glimmora/test/ThrowingHost.java
        INCLUDE_JARS ${host_jar}
        OUTPUT_NAME glimmora-bridge-tests)
add_dependencies(bridge_test_java glimmora_host_java)
get_target_property(test_jar bridge_test_java JAR_FILE)
add_dependencies(bridge_tests bridge_test_java)
target_link_libraries(bridge_tests PRIVATE glimmora_android_bridge JNI::JVM)
target_compile_definitions(bridge_tests PRIVATE GLIMMORA_BRIDGE_CLASS_PATH="${host_jar}:${test_jar}")

if(TARGET glimmora_android_library)
    # The shared library as an app loads it: JNI_OnLoad runs and binds the callback, or the call throws.
    add_test(NAME android_library_loads
             COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni
                     -Djava.library.path=$<TARGET_FILE_DIR:glimmora_android_library>
                     -cp "${host_jar}:${test_jar}" app.glimmora.test.LibraryLoadCheck)
    set_tests_properties(android_library_loads PROPERTIES
                         FAIL_REGULAR_EXPRESSION "WARNING in native method|FATAL ERROR|Exception")
    add_dependencies(bridge_test_java glimmora_android_library)
endif()
