#pragma once
// Set-up for the newbie guide's tip box and the NPC dialog: the HUD's fixture (the built pack,
// the program's screen registry, a world client joined to the scripted server, which reads
// what the client sends) with game services whose guide walk is in the test's hand: the
// guide-running flag and the rows are set by the test, and each call to advance or end the
// guide is counted. Time passes through the director's own frames (`run`).
#include "../hud/HudFixture.h"

#include "ProtoCommands.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace guidetest {

class GuideServices : public hudtest::HudServices {
public:
    void nextLead() override { ++nextLeads; }
    void closeLead() override
    {
        ++closes;
        guideRunning = false;
        rows.clear();
    }
    int nextLeads = 0;
    int closes = 0;
};

class GuideFixture : public hudtest::HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        VxGameServices::install(&guide);
        startManager();
        ASSERT_TRUE(connectScripted());
        post("game.ui.hide", "loading_bar_scene");
    }

    // A server message through the client's receive path.
    template <class M>
    void deliver(const M& message)
    {
        const std::string frame = ScriptedServer::frame(proto::toClientCommand<M>(), message);
        NetFrame view(frame);
        world->ProcessDataEx(&view);
    }
    // The messages of M the client has sent so far (after a round trip that flushes them).
    template <class M>
    std::vector<M> sent()
    {
        const int marker = proto::toServerCommand<proto::PROTO_TOSERVER_RECYCLE_LIST>();
        const size_t before = markers++;
        world->sendRecycleList();
        EXPECT_TRUE(server.waitForCommand(marker, before + 1).has_value());
        return server.messagesOf<M>(proto::toServerCommand<M>());
    }
    // Frames of `dt` until `seconds` have passed.
    void run(float seconds, float dt = 0.02f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            director->advance(dt);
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
    // The centre of a node of a loaded screen, in window points.
    e2d::Vec2 centre(e2d::Node* n) const
    {
        const e2d::Size s = n->getContentSize();
        return n->convertToWorldSpace(e2d::Vec2(s.width / 2, s.height / 2));
    }
    void tapNode(e2d::Node* n)
    {
        ASSERT_NE(nullptr, n);
        tap(centre(n));
    }

    GuideServices guide;
    size_t markers = 0;
};

} // namespace guidetest
