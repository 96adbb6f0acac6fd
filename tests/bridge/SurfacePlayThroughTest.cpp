// The whole game through GameSurface alone, as an app's GL surface view and activity drive it: every
// call on a Java thread that holds the EGL context it made, the activity's own on the test's thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "FullView.h"
#include "GameRunner.h"
#include "GameState.h"
#include "Library.h"
#include "MainPlayarea.h"
#include "MainScreen.h"
#include "StartHook.h"
#include "TestEgl.h"
#include "ZipArchive.h"
#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/scene/RenderTexture.h"
#include "engine/store/SettingsStore.h"

namespace glimmora::test {
namespace {

constexpr char kGlThread[] = "app/glimmora/test/GlThread";
constexpr char kGameSurface[] = "app/glimmora/GameSurface";
constexpr int kWidth = 768;
constexpr int kHeight = 1024;
constexpr int kDown = 0, kUp = 1, kMove = 2, kPointerDown = 5, kPointerUp = 6;

// A static method of a class, with its JNI signature; a Java exception fails the test.
void callJava(const char* className, const char* method, const char* signature, ...) {
    JNIEnv* env = jniEnv();
    jclass c = env->FindClass(className);
    ASSERT_NE(c, nullptr) << takePendingException();
    jmethodID id = env->GetStaticMethodID(c, method, signature);
    ASSERT_NE(id, nullptr) << method << signature << ": " << takePendingException();
    va_list args;
    va_start(args, signature);
    env->CallStaticVoidMethodV(c, id, args);
    va_end(args);
    env->DeleteLocalRef(c);
    ASSERT_EQ(takePendingException(), "") << "during " << method;
}

bool callJavaBoolean(const char* className, const char* method, const char* signature, ...) {
    JNIEnv* env = jniEnv();
    jclass c = env->FindClass(className);
    jmethodID id = c ? env->GetStaticMethodID(c, method, signature) : nullptr;
    if (!id) {
        ADD_FAILURE() << "no " << method << signature << ": " << takePendingException();
        return false;
    }
    va_list args;
    va_start(args, signature);
    const bool result = env->CallStaticBooleanMethodV(c, id, args) == JNI_TRUE;
    va_end(args);
    env->DeleteLocalRef(c);
    EXPECT_EQ(takePendingException(), "") << "during " << method;
    return result;
}

// One frame as the surface shows it, top row first.
struct Surface {
    std::vector<uint8_t> rows;
    engine::Rgba at(const engine::Vec2& designPoint) const {
        const engine::Vec2 p = engine::Director::getInstance()->designToView(designPoint);
        const int x = static_cast<int>(std::floor(p.x));
        const int y = static_cast<int>(std::floor(p.y));
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || rows.size() != size_t{kWidth} * kHeight * 4) {
            return {0, 0, 0, 0};
        }
        const uint8_t* px = &rows[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
        return {px[0], px[1], px[2], px[3]};
    }
};

bool near(const engine::Rgba& a, const engine::Rgba& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

engine::Vec2 pressPoint(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    return node->getParent()->nodeToWorld({box.getMidX(), box.getMidY()});
}

// Editor points and the same places in a nail picture (the nail's 240 x 400 box from its lower left).
engine::Vec2 inPicture(const engine::Vec2& editorPoint) {
    return {editorPoint.x - (382.54f - 120.0f), editorPoint.y - 413.0f};
}

constexpr engine::Rgba kBrush4{250, 120, 60, 255};
constexpr engine::Rgba kBareNail{255, 238, 239, 255};

// The game, its Java drawing thread and the activity's calls, on a fresh files folder.
class SurfacePlayThrough : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(javaVm(), nullptr);
        takeVmOutput();
        isSoundOnOff = true;  // the switches' process-start values
        isMusicOnOff = true;
        ASSERT_EQ(JNI_OnLoad(javaVm(), nullptr), JNI_VERSION_1_6);
        ASSERT_TRUE(registerTestEgl(jniEnv()));
        callStatic(kCounting, "install");
        char pattern[] = "/tmp/glimmora-surface-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        files = pattern;
        callJava(kGlThread, "start", "()V");
    }
    void TearDown() override {
        destroy();
        callJava(kGlThread, "dropContext", "()V");
        callJava(kGlThread, "stop", "()V");
        std::error_code ignored;
        std::filesystem::remove_all(files, ignored);
        for (const auto& line : log.lines()) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.tag << ": " << line.message;
        }
        EXPECT_EQ(takePendingException(), "");
        EXPECT_EQ(takeVmOutput(), "") << "the JNI checker complained";
    }

