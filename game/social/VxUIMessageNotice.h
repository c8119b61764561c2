#pragma once
// "message": the endless right-to-left marquee of the last roll message (chat channel 7).
// Every chat message is saved before the world client looks at it, so the marquee reads the
// saved one on each "TOCLIENT_CHAT_MESSAGE"; a message of another channel leaves a running
// marquee alone, and an empty text of its channel ends it. A pass takes 10 + (w / W) x 10
// seconds for a text of width w in a frame of width W. "message_2" is the same marquee for
// another channel.
//
// GL thread only. Preloaded, so it follows the chat from the first message.
#include "ui/VxUIScreen.h"

class VxUIMessageNotice : public VxUIScreen {
public:
    static constexpr const char* kName = "message";

    VxUIMessageNotice() : VxUIMessageNotice("VxUIMessageNotice") {}

    void onInit() override;
    void initResolutionSize() override;

    // The seconds of one pass of a text `textWidth` wide through a frame `frameWidth` wide.
    static float passSeconds(float textWidth, float frameWidth);
    // The seconds of the running pass (0 while none runs).
    float runningPass() const { return m_pass; }

protected:
    explicit VxUIMessageNotice(std::string className) : VxUIScreen(std::move(className)) {}
    // The chat channel this marquee shows.
    virtual int channel() const;

private:
    void notifyMessage();

    float m_pass = 0.f;
};
