#pragma once
// "show_hidemsg": the centred banner of an item name or a short notice
// ("game.ui.itemdefmessage" with the text, or the text, "^" and a colour number: 1 red, else
// orange). Each request replaces the banner and replays the screen's "show" animation; the
// backdrop is 200 wider than a label wider than 300, else 400 wide.
//
// GL thread only. Created at start and never released.

#include "ui/VxUIScreen.h"

class VxUIItemdefMessage : public VxUIScreen {
public:
    static constexpr const char* kName = "show_hidemsg";

    VxUIItemdefMessage() : VxUIScreen("VxUIItemdefMessage") {}
    void onInit() override;
    // The backdrop width for a label width.
    static float backdropWidth(float labelWidth) { return labelWidth > 300.f ? labelWidth + 200.f : 400.f; }

private:
    void notifyMessage(const std::string& argument);
};
