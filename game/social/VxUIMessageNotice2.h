#pragma once
// "message_2": the marquee of "message" for the last publish-to-all message (chat channel 13).
//
// GL thread only. Preloaded.
#include "social/VxUIMessageNotice.h"

class VxUIMessageNotice2 : public VxUIMessageNotice {
public:
    static constexpr const char* kName = "message_2";

    VxUIMessageNotice2() : VxUIMessageNotice("VxUIMessageNotice2") {}

protected:
    int channel() const override;
};
