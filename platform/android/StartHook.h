#pragma once

#include <jni.h>

#include <memory>

#include "GameDelegate.h"

namespace glimmora::android {

// What the start hook does: one line under "main", then the game's application object, answering the
// game's requests through host.
std::unique_ptr<GameDelegate> createGame(engine::Host* host);

}  // namespace glimmora::android

// The native start hook, for the engine's glue on the phone: called once, after the library has been
// loaded and before the engine starts. Creates the one application object, kept until the process ends;
// further calls do nothing.
extern "C" JNIEXPORT void glimmora_start();
