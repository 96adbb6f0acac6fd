#include "render/GLContext.h"

#include <atomic>

namespace engine::render {
namespace {

std::atomic<ContextId> gNextId{1};
// GL contexts are current per thread; so is our record of them.
thread_local ContextId tCurrent = kNoContext;

}  // namespace

ContextId newContextId() {
    return gNextId.fetch_add(1);
}

void setCurrentContext(ContextId id) {
    tCurrent = id;
}

void contextDestroyed(ContextId id) {
    if (tCurrent == id) tCurrent = kNoContext;
}

ContextId currentContext() {
    return tCurrent;
}

}  // namespace engine::render
