// The checked Milkshape reader: the same meshes as Irrlicht's own loader on well-formed models
// (the game's, and files using what that loader reads beyond them), and refusals, with a
// reason, of cut and altered files that the loader would read past their ends.

#include "IrrextFixtures.h"

#include "GameModels.h"
#include "MS3DReader.h"
#include "MS3DWriter.h"
#include "ModelBytes.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>

using namespace irr;
using namespace irrtest;
using scene::SMS3DModel;

namespace {

using Bytes = std::vector<u8>;

void putU32(Bytes& b, u32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<u8>(v >> (8 * i)));
}

void putU16At(Bytes& b, size_t at, u16 v) {
    b[at] = static_cast<u8>(v & 0xff);
    b[at + 1] = static_cast<u8>(v >> 8);
}

void putF32At(Bytes& b, size_t at, f32 v) {
    std::memcpy(&b[at], &v, sizeof v);
}

u16 u16At(const Bytes& b, size_t at) { return static_cast<u16>(b[at] | b[at + 1] << 8); }

vxtest::MS3DLayout Layout(const Bytes& b) { return vxtest::MS3DLayout(std::string(b.begin(), b.end())); }

// The fixtures' leg with what the writer's tests leave out: the knee first in the file, a
// joint without parent or keys and a second joint named "hip" (never a parent), a bind
// rotation and more keys on the hip, a texture named with a folder and spaces, and a third box
// in a group without material.
SMS3DModel leg() {
    SMS3DModel m = legModel();
    SMS3DModel::Joint hip = m.joints[0];
    hip.rotation = {0, 15, 0};
    hip.rotationKeys = {{0, {0, 0, 0}}, {5.5f, {10, 0, 0}}, {11, {30, 20, 10}}};
    hip.positionKeys = {{3, {0, 0.2f, 0}}};
    SMS3DModel::Joint stray;
    stray.name = "stray";
    SMS3DModel::Joint second = hip;
    second.rotationKeys.clear();
    m.joints = {m.joints[1], hip, stray, second};
    for (SMS3DModel::Vertex& v : m.vertices) v.joint = 1 - v.joint; // the hip and knee changed places
    m.materials[1].diffuse = video::SColorf(0, 0.5f, 0, 0.75f);
    m.materials[1].texture = "  art/skins\\green.png ";
    m.addBox(2, {0.3f, 0.2f, 2.1f}, {0.4f, 0.5f, 2.4f}, -1);
    m.groups[2].material = -1; // the first buffer
    return m;
}

Bytes encode(const SMS3DModel& m) {
    Bytes out;
    std::string why;
    EXPECT_TRUE(scene::writeMS3D(m, out, &why)) << why;
    return out;
}

Bytes withExtras(const Bytes& b, s32 version) {
    const std::string out = vxtest::withExtras(std::string(b.begin(), b.end()), version);
    return Bytes(out.begin(), out.end());
}

