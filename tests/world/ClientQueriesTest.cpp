// The world client's answers to the entity, camera and interaction code, from real kept
// messages: action lookups by number and by key (the three passes), riding actions, mounts,
// teammates, the quest arrow, the object the aim hits, and the mesh rebuilds of the crack and
// the highlighted node.
#include "WorldFixture.h"

#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "LocalPlayer.h"
#include "MapBlock.h"
#include "NetworkPacket.h"
#include "world/MeshUpdateThread.h"

#include <google/protobuf/text_format.h>

using namespace vxtest;

namespace {

class WorldQueries : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // A client that is not stepped: nothing takes its mesh queue.
        client = parts.makeClient(kLogin, kToken);
    }
    void TearDown() override
    {
        ClientActiveObject::setFactory(nullptr);
        WorldFixture::TearDown();
    }
    // Keeps a message of a command, written in text form, as its handler would (the fields
    // these questions do not read may be left out, required or not).
    static void keepText(int command, const std::string& text)
    {
        const PacketInfo* info = VxProtoMgr::getInstance()->toClient.getPacketInfo(command);
        std::unique_ptr<google::protobuf::Message> m(info->prototype->New());
        google::protobuf::TextFormat::Parser parser;
        parser.AllowPartialMessage(true);
        ASSERT_TRUE(parser.ParseFromString(text, m.get())) << text;
        clientPacketMgr::getInstance()->addClientSavePacket(command, m.get());
    }
    void playerIs(int model, int sex)
    {
        client->getLocalPlayer()->model = model;
        client->getLocalPlayer()->sex = static_cast<s16>(sex);
    }
    // The blocks queued for a mesh build, in order, taken from the queue.
    std::vector<v3s16> queuedBuilds()
    {
        std::vector<v3s16> out;
        while (auto update = client->getMeshUpdateThread().m_queue_in.pop())
            out.push_back(update->pos);
        return out;
    }
    // The answer of the action lookup by key as "name/actid/loop/speed/half/endname".
    std::string byKey(const std::string& key)
    {
        unsigned actid = 99, speed = 99;
        bool loop = false, half = true;
        std::string endname = "x";
        const std::string name = client->getActionName(key, actid, loop, speed, half, endname);
        return name + "/" + std::to_string(actid) + "/" + (loop ? "loop" : "once") + "/" + std::to_string(speed) + "/" +
               (half ? "half" : "whole") + "/" + endname;
    }
    std::string ridingByKey(const std::string& key, unsigned mountid, unsigned char seat)
    {
        unsigned actid = 99, speed = 99;
        bool loop = false;
        std::string mountaction = "x";
        const std::string name = client->getRidingActionName(key, mountid, seat, actid, loop, speed, mountaction);
        return name + "/" + std::to_string(actid) + "/" + std::to_string(speed) + "/" + mountaction;
    }
};

// An object placed at a position, with a box and visual flags, as the world view's objects are.
class Placed : public ClientActiveObject {
public:
    Placed(IGameDef* gamedef, ClientEnvironment* env) : ClientActiveObject(0, gamedef, env) {}
    u16 getType() const override { return ACTIVEOBJECT_TYPE_GENERIC; }
    v3f getPosition() const override { return pos; }
    bool isLocalPlayer() const override { return local; }
    const irr::core::aabbox3d<f32>* getSelectionBox() const override { return selectable ? &box : nullptr; }
    u32 getVisualdata() const override { return visual; }
    v3f pos;
    bool local = false;
    bool selectable = true;
    u32 visual = 0;
    irr::core::aabbox3d<f32> box{-3, 0, -3, 3, 15, 3};
};

} // namespace

