#include "render/Sprite3D.h"
#include "DrawCalls.h"

#include "base/Director.h"
#include "base/Renderer.h"
#include "platform/FileUtils.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "services/Log.h"

#include "MS3DReader.h"

#include <irrlicht.h>

#include <atomic>
#include <cmath>

namespace e2d {

namespace {

std::atomic<unsigned> g_serial{0};

// The file's bytes as a skinned mesh of its own (out of the mesh cache), or null. The files
// lie in the search paths, the media cache among them, so they are read by the checked reader.
irr::scene::ISkinnedMesh* loadSkinned(const std::string& file)
{
    irr::IrrlichtDevice* device = Sprite3D::device();
    if (!device)
        return nullptr;
    Data bytes = FileUtils::getInstance()->getDataFromFile(file);
    std::string why;
    irr::scene::ISkinnedMesh* mesh =
        irr::scene::readMS3D(device->getSceneManager(), bytes.data(), bytes.size(), &why);
    if (!mesh)
        log("Sprite3D: %s is no model (%s)", file.c_str(), why.c_str());
    return mesh;
}

} // namespace

// ---- Animation3D ------------------------------------------------------------------------

std::shared_ptr<Animation3D> Animation3D::create(const std::string& file)
{
    irr::scene::ISkinnedMesh* mesh = loadSkinned(file);
    if (!mesh)
        return nullptr;
    auto animation = std::shared_ptr<Animation3D>(new Animation3D());
    animation->mesh_ = mesh;
    return animation;
}

Animation3D::~Animation3D()
{
    if (mesh_)
        mesh_->drop();
}

float Animation3D::frameCount() const
{
    return mesh_ ? static_cast<float>(mesh_->getFrameCount()) : 0.f;
}

float Animation3D::framesPerSecond() const
{
    return mesh_ ? mesh_->getAnimationSpeed() : 0.f;
}

// ---- Sprite3D ------------------------------------------------------------------------

irr::IrrlichtDevice* Sprite3D::device()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    return view ? view->getDevice() : nullptr;
}

std::shared_ptr<Sprite3D> Sprite3D::create(const std::string& modelFile)
{
    irr::scene::ISkinnedMesh* mesh = loadSkinned(modelFile);
    if (!mesh)
        return nullptr;
    auto sprite = std::make_shared<Sprite3D>();
    sprite->mesh_ = mesh;
    sprite->setAnchorPoint(Vec2(0.f, 0.f));
    return sprite;
}

Sprite3D::~Sprite3D()
{
    if (mesh_)
        mesh_->drop();
    if (texture_) {
        if (irr::IrrlichtDevice* d = device())
            d->getVideoDriver()->removeTexture(texture_);
        texture_->drop();
    }
}

bool Sprite3D::setTexture(const std::string& file)
{
    irr::IrrlichtDevice* d = device();
    if (!d)
        return false;
    // Decoded by the capped decoder: the file may be a medium from the server.
    Image picture;
    if (!picture.initWithImageFile(file))
        return false;
    irr::video::IImage* image = picture.toIrrlichtImage(d->getVideoDriver());
    if (!image)
        return false;
    const std::string name = "sprite3d_" + std::to_string(g_serial++) + ".png";
    irr::video::ITexture* texture = d->getVideoDriver()->addTexture(name.c_str(), image);
    image->drop();
    if (!texture)
        return false;
    texture->grab();
    if (texture_) {
        d->getVideoDriver()->removeTexture(texture_);
        texture_->drop();
    }
    texture_ = texture;
    for (irr::u32 i = 0; i < mesh_->getMeshBufferCount(); ++i)
        mesh_->getMeshBuffer(i)->getMaterial().setTexture(0, texture_);
    return true;
}

void Sprite3D::play(std::vector<Step> steps)
{
    steps_ = std::move(steps);
    step_ = 0;
    applyStep();
    if (!steps_.empty())
        scheduleUpdate();
}

void Sprite3D::stopAnimations()
{
    steps_.clear();
    step_ = 0;
    pausing_ = false;
    unscheduleUpdate();
}

const Animation3D* Sprite3D::currentAnimation() const
{
    if (pausing_ || step_ >= steps_.size())
        return nullptr;
    return steps_[step_].animation.get();
}

void Sprite3D::applyStep()
{
    frame_ = 0.f;
    pausing_ = false;
    while (step_ < steps_.size() && !steps_[step_].animation)
        ++step_;
    if (step_ >= steps_.size()) {
        steps_.clear();
        return;
    }
    mesh_->useAnimationFrom(steps_[step_].animation->mesh());
}

