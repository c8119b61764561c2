// The bridge without a Java VM: its calls through a recording Java side (names, signatures,
// arguments, the logged lines, neutral answers for missing methods), the share platform
// reported after the latest share, and the channel logout the portal's export starts.

#include "AccountFixture.h"

#include "RecordingJavaSide.h"

#include "account/VxSdkConnect.h"
#include "net/clientPacketMgr.h"

#include "packet_toclient.pb.h"

#include <jni.h>

// The first case offers Java methods to a recorder one at a time and compares what the bridge
// returns, logs and sends; the second calls the exported native function straight from C++ and
// lets a frame pass before it looks at the host, the packet cache and the stored values. The
// export is declared by hand under its JNI name with C linkage, so the name and parameters must
// match the definition or the test won't link.
extern "C" void Java_org_ombrix_Voxelheim2_AppActivity_Logout6172(JNIEnv*, jclass);

using namespace accounttest;

TEST_F(AccountFixture, TheBridgeCallsTheJavaSideWithExactSignaturesAndNeutralAnswersForMissingMethods) {
    vxtest::RecordingJavaSide java;
    // Declared after java, so it is destroyed first and the recorder outlives its installation.
    vxtest::RecordingJavaSide::Scoped installed(java);
    // Nothing offered: false, empty, and the "is null" lines.
    EXPECT_FALSE(VxSdkConnect::isInstallQH());
    EXPECT_EQ(VxSdkConnect::getIDFA(), "");
    EXPECT_FALSE(VxSdkConnect::copytoClipboard("x"));
    EXPECT_TRUE(engineLogged("jni:isInstallQH is null"));
    EXPECT_TRUE(engineLogged("jni:copytoClipboard is null")) << "the clipboard call logs its own name";
    EXPECT_TRUE(engineLogged(" VxSdkConnect::CopyToClipboard()_0"));

    java.offer("getAndroidID", "()Ljava/lang/String;", [](const JavaCall&) { return JavaResult{false, ""}; });
    EXPECT_EQ(VxSdkConnect::getIDFA(), "") << "an empty id stays empty";
    java.offer("isInstallQH", "()Z", [](const JavaCall&) { return JavaResult{true, ""}; });
    EXPECT_TRUE(VxSdkConnect::isInstallQH());
    EXPECT_TRUE(engineLogged("jni:isInstallQH is ok"));

    const unsigned char bytes[3] = {7, 8, 9};
    VxSdkConnect::QHShareImage(bytes, 3, VxSdkConnect::QHSceneSession, bytes, 1);
    EXPECT_EQ(VxSdkConnect::s_platform, "qh:session");
    VxSdkConnect::QHShareImage(bytes, 3, 5, bytes, 1);
    EXPECT_EQ(VxSdkConnect::s_platform, "") << "an unknown scene records no platform";
    VxSdkConnect::ShareSDKShare(2, nullptr, 0, "t", "d", "l");
    EXPECT_EQ(VxSdkConnect::s_platform, "share_type:2");
    VxSdkConnect::QHShareUrl(1, bytes, 2, "t", "d", "u");
    EXPECT_EQ(VxSdkConnect::s_platform, "share_type:2") << "the link share leaves the platform";

    // No share method was offered, yet both calls are here: the recorder keeps calls to missing
    // methods too, and scene 5 reaches Java although it leaves the platform empty.
    const auto shares = java.callsOf("QHShareImage");
    ASSERT_EQ(shares.size(), 2u);
    // Read as byte array, int, byte array, returning void, which gives the three arguments checked
    // next.
    EXPECT_EQ(shares[0].signature, "([BI[B)V");
    ASSERT_EQ(shares[0].args.size(), 3u);
    EXPECT_EQ(shares[0].args[0].text, std::string("\x07\x08\x09", 3));
    EXPECT_EQ(shares[0].args[1].number, 0);
    EXPECT_EQ(shares[0].args[2].text.size(), 1u);
    const auto sdk = java.callsOf("ShareSDKShare");
    ASSERT_EQ(sdk.size(), 1u);
    EXPECT_EQ(sdk[0].signature, "([BILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    EXPECT_EQ(sdk[0].args[0].text, "") << "no bytes, count 0";
    VxSdkConnect::QHLoginStart();
    // back() is the latest call, so this check has to follow QHLoginStart() directly.
    EXPECT_EQ(java.calls.back().classPath, "org/ombrix/Voxelheim2/qhapi/QHEntryActivity");
    EXPECT_EQ(java.callsOf("CopyToClipboard").at(0).signature, "(Ljava/lang/String;)Z");
}

TEST_F(AccountFixture, ThePortalsLogoutShowsTheLoginAndEmptiesTheCachesWithoutAWorldClient) {
    recorder.watchText({"game.ui.show"});
    recorder.watchBare({"VxUILogin_gameLogout", "game.ui.clear.showmessage"});
    VxAccountHost host;
    VxAccountHost::install(&host);
    // The world flag, connection state, stored mark and cached packet are all filled first, so
    // that the checks at the end see the logout change them.
    host.setInWorld(true);
    host.setConnectionState(7);
    defaults()->setBoolForKey("GAME_LOGIN_STASION", true);
    proto::PROTO_TOCLIENT_PLAYERINFO info;
    info.mutable_playerinfo()->set_pid(1);
    clientPacketMgr::getInstance()->addClientSavePacket(36, &info);

    Java_org_ombrix_Voxelheim2_AppActivity_Logout6172(nullptr, nullptr);
    EXPECT_EQ(recorder.count("game.ui.show", "login"), 0) << "the export only hands the work over";
    frames(1);
    EXPECT_EQ(recorder.count("game.ui.show", "login"), 1);
    EXPECT_EQ(recorder.count("VxUILogin_gameLogout"), 1);
    EXPECT_EQ(recorder.count("game.ui.clear.showmessage"), 1);
    EXPECT_EQ(clientPacketMgr::getInstance()->findClientSavePacket(36), nullptr);
    // The default passed is true, so a missing key fails here just as a mark still set would.
    EXPECT_FALSE(defaults()->getBoolForKey("GAME_LOGIN_STASION", true));
    EXPECT_FALSE(host.isInWorld());
    EXPECT_TRUE(host.getLogoutFlag());
    EXPECT_EQ(host.getConnectionState(), 0);
    // host is local to this test, so the installed pointer is taken back before it goes out of
    // scope.
    VxAccountHost::install(nullptr);
}
