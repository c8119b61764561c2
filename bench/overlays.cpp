// Cost of the overlays above nearby objects: one frame's three updates ("active_obj_hp",
// "active_obj_title", "active_obj_chat" from the resource pack's layouts) with 60 objects in
// range, each with health, satiety and love bars, a level or a name colour, a family, a title
// and a chat line, standing in an Irrlicht scene under a camera (Burnings, headless); against
// the same work written straight: for each overlay the same range query and sort, and the same
// widget writes (visibility, z-order, texts, colours, percents, heart pictures, place and
// scale at the projected head point) on 20 clones of the same layouts whose widgets are held
// by pointer.
//
// - BM_OverlayFrame: both in turn. Counters: "ratio" (the overlays over the straight work;
//   goal at most 1.5), "overlays_us", "straight_us" and "new_nodes" (nodes added to the three
//   screens' trees over the whole run; goal 0: no layout is loaded and no node made per frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <sstream>

#include "BuildPaths.h"
#include "ClientParts.h"
#include "EngineFixtures.h"
#include "ObjectWorld.h"
#include "ScriptedServer.h"
#include "PackStage.h"
#include "PairTiming.h"
#include "TempDir.h"

#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "hud/VxUIActiveObjChat.h"
#include "hud/VxUIActiveObjHP.h"
#include "hud/VxUIActiveObjTitle.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "ClientEnvironment.h"
#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "ProtoCommands.h"
#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "render/Sprite.h"
#include "services/UserDefault.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"
#include "util/serialize.h"

#include <irrlicht.h>

namespace {

// The count sets the spacing as well as the crowd: objectInit divides a depth of 95 by it, so more
// objects stand closer together instead of reaching further. Object i has id 100 + i, here 100 to
// 159.
constexpr int kObjects = 60;
// Differs from the pids given to the player objects, which are their indices 0, 3, up to 57, so
// none of them shares the local player's id.
constexpr u32 kOwnPid = 4242;

// One object command in wire form: the id byte, then whatever body writes. The body runs before
// this returns, so its lambda may capture locals by reference.
std::string command(u8 id, const std::function<void(std::ostream&)>& body)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, id);
    body(os);
    return os.str();
}

// Object i: a boar (with a level) or a player (with a blinking name colour), 1 to 60 units
// in front of the player, spread across the view.
std::string objectInit(int i)
{
    // Every third object is a player, 20 of the 60. The constructor repeats this test to pick the
    // kind of chat line, so the two must change together.
    const bool player = i % 3 == 0;
    ObjectProperties prop;
    prop.hp_max = 10;
    prop.eatfull_max = 10;
    prop.love_max = 100;
    prop.hpbar_color = i % 2 ? 0x30C040 : 0;
    prop.collisionbox = aabb3f(-0.4f, 0.f, -0.4f, 0.4f, 0.8f, 0.4f);
    // The properties go in first, so the maxima stand ahead of the values that command 4 carries.
    std::vector<std::string> messages{vxtest::wire::properties(prop)};
    messages.push_back(command(4, [i](std::ostream& os) {
        writeS16(os, 0);
        writeS16(os, static_cast<s16>(3 + i % 8));
        writeU16(os, static_cast<u16>(i % 10));
        // The cast wraps -10 to 65526, the same 16 bits that a signed reader sees as -10. It is
        // sent for i = 4, 9, 14 and so on; the others get 0 to 99, for example 35 for i = 5.
        writeU16(os, static_cast<u16>(i % 5 == 4 ? -10 : (i * 7) % 100));
    }));
    if (player) {
        messages.push_back(command(17, [](std::ostream& os) {
            writeU32(os, 0xFF40E0FF);
            writeU8(os, 1);
        }));
        messages.push_back(command(11, [](std::ostream& os) { os << serializeString("Stonecutters"); }));
    } else {
        messages.push_back(command(21, [i](std::ostream& os) {
            writeU8(os, static_cast<u8>(1 + i % 20));
            writeU8(os, 1);
            os << serializeString("Boar");
        }));
    }
    messages.push_back(command(12, [](std::ostream& os) {
        writeU32(os, 0);
        writeU32(os, 0xFFFFD040);
        os << serializeString("Master builder");
    }));
    // Seven columns from x = -18 to 18, with depth growing by 95/60 per object: i = 10 stands at x
    // = 0, z = 16.8, and the last one, i = 59, at x = 0, z = 94.4.
    const v3f pos((i % 7 - 3) * 6.f, 0, 1.f + static_cast<float>(i) * 95.f / kObjects);
    // The id must equal the one written in front of this data in the add message, and a player's
    // name and pid are what its chat line repeats.
    return vxtest::wire::init(2, player ? "p" + std::to_string(i) : "mob_world:boar", player,
                              static_cast<s16>(100 + i), pos, 0, 5, player ? static_cast<u32>(i) : 0, messages);
}

