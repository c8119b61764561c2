// The overlays above nearby objects on their layouts from the built pack, over a world client
// whose objects come through its real handlers (ACTIVE_OBJECT_REMOVE_ADD, CHAT_MESSAGE,
// OBJ_SAY, PRIVILEGES) and stand in a real Irrlicht scene under a camera, so their head points
// are the projection the game draws with.
#include "HudFixture.h"

#include "ObjectWorld.h"

#include "hud/VxUIActiveObjChat.h"
#include "hud/VxUIActiveObjHP.h"
#include "hud/VxUIActiveObjTitle.h"
#include "net/VxNetNotes.h"

#include "ClientEnvironment.h"
#include "GenericCAO.h"
#include "LocalPlayer.h"
#include "ProtoCommands.h"
#include "render/Sprite.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

#include <irrlicht.h>

#include <sstream>

#include "util/serialize.h"

namespace {

using hudtest::HudFixture;

// SetUp gives this pid to the local player; an object that arrives with the same pid counts as the
// player's own.
constexpr u32 kOwnPid = 4242;

// One object as the server describes it.
struct Obj {
    u16 id = 0;
    float z = 30;          // world units in front of the player
    bool player = false;
    std::string name = "mob_world:boar";
    u32 pid = 0;
    s16 hpMax = 10;
    u16 eatMax = 0, loveMax = 0;
    s16 hp = 10;
    u16 eat = 0;
    // Signed, because a negative value is a state of its own that shows the skull instead of
    // hearts.
    s16 love = 0;
    u32 barColour = 0;
    // Bit value 2 hides the tag and 4 hides the bars, until the player holds the "trueeye"
    // privilege.
    u32 flags = 0;
    int level = -1; // with a display name "Boar" when 0 or more
    std::string family, title;
    u32 nameColour = 0;
    // Travels in the same message as `nameColour`, so it has no effect while that is 0.
    bool blink = false;
};

// A boar with health 10 of 10 at `z`, changed by `f`.
Obj at(u16 id, float z, const std::function<void(Obj&)>& f = {})
{
    // `f` runs last and can override any field, including the id and distance set here.
    Obj o;
    o.id = id;
    o.z = z;
    if (f)
        f(o);
    return o;
}

// Builds one object message: a command byte followed by whatever `body` writes. The stream is
// binary so that no byte is translated on the way.
std::string message(u8 command, const std::function<void(std::ostream&)>& body)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, command);
    body(os);
    return os.str();
}

// Packs an object into its init data. The properties and the state message (4) are sent for every
// object, the others only when their field is set, so a default Obj also tests how a screen treats
// an object that never received them.
std::string initOf(const Obj& o)
{
    ObjectProperties prop;
    prop.hp_max = o.hpMax;
    prop.eatfull_max = o.eatMax;
    prop.love_max = o.loveMax;
    prop.hpbar_color = o.barColour;
    prop.collisionbox = aabb3f(-0.4f, 0.f, -0.4f, 0.4f, 0.8f, 0.4f);
    std::vector<std::string> messages{vxtest::wire::properties(prop)};
    messages.push_back(message(4, [&](std::ostream& os) {
        writeS16(os, 0);
        writeS16(os, o.hp);
        writeU16(os, o.eat);
        // The cast keeps the sixteen bits of a negative value: -1 is written as 65535, which is -1
        // again when read as signed.
        writeU16(os, static_cast<u16>(o.love));
    }));
    if (o.flags)
        messages.push_back(vxtest::wire::visualFlags(o.flags));
    if (o.level >= 0)
        messages.push_back(message(21, [&](std::ostream& os) {
            // The level travels as one byte, so it must lie in 0 to 255; the condition above keeps
            // the -1 default from being sent as 255.
            writeU8(os, static_cast<u8>(o.level));
            writeU8(os, 1);
            os << serializeString("Boar");
        }));
    if (!o.family.empty())
        messages.push_back(message(11, [&](std::ostream& os) { os << serializeString(o.family); }));
    if (!o.title.empty())
        messages.push_back(message(12, [&](std::ostream& os) {
            // Two 32-bit words come before the title text and have to be written even though they
            // are zero, or the text would be read from the wrong offset.
            writeU32(os, 0);
            writeU32(os, 0);
            os << serializeString(o.title);
        }));
    if (o.nameColour)
        messages.push_back(message(17, [&](std::ostream& os) {
            // The colour is written with its top byte as alpha: 0xFF40E0FF is opaque with red 40,
            // green E0 and blue FF.
            writeU32(os, o.nameColour);
            writeU8(os, o.blink ? 1 : 0);
        }));
    // The position is (0, 0, z) and the player stands at the origin, so `z` is also the distance
    // that the overlays sort and scale by.
    return vxtest::wire::init(2, o.name, o.player, static_cast<s16>(o.id), v3f(0, 0, o.z), 0, o.hp, o.pid, messages);
}

