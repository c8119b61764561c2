#pragma once
// A node holding an offscreen picture that nodes are drawn into: begin(), drawNode() (or any
// visit into the renderer), end(); then read the pixels back or save them as a PNG.
//
// Between begin() and end() the renderer collects the draws in a nested pass; end() runs that
// pass into the render target. Coordinates inside are the target's own points (one per pixel),
// origin at its bottom left. The node shows the picture upright through a child sprite centred
// on the node's position.
//
// With a video driver bound the picture is a render-target texture of that driver; without one
// (logic tests) it is a plain transparent texture and draws only reach the recording backend.
//
// Threads: GL thread only.

#include "base/Color.h"
#include "base/Node.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include <memory>
#include <optional>
#include <string>

namespace e2d {

class Image;
class RenderBackend;

class RenderTexture : public Node {
public:
    // Null (logged) when the size is not positive or the driver refuses the target.
    static std::shared_ptr<RenderTexture> create(int width, int height);

    // The backend to draw through; by default the director's renderer.
    void setRenderBackend(RenderBackend* backend) { backend_ = backend; }

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` (and its subtree) into the open pass, placed by its own transform less the
    // draw origin.
    void drawNode(Node& node);
    // The point of the drawing space that lands on the picture's bottom left ((0, 0) unless
    // set): nodes placed in the window draw into a target covering only a part of it.
    void setDrawOrigin(const Vec2& origin) { origin_ = origin; }
    const Vec2& getDrawOrigin() const { return origin_; }
    void end();
    // Clears the picture to one colour at once.
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return open_ != nullptr; }

    // The picture, top row first (upright).
    bool readPixels(Image& out) const;
    // Writes the picture as a PNG file (the path used as given).
    bool saveToFile(const std::string& fullPath) const;

    const TexturePtr& getTexture() const { return texture_; }
    Sprite* getSprite() const { return sprite_.get(); }
    int getPixelsWide() const { return texture_ ? texture_->getPixelsWide() : 0; }
    int getPixelsHigh() const { return texture_ ? texture_->getPixelsHigh() : 0; }

private:
    RenderBackend* backendToUse() const;

    TexturePtr texture_;
    SpritePtr sprite_;
    RenderBackend* backend_ = nullptr;
    RenderBackend* open_ = nullptr; // the backend of the pass begun, while one is open
    std::optional<Color4F> pendingClear_;
    Vec2 origin_;
};

} // namespace e2d
