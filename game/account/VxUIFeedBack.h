#pragma once
// "game_feedback": feedback of a type (bug 1, suggestion 2, other 7).
//
// Feedback and reports go to the game server as FEEDBACK (command 79) after the player
// confirms; a text of 9 characters or fewer, or a forbidden word in the text or the contact,
// is refused with a message (VxUIFeedBackBase). GL thread only.

#include "VxUIFeedBackBase.h"

class VxUIFeedBack : public VxUIFeedBackBase {
public:
    static constexpr const char* kName = "game_feedback";
    void onInit() override;
    void send();
};