TEST_F(WorldQueries, ActionLookupsGiveTheirDefaultsUntilTheMovementMessageAndWithoutAMatch)
{
    EXPECT_EQ("/0/loop/30/whole/", byKey("walk"));
    std::string action = "x", endname = "y", mountaction = "z";
    bool loop = false, half = true;
    unsigned speed = 1;
    EXPECT_EQ("", client->getActionName(3u, action, loop, speed, half, endname));
    EXPECT_EQ("/true/30/false/", action + "/" + (loop ? "true" : "false") + "/" + std::to_string(speed) + "/" +
                                     (half ? "true" : "false") + "/" + endname);
    EXPECT_EQ("", client->getRidingActionName(3u, 1u, 0, action, loop, speed, mountaction));
    EXPECT_EQ("/0/30/", ridingByKey("ride", 1, 0));
    std::string file = "f", texture = "t", bone = "b";
    float scale = 2.5f;
    EXPECT_FALSE(client->getMountInfo(1, 0, file, texture, bone, scale));
    EXPECT_EQ("f/t/b/2.5", file + "/" + texture + "/" + bone + "/" + std::to_string(scale).substr(0, 3));
    EXPECT_FALSE(client->isCAOTeammate(5));
    v3f pos(1, 2, 3);
    EXPECT_FALSE(client->getQuestArrowTargetPos(pos));
    EXPECT_EQ(v3f(1, 2, 3), pos);

    keepText(69, "actionframe { action: \"walk\" startframe: 0 endframe: 1 name: \"walk_m\" actid: 3 isloop: false "
                 "speed: 24 half: true endname: \"walk_end\" model: 3 sex: 1 }");
    // By number, whatever model; by key, a player of another model finds nothing.
    EXPECT_EQ("walk_m", client->getActionName(3u, action, loop, speed, half, endname));
    EXPECT_EQ("walk/false/24/true/walk_end", action + "/" + (loop ? "true" : "false") + "/" + std::to_string(speed) +
                                                 "/" + (half ? "true" : "false") + "/" + endname);
    playerIs(5, 1);
    EXPECT_EQ("/0/loop/30/whole/", byKey("walk"));
}

TEST_F(WorldQueries, ByKeyThePlayersModelComesFirstThenItsSexThenAnyone)
{
    keepText(69, "actionframe { action: \"walk\" startframe: 0 endframe: 1 name: \"a\" actid: 1 model: 3 sex: 1 speed: 10 } "
                 "actionframe { action: \"walk\" startframe: 0 endframe: 1 name: \"b\" actid: 2 model: 0 sex: 1 isloop: true } "
                 "actionframe { action: \"walk\" startframe: 0 endframe: 1 name: \"c\" actid: 3 model: 0 sex: 0 "
                 "endname: \"c_end\" } "
                 "actionframe { action: \"walk\" startframe: 0 endframe: 1 name: \"d\" actid: 4 model: 0 sex: 0 }");
    const struct {
        int model, sex;
        const char* answer;
    } cases[] = {
        {3, 1, "a/1/once/10/whole/"},
        {5, 1, "b/2/loop/0/whole/"}, // an entry that leaves the speed unset gives 0
        {5, 2, "c/3/once/0/whole/c_end"},
        {3, 2, "c/3/once/0/whole/c_end"},
    };
    for (const auto& c : cases) {
        playerIs(c.model, c.sex);
        EXPECT_EQ(c.answer, byKey("walk")) << c.model << "/" << c.sex;
    }
    EXPECT_EQ("/0/loop/30/whole/", byKey("swim"));
}

TEST_F(WorldQueries, RidingActionsCompareTheMountOfTheSeat)
{
    keepText(69, "actionframe { action: \"sit\" startframe: 0 endframe: 1 name: \"front\" actid: 5 mountid1: 7 "
                 "mountid2: 0 sex: 1 model: 2 mountaction: \"horse_front\" speed: 12 } "
                 "actionframe { action: \"sit\" startframe: 0 endframe: 1 name: \"back\" actid: 6 mountid1: 0 "
                 "mountid2: 7 sex: 1 mountaction: \"horse_back\" } "
                 "actionframe { action: \"sit\" startframe: 0 endframe: 1 name: \"any\" actid: 8 mountid1: 9 mountid2: 0 "
                 "sex: 0 model: 4 mountaction: \"idle\" }");
    playerIs(2, 1);
    EXPECT_EQ("front/5/12/horse_front", ridingByKey("sit", 7, 0));
    EXPECT_EQ("back/6/0/horse_back", ridingByKey("sit", 7, 1)); // seat 1: mountid2, model 0
    // The last pass takes a mount field of 0 and sex 0 whatever the mount asked for.
    EXPECT_EQ("any/8/0/idle", ridingByKey("sit", 3, 1));
    playerIs(2, 2);
    EXPECT_EQ("/0/30/", ridingByKey("sit", 3, 0)); // seat 0: the any-entry's mountid1 is 9

    std::string action, mountaction;
    bool loop = false;
    unsigned speed = 0;
    EXPECT_EQ("back", client->getRidingActionName(6u, 7u, 1, action, loop, speed, mountaction));
    EXPECT_EQ("sit horse_back", action + " " + mountaction);
    EXPECT_EQ("", client->getRidingActionName(6u, 7u, 0, action, loop, speed, mountaction));
}

