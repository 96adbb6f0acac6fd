/*
 * Takes raw pointers from owners that last through their use.
 */
#include "engine/scene/Node.h"
engine::Node* kept(const engine::RefPtr<engine::Node>& owner) {
    return owner;
}
void adopted() {
    engine::Node::create()->addChild(engine::Node::create());
}
