#pragma once
// What the engine's classes (map, blocks, meshes, objects, inventories) ask of the game
// they run in: the definition stores, the texture and shader sources, the sound and
// event services, media meshes and the local player's privileges. The world client is
// the one implementation.
#include <string>
#include "irr_v3d.h"

class IItemDefManager;
class INodeDefManager;
class ICraftDefManager;
class ITextureSource;
class IShaderSource;
class ISoundManager;
class MtEventManager;
class IRollbackManager;
class IObjectClient;
namespace irr {
namespace scene {
class IAnimatedMesh;
class IMesh;
class ISceneManager;
} // namespace scene
} // namespace irr

class IGameDef {
public:
    virtual ~IGameDef() = default;
    virtual IItemDefManager* getItemDefManager() = 0;
    virtual INodeDefManager* getNodeDefManager() = 0;
    virtual ICraftDefManager* getCraftDefManager() = 0;
    virtual ITextureSource* getTextureSource() = 0;
    virtual IShaderSource* getShaderSource() = 0;
    virtual u16 allocateUnknownNodeId(const std::string& name) = 0;
    virtual ISoundManager* getSoundManager() = 0;
    virtual MtEventManager* getEventManager() = 0;
    // A mesh made from the media file of that name with one reference for the caller, or null:
    // a fresh instance each time, so one object's animation and colours never reach another's.
    virtual irr::scene::IAnimatedMesh* getMesh(const std::string& name) { return nullptr; }
    // A static copy of the media mesh of that name for node meshes, owned by the caller (one
    // reference), or null. Safe on the mesh worker: the media meshes are loaded on the main
    // thread beforehand.
    virtual irr::scene::IMesh* getNodeMesh(const std::string& name) { return nullptr; }
    virtual irr::scene::ISceneManager* getSceneManager() = 0;
    virtual IRollbackManager* getRollbackManager() { return nullptr; }
    virtual bool checkLocalPrivilege(const std::string& priv) { return false; }
    // What the world's objects ask of the world client beyond this, or null.
    virtual IObjectClient* getObjectClient() { return nullptr; }
};