class OverlaysTest : public HudFixture {
protected:
    // The order matters: the manager is started and the client is set up before the local player
    // is fetched from `world`. The player gets its pid here, before a test adds objects that are
    // compared with it.
    void SetUp() override
    {
        HudFixture::SetUp();
        startManager();
        offlineClient();
        LocalPlayer* player = world->getLocalPlayer();
        ASSERT_NE(nullptr, player);
        player->id = kOwnPid;
        player->setPosition(v3f(0, 0, 0));
        // The player's eye behind and above its feet, looking along +z: every object in front
        // of it projects into the view.
        irr::scene::ISceneManager* smgr = parts->device->getSceneManager();
        // The camera looks level along +z from 40 units behind the player, so even an object at z
        // = 0 is in front of it and gets a head point on the screen.
        smgr->addCameraSceneNode(nullptr, v3f(0, 12, -40), v3f(0, 12, 100));
    }

    // Sends a message through the client's own handler, with the command looked up from the
    // message type. The frame's bytes stay in a local that outlives both the NetFrame built on
    // them and the call.
    template <class M>
    void deliver(const M& msg)
    {
        const std::string frame = ScriptedServer::frame(proto::toClientCommand<M>(), msg);
        NetFrame view(frame);
        world->ProcessDataEx(&view);
    }

    // Writes the payload as a count of removed ids (0 here), a count of added objects, then an id,
    // a byte and the length-prefixed init data for each. The counts are 16 bits wide. Some tests
    // call it again with an id already in use to describe that object anew.
    void add(const std::vector<Obj>& objects)
    {
        std::ostringstream os(std::ios::binary);
        writeU16(os, 0);
        writeU16(os, static_cast<u16>(objects.size()));
        for (const Obj& o : objects) {
            writeU16(os, o.id);
            writeU8(os, 101);
            os << serializeLongString(initOf(o));
        }
        proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD msg;
        msg.set_datas(os.str());
        deliver(msg);
    }

    void grant(const std::string& privilege)
    {
        proto::PROTO_TOCLIENT_PRIVILEGES msg;
        msg.add_privs(privilege);
        deliver(msg);
    }

    // Gives null for an unknown id or another kind of object. The tests dereference the result
    // directly, so the id must have been added before.
    GenericCAO* object(u16 id) { return dynamic_cast<GenericCAO*>(world->getEnv().getActiveObject(id)); }

    template <class S>
    S* show(const char* name)
    {
        mgr()->show(name);
        // Runs one frame without letting time pass, so the screen has been through an update
        // before it is returned.
        director->advance(0.f);
        return screen<S>(name);
    }

    // Searches inside one clone, because the same widget names occur in each clone of the pool.
    static e2d::Node* below(e2d::Node* clone, const std::string& name) { return VxUIBase::_getNodeByName(name, clone); }
    static int shownClones(const VxHudOverlay& screen)
    {
        int n = 0;
        // Counts the clones' own visibility only. A shown clone may still have its content hidden,
        // as the chat clones of silent objects do.
        for (e2d::Node* clone : screen.clones())
            n += clone->isVisible();
        return n;
    }
};

