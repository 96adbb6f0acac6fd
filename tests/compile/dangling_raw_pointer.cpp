/*
 * Takes a raw pointer from a temporary owner that nothing else keeps.
 */
#include "engine/scene/Node.h"
engine::Node* dangling() {
    return engine::Node::create();
}
