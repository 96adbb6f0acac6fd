#include "mHelper.h"

#include "engine/app/Application.h"

void mHelper::MoreApps() {
    if (auto* app = engine::Application::getInstance()) app->MoreApps();
}

void mHelper::shareImage() {
    if (auto* app = engine::Application::getInstance()) app->ShowShareDailog();
}

void mHelper::showFullScreenAd() {
    if (auto* app = engine::Application::getInstance()) app->ShowFullAd();
}
