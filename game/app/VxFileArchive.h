#pragma once
// A 3D-library file archive that reads every file through the 2D engine's current file
// utilities (normally VxFileUtils), so the 3D library finds resources by their plain names
// wherever and under whatever stored name they lie. Mounted on the device's file system with
// addFileArchive.

#include <IFileArchive.h>
#include <IFileList.h>

// An archive file list with no entries whose findFile asks the 2D file utilities instead.
class VxFileList : public irr::io::IFileList {
public:
    irr::u32 getFileCount() const override { return 0; }
    const irr::io::path& getFileName(irr::u32 index) const override { return m_empty; }
    const irr::io::path& getFullFileName(irr::u32 index) const override { return m_empty; }
    irr::u32 getFileSize(irr::u32 index) const override { return 0; }
    irr::u32 getFileOffset(irr::u32 index) const override { return 0; }
    irr::u32 getID(irr::u32 index) const override { return 0; }
    bool isDirectory(irr::u32 index) const override { return false; }
    // 0 when the 2D file utilities report that the name exists, else -1.
    irr::s32 findFile(const irr::io::path& filename, bool isFolder = false) const override;
    const irr::io::path& getPath() const override { return m_empty; }
    irr::u32 addItem(const irr::io::path& fullPath, irr::u32 offset, irr::u32 size,
                     bool isDirectory, irr::u32 id = 0) override
    {
        return static_cast<irr::u32>(-1);
    }
    void sort() override {}

private:
    irr::io::path m_empty;
};

class VxFileArchive : public irr::io::IFileArchive {
public:
    static const char* const kArchiveName;

    // The file's bytes, found through the 2D file utilities' full path for the name, in a
    // VxMemoryReadFile that owns them and carries the requested name; null when there are
    // none. The caller drops the file.
    irr::io::IReadFile* createAndOpenFile(const irr::io::path& filename) override;
    // Files have no index here: always null.
    irr::io::IReadFile* createAndOpenFile(irr::u32 index) override { return nullptr; }
    const irr::io::IFileList* getFileList() const override { return &m_fileList; }
    const char* getArchiveName() const { return kArchiveName; }

private:
    VxFileList m_fileList;
};
