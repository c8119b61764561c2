// Cost of the rankings and home boards over the resource pack's layouts:
//
// - BM_RankingRefill: a RANK_LIST of 10,000 entries in the shown type arrives while
//   "gamelistrank" is shown: the screen sorts them and makes its first six rows (one frame of the
//   row loader); against a plain vector of the same entries sorted by place and six clones of
//   the same row template filled with the same texts, and the same frame. Goal: "ratio" at most
//   1.3.
// - BM_BoardRefill: the owner's board of 5,000 comments is refilled ("VxUImessageboard_refreshlist"):
//   the queue of comments with an author and the twenty rows from its back; against a plain
//   deque of the same comments and twenty clones of the row template with the same texts and
//   places. Goal: "ratio" at most 1.3.
// - BM_BarrageFrame: one frame of "barrage" with 100 comments flying; against one frame of 100
//   clones of the same text template, in a panel of their own, on the same flights. Goal:
//   "ratio" at most 1.1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>

#include "PackStage.h"
#include "PairTiming.h"

#include "ClientParts.h"
#include "net/clientPacketMgr.h"
#include "ui/VxTimeText.h"
#include "ui/VxUIBase.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "EngineFixtures.h"
#include "base/ActionManager.h"
#include "base/Actions.h"
#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace {

constexpr int kRankEntries = 10000;
constexpr int kComments = 5000;
constexpr int kFlying = 100;

struct Stage {
    vxtest::HeadlessFrame frame;
    vxtest::TempDir user{"vxboards-"};
    std::shared_ptr<e2d::Scene> scene;
    std::unique_ptr<vxtest::ClientParts> parts;
    std::unique_ptr<Client> client;
    bool ok = false;

    Stage()
    {
        if (!benchstage::openPackStage(frame, user, scene))
            return;
        parts = std::make_unique<vxtest::ClientParts>(user.path());
        client = parts->makeClient("ann", "tok");
        VxUIMgr::getInstance()->init(scene.get());
        ok = true;
    }
    ~Stage()
    {
        VxUIMgr::getInstance()->reset();
        client.reset();
        parts.reset();
        benchstage::closePackStage(scene);
    }
    static void frames(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            e2d::Director::getInstance()->advance(dt);
    }
    static e2d::Node* node(const std::string& screen, const std::string& name)
    {
        const UINodeInfo* entry = VxUIMgr::getInstance()->findLoaded(screen);
        return entry && entry->pUINode ? VxUIBase::_getNodeByName(name, entry->pUINode) : nullptr;
    }
};

void setText(e2d::Node* row, const char* name, const std::string& value)
{
    if (auto* text = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(name, row)))
        text->setString(value);
}

void BM_RankingRefill(benchmark::State& state)
{
    Stage stage;
    if (!stage.ok) {
        state.SkipWithError("no software driver");
        return;
    }
    proto::PROTO_TOCLIENT_RANK_LIST ranks;
    auto* list = ranks.add_alllist();
    list->set_ranktype(1);
    list->set_name("Diggers");
    for (int i = 0; i < kRankEntries; ++i) {
        auto* entry = list->add_list();
        entry->set_rank(1 + (i * 7919) % kRankEntries); // every place once, out of order
        entry->set_pid(1000 + i);
        entry->set_name("role" + std::to_string(i));
        entry->set_lv(1 + i % 30);
        entry->set_point(kRankEntries - i);
    }
    clientPacketMgr::getInstance()->keep(ranks);
    VxUIMgr::getInstance()->show("gamelistrank");
    Stage::frames(30, 1.f / 30.f);
    auto* view = dynamic_cast<e2d::ui::ScrollView*>(Stage::node("gamelistrank", "item_listview_right"));
    auto* templ = dynamic_cast<e2d::ui::Widget*>(Stage::node("gamelistrank", "item_list_right"));
    if (!view || !templ || view->getChildren().size() < 6) {
        state.SkipWithError("the rankings did not come up");
        return;
    }
    const float tick = VxUIBase::kListTickSeconds + 0.001f;
    benchpair::timeAgainst(
        state, "screen_us",
        [&] {
            postNotification("TOCLIENT_RANK_LIST", nullptr);
            Stage::frames(1, tick);
        },
        "plain_us",
        [&] {
            std::vector<proto::PROTO_RANK_INFO> entries(list->list().begin(), list->list().end());
            std::sort(entries.begin(), entries.end(),
                      [](const proto::PROTO_RANK_INFO& a, const proto::PROTO_RANK_INFO& b) { return a.rank() < b.rank(); });
            view->removeAllChildren(true);
            const float h = templ->getContentSize().height;
            for (int i = 0; i < 6; ++i) {
                e2d::ui::WidgetPtr row = templ->clone();
                row->setVisible(true);
                row->setName("item_list_right" + std::to_string(i));
                setText(row.get(), "text_list_rank", std::to_string(entries[i].rank()));
                setText(row.get(), "text_list_lv", std::to_string(entries[i].lv()));
                setText(row.get(), "text_list_score", std::to_string(entries[i].point()));
                setText(row.get(), "text_list_name", entries[i].name());
                row->setPosition(0.f, view->getInnerContainerSize().height - h * static_cast<float>(i + 1));
                view->addChild(row);
            }
            Stage::frames(1, tick);
        });
    if (view->getChildren().size() < 6)
        state.SkipWithError("the rows went missing");
}
BENCHMARK(BM_RankingRefill)->Unit(benchmark::kMicrosecond);

