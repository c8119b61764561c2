/*
 * Serves random numbers from one mutex-guarded Mersenne Twister, so threads that draw at the same
 * time take turns on a single sequence.
 */
#include "VxRandom.h"

VxRandom& VxRandom::getInstance()
{
    static VxRandom instance;
    return instance;
}

VxRandom::VxRandom() : m_engine(5489u) {}

void VxRandom::seed(uint32_t seed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_engine.seed(seed);
}

uint32_t VxRandom::next()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<uint32_t>(m_engine());
}

int VxRandom::range(int low, int high)
{
    // Returns without drawing, so the sequence does not advance; uniform_int_distribution requires
    // low <= high.
    if (high <= low)
        return low;
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::uniform_int_distribution<int>(low, high)(m_engine);
}

double VxRandom::unit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine);
}
