#pragma once
// "treasure_getreward": the opening of a treasure box and its contents, one item at a time.
// The layout's opening animation plays first; then each tap reveals the next item on the
// central card with a burst of stars and a sound, and the card shown before flies to the
// strip at the top, where the collected cards line up left to right and wrap. After the last
// item one tap hides the card and the next closes the screen. Taps while an animation plays
// are ignored; an animation whose end was never reported does not block the next tap.
//
// The world client shows the screen for each box opened and the contents message fills it.
// The stars are drawn from the game's random source. GL thread only.

#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"

#include "base/Geometry.h"

#include <deque>

class VxUITreasure_Reword : public VxUIScreen {
public:
    static constexpr const char* kName = "treasure_getreward";
    static constexpr int kStarCount = 15;
    static constexpr int kStarRadius = 300;

    VxUITreasure_Reword() : VxUIScreen("VxUITreasure_Reword") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    // Reveals the front item of the queue (without its animation when `quiet`).
    void NextDrop(bool quiet);
    // `count` stars fly upwards from "node_particle", each to about `radius` points away.
    void playParticle(int count, int radius);

    bool isPlaying() const { return m_playing; }
    size_t dropsLeft() const { return m_queue.size(); }
    const e2d::Vec2& cursor() const { return m_cursor; }

private:
    void fill();
    void next();
    void collectCard();

    std::deque<proto::PROTO_TREASURE_DROP> m_queue;
    bool m_playing = false;
    bool m_started = false;
    bool m_finished = false;
    e2d::Vec2 m_cursor{10.f, 0.f};
};
