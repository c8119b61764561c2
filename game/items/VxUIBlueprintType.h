#pragma once
// "blueprint_type": the market's categories for a sale, every one of the market list's but the
// first (the "all" category); a pressed row posts "VxUIBlueprintSell_MySell" with its id and
// closes the list.
//
// Threads: GL thread only.

#include "ui/VxUIScreen.h"

class VxUIBlueprintType : public VxUIScreen {
public:
    static constexpr const char* kName = "blueprint_type";

    VxUIBlueprintType() : VxUIScreen("VxUIBlueprintType") {}

    void onShow() override;
    // Row i's button (the category at position i + 1 of the list).
    void pick(int row);
};