::testing::AssertionResult near(f32 a, f32 b, const char* what, f32 tol = 1e-5f) {
    if (std::fabs(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": " << a << " against " << b;
}

::testing::AssertionResult sameMatrix(const core::matrix4& a, const core::matrix4& b, const char* what) {
    for (int i = 0; i < 16; ++i)
        if (!near(a[i], b[i], what)) return near(a[i], b[i], what) << " at " << i;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameVector(const core::vector3df& a, const core::vector3df& b, const char* what) {
    if (a.equals(b, 1e-5f)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": (" << a.X << ", " << a.Y << ", " << a.Z << ") against ("
                                         << b.X << ", " << b.Y << ", " << b.Z << ")";
}

// Everything the game reads of a skinned mesh, and its skinned vertices at a few frames.
void expectSame(scene::ISkinnedMesh* ours, scene::ISkinnedMesh* theirs, const std::string& label) {
    SCOPED_TRACE(label);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(ours->getMeshType(), theirs->getMeshType());
    EXPECT_EQ(ours->getFrameCount(), theirs->getFrameCount());
    EXPECT_EQ(ours->getAnimationSpeed(), theirs->getAnimationSpeed());
    EXPECT_TRUE(sameVector(ours->getBoundingBox().MinEdge, theirs->getBoundingBox().MinEdge, "box"));
    EXPECT_TRUE(sameVector(ours->getBoundingBox().MaxEdge, theirs->getBoundingBox().MaxEdge, "box"));
    auto& ob = ours->getMeshBuffers();
    auto& tb = theirs->getMeshBuffers();
    ASSERT_EQ(ob.size(), tb.size());
    for (u32 i = 0; i < ob.size(); ++i) {
        const video::SMaterial& om = ob[i]->Material;
        const video::SMaterial& tm = tb[i]->Material;
        EXPECT_TRUE(om == tm) << "material of buffer " << i;
        EXPECT_EQ(om.getTexture(0), tm.getTexture(0)) << "texture of buffer " << i;
        ASSERT_EQ(ob[i]->Vertices_Standard.size(), tb[i]->Vertices_Standard.size()) << "buffer " << i;
        for (u32 v = 0; v < ob[i]->Vertices_Standard.size(); ++v)
            EXPECT_TRUE(ob[i]->Vertices_Standard[v] == tb[i]->Vertices_Standard[v]) << "buffer " << i << " vertex " << v;
        ASSERT_EQ(ob[i]->Indices.size(), tb[i]->Indices.size()) << "buffer " << i;
        for (u32 k = 0; k < ob[i]->Indices.size(); ++k)
            EXPECT_EQ(ob[i]->Indices[k], tb[i]->Indices[k]) << "buffer " << i << " index " << k;
    }
    const auto& oj = ours->getAllJoints();
    const auto& tj = theirs->getAllJoints();
    ASSERT_EQ(oj.size(), tj.size());
    auto indexOf = [](const core::array<scene::ISkinnedMesh::SJoint*>& all, scene::ISkinnedMesh::SJoint* j) {
        return all.linear_search(j);
    };
    for (u32 i = 0; i < oj.size(); ++i) {
        SCOPED_TRACE(std::string("joint ") + tj[i]->Name.c_str());
        const scene::ISkinnedMesh::SJoint& o = *oj[i];
        const scene::ISkinnedMesh::SJoint& t = *tj[i];
        EXPECT_EQ(o.Name, t.Name);
        ASSERT_EQ(o.Children.size(), t.Children.size());
        for (u32 c = 0; c < o.Children.size(); ++c)
            EXPECT_EQ(indexOf(oj, o.Children[c]), indexOf(tj, t.Children[c]));
        EXPECT_TRUE(sameMatrix(o.LocalMatrix, t.LocalMatrix, "local matrix"));
        EXPECT_TRUE(sameMatrix(o.GlobalInversedMatrix, t.GlobalInversedMatrix, "inverse bind matrix"));
        EXPECT_TRUE(sameVector(o.Animatedposition, t.Animatedposition, "start position"));
        EXPECT_TRUE(o.Animatedrotation.equals(t.Animatedrotation, 1e-5f));
        ASSERT_EQ(o.PositionKeys.size(), t.PositionKeys.size());
        for (u32 k = 0; k < o.PositionKeys.size(); ++k) {
            EXPECT_EQ(o.PositionKeys[k].frame, t.PositionKeys[k].frame);
            EXPECT_TRUE(sameVector(o.PositionKeys[k].position, t.PositionKeys[k].position, "position key"));
        }
        ASSERT_EQ(o.RotationKeys.size(), t.RotationKeys.size());
        for (u32 k = 0; k < o.RotationKeys.size(); ++k) {
            EXPECT_EQ(o.RotationKeys[k].frame, t.RotationKeys[k].frame);
            EXPECT_TRUE(o.RotationKeys[k].rotation.equals(t.RotationKeys[k].rotation, 1e-5f)) << "rotation key " << k;
        }
        EXPECT_EQ(o.ScaleKeys.size(), t.ScaleKeys.size());
        ASSERT_EQ(o.Weights.size(), t.Weights.size());
        for (u32 w = 0; w < o.Weights.size(); ++w) {
            EXPECT_EQ(o.Weights[w].buffer_id, t.Weights[w].buffer_id);
            EXPECT_EQ(o.Weights[w].vertex_id, t.Weights[w].vertex_id);
            EXPECT_TRUE(near(o.Weights[w].strength, t.Weights[w].strength, "weight"));
        }
    }
    const f32 last = static_cast<f32>(theirs->getFrameCount());
    for (f32 frame : {0.f, 0.5f, 1.f, last / 3, last / 2, last}) {
        ours->animateMesh(frame, 1.f);
        ours->skinMesh();
        theirs->animateMesh(frame, 1.f);
        theirs->skinMesh();
        for (u32 i = 0; i < ob.size(); ++i)
            for (u32 v = 0; v < ob[i]->Vertices_Standard.size(); ++v) {
                ASSERT_TRUE(sameVector(ob[i]->Vertices_Standard[v].Pos, tb[i]->Vertices_Standard[v].Pos, "posed"))
                    << "frame " << frame << " buffer " << i << " vertex " << v;
                ASSERT_TRUE(sameVector(ob[i]->Vertices_Standard[v].Normal, tb[i]->Vertices_Standard[v].Normal,
                                       "posed normal"))
                    << "frame " << frame << " buffer " << i << " vertex " << v;
            }
    }
}

class MS3DReader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.ok());
        // A texture the loader finds by its file name, as it finds the game's beside a model.
        video::IImage* image = scene.driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(2, 2));
        green = scene.driver->addTexture("green.png", image);
        image->drop();
    }
    scene::ISkinnedMesh* ours(const Bytes& b, std::string* why = nullptr) {
        return scene::readMS3D(scene.smgr, b.data(), b.size(), why,
                               [this](const std::string& name) { return scene.driver->findTexture(name.c_str()); });
    }
    scene::ISkinnedMesh* theirs(const Bytes& b) { return scene::loadMS3D(scene.smgr, b, "model.ms3d"); }
    void compare(const Bytes& b, const std::string& label) {
        scene::ISkinnedMesh* o = ours(b);
        scene::ISkinnedMesh* t = theirs(b);
        expectSame(o, t, label);
        if (o) o->drop();
        if (t) t->drop();
    }
    NullScene scene;
    video::ITexture* green = nullptr;
};

