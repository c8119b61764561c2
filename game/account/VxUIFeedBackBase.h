#pragma once
// What the screens through which the player writes to the game's operators share
// ("game_feedback", VxUIFeedBack; "game_accusation", VxUIAccusation): the choice check
// boxes, the labels filled on show, the checks of a text before sending and the send.
//
// Feedback and reports go to the game server as FEEDBACK (command 79) after the player
// confirms; a text of 9 characters or fewer, or a forbidden word in the text or the contact,
// is refused with a message (VxUIFeedBackBase). GL thread only.

#include "ui/VxUIBase.h"

#include <initializer_list>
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
    bool checkText(const std::string& text, const std::string& contact, const VxNote<VxText>& shortNotification);
    // Checks or unchecks the check box `name`.
    void selectBox(const char* name, bool selected);
    // Sends FEEDBACK (command 79) through the world client, when there is one.
    static void sendToServer(int type, const std::string& text, const std::string& player,
                             const std::string& contact);

    int m_type = 0;
};
