/*
 * Hands the bytes of a .ms3d file to readMS3D and, when no model comes of it, logs the reason and
 * answers a finalized mesh without geometry.
 */
#include "CheckedMeshLoader.h"

#include "MS3DReader.h"

#include <vector>

namespace irr {
namespace scene {

IAnimatedMesh* CheckedMeshLoader::createMesh(io::IReadFile* file) {
    if (!file) return nullptr;
    std::string why = "only Milkshape 3D models are read";
    ISkinnedMesh* mesh = nullptr;
    const long size = file->getSize();
    if (core::hasFileExtension(file->getFileName(), "ms3d")) {
        // A size that is negative, zero or past kMaxBytes leaves the buffer empty, so a refused
        // file costs no memory.
        std::vector<u8> bytes(size > 0 && size <= kMaxBytes ? static_cast<size_t>(size) : 0);
        file->seek(0);
        if (size > kMaxBytes)
            why = "longer than a model may be";
        else if (file->read(bytes.data(), static_cast<u32>(bytes.size())) != static_cast<s32>(bytes.size()))
            why = "it could not be read";
        else
            mesh = readMS3D(smgr_, bytes.data(), bytes.size(), &why, [this](const std::string& name) {
                video::IVideoDriver* driver = smgr_->getVideoDriver();
                return driver ? driver->getTexture(name.c_str()) : nullptr;
            });
    }
    if (mesh) return mesh;
    if (log_) log_("cannot read the model \"" + std::string(file->getFileName().c_str()) + "\": " + why);
    // Not null: the loaders before this one would be asked next.
    mesh = smgr_->createSkinnedMesh();
    if (mesh) mesh->finalize();
    return mesh;
}

void addCheckedMeshLoader(ISceneManager* smgr, CheckedMeshLoader::Log log) {
    if (!smgr) return;
    CheckedMeshLoader* loader = new CheckedMeshLoader(smgr, std::move(log));
    smgr->addExternalMeshLoader(loader);
    // The manager took its own reference when the loader was added, so the one from new is given
    // up here and the loader lives as long as the manager holds it.
    loader->drop();
}

} // namespace scene
} // namespace irr
