#pragma once
// "chat": the chat window of the public channels (world, nearby, system, family, team), one
// channel a tab, newest line at the top. It takes the lines the world client queued, stamps
// them with the device time and files them by channel (message-box tips with the system's,
// publish lines with the world's), keeping the newest 60 of each; the lines of the shown
// channel are drawn as rows with head icons, names and coloured titles, with a time bar
// where more than two minutes passed, and at most 60 rows and bars are kept. A tap on
// another player's row of the world, nearby or family channel opens a private chat; a gift
// row grabs its gift packet. An admin panel sends "/giveme" lines for players with the
// "admin" privilege.
//
// GL thread only. Made when first shown; lines wait in the world client's queue until then.
#include "ui/VxUIScreen.h"

#include "social/store/ChatStruct.h"

#include <deque>
#include <map>
#include <vector>

class VxUIChat : public VxUIScreen {
public:
    static constexpr const char* kName = "chat";
    static constexpr size_t kLinesPerChannel = 60;
    static constexpr size_t kMaxChildren = 60;
    static constexpr int kTimeBarGap = 120;

    VxUIChat() : VxUIScreen("VxUIChat") {}

    void onInit() override;
    void onShow() override;
    // The HUD hid itself to open the window: it comes back when the window goes.
    void onHide() override;
    void onExit() override;
    void initResolutionSize() override;
    void handleEditBoxReturnEvent(e2d::ui::EditBox* editBox) override;

    void RefreshChatMsg();

    int currentChannel() const { return m_currentChannel; }
    size_t channelLineCount(int channel) const;
    size_t pendingCount() const { return m_pendingLines.size(); }
    float listHeight() const { return m_listHeight; }
    bool followNewest() const { return m_followNewest; }

private:
    void refreshUI();
    void drawLine(const ChatStruct& line);
    void trimList();
    void addTimeBar(int time);
    void clearList();
    void tabChanged(int tab);
    void familyChanged();
    void sendchatmsg();
    void giveme();
    void onScroll(int type);
    e2d::Node* textList() const;

    std::map<int, std::deque<ChatStruct>> m_channelLines;
    std::deque<ChatStruct> m_pendingLines;
    int m_currentChannel = 4;
    int m_shownChannel = 0;
    float m_listHeight = 0.f;
    int m_rowCount = 0;
    int m_lastLineTime = 0;
    bool m_followNewest = true;
    int m_tab = 0;
};