// Counts the node itself and everything below it, so a leaf gives 1 and a root with two leaves
// gives 3. The node must not be null.
size_t countNodes(const e2d::Node* node)
{
    size_t n = 1;
    for (const auto& child : node->getChildren())
        n += countNodes(child.get());
    return n;
}

// Everything both sides of the comparison work on: the stage, a client filled with objects through
// its own packet handling, the three overlay screens and the hand-held clones. The constructor
// returns early on a failure, so nothing here may be used until ok has been checked.
struct OverlayWorld {
    vxtest::HeadlessFrame frame;
    vxtest::TempDir user{"vxoverlays-"};
    std::unique_ptr<vxtest::ClientParts> parts;
    std::unique_ptr<Client> client;
    std::shared_ptr<e2d::Scene> scene;
    // The three screens belong to VxUIMgr, whose loaded entry holds them; these plain pointers are
    // good until its reset().
    VxUIActiveObjHP* bars = nullptr;
    VxUIActiveObjTitle* tags = nullptr;
    VxUIActiveObjChat* chat = nullptr;
    bool ok = false;

    // The straight work's own clones, their widgets held by pointer.
    struct Straight {
        // The pointers of a slot own nothing; the nodes stay alive through keep and the scene.
        e2d::Node* root;
        e2d::Node* bar;
        e2d::Node* rows[3];
        e2d::ui::LoadingBar* hp;
        e2d::ui::LoadingBar* eat;
        std::array<e2d::Sprite*, 5> hearts;
        e2d::SpriteFramePtr full, empty;
        e2d::Node* tagRoot;
        e2d::Node* tag;
        e2d::ui::Text* lines[3];
        e2d::Node* chatRoot;
        e2d::Node* bubble;
    };
    std::vector<Straight> straight;
    std::vector<e2d::NodePtr> keep;
    // Refilled by each query(), so entries must not be carried from one pass to the next.
    std::vector<DistanceSortedActiveObject> near;

    // Shows the named screen and returns its first UI object as S. Gives null when nothing was
    // loaded under that name, the entry has no UI object, or the object is of another type.
    template <class S>
    S* screen(const char* name)
    {
        VxUIMgr::getInstance()->show(name);
        const UINodeInfo* entry = VxUIMgr::getInstance()->findLoaded(name);
        return entry && !entry->uiBaseList.empty() ? dynamic_cast<S*>(entry->uiBaseList.front().get()) : nullptr;
    }