    // The activity's onCreate.
    bool create(const std::string& assets) {
        JNIEnv* env = jniEnv();
        jstring source = env->NewStringUTF(assets.c_str());
        jstring folder = env->NewStringUTF(files.c_str());
        const bool made = callJavaBoolean(kGameSurface, "create", "(Ljava/lang/String;Ljava/lang/String;)Z",
                                          source, folder);
        env->DeleteLocalRef(source);
        env->DeleteLocalRef(folder);
        return made;
    }
    // The activity's onDestroy.
    void destroy() { callJava(kGameSurface, "destroy", "()V"); }

    // A GL surface view's first surface: a context, then its size.
    void newSurface() {
        ASSERT_TRUE(callJavaBoolean(kGlThread, "makeContext", "(II)Z", kWidth, kHeight));
        callJava(kGlThread, "surfaceCreated", "()V");
        callJava(kGlThread, "surfaceChanged", "(II)V", kWidth, kHeight);
    }
    void frames(int count) { callJava(kGlThread, "frames", "(I)V", count); }
    void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

    // One motion event: for each pointer, its action, id and design point.
    struct Pointer {
        int action;
        int id;
        engine::Vec2 at;
    };
    void motion(const std::vector<Pointer>& pointers) {
        JNIEnv* env = jniEnv();
        const auto n = static_cast<jsize>(pointers.size());
        std::vector<jint> actions;
        std::vector<jint> ids;
        std::vector<jfloat> xs;
        std::vector<jfloat> ys;
        for (const Pointer& p : pointers) {
            const engine::Vec2 view = engine::Director::getInstance()->designToView(p.at);
            actions.push_back(p.action);
            ids.push_back(p.id);
            xs.push_back(view.x);
            ys.push_back(view.y);
        }
        jintArray a = env->NewIntArray(n);
        jintArray i = env->NewIntArray(n);
        jfloatArray x = env->NewFloatArray(n);
        jfloatArray y = env->NewFloatArray(n);
        env->SetIntArrayRegion(a, 0, n, actions.data());
        env->SetIntArrayRegion(i, 0, n, ids.data());
        env->SetFloatArrayRegion(x, 0, n, xs.data());
        env->SetFloatArrayRegion(y, 0, n, ys.data());
        callJava(kGlThread, "touches", "([I[I[F[F)V", a, i, x, y);
        for (jobject o : {static_cast<jobject>(a), static_cast<jobject>(i), static_cast<jobject>(x),
                          static_cast<jobject>(y)}) {
            env->DeleteLocalRef(o);
        }
    }
    void tap(const engine::Vec2& at) {
        motion({{kDown, 0, at}});
        frames(1);
        motion({{kUp, 0, at}});
        frames(1);
    }
    void press(const engine::Node* node) { tap(pressPoint(node)); }
    void backPressed() {
        callJava(kGlThread, "backPressed", "()V");
        frames(1);
    }

    Surface surface() {
        Surface s;
        JNIEnv* env = jniEnv();
        jclass c = env->FindClass(kGlThread);
        jmethodID id = env->GetStaticMethodID(c, "readSurface", "()[B");
        auto bytes = static_cast<jbyteArray>(env->CallStaticObjectMethod(c, id));
        EXPECT_EQ(takePendingException(), "");
        if (bytes) {
            s.rows.resize(static_cast<size_t>(env->GetArrayLength(bytes)));
            env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(s.rows.size()),
                                    reinterpret_cast<jbyte*>(s.rows.data()));
            env->DeleteLocalRef(bytes);
        }
        env->DeleteLocalRef(c);
        return s;
    }

    static engine::Scene* runningScene() { return engine::Director::getInstance()->getRunningScene(); }
    template <typename T>
    static T* runningLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (const auto& child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child.get())) return layer;
        }
        return nullptr;
    }
    static size_t soundRequests(const std::string& request) {
        size_t n = 0;
        for (const auto& r : engine::SoundEngine::getInstance()->getJournal())
            n += r.request == request ? 1 : 0;
        return n;
    }

    void playThrough(const std::string& assets, std::vector<Surface>& shots);

    std::string files;
    LogRecorder log;
};

