#pragma once
// "wait_loading": a waiting layout, opened by name. No behaviour of its own beyond the screen base.

#include "ui/VxUIScreen.h"

class VxUILoading : public VxUIScreen {
public:
    static constexpr const char* kName = "wait_loading";

    VxUILoading() : VxUIScreen("VxUILoading") {}
};
