#pragma once
// What the player points at: nothing, a node (the node under the surface and the one
// above it) or an active object.
#include <string>
#include "irr_v3d.h"

enum PointedThingType : int { POINTEDTHING_NOTHING = 0, POINTEDTHING_NODE = 1, POINTEDTHING_OBJECT = 2 };

struct PointedThing {
    PointedThingType type = POINTEDTHING_NOTHING;
    v3s16 node_undersurface;
    v3s16 node_abovesurface;
    s16 object_id = -1;

    PointedThing() = default;
    static PointedThing node(v3s16 under, v3s16 above)
    {
        PointedThing p;
        p.type = POINTEDTHING_NODE;
        p.node_undersurface = under;
        p.node_abovesurface = above;
        return p;
    }
    static PointedThing object(s16 id)
    {
        PointedThing p;
        p.type = POINTEDTHING_OBJECT;
        p.object_id = id;
        return p;
    }
    std::string dump() const;
    // Equal when of the same type and the fields of that type match.
    bool operator==(const PointedThing& o) const;
    bool operator!=(const PointedThing& o) const { return !(*this == o); }
};
