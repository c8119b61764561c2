#pragma once
// "barrage": the comments of a home's board fly across the screen from right to left. A
// whole list (COMMENTS_LIST, or the HUD's "Refresh_VxuiBarrage_openUI") replaces the queue, a
// new comment (COMMENTS_UPDATE) joins its end; while shown, one comment a second is released
// at a height clear of the last five used and crosses "panel_textarea" in 10 s, in the
// comment's ARGB colour (0: the layout's). Texts that have flown out are removed when the
// queue is empty or more than 100 texts are up; the screen hides when none is left. Nothing
// of this happens while the user default "switchbarrage" is off; "game.ui.barrage.clear"
// drops what has not flown yet.
//
// GL thread only.
#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"

#include <cstdint>
#include <deque>
#include <functional>

class VxUIBarrage : public VxUIScreen {
public:
    static constexpr const char* kName = "barrage";
    static constexpr const char* kTick = "BARRAGE_UPDATE";
    static constexpr float kTickSeconds = 1.f;
    static constexpr float kFlightSeconds = 10.f;
    static constexpr int kHeightDraws = 30;
    static constexpr size_t kRecentHeights = 5;
    static constexpr size_t kMaxTexts = 100;

    VxUIBarrage() : VxUIScreen("VxUIBarrage") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void initResolutionSize() override;

    // A height in [0, panelHeight) at least `textHeight` from each of `recent` (up to 30 draws
    // from `draw`; the last when all fail), appended to `recent`, which keeps the last five.
    static int randPosY(int panelHeight, int textHeight, std::deque<int>& recent,
                        const std::function<uint32_t()>& draw);

    size_t queued() const { return m_queue.size(); }
    const std::deque<int>& recentHeights() const { return m_recent; }

private:
    bool switchedOn() const;
    void replaceQueue();
    void addNewtext();
    void removechild(bool all);

    std::deque<proto::PROTO_COMMENT_INFO> m_queue;
    std::deque<int> m_recent;
};
