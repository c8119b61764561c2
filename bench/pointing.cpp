// Cost of the game controller's pointed-thing search, against a bare scan of the same boxes
// and faces with the same tie rule.
//
// The world: rolling terrain of the test world generator (hills, water, caves, ores) in
// 5 x 3 x 5 blocks around the origin, loaded into a world client's map, with 12 selectable
// objects around the player, who stands on the ground near the middle. A frame's pick is
// one getPointedThing along one of 32 lines from the player's eyes (a sweep of yaws and
// pitches, reach 4 nodes, objects looked for), first-person ranges.
//
// The baseline does the work no search can avoid: the same nodes' selection boxes and the
// objects' boxes, gathered beforehand for each line into flat arrays; per line it tests the
// objects nearest first, then every face of every box in scan order, keeping the earlier
// candidate on a tie, exactly as the search does. What the search adds is reading the map
// (block lookup, validity), the node definitions, building the boxes of each node and the
// object query.
//
// BM_PickOverBareScan runs both on the same lines in one loop and reports "ratio" (search
// time / baseline time) and the frames per second of the search alone. The setup checks that
// both give the same pointed thing on every line.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ClientParts.h"
#include "TempDir.h"
#include "WorldGen.h"
#include "app/VxAppGame.h"
#include "app/VxDefaultSettings.h"
#include "world/Client.h"
#include "world/ClientWorldAdapter.h"

#include "CNodeDefManager.h"
#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "LocalPlayer.h"
#include "MapNode.h"
#include "Settings.h"
#include "constants.h"

namespace {

using Clock = std::chrono::steady_clock;
using irr::core::aabbox3df;
using irr::core::line3d;

class Box : public ClientActiveObject {
public:
    using ClientActiveObject::ClientActiveObject;
    u16 getType() const override { return ACTIVEOBJECT_TYPE_GENERIC; }
    v3f getPosition() const override { return pos; }
    const aabbox3df* getSelectionBox() const override { return &box; }
    v3f pos;
    aabbox3df box{-3, 0, -3, 3, 17, 3};
};

// One line and what the bare scan needs for it.
struct Line {
    line3d<float> line;
    v3f dir;
    struct Candidate {
        v3s16 pos;
        std::vector<aabbox3df> boxes; // world units
    };
    std::vector<Candidate> nodes;     // in scan order
    std::vector<const Box*> objects;  // within reach, nearest first
};

s16 nodeCoord(float v)
{
    return static_cast<s16>(v > 0 ? std::floor(v / BS + 0.5f) : -std::floor(-v / BS + 0.5f));
}

aabbox3df faceBox(const aabbox3df& box, v3s16 dir)
{
    aabbox3df f = box;
    if (dir.X > 0)
        f.MinEdge.X = box.MaxEdge.X - 0.01f;
    else if (dir.X < 0)
        f.MaxEdge.X = box.MinEdge.X + 0.01f;
    else if (dir.Y > 0)
        f.MinEdge.Y = box.MaxEdge.Y - 0.01f;
    else if (dir.Y < 0)
        f.MaxEdge.Y = box.MinEdge.Y + 0.01f;
    else if (dir.Z > 0)
        f.MinEdge.Z = box.MaxEdge.Z - 0.01f;
    else
        f.MaxEdge.Z = box.MinEdge.Z + 0.01f;
    return f;
}

// The bare scan: objects nearest first, then the faces, earlier candidates kept on ties.
PointedThing bareScan(const Line& l, v3f eye)
{
    PointedThing result;
    float smallest = 10010.0f;
    for (const Box* o : l.objects) {
        const aabbox3df placed(o->box.MinEdge + o->pos, o->box.MaxEdge + o->pos);
        if (placed.intersectsWithLine(l.line)) {
            smallest = (o->pos - eye).getLength();
            result = PointedThing::object(static_cast<s16>(o->getId()));
            break;
        }
    }
    const v3f middle = l.line.getMiddle();
    v3f direction = l.line.getVector();
    direction.normalize();
    const float half = static_cast<float>(l.line.getLength() * 0.5);
    for (const Line::Candidate& c : l.nodes)
        for (const aabbox3df& box : c.boxes)
            for (const v3s16& d : g_6dirs) {
                const aabbox3df face = faceBox(box, d);
                const float distance = (face.getCenter() - eye).getLength();
                if (distance >= smallest || !face.intersectsWithLine(middle, direction, half))
                    continue;
                result = PointedThing::node(c.pos, c.pos + d);
                smallest = distance;
            }
    return result;
}

struct Scene {
    vxtest::TempDir dir{"vxbench-point-"};
    std::unique_ptr<vxtest::ClientParts> parts;
    std::unique_ptr<VxAppGame> game;
    Client* client = nullptr;
    v3f feet, eye;
    std::vector<Line> lines;
    float reach = 4.0f;

