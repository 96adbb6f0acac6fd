#include "engine/scene/Layer.h"

#include "engine/scene/SceneHost.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> layer(new Layer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool Layer::init() {
    if (const SceneHost* host = SceneHost::current()) setContentSize(host->getDesignSize());
    // Centre anchor, so scaling and turning a layer happen about the middle of the screen
    // while its position still names its bottom-left corner.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPositionedByCorner(true);
    return true;
}

}  // namespace engine
