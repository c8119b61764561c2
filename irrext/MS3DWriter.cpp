/*
 * Encodes a model kept in Irrlicht's coordinates into Milkshape 3D bytes and loads such bytes back
 * through the scene manager's mesh loaders. The encoder works in two stages: it walks the model
 * and refuses, with a reason, whatever breaks its checks, then writes vertices, triangles, groups,
 * materials, timing and joints in one forward pass. Each table starts with its own count, so the
 * count and the records after it must change together. The group table relies on the triangles
 * having been written group by group just before it.
 */
#include "MS3DWriter.h"

#include <cmath>
#include <cstring>

namespace irr {
namespace scene {

namespace {

constexpr size_t NAME_BYTES = 32;
constexpr size_t TEXTURE_BYTES = 128;
constexpr s32 MAX_JOINTS = 127; // a vertex names its joint in a signed byte

// Appends values to a byte vector it doesn't own, low byte first whatever the host's byte order.
// The vector must outlive the sink.
class ByteSink {
public:
    explicit ByteSink(std::vector<u8>& out) : out_(out) {}
    void u8v(u8 v) { out_.push_back(v); }
    void u16v(u16 v) {
        out_.push_back(static_cast<u8>(v & 0xff));
        out_.push_back(static_cast<u8>(v >> 8));
    }
    void s32v(s32 v) {
        const u32 u = static_cast<u32>(v);
        // The low byte goes first: 4 becomes the bytes 4, 0, 0, 0.
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<u8>((u >> (8 * i)) & 0xff));
    }
    void f32v(f32 v) {
        u32 u;
        // Copies the float's bit pattern instead of converting its value, so 1.0 is stored as
        // 0x3f800000, not as the integer 1.
        std::memcpy(&u, &v, sizeof u);
        s32v(static_cast<s32>(u));
    }
    void vec(const core::vector3df& v) {
        f32v(v.X);
        f32v(v.Y);
        f32v(v.Z);
    }
    void text(const std::string& s, size_t width) {
        // Always writes exactly `width` bytes: a shorter string is padded with zeros and a longer
        // one is cut. Callers check lengths first where a cut name would matter.
        for (size_t i = 0; i < width; ++i) out_.push_back(i < s.size() ? static_cast<u8>(s[i]) : 0);
    }

private:
    std::vector<u8>& out_;
};

// Returns false in every case, so a check can report its reason and leave the encoder in one
// statement; a null `error` just drops the reason.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Irrlicht's left-handed position or direction in the file's right-handed frame.
core::vector3df toFile(const core::vector3df& v) { return core::vector3df(v.X, v.Y, -v.Z); }

// Irrlicht Euler degrees as the file's radians: mirroring Z turns the rotations about X and Y
// the other way and leaves the one about Z.
core::vector3df rotationToFile(const core::vector3df& degrees) {
    // Degrees (90, 0, 45) become about (-1.571, 0, 0.785) radians.
    return core::vector3df(-degrees.X, -degrees.Y, degrees.Z) * core::DEGTORAD;
}

} // namespace

// Linear search by exact name. With duplicate names the first joint wins, which is also how the
// reader resolves a parent.
s32 SMS3DModel::findJoint(const std::string& name) const {
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == name) return static_cast<s32>(i);
    return -1;
}

