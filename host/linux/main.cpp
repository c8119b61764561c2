// voxelheim: the Linux host of the game client library.
#include "HostApp.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    HostApp app;
    return app.run(args);
}
