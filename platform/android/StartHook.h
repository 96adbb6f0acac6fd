#pragma once

#include <jni.h>

#include <memory>

#include "GameDelegate.h"

namespace glimmora::android {

// What the start hook does: one line under "main", then the game's application object, answering the
// game's requests through host.
std::unique_ptr<GameDelegate> createGame(engine::Host* host);

// The application object the start hook made, or null before it ran (or after endGame).
GameDelegate* startedGame();
// Deletes it, once the engine's services are gone: the next start makes a new one (an app whose activity
// is made again in the same process).
void endGame();

}  // namespace glimmora::android

// The native start hook: called once the library has been loaded and before the engine starts
// (GameSurface.create calls it). Creates the one application object, answering through the host
// activity class; further calls do nothing while it lives.
extern "C" JNIEXPORT void glimmora_start();
