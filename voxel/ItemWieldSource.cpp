/*
 * Looks an item up in the item definitions and returns its scale with a visual, asking for the
 * inventory picture only when there is no mesh.
 */
#include "ItemWieldSource.h"

#include "IGameDef.h"
#include "IItemDefManager.h"
#include "ItemDefinition.h"

WieldVisual ItemWieldSource::getWieldVisual(const std::string& itemName)
{
    WieldVisual visual;
    IItemDefManager* idef = m_gamedef ? m_gamedef->getItemDefManager() : nullptr;
    // Without item definitions or a name the caller gets a default visual.
    if (!idef || itemName.empty())
        return visual;
    const ItemDefinition& def = idef->get(itemName);
    visual.scale = def.wield_scale;
    if (irr::scene::IMesh* mesh = idef->getWieldMesh(itemName, m_gamedef)) {
        visual.kind = WieldVisual::Kind::Mesh;
        visual.mesh = mesh;
    } else if (irr::video::ITexture* texture = idef->getInventoryTexture(itemName, m_gamedef)) {
        visual.kind = WieldVisual::Kind::Image;
        visual.texture = texture;
    }
    return visual;
}
