/*
 * Reads and seeks within a block of memory, keeping the position between 0 and the size.
 */
#include "VxMemoryReadFile.h"

#include <cstdlib>
#include <cstring>

VxMemoryReadFile::VxMemoryReadFile(void* data, long size, const irr::io::path& fileName,
                                   bool ownsData)
    : m_data(static_cast<unsigned char*>(data)),
      m_size(size < 0 ? 0 : size),
      m_fileName(fileName),
      m_ownsData(ownsData)
{
}

VxMemoryReadFile::~VxMemoryReadFile()
{
    if (m_ownsData)
        std::free(m_data);
}

irr::s32 VxMemoryReadFile::read(void* buffer, irr::u32 sizeToRead)
{
    // With 10 bytes and the position at 8, a request for 5 copies 2 and the next one returns 0.
    long left = m_size - m_pos;
    long amount = static_cast<long>(sizeToRead) < left ? static_cast<long>(sizeToRead) : left;
    if (amount <= 0)
        return 0;
    // The result is an s32: a single read never reports more than it can carry.
    if (amount > 0x7fffffffL)
        amount = 0x7fffffffL;
    std::memcpy(buffer, m_data + m_pos, static_cast<size_t>(amount));
    m_pos += amount;
    return static_cast<irr::s32>(amount);
}

bool VxMemoryReadFile::seek(long finalPos, bool relativeMovement)
{
    long target;
    if (relativeMovement) {
        // The checked addition refuses a relative move whose sum does not fit a long. In the range
        // test below, a target equal to the size is allowed and means the end.
        if (__builtin_add_overflow(m_pos, finalPos, &target))
            return false;
    } else {
        target = finalPos;
    }
    if (target < 0 || target > m_size)
        return false;
    m_pos = target;
    return true;
}
