#pragma once
// The loading screen "loading_bar_scene": between the connection to a game server and the
// first player info it shows the login progress and the content download as two bars with
// captions, and a tip from the tips table that changes every 7 seconds.
//
// GL thread only.

#include "app/core/VxCsvHelper.h"
#include "ui/VxUIBase.h"

class VxUILoadingbar : public VxUIBase {
public:
    static constexpr const char* kName = "loading_bar_scene";
    static constexpr float kTipSeconds = 7.f;

    ~VxUILoadingbar() override;
    void initResolutionSize() override;
    void onInit() override;
    void onShow() override;
    void onClear() override;

    // Shows one tip row, picked at random (a row without a tip text changes nothing).
    void updateTips();
    const VxCsvHelper& tips() const { return m_tips; }

private:
    void scheduleTips();

    VxCsvHelper m_tips;
};
