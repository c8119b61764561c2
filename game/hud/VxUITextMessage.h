#pragma once
// "text_showtips": the stack of text toasts ("game.ui.textmessage", only while the player is
// in a world). Each text becomes a clone of the template "image_bg" added to "panel_add" below
// the others; the stack then moves up in 0.8 s so the newest toast ends where the stack
// started, and each toast goes 2.2 s after it was placed. A burst of one text queues at most
// three copies; a long text wraps to the template width - 100 and its toast grows. When the
// last toast has gone the stack starts again from its base.
//
// GL thread only. Created at start and never released.

#include "ui/VxUIScreen.h"

#include <deque>
#include <string>

class VxUITextMessage : public VxUIScreen {
public:
    static constexpr const char* kName = "text_showtips";
    static constexpr float kMoveSeconds = 0.8f;
    static constexpr float kLifeSeconds = 2.2f;
    static constexpr float kGap = 2.f;
    static constexpr float kWrapMargin = 100.f;
    static constexpr int kMoveTag = 100;

    VxUITextMessage() : VxUIScreen("VxUITextMessage") {}
    void onInit() override;

    size_t queued() const { return m_queue.size(); }
    int placed() const { return m_placed; }
    bool busy() const { return m_busy; }
    float stackHeight() const { return m_stackHeight; }

private:
    void notifyMessage(const std::string& text);
    void nextMsg();
    float baseY() const;

    std::deque<std::string> m_queue;
    int m_placed = 0;
    bool m_busy = false;
    float m_stackHeight = 0.f;
};
