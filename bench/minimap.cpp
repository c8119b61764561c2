// Cost of the HUD's minimap redraw (VxHudMinimap::updateMiniMap, as each position report runs
// it): the darkening layer, the masked picture drawn into the render target and the marker
// layer's refresh with 40 markers (37 creatures near the player, a team member, the companion
// and a traced task; the nearby-object query, the saved packets and the markers moved), with
// "main" shown from the resource pack on Burnings at 1334 x 750; against a bare pass of the
// same two sprites into the same render target that moves the same 40 marker nodes to
// precomputed places.
//
// - BM_MinimapUpdate: both in turn. Counters: "ratio" (the redraw over the bare pass; goal at
//   most 1.3), "update_us" and "bare_us".
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BuildPaths.h"
#include "ClientParts.h"
#include "EngineFixtures.h"
#include "PackStage.h"
#include "PairTiming.h"
#include "TempDir.h"

#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "hud/VxHudArt.h"
#include "hud/VxUIMain.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "ClientEnvironment.h"
#include "GenericCAOWire.h"
#include "LocalPlayer.h"
#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "services/UserDefault.h"

namespace {

constexpr int kCreatures = 37;

struct MinimapWorld {
    vxtest::HeadlessFrame frame;
    vxtest::TempDir user{"vxminimap-"};
    std::unique_ptr<vxtest::ClientParts> parts;
    std::unique_ptr<Client> client;
    std::shared_ptr<e2d::Scene> scene;
    VxUIMain* hud = nullptr;
    std::vector<std::pair<e2d::Node*, e2d::Vec2>> places;
    bool ok = false;

    MinimapWorld()
    {
        if (!benchstage::openPackStage(frame, user, scene))
            return;
        e2d::Director* director = e2d::Director::getInstance();
        parts = std::make_unique<vxtest::ClientParts>(user.path());
        client = parts->makeClient("ann", "tok");
        client->getLocalPlayer()->setPosition(v3f(0, 100, 0));

        ObjectProperties living;
        living.hp_max = 10;
        for (int i = 0; i < kCreatures; ++i) {
            const float x = static_cast<float>((i % 7) - 3) * 60.f, z = static_cast<float>((i / 7) - 3) * 60.f;
            client->getEnv().addActiveObject(static_cast<u16>(100 + i), 101,
                                             gob::initData(2, "boar", false, static_cast<s16>(100 + i), v3f(x, 100, z),
                                                           0, 10, 0, {gob::cmdProperties(living)}));
        }
        proto::PROTO_TOCLIENT_PLAYERINFO info;
        info.mutable_playerinfo()->set_pid(5);
        clientPacketMgr::getInstance()->keep(info);
        proto::PROTO_TOCLIENT_TEAM_INFO team;
        auto* member = team.add_teamlist();
        member->set_pid(9);
        member->set_name("Scout");
        member->set_pos("200,10,0");
        member->set_isonline(true);
        clientPacketMgr::getInstance()->keep(team);
        proto::PROTO_TOCLIENT_LOVE_INFO love;
        love.set_pid(12);
        love.set_pos("-6,10,2");
        love.set_isonline(true);
        clientPacketMgr::getInstance()->keep(love);
        proto::PROTO_TOCLIENT_TASKLIST tasks;
        auto* task = tasks.add_tasklist();
        task->set_taskid(4);
        task->set_name("well");
        task->set_num(1);
        task->set_istrace(true);
        task->set_tracepos("20,10,-4");
        clientPacketMgr::getInstance()->keep(tasks);

        VxUIMgr::getInstance()->init(scene.get());
        VxUIMgr::getInstance()->show("main");
        for (int i = 0; i < 30; ++i)
            director->advance(1.f / 30.f);
        const UINodeInfo* entry = VxUIMgr::getInstance()->findLoaded("main");
        for (const auto& s : entry ? entry->uiBaseList : decltype(entry->uiBaseList){})
            if (auto* main = dynamic_cast<VxUIMain*>(s.get()))
                hud = main;
        if (!hud)
            return;
        hud->minimap().updateMiniMap();
        VxMapMarkers& markers = hud->minimap().markers();
        for (int kind = VxMapMarkers::Object; kind <= VxMapMarkers::Task; ++kind)
            for (int key : {9, 12, 4})
                if (e2d::Node* n = markers.marker(static_cast<VxMapMarkers::Kind>(kind), key))
                    places.push_back({n, n->getPosition()});
        for (int i = 0; i < kCreatures; ++i)
            if (e2d::Node* n = markers.marker(VxMapMarkers::Object, 100 + i))
                places.push_back({n, n->getPosition()});
        ok = hud->minimap().renderTarget() && places.size() == kCreatures + 3;
    }
    ~MinimapWorld()
    {
        VxUIMgr::getInstance()->reset();
        client.reset();
        parts.reset();
        benchstage::closePackStage(scene);
    }

    // The bare pass: the same two sprites into the same target, the same nodes moved.
    void bare()
    {
        VxHudMinimap& m = hud->minimap();
        e2d::RenderTexture* target = m.renderTarget();
        target->beginWithClear(0, 0, 0, 0);
        target->drawNode(*m.maskSprite());
        target->drawNode(*m.mapSprite());
        target->end();
        for (auto& [node, at] : places)
            node->setPosition(at);
    }
};

void BM_MinimapUpdate(benchmark::State& state)
{
    static MinimapWorld w;
    if (!w.ok) {
        state.SkipWithError("the minimap did not come up");
        return;
    }
    benchpair::timeAgainst(
        state, "update_us", [&] { w.hud->minimap().updateMiniMap(); }, "bare_us", [&] { w.bare(); });
}

BENCHMARK(BM_MinimapUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
