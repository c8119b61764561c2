#pragma once
// "npc_chat": a dialog with a non-player character. The server's NPC_DIALOG carries a list of
// talks, shown one after another: the character's name, portrait (a sprite frame, else the
// default portrait), an optional face overlay over the portrait, the message and a row of
// answer buttons running from right to left. An answer reports (dialog index, answer index) to
// the server and shows the next talk; a talk without answers is closed by tapping the
// background ("panel_bgnext", event "bgnext"). A new dialog replaces what is left of the last
// one; the world client opens the screen for a dialog with talks and closes it for an empty one.
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"

#include <deque>
#include <string>

class VxUINpc_Chat : public VxUIScreen {
public:
    static constexpr const char* kName = "npc_chat";
    // The portrait of a talk that names none the app has.
    static constexpr const char* kDefaultPortrait = "res/icon/konggirl.png";

    // Loads the portraits before the layout names their frames.
    VxUINpc_Chat();

    void onInit() override;
    void initResolutionSize() override;

    // A dialog arrived: the queue becomes its talks and the first is shown.
    void refreshDialog();
    // Shows the front talk as talk `dialogIndex` (from 1) of the dialog, while the screen is
    // visible.
    void refreshMsg(int dialogIndex);

    // ----- state, for tests -----
    size_t queued() const { return m_talks.size(); }

private:
    void loadPortrait(const proto::NPC_TALK& talk);

    std::deque<proto::NPC_TALK> m_talks;
};
