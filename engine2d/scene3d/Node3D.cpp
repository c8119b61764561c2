/*
 * Copies the 3D position across when the source is a Node3D.
 */
#include "scene3d/Node3D.h"

namespace e2d {

void Node3D::copySpecialProperties(const Node& source) {
    if (auto* s = dynamic_cast<const Node3D*>(&source)) position3D_ = s->position3D_;
}

} // namespace e2d
