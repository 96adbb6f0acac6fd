#pragma once

#include <cstdint>

// Which GL context is current, so that GL names made in one context are never used or deleted in
// another (tests and view changes make a fresh context while textures stay cached).
namespace engine::render {

using ContextId = uint64_t;
inline constexpr ContextId kNoContext = 0;

// A new id for a context a view has just created.
ContextId newContextId();
// Views call these as they make their context current or destroy it.
void setCurrentContext(ContextId id);
void contextDestroyed(ContextId id);
ContextId currentContext();

}  // namespace engine::render
