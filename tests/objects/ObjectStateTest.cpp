// The registry, the generic object's init data and its command messages, read from real
// encodings, including data cut short and malformed.
#include <functional>
#include <sstream>

#include "LogCapture.h"
#include "ObjectsFixture.h"

using namespace vxtest;

namespace {

// Builds a message payload by letting the caller write into a binary stream. Payloads hold zero
// bytes, for example command 0 or a u8 flag of 0, so they are passed around as std::string, which
// goes by its length and not by a terminator.
std::string bytes(const std::function<void(std::ostream&)>& write)
{
    std::ostringstream os(std::ios::binary);
    write(os);
    return os.str();
}

// Gives a string in its wire form, the length in front of the characters. The cut-short cases
// below imitate that form by hand: a u16 length of 40 followed by only two or three characters.
std::string str(const std::string& s)
{
    return serializeString(s);
}

} // namespace

TEST_F(ObjectsTest, TheRegistryMakesTheThreeTypesAndWarnsOfAnyOther)
{
    // (The warning goes to the debug stream, which log outputs do not see.)
    EXPECT_EQ(nullptr, ClientActiveObject::create(3, gamedef.get(), env.get()));
    // Here 7 is the object id and 200 a type without a factory. A refused type must leave no
    // trace, so both the lookup by id and the count are checked afterwards.
    EXPECT_EQ(nullptr, env->addActiveObject(7, 200, ""));
    EXPECT_EQ(nullptr, env->getActiveObject(7));
    EXPECT_EQ(0u, env->activeObjectCount());

    // A second factory for 101 leaves the first in force.
    bool called = false;
    // The lambda refers to a local of this test, so it must never run after the test ends. That
    // holds because the first factory for a type stays in force. Were this one used, it would
    // return an empty pointer and the assertion on the created object would stop the test.
    ClientActiveObject::registerType(ACTIVEOBJECT_TYPE_GENERIC, [&called](IGameDef*, ClientEnvironment*) {
        called = true;
        return std::unique_ptr<ClientActiveObject>();
    });
    auto generic = ClientActiveObject::create(ACTIVEOBJECT_TYPE_GENERIC, gamedef.get(), env.get());
    ASSERT_NE(nullptr, generic);
    EXPECT_FALSE(called);
    EXPECT_NE(nullptr, dynamic_cast<GenericCAO*>(generic.get()));

    for (u16 type : {ACTIVEOBJECT_TYPE_TEST, ACTIVEOBJECT_TYPE_ITEM}) {
        auto o = ClientActiveObject::create(type, gamedef.get(), env.get());
        ASSERT_NE(nullptr, o) << type;
        EXPECT_EQ(type, o->getType());
        EXPECT_EQ(0u, o->getVisualdata());
    }
}

// wire::init gets the same arguments for each version, but what comes back differs: version 0
// yields neither id, version 1 the object id 42, version 2 also the player id 9001. An id the
// version does not carry reads as 0, while name, position, yaw and hp arrive in all three.
TEST_F(ObjectsTest, InitDataVersionsKeepWhatEachCarries)
{
    const v3f pos(15, 20, -35);
    struct Case {
        int version;
        s16 objectId;
        u32 playerId;
    };
    const Case cases[] = {{0, 0, 0}, {1, 42, 0}, {2, 42, 9001}};
    // The three cases take ids 10, 11 and 12, and the unknown version below takes 20, so no object
    // here is added under an id already in use.
    u16 id = 10;
    for (const Case& c : cases) {
        GenericCAO* o = add(id++, wire::init(c.version, "bob", true, 42, pos, 90, 17, 9001));
        ASSERT_NE(nullptr, o);
        EXPECT_EQ("bob", o->getName()) << c.version;
        EXPECT_TRUE(o->isPlayer());
        EXPECT_FALSE(o->isLocalPlayer());
        EXPECT_EQ(c.objectId, o->getObjectId()) << c.version;
        EXPECT_EQ(c.playerId, o->getPlayerId()) << c.version;
        EXPECT_EQ(17, o->getHp());
        EXPECT_EQ(pos, o->getPosition());
        EXPECT_FLOAT_EQ(90, o->getYaw());
    }

    // An unknown version leaves every default and runs no message.
    LogCapture log;
    // Built as a well-formed version 2 and then changed in its first byte, which is the version.
    // Everything after that byte is still readable, so only the version number can be the reason
    // for the refusal.
    std::string v3 = wire::init(2, "eve", true, 5, pos, 0, 3, 1, {wire::visualFlags(1)});
    v3[0] = 3;
    GenericCAO* o = add(20, v3);
    EXPECT_TRUE(log.contains("GenericCAO: Unsupported init data version"));
    EXPECT_EQ("", o->getName());
    // The values checked from here on are those of an object that has read nothing: hp 1 and not
    // the 3 sent, position (0, 100, 0) and not pos. The flags stay 0 because the visualFlags(1)
    // message inside the init data was not run.
    EXPECT_EQ(1, o->getHp());
    EXPECT_EQ(v3f(0, 100, 0), o->getPosition());
    EXPECT_EQ(0u, o->getVisualdata());
}