TEST_F(WorldQueries, MountsTeammatesAndTheQuestArrow)
{
    keepText(69, "mountlist { id: 7 filename: \"two.b3d\" bone: \"a\" bone: \"b\" scale: 2 texture: \"t2\" } "
                 "mountlist { id: 7 filename: \"three.b3d\" bone: \"a\" bone: \"b\" bone: \"c\" scale: 3 texture: \"t3\" }");
    std::string file, texture, bone;
    float scale = 0;
    ASSERT_TRUE(client->getMountInfo(7, 2, file, texture, bone, scale));
    EXPECT_EQ("three.b3d t3 c", file + " " + texture + " " + bone);
    EXPECT_FLOAT_EQ(3.0f, scale);
    ASSERT_TRUE(client->getMountInfo(7, 1, file, texture, bone, scale));
    EXPECT_EQ("two.b3d", file);
    EXPECT_FALSE(client->getMountInfo(8, 0, file, texture, bone, scale));

    keepText(164, "teamlist { pid: 1 caoid: 17 } teamlist { pid: 2 caoid: 18 }");
    EXPECT_TRUE(client->isCAOTeammate(18));
    EXPECT_FALSE(client->isCAOTeammate(19));

    const struct {
        const char* tasks;
        bool found;
        v3f pos;
    } cases[] = {
        {"tasklist { taskid: 1 name: \"a\" num: 1 istrace: true tracepos: \"12.5,3,-7\" }", true, v3f(125, 30, -70)},
        {"tasklist { taskid: 1 name: \"a\" num: 1 istrace: false tracepos: \"1,1,1\" } "
         "tasklist { taskid: 2 name: \"b\" num: 1 istrace: true tracepos: \"\" } "
         "tasklist { taskid: 3 name: \"c\" num: 1 istrace: true tracepos: \"2,3,4\" }",
         true, v3f(20, 30, 40)},
        // Fewer than three numbers: the next tracked task.
        {"tasklist { taskid: 1 name: \"a\" num: 1 istrace: true tracepos: \"12.5,3\" } "
         "tasklist { taskid: 2 name: \"b\" num: 1 istrace: true tracepos: \"north\" } "
         "tasklist { taskid: 3 name: \"c\" num: 1 istrace: true tracepos: \"-1,0,1\" }",
         true, v3f(-10, 0, 10)},
        {"tasklist { taskid: 1 name: \"a\" num: 1 istrace: true tracepos: \"12.5,3\" }", false, v3f(9, 9, 9)},
        // Numbers off the range, or that are none, are no place: the next tracked task.
        {"tasklist { taskid: 1 name: \"a\" num: 1 istrace: true tracepos: \"nan,0,0\" } "
         "tasklist { taskid: 2 name: \"b\" num: 1 istrace: true tracepos: \"1,inf,1\" } "
         "tasklist { taskid: 3 name: \"c\" num: 1 istrace: true tracepos: \"0,0,1e39\" } "
         "tasklist { taskid: 4 name: \"d\" num: 1 istrace: true tracepos: \"3e38,0,0\" } "
         "tasklist { taskid: 5 name: \"e\" num: 1 istrace: true tracepos: \"5,6,7\" }",
         true, v3f(50, 60, 70)},
        {"tasklist { taskid: 1 name: \"a\" num: 1 istrace: true tracepos: \"-inf,0,0\" }", false, v3f(9, 9, 9)},
        {"tasklist { taskid: 1 name: \"a\" num: 1 istrace: true }", false, v3f(9, 9, 9)},
    };
    for (const auto& c : cases) {
        keepText(99, c.tasks);
        v3f pos(9, 9, 9);
        EXPECT_EQ(c.found, client->getQuestArrowTargetPos(pos)) << c.tasks;
        EXPECT_EQ(c.pos, pos) << c.tasks;
    }
}

