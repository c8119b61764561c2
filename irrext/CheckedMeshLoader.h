#pragma once
// A mesh loader for scene managers that load files from outside (scene files name the meshes
// of their nodes): Milkshape models are read by readMS3D, their textures asked of the video
// driver by file name; any other file, and a model that does not read, gives an empty mesh
// and a line to the log callback. It claims every file, and Irrlicht asks the loader added
// last first and stops at the first mesh, so no loader added before it (Irrlicht's own) ever
// sees the bytes.
//
// Threads: the scene manager's.

#include <irrlicht.h>

#include <functional>
#include <string>

namespace irr {
namespace scene {

class CheckedMeshLoader : public IMeshLoader {
public:
    using Log = std::function<void(const std::string& line)>;
    // The largest file read; longer ones are refused unread.
    static constexpr long kMaxBytes = 64L << 20;

    CheckedMeshLoader(ISceneManager* smgr, Log log) : smgr_(smgr), log_(std::move(log)) {}
    bool isALoadableFileExtension(const io::path&) const override { return true; }
    IAnimatedMesh* createMesh(io::IReadFile* file) override;

private:
    ISceneManager* smgr_; // the scene manager owns its loaders
    Log log_;
};

// Adds a CheckedMeshLoader to the scene manager, which takes it over.
void addCheckedMeshLoader(ISceneManager* smgr, CheckedMeshLoader::Log log = CheckedMeshLoader::Log());

} // namespace scene
} // namespace irr
