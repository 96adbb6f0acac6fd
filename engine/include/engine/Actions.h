#pragma once

// Every action the game uses, with the manager that runs them.
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionManager.h"
#include "engine/FrameAnimation.h"
#include "engine/InstantAction.h"
#include "engine/TimedAction.h"
