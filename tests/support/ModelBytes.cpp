/*
 * Takes a generated model as a byte string and edits or extends it in place. MS3DLayout walks the
 * section counts once to find the offsets, and withExtras and damagedModels use its results to
 * append sections or to hit one exact field.
 */
#include "ModelBytes.h"

#include "GameModels.h"

#include <cstring>
#include <stdexcept>

namespace vxtest {

namespace {

uint16_t u16At(const std::string& b, size_t at)
{
    // The casts to unsigned char keep a byte of 0x80 or more from being sign-extended into the
    // other half.
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

void putU16At(std::string& b, size_t at, uint16_t v)
{
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>(v >> 8);
}

void putU32(std::string& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>(v >> (8 * i));
}

} // namespace

std::string gameModel(const std::string& name)
{
    for (const vxmodels::ModelFile& f : vxmodels::buildGameModels())
        if (f.name == name)
            return std::string(f.bytes.begin(), f.bytes.end());
    // Throwing keeps a misspelt name from passing for an empty model.
    throw std::runtime_error("no game model " + name);
}

MS3DLayout::MS3DLayout(const std::string& b)
{
    vertexCount = u16At(b, 14);
    // Vertices take 15 bytes each from offset 16: with 8 of them the triangle count is at 136, and
    // with 12 triangles the group count is at 136 + 2 + 840 = 978.
    triangles = 16 + size_t(vertexCount) * 15;
    triangleCount = u16At(b, triangles);
    groups = triangles + 2 + size_t(triangleCount) * 70;
    size_t at = groups + 2;
    // Groups vary in length, so they must be walked: a flag byte, a 32-byte name, the count, 2
    // bytes per triangle index and a material byte. One with 12 triangles takes 60 bytes.
    for (uint16_t g = 0, count = u16At(b, groups); g < count; ++g)
        at += 1 + 32 + 2 + size_t(u16At(b, at + 33)) * 2 + 1;
    materials = at;
    joints = materials + 2 + size_t(u16At(b, materials)) * 361 + 12;
    jointCount = u16At(b, joints);
}

std::string withExtras(std::string b, int32_t version)
{
    const MS3DLayout at(b);
    putU32(b, 1); // comments
    const std::string notes[3] = {"group note", "", "joint note"};
    for (const std::string& note : notes) {
        // An empty note is written as a count of 0 with no index or length after it.
        putU32(b, note.empty() ? 0 : 1);
        if (note.empty())
            continue;
        putU32(b, 0);
        putU32(b, static_cast<uint32_t>(note.size()));
        b += note;
    }
    putU32(b, 1);
    putU32(b, 5);
    b += "model";
    static const unsigned char weights[][6] = {
        {0xff, 0xff, 0xff, 0, 0, 0}, {0, 2, 3, 50, 30, 10}, {1, 0xff, 0xff, 60, 40, 0}, {3, 2, 0, 0, 0, 0},
        {2, 3, 1, 30, 30, 40},       {0, 1, 2, 200, 90, 0}, {9, 0x80, 2, 0, 1, 0},
    };
    putU32(b, static_cast<uint32_t>(version));
    for (uint16_t i = 0; i < at.vertexCount; ++i) {
        b.append(reinterpret_cast<const char*>(weights[i % (sizeof weights / sizeof weights[0])]), 6);
        // Version 1 has 6 bytes per vertex; the others written here have 10.
        if (version != 1)
            putU32(b, 0);
    }
    putU32(b, 1); // joint extras: a colour each
    b.append(size_t(at.jointCount) * 12, '\0');
    return b;
}

std::vector<DamagedModel> damagedModels()
{
    const std::string boar = gameModel("mob_boar.ms3d");
    const MS3DLayout at(boar);
    std::vector<DamagedModel> out;
    out.push_back({"three bytes of a model", boar.substr(0, 3)});
    // One byte: the high byte of the second corner of the sixth triangle's vertex.
    std::string b = boar;
    // A triangle starts with 2 bytes of flags, then three 2-byte corners, so byte 5 is the second
    // corner's high byte and the index becomes at least 0xa500, or 42240.
    b[at.triangles + 2 + 70 * 5 + 5] = static_cast<char>(0xa5);
    out.push_back({"a corner naming a vertex far past the last (one byte changed)", b});
    b = boar;
    const size_t count = at.groups + 2 + 33;
    putU16At(b, count, static_cast<uint16_t>(u16At(b, count) + 1));
    // The added index, 0, keeps the later sections readable; only the count is wrong.
    b.insert(count + 2, 2, '\0');
    out.push_back({"a group counting a triangle more than there are", b});
    b = boar;
    // The name follows the joint's flag byte and the parent's name follows it, 32 bytes each.
    std::memcpy(&b[at.joints + 2 + 1 + 32], &b[at.joints + 2 + 1], 32);
    out.push_back({"a joint that is its own parent", b});
    b = boar;
    putU32(b, 1); // comments: sub-version, five for the groups, the first 100 bytes long
    putU32(b, 5);
    putU32(b, 0);
    putU32(b, 100);
    b += "cut";
    out.push_back({"a comment running past the end", b});
    // 40 bytes are the joint count and 38 bytes of the first joint, which ends 5 bytes into its
    // parent's name.
    out.push_back({"cut inside the joints", boar.substr(0, at.joints + 40)});
    return out;
}

} // namespace vxtest
