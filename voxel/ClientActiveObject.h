#pragma once
// An object of the world that the server adds and removes by id (players, animals,
// monsters, dropped items, mounts, thrown things), and the registry that makes one from
// the type number the server sends.
//
// The client world creates an object through `create`, gives it its id, calls `initialize`
// with its init data and `addToScene` with the world's scene; it feeds it the server's
// messages through `processMessage`, steps it once per frame, hands it its light, and
// removes it with `removeFromScene(true)` before destroying it.
//
// Types register a factory once, from a file-static object, at program start; the first
// factory registered for a type stays in force. `setFactory` puts a factory in front of
// the registry for every type while it is set (tests and tools that make their own
// objects). Main thread only.
#include <functional>
#include <memory>
#include <string>
#include "irr_v3d.h"

#include <aabbox3d.h>

class IGameDef;
class ClientEnvironment;
struct ItemStack;
class ITextureSource;
namespace irr {
class IrrlichtDevice;
namespace scene {
class ISceneManager;
class ISceneNode;
class IMeshSceneNode;
class IAnimatedMeshSceneNode;
class IBillboardSceneNode;
} // namespace scene
} // namespace irr
class WieldMeshSceneNode;

// Object type numbers.
enum ActiveObjectType : u16 {
    ACTIVEOBJECT_TYPE_TEST = 1,
    ACTIVEOBJECT_TYPE_ITEM = 2,
    ACTIVEOBJECT_TYPE_GENERIC = 101,
};

class ClientActiveObject {
public:
    ClientActiveObject(u16 id, IGameDef* gamedef, ClientEnvironment* env) : m_id(id), m_gamedef(gamedef), m_env(env) {}

    virtual u16 getType() const = 0;
    virtual bool getCollisionBox(aabb3f* box) const { return false; }
    virtual bool collideWithObjects() const { return false; }
    virtual ~ClientActiveObject() = default;
    virtual void addToScene(irr::scene::ISceneManager* smgr, ITextureSource* tsrc, irr::IrrlichtDevice* device) {}
    virtual void removeFromScene(bool permanent) {}
    // Light level 0..15 of the object's position.
    virtual void updateLight(u8 lightLevel) {}
    virtual v3s16 getLightPosition() { return v3s16(0, 0, 0); }
    // The box the player selects the object by, relative to its position; null when the
    // object cannot be selected.
    virtual const aabb3f* getSelectionBox() const { return nullptr; }
    virtual v3f getPosition() const { return v3f(0, 0, 0); }
    virtual irr::scene::ISceneNode* getSceneNode() { return nullptr; }
    virtual irr::scene::IMeshSceneNode* getMeshSceneNode() { return nullptr; }
    virtual irr::scene::IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() { return nullptr; }
    virtual WieldMeshSceneNode* getWieldMeshSceneNode() { return nullptr; }
    virtual irr::scene::IBillboardSceneNode* getSpriteSceneNode() { return nullptr; }
    virtual bool isPlayer() const { return false; }
    virtual bool isLocalPlayer() const { return false; }
    virtual void setAttachments() {}
    virtual bool doShowSelectionBox() { return true; }
    // The camera offset in nodes (positions drawn are relative to it).
    virtual void updateCameraOffset(v3s16 cameraOffset) {}
    virtual void step(float dtime, ClientEnvironment* env) {}
    // One message from the server; may throw SerializationError on data cut short (the
    // client world catches it and logs).
    virtual void processMessage(const std::string& data) {}
    virtual std::string infoText() { return ""; }
    virtual std::string debugInfoText() { return ""; }
    virtual void initialize(const std::string& data) {}
    // The local player punched this object; true keeps the punch from the server.
    virtual bool directReportPunch(v3f dir, const ItemStack* punchitem, float timeFromLastPunch) { return false; }
    // Visual flags: bit 0 invisible, bit 1 title hidden, bit 2 hit-point bar hidden.
    virtual u32 getVisualdata() const { return 0; }

    u16 getId() const { return m_id; }
    void setId(u16 id) { m_id = id; }
    IGameDef* getGameDef() const { return m_gamedef; }
    ClientEnvironment* getEnvironment() const { return m_env; }

    using Factory = std::function<std::unique_ptr<ClientActiveObject>(IGameDef*, ClientEnvironment*)>;
    // Stores the factory of a type; a type that has one keeps it.
    static void registerType(u16 type, Factory factory);
    // A new object of that type, or null (with a warning) for a type without a factory.
    static std::unique_ptr<ClientActiveObject> create(u16 type, IGameDef* gamedef, ClientEnvironment* env);

    // A factory asked before the registry while set; it may answer null to leave a type to
    // the registry. Null removes it.
    using Override = std::function<std::unique_ptr<ClientActiveObject>(u16 type, IGameDef*, ClientEnvironment*)>;
    static void setFactory(Override factory);

protected:
    u16 m_id;
    IGameDef* m_gamedef;
    ClientEnvironment* m_env;
};