void BM_BoardRefill(benchmark::State& state)
{
    Stage stage;
    if (!stage.ok) {
        state.SkipWithError("no software driver");
        return;
    }
    proto::PROTO_TOCLIENT_COMMENTS_LIST comments;
    for (int i = 0; i < kComments; ++i) {
        auto* c = comments.add_alllist();
        c->set_id(i + 1);
        c->set_pid(i % 50 == 0 ? 0 : 100 + i % 40);
        c->set_text("comment number " + std::to_string(i));
        c->set_sendtime(i * 37);
        c->set_sendname("guest" + std::to_string(i % 40));
    }
    clientPacketMgr::getInstance()->keep(comments);
    VxUIMgr::getInstance()->show("messageboard");
    Stage::frames(10, 1.f / 30.f);
    auto* view = dynamic_cast<e2d::ui::ScrollView*>(Stage::node("messageboard", "transfer_scrollview"));
    auto* templ = dynamic_cast<e2d::ui::Widget*>(Stage::node("messageboard", "transfer_item_list"));
    if (!view || !templ || view->getChildren().size() != 20) {
        state.SkipWithError("the board did not come up");
        return;
    }
    std::deque<proto::PROTO_COMMENT_INFO> queue;
    benchpair::timeAgainst(
        state, "screen_us", [&] { postNotification("VxUImessageboard_refreshlist", nullptr); }, "plain_us",
        [&] {
            queue.clear();
            for (const auto& c : comments.alllist())
                if (c.pid() != 0)
                    queue.push_back(c);
            view->removeAllChildren(true);
            float total = 0.f;
            for (int i = 0; i < 20 && !queue.empty(); ++i) {
                const proto::PROTO_COMMENT_INFO c = queue.back();
                queue.pop_back();
                e2d::ui::WidgetPtr row = templ->clone();
                row->setVisible(true);
                row->setName("child_clone");
                setText(row.get(), "transferlist_text", c.text());
                setText(row.get(), "transferlist_name", c.sendname() + ":");
                setText(row.get(), "transferlist_time", vxTimeDiff(c.sendtime(), VxTimeUnitKeys{}, "qian"));
                const float h = row->getContentSize().height;
                for (const e2d::NodePtr& other : view->getInnerContainer()->getChildren())
                    other->setPositionY(other->getPositionY() + h);
                row->setPosition(0.f, 0.f);
                total += h;
                view->addChild(row);
                view->setInnerContainerSize(e2d::Size(view->getContentSize().width, total));
            }
        });
}
BENCHMARK(BM_BoardRefill)->Unit(benchmark::kMicrosecond);

void BM_BarrageFrame(benchmark::State& state)
{
    Stage stage;
    if (!stage.ok) {
        state.SkipWithError("no software driver");
        return;
    }
    proto::PROTO_TOCLIENT_COMMENTS_LIST comments;
    for (int i = 0; i < kFlying; ++i) {
        auto* c = comments.add_alllist();
        c->set_pid(7);
        c->set_text("what a lovely lodge " + std::to_string(i));
        c->set_color(0xFF000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFFu));
    }
    clientPacketMgr::getInstance()->keep(comments);
    postNotification("TOCLIENT_COMMENTS_LIST", nullptr);
    e2d::Node* panel = Stage::node("barrage", "panel_textarea");
    auto* templ = dynamic_cast<e2d::ui::Text*>(Stage::node("barrage", "text_temp"));
    if (!panel || !templ || !VxUIMgr::getInstance()->isShow("barrage")) {
        state.SkipWithError("the barrage did not come up");
        return;
    }
    // A text a second: the frames of a second each until all 100 are up (the flown ones are
    // only cleared once the queue is empty, at the tick after the last).
    std::vector<e2d::Node*> texts;
    for (int second = 0; second < 2 * kFlying && texts.size() < static_cast<size_t>(kFlying); ++second) {
        Stage::frames(1, 1.f);
        texts.clear();
        for (const auto& child : panel->getChildren())
            if (child.get() != templ)
                texts.push_back(child.get());
    }
    if (texts.size() != kFlying) {
        state.SkipWithError("the barrage does not hold 100 texts");
        return;
    }
    // Both sides fly from the right edge for 10 s; the frames are short, so the flights last.
    auto others = e2d::Node::create();
    others->setContentSize(panel->getContentSize());
    others->setPosition(panel->getPosition());
    panel->getParent()->addChild(others);
    std::vector<e2d::Node*> plain;
    auto fly = [&](e2d::Node* text) {
        text->stopAllActions();
        text->setPositionX(panel->getContentSize().width);
        text->runAction(e2d::MoveTo::create(10.f, e2d::Vec2(-text->getContentSize().width, text->getPositionY())));
    };
    for (e2d::Node* text : texts) {
        auto copy = std::dynamic_pointer_cast<e2d::ui::Text>(templ->clone());
        auto* source = static_cast<e2d::ui::Text*>(text);
        copy->setString(source->getString());
        copy->setTextColor(source->getTextColor());
        copy->setVisible(true);
        copy->setPosition(text->getPosition());
        others->addChild(copy);
        plain.push_back(copy.get());
        fly(text);
        fly(copy.get());
    }
    auto* actions = e2d::Director::getInstance()->getActionManager();
    auto only = [&](const std::vector<e2d::Node*>& run, const std::vector<e2d::Node*>& still, e2d::Node* shown,
                    e2d::Node* hidden) {
        for (e2d::Node* n : still)
            actions->pauseTarget(n);
        for (e2d::Node* n : run)
            actions->resumeTarget(n);
        hidden->setVisible(false);
        shown->setVisible(true);
    };
    constexpr float kFrame = 1.f / 10000.f;
    benchpair::timeAgainst(
        state, "barrage_us",
        [&] {
            only(texts, plain, panel, others.get());
            Stage::frames(1, kFrame);
        },
        "plain_us",
        [&] {
            only(plain, texts, others.get(), panel);
            Stage::frames(1, kFrame);
        });
}
BENCHMARK(BM_BarrageFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
