#pragma once
// "system_bug_feedback": a bug form with no send action. GL thread only.

#include "ui/VxUIBase.h"

class VxUISystemBugFeedback : public VxUIBase {
public:
    static constexpr const char* kName = "system_bug_feedback";
    void onInit() override;
    void onShow() override;
};
