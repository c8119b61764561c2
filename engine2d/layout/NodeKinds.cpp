// The kinds of the scene graph and the render layer: Node, Layer, Scene and Sprite.

#include "layout/NodeKinds.h"

#include "layout/LayoutLoader.h"
#include "services/Log.h"

namespace e2d {

SpritePtr makeLayoutSprite(const LayoutReader& entry) {
    SpritePtr sprite;
    const std::string frame = entry.getString("spriteFrame");
    const std::string file = entry.getString("texture");
    // The frame wins when both keys are given. If that frame is not found, the texture is not
    // tried in its place.
    if (!frame.empty()) sprite = Sprite::createWithSpriteFrameName(frame);
    else if (!file.empty()) sprite = Sprite::create(file);
    if (!sprite) {
        // An entry that names no picture gets its empty sprite without a log line; only a named
        // picture that failed to load is logged.
        if (!frame.empty() || !file.empty())
            engineLog("layout: %s: picture \"%s\" not found, the sprite stays empty",
                      entry.path().c_str(), (frame.empty() ? file : frame).c_str());
        sprite = Sprite::create();
    }
    return sprite;
}

void registerNodeKinds(LayoutLoader& loader) {
    loader.registerKind("Node", [](const LayoutReader&) { return Node::create(); });
    loader.registerKind("Layer", [](const LayoutReader&) -> NodePtr { return Layer::create(); });
    loader.registerKind("Scene", [](const LayoutReader&) -> NodePtr { return Scene::create(); });

    loader.registerKind("Sprite", [](const LayoutReader& entry) -> NodePtr {
        // makeLayoutSprite replaces a null sprite with an empty one, so the flips are set with no
        // null check. Both default to false, not to the sprite's own state.
        SpritePtr sprite = makeLayoutSprite(entry);
        sprite->setFlippedX(entry.getBool("flipX", false));
        sprite->setFlippedY(entry.getBool("flipY", false));
        return sprite;
    });
}

} // namespace e2d