void Sprite3D::update(float dt)
{
    if (steps_.empty())
        return;
    if (pausing_) {
        pauseLeft_ -= dt;
        if (pauseLeft_ > 0.f)
            return;
        ++step_;
        applyStep();
        return;
    }
    const Step& step = steps_[step_];
    const float count = step.animation->frameCount();
    frame_ += dt * step.animation->framesPerSecond();
    if (count <= 0.f || frame_ < count)
        return;
    if (step.repeatForever) {
        frame_ = count > 0.f ? std::fmod(frame_, count) : 0.f;
        return;
    }
    frame_ = count;
    if (step.pauseAfter > 0.f) {
        pausing_ = true;
        pauseLeft_ = step.pauseAfter;
    } else {
        ++step_;
        applyStep();
    }
}

void Sprite3D::draw(Renderer& renderer, const AffineTransform& world)
{
    if (!mesh_ || !device())
        return;
    renderer.addCustomCommand(getGlobalZOrder(), [this, world] { drawNow(world); });
}

void Sprite3D::drawNow(const AffineTransform& world)
{
    irr::IrrlichtDevice* d = device();
    if (!d)
        return;
    irr::video::IVideoDriver* driver = d->getVideoDriver();
    using namespace irr;
    // The renderer has set the design-point transforms of the target and clip in force (an
    // orthographic view of the clip rectangle). The model is seen through a camera far in
    // front of that rectangle with the same picture of the plane z = 0: a nearly parallel view
    // whose depths differ, so depth testing works on drivers that test 1/w as well.
    const core::matrix4 flat = driver->getTransform(video::ETS_PROJECTION);
    const core::matrix4 flatView = driver->getTransform(video::ETS_VIEW);
    if (flat[0] == 0.f || flat[5] == 0.f)
        return;
    const float width = 2.f / flat[0], height = 2.f / flat[5];
    const core::vector3df centre(-flatView[12], -flatView[13], 0.f);
    constexpr float kDistance = 4000.f;
    core::matrix4 projection;
    projection.buildProjectionMatrixPerspectiveFovLH(2.f * std::atan(height / 2.f / kDistance), width / height,
                                                     kDistance / 4.f, kDistance * 2.f);
    core::matrix4 camera;
    camera.buildCameraLookAtMatrixLH(centre - core::vector3df(0, 0, kDistance), centre, core::vector3df(0, 1, 0));
    // The node's place and size in the frame; the model turns about its own axes. Irrlicht's
    // left-handed view looks along +Z, so the model's front (-Z) faces the player.
    const Vec2 origin = world.apply(Vec2(0.f, 0.f));
    const float scaleX = std::sqrt(world.a * world.a + world.b * world.b);
    const float scaleY = std::sqrt(world.c * world.c + world.d * world.d);
    core::matrix4 place;
    place.setTranslation(core::vector3df(origin.x, origin.y, 0.f));
    core::matrix4 turn;
    turn.setRotationDegrees(core::vector3df(rotation3D_.x, rotation3D_.y, rotation3D_.z));
    core::matrix4 size;
    size.setScale(core::vector3df(scaleX, scaleY, (scaleX + scaleY) / 2));
    driver->setTransform(video::ETS_PROJECTION, projection);
    driver->setTransform(video::ETS_VIEW, camera);
    driver->setTransform(video::ETS_WORLD, place * size * turn);
    driver->clearZBuffer();

    scene::IMesh* posed = mesh_->getMesh(static_cast<s32>(frame_));
    if (!posed)
        return;
    const u8 alpha = getDisplayedOpacity();
    for (u32 i = 0; i < posed->getMeshBufferCount(); ++i) {
        scene::IMeshBuffer* buffer = posed->getMeshBuffer(i);
        video::SMaterial material = buffer->getMaterial();
        material.Lighting = false;
        material.ZBuffer = video::ECFN_LESSEQUAL;
        material.ZWriteEnable = true;
        material.BackfaceCulling = false;
        material.MaterialType = alpha < 255 ? video::EMT_TRANSPARENT_VERTEX_ALPHA : video::EMT_SOLID;
        if (texture_)
            material.setTexture(0, texture_);
        material.TextureLayer[0].BilinearFilter = false;
        driver->setMaterial(material);
        irrext::countDrawCall();
        driver->drawMeshBuffer(buffer);
    }
}

} // namespace e2d