TEST_F(MS3DReader, TheGameModelsReadAsIrrlichtsLoaderReadsThem) {
    std::map<std::string, Bytes> files;
    for (vxmodels::ModelFile& f : vxmodels::buildGameModels())
        if (f.name.find(".png") == std::string::npos) files[f.name] = std::move(f.bytes);
    ASSERT_GE(files.size(), 20u);
    for (const auto& [name, bytes] : files) compare(bytes, name);
    // Figures posed by the actions they borrow, as the game plays them.
    for (const auto& [figure, action] : std::map<std::string, std::string>{{"player_body.ms3d", "player_walk.ms3d"},
                                                                           {"mob_boar.ms3d", "mob_boar_walk.ms3d"},
                                                                           {"role_f.c3b", "role_f_dance.c3b"}}) {
        scene::ISkinnedMesh* of = ours(files.at(figure));
        scene::ISkinnedMesh* oa = ours(files.at(action));
        scene::ISkinnedMesh* tf = theirs(files.at(figure));
        scene::ISkinnedMesh* ta = theirs(files.at(action));
        ASSERT_TRUE(of && oa && tf && ta) << figure;
        ASSERT_TRUE(of->useAnimationFrom(oa));
        ASSERT_TRUE(tf->useAnimationFrom(ta));
        expectSame(of, tf, figure + " with " + action);
        for (scene::ISkinnedMesh* m : {of, oa, tf, ta}) m->drop();
    }
}

TEST_F(MS3DReader, WhatTheLoaderReadsBeyondTheGameModelsReadsTheSame) {
    const Bytes plain = encode(leg());
    compare(plain, "joints out of order, a bind rotation with position keys only, a texture, no material");
    // Vertex extras, after comments, in both scales of weight.
    compare(withExtras(plain, 1), "weights of 255");
    compare(withExtras(plain, 2), "weights of 100");
    // Frames per second below 1 count as 1.
    SMS3DModel slow = leg();
    slow.framesPerSecond = 1.f;
    Bytes b = encode(slow);
    putF32At(b, Layout(b).joints - 12, 0.25f);
    compare(b, "a quarter frame per second");
    // Groups whose triangles are not stored in group order take runs of the file's order.
    b = plain;
    const vxtest::MS3DLayout at = Layout(b);
    std::swap_ranges(b.begin() + long(at.triangles + 2), b.begin() + long(at.triangles + 2 + 70),
                     b.begin() + long(at.triangles + 2 + 70 * 12));
    compare(b, "triangles of two groups swapped");
    // No materials: one buffer, in the default material.
    SMS3DModel bare = leg();
    bare.materials.clear();
    for (auto& g : bare.groups) g.material = -1;
    compare(encode(bare), "no material");
    scene::ISkinnedMesh* textured = ours(plain);
    ASSERT_NE(textured, nullptr);
    EXPECT_EQ(textured->getMeshBuffers()[1]->Material.getTexture(0), green);
    textured->drop();
}

