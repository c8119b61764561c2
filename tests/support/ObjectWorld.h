#pragma once
// What the world's objects need around them, for tests, benchmarks and fuzzing: a game
// definition with real node and item definitions and texture source that serves the game's
// own models as media meshes (each request a fresh instance), a world client stand-in that
// answers from an action table and a mount list and records what objects report, and the
// init data and messages of objects in their wire form.
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "GenericCAO.h"
#include "IObjectClient.h"
#include "ViewGameDef.h"
#include "util/serialize.h"

class ParticleManager;

namespace vxtest {

struct ActionRow {
    std::string action, mesh;
    unsigned id = 0;
    bool loop = true;
    unsigned fps = 30;
    bool half = false;
    std::string endname;
    unsigned mount = 0; // riding rows: the mount id, and the mount's own mesh
    std::string mountMesh;
};

struct MountRow {
    int id;
    std::string file, texture;
    std::vector<std::string> bones;
    float scale;
};

class FakeObjectClient : public IObjectClient {
public:
    std::string getActionName(std::string action, unsigned& actid, bool& loop, unsigned& speed, bool& half,
                              std::string& endname) override;
    std::string getActionName(unsigned actid, std::string& action, bool& loop, unsigned& speed, bool& half,
                              std::string& endname) override;
    std::string getRidingActionName(std::string action, unsigned mountid, unsigned char seat, unsigned& actid,
                                    bool& loop, unsigned& speed, std::string& mountaction) override;
    std::string getRidingActionName(unsigned actid, unsigned mountid, unsigned char seat, std::string& action,
                                    bool& loop, unsigned& speed, std::string& mountaction) override;
    bool getMountInfo(int id, unsigned char seat, std::string& filename, std::string& texture, std::string& bone,
                      float& scale) override;
    void sendChangeAction(int actid, const char* name, int actid2, int speed, int speed2) override;
    bool isCAOTeammate(int objectId) override { return teammates.count(objectId) > 0; }
    bool getQuestArrowTargetPos(v3f& pos) override
    {
        if (questTarget)
            pos = *questTarget;
        return questTarget != nullptr;
    }
    bool getModelsOnOff() override { return models; }
    void postObjectMessage(const std::string& text) override { messages.push_back(text); }
    void showSelectObjInfo() override { ++selectRefreshes; }
    std::string getStrData(const std::string& key) override { return key == "life" ? "HP" : key; }
    void playSound(const std::string& name, bool, float) override { sounds.push_back(name); }
    ParticleManager* getParticleManager() override { return particles; }

    struct Report {
        int actid;
        std::string name;
        int actid2, speed, speed2;
    };
    std::vector<ActionRow> actions;
    std::vector<MountRow> mounts;
    std::set<int> teammates;
    const v3f* questTarget = nullptr;
    ParticleManager* particles = nullptr;
    bool models = true;
    std::vector<Report> reports;
    std::vector<std::string> messages, sounds;
    int selectRefreshes = 0;
};

class ObjectsGameDef : public ViewGameDef {
public:
    explicit ObjectsGameDef(irr::IrrlichtDevice* device);
    irr::scene::IAnimatedMesh* getMesh(const std::string& name) override;
    bool checkLocalPrivilege(const std::string& priv) override { return privileges.count(priv) > 0; }
    IObjectClient* getObjectClient() override { return &objects; }

    std::map<std::string, std::vector<unsigned char>> media;
    std::set<std::string> privileges;
    FakeObjectClient objects;
    int meshLoads = 0;
};

// The game models' actions ("NO_ANIM" player_stand, "WALK_ANIM" player_walk, "ATTACK_1_ANIM"
// player_attack once, "WAVE" player_wave as a half action, "WALK_ANIM" on mount 7 with
// mob_boar_walk) and two mounts: 7, the boar at scale 2000 with its seat on "Body", and 8,
// whose mesh does not exist.
void fillGameTables(FakeObjectClient& client);

// Init data and messages as the server writes them.
namespace wire {
std::string init(int version, const std::string& name, bool player, s16 objectId, v3f pos, float yaw, s16 hp,
                 u32 playerId, const std::vector<std::string>& messages = {});
std::string properties(const ObjectProperties& prop);
// A mesh object of the game's own models, as the dev server describes them at size 1: the player
// (assembled from body and head) or the boar.
ObjectProperties playerProperties();
ObjectProperties boarProperties();
std::string assembled(const std::string& body, const std::string& head, const std::string& texture);
std::string hp(s16 damage, s16 hp);
std::string visualFlags(u32 flags);
std::string position(v3f pos, v3f vel, float yaw, bool interpolate, float interval = 0.2f);
std::string riding(u32 mount, u8 seat);
} // namespace wire

} // namespace vxtest
