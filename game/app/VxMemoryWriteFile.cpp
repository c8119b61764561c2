/*
 * Writes into a vector at the current position and grows it only when a write passes the end.
 */
#include "VxMemoryWriteFile.h"

#include <cstring>

irr::s32 VxMemoryWriteFile::write(const void* buffer, irr::u32 sizeToWrite)
{
    if (!buffer || sizeToWrite == 0)
        return 0;
    // With 10 bytes and the position at 8, writing 5 overwrites two bytes and grows the vector to
    // 13.
    const size_t end = static_cast<size_t>(m_pos) + sizeToWrite;
    if (end > m_data.size())
        m_data.resize(end);
    std::memcpy(m_data.data() + m_pos, buffer, sizeToWrite);
    m_pos = static_cast<long>(end);
    return static_cast<irr::s32>(sizeToWrite);
}

bool VxMemoryWriteFile::seek(long finalPos, bool relativeMovement)
{
    const long target = relativeMovement ? m_pos + finalPos : finalPos;
    if (target < 0 || target > static_cast<long>(m_data.size()))
        return false;
    m_pos = target;
    return true;
}
