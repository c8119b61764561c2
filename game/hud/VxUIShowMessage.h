#pragma once
// "show_message": the one message box. Plain messages ("game.ui.showmessage") queue and show
// one per OK; a confirm ("game.ui.showmessage.process") or a notice
// ("game.ui.showmessage.notify") takes the box over at once. An eight-entry request carries
// its own button texts and is answered with a pointer to a bool on both buttons; any other
// request is answered on OK with a pointer to the request list and not at all on cancel.
// "game.ui.clear.showmessage" empties and closes the box.
//
// A confirm press answers first and then shows a plain message that waited, so the
// player's OK is never lost; a plain message that arrives while a request is on screen keeps
// the request's buttons answering.
//
// GL thread only. Created at start and never released.

#include "ui/VxUIScreen.h"

#include <deque>
#include <string>
#include <vector>

class VxUIShowMessage : public VxUIScreen {
public:
    static constexpr const char* kName = "show_message";

    VxUIShowMessage() : VxUIScreen("VxUIShowMessage") {}

    void onInit() override;
    void onShow() override { m_shown = true; }
    void onHide() override { m_shown = false; }

    bool shown() const { return m_shown; }
    bool answerPending() const { return m_process; }
    size_t waiting() const { return m_waiting.size(); }

private:
    void notifyShowMessage(const std::string& text, bool isNull);
    void notifyShowMessageProcess(const std::vector<std::string>* list);
    void notifyShowMessageNotify(const std::vector<std::string>* list);
    void process();
    void cancelPressed();
    void clearMsg();
    void showNextPlain();
    void setMessage(const std::string& text);
    void singleButton(bool single);

    std::vector<std::string> m_request;
    bool m_process = false;
    std::deque<std::string> m_waiting;
    bool m_shown = false;
};
