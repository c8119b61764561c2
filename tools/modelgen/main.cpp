// vxmodelgen OUTDIR: writes the game's own models and their textures into OUTDIR.
#include "GameModels.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

// Exits with 2 on a wrong argument count and 1 on any standard exception; files already renamed
// before a failure stay in the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vxmodelgen OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir(argv[1]);
        std::filesystem::create_directories(dir);
        // The whole list is built before the first pass, so a model that does not encode throws
        // before any file is written.
        for (const vxmodels::ModelFile& f : vxmodels::buildGameModels()) {
            const std::filesystem::path target = dir / f.name;
            const std::filesystem::path partial = dir / (f.name + ".part");
            {
                std::ofstream out(partial, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
                if (!out) throw std::runtime_error("cannot write " + partial.string());
            }
            // The inner block has ended, so the stream is closed before its file is renamed over
            // any earlier target.
            std::filesystem::rename(partial, target);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vxmodelgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
