#pragma once
// The renderer backend that draws through the GL view's Irrlicht video driver, so the 2D layer
// shares the 3D world's context and frame (the world is drawn between the clear and the 2D
// flush).
//
// Each backend draw is one drawVertexPrimitiveList of the batch's quads (two triangles each,
// 16-bit indices, split every 16383 quads) in an orthographic projection of design points;
// a batch gathered from apart is converted from where its quads lie.
// Clipping (scroll views) sets the driver's viewport to the clip rectangle and the projection
// to the same rectangle, so it works alike on OpenGL and Burnings.
//
// Sampling: Burnings samples pixels at their top-left corners with texel centres on whole
// texel coordinates; each quad's texture coordinates are moved by half a pixel's worth of its
// mapping less half a texel there, so both drivers sample the same places.
//
// Blending: on OpenGL every blend function is honoured (one-texture blend material, texture
// modulated by vertex colour and alpha). Burnings has no such material: it draws every blend
// as texture-alpha blending modulated by the vertex colour, and ignores vertex alpha
// (opacity): wholly transparent quads are left out, partly transparent textured ones draw as
// opaque. Translucent untextured quads (a dialog's dimmed backdrop) are drawn there from an
// alpha ramp, a white texture whose texel i has alpha i, so they blend as on OpenGL.
//
// Threads: GL thread only.

#include "render/RenderBackend.h"

#include <memory>
#include <optional>
#include <vector>

namespace irr::video {
class ITexture;
struct S3DVertex;
class SMaterial;
} // namespace irr::video

namespace e2d {

class GLView;
class Texture;

class IrrlichtRenderer : public RenderBackend {
public:
    explicit IrrlichtRenderer(GLView& view);
    ~IrrlichtRenderer() override;

    bool pushRenderTarget(Texture* target, const Color4F* clear) override;
    void popRenderTarget() override;

    // With state caching (the default) a draw sets the material only when texture, filter,
    // blend or depth test differ from the last draw's, and the viewport and transforms only
    // when the target or clip changed; anything drawn by others in between (the 3D world, a
    // custom command) makes the next draw set everything. Off, every draw sets everything.
    void setStateCaching(bool on) { cacheState_ = on; }
    bool isStateCaching() const { return cacheState_; }

protected:
    void onBeginFrame() override;
    void onEndFrame() override;
    void onClear(const Color4F& colour, bool depth) override;
    void onSetDepthTest(bool on) override {
        depthTest_ = on;
        materialSet_ = false;
    }
    void onDrawQuads(Texture* texture, const Quad* quads, size_t count,
                     const BlendFunc& blend) override;
    void onDrawQuadRuns(Texture* texture, const QuadRun* runs, size_t runCount, size_t total,
                        const BlendFunc& blend) override;
    void onSetScissor(const Rect* rect) override;
    void onStateLost() override { materialSet_ = viewSet_ = false; }
    void onCustomCommand() override;

private:
    struct Target {
        irr::video::ITexture* texture = nullptr; // null: the window's frame buffer
        Size points;                             // its size in points
        Size pixels;                             // its size in pixels
        std::optional<Rect> scissor;             // the clip in force when it was left
        bool dropping = false;                   // not drawable: its draws are dropped
    };

    Target screenTarget() const;
    // Sets viewport and transforms for the current target and clip; false when the clip is
    // empty (nothing can be drawn).
    bool applyView();

    // Converts the runs' quads to vertices and draws them (split every MAX_QUADS_PER_DRAW).
    void drawRuns(Texture* texture, const QuadRun* runs, size_t runCount, const BlendFunc& blend);
    // Untextured quads are drawn from the shared atlas's white block (kept up to date).
    void useSharedWhite();
    // Sets the material for a draw from `tex` unless the last one set still holds.
    void applyMaterial(irr::video::ITexture* tex, bool bilinear, const BlendFunc& blend);

    GLView& view_;
    std::vector<Target> targets_; // the current target is back()
    std::optional<Rect> scissor_;
    bool depthTest_ = false;
    std::unique_ptr<Texture> white_;
    std::shared_ptr<Texture> whitePage_; // the shared atlas page untextured quads are drawn from
    Vec2 whitePageUv_;                   // and its white texel
    std::unique_ptr<Texture> alphaRamp_; // Burnings: white, texel i of alpha i
    std::vector<irr::video::S3DVertex> vertices_;
    std::vector<uint16_t> indices_;

    bool cacheState_ = true;
    std::unique_ptr<irr::video::SMaterial> material_; // the last material set
    bool materialSet_ = false;
    irr::video::ITexture* materialTexture_ = nullptr;
    bool materialBilinear_ = false;
    BlendFunc materialBlend_;
    bool viewSet_ = false;      // viewport and transforms set for the current target and clip
    bool viewDrawable_ = false; // and the clip has area
};

} // namespace e2d
