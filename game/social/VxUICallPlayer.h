#pragma once
// "qrcord_share": the player's invitation code and link, the link as a QR code in the colour
// of "panel_color" (the layout's "image_logo" over it), the day's counters and the rules from
// the saved INVITE_INFO; copying the code or the link, sharing the link, opening the
// screenshot share, and entering the code of the player who invited this one (INVITE_GET).
// Without a saved INVITE_INFO the screen closes again at once. While it shows, the HUD does
// not.
//
// GL thread only.
#include "ui/VxUIScreen.h"

#include <cstdint>

class VxUICallPlayer : public VxUIScreen {
public:
    static constexpr const char* kName = "qrcord_share";
    static constexpr const char* kQRSpriteName = "qrsprite";

    VxUICallPlayer() : VxUIScreen("VxUICallPlayer") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void refreshUI();

    // The QR code's colour as an RGBA word (red in the lowest byte), fully opaque.
    uint32_t qrColour() const;

private:
    void copy(bool link);
    void shareLink();
    void openScreenshotShare();
    void enterInviter();
    void setShareButtonEnabled(bool enabled);
};