    // The order matters: the stage before the client, the client before the messages it processes,
    // and the objects before the chat lines that refer to them by pid or object id.
    OverlayWorld()
    {
        if (!benchstage::openPackStage(frame, user, scene, false))
            return;
        e2d::Director* director = e2d::Director::getInstance();
        parts = std::make_unique<vxtest::ClientParts>(user.path());
        client = parts->makeClient("ann", "tok");
        LocalPlayer* player = client->getLocalPlayer();
        if (!player)
            return;
        player->id = kOwnPid;
        player->level = 8;
        player->setPosition(v3f(0, 0, 0));
        // Looks along +Z, the direction in which the objects are spread. The head points that
        // place the widgets on the screen are projected through a camera.
        parts->device->getSceneManager()->addCameraSceneNode(nullptr, v3f(0, 12, -40), v3f(0, 12, 100));

        std::ostringstream os(std::ios::binary);
        writeU16(os, 0);
        // This count must match the number of records the loop writes: id, one byte, then the init
        // data with its length in front.
        writeU16(os, kObjects);
        for (int i = 0; i < kObjects; ++i) {
            writeU16(os, static_cast<u16>(100 + i));
            writeU8(os, 101);
            os << serializeLongString(objectInit(i));
        }
        proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD add;
        add.set_datas(os.str());
        deliver(add);
        for (int i = 0; i < kObjects; ++i) {
            if (i % 3 == 0) {
                proto::PROTO_TOCLIENT_CHAT_MESSAGE line;
                line.set_msg("hello [40c0ff]there#");
                line.set_channel(proto::CHAT_CHANNEL_WORLD);
                // Name and pid repeat those in objectInit: for i = 3 they are "p3" and 3, while
                // the object's id is 103.
                line.set_fromplayer("p" + std::to_string(i));
                line.set_frompid(i);
                deliver(line);
            } else {
                proto::PROTO_TOCLIENT_OBJ_SAY say;
                say.set_objid(100 + i);
                say.set_msg("Oink!");
                say.set_delay(3600);
                deliver(say);
            }
        }

        VxUIMgr::getInstance()->init(scene.get());
        bars = screen<VxUIActiveObjHP>(VxUIActiveObjHP::kName);
        tags = screen<VxUIActiveObjTitle>(VxUIActiveObjTitle::kName);
        chat = screen<VxUIActiveObjChat>(VxUIActiveObjChat::kName);
        if (!bars || !tags || !chat)
            return;
        // The screens' updates run when the bench calls them, not in the director's frame.
        bars->onHide();
        tags->onHide();
        chat->onHide();
        for (int i = 0; i < 10; ++i)
            director->advance(1.f / 30.f);
        buildStraight();
        // buildStraight() stops at the first layout that fails to load, so a short list means the
        // straight side would do less work than the overlays. Only a full pool makes the world
        // usable.
        ok = static_cast<int>(straight.size()) == VxHudOverlay::kPoolSize;
    }
    // Runs after an early return of the constructor too, when client and parts may still be empty;
    // resetting an empty pointer does nothing. The client goes before the parts that made it, and
    // the stage is closed last.
    ~OverlayWorld()
    {
        keep.clear();
        VxUIMgr::getInstance()->reset();
        client.reset();
        parts.reset();
        benchstage::closePackStage(scene);
    }

    // Frames the message as the server would and hands it straight to the client, with no socket
    // between. The command id follows from the message type. The bytes stay in a named local so
    // that they outlive the call.
    template <class M>
    void deliver(const M& message)
    {
        const std::string bytes = ScriptedServer::frame(proto::toClientCommand<M>(), message);
        NetFrame view(bytes);
        client->ProcessDataEx(&view);
    }

    // Counts the overlays' own trees only; the clones hang from the scene and do not enter the
    // figure. Needs all three screens, so call it only when ok is true.
    size_t screenNodes() const
    {
        return countNodes(bars->getUINode()) + countNodes(tags->getUINode()) + countNodes(chat->getUINode());
    }

