#pragma once
// The HUD's red points, finish hints and app post.
//
// Marks on the HUD's buttons tell the player that something waits: a finished task or
// achievement, a ranking reward, the daily gift, friend requests or unread private lines,
// family join requests, treasure boxes, open activities, new mail and invitation clicks left.
// Each handler reads its saved server message and changes only its own mark; then the summary
// strip "scroll_redpoing" is rebuilt: a copy of every button whose mark is up, scaled by 0.85,
// three in a first column from the strip's top-left corner and the rest in a second, while
// the marks themselves move out of sight. The invitation mark is never put into the strip.
//
// The app post: a post from the server raises the state to 1; the player's "openapppost"
// asks with the message box (the post's own button texts, or the defaults when it has none,
// so the answer is always a flag) and on confirm shows "show_apppost"; that screen answers "1"
// (go: the server is told and the post's address opened when it is an http or https address
// with a host), "2" (later: the next "openapppost" shows the screen at once) or anything else
// (the post is dropped).
//
// Owned by the main HUD, which hands it its notifications and events. GL thread only.

#include <functional>
#include <string>

class VxUIBase;

class VxHudRedPoints {
public:
    using Confirm = std::function<void(const std::string& text, const std::string& ok, const std::string& cancel,
                                       std::function<void(bool)> answer)>;

    // The marks of the strip, in its order.
    static const char* const kStripMarks[9];
    static constexpr float kCopyScale = 0.85f;

    VxHudRedPoints(VxUIBase& screen, Confirm confirm) : m_screen(screen), m_confirm(std::move(confirm)) {}

    // The summary strip, rebuilt from scratch.
    void updateRedPoint();

    // "game.ui.main.taskfinish_hint", "...achievementfinish_hint", "...ranklist_hint": "1"
    // shows the mark, "0" hides it, anything else leaves it; the number is refreshed always.
    void newTaskFinishHint(const std::string& text);
    void newAchievementFinishHint(const std::string& text);
    void newRankListHint(const std::string& text);
    void showFinishHint(const std::string& text, const std::string& widget, int count);

    void resposeDayGiftUpdate();
    void resposeEmailListUpdate();
    void refreshFriendRedPoint(int count);
    void refreshFamilyRedPoint();
    void refreshTreasureRedPoint();
    void refreshActivityRedPoint();
    void refreshInviteRedPoint();

    // The app post.
    void receivedAppPost();
    void openAppPost();
    void appPostCallback(const std::string& choice);
    int appPostState() const { return m_appPostState; }

private:
    void setCount(const char* widget, int count);

    VxUIBase& m_screen;
    Confirm m_confirm;
    int m_appPostState = 0;
};
