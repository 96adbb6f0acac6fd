/*
 * Tracks one current host: the latest constructed takes the slot, and stopping an older one leaves
 * it alone.
 */
#include "engine/scene/SceneHost.h"

namespace engine {
namespace {
SceneHost* gHost = nullptr;
}  // namespace

SceneHost* SceneHost::current() {
    return gHost;
}

SceneHost::SceneHost() {
    gHost = this;
}

SceneHost::~SceneHost() {
    stopHosting();
}

void SceneHost::stopHosting() {
    if (gHost == this) gHost = nullptr;
}

}  // namespace engine
