/*
 * Answers the 3D library's lookups and opens by forwarding each name to the 2D engine's file
 * utilities, loading a file whole into memory.
 */
#include "VxFileArchive.h"

#include "VxMemoryReadFile.h"
#include "platform/FileUtils.h"

const char* const VxFileArchive::kArchiveName = "ombrix_fileutils";

irr::s32 VxFileList::findFile(const irr::io::path& filename, bool isFolder) const
{
    // Folder requests get the same file test, and 0 means found, not a position in the list.
    return e2d::FileUtils::getInstance()->isFileExist(filename.c_str()) ? 0 : -1;
}

irr::io::IReadFile* VxFileArchive::createAndOpenFile(const irr::io::path& filename)
{
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(filename.c_str());
    ssize_t size = 0;
    unsigned char* data = files->getFileData(fullPath, "rb", &size);
    if (!data)
        return nullptr;
    return new VxMemoryReadFile(data, static_cast<long>(size), filename, true);
}