// The fixture's player is called "me", and that name makes the object the local one: it is hidden
// and becomes the player's avatar. The player outlives the object, so removal has to clear the
// avatar pointer. After the removal only the player is looked at, not o.
TEST_F(ObjectsTest, TheLocalPlayersObjectIsFoundByNameAndHidesItself)
{
    GenericCAO* o = add(1, wire::init(2, "me", true, 1, v3f(0, 0, 0), 0, 20, 77));
    EXPECT_TRUE(o->isLocalPlayer());
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(o, player->avatar);
    EXPECT_NE(nullptr, o->getEndCallback());
    env->removeActiveObject(1);
    EXPECT_EQ(nullptr, player->avatar);
}

TEST_F(ObjectsTest, InitMessagesRunInOrderAndABadOneIsLoggedWhileTheNextStillRuns)
{
    LogCapture log;
    // Command 12 needs two u32 values and a string, at least 11 bytes with the command byte. This
    // one stops after 5. It stands between two whole messages to show that the failure neither
    // undoes the one before nor shifts the reading of the one after.
    const std::string cut = bytes([](std::ostream& os) {
        writeU8(os, 12);
        writeU32(os, 0);
    });
    GenericCAO* o = add(3, wire::init(1, "mob_x:boar", false, 3, v3f(0, 0, 0), 0, 5, 0,
                                      {wire::hp(0, 9), cut, wire::visualFlags(4)}));
    EXPECT_EQ(9, o->getHp());
    EXPECT_EQ(4u, o->getVisualdata());
    // The expected text ends at the opening quote, so the wording of the exception that follows it
    // is left open.
    EXPECT_TRUE(log.contains("num_messages:processMessage SerializationError in processMessage(), message=\""));

    // A message count past the data: the messages that are whole still ran.
    std::string init = wire::init(1, "mob_x:boar", false, 4, v3f(0, 0, 0), 0, 5, 0, {wire::hp(0, 8)});
    // Counted from the end, the last message's own bytes come first, then the 4 bytes of its
    // length, then the count byte, hence size - message size - 5. This works only while the init
    // data holds exactly one message and nothing follows it.
    init[init.size() - wire::hp(0, 8).size() - 5] = 3; // count 3, one message present
    o = add(4, init);
    EXPECT_EQ(8, o->getHp());
    EXPECT_TRUE(log.contains("GenericCAO: init data cut short"));
}

