#pragma once

// Every action the game uses, with the manager that runs them.
#include "engine/actions/Action.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/FrameAnimation.h"
#include "engine/actions/InstantAction.h"
#include "engine/actions/TimedAction.h"