TEST_F(OverlaysTest, PoolsAreTwentyClonesOfTheScreensOwnLayoutAndOnlyTheNearestTwentyObjectsFillThem)
{
    // 25 boars 2 to 50 units away, the nearest last in id order; one more beyond 10 nodes.
    std::vector<Obj> objects;
    // The distance is 50 - 2i: id 100 stands at 50 units and id 124 at 2. The twenty nearest are
    // therefore i = 5 to 24, the ids 105 to 124.
    for (int i = 0; i < 25; ++i)
        objects.push_back(at(static_cast<u16>(100 + i), 50.f - 2 * i));
    objects.push_back(at(200, 101));
    add(objects);
    // -1 is a marker that no bar layout produces. It is set before the screen is shown, because
    // show() already runs a frame that writes the heights.
    for (const Obj& o : objects)
        object(o.id)->bar_height = -1;

    auto* bars = show<VxUIActiveObjHP>("active_obj_hp");
    ASSERT_NE(nullptr, bars);
    ASSERT_EQ(20u, bars->clones().size());
    director->advance(0.f);
    EXPECT_EQ(20, shownClones(*bars));
    // Clone 0 belongs to the nearest object and has the highest order, clone 19 has -19, so nearer
    // overlays are drawn over farther ones.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(-i, bars->clones()[i]->getLocalZOrder()) << i;
    // The 20 nearest (ids 105..124) had their bars written; the five farthest and the one out of
    // range were never looked at.
    for (const Obj& o : objects)
        EXPECT_EQ(o.id >= 105 && o.id < 200, object(o.id)->bar_height != -1) << o.id;

    // The bubbles look at the same 20 nearest, speaking or not: the one speaker beyond them gets
    // no bubble, the speaker among them does.
    for (u16 speaker : {102, 110}) {
        // Speaker 102 stands at 46 units, outside the twenty nearest, and speaker 110 at 30 units,
        // among them.
        proto::PROTO_TOCLIENT_OBJ_SAY say;
        say.set_objid(speaker);
        say.set_msg("oink " + std::to_string(speaker));
        say.set_delay(5);
        deliver(say);
    }
    auto* chat = show<VxUIActiveObjChat>("active_obj_chat");
    ASSERT_NE(nullptr, chat);
    director->advance(0.f);
    // A silent object uses up a clone as well, so all twenty are shown although only one has a
    // visible bubble.
    EXPECT_EQ(20, shownClones(*chat));
    int bubbles = 0;
    std::string said;
    for (e2d::Node* clone : chat->clones()) {
        e2d::Node* bubble = below(clone, "active_obj_chat");
        if (bubble->isVisible()) {
            ++bubbles;
            // Holds the text of the last visible bubble found; the count of one below makes that
            // the only one.
            said = dynamic_cast<e2d::ui::Text*>(below(clone, "active_obj_chat_text"))->getString();
        }
    }
    EXPECT_EQ(1, bubbles);
    EXPECT_EQ("oink 110", said);
    // Clone 14 holds the object 14th nearest: id 124 - 14 = 110.
    EXPECT_TRUE(below(chat->clones()[14], "active_obj_chat")->isVisible());
}

TEST_F(OverlaysTest, TheOwnObjectHasABubbleButNoBarsOrTag)
{
    add({at(7, 0, [](Obj& o) {
        o.player = true;
        o.name = "ann";
        // The matching pid is what makes this object the player's own.
        o.pid = kOwnPid;
        o.hpMax = 20;
    })});
    // Checked first, since the missing bars and tag below would mean nothing for an object not
    // recognised as the player's own.
    ASSERT_TRUE(object(7)->isLocalPlayer());
    proto::PROTO_TOCLIENT_CHAT_MESSAGE line;
    line.set_msg("hello [ff0000]world#");
    line.set_channel(proto::CHAT_CHANNEL_WORLD);
    line.set_fromplayer("ann");
    line.set_frompid(kOwnPid);
    deliver(line);

    auto* bars = show<VxUIActiveObjHP>("active_obj_hp");
    auto* tags = show<VxUIActiveObjTitle>("active_obj_title");
    auto* chat = show<VxUIActiveObjChat>("active_obj_chat");
    ASSERT_TRUE(bars && tags && chat);
    director->advance(0.f);
    EXPECT_EQ(0, shownClones(*bars));
    EXPECT_EQ(0, shownClones(*tags));
    // The own object is skipped by the bars and the tags but still takes a clone in the chat.
    ASSERT_EQ(1, shownClones(*chat));
    e2d::Node* bubble = below(chat->clones()[0], "active_obj_chat");
    EXPECT_TRUE(bubble->isVisible());
    // A player's bubble is lifted 30 points at scale 1 (0 units away).
    const v2s32 head = object(7)->getHeadHungPointScreenPos();
    EXPECT_FLOAT_EQ(head.Y + 30.f, bubble->getPositionY());
    // The tagged text shows as rich text beside its hidden label.
    auto* rich = below(chat->clones()[0], "active_obj_chat_text_richText");
    ASSERT_NE(nullptr, rich);
    EXPECT_TRUE(rich->isVisible());

    // Six whole seconds later a player's line is gone.
    wallClock->advanceMilliseconds(6000);
    director->advance(0.f);
    EXPECT_TRUE(bubble->isVisible());
    // The limit is inclusive: at six seconds the line is still there, and the seventh removes it.
    wallClock->advanceMilliseconds(1000);
    director->advance(0.f);
    EXPECT_FALSE(bubble->isVisible());
}

