/*
 * Decodes a Milkshape 3D model from memory and builds an Irrlicht skinned mesh from it. Reader
 * first walks the bytes in file order through a Cursor, filling plain vectors and checking counts
 * and indices, and only then creates the mesh and adds buffers, joints and geometry, in that
 * order. The build steps mostly index those vectors without checking again, so a check dropped
 * from the parsing half becomes a read out of bounds in the other half. A problem at either stage
 * is thrown as a Failure, which readMS3D turns into a null result and a message.
 */
#include "MS3DReader.h"

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

namespace irr {
namespace scene {

namespace {

constexpr size_t kHeaderBytes = 14;
constexpr size_t kNameBytes = 32;
constexpr size_t kTextureBytes = 128;
constexpr size_t kVertexBytes = 15;
constexpr size_t kTriangleBytes = 70;
constexpr size_t kMaterialBytes = 361;
constexpr size_t kJointBytes = 93;
constexpr size_t kKeyBytes = 16;
constexpr u8 kNoMaterial = 255;
// 16-bit indices reach this many vertices in one buffer.
constexpr size_t kMaxBufferVertices = 65536;
// Frames stay whole numbers up to here, and frame counts fit every integer type they meet.
constexpr f32 kMaxFrame = 16777216.f;

struct Failure {
    std::string why;
};

// Reads little-endian values from a byte range it does not own. The reading methods do not check
// the end themselves: a need covering their bytes has to come first, or they run past the data.
class Cursor {
public:
    Cursor(const u8* data, size_t size) : data_(data), size_(size) {}

