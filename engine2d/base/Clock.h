#pragma once
// The time source the director runs frames on: a steady real clock for the program, a manual
// clock for tests (the director's advance(dt) moves it and runs exactly one frame).

#include <chrono>

namespace e2d {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary fixed point; never goes backwards.
    virtual double now() const = 0;
};

class SteadyClock : public Clock {
public:
    double now() const override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0.0) : now_(start) {}
    double now() const override { return now_; }
    // Negative steps are ignored: time does not go backwards.
    void advance(double seconds) {
        if (seconds > 0.0) now_ += seconds;
    }

private:
    double now_;
};

} // namespace e2d
