/*
 * Takes the source and build folders from the environment first and from the running program's
 * location otherwise; the pack, tool and picture paths are built on buildDir().
 */
#include "BuildPaths.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace vxtest {

namespace {

// build/<preset>, from build/<preset>/tests/<program>.
fs::path besideExecutable()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // For /src/build/dev/tests/test_x this gives /src/build/dev, and sourceDir() climbs two more
    // levels to /src. An unreadable link gives an empty path.
    return ec ? fs::path() : exe.parent_path().parent_path();
}

} // namespace

std::string sourceDir()
{
    if (const char* v = std::getenv("VX_SOURCE_DIR"))
        return v;
    const fs::path build = besideExecutable();
    return build.empty() ? "." : build.parent_path().parent_path().string();
}

std::string buildDir()
{
    if (const char* v = std::getenv("VX_BUILD_DIR"))
        return v;
    return besideExecutable().string();
}

std::string packDir()
{
    return buildDir() + "/pack";
}

std::string packTool()
{
    return buildDir() + "/assets/vxpack";
}

std::string keptPicture(const std::string& name)
{
    const fs::path folder = fs::path(buildDir()) / "pictures";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return (folder / name).string();
}

} // namespace vxtest
