#pragma once
// Read access to the item definitions, as the map, inventories and screens use it.
#include <map>
#include <set>
#include <string>
#include "ItemDefinition.h"

class IGameDef;
namespace irr {
namespace video {
class ITexture;
}
namespace scene {
class IMesh;
}
} // namespace irr

class IItemDefManager {
public:
    virtual ~IItemDefManager() = default;
    // Definition of a name through the aliases; "unknown" for an unknown name.
    virtual const ItemDefinition& get(const std::string& name) const = 0;
    // The item an alias stands for, or the name itself.
    virtual const std::string& getAlias(const std::string& name) const = 0;
    // Every defined name and every alias name.
    virtual std::set<std::string> getAll() const = 0;
    virtual const std::map<std::string, ItemDefinition*>& getItemDefNames() const = 0;
    virtual bool isKnown(const std::string& name) const = 0;
    virtual irr::video::ITexture* getInventoryTexture(const std::string& name, IGameDef* gamedef) const = 0;
    virtual irr::scene::IMesh* getWieldMesh(const std::string& name, IGameDef* gamedef) const = 0;
    virtual u16 getStackMax(const std::string& name) const = 0;
};
