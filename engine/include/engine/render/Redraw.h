#pragma once

namespace engine {

// Whether the next frame has to be drawn. Whatever changes what shows asks for it; the director
// clears it once it has drawn a frame.
void requestRedraw();
bool isRedrawRequested();
void clearRedrawRequest();

}  // namespace engine
