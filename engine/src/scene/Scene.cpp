/*
 * Creates scenes sized to the current host's design size; without a host, the content size is left
 * untouched.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneHost.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    RefPtr<Scene> scene(new Scene());
    if (!scene->init()) return nullptr;
    return scene;
}

bool Scene::init() {
    if (const SceneHost* host = SceneHost::current()) setContentSize(host->getDesignSize());
    return true;
}

}  // namespace engine
