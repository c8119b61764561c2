#pragma once
// "treasure": the player's treasure boxes, one layout panel per slot ("panel_box<idx>"). A box
// is locked (an unlock of a known length can be started), unlocking (a countdown runs; with a
// price per started minute it may be opened early), progressing (a counter must reach its
// target) or ready. Unlocking and opening are requests; the server's next box list redraws
// the panels, and the contents of an opened box come to the reward show.
//
// A countdown the server sent without its start time starts when the client first shows it:
// the client's time is written into the cached list, so it keeps running from there until a
// new list arrives. Times are whole seconds of the game's wall clock.
//
// Opened from the HUD; while shown the HUD is hidden. GL thread only.

#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"

#include <cstdint>
#include <string>
#include <vector>

class VxUITreasure : public VxUIScreen {
public:
    static constexpr const char* kName = "treasure";
    // The countdown tick's key on the layout root.
    static constexpr const char* kTimerKey = "schedule_treasure_time";

    // A box whose countdown runs: its state text and a copy of the box as listed.
    struct boxinfostruct {
        e2d::NodePtr node;
        proto::PROTO_TREASURE_INFO box;
    };

    VxUITreasure() : VxUIScreen("VxUITreasure") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void refreshUIBox();
    // A length of time in its largest unit, "%d%s" (no suffix), cut to 15 bytes.
    static std::string time_diff(int seconds);
    // The gold asked for opening an unlocking box at once at `now`: every started minute
    // still to go costs the box's `needgold`.
    static int earlyOpenCost(const proto::PROTO_TREASURE_INFO& box, int64_t now);
    // "HH:MM:SS" of a countdown, the hours not capped.
    static std::string countdownText(int seconds);

    const std::vector<boxinfostruct>& boxTimers() const { return m_timers; }

private:
    void tick();
    void openBox(const proto::PROTO_TREASURE_INFO& box);
    // Fills one box's panel (stamping an unstamped countdown at `listIndex` of the cached
    // list); false when the panel has no open button.
    bool fillBox(e2d::Node* panel, proto::PROTO_TREASURE_INFO& box, int listIndex);

    std::vector<boxinfostruct> m_timers;
};
