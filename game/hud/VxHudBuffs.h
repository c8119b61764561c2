#pragma once
// The HUD's buff column: a row per buff of the saved PLAYER_BUFF with the icon of the saved
// BUFF entry of its id and the seconds left ("buff_text", -1 for a buff without end), counted
// down once a second on the client, blinking in its last five seconds and removed when it
// runs out; a touched row opens the tips (name, description, the cancel button of a buff
// that may be ended early), and cancelling asks the server to end it.
//
// Owned by the main HUD, which hands it its notifications and events. GL thread only.

#include <string>

class VxUIBase;

namespace e2d {
namespace ui {
class Widget;
}
} // namespace e2d

class VxHudBuffs {
public:
    explicit VxHudBuffs(VxUIBase& screen) : m_screen(screen) {}

    // "TOCLIENT_PLAYER_BUFF": the column rebuilt and its countdown restarted.
    void updatePlayerBuff();
    // "cancel_buff_tips" and "send_cancel_buff".
    void cancelTips();
    void sendCancel();
    int selected() const { return m_selected; }

    // The time left as "%d%s" with "second", "minute", "hour" or "tian".
    static std::string timeText(int seconds);

private:
    void tick();
    void touchRow(e2d::ui::Widget* row);

    VxUIBase& m_screen;
    int m_selected = 0;
};
