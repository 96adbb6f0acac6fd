#pragma once

#include <string>

#include "ChildProcesses.h"
#include "engine/app/Application.h"

namespace glimmora {

// The host on a desktop: what the phone's activity would show, as messages and dialogs.
class DesktopHost : public engine::Host {
  public:
    // headless: nothing is shown; requests are only logged and answered with their defaults.
    explicit DesktopHost(bool headless) : headless_(headless) {}

    bool invokeStaticMethod(const std::string& methodName) override;

  private:
    void moreApps();
    void share();
    void fullScreenAd();
    void exitDialog();

    bool headless_;
    ChildProcesses viewers_;
};

}  // namespace glimmora
