/*
 * Draws the 3D nodes of a scene as a single queued command within the 2D frame. visit() only
 * queues the pass; when the command runs, renderPass() sets the driver's viewport and matrices,
 * climbs to the root of the node tree and has visit3D() draw the nodes whose camera mask includes
 * this camera's flag. The same view and projection matrices serve project(), so projected points
 * agree with what is drawn.
 */
#include "scene3d/Camera.h"

#include "base/Renderer.h"
#include "render/Texture.h"

#include <irrlicht/IVideoDriver.h>

#include <limits>

namespace e2d {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
} // namespace

std::shared_ptr<Camera> Camera::createPerspective(float fieldOfViewDegrees, float aspectRatio, float nearPlane,
                                                  float farPlane) {
    auto camera = std::make_shared<Camera>();
    camera->fovDegrees_ = fieldOfViewDegrees;
    // A zero or negative ratio falls back to a square view.
    camera->aspect_ = aspectRatio > 0 ? aspectRatio : 1.f;
    camera->near_ = nearPlane;
    camera->far_ = farPlane;
    return camera;
}

// No finite z order is lower than this one, so by default the 3D pass sorts at the very bottom.
Camera::Camera() { setGlobalZOrder(std::numeric_limits<float>::lowest()); }

void Camera::lookAt(const Vec3f& target, const Vec3f& up) {
    target_ = target;
    up_ = up;
}

irr::core::matrix4 Camera::getViewMatrix() const {
    irr::core::matrix4 m;
    m.buildCameraLookAtMatrixRH(getPosition3D(), target_, up_);
    return m;
}

irr::core::matrix4 Camera::getProjectionMatrix() const {
    irr::core::matrix4 m;
    m.buildProjectionMatrixPerspectiveFovRH(fovDegrees_ * kDegToRad, aspect_, near_, far_);
    return m;
}

// Gives the point as fractions of the view, from 0 to 1, with fy growing upwards. Clip coordinates
// x 1, y -2, w 4 give fx 0.625 and fy 0.25. Points beyond the edges give values outside that
// range, and either pointer may be null.
bool Camera::project(const Vec3f& point, float* fx, float* fy) const {
    const irr::core::matrix4 vp = getProjectionMatrix() * getViewMatrix();
    float v[4] = {point.X, point.Y, point.Z, 1.f};
    vp.multiplyWith1x4Matrix(v);
    // A w of zero or less means the point is level with the camera or behind it, where the
    // division would fail or mirror it. The outputs are then left untouched.
    if (v[3] <= 0.f) return false;
    if (fx) *fx = (v[0] / v[3] + 1.f) * 0.5f;
    if (fy) *fy = (v[1] / v[3] + 1.f) * 0.5f;
    return true;
}

void Camera::visit(Renderer& renderer, const AffineTransform& /*parentTransform*/) {
    if (!isVisible() || (getCameraMask() & visitingCameraFlag()) == 0) return;
    // The command runs later, so it holds a weak pointer and does nothing if the camera has died
    // by then. The driver is likewise looked up at that time.
    std::weak_ptr<Node> self = weak_from_this();
    renderer.addCustomCommand(getGlobalZOrder(), [self] {
        if (auto node = self.lock())
            static_cast<Camera*>(node.get())->renderPass(Texture::boundVideoDriver());
    });
}

void Camera::renderPass(irr::video::IVideoDriver* driver) {
    Pass3D pass;
    pass.driver = driver;
    pass.camera = this;
    Vec3f forward = target_ - getPosition3D();
    forward.normalize();
    // Looking along -Z with up at +Y gives right +X, and the second cross product gives an up
    // square to both. up_ must not be parallel to the view direction, or there is no right axis.
    pass.right = forward.crossProduct(up_);
    pass.right.normalize();
    pass.up = pass.right.crossProduct(forward);
    pass.up.normalize();

    // Without a driver only this setup is skipped; the nodes are still walked, with a null driver
    // in the pass.
    if (driver) {
        const irr::core::dimension2du size = driver->getCurrentRenderTargetSize();
        driver->setViewPort(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(size.Width),
                                                      static_cast<irr::s32>(size.Height)));
        driver->setTransform(irr::video::ETS_PROJECTION, getProjectionMatrix());
        driver->setTransform(irr::video::ETS_VIEW, getViewMatrix());
        driver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
    }
    Node* root = this;
    while (root->getParent()) root = root->getParent();
    if (root->isVisible()) {
        // The root holds the scene; its own mask is not tested.
        CameraPassScope scope(flag_);
        for (const NodePtr& child : root->getChildren()) visit3D(child.get(), pass);
    }
    lastPass_ = pass;
}

void Camera::visit3D(Node* node, Pass3D& pass) {
    // A hidden or masked-out node hides its whole subtree from this camera.
    if (!node->isVisible() || (node->getCameraMask() & static_cast<unsigned>(flag_)) == 0) return;
    // The camera does not draw itself, but its children are still visited. Plain 2D nodes are
    // passed through to reach any 3D nodes below them.
    if (node != this)
        if (auto* n3 = dynamic_cast<Node3D*>(node)) n3->draw3D(pass);
    for (const NodePtr& child : node->getChildren()) visit3D(child.get(), pass);
}

void Camera::copySpecialProperties(const Node& source) {
    Node3D::copySpecialProperties(source);
    // A source that is not a camera supplies only the Node3D part. The record of the last pass is
    // not copied.
    if (auto* s = dynamic_cast<const Camera*>(&source)) {
        flag_ = s->flag_;
        target_ = s->target_;
        up_ = s->up_;
        fovDegrees_ = s->fovDegrees_;
        aspect_ = s->aspect_;
        near_ = s->near_;
        far_ = s->far_;
    }
}

} // namespace e2d