    Scene()
    {
        set_default_settings(g_settings);
        parts = std::make_unique<vxtest::ClientParts>(dir.path());
        vxtest::WorldGen::registerNodes(parts->nodedef);
        std::unique_ptr<Client> owned = parts->makeClient("bench", "token");
        client = owned.get();
        ClientMap& map = client->getClientMap();
        vxtest::WorldGen::generateTerrain(map, v3s16(-2, -1, -2), v3s16(2, 1, 2));
        // The ground under (8, 8): the highest walkable node.
        s16 y = 40;
        while (y > -16 && !parts->nodedef.get(map.getNodeNoEx(v3s16(8, y, 8))).walkable)
            --y;
        feet = v3f(80, y * BS + 5, 80);
        eye = feet + v3f(0, 1.625f * BS, 0);
        client->getLocalPlayer()->setPosition(feet);

        ClientActiveObject::setFactory([](u16, IGameDef* gamedef, ClientEnvironment* env) {
            return std::make_unique<Box>(0, gamedef, env);
        });
        for (u16 i = 0; i < 12; ++i) {
            auto* box = static_cast<Box*>(client->getEnv().addActiveObject(static_cast<u16>(100 + i), 101, ""));
            const float a = static_cast<float>(i) * 0.52f;
            box->pos = feet + v3f(std::sin(a) * (15.0f + 2.0f * i), 0, std::cos(a) * (15.0f + 2.0f * i));
        }
        ClientActiveObject::setFactory(nullptr);

        game = std::make_unique<VxAppGame>();
        VxWorldObjects objects;
        objects.client = std::make_unique<ClientWorldAdapter>(std::move(owned));
        game->setWorldObjects(std::move(objects));

        for (int i = 0; i < 32; ++i) {
            const float yaw = static_cast<float>(i) * 11.25f * irr::core::DEGTORAD;
            const float pitch = (-30.0f + static_cast<float>(i % 8) * 12.0f) * irr::core::DEGTORAD;
            Line l;
            l.dir = v3f(-std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
            l.line = line3d<float>(eye, eye + l.dir * 10010.0f);
            gather(l);
            lines.push_back(std::move(l));
        }
        for (const Line& l : lines) {
            const PointedThing a = pick(l), b = bareScan(l, eye);
            if (a != b) {
                std::fprintf(stderr, "pointing: the search (%s) and the bare scan (%s) disagree\n", a.dump().c_str(),
                             b.dump().c_str());
                std::abort();
            }
        }
    }

    // The nodes and objects the search visits for a line, in its order.
    void gather(Line& l)
    {
        const v3s16 p(nodeCoord(feet.X), nodeCoord(feet.Y), nodeCoord(feet.Z));
        const int a = static_cast<int>(reach);
        auto lo = [&](float d, s16 c) { return c - (d < 0 ? a : 1); };
        auto hi = [&](float d, s16 c) { return c + (d > 0 ? a : 1); };
        ClientMap& map = client->getClientMap();
        for (int y = lo(l.dir.Y, p.Y); y <= hi(l.dir.Y, p.Y) + 1; ++y)
            for (int z = lo(l.dir.Z, p.Z); z <= hi(l.dir.Z, p.Z); ++z)
                for (int x = lo(l.dir.X, p.X); x <= hi(l.dir.X, p.X); ++x) {
                    const v3s16 np(static_cast<s16>(x), static_cast<s16>(y), static_cast<s16>(z));
                    bool valid = false;
                    const MapNode n = map.getNodeNoEx(np, &valid);
                    if (!valid || !parts->nodedef.get(n).pointable)
                        continue;
                    Line::Candidate c{np, {}};
                    n.getSelectionBoxes(&parts->nodedef, c.boxes);
                    for (aabbox3df& b : c.boxes) {
                        b.MinEdge += v3f(np.X * BS, np.Y * BS, np.Z * BS);
                        b.MaxEdge += v3f(np.X * BS, np.Y * BS, np.Z * BS);
                    }
                    l.nodes.push_back(std::move(c));
                }
        std::vector<DistanceSortedActiveObject> near;
        client->getEnv().getActiveObjects(feet, reach * BS, near);
        std::stable_sort(near.begin(), near.end(),
                         [](const DistanceSortedActiveObject& x, const DistanceSortedActiveObject& y) { return x.d < y.d; });
        for (const DistanceSortedActiveObject& e : near)
            l.objects.push_back(static_cast<const Box*>(e.obj));
    }

    PointedThing pick(const Line& l)
    {
        std::vector<aabbox3df> boxes;
        ClientActiveObject* selected = nullptr;
        return game->getPointedThing(feet, l.dir, eye, l.line, reach, false, true, v3s16(0, 0, 0), boxes, selected);
    }

    ~Scene() { game.reset(); }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_PickOverBareScan(benchmark::State& state)
{
    Scene& s = scene();
    double pickSeconds = 0, bareSeconds = 0;
    size_t frames = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        for (const Line& l : s.lines)
            benchmark::DoNotOptimize(s.pick(l));
        const Clock::time_point t1 = Clock::now();
        for (const Line& l : s.lines)
            benchmark::DoNotOptimize(bareScan(l, s.eye));
        const Clock::time_point t2 = Clock::now();
        pickSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        frames += s.lines.size();
    }
    state.counters["ratio"] = bareSeconds > 0 ? pickSeconds / bareSeconds : 0;
    state.counters["pick_fps"] = pickSeconds > 0 ? static_cast<double>(frames) / pickSeconds : 0;
    state.counters["candidates"] = static_cast<double>(s.lines[0].nodes.size());
}
BENCHMARK(BM_PickOverBareScan)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