TEST_F(OverlaysTest, LoveShowsWholeHeartsPerTwentyPercentOrASkull)
{
    struct Case {
        s16 love;
        int full, empty;
        bool skull;
    };
    // One heart stands for each full 20 percent, rounded down: 19 of 100 gives none, 20 gives one
    // full and four empty, 100 gives five full. With no full heart the row is hidden rather than
    // shown as five empty ones, and any negative value gives the skull.
    const Case cases[] = {{19, 0, 0, false}, {20, 1, 4, false}, {100, 5, 0, false}, {-1, 0, 0, true}};
    for (const Case& c : cases) {
        add({at(50, 30, [&](Obj& o) {
            // Without a health maximum the love row stands alone, so the height of the stack
            // depends on it only.
            o.hpMax = 0;
            o.loveMax = 100;
            o.love = c.love;
        })});
        auto* bars = show<VxUIActiveObjHP>("active_obj_hp");
        ASSERT_NE(nullptr, bars);
        director->advance(0.f);
        e2d::Node* clone = bars->clones()[0];
        ASSERT_TRUE(clone->isVisible());
        // The expected pictures are taken from template sprites in the same clone, so the test
        // compares textures and needs no file names.
        auto frameOf = [&](const char* name) { return dynamic_cast<e2d::Sprite*>(below(clone, name))->getTexture(); };
        int full = 0, empty = 0, skulls = 0, shown = 0;
        for (int i = 1; i <= 5; ++i) {
            auto* heart = dynamic_cast<e2d::Sprite*>(below(clone, "img_obj_love_" + std::to_string(i)));
            // Hidden sprites may keep an earlier texture, so they are left out of the counts.
            if (!heart->isVisible())
                continue;
            ++shown;
            full += heart->getTexture() == frameOf("img_obj_love_full");
            empty += heart->getTexture() == frameOf("img_obj_love_empty");
            // The skull counts only on the third sprite, the middle one of the five.
            skulls += heart->getTexture() == frameOf("img_obj_kulou") && i == 3;
        }
        e2d::Node* row = below(clone, "panel_obj_love");
        e2d::Node* stack = below(clone, "panel_active_bar");
        if (c.full == 0 && !c.skull) {
            // The love row is the only one: without it the stack has no height and stays hidden.
            EXPECT_FALSE(row->isVisible()) << c.love;
            EXPECT_FALSE(stack->isVisible()) << c.love;
            EXPECT_EQ(0, object(50)->bar_height) << c.love;
            continue;
        }
        EXPECT_TRUE(stack->isVisible()) << c.love;
        EXPECT_EQ(c.full, full) << c.love;
        EXPECT_EQ(c.empty, empty) << c.love;
        EXPECT_EQ(c.skull ? 1 : 0, skulls) << c.love;
        // The skull is shown by itself with the other four sprites hidden; otherwise all five are
        // visible, full or empty.
        EXPECT_EQ(c.skull ? 1 : 5, shown) << c.love;
        // The height left on the object is the row's own height, before any scaling with distance.
        EXPECT_EQ(static_cast<int>(row->getContentSize().height), object(50)->bar_height) << c.love;
    }
}

