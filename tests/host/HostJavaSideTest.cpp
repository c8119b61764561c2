// The Linux host's Java side as the game's calls reach it: a text copied to the clipboard is
// kept and reported copied; a method it does not offer is missing.
#include "HostJavaSide.h"

#include "account/VxSdkConnect.h"

#include <gtest/gtest.h>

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

} // namespace
