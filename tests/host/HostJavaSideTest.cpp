// The Linux host's Java side as the game's calls reach it: a text copied to the clipboard is
// kept and reported copied; the chat app is there by a setting; shared pictures are written
// into the shares folder and a finished share is reported on the GL thread; a method it does
// not offer is missing.
#include "HostJavaSide.h"

#include "account/VxSdkConnect.h"

#include "ImageBytes.h"
#include "Settings.h"
#include "TempDir.h"
#include "services/GlThreadQueue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class Installed {
public:
    explicit Installed(JavaSide* side) : saved_(JavaSide::getInstance()) { JavaSide::setInstance(side); }
    ~Installed() { JavaSide::setInstance(saved_); }

private:
    JavaSide* saved_;
};

TEST(HostJavaSide, CopyToClipboardKeepsTheText)
{
    HostJavaSide side("1.0");
    Installed installed(&side);
    EXPECT_TRUE(VxSdkConnect::copytoClipboard("craft:lantern"));
    EXPECT_EQ(side.clipboard(), "craft:lantern");
    EXPECT_TRUE(VxSdkConnect::copytoClipboard(""));
    EXPECT_EQ(side.clipboard(), "");
    JavaCall wrong{VxSdkConnect::kActivityClass, "CopyToClipboard", "(Ljava/lang/String;)V", {JavaArg::ofText("x")}};
    EXPECT_FALSE(side.callStatic(wrong).has_value());
    EXPECT_EQ(side.clipboard(), "");
}

TEST(HostJavaSide, TheChatAppIsInstalledOnlyBySetting)
{
    HostJavaSide side("1.0");
    Installed installed(&side);
    g_settings->remove(HostJavaSide::kChatAppSetting);
    EXPECT_FALSE(VxSdkConnect::isInstallQH());
    g_settings->set(HostJavaSide::kChatAppSetting, "true");
    EXPECT_TRUE(VxSdkConnect::isInstallQH());
    g_settings->set(HostJavaSide::kChatAppSetting, "false");
    EXPECT_FALSE(VxSdkConnect::isInstallQH());
    g_settings->remove(HostJavaSide::kChatAppSetting);
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// Each picture share and the photo album write the picture; the two shares are then reported
// (one task each on the GL thread), the album is not a share; a link shared without a
// picture is reported all the same; bytes that are no PNG are not written.
TEST(HostJavaSide, SharedPicturesGoIntoTheSharesFolderAndSharesAreReported)
{
    vxtest::TempDir user("vxjavaside-");
    HostJavaSide side("1.0", user.file("shares/"));
    Installed installed(&side);
    e2d::GlThreadQueue::instance().clear();
    const std::string png = vxtest::pngOfZeros(8, 4, 8, vxtest::PNG_RGB);
    const auto* bytes = reinterpret_cast<const unsigned char*>(png.data());
    const int size = static_cast<int>(png.size());

    VxSdkConnect::QHShareImage(bytes, size, VxSdkConnect::QHSceneSession, bytes, size);
    VxSdkConnect::QHShareImage(bytes, size, VxSdkConnect::QHSceneTimeline, bytes, size);
    VxSdkConnect::ShareSDKShare(2, bytes, size, "title", "text", "");
    VxSdkConnect::saveImageToPhotos(bytes, size);
    ASSERT_EQ(4u, side.sharedFiles().size());
    const char* kinds[] = {"/session-", "/timeline-", "/sharesdk-", "/photo-"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(0u, side.sharedFiles()[i].find(user.file("shares/")));
        EXPECT_NE(std::string::npos, side.sharedFiles()[i].find(kinds[i]));
        EXPECT_EQ(png, fileBytes(side.sharedFiles()[i]));
    }
    EXPECT_EQ(3u, e2d::GlThreadQueue::instance().pending());

    VxSdkConnect::ShareSDKShare(0, nullptr, 0, "title", "text", "http://127.0.0.1:9/invite/X");
    const std::string notPng = "GIF89a not a png at all";
    VxSdkConnect::saveImageToPhotos(reinterpret_cast<const unsigned char*>(notPng.data()),
                                    static_cast<int>(notPng.size()));
    EXPECT_EQ(4u, side.sharedFiles().size());
    EXPECT_EQ(4u, e2d::GlThreadQueue::instance().pending());
    e2d::GlThreadQueue::instance().clear();
}

} // namespace
