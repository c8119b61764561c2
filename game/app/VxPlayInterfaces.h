#pragma once
// What the playing step asks of the camera and of the world's objects beyond VxCameraView
// and ClientActiveObject. Each is optional: the controller finds it on the camera or on an
// object with a dynamic_cast, and without it the effect is skipped (no animation, no
// fishing line, a punch that is always sent). The world view's camera and objects implement
// the ones they support.
//
// Threads: GL thread only.
#include "ObjectRoles.h"
#include "irr_v3d.h"

#include <string>

struct ItemStack;

// The camera's third-person rig, moved by two-finger gestures.
class VxCameraGestureTarget
{
public:
    virtual ~VxCameraGestureTarget() = default;
    // Whether the view is third person (the gestures act only then).
    virtual bool isThirdPerson() const = 0;
    virtual v3f getThirdPersonOffset() const = 0;
    virtual void setThirdPersonOffset(const v3f& offset) = 0;
    virtual v3f getThirdPersonOffsetMin() const = 0;
    virtual v3f getThirdPersonOffsetMax() const = 0;
    // Degrees.
    virtual float getSwingYaw() const = 0;
    virtual void setSwingYaw(float degrees) = 0;
    virtual float getSwingPitch() const = 0;
    virtual void setSwingPitch(float degrees) = 0;
};

// The first-person hand and tool animations the interaction plays.
class VxCameraAnimations
{
public:
    virtual ~VxCameraAnimations() = default;
    virtual void setDigging(bool on) = 0;
    virtual void playToolAnimation() = 0;
    virtual void resetToolAnimation() = 0;
    virtual void setHandAnimation(const std::string& file, bool loop, float speed) = 0;
};

// The blueprint preview as touches turn and zoom it.
class VxPreviewGestures
{
public:
    virtual ~VxPreviewGestures() = default;
    // Points of drag (y up).
    virtual void orbit(float dx, float dy) = 0;
    // Tenths of the change of the two fingers' distance.
    virtual void zoom(float amount) = 0;
};
