/*
 * Brings up an Irrlicht scene with a hand-driven clock and builds small jointed models in code for
 * the tests to pose, draw or encode. A scene whose driver is not available is left without a
 * device, so callers check ok() before using it. The mesh builder walks its joint list once,
 * parents first, and gives joint i the vertex i; jointVertex relies on that numbering. The leg is
 * a description for the Milkshape writer, not a mesh.
 */
#include "IrrextFixtures.h"

#include <cmath>

namespace irrtest {

Scene3D::Scene3D(e2d::GLView::DriverKind kind, int width, int height) {
    e2d::GLView::Options o;
    o.driver = kind;
    o.frameWidth = width;
    o.frameHeight = height;
    o.window = kind == e2d::GLView::DriverKind::OpenGL;
    view = e2d::GLView::create(o);
    // The view may come up with another driver than the one asked for. The device then stays null
    // and ok() reports false.
    if (!view || view->getDriverKind() != kind) return;
    view->setFrameCapture(true);
    device = view->getDevice();
    driver = device->getVideoDriver();
    smgr = device->getSceneManager();
    // With the timer stopped, time moves only through frame(). From the fixed start of 1000, a
    // first frame(100) is drawn at 1100.
    device->getTimer()->stop();
    device->getTimer()->setTime(1000);
    camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
}

// The clock moves first because drawAll animates the nodes by the timer's time.
void Scene3D::frame(u32 ms, video::SColor clear) {
    device->getTimer()->setTime(now() + ms);
    view->beginFrame();
    driver->setRenderTarget(view->getFrameTarget(), true, true, clear);
    smgr->drawAll();
    view->endFrame();
    if (view->getDriverKind() == e2d::GLView::DriverKind::Null) driver->endScene();
}

// The picture is read back from the saved file; if saving fails, the image returned is a default
// one.
e2d::Image Scene3D::picture(const std::string& path) {
    e2d::Image image;
    if (view->saveFrameToFile(path)) image.initWithImageFile(path);
    return image;
}

// Built with geometry, the three vertices rest at (1, 0, 0), (1, 1, 0) and (1, -1, 0).
std::vector<JointSpec> figureJoints() {
    return {{"root", -1, {0, 0, 0}, {}, {}}, {"arm", 0, {0, 1, 0}, {}, {}}, {"leg", 0, {0, -1, 0}, {}, {}}};
}

scene::ISkinnedMesh* makeSkinned(scene::ISceneManager* smgr, const std::vector<JointSpec>& specs,
                                 bool withGeometry) {
    scene::ISkinnedMesh* mesh = smgr->createSkinnedMesh();
    std::vector<scene::ISkinnedMesh::SJoint*> joints;
    std::vector<core::matrix4> global;
    for (const JointSpec& s : specs) {
        // Looks only among the joints made so far, so a parent must come before its children in
        // the list.
        scene::ISkinnedMesh::SJoint* parent = s.parent >= 0 ? joints[static_cast<size_t>(s.parent)] : nullptr;
        scene::ISkinnedMesh::SJoint* j = mesh->addJoint(parent);
        j->Name = s.name.c_str();
        j->LocalMatrix.makeIdentity();
        j->LocalMatrix.setTranslation(s.position);
        // A joint with rotation keys alone takes its position from here; left at zero, it would
        // fall onto its parent's origin.
        j->Animatedposition = s.position;
        for (const Key& k : s.positionKeys) {
            // The pointer leads into the joint's key array and may dangle once another key is
            // added, so it is filled at once.
            scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(j);
            key->frame = k.frame;
            key->position = k.value;
        }
        for (const Key& k : s.rotationKeys) {
            scene::ISkinnedMesh::SRotationKey* key = mesh->addRotationKey(j);
            key->frame = k.frame;
            core::matrix4 r;
            r.setRotationDegrees(k.value);
            // Irrlicht poses a joint with the transpose of its key's matrix.
            key->rotation = core::quaternion(r.getTransposed());
        }
        core::matrix4 g = parent ? global[static_cast<size_t>(s.parent)] * j->LocalMatrix : j->LocalMatrix;
        global.push_back(g);
        joints.push_back(j);
    }
    if (withGeometry) {
        scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
        for (size_t i = 0; i < joints.size(); ++i) {
            const core::vector3df at = global[i].getTranslation() + core::vector3df(1, 0, 0);
            buffer->Vertices_Standard.push_back(
                video::S3DVertex(at, core::vector3df(0, 0, -1), video::SColor(255, 255, 255, 255), core::vector2df(0, 0)));
            scene::ISkinnedMesh::SWeight* w = mesh->addWeight(joints[i]);
            w->buffer_id = 0;
            w->vertex_id = static_cast<u32>(i);
            // A single weight of full strength makes the vertex follow its joint rigidly.
            w->strength = 1.f;
        }
        // Triangles over the joint vertices, so the buffer draws.
        const size_t n = joints.size();
        // Three joints give the triangles 0 1 2, 1 2 0 and 2 0 1; the modulo keeps the indices in
        // range for fewer joints too.
        for (size_t i = 0; i < n; ++i)
            for (size_t k = 0; k < 3; ++k) buffer->Indices.push_back(static_cast<u16>((i + k) % n));
        buffer->recalculateBoundingBox();
    }
    // Has to come last, as it prepares the mesh for skinning from the joints, keys and weights
    // added so far.
    mesh->finalize();
    return mesh;
}

core::vector3df jointVertex(scene::IAnimatedMesh* mesh, u32 joint) {
    return mesh->getMeshBuffer(0)->getPosition(joint);
}

::testing::AssertionResult near3(const core::vector3df& got, const core::vector3df& want, f32 tol) {
    // A NaN coordinate fails every comparison, so it is reported as a mismatch.
    if (std::fabs(got.X - want.X) <= tol && std::fabs(got.Y - want.Y) <= tol && std::fabs(got.Z - want.Z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.X << ", " << got.Y << ", " << got.Z << ") want ("
                                         << want.X << ", " << want.Y << ", " << want.Z << ")";
}

scene::SMS3DModel legModel() {
    scene::SMS3DModel m;
    scene::SMS3DModel::Joint hip;
    hip.name = "hip";
    hip.position = {0, 1, 2};
    hip.rotationKeys = {{0, {0, 0, 0}}, {11, {30, 20, 10}}};
    scene::SMS3DModel::Joint knee;
    knee.name = "knee";
    knee.parent = "hip";
    // Relative to the hip, so the knee rests at (0, 0.5, 2.25) in the model, just above its box.
    knee.position = {0, -0.5f, 0.25f};
    knee.rotation = {10, 20, 30};
    knee.positionKeys = {{0, {0, 0, 0}}, {11, {0.5f, 0, 0.25f}}};
    m.joints = {hip, knee};
    scene::SMS3DModel::Material red, green;
    red.name = "red";
    red.diffuse = video::SColorf(1, 0, 0, 1);
    green.name = "green";
    green.diffuse = video::SColorf(0, 1, 0, 1);
    m.materials = {red, green};
    m.addBox(0, {-0.2f, 0.8f, 1.8f}, {0.2f, 1.2f, 2.2f}, 0);
    m.addBox(1, {-0.1f, 0.2f, 2.1f}, {0.1f, 0.5f, 2.4f}, 1);
    // The groups exist only once the boxes are added, so names and materials are set afterwards.
    m.groups[0].name = "thigh";
    m.groups[0].material = 0;
    m.groups[1].name = "shin";
    m.groups[1].material = 1;
    return m;
}

} // namespace irrtest