    // Fills one slot per pooled widget with three freshly loaded layouts and looks up every widget
    // once, so that straightFrame() does no search by name.
    void buildStraight()
    {
        auto find = [](e2d::Node* root, const char* name) { return VxUIBase::_getNodeByName(name, root); };
        for (int i = 0; i < VxHudOverlay::kPoolSize; ++i) {
            Straight s{};
            e2d::NodePtr hp = VxUIMgr::getInstance()->loadUIFromFile(VxUIActiveObjHP::kName);
            e2d::NodePtr title = VxUIMgr::getInstance()->loadUIFromFile(VxUIActiveObjTitle::kName);
            e2d::NodePtr bubble = VxUIMgr::getInstance()->loadUIFromFile(VxUIActiveObjChat::kName);
            if (!hp || !title || !bubble)
                return;
            scene->addChild(hp);
            scene->addChild(title);
            scene->addChild(bubble);
            keep.insert(keep.end(), {hp, title, bubble});
            s.root = hp.get();
            s.bar = find(s.root, "panel_active_bar");
            s.rows[0] = find(s.root, "panel_obj_hp");
            s.rows[1] = find(s.root, "panel_obj_eatfull");
            s.rows[2] = find(s.root, "panel_obj_love");
            s.hp = dynamic_cast<e2d::ui::LoadingBar*>(find(s.root, "active_obj_hp"));
            s.eat = dynamic_cast<e2d::ui::LoadingBar*>(find(s.root, "active_obj_eatfull"));
            // The layout numbers its hearts from 1, so hearts[0] is "img_obj_love_1".
            for (int k = 0; k < 5; ++k)
                s.hearts[k] = dynamic_cast<e2d::Sprite*>(find(s.root, ("img_obj_love_" + std::to_string(k + 1)).c_str()));
            // The two heart pictures are read here from sprites of the layout; each frame then
            // only assigns one or the other.
            s.full = dynamic_cast<e2d::Sprite*>(find(s.root, "img_obj_love_full"))->getSpriteFrame();
            s.empty = dynamic_cast<e2d::Sprite*>(find(s.root, "img_obj_love_empty"))->getSpriteFrame();
            // The root carries visibility and z-order, while the named panel below it takes
            // position and scale. The bar and the chat bubble are split the same way.
            s.tagRoot = title.get();
            s.tag = find(s.tagRoot, "active_obj_title");
            s.lines[0] = dynamic_cast<e2d::ui::Text*>(find(s.tagRoot, "active_obj_player_name"));
            s.lines[1] = dynamic_cast<e2d::ui::Text*>(find(s.tagRoot, "active_obj_family_name"));
            s.lines[2] = dynamic_cast<e2d::ui::Text*>(find(s.tagRoot, "active_obj_title_name"));
            s.chatRoot = bubble.get();
            s.bubble = find(s.chatRoot, "active_obj_chat");
            straight.push_back(s);
        }
    }

    // Collects the objects within the overlays' range of the local player. Clearing keeps the
    // vector's memory for the next pass, and the stable sort leaves entries that compare equal in
    // the order the environment gave them.
    void query()
    {
        near.clear();
        client->getEnv().getActiveObjects(client->getLocalPlayer()->getPosition(), VxHudOverlay::kRange, near);
        std::stable_sort(near.begin(), near.end());
    }

    // Places a widget at the projected head point. The lift is multiplied by the scale, so the gap
    // shrinks together with the widget: at scale 0.5 a lift of 65 adds 32.5 to Y.
    static void put(e2d::Node* node, v2s32 head, float d, float lift)
    {
        const float s = VxHudOverlay::scaleFor(d);
        node->setPosition(static_cast<float>(head.X), static_cast<float>(head.Y) + s * lift);
        node->setScale(s);
        node->setVisible(true);
    }

