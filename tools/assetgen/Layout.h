// Where the game shows each picture, in design units (768 x 1024, origin bottom left, degrees
// clockwise). The art is drawn to fit these numbers, and the asset tests check the fit. The tables live
// beside the game's code in Classes/, which reads them too.
#pragma once

#include "EditorLayout.h"
#include "HandLayout.h"
#include "HandsViewLayout.h"
#include "TitleLayout.h"
