// Two- and three-finger taps, read as painting programs read them: fingers that come down together and
// lift again soon, each having moved little. A group runs from the first finger down to the last up.
#pragma once

#include <map>

#include "engine/base/Types.h"

class FingerTaps {
  public:
    // From the first finger down to the last finger up, and each finger from where it came down.
    static constexpr double kMostSeconds = 0.4;
    static constexpr float kMostTravel = 16.0f;  // design units

    void down(int id, const engine::Vec2& at, double now);
    void moved(int id, const engine::Vec2& at);
    // The number of fingers of the tap this lift ends (2 or 3), or 0.
    int up(int id, const engine::Vec2& at, double now);
    // A finger did what no tap does (held a button, stamped); the group is no tap.
    void spoil();
    // A finger taken away: no tap.
    void cancel(int id);
    // The fingers down so far may still make a tap of two or three.
    bool mayBeTap(double now) const;

  private:
    std::map<int, engine::Vec2> downAt_;
    int most_ = 0;
    double start_ = 0.0;
    bool spoiled_ = false;
};
