#pragma once

namespace engine {

// Drops every engine singleton (director, pictures in use, sound, settings store, files) and the
// platform's view factory, in the one order that is safe: the director first, since its scenes still
// hold pictures and sounds; files last, since the others resolve names through it. Pending store writes
// are not committed here: flush first to keep them. Anything can be made again afterwards.
void shutDownServices();

}  // namespace engine
