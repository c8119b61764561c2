#pragma once
// A 3D-library read file over a block of bytes in memory. When it owns the block (a block
// from malloc, as the 2D file utilities hand out) it frees it when the file is dropped.

#include <IReadFile.h>
#include <path.h>

class VxMemoryReadFile : public irr::io::IReadFile {
public:
    VxMemoryReadFile(void* data, long size, const irr::io::path& fileName, bool ownsData);
    ~VxMemoryReadFile() override;

    // Copies the smaller of sizeToRead and the bytes left, advances, returns the count
    // (0 at the end).
    irr::s32 read(void* buffer, irr::u32 sizeToRead) override;
    // Moves to finalPos, or by finalPos when relative. A position below 0 or beyond the size
    // is refused: false, position unchanged.
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getSize() const override { return m_size; }
    long getPos() const override { return m_pos; }
    const irr::io::path& getFileName() const override { return m_fileName; }

private:
    unsigned char* m_data;
    long m_size;
    long m_pos = 0;
    irr::io::path m_fileName;
    bool m_ownsData;
};
