#pragma once
// "game_accusation": a report of another player (bug 3, chat 4, cheating with acceleration
// 5, cheating 6, other 7), whose name another screen handed over.
//
// Feedback and reports go to the game server as FEEDBACK (command 79) after the player
// confirms; a text of 9 characters or fewer, or a forbidden word in the text or the contact,
// is refused with a message (VxUIFeedBackBase). GL thread only.

#include "VxUIFeedBackBase.h"

class VxUIAccusation : public VxUIFeedBackBase {
public:
    static constexpr const char* kName = "game_accusation";
    void onInit() override;
    void onShow() override;
    void send();
};
