#pragma once
// A 3D sprite: a skinned model drawn among the 2D nodes, at the node's place in the frame,
// with skeletal animations taken from other files of the same skeleton.
//
// Files are read through the file utilities (so every name lookup applies) and must hold
// Milkshape 3D data, whatever their extension. A model or texture that cannot be read gives no
// sprite (create answers null). The model's units become design points through the node's
// scale (a scale of 260 makes one model unit 260 points); rotation3D turns it in degrees about
// the model's axes; its origin sits at the node's position. Each sprite owns its own copy of
// the mesh, so animations of two sprites never meet.
//
// Animations: play() runs a list of steps, each an animation played once (or repeated for
// ever, the last step only) followed by an optional pause; stopAnimations() ends the list.
// The pose advances with the node's update (the director's clock).
//
// Drawing: a custom command at the node's global z draws the mesh through the GL view's
// Irrlicht driver, with the viewport and design-point transforms the renderer gives custom
// commands (a clipping parent's clip applies), after clearing the depth buffer. Without a GL
// view nothing draws.
//
// Threads: GL thread only.

#include "base/Geometry.h"
#include "base/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace irr {
class IrrlichtDevice;
namespace scene {
class ISkinnedMesh;
}
namespace video {
class ITexture;
}
} // namespace irr

namespace e2d {

class Animation3D {
public:
    // The keys of an animation file; null when it does not load.
    static std::shared_ptr<Animation3D> create(const std::string& file);
    ~Animation3D();
    float frameCount() const;
    float framesPerSecond() const;
    irr::scene::ISkinnedMesh* mesh() const { return mesh_; }

private:
    irr::scene::ISkinnedMesh* mesh_ = nullptr;
};

class Sprite3D : public Node {
public:
    struct Step {
        std::shared_ptr<Animation3D> animation;
        float pauseAfter = 0.f;
        bool repeatForever = false;
    };

    // Null when there is no GL view or the model file does not load.
    static std::shared_ptr<Sprite3D> create(const std::string& modelFile);
    ~Sprite3D() override;

    // False (the old texture kept) when the file does not load.
    bool setTexture(const std::string& file);
    void setRotation3D(const Vec3& degrees) { rotation3D_ = degrees; }
    const Vec3& getRotation3D() const { return rotation3D_; }

    void play(std::vector<Step> steps);
    void stopAnimations();
    bool isAnimating() const { return !steps_.empty(); }
    // The animation being played (null while pausing or stopped) and its frame.
    const Animation3D* currentAnimation() const;
    float currentFrame() const { return frame_; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

    // The device models load through (the GL view's).
    static irr::IrrlichtDevice* device();

private:
    void applyStep();
    void drawNow(const AffineTransform& world);

    irr::scene::ISkinnedMesh* mesh_ = nullptr;
    irr::video::ITexture* texture_ = nullptr;
    Vec3 rotation3D_;
    std::vector<Step> steps_;
    size_t step_ = 0;
    float frame_ = 0.f;
    float pauseLeft_ = 0.f;
    bool pausing_ = false;
};

} // namespace e2d
