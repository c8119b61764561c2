#pragma once
// What the screens and the screen manager ask of the game controller and the newbie guide:
// whether the guide is running, where the last touch was (set and read back), the click sounds, the guide's rows,
// the anchor points screens report for it, the guide's walk (next step, end), and whether the player is in a world.
//
// The game controller implements this and installs itself at start-up; until then (and in
// tests that do not install a fake) the inert services answer: the guide is not running,
// sounds and touches go nowhere, there are no guide rows, the player is in no world.
//
// Threads: GL thread only.

#include "LeadStruct.h"

#include "base/Geometry.h"
#include "irr_v3d.h"

#include <string>
#include <vector>

class VxGameServices {
public:
    virtual ~VxGameServices() = default;

    // The guide-running flag: set while a newbie guide is being shown.
    virtual bool isGuideRunning() const { return false; }
    // The window point of the last touch a screen reported (design points, GL coordinates).
    virtual void setCurScreenTouch(const e2d::Vec2& point) {}
    // The last touch stored by setCurScreenTouch (the origin before any).
    virtual e2d::Vec2 getCurScreenTouch() const { return e2d::Vec2(); }
    // Plays a sound through the game's sound manager, when the game has one.
    virtual void playSound(const std::string& name, bool loop, float volume) {}
    // Stores (or replaces) the guide anchor `name`: a widget's centre and size in design
    // points of a 750-point-high frame.
    virtual void saveUIPoint(const std::string& name, const v2f& position, const v2f& size) {}
    // A copy of the guide rows.
    virtual std::vector<LeadStruct> getLeadCsvList() const { return {}; }
    // Shows the current guide step again (its anchors may have moved).
    virtual void refreshLeadPos() {}
    // Advances the guide to the step the user defaults name (shown 0.8 s later).
    virtual void nextLead() {}
    // Ends the guide at once: no steps, no anchors, the tip box hidden.
    virtual void closeLead() {}
    // Whether the player is in a world (from the first objects of a world to the login screen).
    virtual bool isInWorld() const { return false; }

    // The installed services, or the inert ones.
    static VxGameServices& get();
    // Installs `services` (not owned; it must outlive its installation). Null puts the inert
    // services back.
    static void install(VxGameServices* services);
};
