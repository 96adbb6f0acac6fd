#pragma once

#include <string>

namespace engine {

// The platform side of the app: the phone's activity, the desktop player, or a test recorder.
// Requests are the host's static methods without arguments or result.
class Host {
  public:
    virtual ~Host() = default;
    // Calls the host method of that name; false when the host has no such method (the host logs why).
    virtual bool invokeStaticMethod(const std::string& methodName) = 0;
};

// The application object. The game derives from it; the start hook creates the one instance.
class Application {
  public:
    // The one instance, or null before the start hook has made it.
    static Application* existingInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    virtual void chooseContextAttrs() {}
    virtual bool onLaunch() = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;

    // Fire-and-forget requests to the host ("moreApps", "ShowShareDailog", "showFullAd",
    // "showExitDialog"). Each is logged under the tag "host" ("host: <method>"); a host without the method
    // does nothing.
    void MoreApps();
    void ShowShareDailog();
    void ShowFullAd();
    void ExitPopUp();

    // Not owned; null means no host (requests are logged and dropped).
    void setHost(Host* host) { host_ = host; }
    Host* getHost() const { return host_; }

  private:
    void requestHost(const char* methodName, const char* doneLine);
    Host* host_ = nullptr;
};

}  // namespace engine
