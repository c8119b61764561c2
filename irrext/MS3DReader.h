#pragma once
// Reads Milkshape 3D models (versions 3 and 4) from bytes that come from outside, checking
// every count, size, offset and index against the data before it is used, so a cut or altered
// file is refused instead of being read past its end.
//
// A model that reads gives the same skinned mesh as Irrlicht 1.8's own Milkshape loader makes
// of it, quirks included, so models made for that loader look the same:
//   - positions, normals and joint translations have Z negated, rotations about X and Y change
//     sign, and each triangle's corners are taken last to first;
//   - one mesh buffer per material (one when there is none); a triangle's corners go to the
//     buffer of its group's material (255, no material, is the first), coloured with the
//     material's diffuse colour; equal corners (same position, normal and texture coordinate)
//     share one vertex (the loader also merges corners that differ by less than 1e-6, which
//     only makes a vertex fewer where the two look the same);
//   - each group, in group order, takes the next run of three indices per triangle it counts
//     from the triangles in file order (the triangle numbers a group lists are not read);
//   - a key at time t is at frame t x fps - 1 (fps below 1 counts as 1); a rotation key is the
//     bind rotation followed by the key's, a position key the bind position plus the key's;
//   - a joint's parent is the first joint named as its parent field says (exactly, an empty
//     name too); a joint starts from its bind translation and from its bind rotation's angles
//     in degrees read as radians (which only shows on a joint with position keys and no
//     rotation keys);
//   - vertex extras give up to four joints per vertex, with weights out of 255 (sub-version
//     1) or 100 (any other): the vertex's own joint and the first two extra ones where their
//     weight is not 0, the third extra one with what is left when that is above 0; a joint
//     that does not exist adds nothing and its weight counts as 0, and when all three count
//     as 0 the vertex's own joint takes the whole. finalize() makes the weights sum to 1;
//   - comments and joint extras are skipped, and nothing after the joint extras is read;
//   - a material's colours (values that are no number at all become 0) and shininess are
//     kept; its texture name is trimmed and stripped of its folder and handed to the caller's
//     lookup (none: no texture); its alpha map, transparency and mode are not used.
//
// Refused (null, with the reason): a wrong signature or version; any section reaching past
// the end, including comments, vertex extras and joint extras that are begun and not whole;
// a triangle naming a vertex or group outside its table, a group naming a material that does
// not exist; group runs that need more triangles than there are or pick indices of another
// buffer's vertices; more than 65536 vertices in one buffer; a joint that is its own
// ancestor; a position, normal, texture coordinate, rotation or key that is not a finite
// number, frames per second that are infinite, a key frame beyond 2^24.
//
// Threads: any thread; the mesh is made through the scene manager and finalized.

#include <irrlicht.h>

#include <cstddef>
#include <functional>
#include <string>

namespace irr {
namespace scene {

// A material's texture by file name (no folder); null for none.
using MS3DTextureLookup = std::function<video::ITexture*(const std::string& name)>;

// The model in `data`, with one reference for the caller and out of the mesh cache; null,
// with the reason in `error` when given, when the bytes are not a well-formed model.
ISkinnedMesh* readMS3D(ISceneManager* smgr, const u8* data, size_t size, std::string* error = nullptr,
                       const MS3DTextureLookup& textures = MS3DTextureLookup());

} // namespace scene
} // namespace irr