void SMS3DModel::addBox(u32 group, const core::vector3df& mn, const core::vector3df& mx, s32 joint,
                        const core::rect<f32>& uv) {
    // Only ever grows the list: asking for group 2 of an empty model also makes groups 0 and 1,
    // empty and without a material. This comes before the reference below is taken, since a resize
    // could move the groups.
    if (groups.size() <= group) groups.resize(group + 1);
    Group& g = groups[group];
    // Each face: its normal and its corners clockwise as seen from outside.
    struct Face {
        core::vector3df normal;
        core::vector3df corner[4];
    };
    const Face faces[6] = {
        {{0, 0, -1}, {{mn.X, mx.Y, mn.Z}, {mx.X, mx.Y, mn.Z}, {mx.X, mn.Y, mn.Z}, {mn.X, mn.Y, mn.Z}}},
        {{0, 0, 1}, {{mx.X, mx.Y, mx.Z}, {mn.X, mx.Y, mx.Z}, {mn.X, mn.Y, mx.Z}, {mx.X, mn.Y, mx.Z}}},
        {{-1, 0, 0}, {{mn.X, mx.Y, mx.Z}, {mn.X, mx.Y, mn.Z}, {mn.X, mn.Y, mn.Z}, {mn.X, mn.Y, mx.Z}}},
        {{1, 0, 0}, {{mx.X, mx.Y, mn.Z}, {mx.X, mx.Y, mx.Z}, {mx.X, mn.Y, mx.Z}, {mx.X, mn.Y, mn.Z}}},
        {{0, 1, 0}, {{mn.X, mx.Y, mx.Z}, {mx.X, mx.Y, mx.Z}, {mx.X, mx.Y, mn.Z}, {mn.X, mx.Y, mn.Z}}},
        {{0, -1, 0}, {{mn.X, mn.Y, mn.Z}, {mx.X, mn.Y, mn.Z}, {mx.X, mn.Y, mx.Z}, {mn.X, mn.Y, mx.Z}}},
    };
    // Matches the corner order of the faces: top left, top right, bottom right, bottom left as
    // seen from outside.
    const core::vector2df cornerUV[4] = {{uv.UpperLeftCorner.X, uv.UpperLeftCorner.Y},
                                         {uv.LowerRightCorner.X, uv.UpperLeftCorner.Y},
                                         {uv.LowerRightCorner.X, uv.LowerRightCorner.Y},
                                         {uv.UpperLeftCorner.X, uv.LowerRightCorner.Y}};
    for (const Face& f : faces) {
        // Each face gets four vertices of its own, so a box adds 24 vertices and 12 triangles. The
        // joint isn't checked here; writeMS3D refuses one that does not exist.
        const u16 base = static_cast<u16>(vertices.size());
        for (const auto& c : f.corner) vertices.push_back({c, joint});
        for (int half = 0; half < 2; ++half) {
            // Splits the face along the diagonal from corner 0 to corner 2 into (0, 1, 2) and (0,
            // 2, 3), which keeps both halves clockwise.
            const int idx[3] = {0, half == 0 ? 1 : 2, half == 0 ? 2 : 3};
            Triangle t;
            for (int k = 0; k < 3; ++k) {
                t.vertex[k] = static_cast<u16>(base + idx[k]);
                t.normal[k] = f.normal;
                t.uv[k] = cornerUV[idx[k]];
            }
            g.triangles.push_back(t);
        }
    }
}

