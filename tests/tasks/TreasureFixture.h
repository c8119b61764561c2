#pragma once
// Set-up for the treasure and activity screens: the inventory screens' fixture (the built
// pack, the program's screen registry, a world client joined to the scripted server, server
// messages delivered through the client's own receive path) with the confirm boxes the screens
// ask recorded, so a test can read their questions and answer them.
#include "../inventory/InventoryFixture.h"

#include "ProtoCommands.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "packet_toserver.pb.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace tasktest {

class TreasureFixture : public invtest::InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        ASSERT_TRUE(connectedWorld());
        addObserver("game.ui.showmessage.process",
                    [this](void* a) { asked.push_back(*static_cast<std::vector<std::string>*>(a)); }, this);
        watch("game.ui.show");
        watch("game.ui.hide");
    }
    // Answers the last confirm box with OK, as the message box does for the short form.
    void confirmLast() {
        ASSERT_FALSE(asked.empty());
        std::vector<std::string> list = asked.back();
        // The box goes, as its OK button takes it away.
        postNotification("game.ui.clear.showmessage", nullptr);
        postNotification(list[1], &list);
    }
    static std::string textIn(e2d::Node* parent, const std::string& name) {
        auto* label = dynamic_cast<e2d::ui::Text*>(parent ? VxUIBase::_getNodeByName(name, parent) : nullptr);
        return label ? label->getString() : "<none>";
    }
    // How often `name` was posted with the text `text`.
    int postsWith(const std::string& name, const std::string& text) const {
        int n = 0;
        for (const auto& p : posted) n += p.first == name && p.second == text;
        return n;
    }
    static std::string str(const char* key) { return getStrData(key); }
    // Whole seconds of the manual wall clock.
    int64_t now() const { return wallClock->microseconds() / 1000000; }
    void setNow(int64_t seconds) { wallClock->set(seconds * 1000000); }

    std::vector<std::vector<std::string>> asked;
};

} // namespace tasktest