// Every command with a whole payload, one cut short and, where it matters, one malformed:
// a payload cut short changes nothing (except the optional tails of 0, 4 and 10), is logged,
// and the next message still runs.
TEST_F(ObjectsTest, CommandsAreReadWithTheirBoundsChecked)
{
    // One row of the table: the raw payload, whether a SerializationError must appear in the log,
    // and a look at the object afterwards. A row with a null check is judged only by the log and
    // by the message that follows.
    struct Case {
        const char* what;
        std::string payload;
        bool logged;
        std::function<void(GenericCAO&)> check;
    };
    ObjectProperties boar = wire::boarProperties();
    const std::string props = wire::properties(boar);
    // Drops the last 18 bytes, one term for each trailing field, so that the data ends exactly
    // after the colours. If fields are added to or removed from the end of the properties, this
    // sum has to change with them, or the cut falls elsewhere.
    const std::string afterColours = props.substr(0, props.size() - (1 + 4 + 1 + 4 + 4 + 2 + 2));
    std::vector<Case> cases = {
        {"0 whole", props, false,
         [](GenericCAO& o) {
             EXPECT_EQ("mob_boar.ms3d", o.getProperties().mesh);
             EXPECT_EQ(10, o.getProperties().hp_max);
             // A failing ASSERT returns only from this lambda, so the null pointer is not
             // dereferenced below and the loop still goes on to the remaining cases.
             ASSERT_NE(nullptr, o.getSelectionBox());
             EXPECT_FLOAT_EQ(8.f, o.getSelectionBox()->MaxEdge.Y);
         }},
        {"0 ends after the colours", afterColours, false,
         [](GenericCAO& o) {
             // The mesh lies before the cut and has the value sent. The fields of the missing tail
             // hold their defaults, and the early end is not logged as an error.
             EXPECT_EQ("mob_boar.ms3d", o.getProperties().mesh);
             EXPECT_TRUE(o.getProperties().collideWithObjects);
             EXPECT_EQ(0xFFFF0000u, o.getProperties().hpbar_color);
             EXPECT_EQ(0, o.getProperties().eatfull_max);
         }},
        {"0 ends inside the texture list", props.substr(0, 60), false,
         [](GenericCAO& o) {
             // The visual was read before the data ran out, so it is kept. The texture list is not
             // taken over in part: it still has its default single entry, and the mesh, not
             // reached, stays empty. The cut at 60 bytes depends on the sizes of the fields before
             // the list, so changing those of the boar may move it out of the list.
             EXPECT_EQ("mesh", o.getProperties().visual);
             EXPECT_EQ(std::vector<std::string>{"unknown_object.png"}, o.getProperties().textures);
             EXPECT_EQ("", o.getProperties().mesh);
         }},
        {"0 wrong version", std::string("\0\2", 2) + props.substr(2), true,
         [](GenericCAO& o) { EXPECT_EQ("sprite", o.getProperties().visual); }},
        {"1 position", wire::position(v3f(50, 60, 70), v3f(1, 0, 0), 45, false), false,
         [](GenericCAO& o) {
             EXPECT_EQ(v3f(50, 60, 70), o.getPosition());
             EXPECT_FLOAT_EQ(45, o.getYaw());
         }},
        {"1 cut", wire::position(v3f(50, 60, 70), v3f(1, 0, 0), 45, false).substr(0, 20), true,
         [](GenericCAO& o) { EXPECT_EQ(v3f(0, 100, 0), o.getPosition()); }},
        {"2 texture modifier", bytes([](std::ostream& os) { writeU8(os, 2), os << str("^[brighten"); }), false,
         nullptr},
        {"3 sprite sheet", bytes([](std::ostream& os) {
             writeU8(os, 3), writeS16(os, 2), writeS16(os, 1), writeU16(os, 4), writeF1000(os, 0.25f), writeU8(os, 0);
         }),
         false, [](GenericCAO& o) { EXPECT_EQ(v2s16(2, 1), o.getSpriteFrame()); }},
        {"4 hp without the optional values", wire::hp(3, 7), false,
         [](GenericCAO& o) {
             // hp(3, 7) carries the damage first and the resulting hp second. Eat-full and love
             // may be missing from the end of the message and then read as 0.
             EXPECT_EQ(7, o.getHp());
             EXPECT_EQ(3, o.getLastDamage());
             EXPECT_EQ(0, o.getEatFull());
             EXPECT_EQ(0, o.getLove());
         }},
        {"4 hp with eat-full, no love", wire::hp(0, 6) + bytes([](std::ostream& os) { writeU16(os, 40); }), false,
         [](GenericCAO& o) {
             EXPECT_EQ(40, o.getEatFull());
             EXPECT_EQ(0, o.getLove());
         }},
        {"4 hp with both", wire::hp(0, 6) + bytes([](std::ostream& os) { writeU16(os, 40), writeU16(os, 12); }),
         false, [](GenericCAO& o) { EXPECT_EQ(12, o.getLove()); }},
        {"4 cut inside hp", std::string("\4\0\1\0", 4), true, [](GenericCAO& o) { EXPECT_EQ(1, o.getHp()); }},
        {"5 armour", bytes([](std::ostream& os) {
             writeU8(os, 5), writeU16(os, 2), os << str("fleshy"), writeS16(os, 100), os << str("cracky"),
                 writeS16(os, 30);
         }),
         false,
         [](GenericCAO& o) {
             EXPECT_EQ(100, o.getArmorGroups().at("fleshy"));
             EXPECT_EQ(30, o.getArmorGroups().at("cracky"));
             // The groups are listed by name and not in the order sent: cracky comes first though
             // fleshy was written first. The separator after the last entry is part of the text.
             EXPECT_EQ("GenericCAO hp=1\narmor={cracky=30, fleshy=100, }", o.debugInfoText());
         }},
        {"5 count past the data", bytes([](std::ostream& os) {
             // The first entry is whole, yet the group table must stay empty. Entries may
             // therefore not reach the object before the full count has been read.
             writeU8(os, 5), writeU16(os, 60000), os << str("fleshy"), writeS16(os, 100);
         }),
         true, [](GenericCAO& o) { EXPECT_TRUE(o.getArmorGroups().empty()); }},
        {"6 server animation", bytes([](std::ostream& os) {
             writeU8(os, 6), writeF1000(os, 1), writeF1000(os, 9), writeF1000(os, 24), writeF1000(os, 0),
                 writeU32(os, 5), os << str(""), writeU8(os, 0), writeU32(os, 6), writeS16(os, 0), writeS16(os, 0);
         }),
         false,
         [](GenericCAO& o) {
             EXPECT_EQ(v2s32(1, 9), o.getFrameRange());
             EXPECT_EQ(24, o.getFramesPerSecond());
             EXPECT_EQ(5u, o.getMainActionId());
             EXPECT_EQ(6u, o.getSubActionId());
             EXPECT_FLOAT_EQ(1.f, o.getMainSpeed()); // speeds 0 read as 1
             EXPECT_FLOAT_EQ(1.f, o.getSubSpeed());
         }},
        {"6 with speeds", bytes([](std::ostream& os) {
             // The speeds travel as s16 thousandths: 1500 reads as 1.5 and 500 as 0.5.
             writeU8(os, 6), writeF1000(os, 1), writeF1000(os, 9), writeF1000(os, 24), writeF1000(os, 0),
                 writeU32(os, 5), os << str(""), writeU8(os, 0), writeU32(os, 6), writeS16(os, 1500),
                 writeS16(os, 500);
         }),
         false,
         [](GenericCAO& o) {
             EXPECT_FLOAT_EQ(1.5f, o.getMainSpeed());
             EXPECT_FLOAT_EQ(0.5f, o.getSubSpeed());
         }},
        {"7 bone", bytes([](std::ostream& os) {
             writeU8(os, 7), os << str("Head"), writeV3F1000(os, v3f(0, 1, 0)), writeV3F1000(os, v3f(0, 0, 0));
         }),
         false, nullptr},
        {"8 attachment", bytes([](std::ostream& os) {
             // Objects in this test are numbered from 100 up, so no parent 99 was added by it. The
             // parent id and bone are remembered all the same.
             writeU8(os, 8), writeS16(os, 99), os << str("Back"), writeV3F1000(os, v3f(0, 5, 0)),
                 writeV3F1000(os, v3f(0, 0, 0));
         }),
         false,
         [](GenericCAO& o) {
             EXPECT_EQ(99, o.getAttachmentParentId());
             EXPECT_EQ("Back", o.getAttachmentBone());
         }},
        {"9 physics of another object", bytes([](std::ostream& os) {
             // The message asks for speed 2, but this object is a boar and not the local player's,
             // so the player's override must still be 1.
             writeU8(os, 9), writeF1000(os, 2), writeF1000(os, 1), writeF1000(os, 1), writeU8(os, 1), writeU8(os, 0);
         }),
         false, [this](GenericCAO&) { EXPECT_FLOAT_EQ(1.f, player->physics_override_speed); }},
        {"10 item only", bytes([](std::ostream& os) { writeU8(os, 10), os << str("default:sword"); }), false,
         [](GenericCAO& o) {
             EXPECT_EQ("default:sword", o.getHeldItem());
             EXPECT_EQ("Bone030", o.getHeldItemBone());
         }},
        {"10 item and bone", bytes([](std::ostream& os) {
             writeU8(os, 10), os << str("default:sword") << str("Hand_R");
         }),
         false, [](GenericCAO& o) { EXPECT_EQ("Hand_R", o.getHeldItemBone()); }},
        {"10 empty bone", bytes([](std::ostream& os) { writeU8(os, 10), os << str("default:sword") << str(""); }),
         false, [](GenericCAO& o) { EXPECT_EQ("Bone030", o.getHeldItemBone()); }},
        {"10 bone cut short", bytes([](std::ostream& os) {
             // The bone's length says 40 but two characters follow. As the bone is optional, a
             // broken one counts as absent: the default bone is used and nothing is logged. The
             // item is required, so the same cut there, in the next case, is an error.
             writeU8(os, 10), os << str("default:sword"), writeU16(os, 40), os << "Ha";
         }),
         false, [](GenericCAO& o) { EXPECT_EQ("Bone030", o.getHeldItemBone()); }},
        {"10 item cut short", bytes([](std::ostream& os) { writeU8(os, 10), writeU16(os, 40), os << "def"; }), true,
         [](GenericCAO& o) { EXPECT_EQ("", o.getHeldItem()); }},
        {"11 family", bytes([](std::ostream& os) { writeU8(os, 11), os << str("Wolves"); }), false,
         [](GenericCAO& o) { EXPECT_EQ("Wolves", o.getFamilyName()); }},
        {"12 title", bytes([](std::ostream& os) {
             writeU8(os, 12), writeU32(os, 7), writeU32(os, 0x00FF00), os << str("Hero");
         }),
         false,
         [](GenericCAO& o) {
             EXPECT_EQ("Hero", o.getTitle());
             EXPECT_EQ(0x00FF00u, o.getTitleColor());
         }},
        {"13 transform cut", bytes([](std::ostream& os) { writeU8(os, 13), writeF1000(os, 2), os << str("x"); }), true,
         [](GenericCAO& o) { EXPECT_EQ(nullptr, o.getTransformNode()); }},
        {"14 flags", wire::visualFlags(6), false, [](GenericCAO& o) { EXPECT_EQ(6u, o.getVisualdata()); }},
        {"15 parts cut", bytes([](std::ostream& os) { writeU8(os, 15), os << str("a") << str("b"); }), true, nullptr},
        {"16 fishing", bytes([](std::ostream& os) { writeU8(os, 16), os << str("3,4,-5"); }), false,
         [](GenericCAO& o) {
             // Each node coordinate is multiplied by 10, and the height is then lowered by half a
             // node: 3 gives 30, 4 gives 40 - 5 = 35, and -5 gives -50.
             EXPECT_TRUE(o.isFishing());
             EXPECT_EQ(v3f(30, 35, -50), o.getFishingPos());
         }},
        // Numbers beyond the int range give its ends; text that is no position leaves the line in.
        {"16 fishing far", bytes([](std::ostream& os) { writeU8(os, 16), os << str(" 99999999999,-4,-99999999999 m"); }),
         false,
         [](GenericCAO& o) {
             // A leading blank and trailing text do not spoil the position, whereas the blank
             // before the first comma in the next case does. The height here is -4 * 10 - 5 = -45.
             EXPECT_TRUE(o.isFishing());
             EXPECT_EQ(v3f(2147483647.0f * 10, -45, -2147483648.0f * 10), o.getFishingPos());
         }},
        {"16 fishing no position", bytes([](std::ostream& os) { writeU8(os, 16), os << str("3 ,4,5"); }), false,
         [](GenericCAO& o) { EXPECT_FALSE(o.isFishing()); }},
        {"17 name style", bytes([](std::ostream& os) { writeU8(os, 17), writeU32(os, 0xFF0000), writeU8(os, 1); }),
         false,
         [](GenericCAO& o) {
             EXPECT_EQ(0xFF0000u, o.getNameColor());
             EXPECT_TRUE(o.getNameBlink());
         }},
        {"18 riding", wire::riding(12, 1), false,
         [](GenericCAO& o) {
             EXPECT_TRUE(o.isRiding());
             EXPECT_EQ(12u, o.getMountId());
             EXPECT_EQ(1, o.getSeat());
         }},
        {"19 effects count past the data", bytes([](std::ostream& os) { writeU8(os, 19), writeU8(os, 3); }), true,
         nullptr},
        {"20 models count past the data", bytes([](std::ostream& os) {
             // Two models are announced, but three strings are not enough data for both, so the
             // message fails as a whole.
             writeU8(os, 20), writeU8(os, 2), os << str("a") << str("b") << str("c");
         }),
         true, nullptr},
        {"21 level and name", bytes([](std::ostream& os) { writeU8(os, 21), writeU8(os, 30), writeU8(os, 1), os << str("Boss"); }),
         false,
         [](GenericCAO& o) {
             // The u8 of 1 between the level and the string says that a name follows.
             EXPECT_EQ(30, o.getLevel());
             EXPECT_EQ("Boss", o.getDisplayName());
         }},
        {"22 unknown", std::string("\x16garbage", 8), false, nullptr},
        {"empty", std::string(), true, nullptr},
    };
    u16 id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets a fresh object under its own id, so nothing carries over from one case
        // to the next. Its hp of 1 and position of (0, 100, 0) are what the cut-short cases expect
        // to find unchanged.
        GenericCAO* o = add(id, wire::init(1, "mob_x:boar", false, static_cast<s16>(id), v3f(0, 100, 0), 0, 1, 0));
        ASSERT_NE(nullptr, o);
        // Created after the object and anew for each case, so that what is checked comes from the
        // payload and not from the init data or an earlier case.
        LogCapture log;
        env->processActiveObjectMessage(id, c.payload);
        // Compared both ways: a missing error fails the case, and so does an unexpected one. An
        // unknown command such as 22 is passed over without this error, while an empty payload
        // raises it.
        EXPECT_EQ(c.logged, log.contains("SerializationError in processMessage()"));
        if (c.check)
            c.check(*o);
        // The next message still runs.
        env->processActiveObjectMessage(id, wire::visualFlags(2));
        // Flags are replaced and not merged: after the case that sets 6, the result is still
        // exactly 2.
        EXPECT_EQ(2u, o->getVisualdata());
        ++id;
    }
}

