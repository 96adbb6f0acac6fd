#include "engine/render/Redraw.h"

namespace engine {
namespace {
// Nothing has been drawn at start, so the first frame draws.
bool gRedrawRequested = true;
}  // namespace

void requestRedraw() {
    gRedrawRequested = true;
}

bool isRedrawRequested() {
    return gRedrawRequested;
}

void clearRedrawRequest() {
    gRedrawRequested = false;
}

}  // namespace engine
