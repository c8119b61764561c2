// The controller's door to the device's sharing targets for the screens: each call goes to
// the Java-side bridge as it is.
#include "VxAppGame.h"

#include "account/VxSdkConnect.h"

namespace {

// Hands share requests and installed-app queries straight to VxSdkConnect, turning byte vectors
// into a pointer and an int length; nothing is kept here, and the share calls report no result.
int sizeOf(const std::vector<unsigned char>& bytes)
{
    return static_cast<int>(bytes.size());
}

} // namespace

bool VxAppGame::isInstallQH() const { return VxSdkConnect::isInstallQH(); }

bool VxAppGame::isInstallKM() const { return VxSdkConnect::isInstallKM(); }

bool VxAppGame::isInstallWB() const { return VxSdkConnect::isInstallWB(); }

void VxAppGame::QHShareImage(const std::vector<unsigned char>& image, int scene,
                             const std::vector<unsigned char>& thumb) const
{
    // Both pointers reach into the caller's vectors, so they hold only while those vectors live
    // unchanged.
    VxSdkConnect::QHShareImage(image.data(), sizeOf(image), scene, thumb.data(), sizeOf(thumb));
}

void VxAppGame::ShareSDKShare(int type, const std::vector<unsigned char>& image, const std::string& title,
                              const std::string& text, const std::string& link) const
{
    // An empty vector's data() may be null or not, so a share without an image passes an explicit
    // null with length 0.
    VxSdkConnect::ShareSDKShare(type, image.empty() ? nullptr : image.data(), sizeOf(image), title, text, link);
}

void VxAppGame::saveImageToPhotos(const std::vector<unsigned char>& image) const
{
    VxSdkConnect::saveImageToPhotos(image.data(), sizeOf(image));
}

void VxAppGame::Wbshare(const std::vector<unsigned char>& thumb, const std::string& title,
                        const std::string& body) const
{
    VxSdkConnect::Wbshare(thumb.data(), sizeOf(thumb), title, body);
}

void VxAppGame::QHJumpToBizProfile() const { VxSdkConnect::QHJumpToBizProfile(); }
