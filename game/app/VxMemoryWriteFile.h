#pragma once
// A 3D-library write file that appends to a growing byte vector, so an image writer can put a
// file of any size in memory (the buffer is sized by what is written, not guessed before).

#include <IWriteFile.h>
#include <path.h>

#include <vector>

class VxMemoryWriteFile : public irr::io::IWriteFile {
public:
    explicit VxMemoryWriteFile(const irr::io::path& fileName) : m_fileName(fileName) {}

    irr::s32 write(const void* buffer, irr::u32 sizeToWrite) override;
    // Moves to finalPos, or by finalPos when relative; a position below 0 or beyond the end
    // is refused.
    bool seek(long finalPos, bool relativeMovement = false) override;
    long getPos() const override { return m_pos; }
    const irr::io::path& getFileName() const override { return m_fileName; }

    const std::vector<unsigned char>& data() const { return m_data; }
    std::vector<unsigned char> take() { return std::move(m_data); }

private:
    std::vector<unsigned char> m_data;
    long m_pos = 0;
    irr::io::path m_fileName;
};