TEST_F(ObjectsTest, LevelWithoutANameKeepsTheDisplayName)
{
    GenericCAO* o = add(1, wire::init(1, "mob_x:boar", false, 1, v3f(), 0, 1, 0));
    env->processActiveObjectMessage(1, bytes([](std::ostream& os) {
                                        writeU8(os, 21), writeU8(os, 3), writeU8(os, 1), os << str("Chief");
                                    }));
    // A flag of 0 means that no name follows. The level moves from 3 to 4, and the earlier name
    // must not be blanked.
    env->processActiveObjectMessage(1, bytes([](std::ostream& os) { writeU8(os, 21), writeU8(os, 4), writeU8(os, 0); }));
    EXPECT_EQ(4, o->getLevel());
    EXPECT_EQ("Chief", o->getDisplayName());
}

// For the local player's object, command 6 is read only as far as the frame range, so a message
// that stops there is complete. Command 9, which had no effect through another object, now changes
// the player.
TEST_F(ObjectsTest, TheLocalPlayersObjectTakesOnlyTheFramesOfAServerAnimationAndItsPhysics)
{
    GenericCAO* o = add(1, wire::init(2, "me", true, 1, v3f(), 0, 20, 1));
    // Two frames only: the rest of the message is not needed.
    env->processActiveObjectMessage(1, bytes([](std::ostream& os) { writeU8(os, 6), writeF1000(os, 3), writeF1000(os, 8); }));
    EXPECT_EQ(v2s32(3, 8), o->getFrameRange());
    // The action id is still 0 because reading ended before it.
    EXPECT_EQ(0u, o->getMainActionId());
    env->processActiveObjectMessage(1, bytes([](std::ostream& os) {
                                        writeU8(os, 9), writeF1000(os, 2), writeF1000(os, 1.5f), writeF1000(os, 0.5f),
                                            writeU8(os, 1), writeU8(os, 0);
                                    }));
    EXPECT_FLOAT_EQ(2.f, player->physics_override_speed);
    EXPECT_FLOAT_EQ(1.5f, player->physics_override_jump);
    EXPECT_FLOAT_EQ(0.5f, player->physics_override_gravity);
    // The two flags arrive inverted: the byte 1 switches sneaking off, and the byte 0 leaves the
    // sneak glitch on.
    EXPECT_FALSE(player->physics_override_sneak);
    EXPECT_TRUE(player->physics_override_sneak_glitch);
}