TEST_F(SurfacePlayThrough, TitlePlayTwoFingerPaintingBackPauseResumeAndShare) {
    std::vector<Surface> shots;
    playThrough(GLIMMORA_ASSET_DIR, shots);
}

TEST_F(SurfacePlayThrough, AssetsFromTheAppsArchiveGiveTheSameFramesAsFromAFolder) {
    std::vector<Surface> fromFolder;
    playThrough(GLIMMORA_ASSET_DIR, fromFolder);
    ASSERT_FALSE(HasFatalFailure());
    destroy();
    std::error_code ignored;
    std::filesystem::remove_all(files, ignored);
    std::filesystem::create_directories(files);

    // As an APK holds them: under assets/, pictures and sounds stored as they are, the rest deflated,
    // beside what else an app packs.
    std::vector<enginetest::ZipEntry> entries = enginetest::entriesOfDirectory(GLIMMORA_ASSET_DIR, "assets/");
    for (auto& entry : entries) {
        const std::string extension = std::filesystem::path(entry.name).extension().string();
        entry.stored = extension == ".png" || extension == ".mp3";
    }
    entries.push_back({"AndroidManifest.xml", "<manifest/>", false});
    entries.push_back({"classes.dex", std::string(64, 'd'), false});
    const std::string apk = files + ".apk";
    std::string error;
    ASSERT_TRUE(enginetest::writeZip(apk, entries, error)) << error;
    std::vector<Surface> fromArchive;
    playThrough(apk, fromArchive);
    std::filesystem::remove(apk, ignored);

    ASSERT_EQ(fromArchive.size(), fromFolder.size());
    ASSERT_GE(fromFolder.size(), 5u);
    for (size_t i = 0; i < fromFolder.size(); ++i) {
        EXPECT_TRUE(fromArchive[i].rows == fromFolder[i].rows) << "step " << i;
    }
}

