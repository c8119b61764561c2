/*
 * Looks up group ratings, compares node boxes by value and derives both solidness values from the
 * draw type.
 */
#include "ContentFeatures.h"

int itemgroup_get(const ItemGroupList& groups, const std::string& name)
{
    auto it = groups.find(name);
    return it == groups.end() ? 0 : it->second;
}

bool NodeBox::operator==(const NodeBox& o) const
{
    // The fixed boxes are compared in order, so the same boxes listed differently count as
    // unequal.
    return type == o.type && fixed == o.fixed && wall_top == o.wall_top && wall_bottom == o.wall_bottom &&
           wall_side == o.wall_side;
}

void ContentFeatures::updateSolidness()
{
    switch (drawtype) {
    case NDT_NORMAL:
        solidness = 2;
        visual_solidness = 0;
        break;
    case NDT_LIQUID:
        solidness = 1;
        visual_solidness = 1;
        break;
    case NDT_ALLFACES:
    case NDT_ALLFACES_OPTIONAL:
    case NDT_GLASSLIKE:
    case NDT_GLASSLIKE_FRAMED:
    case NDT_GLASSLIKE_FRAMED_OPTIONAL:
        solidness = 0;
        visual_solidness = 1;
        break;
    // Draw types without a case, flowing liquid among them, get 0 for both.
    default:
        solidness = 0;
        visual_solidness = 0;
        break;
    }
}