TEST_F(ObjectsTest, ShownPositionsGlideOverTheUpdateInterval)
{
    GenericCAO* o = add(1, wire::init(1, "mob_x:boar", false, 1, v3f(0, 0, 0), 0, 1, 0));
    // With interpolation on, the new position is only a target, to be reached in 0.5 s. Until time
    // passes, the object is still shown at the origin.
    env->processActiveObjectMessage(1, wire::position(v3f(100, 0, 0), v3f(0, 0, 0), 0, true, 0.5f));
    EXPECT_EQ(v3f(0, 0, 0), o->getPosition());
    frame(0.25f);
    // After 0.25 s of the 0.5 s, half of the 100 units are covered.
    EXPECT_NEAR(50.f, o->getPosition().X, 0.01f);
    frame(0.5f);
    // In total 0.75 s have passed, more than the interval. The glide stops at the target and does
    // not run on to 150.
    EXPECT_FLOAT_EQ(100.f, o->getPosition().X);
    // Without interpolation the shown position jumps.
    env->processActiveObjectMessage(1, wire::position(v3f(-40, 0, 0), v3f(0, 0, 0), 0, false));
    // No frame is run in between, so the new position must show as soon as the message is
    // processed.
    EXPECT_FLOAT_EQ(-40.f, o->getPosition().X);
}
