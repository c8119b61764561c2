#pragma once
// Set-up for the social screens: the HUD's fixture (the built pack, the program's registry,
// user defaults in a temporary folder, the saved packets cleared) with the screen manager
// started, the common posts watched, and readers of widgets and lists.

#include "../hud/HudFixture.h"

#include "ui/ScrollView.h"
#include "ui/Text.h"

#include "packet_toclient.pb.h"

namespace socialtest {

class SocialFixture : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        startManager();
        for (const char* name : {"game.ui.show", "game.ui.hide", "game.ui.textmessage", "game.ui.chat.refreshname"})
            watch(name);
    }
    bool wasPosted(const std::string& name, const std::string& text) const
    {
        for (const auto& p : posted)
            if (p.first == name && p.second == text)
                return true;
        return false;
    }
    std::string text(const std::string& screenName, const std::string& widget) const
    {
        auto* label = dynamic_cast<e2d::ui::Text*>(node(screenName, widget));
        return label ? label->getString() : "<none>";
    }
    bool visible(const std::string& screenName, const std::string& widget) const
    {
        e2d::Node* n = node(screenName, widget);
        return n && n->isVisible();
    }
    // The children of a list (a scroll view's inner container's).
    std::vector<e2d::Node*> children(const std::string& screenName, const std::string& list) const
    {
        std::vector<e2d::Node*> out;
        e2d::Node* n = node(screenName, list);
        if (auto* view = dynamic_cast<e2d::ui::ScrollView*>(n))
            n = view->getInnerContainer();
        if (n)
            for (const auto& child : n->getChildren())
                out.push_back(child.get());
        return out;
    }
    // Saves a server message under its command and posts `notification` as the client would.
    template <class M>
    void deliver(int command, const M& message, const std::string& notification)
    {
        clientPacketMgr::getInstance()->addClientSavePacket(command, &message);
        postNotification(notification, nullptr);
    }
};

} // namespace socialtest