TEST_F(OverlaysTest, RowsStackUpwardsAndTheBarTakesTheObjectsColour)
{
    add({at(60, 30, [](Obj& o) {
             o.eatMax = 10;
             o.loveMax = 100;
             // 5 of 10 health gives 50 percent and 4 of 10 food gives 40 percent in the checks
             // below.
             o.hp = 5;
             o.eat = 4;
             o.love = 60;
             o.barColour = 0x30C040;
         }),
         at(61, 20, [](Obj& o) { o.barColour = 0x000001; })});
    auto* bars = show<VxUIActiveObjHP>("active_obj_hp");
    ASSERT_NE(nullptr, bars);
    director->advance(0.f);
    // Clone 0: the nearer boar (61), its bar pure red (r + g + b < 3), one row, no icon.
    e2d::Node* near = bars->clones()[0];
    // Object 61 was added second but stands at 20 units against 30, so it gets the first clone.
    // Its colour 0x000001 adds up to 1, below the limit of 3, and is replaced by the default.
    EXPECT_EQ(VxUIActiveObjHP::kDefaultBarColour, below(near, "active_obj_hp")->getColor());
    EXPECT_FALSE(below(near, "img_obj_hp")->isVisible());
    EXPECT_FALSE(below(near, "panel_obj_eatfull")->isVisible());
    // Clone 1: all three rows on top of each other, the health bar green at 50 %, the icon shown.
    e2d::Node* far = bars->clones()[1];
    auto* hp = dynamic_cast<e2d::ui::LoadingBar*>(below(far, "active_obj_hp"));
    EXPECT_EQ(e2d::Color3B(0x30, 0xC0, 0x40), hp->getColor());
    EXPECT_FLOAT_EQ(50.f, hp->getPercent());
    EXPECT_FLOAT_EQ(40.f, dynamic_cast<e2d::ui::LoadingBar*>(below(far, "active_obj_eatfull"))->getPercent());
    EXPECT_TRUE(below(far, "img_obj_hp")->isVisible());
    e2d::Node* rows[] = {below(far, "panel_obj_hp"), below(far, "panel_obj_eatfull"), below(far, "panel_obj_love")};
    // `y` is the sum of the heights of the rows below. Each row has to start exactly there, and
    // the final sum has to match both the stack's height and the value stored on the object.
    float y = 0;
    for (e2d::Node* row : rows) {
        EXPECT_FLOAT_EQ(y, row->getPositionY()) << row->getName();
        y += row->getContentSize().height;
    }
    EXPECT_FLOAT_EQ(y, below(far, "panel_active_bar")->getContentSize().height);
    EXPECT_EQ(static_cast<int>(y), object(60)->bar_height);
}

TEST_F(OverlaysTest, ScaleFollowsTheDistanceAndTheTagSitsOnTheBars)
{
    struct Case {
        float z, scale;
    };
    // The scale falls with distance, from 1 at the player to 0.5 at 50 units and 0.25 at 90.
    const Case cases[] = {{90, 0.25f}, {50, 0.5f}, {0, 1.f}};
    for (const Case& c : cases) {
        // One boar with bars, and one without any maximum (no bar stack at all).
        add({at(70, c.z, [](Obj& o) { o.level = 10; }),
             at(71, c.z + 0.5f, [](Obj& o) {
                 // With all three maxima at 0 there is no row to show. The extra half unit of
                 // distance keeps this boar behind the other in the sorting, so it gets clone 1
                 // for certain.
                 o.hpMax = 0;
                 o.level = 10;
             })});
        auto* bars = show<VxUIActiveObjHP>("active_obj_hp");
        auto* tags = show<VxUIActiveObjTitle>("active_obj_title");
        ASSERT_TRUE(bars && tags);
        director->advance(0.f);
        e2d::Node* stack = below(bars->clones()[0], "panel_active_bar");
        ASSERT_TRUE(stack->isVisible()) << c.z;
        const v2s32 head = object(70)->getHeadHungPointScreenPos();
        ASSERT_GE(head.Y, 0);
        EXPECT_FLOAT_EQ(c.scale, stack->getScale()) << c.z;
        EXPECT_FLOAT_EQ(static_cast<float>(head.X), stack->getPositionX()) << c.z;
        // The lift above the head shrinks with the scale: 65 points at scale 1, 32.5 at 0.5 and
        // 16.25 at 0.25.
        EXPECT_FLOAT_EQ(head.Y + c.scale * 65.f, stack->getPositionY()) << c.z;
        EXPECT_FALSE(below(bars->clones()[1], "panel_active_bar")->isVisible()) << c.z;
        EXPECT_EQ(0, object(71)->bar_height);

        const int bar = object(70)->bar_height;
        e2d::Node* tag = below(tags->clones()[0], "active_obj_title");
        // The tag adds the object's bar height to the same lift before scaling, so it rests on top
        // of the bars. With a bar height of 20 at scale 0.5 it would sit 42.5 points above the
        // head.
        EXPECT_FLOAT_EQ(head.Y + c.scale * (bar + 65.f), tag->getPositionY()) << c.z;
        const v2s32 bare = object(71)->getHeadHungPointScreenPos();
        // Without bars only the lift is left. The scale is computed for this boar's own distance,
        // half a unit more than the first one's.
        EXPECT_FLOAT_EQ(bare.Y + VxHudOverlay::scaleFor(c.z + 0.5f) * 65.f,
                        below(tags->clones()[1], "active_obj_title")->getPositionY())
            << c.z;
    }
}

