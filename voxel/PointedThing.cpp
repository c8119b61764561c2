/*
 * Gives a pointed thing a text form and an equality test; both branch on the type, so fields that
 * belong to another type are neither printed nor compared.
 */
#include "PointedThing.h"
#include <sstream>

std::string PointedThing::dump() const
{
    std::ostringstream os;
    switch (type) {
    case POINTEDTHING_NOTHING: os << "[nothing]"; break;
    case POINTEDTHING_NODE:
        os << "[node under=" << node_undersurface.X << "," << node_undersurface.Y << "," << node_undersurface.Z
           << " above=" << node_abovesurface.X << "," << node_abovesurface.Y << "," << node_abovesurface.Z << "]";
        break;
    case POINTEDTHING_OBJECT: os << "[object " << object_id << "]"; break;
    }
    return os.str();
}

bool PointedThing::operator==(const PointedThing& o) const
{
    if (type != o.type)
        return false;
    if (type == POINTEDTHING_NODE)
        return node_undersurface == o.node_undersurface && node_abovesurface == o.node_abovesurface;
    if (type == POINTEDTHING_OBJECT)
        return object_id == o.object_id;
    // Two "nothing" values are equal whatever positions or id they still carry.
    return true;
}
