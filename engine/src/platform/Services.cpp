/*
 * Tears down the engine's shared instances in a fixed order, Files last among them, then clears
 * the default view factory.
 */
#include "engine/Services.h"

#include "engine/Director.h"
#include "engine/Files.h"
#include "engine/SettingsStore.h"
#include "engine/SoundEngine.h"
#include "engine/Textures.h"
#include "engine/View.h"

namespace engine {

void shutDownServices() {
    Director::destroyInstance();
    Textures::destroyInstance();
    SoundEngine::destroyInstance();
    SettingsStore::destroyInstance();
    Files::destroyInstance();
    View::setDefaultViewFactory(nullptr);
}

}  // namespace engine