TEST_F(OverlaysTest, ALevelledNameIsColouredByTheLevelsDistance)
{
    struct Case {
        int own;
        e2d::Color4B colour;
    };
    // The boar has level 10. Two levels above it the name is still plain, three above marks it as
    // weaker, and three below as stronger.
    const Case cases[] = {{12, VxUIActiveObjTitle::kPlain},
                          {13, VxUIActiveObjTitle::kWeaker},
                          {7, VxUIActiveObjTitle::kStronger}};
    add({at(80, 30, [](Obj& o) { o.level = 10; })});
    auto* tags = show<VxUIActiveObjTitle>("active_obj_title");
    ASSERT_NE(nullptr, tags);
    for (const Case& c : cases) {
        // Only the player's level changes between the cases; the next frame has to recolour the
        // tag already on display.
        world->getLocalPlayer()->level = c.own;
        director->advance(0.f);
        auto* name = dynamic_cast<e2d::ui::Text*>(below(tags->clones()[0], "active_obj_player_name"));
        EXPECT_EQ("Boar.Lv.10", name->getString());
        EXPECT_EQ(c.colour, name->getTextColor()) << c.own;
        // A boar without a family leaves that line hidden.
        EXPECT_FALSE(below(tags->clones()[0], "active_obj_family_name")->isVisible());
    }
}

TEST_F(OverlaysTest, APlayersTagHasItsFamilyAndTitleAndBlinksInItsOwnColour)
{
    // The family's name is data: its "%" signs are printed, never read as conversions.
    add({at(90, 30, [](Obj& o) {
        o.player = true;
        o.name = "bob";
        o.pid = 9;
        o.family = "100%s%n%d";
        o.title = "Explorer";
        // The alpha byte comes first; the text colour expected below is made of the remaining 40,
        // E0 and FF.
        o.nameColour = 0xFF40E0FF;
        o.blink = true;
    })});
    auto* tags = show<VxUIActiveObjTitle>("active_obj_title");
    ASSERT_NE(nullptr, tags);
    director->advance(0.f);
    e2d::Node* clone = tags->clones()[0];
    auto* name = dynamic_cast<e2d::ui::Text*>(below(clone, "active_obj_player_name"));
    auto* family = dynamic_cast<e2d::ui::Text*>(below(clone, "active_obj_family_name"));
    auto* title = dynamic_cast<e2d::ui::Text*>(below(clone, "active_obj_title_name"));
    EXPECT_EQ("bob", name->getString());
    EXPECT_EQ(e2d::Color4B(0x40, 0xE0, 0xFF, 255), name->getTextColor());
    EXPECT_NE(nullptr, name->getActionByTag(VxUIActiveObjTitle::kBlinkTag));
    // The prefix is joined to the name, whose percent signs must come out unchanged.
    EXPECT_EQ("Family: 100%s%n%d", family->getString());
    EXPECT_EQ("Explorer", title->getString());
    // Name, family, title from the bottom up.
    EXPECT_FLOAT_EQ(0.f, name->getPositionY());
    // Each line starts where the heights of the lines below it end, so a line that changes its
    // height moves those above.
    EXPECT_FLOAT_EQ(name->getContentSize().height, family->getPositionY());
    EXPECT_FLOAT_EQ(name->getContentSize().height + family->getContentSize().height, title->getPositionY());
    // The blink starts once: a second frame leaves the running one.
    e2d::Action* blink = name->getActionByTag(VxUIActiveObjTitle::kBlinkTag);
    director->advance(0.f);
    // Comparing the pointers shows that the same action is still running; a restart in each frame
    // would set the fade back again and again.
    EXPECT_EQ(blink, name->getActionByTag(VxUIActiveObjTitle::kBlinkTag));

    // The blink flag cleared: opaque and still.
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES messages;
    std::ostringstream os(std::ios::binary);
    // An update for an existing object is its id followed by the message. The colour is sent again
    // unchanged, so only the blink flag differs.
    writeU16(os, 90);
    os << serializeString(message(17, [](std::ostream& body) {
        writeU32(body, 0xFF40E0FF);
        writeU8(body, 0);
    }));
    messages.set_datas(os.str());
    deliver(messages);
    director->advance(0.f);
    EXPECT_EQ(nullptr, name->getActionByTag(VxUIActiveObjTitle::kBlinkTag));
    // Stopping the action alone could leave the text half faded, so the opacity must also be back
    // at its full value.
    EXPECT_EQ(255, name->getOpacity());
}

