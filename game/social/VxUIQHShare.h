#pragma once
// "qh_share": a screenshot of the game taken as the screen shows, drawn full size and shrunk
// into the share panel, and handed to the device's sharing targets through the Java side: the
// chat app's session and timeline (shown only when the chat app is installed), ShareSDK, the
// photo album. The small screenshot can be enlarged and shrunk back. A share with no
// screenshot (none could be taken, or the screen has hidden) is ignored. Hiding frees the
// screenshot.
//
// GL thread only.
#include "ui/VxUIScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace e2d {
class Texture;
}

class VxUIQHShare : public VxUIScreen {
public:
    static constexpr const char* kName = "qh_share";

    VxUIQHShare() : VxUIScreen("VxUIQHShare") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    bool hasScreenshot() const { return !shotImage.empty(); }

private:
    void releaseShot();
    void shareToQH(int scene);
    void shareToShareSDK();
    void saveToPhotos();
    void enlarge();
    void shrinkBack();

    std::vector<unsigned char> shotImage;
    std::vector<unsigned char> shotThumb;
    std::shared_ptr<e2d::Texture> shotTexture;
    float viewScale = 1.f;
};
