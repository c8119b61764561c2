#pragma once
// The client's world: the client map, the local player, the active objects by id, the
// time of day with its day-night ratio, and the environment's own events (damage and
// breath of the local player) that the world client drains every frame.
//
// The environment owns the map (a scene node: it is taken out of the scene and dropped
// when the environment goes) and the player. Stepping moves the local player through the
// map (LocalPlayer::move) and steps the objects.
//
// Threads: main thread, except the light the block meshes read on the mesh worker (the
// day-night ratio, the time of day and the fake-light switch), which are atomics.
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "BoundedStore.h"
#include "MeshLightState.h"
#include "irr_v3d.h"

class ClientMap;
class LocalPlayer;
class ClientActiveObject;
class IGameDef;
class ITextureSource;
namespace irr {
class IrrlichtDevice;
namespace scene {
class ISceneManager;
}
} // namespace irr

enum DamageType { DAMAGE_TYPE_FALL = 1, DAMAGE_TYPE_DROWNING = 2, DAMAGE_TYPE_FIRE = 3 };

enum ClientEnvEventType { CEE_NONE = 0, CEE_PLAYER_DAMAGE = 1, CEE_PLAYER_BREATH = 2 };

struct ClientEnvEvent {
    ClientEnvEventType type = CEE_NONE;
    // Player damage.
    u16 amount = 0;
    bool send_to_server = false;
    u8 damageType = 0;
    int damageParam = 0;
    // Player breath.
    u16 breath = 0;
};

// An object with its distance from a point.
struct DistanceSortedActiveObject {
    ClientActiveObject* obj;
    float d;
    DistanceSortedActiveObject(ClientActiveObject* o, float dist) : obj(o), d(dist) {}
    bool operator<(const DistanceSortedActiveObject& other) const { return d < other.d; }
};

class ClientEnvironment : public IMeshLightState {
public:
    ClientEnvironment(ClientMap* map, irr::scene::ISceneManager* smgr, ITextureSource* tsrc, IGameDef* gamedef,
                      irr::IrrlichtDevice* device);
    ~ClientEnvironment() override;
    ClientEnvironment(const ClientEnvironment&) = delete;
    ClientEnvironment& operator=(const ClientEnvironment&) = delete;

    ClientMap& getClientMap() { return *m_map; }
    ClientMap& getMap() { return *m_map; }
    irr::scene::ISceneManager* getSceneManager() const { return m_smgr; }
    ITextureSource* getTextureSource() const { return m_texturesource; }
    IGameDef* getGameDef() const { return m_gamedef; }
    irr::IrrlichtDevice* getDevice() const { return m_device; }

    // Takes ownership of the local player.
    void addPlayer(LocalPlayer* player);
    LocalPlayer* getLocalPlayer() const { return m_localPlayer.get(); }
    // The player of that name (only the local one is known), or null.
    LocalPlayer* getPlayer(const char* name) const;

    // Objects. Adding an id that exists replaces the object.
    ClientActiveObject* addActiveObject(u16 id, u8 type, const std::string& initData);
    void removeActiveObject(u16 id);
    void processActiveObjectMessage(u16 id, const std::string& data);
    ClientActiveObject* getActiveObject(u16 id) const;
    size_t activeObjectCount() const { return m_objects.size(); }
    // Appends every object within max_d of origin with its distance, in id order.
    void getActiveObjects(v3f origin, f32 max_d, std::vector<DistanceSortedActiveObject>& dest) const;

    // One frame of the world: the local player's move (held still during an area transfer)
    // with its fall damage, the node damage (every 1 s), drowning (every 2 s) and breath
    // (every 0.5 s) once the player's position is known, then the objects' steps and, every
    // kObjectLightInterval, their light.
    void step(float dtime);
    static constexpr float kObjectLightInterval = 0.21f;

    // Fall damage: a vertical speed change (world units per second) scaled by the landing
    // node's group "fall_damage_add_percent" does (speed - 140) / 10 + 0.5 damage, whole part,
    // above 140; none at or below it.
    static constexpr float kFallDamageSpeed = 140.0f;
    static u16 fallDamage(float speed_change, int fall_damage_add_percent);
    // Queues a player-damage event; the local player's hp changes only by the server's word.
    void damageLocalPlayer(u16 amount, bool send_to_server, u8 damage_type, u32 value);

    // The last speech of each object (its chat bubble), by object id; the server names the
    // objects, so only the kMaxObjChats that spoke last are kept.
    struct ObjChatLastMsg {
        u32 time = 0; // seconds since the epoch, device clock
        int delay = 0;
        std::string text;
    };
    static constexpr size_t kMaxObjChats = 256;
    void addObjChatLastMsg(int objectId, const ObjChatLastMsg& msg) { m_objChat.put(objectId, msg); }
    const ObjChatLastMsg* getObjChatLastMsg(int objectId) const { return m_objChat.find(objectId); }

    // The environment's events, oldest first; type none when there is none.
    void pushClientEvent(const ClientEnvEvent& event) { m_events.push_back(event); }
    ClientEnvEvent getClientEvent();

    // Time of day as a fraction (0..1) and the day-night ratio (0..1000: night 150, day
    // 1000, with dawn from 4:30 to 6:00 and dusk from 18:00 to 19:30), unless overridden.
    float getTimeOfDayF() const override { return m_timeOfDay.load(); }
    void setTimeOfDay(float fraction) { m_timeOfDay = fraction; }
    u32 getDayNightRatio() const override;
    void setDayNightRatioOverride(bool enable, u32 ratio)
    {
        m_ratio = ratio;
        m_ratioOverride = enable;
    }
    static u32 timeToDayNightRatio(float timeOfDay);
    // The game controller's fake sun and moon light switch, as block meshes read it.
    bool getShowLightScene() const override { return m_showLightScene.load(); }
    void setShowLightScene(bool on) { m_showLightScene = on; }

private:
    void stepLocalPlayer(float dtime);
    void stepPlayerStatus(float dtime);
    // Lights each object with its light position's light blended by the day-night ratio.
    void updateObjectLight();

    ClientMap* m_map;
    irr::scene::ISceneManager* m_smgr;
    ITextureSource* m_texturesource;
    IGameDef* m_gamedef;
    irr::IrrlichtDevice* m_device;
    std::unique_ptr<LocalPlayer> m_localPlayer;
    std::map<u16, std::unique_ptr<ClientActiveObject>> m_objects;
    std::deque<ClientEnvEvent> m_events;
    BoundedStore<int, ObjChatLastMsg> m_objChat{"ClientEnvironment: object speech", kMaxObjChats};
    std::atomic<float> m_timeOfDay{0.5f};
    std::atomic<bool> m_ratioOverride{false};
    std::atomic<u32> m_ratio{1000};
    std::atomic<bool> m_showLightScene{false};
    float m_damage_timer = 0;
    float m_drowning_timer = 0;
    float m_breathing_timer = 0;
    float m_object_light_timer = 0;
};