    // The same writes, straight.
    void straightFrame()
    {
        // Each of the three passes queries again because each overlay does so itself. Sharing one
        // result would make the straight side cheaper and push the ratio up.
        query();
        // Hiding all slots first leaves those beyond the number of objects found hidden, whatever
        // the previous frame showed in them.
        for (Straight& s : straight)
            s.root->setVisible(false);
        for (size_t i = 0; i < straight.size() && i < near.size(); ++i) {
            // The cast is unchecked, so it relies on near holding nothing but GenericCAO objects.
            auto* o = static_cast<GenericCAO*>(near[i].obj);
            Straight& s = straight[i];
            float h = 0;
            // Stacks the rows and sums their height: rows 10, 10 and 12 high sit at 0, 10 and 20,
            // and h ends at 32, which becomes the panel's height.
            for (e2d::Node* row : s.rows) {
                row->setVisible(true);
                row->setPosition(row->getPositionX(), h);
                h += row->getContentSize().height;
            }
            s.hp->setColor(e2d::Color3B(255, 0, 0));
            s.hp->setPercent(static_cast<float>(o->getHpBar()));
            s.eat->setPercent(static_cast<float>(o->getEatFullBar()));
            // Five hearts of 20 points, rounded down: 35 gives one full heart and four empty ones,
            // 100 gives five, and -10 gives none.
            const int full = o->getEatloveBar() / 20;
            for (int k = 0; k < 5; ++k) {
                s.hearts[k]->setSpriteFrame(k < full ? s.full : s.empty);
                s.hearts[k]->setVisible(true);
            }
            s.bar->setContentSize(e2d::Size(s.bar->getContentSize().width, h));
            put(s.bar, o->getHeadHungPointScreenPos(), near[i].d, 65);
            // The title pass below reads this height to stand above the bars, so the bar pass has
            // to come first. It is stored unscaled because put() applies the scale: a height of 32
            // gives the title a lift of 97.
            o->bar_height = static_cast<int>(h);
            // Later entries get lower values, 0, -1, -2 and so on, and so are drawn behind earlier
            // ones.
            s.root->setLocalZOrder(-static_cast<int>(i));
            s.root->setVisible(true);
        }
        query();
        for (Straight& s : straight)
            s.tagRoot->setVisible(false);
        for (size_t i = 0; i < straight.size() && i < near.size(); ++i) {
            auto* o = static_cast<GenericCAO*>(near[i].obj);
            Straight& s = straight[i];
            // A display name of "Boar" becomes "Boar.Lv.1"; an object without one shows its plain
            // name.
            s.lines[0]->setString(o->getDisplayName().empty() ? o->getName()
                                                              : formatPrintf("%s.Lv.%d", {o->getDisplayName(), 1}));
            s.lines[0]->setTextColor(e2d::Color4B(255, 255, 255, 255));
            s.lines[1]->setString(o->getFamilyName());
            s.lines[2]->setString(o->getTitle());
            float h = 0;
            for (e2d::ui::Text* line : s.lines) {
                line->setVisible(true);
                line->setPosition(line->getPositionX(), h);
                h += line->getContentSize().height;
            }
            s.tag->setContentSize(e2d::Size(s.tag->getContentSize().width, h));
            put(s.tag, o->getHeadHungPointScreenPos(), near[i].d, static_cast<float>(o->bar_height) + 65.f);
            s.tagRoot->setLocalZOrder(-static_cast<int>(i));
            s.tagRoot->setVisible(true);
        }
        query();
        for (Straight& s : straight)
            s.chatRoot->setVisible(false);
        for (size_t i = 0; i < straight.size() && i < near.size(); ++i) {
            auto* o = static_cast<GenericCAO*>(near[i].obj);
            Straight& s = straight[i];
            // The lift is a fixed 100, so this pass does not depend on bar_height.
            put(s.bubble, o->getHeadHungPointScreenPos(), near[i].d, 100);
            s.chatRoot->setLocalZOrder(-static_cast<int>(i));
            s.chatRoot->setVisible(true);
        }
    }

    // The three updates in the same order as the passes of straightFrame(). The constructor hid
    // the screens, so these calls are what drives them.
    void overlaysFrame()
    {
        bars->updateHP();
        tags->updateTitle();
        chat->updateChat();
    }
};

void BM_OverlayFrame(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the world is then built once, and torn down at program exit.
    static OverlayWorld w;
    if (!w.ok) {
        state.SkipWithError("the overlays did not come up");
        return;
    }
    // Taken after the world is complete, so nodes made while the screens came up do not count as
    // new.
    const size_t nodesBefore = w.screenNodes();
    benchpair::timeAgainst(
        state, "overlays_us", [&] { w.overlaysFrame(); }, "straight_us", [&] { w.straightFrame(); });
    // Both counts are converted before the subtraction; as unsigned numbers a shrinking tree would
    // wrap to a huge value instead of showing a negative one.
    state.counters["new_nodes"] = double(w.screenNodes()) - double(nodesBefore);
}

BENCHMARK(BM_OverlayFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