    size_t left() const { return size_ - pos_; }
    // Fails with `what` unless `count` items of `each` bytes remain.
    void need(size_t count, size_t each, const char* what) const {
        // Dividing what is left avoids the overflow that count * each could have. With 20 bytes
        // left and records of 15, 20 / 15 is 1, so a count of 2 fails.
        if (each != 0 && count > left() / each) throw Failure{std::string("cut short in ") + what};
    }
    u8 byte() { return data_[pos_++]; }
    u16 u16v() {
        const u16 v = static_cast<u16>(data_[pos_] | data_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    u32 u32v() {
        u32 v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | data_[pos_ + static_cast<size_t>(i)];
        pos_ += 4;
        return v;
    }
    f32 f32v() {
        const u32 bits = u32v();
        f32 v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // A fixed-width text field up to its first zero byte.
    std::string text(size_t width) {
        // The search for the zero byte stops at the field's width, so a field filled to the end
        // needs no terminator; the position moves the full width either way.
        const char* p = reinterpret_cast<const char*>(data_ + pos_);
        pos_ += width;
        return std::string(p, strnlen(p, width));
    }
    void skip(size_t count) { pos_ += count; }

private:
    const u8* data_;
    size_t size_;
    size_t pos_ = 0;
};

f32 finite(f32 v, const char* what) {
    if (!std::isfinite(v)) throw Failure{std::string("a number that is not finite in ") + what};
    return v;
}

// A position or direction in Irrlicht's left-handed frame.
core::vector3df readVector(Cursor& c, const char* what) {
    // Separate declarations fix the order of the three reads; as arguments of one call they could
    // run in any order and mix up the axes.
    const f32 x = finite(c.f32v(), what), y = finite(c.f32v(), what), z = finite(c.f32v(), what);
    return core::vector3df(x, y, -z);
}

// Euler radians in Irrlicht's frame: mirroring Z turns rotations about X and Y the other way.
core::vector3df readRotation(Cursor& c, const char* what) {
    const f32 x = finite(c.f32v(), what), y = finite(c.f32v(), what), z = finite(c.f32v(), what);
    return core::vector3df(-x, -y, z);
}

video::SColor readColour(Cursor& c) {
    f32 v[4];
    for (f32& f : v) {
        // Irrlicht's conversion wraps values past 1 as the loader's did; only numbers it
        // cannot turn into an integer at all become 0.
        f = c.f32v();
        if (!(std::fabs(f) <= 1e6f)) f = 0.f;
    }
    return video::SColorf(v[0], v[1], v[2], v[3]).toSColor();
}

// Keeps the bare file name, whichever slash the path uses: " C:\art\skin.png " gives skin.png. A
// field of blanks, or a path ending in a slash, gives an empty name, and makeBuffers then asks for
// no texture.
std::string textureFileName(std::string name) {
    const size_t first = name.find_first_not_of(" \t\n\r");
    if (first == std::string::npos) return "";
    name = name.substr(first, name.find_last_not_of(" \t\n\r") - first + 1);
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The joint is signed, so a byte of 255 becomes -1, which jointAt answers with null: the vertex
// hangs on no joint.
struct Vertex {
    core::vector3df pos;
    s8 joint;
};

struct Triangle {
    u16 vertex[3];
    core::vector3df normal[3];
    core::vector2df uv[3];
    u8 group;
};

struct Group {
    u16 triangles;
    u8 material;
};

// Up to three more joints for a vertex. The weights do not line up with them: weight[0] belongs to
// the vertex's own joint, weight[1] and weight[2] to joint[0] and joint[1], and joint[2] gets what
// is left.
struct Weights {
    s8 joint[3];
    u8 weight[3];
};

// Equal corners share a vertex: the key is the exact bits of position, normal and texture
// coordinate (the colour is the buffer's), with -0 read as 0.
struct CornerKey {
    u32 bits[8];
    bool operator==(const CornerKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};

struct CornerHash {
    size_t operator()(const CornerKey& k) const {
        size_t h = 1469598103934665603ull;
        for (u32 b : k.bits) h = (h ^ b) * 1099511628211ull;
        return h;
    }
};

CornerKey cornerKey(const video::S3DVertex& v) {
    const f32 f[8] = {v.Pos.X, v.Pos.Y, v.Pos.Z, v.Normal.X, v.Normal.Y, v.Normal.Z, v.TCoords.X, v.TCoords.Y};
    CornerKey k;
    for (int i = 0; i < 8; ++i) {
        const f32 x = f[i] == 0.f ? 0.f : f[i];
        std::memcpy(&k.bits[i], &x, sizeof x);
    }
    return k;
}

// Serves one file and one call of read. It owns the mesh while building, so a Failure thrown
// halfway drops it in the destructor. The texture lookup is held by reference and must outlive the
// Reader.
class Reader {
public:
    Reader(ISceneManager* smgr, const u8* data, size_t size, const MS3DTextureLookup& textures)
        : smgr_(smgr), c_(data, size), textures_(textures) {}
    ~Reader() {
        if (mesh_) mesh_->drop();
    }

    // The parsing calls follow the layout of the file, since the cursor only moves forward. The
    // build calls depend on each other too: makeGeometry puts vertices into the buffers and
    // weights into the joints, so both must exist by then.
    ISkinnedMesh* read() {
        header();
        vertices();
        triangles();
        groups();
        materials();
        animation();
        extras();
        mesh_ = smgr_->createSkinnedMesh();
        if (!mesh_) throw Failure{"no skinned mesh could be made"};
        makeBuffers();
        makeJoints();
        makeGeometry();
        mesh_->setAnimationSpeed(fps_);
        mesh_->finalize();
        ISkinnedMesh* done = mesh_;
        // Clearing the member hands the reference to the caller; the destructor would otherwise
        // drop the mesh being returned.
        mesh_ = nullptr;
        return done;
    }

private:
    struct Material {
        video::SColor ambient, diffuse, specular, emissive;
        f32 shininess;
        std::string texture;
    };
    // A rotation in radians or an offset, both relative to the joint's rest pose; makeJoints
    // combines them with it.
    struct Key {
        f32 frame;
        core::vector3df value;
    };
    struct Joint {
        std::string name, parent;
        core::vector3df rotation, position;
        std::vector<Key> rotationKeys, positionKeys;
    };

    void header() {
        c_.need(1, kHeaderBytes, "the header");
        if (c_.text(10) != "MS3D000000") throw Failure{"not a Milkshape 3D file"};
        const s32 version = static_cast<s32>(c_.u32v());
        if (version < 3 || version > 4) throw Failure{"version " + std::to_string(version) + " is not read"};
    }

    void vertices() {
        c_.need(1, 2, "the vertex count");
        const u16 count = c_.u16v();
        c_.need(count, kVertexBytes, "the vertices");
        vertices_.resize(count);
        for (Vertex& v : vertices_) {
            c_.byte(); // flags
            v.pos = readVector(c_, "a vertex");
            v.joint = static_cast<s8>(c_.byte());
            c_.byte(); // reference count
        }
    }

    void triangles() {
        c_.need(1, 2, "the triangle count");
        const u16 count = c_.u16v();
        c_.need(count, kTriangleBytes, "the triangles");
        triangles_.resize(count);
        for (Triangle& t : triangles_) {
            c_.u16v(); // flags
            for (u16& v : t.vertex) {
                v = c_.u16v();
                // Checked here because makeGeometry and weigh use these numbers as indices without
                // looking again.
                if (v >= vertices_.size())
                    throw Failure{"a triangle names vertex " + std::to_string(v) + " of " +
                                  std::to_string(vertices_.size())};
            }
            for (core::vector3df& n : t.normal) n = readVector(c_, "a normal");
            for (core::vector2df& uv : t.uv) uv.X = finite(c_.f32v(), "a texture coordinate");
            for (core::vector2df& uv : t.uv) uv.Y = finite(c_.f32v(), "a texture coordinate");
            c_.byte(); // smoothing group
            t.group = c_.byte();
        }
    }

    void groups() {
        c_.need(1, 2, "the group count");
        const u16 count = c_.u16v();
        groups_.resize(count);
        for (Group& g : groups_) {
            // A group's length depends on its triangle count, so it is checked in steps: 35 bytes
            // up to the count, 2 per triangle, 1 for the material. Two triangles make 40 bytes.
            c_.need(1, 1 + kNameBytes + 2, "a group");
            c_.skip(1 + kNameBytes); // flags, name
            g.triangles = c_.u16v();
            c_.need(g.triangles, 2, "a group's triangles");
            c_.skip(size_t(g.triangles) * 2);
            c_.need(1, 1, "a group");
            g.material = c_.byte();
        }
        for (const Triangle& t : triangles_)
            if (t.group >= groups_.size())
                throw Failure{"a triangle names group " + std::to_string(t.group) + " of " +
                              std::to_string(groups_.size())};
    }

    void materials() {
        c_.need(1, 2, "the material count");
        const u16 count = c_.u16v();
        c_.need(count, kMaterialBytes, "the materials");
        materials_.resize(count);
        for (Material& m : materials_) {
            c_.skip(kNameBytes);
            m.ambient = readColour(c_);
            m.diffuse = readColour(c_);
            m.specular = readColour(c_);
            m.emissive = readColour(c_);
            m.shininess = c_.f32v();
            if (!std::isfinite(m.shininess)) m.shininess = 0.f;
            c_.f32v(); // transparency
            c_.byte(); // mode
            m.texture = textureFileName(c_.text(kTextureBytes));
            c_.skip(kTextureBytes); // alpha map
        }
        // A file without materials still gets one buffer, so material 0 is accepted there and 1 is
        // not. 255 means no material and lands in buffer 0.
        const size_t buffers = materials_.empty() ? 1 : materials_.size();
        for (const Group& g : groups_)
            if (g.material != kNoMaterial && g.material >= buffers)
                throw Failure{"a group names material " + std::to_string(g.material) + " of " +
                              std::to_string(materials_.size())};
    }

    f32 frameOf(f32 time) const {
        // Turns seconds into a frame number one lower than the product: at 25 frames per second,
        // time 1 is frame 24 and time 0 is frame -1. The negated comparison below also refuses
        // NaN.
        const f32 frame = time * fps_ - 1.f;
        if (!(std::fabs(frame) <= kMaxFrame)) throw Failure{"a key frame out of range"};
        return frame;
    }

    void animation() {
        c_.need(1, 12 + 2, "the animation header");
        fps_ = c_.f32v();
        // NaN and rates below 1 become 1. Infinity passes this line and is refused by the next.
        // The rate must be settled before the joints are read, as their key times go through
        // frameOf.
        if (!(fps_ >= 1.f)) fps_ = 1.f;
        if (!std::isfinite(fps_)) throw Failure{"frames per second that are not finite"};
        c_.skip(8); // current time, total frames
        const u16 count = c_.u16v();
        joints_.resize(count);
        for (Joint& j : joints_) {
            c_.need(1, kJointBytes, "a joint");
            c_.byte(); // flags
            j.name = c_.text(kNameBytes);
            j.parent = c_.text(kNameBytes);
            j.rotation = readRotation(c_, "a joint");
            j.position = readVector(c_, "a joint");
            const u16 rotations = c_.u16v(), positions = c_.u16v();
            c_.need(size_t(rotations) + positions, kKeyBytes, "a joint's keys");
            j.rotationKeys.resize(rotations);
            for (Key& k : j.rotationKeys) {
                k.frame = frameOf(c_.f32v());
                k.value = readRotation(c_, "a rotation key");
            }
            j.positionKeys.resize(positions);
            for (Key& k : j.positionKeys) {
                k.frame = frameOf(c_.f32v());
                k.value = readVector(c_, "a position key");
            }
        }
        parents();
    }

    // Each joint's parent: the first joint of that name (an empty name too: only a joint
    // without a name is called so). A chain that comes back on itself
    // would make the skeleton's walks endless.
    void parents() {
        std::unordered_map<std::string, size_t> first;
        // emplace leaves an existing entry alone, so of several joints with one name the lowest
        // index wins.
        for (size_t i = 0; i < joints_.size(); ++i) first.emplace(joints_[i].name, i);
        parent_.assign(joints_.size(), -1);
        for (size_t i = 0; i < joints_.size(); ++i) {
            auto it = first.find(joints_[i].parent);
            if (it != first.end()) parent_[i] = static_cast<long>(it->second);
        }
        // Walking marks joints on the chain being followed now, Done those whose chain is known to
        // end. Meeting a Walking joint means a loop: when 0 has parent 1 and 1 has parent 0, the
        // walk from 0 comes back to 0 and throws. Stopping at Done keeps the whole search linear.
        enum : u8 { Unseen, Walking, Done };
        std::vector<u8> state(joints_.size(), Unseen);
        std::vector<size_t> chain;
        for (size_t i = 0; i < joints_.size(); ++i) {
            long j = static_cast<long>(i);
            while (j >= 0 && state[size_t(j)] == Unseen) {
                state[size_t(j)] = Walking;
                chain.push_back(size_t(j));
                j = parent_[size_t(j)];
            }
            if (j >= 0 && state[size_t(j)] == Walking)
                throw Failure{"joint \"" + joints_[size_t(j)].name + "\" is its own ancestor"};
            for (size_t k : chain) state[k] = Done;
            chain.clear();
        }
    }

    // Comments, the vertex extras and the joint extras, each when bytes remain, and each
    // whole; only the vertex extras are used, and what follows the joint extras is not read.
    void extras() {
        if (c_.left() == 0) return;
        c_.need(1, 4, "the comments");
        c_.u32v(); // sub-version
        for (int list = 0; list < 4; ++list) {
            c_.need(1, 4, "the comments");
            const u32 count = c_.u32v();
            for (u32 i = 0; i < count; ++i) {
                c_.need(1, list < 3 ? 8 : 4, "a comment");
                if (list < 3) c_.u32v(); // the group, material or joint it belongs to
                const s32 length = static_cast<s32>(c_.u32v());
                if (length < 0) throw Failure{"a comment of negative length"};
                c_.need(size_t(length), 1, "a comment");
                c_.skip(size_t(length));
            }
        }
        if (c_.left() == 0) return;
        c_.need(1, 4, "the vertex extras");
        // Sub-version 1 holds weights out of 255; any other, weights out of 100 and 4 more bytes.
        weightsOutOf255_ = c_.u32v() == 1;
        const size_t each = weightsOutOf255_ ? 6 : 10;
        // Once this passes, weights_ gets one entry per vertex, which lets weigh index it by file
        // vertex number. A file that ends earlier leaves it empty, and weigh uses the single
        // joint.
        c_.need(vertices_.size(), each, "the vertex extras");
        weights_.resize(vertices_.size());
        for (Weights& w : weights_) {
            for (s8& j : w.joint) j = static_cast<s8>(c_.byte());
            for (u8& v : w.weight) v = c_.byte();
            c_.skip(each - 6);
        }
        if (c_.left() == 0) return;
        c_.need(1, 4, "the joint extras");
        c_.skip(4); // sub-version
        c_.need(joints_.size(), 12, "the joint extras"); // a colour each
    }

    void makeBuffers() {
        const size_t count = materials_.empty() ? 1 : materials_.size();
        for (size_t i = 0; i < count; ++i) {
            SSkinMeshBuffer* buffer = mesh_->addMeshBuffer();
            if (materials_.empty()) continue;
            const Material& m = materials_[i];
            video::SMaterial& out = buffer->Material;
            out.AmbientColor = m.ambient;
            out.DiffuseColor = m.diffuse;
            out.SpecularColor = m.specular;
            out.EmissiveColor = m.emissive;
            out.Shininess = m.shininess;
            if (!m.texture.empty() && textures_)
                if (video::ITexture* texture = textures_(m.texture)) out.setTexture(0, texture);
        }
    }

    // Makes one joint per file joint, in the same order, which lets file joint numbers index
    // getAllJoints. Keys are relative to the rest pose: a rest X of 2 and a position key of 0.5
    // store 2.5, and a key's rotation is multiplied onto the rest matrix.
    void makeJoints() {
        for (const Joint& j : joints_) {
            ISkinnedMesh::SJoint* joint = mesh_->addJoint(nullptr);
            joint->Name = j.name.c_str();
            joint->LocalMatrix.setRotationRadians(j.rotation);
            joint->LocalMatrix.setTranslation(j.position);
            joint->Animatedposition = joint->LocalMatrix.getTranslation();
            joint->Animatedrotation = core::quaternion(joint->LocalMatrix.getRotationDegrees());
            for (const Key& k : j.rotationKeys) {
                ISkinnedMesh::SRotationKey* key = mesh_->addRotationKey(joint);
                key->frame = k.frame;
                core::matrix4 turn;
                turn.setRotationRadians(k.value);
                key->rotation = core::quaternion(joint->LocalMatrix * turn);
                key->rotation.makeInverse();
            }
            for (const Key& k : j.positionKeys) {
                ISkinnedMesh::SPositionKey* key = mesh_->addPositionKey(joint);
                key->frame = k.frame;
                key->position = joint->LocalMatrix.getTranslation() + k.value;
            }
        }
        // Linked in a second pass, because a joint may name a parent that stands later in the
        // file.
        core::array<ISkinnedMesh::SJoint*>& all = mesh_->getAllJoints();
        for (size_t i = 0; i < parent_.size(); ++i)
            if (parent_[i] >= 0) all[u32(parent_[i])]->Children.push_back(all[u32(i)]);
    }

    ISkinnedMesh::SJoint* jointAt(s32 index) const {
        return index >= 0 && size_t(index) < joints_.size() ? mesh_->getAllJoints()[u32(index)] : nullptr;
    }

    void addWeight(s32 joint, u16 buffer, u32 vertex, f32 strength) {
        if (ISkinnedMesh::SJoint* j = jointAt(joint)) {
            ISkinnedMesh::SWeight* w = mesh_->addWeight(j);
            w->buffer_id = buffer;
            w->vertex_id = vertex;
            w->strength = strength;
        }
    }

    // Gives one buffer vertex its joint weights, from the vertex's own joint alone or from the
    // extras as well. With weights 50, 30 and 10 out of 100, the first three joints get 0.5, 0.3
    // and 0.1 and the fourth the remaining 0.1; if the second joint does not exist, its share
    // moves to the fourth, which gets 0.4.
    void weigh(u16 file, u16 buffer, u32 vertex) {
        if (weights_.empty()) {
            addWeight(vertices_[file].joint, buffer, vertex, 1.f);
            return;
        }
        const Weights& extra = weights_[file];
        const s32 joints[4] = {vertices_[file].joint, extra.joint[0], extra.joint[1], extra.joint[2]};
        // A weight of a joint that does not exist counts as 0, also for what is left.
        const f32 factor = weightsOutOf255_ ? 1.0f / 255.0f : 1.0f / 100.0f;
        f32 w[4];
        for (int i = 0; i < 3; ++i) w[i] = jointAt(joints[i]) ? extra.weight[i] * factor : 0.f;
        w[3] = 1.f - w[0] - w[1] - w[2];
        if (w[0] == 0.f && w[1] == 0.f && w[2] == 0.f) w[0] = 1.f;
        // The remainder goes negative when the first three pass 1, as 60, 60 and 0 out of 100
        // leave -0.2, so the fourth is added only above 0.
        for (int i = 0; i < 4; ++i)
            if (i < 3 ? w[i] != 0.f : w[i] > 0.f) addWeight(joints[i], buffer, vertex, w[i]);
    }

    // Works in two passes. The first merges equal corners within each buffer and notes the buffer
    // index of every corner in triangle order; the second deals these indices out to the groups.
    void makeGeometry() {
        core::array<SSkinMeshBuffer*>& buffers = mesh_->getMeshBuffers();
        std::vector<std::unordered_map<CornerKey, u16, CornerHash>> seen(buffers.size());
        std::vector<u16> indices;
        indices.reserve(triangles_.size() * 3);
        for (const Triangle& t : triangles_) {
            const u8 material = groups_[t.group].material;
            const u16 b = material == kNoMaterial ? 0 : material;
            SSkinMeshBuffer* buffer = buffers[b];
            // Corners go in backwards because mirroring Z turns the winding of a triangle round.
            for (int k = 2; k >= 0; --k) {
                const video::S3DVertex v(vertices_[t.vertex[k]].pos, t.normal[k], buffer->Material.DiffuseColor,
                                         t.uv[k]);
                auto found = seen[b].find(cornerKey(v));
                if (found != seen[b].end()) {
                    indices.push_back(found->second);
                    continue;
                }
                const size_t index = buffer->Vertices_Standard.size();
                if (index >= kMaxBufferVertices) throw Failure{"more than 65536 vertices in one buffer"};
                buffer->Vertices_Standard.push_back(v);
                seen[b].emplace(cornerKey(v), u16(index));
                // Weights are added once, when the vertex is made; a corner that finds an existing
                // vertex takes that one's weights.
                weigh(t.vertex[k], b, u32(index));
                indices.push_back(u16(index));
            }
        }
        size_t next = 0;
        for (const Group& g : groups_) {
            SSkinMeshBuffer* buffer = buffers[g.material == kNoMaterial ? 0 : g.material];
            // Groups take consecutive runs: counts of 2 and 1 use indices 0 to 5 and 6 to 8.
            // Comparing with what is left keeps next within the list.
            if (size_t(g.triangles) * 3 > indices.size() - next)
                throw Failure{"the groups count more triangles than there are"};
            for (size_t i = 0; i < size_t(g.triangles) * 3; ++i) {
                const u16 index = indices[next++];
                if (index >= buffer->Vertices_Standard.size())
                    throw Failure{"a group takes a triangle of another material"};
                buffer->Indices.push_back(index);
            }
        }
    }

    ISceneManager* smgr_;
    Cursor c_;
    const MS3DTextureLookup& textures_;
    ISkinnedMesh* mesh_ = nullptr;
    std::vector<Vertex> vertices_;
    std::vector<Triangle> triangles_;
    std::vector<Group> groups_;
    std::vector<Material> materials_;
    f32 fps_ = 1.f;
    std::vector<Joint> joints_;
    std::vector<long> parent_;
    bool weightsOutOf255_ = false;
    std::vector<Weights> weights_;
};

} // namespace

// Returns a mesh the caller owns, or null with the reason in `error` if one was given; `error` is
// untouched on success. Exceptions other than the two kinds caught, from the texture lookup for
// instance, pass through.
ISkinnedMesh* readMS3D(ISceneManager* smgr, const u8* data, size_t size, std::string* error,
                       const MS3DTextureLookup& textures) {
    if (!smgr || (!data && size)) {
        if (error) *error = "nothing to read";
        return nullptr;
    }
    try {
        Reader reader(smgr, data, size, textures);
        return reader.read();
    } catch (const Failure& f) {
        if (error) *error = f.why;
    } catch (const std::bad_alloc&) {
        if (error) *error = "out of memory";
    }
    return nullptr;
}

} // namespace scene
} // namespace irr
