/*
 * Keeps the one Application reachable through a static pointer and passes named requests to the
 * host. Nothing is created on demand: existingInstance is null before construction and after
 * destruction, and Director's input dispatch then skips background and foreground events.
 */
#include "engine/app/Application.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
Application* gInstance = nullptr;
}

Application* Application::existingInstance() {
    return gInstance;
}

Application::Application() {
    ENGINE_ASSERT(gInstance == nullptr, "only one Application may exist");
    gInstance = this;
}

Application::~Application() {
    if (gInstance == this) gInstance = nullptr;
}

void Application::requestHost(const char* methodName, const char* doneLine) {
    ENGINE_LOGD("host", "%s", methodName);
    // Without a host the request ends quietly, with only its name logged.
    if (!host_) return;
    // A host without the method reports that in its own lookup; the request then ends here.
    if (!host_->invokeStaticMethod(methodName)) return;
    // Reached only when invokeStaticMethod returned true.
    ENGINE_LOGD("host", "%s", doneLine);
}

void Application::MoreApps() {
    requestHost("moreApps", "MoreApps done");
}
void Application::ShowShareDailog() {
    requestHost("ShowShareDailog", "ShowShareDailog done");
}
void Application::ShowFullAd() {
    requestHost("showFullAd", "ShowFullAd done");
}
void Application::ExitPopUp() {
    requestHost("showExitDialog", "ExitPopUp done");
}

}  // namespace engine