TEST_F(OverlaysTest, AnObjectSpeaksForItsDurationInWholeSeconds)
{
    add({at(95, 30)});
    proto::PROTO_TOCLIENT_OBJ_SAY say;
    say.set_objid(95);
    say.set_msg("Oink!");
    say.set_delay(5);
    // Half a second into a whole second: the line is stamped with the whole second it came in.
    wallClock->advanceMilliseconds(500);
    // The clock stands at half past a second, so the real age and the difference of whole seconds
    // are not the same thing; the durations below follow the whole seconds.
    deliver(say);
    auto* chat = show<VxUIActiveObjChat>("active_obj_chat");
    ASSERT_NE(nullptr, chat);
    e2d::Node* bubble = below(chat->clones()[0], "active_obj_chat");
    // With a delay of 5 the bubble is visible in passes 0 to 5 and hidden in 6 and 7, so both
    // sides of the limit are covered.
    for (int second = 0; second <= 7; ++second) {
        director->advance(0.f);
        EXPECT_EQ(second <= 5, bubble->isVisible()) << second;
        if (second <= 5) {
            const v2s32 head = object(95)->getHeadHungPointScreenPos();
            // Other objects have their bubble lifted by 100 points at scale 1, where a player's is
            // lifted by 30.
            EXPECT_FLOAT_EQ(head.Y + VxHudOverlay::scaleFor(30) * 100.f, bubble->getPositionY());
        }
        // The clock moves after the checks, so pass n sees the line exactly n seconds after it was
        // said.
        wallClock->advanceMilliseconds(1000);
    }
}

TEST_F(OverlaysTest, HiddenFlagsSkipAnObjectWithoutUsingAClone)
{
    add({at(110, 10, [](Obj& o) {
             o.flags = 2;
             o.level = 3;
         }),
         at(111, 20, [](Obj& o) {
             o.flags = 4;
             o.level = 3;
         })});
    auto* bars = show<VxUIActiveObjHP>("active_obj_hp");
    auto* tags = show<VxUIActiveObjTitle>("active_obj_title");
    ASSERT_TRUE(bars && tags);
    director->advance(0.f);
    // Flag 2 hides the tag: the tag of 111 takes clone 0. Flag 4 hides the bars: 110 alone.
    EXPECT_EQ(1, shownClones(*tags));
    EXPECT_EQ(1, shownClones(*bars));
    // Hidden bars leave a height of 0 on the object, so a tag above it is not raised for bars that
    // are not drawn.
    EXPECT_EQ(0, object(111)->bar_height);
    EXPECT_NE(0, object(110)->bar_height);
    const v2s32 head = object(111)->getHeadHungPointScreenPos();
    EXPECT_FLOAT_EQ(static_cast<float>(head.X), below(tags->clones()[0], "active_obj_title")->getPositionX());

    // With this privilege neither flag hides anything, and both screens show both boars from the
    // next frame on.
    grant("trueeye");
    director->advance(0.f);
    EXPECT_EQ(2, shownClones(*tags));
    EXPECT_EQ(2, shownClones(*bars));
}

TEST_F(OverlaysTest, WithoutAWorldClientNothingIsDrawnAndHidingStopsTheUpdate)
{
    add({at(120, 30)});
    auto* bars = show<VxUIActiveObjHP>("active_obj_hp");
    ASSERT_NE(nullptr, bars);
    director->advance(0.f);
    ASSERT_EQ(1, shownClones(*bars));
    postNotification(notes::uiHide, "active_obj_hp");
    director->advance(0.f);
    // The marker is set only after a frame has run since the hide; had the update still been
    // going, the next frame would have overwritten it.
    object(120)->bar_height = -1;
    director->advance(0.f);
    EXPECT_EQ(-1, object(120)->bar_height);

    postNotification(notes::uiShow, "active_obj_hp");
    // The client goes away while the screen is still shown, so the update has to cope with a
    // missing world. Objects must not be looked up after this point.
    world.reset();
    director->advance(0.f);
    EXPECT_EQ(1, shownClones(*bars)); // left as the last frame drew it
}

} // namespace