TEST_F(WorldQueries, TheAimHitsTheNearestSelectableObjectThePlayerMaySee)
{
    std::map<u16, Placed*> made;
    ClientActiveObject::setFactory([&made](u16, IGameDef* gamedef, ClientEnvironment* env) {
        auto object = std::make_unique<Placed>(gamedef, env);
        made[static_cast<u16>(made.size() + 1)] = object.get();
        return object;
    });
    ClientEnvironment& env = client->getEnv();
    for (u16 id = 1; id <= 5; ++id)
        env.addActiveObject(id, 101, "");
    // All on the line x = 0, z = 0 ahead of the player at the origin, looking along +y.
    made[1]->pos = v3f(0, 30, 0);
    made[1]->visual = 1; // invisible, nearest
    made[2]->pos = v3f(0, 50, 0);
    made[2]->selectable = false;
    made[3]->pos = v3f(0, 10, 0);
    made[3]->local = true; // the player itself, nearer still
    made[4]->pos = v3f(0, 70, 0);
    made[5]->pos = v3f(40, 60, 0); // off the line
    const irr::core::line3d<f32> aim(v3f(0, 0, 0), v3f(0, 200, 0));

    EXPECT_EQ(made[4], client->getSelectedActiveObject(100, v3f(0, 0, 0), aim));
    proto::PROTO_TOCLIENT_PRIVILEGES privs;
    privs.add_privs("trueeye");
    NetworkPacket pkt(&privs, 0, 65);
    client->handleCommand_Privileges(&pkt);
    EXPECT_EQ(made[1], client->getSelectedActiveObject(100, v3f(0, 0, 0), aim));
    // Out of reach, nothing.
    EXPECT_EQ(nullptr, client->getSelectedActiveObject(20, v3f(0, 0, 0), aim));
}

TEST_F(WorldQueries, TheCrackAndTheHighlightRebuildTheBlocksOfTheNodesTheyTouch)
{
    ClientMap& map = client->getClientMap();
    for (s16 x = -1; x <= 1; ++x)
        for (s16 y = -1; y <= 1; ++y)
            for (s16 z = -1; z <= 1; ++z)
                map.createBlock(v3s16(x, y, z));
    const v3s16 p(5, 6, 7), q(16, 3, 0); // q lies on the lowest x and z layers of block (1, 0, 0)
    client->setCrack(2, p);
    EXPECT_EQ((std::vector<v3s16>{v3s16(0, 0, 0)}), queuedBuilds());
    client->setCrack(3, p); // the same node: nothing to rebuild
    EXPECT_TRUE(queuedBuilds().empty());
    client->setCrack(3, q);
    EXPECT_EQ((std::vector<v3s16>{v3s16(0, 0, 0), v3s16(1, 0, 0), v3s16(0, 0, 0), v3s16(1, 0, -1)}), queuedBuilds());
    client->setCrack(-1, q);
    EXPECT_EQ((std::vector<v3s16>{v3s16(1, 0, 0), v3s16(0, 0, 0), v3s16(1, 0, -1)}), queuedBuilds());
    client->setCrack(-1, p);
    EXPECT_TRUE(queuedBuilds().empty());
    EXPECT_EQ(-1, client->getCrackLevel());
    EXPECT_EQ(p, client->getCrackPos());

    client->setHighlighted(p, true);
    EXPECT_EQ((std::vector<v3s16>{v3s16(0, 0, 0), v3s16(-1, 0, 0), v3s16(0, -1, 0), v3s16(0, 0, -1), v3s16(0, 0, 0)}),
              queuedBuilds()); // the old highlight (0, 0, 0) is a corner node
    EXPECT_EQ(p, client->getHighlighted());
    // A node removed inside its block: that block and its six face neighbours.
    client->removeNode(p);
    const std::vector<v3s16> rebuilt = queuedBuilds();
    ASSERT_EQ(7u, rebuilt.size());
    EXPECT_EQ(v3s16(0, 0, 0), rebuilt[0]);
    for (const v3s16& dir : g_6dirs)
        EXPECT_NE(rebuilt.end(), std::find(rebuilt.begin(), rebuilt.end(), dir));

    // Nothing is queued while the map-update switch is off.
    host.mapUpdate = false;
    client->setHighlighted(q, true);
    EXPECT_TRUE(queuedBuilds().empty());
}
