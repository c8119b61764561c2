#pragma once
// The game's one random source (sound variants, animation picks, anything that must be
// repeatable in a test). The program seeds it once from the clock at start-up; tests seed it
// with a fixed number and get the same sequence every run. Safe from any thread.

#include <cstdint>
#include <mutex>
#include <random>

class VxRandom {
public:
    static VxRandom& getInstance();

    // Restarts the sequence from `seed`.
    void seed(uint32_t seed);
    // 32 random bits.
    uint32_t next();
    // A whole number in [low, high] (both included); low when high < low.
    int range(int low, int high);
    // A number in [0, 1).
    double unit();

private:
    VxRandom();

    std::mutex m_mutex;
    std::mt19937 m_engine;
};
