#pragma once
// The visuals of an item as the item definitions cache them: its inventory texture (its
// inventory image, or for a node item without one a 64 x 64 picture of the node rendered into
// "INVENTORY_<name>_RTT") and, for node items not drawn as plain cubes, a wield mesh (the node
// meshed alone, white, as a unit cube at the origin).
//
// Threads: the main (GL) thread; the item definitions queue other threads' requests to it.
#include "CItemDefManager.h"

namespace irr {
namespace scene {
class IMesh;
}
} // namespace irr

class ItemVisualsMaker : public IItemVisualsMaker {
public:
    ClientCached makeVisuals(const std::string& name, const ItemDefinition& def, IGameDef* gamedef) override;

    // The mesh of one node alone (white, scaled by 0.1 and moved to the origin), one
    // reference for the caller; null when the node draws nothing.
    static irr::scene::IMesh* makeNodeMesh(IGameDef* gamedef, content_t id);
};
