#pragma once
// "network_bad": the wait indicator of account requests and other waits; its backdrop shows
// only once the wait has lasted 2 s. GL thread only; the check runs on the layout's
// scheduler.

#include "ui/VxUIBase.h"

#include <cstdint>

class VxUINetWorkBad : public VxUIBase {
public:
    static constexpr const char* kName = "network_bad";
    static constexpr float kBackdropSeconds = 2.f;

    void onShow() override;
    void onHide() override;
    bool backdropShown() const { return m_backdropShown; }

private:
    void check();

    bool m_backdropShown = false;
    int64_t m_shownSecond = 0;
};
