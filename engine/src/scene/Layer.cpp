#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

RefPtr<Layer> Layer::create() {
    RefPtr<Layer> layer(new Layer());
    if (!layer->init()) return nullptr;
    return layer;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    // Centre anchor, so scaling and turning a layer happen about the middle of the screen
    // while its position still names its bottom-left corner.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    return true;
}

}  // namespace engine
