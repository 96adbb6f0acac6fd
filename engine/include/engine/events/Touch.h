#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

// One finger, from the phase it began in to the one it ended or was cancelled in. The dispatcher keeps
// one per active touch id and hands the same object to every phase of that touch.
// Locations: view pixels (origin top left) and design units (origin bottom left).
class Touch : public Ref {
  public:
    Touch(int id, const Vec2& viewPoint, const Vec2& designPoint);

    int getId() const { return id_; }
    Vec2 getLocationInView() const { return viewPoint_; }
    Vec2 getPreviousLocationInView() const { return previousViewPoint_; }
    Vec2 getLocation() const { return designPoint_; }
    Vec2 getPreviousLocation() const { return previousDesignPoint_; }
    Vec2 getStartLocation() const { return startDesignPoint_; }
    Vec2 getDelta() const { return designPoint_ - previousDesignPoint_; }

    // The current location becomes the previous one.
    void moveTo(const Vec2& viewPoint, const Vec2& designPoint);

  private:
    int id_;
    Vec2 viewPoint_;
    Vec2 previousViewPoint_;
    Vec2 designPoint_;
    Vec2 previousDesignPoint_;
    Vec2 startDesignPoint_;
};

}  // namespace engine