bool writeMS3D(const SMS3DModel& m, std::vector<u8>& out, std::string* error) {
    size_t triangles = 0;
    for (const auto& g : m.groups) triangles += g.triangles.size();
    // Vertex and triangle counts are stored in 16 bits, so they are checked before the casts below
    // could drop the high bits.
    if (m.vertices.size() > 0xffff) return fail(error, "more than 65535 vertices");
    if (triangles > 0xffff) return fail(error, "more than 65535 triangles");
    if (m.groups.size() > 0xffff || m.materials.size() > 0xff)
        return fail(error, "too many groups or materials");
    if (m.joints.size() > static_cast<size_t>(MAX_JOINTS)) return fail(error, "more than 127 joints");
    // Written as a negated comparison so that a NaN rate is refused too.
    if (!(m.framesPerSecond >= 1.f)) return fail(error, "frames per second below 1");
    for (const auto& v : m.vertices)
        if (v.joint < -1 || v.joint >= static_cast<s32>(m.joints.size()))
            return fail(error, "a vertex follows a joint that does not exist");
    for (const auto& g : m.groups) {
        // A name may have at most 31 bytes, which leaves at least one zero byte to end it in its
        // 32-byte field.
        if (g.name.size() >= NAME_BYTES) return fail(error, "group name too long: " + g.name);
        if (g.material < -1 || g.material >= static_cast<s32>(m.materials.size()))
            return fail(error, "group " + g.name + " names a material that does not exist");
        for (const auto& t : g.triangles)
            for (u16 v : t.vertex)
                if (v >= m.vertices.size()) return fail(error, "a triangle names a vertex that does not exist");
    }
    for (const auto& mat : m.materials) {
        if (mat.name.size() >= NAME_BYTES) return fail(error, "material name too long: " + mat.name);
        if (mat.texture.size() >= TEXTURE_BYTES) return fail(error, "texture name too long: " + mat.texture);
    }
    for (const auto& j : m.joints) {
        // An empty name is refused because an empty parent field marks a root joint: the reader
        // would match the two and hang the roots under that joint.
        if (j.name.empty() || j.name.size() >= NAME_BYTES) return fail(error, "bad joint name: " + j.name);
        if (j.parent.size() >= NAME_BYTES || (!j.parent.empty() && m.findJoint(j.parent) < 0))
            return fail(error, "joint " + j.name + " has an unknown parent " + j.parent);
        if (j.rotationKeys.size() > 0xffff || j.positionKeys.size() > 0xffff)
            return fail(error, "too many keys on joint " + j.name);
    }

    // Cleared only once the checks have passed, so a refused model leaves the caller's bytes as
    // they were.
    out.clear();
    ByteSink w(out);
    // Fills all ten bytes, with no terminating zero.
    w.text("MS3D000000", 10);
    w.s32v(4);

    w.u16v(static_cast<u16>(m.vertices.size()));
    for (const auto& v : m.vertices) {
        w.u8v(0);
        w.vec(toFile(v.pos));
        // Joint -1 becomes the byte 0xff. With at most 127 joints the highest index is 126, which
        // fits a signed byte.
        w.u8v(static_cast<u8>(static_cast<s8>(v.joint)));
        w.u8v(1);
    }

    // Triangles group by group, in group order: the loader hands out index runs that way.
    w.u16v(static_cast<u16>(triangles));
    for (size_t gi = 0; gi < m.groups.size(); ++gi)
        for (const auto& t : m.groups[gi].triangles) {
            w.u16v(0);
            // The loader reads the corners last to first.
            for (int k = 2; k >= 0; --k) w.u16v(t.vertex[k]);
            // Normals and texture coordinates are reversed like the indices, so each stays with
            // its corner. The three U values come before the three V values.
            for (int k = 2; k >= 0; --k) w.vec(toFile(t.normal[k]));
            for (int k = 2; k >= 0; --k) w.f32v(t.uv[k].X);
            for (int k = 2; k >= 0; --k) w.f32v(t.uv[k].Y);
            w.u8v(1);
            w.u8v(static_cast<u8>(gi));
        }

    w.u16v(static_cast<u16>(m.groups.size()));
    u16 first = 0;
    for (const auto& g : m.groups) {
        w.u8v(0);
        w.text(g.name, NAME_BYTES);
        w.u16v(static_cast<u16>(g.triangles.size()));
        // Numbers continue from the previous group, following the order in which the triangles
        // were written: groups of 12 and 2 triangles list 0 to 11, then 12 and 13. The total was
        // limited to 65535, so the sum doesn't wrap.
        for (size_t i = 0; i < g.triangles.size(); ++i) w.u16v(static_cast<u16>(first + i));
        first = static_cast<u16>(first + g.triangles.size());
        // 0xff means no material. It can't clash with a real index, since at most 255 materials
        // make 254 the highest.
        w.u8v(g.material < 0 ? 0xff : static_cast<u8>(g.material));
    }

    w.u16v(static_cast<u16>(m.materials.size()));
    for (const auto& mat : m.materials) {
        w.text(mat.name, NAME_BYTES);
        const video::SColorf& d = mat.diffuse;
        // Ambient as diffuse, so a model lit only by ambient light shows its colours.
        for (int pass = 0; pass < 2; ++pass) {
            w.f32v(d.r);
            w.f32v(d.g);
            w.f32v(d.b);
            w.f32v(d.a);
        }
        for (int i = 0; i < 4; ++i) w.f32v(i == 3 ? 1.f : 0.f); // specular
        for (int i = 0; i < 4; ++i) w.f32v(i == 3 ? 1.f : 0.f); // emissive
        w.f32v(0.f);   // shininess
        w.f32v(1.f);   // transparency (opaque)
        w.u8v(0);      // mode
        w.text(mat.texture, TEXTURE_BYTES);
        w.text("", TEXTURE_BYTES);
    }

    f32 lastFrame = 0.f;
    for (const auto& j : m.joints) {
        for (const auto& k : j.rotationKeys) lastFrame = std::max(lastFrame, k.frame);
        for (const auto& k : j.positionKeys) lastFrame = std::max(lastFrame, k.frame);
    }
    const f32 fps = m.framesPerSecond;
    // The loader turns a key's time t into frame t * fps - 1.
    auto timeOf = [fps](f32 frame) { return (frame + 1.f) / fps; };
    w.f32v(fps);
    w.f32v(0.f);
    // Rounds a fractional last key up, then adds one because frames count from 0: a last key at
    // 10.5 gives 12, and a model without keys gives 1.
    w.s32v(static_cast<s32>(std::ceil(lastFrame)) + 1);

    w.u16v(static_cast<u16>(m.joints.size()));
    for (const auto& j : m.joints) {
        w.u8v(0);
        w.text(j.name, NAME_BYTES);
        w.text(j.parent, NAME_BYTES);
        w.vec(rotationToFile(j.rotation));
        w.vec(toFile(j.position));
        w.u16v(static_cast<u16>(j.rotationKeys.size()));
        w.u16v(static_cast<u16>(j.positionKeys.size()));
        for (const auto& k : j.rotationKeys) {
            w.f32v(timeOf(k.frame));
            // Keys go through the same conversions as the bind pose, as they are relative to it
            // and must be mirrored alike.
            w.vec(rotationToFile(k.value));
        }
        for (const auto& k : j.positionKeys) {
            w.f32v(timeOf(k.frame));
            w.vec(toFile(k.value));
        }
    }
    return true;
}