TEST_F(MS3DReader, CutAndAlteredFilesAreRefusedWithTheirReason) {
    std::map<std::string, Bytes> files;
    for (vxmodels::ModelFile& f : vxmodels::buildGameModels()) files[f.name] = std::move(f.bytes);
    const Bytes boar = files.at("mob_boar.ms3d");
    const vxtest::MS3DLayout at = Layout(boar);
    ASSERT_GT(at.vertexCount, 0u);
    ASSERT_GT(at.triangleCount, 0u);
    auto altered = [&](const std::function<void(Bytes&)>& change) {
        Bytes b = boar;
        change(b);
        return b;
    };
    const size_t joint0 = at.joints + 2;
    const struct {
        const char* label;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "cut short in the header"},
        {"three bytes", {'M', 'S', '3'}, "cut short in the header"},
        {"another format", altered([](Bytes& b) { b[0] = 'X'; }), "not a Milkshape 3D file"},
        {"version 5", altered([](Bytes& b) { b[10] = 5; }), "version 5 is not read"},
        {"more vertices than stored", altered([](Bytes& b) { putU16At(b, 14, 0xffff); }), "cut short in the"},
        {"a corner's vertex beyond the vertices",
         altered([&](Bytes& b) { putU16At(b, at.triangles + 2 + 2, at.vertexCount); }), "names vertex"},
        {"a corner's vertex's high byte", altered([&](Bytes& b) { b[at.triangles + 2 + 70 * 5 + 5] = 0x9c; }),
         "names vertex"},
        {"a triangle's group beyond the groups", altered([&](Bytes& b) { b[at.triangles + 2 + 69] = 7; }),
         "names group 7"},
        {"a group's material beyond the materials",
         altered([&](Bytes& b) { b[at.materials - 1] = 3; }), "names material 3"},
        {"a group counting more triangles than there are",
         altered([&](Bytes& b) {
             const size_t count = at.groups + 2 + 33;
             putU16At(b, count, static_cast<u16>(u16At(b, count) + 1));
             b.insert(b.begin() + long(count + 2), 2, 0);
         }),
         "count more triangles than there are"},
        {"a vertex at no finite place", altered([](Bytes& b) { putF32At(b, 17, std::nanf("")); }), "not finite"},
        {"a joint that is its own parent",
         altered([&](Bytes& b) {
             std::memcpy(&b[joint0 + 1 + 32], &b[joint0 + 1], 32);
         }),
         "its own ancestor"},
        {"a key time past every frame",
         altered([&](Bytes& b) {
             // The boar has no keys: give its first joint one rotation key by turning the
             // next 16 bytes (the second joint's start) into it; the time is huge.
             putU16At(b, joint0 + 1 + 64 + 24, 1);
             putF32At(b, joint0 + 93, 1e30f);
         }),
         "key frame out of range"},
        {"two stray bytes after the joints", altered([](Bytes& b) { b.push_back(1), b.push_back(0); }),
         "cut short in the comments"},
        {"a comment longer than the file",
         altered([](Bytes& b) {
             putU32(b, 1), putU32(b, 5), putU32(b, 0), putU32(b, 100);
             b.push_back('a');
         }),
         "cut short in a comment"},
        {"a comment of negative length",
         altered([](Bytes& b) { putU32(b, 1), putU32(b, 1), putU32(b, 0), putU32(b, 0xfffffff0u); }),
         "negative length"},
        {"cut vertex extras", altered([](Bytes& b) {
             for (int i = 0; i < 5; ++i) putU32(b, i == 0);
             putU32(b, 2);
             b.insert(b.end(), 10, 0);
         }),
         "cut short in the vertex extras"},
    };
    for (const auto& c : cases) {
        std::string why;
        scene::ISkinnedMesh* mesh = ours(c.bytes, &why);
        EXPECT_EQ(mesh, nullptr) << c.label;
        if (mesh) mesh->drop();
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.label << ": " << why;
    }
    // Every cut of a real model, at any length.
    for (size_t n = 0; n < boar.size(); ++n) {
        const Bytes cut(boar.begin(), boar.begin() + long(n));
        std::string why;
        scene::ISkinnedMesh* mesh = ours(cut, &why);
        ASSERT_EQ(mesh, nullptr) << "cut at " << n;
        ASSERT_NE(why.find("cut short"), std::string::npos) << "cut at " << n << ": " << why;
    }
}

