/*
 * Passes each request on to the existing Application, and does nothing when there is none.
 */
#include "mHelper.h"

#include "engine/app/Application.h"

void mHelper::MoreApps() {
    if (auto* app = engine::Application::existingInstance()) app->MoreApps();
}

void mHelper::shareImage() {
    if (auto* app = engine::Application::existingInstance()) app->ShowShareDailog();
}

void mHelper::showFullScreenAd() {
    if (auto* app = engine::Application::existingInstance()) app->ShowFullAd();
}
