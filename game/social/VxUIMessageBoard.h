#pragma once
// "messageboard": the board of the player's own home (or of the family home for its chief).
// The comments of the saved COMMENTS_LIST (those with an author, `pid` not 0) are rows of
// text, author and age: the last comment of the list on top, twenty rows at first and twenty
// more each time the list bounces at its bottom; a comment arriving (COMMENTS_UPDATE) goes on
// top at once. The owner deletes a comment by swiping its row to the left and pressing its
// delete button, or clears all comments after a confirmation; the saved list is shortened at
// once (the server gets the text, or the clear-all flag). The home's popularity, good votes,
// title line and entity count come from the saved HOME (or FAMILY); the entry sends a comment
// (kept in the field when it was refused); "history" opens the visit log.
//
// Ages: seconds since the list arrived plus the comment's `sendtime`; above three days the
// local date ("2016-5-3"), else the time ago ("5min ago").
//
// GL thread only. Full-window: the HUD hides while it is shown.
#include "ui/VxSwipeRow.h"
#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

class VxUIMessageBoard : public VxUIScreen {
public:
    static constexpr const char* kName = "messageboard";
    static constexpr int kPageRows = 20;
    // Ages above this many seconds show a date.
    static constexpr int kDateAfter = 259200;

    VxUIMessageBoard() : VxUIScreen("VxUIMessageBoard") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void initResolutionSize() override;
    void handleEditBoxReturnEvent(e2d::ui::EditBox* editBox) override;

    // The age text of a comment `age` seconds old at `now` (seconds since 1970).
    static std::string ageText(int age, int64_t now);
    // Comments not made into rows yet.
    size_t pending() const { return m_pending.size(); }

private:
    enum class Side { Top, Bottom };
    void resetTimeBase();
    void refreshList();
    void addRows(int count, int ageOffset, Side side);
    void newComment();
    void refreshHomeInfo();
    void sendComment();
    void askClearAll();
    void clearAll();
    void deleteRow(e2d::Node* row);
    int elapsedSinceFill() const;

    std::deque<proto::PROTO_COMMENT_INFO> m_pending;
    // The rows slide open to the left over their delete buttons.
    VxSwipeRow m_swipe;
    // The comment each row shows, so a delete removes that very comment.
    std::map<e2d::Node*, proto::PROTO_COMMENT_INFO> m_rowComments;
    int64_t m_baseTime = 0;
    int m_elapsed = 0;
    int64_t m_fillTime = 0;
    float m_totalHeight = 0.f;
    int m_topZ = 99;
    int m_bottomZ = 100;
};
