#pragma once
// The HUD's chat ticker and horn panel.
//
// The ticker shows the newest public line (the none, system, world, nearby, family and team
// channels) above the bottom edge: the channel's label in its colour, an optional title and
// the speaker, then the text. Two clones of the line template "node_chat" take turns: the new
// line ("node_chat_copy1") comes up into the area in 0.3 s, scrolls an overflowing text to its
// end at 40 units a second, stays 20 s and then hides with the ticker's background, while the
// line before it ("node_chat_copy") leaves upwards. The two swap names with every line.
//
// A horn line (the channel the whole server hears) shows in its own panel for 60 s; a new one
// restarts the time. A private line raises the friend mark with the unread count unless the
// friends screen is open. Lines of blacklisted players, horn lines included, show nothing.
//
// Owned by the main HUD, which hands it "TOCLIENT_CHAT_MESSAGE". GL thread only.

#include <functional>
#include <string>

class VxUIBase;

namespace proto {
class PROTO_TOCLIENT_CHAT_MESSAGE;
}

class VxHudChat {
public:
    static constexpr float kEnterSeconds = 0.3f;
    static constexpr float kScrollSpeed = 40.f; // units a second
    static constexpr float kStaySeconds = 20.f;
    static constexpr float kHornSeconds = 60.f;

    // `relayout` lays the red points out again after the friend mark changed.
    VxHudChat(VxUIBase& screen, std::function<void()> relayout)
        : m_screen(screen), m_relayout(std::move(relayout))
    {
    }

    // "TOCLIENT_CHAT_MESSAGE": the saved line, by its channel.
    void RefreshChatMsg();
    void showHornChat(const proto::PROTO_TOCLIENT_CHAT_MESSAGE& message);

    // The ticker's text of a line before its colour tags are cut: the channel's label, the
    // title and speaker ("mine" for the local player `self`), the gift mark and the message.
    // `title` receives what the title label shows: the line up to the speaker's colon for a
    // titled line, empty for one without a title.
    static std::string lineText(const proto::PROTO_TOCLIENT_CHAT_MESSAGE& message, const std::string& self,
                                bool hasPlayer, std::string* title = nullptr);
    // The channel's label key ("" for none), and whether it writes a ticker line.
    static const char* channelLabel(int channel);
    static bool isTickerChannel(int channel);

    // The name of the rich text made for the line on display ("" when it is plain).
    const std::string& richTextName() const { return m_richTextName; }

private:
    void tickerLine(const proto::PROTO_TOCLIENT_CHAT_MESSAGE& message);
    void privateLine();

    VxUIBase& m_screen;
    std::function<void()> m_relayout;
    std::string m_richTextName;
};
