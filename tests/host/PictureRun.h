#pragma once
// The real program as the picture tests run it: joined to a devserver of the test, playing a
// script in a window (OpenGL, under the display) or headless (Burnings), its standard error kept
// in the test's folder as "client.err".
#include "BuildPaths.h"
#include "TempDir.h"

#include <cstdlib>
#include <string>

#include <sys/wait.h>

namespace vxtest {

// True when the program ran the script to its end and exited 0.
inline bool playPictureScript(TempDir& dir, bool opengl, const std::string& address, const std::string& name,
                              const std::string& script)
{
    const std::string cmd = std::string("'") + VOXELHEIM_BINARY + "'" + (opengl ? "" : " --headless") + " --assets '" +
                            packDir() + "' --user-dir '" + dir.file("user") + "' --join " + address + " --name " +
                            name + " --script '" + script + "' >/dev/null 2>'" + dir.file("client.err") + "'";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

} // namespace vxtest
