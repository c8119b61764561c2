// texgen: writes the dev server's texture set into a folder.
//
//   texgen FOLDER
//
// Exits 0 when every file was written, 1 when one could not be, 2 on a bad option.
#include <iostream>

#include "TextureSet.h"

int main(int argc, char** argv)
{
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "texgen: usage: texgen FOLDER" << std::endl;
        return 2;
    }
    std::string error;
    if (!texgen::writeTextureSet(argv[1], error)) {
        std::cerr << "texgen: " << error << std::endl;
        return 1;
    }
    return 0;
}
