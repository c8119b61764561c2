#pragma once
// What the game controller's playing step asks of the world's objects beyond
// ClientActiveObject: the avatar's animations, the report of a punch before it is sent, and
// the fishing line. The controller finds each on an object with a dynamic_cast; the generic
// object implements all three.
//
// Threads: GL thread only.
#include "irr_v3d.h"

#include <string>

struct ItemStack;

// The player's avatar as the interaction animates it.
class VxAvatarAnimations
{
public:
    virtual ~VxAvatarAnimations() = default;
    virtual bool isPlayingAttack() const = 0;
    virtual void playAction(const std::string& action, float speed) = 0;
    virtual void playToolAnimation() = 0;
    virtual void resetToolAnimation() = 0;
};

// An object that a punch is reported to before the punch goes to the server.
class VxPunchable
{
public:
    virtual ~VxPunchable() = default;
    // False when the punch must not be sent.
    virtual bool directReportPunch(v3f direction, const ItemStack& punchItem, float timeFromLastPunch) = 0;
};

// An angler: whether its line is out, where the line starts and ends (world units).
class VxAngler
{
public:
    virtual ~VxAngler() = default;
    virtual bool isFishing() const = 0;
    // The top of the wielded rod.
    virtual v3f getRodTipWorldPos() const = 0;
    virtual v3f getFishingLineEnd() const = 0;
};

