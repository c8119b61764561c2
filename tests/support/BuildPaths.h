#pragma once
// Where a test finds the source tree and the build's products. CTest hands the folders over in
// VX_SOURCE_DIR and VX_BUILD_DIR; a test program run by hand falls back to the folders around
// its own executable (build/<preset>/tests/test_x).

#include <string>

namespace vxtest {

std::string sourceDir();
std::string buildDir();
// The resource pack the build made (assets/), and the tool that makes one.
std::string packDir();
std::string packTool();
// Where a test keeps a picture it drew for people to look at: <build>/pictures/<name> (the
// folder is made when missing), never the folder the test happens to run in.
std::string keptPicture(const std::string& name);

} // namespace vxtest
