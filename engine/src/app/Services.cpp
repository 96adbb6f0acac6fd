/*
 * Destroys the engine's shared instances in a fixed order, the director first and the files last,
 * and then clears the default view factory.
 */
#include "engine/app/Services.h"

#include "engine/app/Director.h"
#include "engine/audio/SoundEngine.h"
#include "engine/platform/Files.h"
#include "engine/render/Textures.h"
#include "engine/store/SettingsStore.h"
#include "engine/view/View.h"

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
