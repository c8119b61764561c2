#pragma once
// The screens through which the player writes to the game's operators:
//
//  - "game_feedback" (VxUIFeedBack): feedback of a type (bug 1, suggestion 2, other 7);
//  - "game_accusation" (VxUIAccusation): a report of another player (bug 3, chat 4, cheating
//    with acceleration 5, cheating 6, other 7), whose name another screen handed over;
//  - "system_bug_feedback" (VxUISystemBugFeedback): a bug form with no send action.
//
// Feedback and reports go to the game server as FEEDBACK (command 79) after the player
// confirms; a text of 9 characters or fewer, or a forbidden word in the text or the contact,
// is refused with a message. GL thread only.

#include "ui/VxUIBase.h"

#include <string>

// Characters of a UTF-8 text: its bytes that are not continuation bytes.
int VxUIFeedBackCalcCharCount(const std::string& text);

// What both send screens share: the choice check boxes and the labels filled on show.
class VxUIFeedBackBase : public VxUIBase {
public:
    void onShow() override;
    int feedbackType() const { return m_type; }

protected:
    struct Choice {
        const char* event;
        int type;
        const char* checkBox;
    };
    void addChoices(std::initializer_list<Choice> choices);
    // The checks of a text and a contact before sending; false with the message posted.
    bool checkText(const std::string& text, const std::string& contact, const char* shortNotification);

    int m_type = 0;
};

class VxUIFeedBack : public VxUIFeedBackBase {
public:
    static constexpr const char* kName = "game_feedback";
    void onInit() override;
    void send();
};

class VxUIAccusation : public VxUIFeedBackBase {
public:
    static constexpr const char* kName = "game_accusation";
    void onInit() override;
    void onShow() override;
    void send();
};

class VxUISystemBugFeedback : public VxUIBase {
public:
    static constexpr const char* kName = "system_bug_feedback";
    void onInit() override;
    void onShow() override;
};
