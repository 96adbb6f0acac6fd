#pragma once

#include "engine/base/Types.h"

namespace engine {

class Node;
class Renderer;
class Scene;
class Scheduler;

// Whoever runs the scenes (the director), as the scene graph sees it. Nodes reach the running scene,
// the screen's size, the scheduler and the renderer through it, and tell it when they come on stage,
// leave it or go, so that what the modules above keep per node (actions, listeners) follows them.
// One host at a time; none while nothing runs scenes.
class SceneHost {
  public:
    // Null while there is no host.
    static SceneHost* current();

    virtual Scene* getRunningScene() const = 0;
    // Design size once a design resolution is set; before that the frame size in pixels.
    virtual Size getDesignSize() const = 0;
    virtual Scheduler* getScheduler() const = 0;
    // Null without a GL context.
    virtual Renderer* getRenderer() const = 0;

    // The node came on stage or left it: what runs for it resumes or pauses.
    virtual void resumeNode(Node* node) = 0;
    virtual void pauseNode(Node* node) = 0;
    // The node is cleaned up or destroyed: everything kept for it is dropped.
    virtual void forgetNode(Node* node) = 0;

  protected:
    // The newest host is the current one until it goes, or stops hosting first (a host whose members
    // are being torn down must not be reached).
    SceneHost();
    virtual ~SceneHost();
    void stopHosting();
    SceneHost(const SceneHost&) = delete;
    SceneHost& operator=(const SceneHost&) = delete;
};

}  // namespace engine
