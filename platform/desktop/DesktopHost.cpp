/*
 * Answers the game's requests, which arrive as method names, with desktop message boxes.
 * invokeStaticMethod matches the name and runs one private method. From its box, share can go on
 * to start a picture viewer held in viewers_, and exitDialog can ask the director to end the run.
 * When headless, these two log a line and return before any box, as nobody is there to answer it.
 */
#include "DesktopHost.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/app/Director.h"
#include "engine/app/MessageBox.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace glimmora {

bool DesktopHost::invokeStaticMethod(const std::string& methodName) {
    // Viewers started by earlier shares that have closed since are collected here, never waited for.
    viewers_.reap();
    // Names are compared exactly, so the spellings here must stay equal to what callers send.
    if (methodName == "moreApps") {
        moreApps();
    } else if (methodName == "ShowShareDailog") {
        share();
    } else if (methodName == "showFullAd") {
        fullScreenAd();
    } else if (methodName == "showExitDialog") {
        exitDialog();
    } else {
        return false;
    }
    return true;
}

void DesktopHost::moreApps() {
    engine::showMessageBox("More games from the Glimmora team are on the way.", "More apps");
}

void DesktopHost::fullScreenAd() {
    engine::showMessageBox("Your advertisement could be here.", "Advertisement");
}

void DesktopHost::share() {
    const std::string path = engine::Files::getInstance()->getWritableDirectory() + "Image_Save.png";
    if (headless_) {
        ENGINE_LOGI("host", "share: the picture is %s", path.c_str());
        return;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Close"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Open"},
    };
    const std::string text = "Your picture is saved as\n" + path;
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION, nullptr, "Share", text.c_str(), 2, buttons, nullptr};
    // Only button id 1 goes on; Close is 0, and dismissing the box without a button gives -1.
    int choice = 0;
    if (SDL_ShowMessageBox(&box, &choice) != 0 || choice != 1) return;
    // The path comes from a fixed name, not from a finished save, so the file may be absent.
    if (!std::filesystem::exists(path)) {
        ENGINE_LOGE("host", "share: %s does not exist", path.c_str());
        return;
    }
    // No shell in between: the path goes to the viewer as one argument.
    if (viewers_.start({"xdg-open", path}) < 0)
        ENGINE_LOGE("host", "share: could not open %s: %s", path.c_str(), std::strerror(errno));
}

void DesktopHost::exitDialog() {
    if (headless_) {
        ENGINE_LOGI("host", "exit dialog: answered no (headless)");
        return;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION, nullptr, "Glimmora", "Do you want to quit?", 2, buttons, nullptr};
    int choice = 0;
    // A box that fails, is dismissed or is answered No leaves the game running.
    if (SDL_ShowMessageBox(&box, &choice) == 0 && choice == 1) engine::Director::getInstance()->end();
}

}  // namespace glimmora
