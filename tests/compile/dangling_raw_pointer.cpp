#include "engine/Node.h"
engine::Node* dangling() {
    return engine::Node::create();
}
