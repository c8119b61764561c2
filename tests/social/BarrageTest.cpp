// The barrage on its layout: comments fly one a second in message order, a new one after the
// list, in their own colours, at heights clear of the last five, and the screen hides once all
// have flown; the switch off keeps everything still.
#include "SocialFixture.h"

#include "social/VxUIBarrage.h"

#include "services/UserDefault.h"

using namespace socialtest;

namespace {

proto::PROTO_COMMENT_INFO comment(const std::string& text, uint32_t colour = 0, int pid = 7)
{
    proto::PROTO_COMMENT_INFO c;
    c.set_pid(pid);
    c.set_text(text);
    c.set_color(colour);
    return c;
}

class Barrage : public SocialFixture {
protected:
    void comments(const std::vector<proto::PROTO_COMMENT_INFO>& all)
    {
        proto::PROTO_TOCLIENT_COMMENTS_LIST list;
        for (const auto& c : all)
            *list.add_alllist() = c;
        deliver(123, list, "TOCLIENT_COMMENTS_LIST");
    }
    void update(const proto::PROTO_COMMENT_INFO& c)
    {
        proto::PROTO_TOCLIENT_COMMENTS_UPDATE u;
        *u.mutable_info() = c;
        deliver(126, u, "TOCLIENT_COMMENTS_UPDATE");
    }
    // The texts flying, in the order they were released.
    std::vector<e2d::ui::Text*> flying()
    {
        std::vector<e2d::ui::Text*> out;
        e2d::Node* templ = node("barrage", "text_temp");
        if (e2d::Node* panel = node("barrage", "panel_textarea"))
            for (const auto& child : panel->getChildren())
                if (auto* t = dynamic_cast<e2d::ui::Text*>(child.get()); t && t != templ)
                    out.push_back(t);
        return out;
    }
    std::vector<std::string> flyingTexts()
    {
        std::vector<std::string> out;
        for (auto* t : flying())
            out.push_back(t->getString());
        return out;
    }
    VxUIBarrage* barrage() { return screen<VxUIBarrage>("barrage"); }
};

} // namespace

TEST_F(Barrage, CommentsFlyOneASecondInOrderWithANewOneAfterThemThenTheScreenHides)
{
    comments({comment("one"), comment("two", 0, 0), comment("three")});
    ASSERT_TRUE(shown("barrage"));
    EXPECT_TRUE(e2d::UserDefault::getInstance()->getBoolForKey("switchbarrage", false));
    run(0.9f);
    EXPECT_TRUE(flying().empty());
    run(0.2f);
    EXPECT_EQ((std::vector<std::string>{"one"}), flyingTexts());
    update(comment("four"));
    for (int second = 2; second <= 4; ++second)
        run(1.f);
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three", "four"}), flyingTexts());
    // Each starts at the right edge and crosses in ten seconds.
    auto* panel = node("barrage", "panel_textarea");
    const auto texts = flying();
    EXPECT_LT(texts.back()->getPositionX(), panel->getContentSize().width);
    EXPECT_GT(texts.back()->getPositionX(), panel->getContentSize().width * 0.8f);
    EXPECT_EQ(0u, barrage()->queued());
    run(12.f);
    EXPECT_FALSE(shown("barrage"));
    EXPECT_TRUE(flying().empty());

    // Clearing drops what has not flown yet; texts already up go on.
    comments({comment("a"), comment("b"), comment("c")});
    run(1.1f);
    postNotification("game.ui.barrage.clear", nullptr);
    EXPECT_EQ(0u, barrage()->queued());
    run(1.f);
    EXPECT_EQ((std::vector<std::string>{"a"}), flyingTexts());
}

TEST_F(Barrage, WithTheSwitchOffNoCommentMovesTheQueueOrShowsTheScreen)
{
    e2d::UserDefault::getInstance()->setBoolForKey("switchbarrage", false);
    comments({comment("one")});
    update(comment("two"));
    postNotification("Refresh_VxuiBarrage_openUI", nullptr);
    EXPECT_FALSE(shown("barrage"));
    ASSERT_NE(nullptr, barrage());
    EXPECT_EQ(0u, barrage()->queued());
    // Switched on again, the HUD's refresh flies the saved list.
    e2d::UserDefault::getInstance()->setBoolForKey("switchbarrage", true);
    postNotification("Refresh_VxuiBarrage_openUI", nullptr);
    EXPECT_TRUE(shown("barrage"));
    EXPECT_EQ(1u, barrage()->queued());
}

TEST_F(Barrage, TextsFlyInTheCommentsArgbColour)
{
    comments({comment("green", 0xFF00FF00u), comment("clear", 0x0000FF00u), comment("plain", 0)});
    run(3.1f);
    const auto texts = flying();
    ASSERT_EQ(3u, texts.size());
    const e2d::Color4B green = texts[0]->getTextColor();
    EXPECT_EQ((std::vector<int>{0, 255, 0, 255}), (std::vector<int>{green.r, green.g, green.b, green.a}));
    EXPECT_EQ(0, texts[1]->getTextColor().a);
    auto* templ = dynamic_cast<e2d::ui::Text*>(node("barrage", "text_temp"));
    ASSERT_NE(nullptr, templ);
    EXPECT_EQ(templ->getTextColor().g, texts[2]->getTextColor().g) << "0 keeps the layout's colour";
    EXPECT_EQ(templ->getTextColor().a, texts[2]->getTextColor().a);
}

TEST(BarrageHeights, DrawsClearOfTheLastFiveOrTheLastDraw)
{
    auto drawing = [](std::vector<uint32_t> values) {
        auto next = std::make_shared<size_t>(0);
        return [values, next]() { return values[(*next)++ % values.size()]; };
    };
    const struct {
        const char* what;
        int panel;
        int text;
        std::deque<int> recent;
        std::vector<uint32_t> draws;
        int expected;
    } cases[] = {
        {"the first draw clear of all", 300, 30, {10, 100}, {160}, 160},
        {"a draw too close is redrawn", 300, 30, {10, 100}, {115, 39, 200}, 200},
        {"exactly one text height away is clear", 300, 30, {100}, {130}, 130},
        {"thirty rejections take the last", 20, 30, {5}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                          0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 17, 3},
         17},
        {"draws wrap at the panel's height", 300, 30, {}, {1234}, 34},
        {"a panel of no height", 0, 30, {}, {99}, 0},
    };
    for (const auto& c : cases) {
        std::deque<int> recent = c.recent;
        EXPECT_EQ(c.expected, VxUIBarrage::randPosY(c.panel, c.text, recent, drawing(c.draws))) << c.what;
        EXPECT_EQ(c.expected, recent.back()) << c.what;
    }
    // Only five heights are remembered: the sixth text may take the first one's height.
    std::deque<int> recent;
    for (uint32_t y : {0u, 50u, 100u, 150u, 200u, 250u})
        VxUIBarrage::randPosY(400, 30, recent, drawing({y}));
    EXPECT_EQ((std::deque<int>{50, 100, 150, 200, 250}), recent);
    EXPECT_EQ(0, VxUIBarrage::randPosY(400, 30, recent, drawing({0})));
}