// The title, play, a nail painted with two fingers at once, the back key, pause and resume, and share, with
// the assets from the given source; the surface at each step lands in shots.
void SurfacePlayThrough::playThrough(const std::string& assets, std::vector<Surface>& shots) {
    callStatic(kCounting, "install");
    const size_t firstLine = log.lines().size();
    const auto linesSince = [&](const std::string& tag, const std::string& text) {
        size_t n = 0;
        for (size_t i = firstLine; i < log.lines().size(); ++i) {
            const auto& line = log.lines()[i];
            n += line.tag == tag && line.message.find(text) != std::string::npos;
        }
        return n;
    };
    ASSERT_TRUE(create(assets));
    newSurface();
    frames(90);  // the splash
    auto* title = runningLayer<MainScreen>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getView()->getFrameSize(), engine::Size(kWidth, kHeight));
    wait(2.0);  // the buttons have arrived
    shots.push_back(surface());
    press(title->playPumpkin);
    wait(0.5);
    auto* hands = runningLayer<FullView>();
    ASSERT_NE(hands, nullptr);
    MainPlayarea* editor = hands->editorLayer;
    // On a surface someone looks at, the welcome comes as an overlay a second in; a tap sends it away.
    wait(1.0);
    ASSERT_EQ(linesSince("message box", "Welcome To Glimmora"), 1u);
    engine::Node* overlay = runningScene()->getChildren().back().get();
    tap({300, 500});  // the palm
    frames(1);
    for (const auto& child : runningScene()->getChildren()) ASSERT_NE(child.get(), overlay);
    shots.push_back(surface());

    press(hands->handMembers(true).nails[3]);
    frames(1);
    ASSERT_TRUE(hands->isEditorOpen());
    press(editor->mainButtons[1]);
    wait(0.6);
    press(editor->polish1Items[4]);
    wait(0.25);

    // Two fingers at once, one stroke each, across the nail.
    const engine::Vec2 lowFrom{330, 540};
    const engine::Vec2 lowTo{440, 540};
    const engine::Vec2 highFrom{330, 700};
    const engine::Vec2 highTo{440, 700};
    motion({{kDown, 0, lowFrom}});
    frames(1);
    motion({{kPointerDown, 1, highFrom}});
    frames(1);
    for (int i = 1; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8;
        motion({{kMove, 0, lowFrom + (lowTo - lowFrom) * t}, {kMove, 1, highFrom + (highTo - highFrom) * t}});
        frames(1);
    }
    motion({{kPointerUp, 1, highTo}});
    frames(1);
    motion({{kUp, 0, lowTo}});
    frames(1);
    const Surface painted = surface();
    shots.push_back(painted);
    EXPECT_TRUE(near(painted.at({385, 540}), kBrush4, 30));
    EXPECT_TRUE(near(painted.at({385, 700}), kBrush4, 30));
    EXPECT_TRUE(near(painted.at({385, 620}), kBareNail, 30));  // between the strokes

    // The back key closes the nail; its design goes onto the hand.
    backPressed();
    frames(1);
    EXPECT_FALSE(hands->isEditorOpen());
    engine::Sprite* nail = hands->handMembers(true).nails[3];
    const Surface onHand = surface();
    shots.push_back(onHand);
    EXPECT_TRUE(near(onHand.at(nail->nodeToWorld(inPicture({385, 540}))), kBrush4, 40));
    EXPECT_TRUE(near(onHand.at(nail->nodeToWorld(inPicture({385, 700}))), kBrush4, 40));
    wait(0.5);

    // Pause: the music stops, the store is on disk, nothing is drawn until resumed.
    const Surface beforePause = surface();
    auto* director = engine::Director::getInstance();
    const unsigned framesBefore = director->getTotalFrames();
    const unsigned drawnBefore = director->getDrawnFrames();
    ASSERT_EQ(soundRequests("pause-music"), 0u);
    callJava(kGlThread, "pause", "()V");
    EXPECT_EQ(soundRequests("pause-music"), 1u);
    EXPECT_FALSE(director->isFrameLoopRunning());
    frames(30);
    EXPECT_EQ(director->getTotalFrames(), framesBefore);
    EXPECT_EQ(director->getDrawnFrames(), drawnBefore);
    EXPECT_EQ(surface().rows, beforePause.rows);  // the frame shown stays as it was
    callJava(kGlThread, "resume", "()V");
    EXPECT_EQ(soundRequests("resume-music"), 1u);
    frames(1);
    EXPECT_EQ(director->getTotalFrames(), framesBefore + 1);
    EXPECT_EQ(surface().rows, beforePause.rows);

    // The context lost in a pause, as a GL view that does not keep it does: destroyed, a new one made,
    // the surface created and sized again. Drawn while still paused, and after the resume, the frame is
    // the one before, painted nail and all.
    const Surface beforeLoss = surface();
    const unsigned framesBeforeLoss = director->getTotalFrames();
    callJava(kGlThread, "pause", "()V");
    callJava(kGlThread, "dropContext", "()V");
    newSurface();
    EXPECT_EQ(director->getContextLossCount(), 1u);
    frames(1);
    EXPECT_EQ(director->getTotalFrames(), framesBeforeLoss);
    EXPECT_TRUE(surface().rows == beforeLoss.rows);
    callJava(kGlThread, "resume", "()V");
    frames(1);
    const Surface afterLoss = surface();
    shots.push_back(afterLoss);
    EXPECT_TRUE(afterLoss.rows == beforeLoss.rows);
    EXPECT_TRUE(near(afterLoss.at(nail->nodeToWorld(inPicture({385, 540}))), kBrush4, 40));
    EXPECT_TRUE(near(afterLoss.at(nail->nodeToWorld(inPicture({385, 700}))), kBrush4, 40));
    EXPECT_EQ(soundRequests("resume-music"), 2u);

    // Share: the picture lands in the files folder and the activity is asked to share it.
    press(hands->settingsButton);
    wait(0.6);
    ASSERT_TRUE(hands->isSettingsOpen);
    shots.push_back(surface());
    press(hands->shareButton);
    engine::RenderTexture::waitForPendingSaves();
    frames(2);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(files) / "Image_Save.png"));
    EXPECT_EQ(staticInt(kCounting, "shareImage"), 1);
    EXPECT_EQ(linesSince("host", "ShowShareDailog done"), 1u);
    shots.push_back(surface());
}

}  // namespace
}  // namespace glimmora::test