ISkinnedMesh* loadMS3D(ISceneManager* smgr, const std::vector<u8>& bytes, const io::path& name) {
    if (!smgr || bytes.empty()) return nullptr;
    // The file reads straight from the caller's bytes, and `false` tells it not to free them on
    // drop. It is dropped before returning, while the bytes are still alive.
    io::IReadFile* file = smgr->getFileSystem()->createMemoryReadFile(
        const_cast<u8*>(bytes.data()), static_cast<s32>(bytes.size()), name, false);
    if (!file) return nullptr;
    IAnimatedMesh* mesh = nullptr;
    // Goes from the last registered loader to the first, so one added later takes precedence, and
    // stops at the first that yields a mesh.
    for (u32 i = smgr->getMeshLoaderCount(); i-- > 0 && !mesh;) {
        IMeshLoader* loader = smgr->getMeshLoader(i);
        if (!loader->isALoadableFileExtension(name)) continue;
        // An earlier loader may have failed partway through and left the read position elsewhere.
        file->seek(0);
        mesh = loader->createMesh(file);
    }
    file->drop();
    // The cast below is valid only for skinned meshes, so another kind is released and refused. A
    // null mesh passes through as null.
    if (mesh && mesh->getMeshType() != EAMT_SKINNED) {
        mesh->drop();
        return nullptr;
    }
    return static_cast<ISkinnedMesh*>(mesh);
}

} // namespace scene
} // namespace irr
