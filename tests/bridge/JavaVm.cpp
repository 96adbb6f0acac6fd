/*
 * Runs one Java VM for the whole test process and gives the tests small helpers to reach Java with
 * it. A global environment creates the VM before the first test and destroys it after the last;
 * the helpers find a class by name and then read a static field or call a static void method. They
 * share one JNI environment, which is valid only on the thread that created the VM, so they must
 * be called there. An exception thrown by a called method stays pending until takePendingException
 * is called.
 */
#include "JavaVm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>

#include "JniLookup.h"

namespace glimmora::test {
namespace {

JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;

// What the VM prints itself, among it the JNI checker's warnings; any of its threads may print.
std::mutex gVmOutputMutex;
std::string gVmOutput;

// The arguments are used twice and a va_list can be walked only once, hence the copy. The kept
// text is cut at 1023 characters while the stream gets it whole: a message of 1500 characters
// returns 1500 and keeps 1023.
jint JNICALL keepVmOutput(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char buffer[1024];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        std::lock_guard<std::mutex> lock(gVmOutputMutex);
        gVmOutput += buffer;
    }
    return std::vfprintf(stream, format, args) >= 0 ? length : -1;
}

class JavaVmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string classPath = "-Djava.class.path=" GLIMMORA_BRIDGE_CLASS_PATH;
        std::string errorFile =
            "-XX:ErrorFile=" +
            (std::filesystem::temp_directory_path() / "glimmora-jvm-crash-%p.log").string();
        // The checker turns JNI misuse into warnings (kept below) or a fatal error.
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            // A crash report goes to the temporary folder, not into whatever folder the tests run in.
            {errorFile.data(), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&keepVmOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof(options) / sizeof(options[0]);
        args.options = options;
        // An option the VM does not know makes its creation fail instead of being skipped, so a
        // run cannot go on without one of them.
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, &env, &args), JNI_OK) << "no JVM";
        gEnv = static_cast<JNIEnv*>(env);
    }
    void TearDown() override {
        // The pointer is checked because creation may have failed. DestroyJavaVM waits for other
        // non-daemon threads that are still attached.
        if (gVm) gVm->DestroyJavaVM();
        gVm = nullptr;
        gEnv = nullptr;
    }
};

// Registered while statics are initialised, before the tests run; the test framework takes
// ownership, and no code needs the pointer.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);

// A failed lookup is reported with the Java exception as its reason, which also clears it. The
// caller gets a local reference and deletes it.
jclass findClass(const char* className) {
    jclass c = gEnv->FindClass(className);
    if (!c) ADD_FAILURE() << "no class " << className << ": " << takePendingException();
    return c;
}

jfieldID findStaticField(jclass c, const char* className, const char* field, const char* type) {
    jfieldID id = gEnv->GetStaticFieldID(c, field, type);
    if (!id) ADD_FAILURE() << "no field " << className << "." << field << ": " << takePendingException();
    return id;
}

// The checker wants a look at the exception state after a call; the exception itself stays pending for
// the test to take.
void noticeException() {
    static_cast<void>(gEnv->ExceptionCheck());
}

}  // namespace

JavaVM* javaVm() {
    return gVm;
}

JNIEnv* jniEnv() {
    return gEnv;
}

std::string takeVmOutput() {
    std::lock_guard<std::mutex> lock(gVmOutputMutex);
    return std::exchange(gVmOutput, {});
}

int staticInt(const char* className, const char* field) {
    jclass c = findClass(className);
    if (!c) return -1;
    jfieldID id = findStaticField(c, className, field, "I");
    const int value = id ? gEnv->GetStaticIntField(c, id) : -1;
    gEnv->DeleteLocalRef(c);
    return value;
}

bool staticBoolean(const char* className, const char* field) {
    jclass c = findClass(className);
    if (!c) return false;
    jfieldID id = findStaticField(c, className, field, "Z");
    const bool value = id && gEnv->GetStaticBooleanField(c, id);
    gEnv->DeleteLocalRef(c);
    return value;
}

void callStatic(const char* className, const char* method) {
    jclass c = findClass(className);
    if (!c) return;
    // A missing method is not reported here: the call is skipped and the NoSuchMethodError stays
    // pending for the test.
    jmethodID id = gEnv->GetStaticMethodID(c, method, "()V");
    if (id) gEnv->CallStaticVoidMethod(c, id);
    noticeException();
    gEnv->DeleteLocalRef(c);
}

void callStaticWithStringAndInt(const char* className, const char* method, const char* value, int number) {
    jclass c = findClass(className);
    if (!c) return;
    jmethodID id = gEnv->GetStaticMethodID(c, method, "(Ljava/lang/String;I)V");
    if (id) {
        jstring text = gEnv->NewStringUTF(value);
        gEnv->CallStaticVoidMethod(c, id, text, static_cast<jint>(number));
        noticeException();
        gEnv->DeleteLocalRef(text);
    }
    gEnv->DeleteLocalRef(c);
}

void callStaticWithString(const char* className, const char* method, const char* value) {
    jclass c = findClass(className);
    if (!c) return;
    jmethodID id = gEnv->GetStaticMethodID(c, method, "(Ljava/lang/String;)V");
    if (id) {
        jstring text = value ? gEnv->NewStringUTF(value) : nullptr;
        gEnv->CallStaticVoidMethod(c, id, text);
        noticeException();
        if (text) gEnv->DeleteLocalRef(text);
    }
    gEnv->DeleteLocalRef(c);
}

std::string takePendingException() {
    return android::takePendingException(gEnv);
}

}  // namespace glimmora::test