// Models altered at random, the way a damaged download or a hostile server would: every one
// the reader takes gives the mesh Irrlicht's loader makes of it (those the reader takes are
// safe for that loader). Where an altered number makes two corners differ by less than the
// loader's tolerance, the loader merges them and the reader does not; those are left out.
TEST_F(MS3DReader, AlteredModelsThatReadGiveWhatTheLoaderGives) {
    std::vector<Bytes> seeds;
    for (vxmodels::ModelFile& f : vxmodels::buildGameModels())
        if (f.name.find(".png") == std::string::npos) seeds.push_back(f.bytes);
    seeds.push_back(withExtras(encode(leg()), 1));
    seeds.push_back(withExtras(encode(leg()), 2));
    u32 state = 7;
    auto next = [&state]() { return (state = state * 1103515245u + 12345u) >> 8; };
    int compared = 0;
    for (int round = 0; round < 4000 && !HasFailure(); ++round) {
        Bytes b = seeds[next() % seeds.size()];
        for (u32 k = 0, changes = 1 + next() % 6; k < changes; ++k) {
            const size_t at = next() % b.size();
            switch (next() % 5) {
            case 0: b[at] = u8(next()); break;
            case 1: b[at] ^= u8(1u << (next() % 8)); break;
            case 2: ++b[at]; break;
            case 3: b.insert(b.begin() + long(at), u8(next())); break;
            default: if (b.size() > 1) b.erase(b.begin() + long(at)); break;
            }
        }
        scene::ISkinnedMesh* o = ours(b);
        if (!o) continue;
        scene::ISkinnedMesh* t = theirs(b);
        bool sameCorners = t && t->getMeshBuffers().size() == o->getMeshBuffers().size();
        for (u32 i = 0; sameCorners && i < o->getMeshBuffers().size(); ++i)
            sameCorners = o->getMeshBuffers()[i]->Vertices_Standard.size() ==
                          t->getMeshBuffers()[i]->Vertices_Standard.size();
        if (sameCorners || !t) {
            expectSame(o, t, "round " + std::to_string(round));
            ++compared;
        }
        o->drop();
        if (t) t->drop();
    }
    EXPECT_GT(compared, 500);
}

TEST_F(MS3DReader, GroupsThatTakeAnotherBuffersTrianglesAndJointCyclesAreRefused) {
    const Bytes plain = encode(leg());
    const vxtest::MS3DLayout at = Layout(plain);
    // A triangle of the third group (first buffer) stored among the second group's (second
    // buffer): the second group's run then takes corners numbered in the first buffer, past
    // the second buffer's vertices.
    Bytes b = plain;
    std::swap_ranges(b.begin() + long(at.triangles + 2 + 70 * 12), b.begin() + long(at.triangles + 2 + 70 * 13),
                     b.begin() + long(at.triangles + 2 + 70 * 24));
    std::string why;
    EXPECT_EQ(ours(b, &why), nullptr);
    EXPECT_NE(why.find("another material"), std::string::npos) << why;
    // knee -> hip -> knee: the hip joint (the second) names the knee as its parent.
    b = plain;
    const size_t hip = at.joints + 2 + 93 + 16 * 2;
    std::memcpy(&b[hip + 1 + 32], "knee", 5);
    EXPECT_EQ(ours(b, &why), nullptr);
    EXPECT_NE(why.find("its own ancestor"), std::string::npos) << why;
}

} // namespace
