// The invitation screen, following a player by name and the screenshot share: what they show
// of the saved server messages, what they send to the scripted server, and what they hand to
// the Java side (a recorder offering the methods a test names).
#include "SocialFixture.h"

#include "account/VxSdkConnect.h"
#include "app/VxAppGame.h"
#include "social/VxUICallPlayer.h"
#include "social/VxUIQHShare.h"
#include "social/store/VxChatMgr.h"

#include "RecordingJavaSide.h"
#include "porting.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/EditBox.h"

#include "packet_toserver.pb.h"

#include <qrencode.h>

using namespace socialtest;

namespace {

// The java recorder is declared before its Scoped guard because members are built in order and
// destroyed in reverse, so the guard never outlives the recorder it refers to.
class SharingScreens : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        watch("game.ui.itemdefmessage");
        // s_platform is static, so a share made in one test would still be there in the next; the
        // last test counts on starting from an empty string.
        VxSdkConnect::s_platform.clear();
        // The controller the screens reach the Java side through; it has no view, so it
        // takes no screenshot.
        game = std::make_unique<VxAppGame>();
    }
    void TearDown() override
    {
        // The screens are reset while the controller they use still exists; the base fixture,
        // which was set up first, is taken down last.
        mgr()->reset();
        game.reset();
        SocialFixture::TearDown();
    }
    // Builds the invitation in one of two states: with canInvite false the inviter is "rita", with
    // true the name is empty and a code may still be entered. The five counters (4, 3, 20, 2, 10)
    // all differ, so a label fed from the wrong field fails its check.
    proto::PROTO_TOCLIENT_INVITE_INFO invite(const std::string& url, bool canInvite)
    {
        proto::PROTO_TOCLIENT_INVITE_INFO info;
        info.set_code("VX00C0DE");
        info.set_url(url);
        info.set_beinvited(canInvite ? "" : "rita");
        info.set_caninvited(canInvite);
        info.set_beinvitednum(4);
        info.set_ruleinfo("[f7c470]Invite# your friends");
        info.set_todayclicknum(3);
        info.set_todayclicknummax(20);
        info.set_todaybeinvitenum(2);
        info.set_todaybeinvitenummax(10);
        return info;
    }
    // The sprites named "qrsprite" in the code's frame.
    std::vector<e2d::Sprite*> qrSprites()
    {
        // Collects each match instead of stopping at the first, so that a code left behind by an
        // earlier link shows up as a second entry. A missing frame gives an empty list.
        std::vector<e2d::Sprite*> out;
        if (e2d::Node* frame = node("qrcord_share", "panel_qrcodesize"))
            for (const auto& child : frame->getChildren())
                if (child->getName() == VxUICallPlayer::kQRSpriteName)
                    out.push_back(dynamic_cast<e2d::Sprite*>(child.get()));
        return out;
    }
    static int modulesOf(const std::string& text)
    {
        // Encodes the text independently of the screen: version 0 lets the library pick the
        // smallest size that fits at level H, and the final 1 keeps upper and lower case apart.
        // The width counts modules along one side without a margin, and 0 stands for a failed
        // encoding. These settings have to give the same size as the screen's, since its texture
        // width is compared with the result.
        QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_H, QR_MODE_8, 1);
        const int width = code ? code->width : 0;
        QRcode_free(code);
        return width;
    }
    vxtest::RecordingJavaSide java;
    vxtest::RecordingJavaSide::Scoped installed{java};
    std::unique_ptr<VxAppGame> game;
};

TEST_F(SharingScreens, TheInvitationClosesWithoutItsMessageAndShowsTheCountersAndTheInviter)
{
    // No invitation has been saved yet, so the screen has nothing to show and must have closed
    // itself once the 0.6 seconds have run.
    mgr()->show("qrcord_share");
    run(0.6f);
    EXPECT_FALSE(shown("qrcord_share"));

    // deliver() saves the message before it posts the notification, so the screen opened next
    // finds it under command 176.
    deliver(176, invite("http://127.0.0.1:9/invite/VX00C0DE", false), "TOCLIENT_INVITE_INFO");
    mgr()->show("qrcord_share");
    run(0.6f);
    ASSERT_TRUE(shown("qrcord_share"));
    EXPECT_TRUE(wasPosted("game.ui.hide", "main"));
    // The own code and link in their edit boxes, so they can be selected.
    for (const auto& field : {std::make_pair("text_mycallnum_editbox", "VX00C0DE"),
                              std::make_pair("text_mycallweb_editbox", "http://127.0.0.1:9/invite/VX00C0DE")}) {
        auto* box = dynamic_cast<e2d::ui::EditBox*>(node("qrcord_share", field.first));
        ASSERT_TRUE(box) << field.first;
        EXPECT_EQ(field.second, box->getText());
    }
    // Clicks and invitations of today appear as count/maximum, from 3 and 20 and from 2 and 10;
    // text_leftcallnum takes beinvitednum, here 4.
    EXPECT_EQ("3/20", text("qrcord_share", "text_clicknum"));
    EXPECT_EQ("2/10", text("qrcord_share", "text_callnum"));
    EXPECT_EQ("3", text("qrcord_share", "text_todayclick"));
    EXPECT_EQ("4", text("qrcord_share", "text_leftcallnum"));
    EXPECT_EQ("rita", text("qrcord_share", "text_callplayer"));
    EXPECT_FALSE(visible("qrcord_share", "text_enternum"));
    EXPECT_TRUE(visible("qrcord_share", "text_callplayer"));

    // The screen is still open and no frame runs before the checks, so the notification by itself
    // has to swap the inviter's name for the entry field.
    deliver(176, invite("http://127.0.0.1:9/invite/VX00C0DE", true), "TOCLIENT_INVITE_INFO");
    EXPECT_TRUE(visible("qrcord_share", "text_enternum"));
    EXPECT_FALSE(visible("qrcord_share", "text_callplayer"));
    mgr()->hide("qrcord_share");
    // Hiding takes time to finish, and the main screen is expected back only after these frames.
    run(0.6f);
    EXPECT_TRUE(wasPosted("game.ui.show", "main"));
}

TEST_F(SharingScreens, ANewLinkReplacesTheQRCodeDrawnSharpInTheLayoutsColourUnderTheLogo)
{
    const std::string shortUrl = "http://127.0.0.1:9/i/A";
    const std::string longUrl = "http://127.0.0.1:65000/invite/VX00C0DE?from=a-rather-long-role-name-for-a-bigger-code";
    // The codes must differ in size, or the texture width below could not tell the new code from
    // the old. The short link's 22 characters give 29 modules a side at level H; the long one
    // needs a larger code.
    ASSERT_NE(modulesOf(shortUrl), modulesOf(longUrl));
    deliver(176, invite(shortUrl, true), "TOCLIENT_INVITE_INFO");
    mgr()->show("qrcord_share");
    run(0.6f);
    auto* screen = this->screen<VxUICallPlayer>("qrcord_share");
    ASSERT_TRUE(screen);
    // The layout's colour (28, 64, 96), opaque, red in the lowest byte.
    EXPECT_EQ(0xFF60401Cu, screen->qrColour());
    // The first round delivers the link already on show and the second a new one; in both, exactly
    // one sprite may remain, so a redrawn code has to remove its predecessor.
    for (const std::string& url : {shortUrl, longUrl}) {
        SCOPED_TRACE(url);
        deliver(176, invite(url, true), "TOCLIENT_INVITE_INFO");
        const auto codes = qrSprites();
        ASSERT_EQ(1u, codes.size());
        e2d::Sprite* code = codes[0];
        ASSERT_TRUE(code->getTexture());
        // The texture has one pixel per module, so 29 modules make it 29 pixels wide. Enlarging so
        // small a picture with smoothing on would blur the edges between modules.
        EXPECT_EQ(modulesOf(url), code->getTexture()->getPixelsWide());
        EXPECT_FALSE(code->getTexture()->isAntiAlias());
        e2d::Node* frame = node("qrcord_share", "panel_qrcodesize");
        // The sprite's scale stretches that small texture to the frame's width, whatever the
        // number of modules.
        EXPECT_FLOAT_EQ(frame->getContentSize().width, code->getContentSize().width * code->getScaleX());
        // A larger local z-order is drawn later, which keeps the logo on top although the code
        // sprite is added anew.
        EXPECT_GT(frame->getChildByName("image_logo")->getLocalZOrder(), code->getLocalZOrder());
    }
}

TEST_F(SharingScreens, CopyingSharingAndEnteringAnInviter)
{
    ASSERT_TRUE(connectScripted());
    proto::PROTO_TOCLIENT_PLAYERINFO player;
    player.mutable_playerinfo()->set_name("ann");
    player.set_sharetitle("Voxelheim");
    player.set_sharedescript("Build with ann");
    // The share title and description come from the saved player message, so it has to be in place
    // before the share button is pressed.
    clientPacketMgr::getInstance()->addClientSavePacket(36, &player);
    deliver(176, invite("http://127.0.0.1:9/invite/VX00C0DE", true), "TOCLIENT_INVITE_INFO");
    mgr()->show("qrcord_share");
    run(0.6f);

    // Without the Java method the copy fails; with it, the code and the link go to it.
    press("qrcord_share", "copycallnum");
    EXPECT_TRUE(wasPosted("game.ui.textmessage", getStrData("invite_copyfail")));
    // From here on the recorder answers true, so the same button that has just reported a failure
    // now reports success.
    java.offer("CopyToClipboard", "(Ljava/lang/String;)Z", [](const JavaCall&) { return JavaResult{true, ""}; });
    press("qrcord_share", "copycallnum");
    press("qrcord_share", "copycallweb");
    const auto copies = java.callsOf("CopyToClipboard");
    // The press made before the method was offered is recorded too: copies[0] is that failed
    // attempt, copies[1] the code and copies[2] the link.
    ASSERT_EQ(3u, copies.size());
    EXPECT_EQ("VX00C0DE", copies[1].args[0].text);
    EXPECT_EQ("http://127.0.0.1:9/invite/VX00C0DE", copies[2].args[0].text);
    EXPECT_TRUE(wasPosted("game.ui.textmessage", getStrData("invite_copysucc")));

    // The link through ShareSDK: type 0, no picture, the share texts.
    press("qrcord_share", "share_sdk");
    const auto shares = java.callsOf("ShareSDKShare");
    ASSERT_EQ(1u, shares.size());
    // The arguments arrive as picture, type, title, description and link, in that order.
    EXPECT_EQ(0, shares[0].args[1].number);
    EXPECT_EQ("", shares[0].args[0].text);
    EXPECT_EQ("Voxelheim", shares[0].args[2].text);
    EXPECT_EQ("Build with ann", shares[0].args[3].text);
    EXPECT_EQ("http://127.0.0.1:9/invite/VX00C0DE", shares[0].args[4].text);
    EXPECT_EQ("share_type:0", VxSdkConnect::s_platform);

    // An empty code sends nothing; the entered one goes without the request flag.
    press("qrcord_share", "surecallnum");
    screen<VxUICallPlayer>("qrcord_share")->setValue("textfield_callnum", "VX123456");
    press("qrcord_share", "surecallnum");
    const int inviteGet = proto::toServerCommand<proto::PROTO_TOSERVER_INVITE_GET>();
    // Waiting for the message first ensures that the server has received it before its frames are
    // counted.
    const auto sent = server.waitForMessage<proto::PROTO_TOSERVER_INVITE_GET>(inviteGet);
    ASSERT_TRUE(sent);
    EXPECT_FALSE(sent->req());
    EXPECT_EQ("VX123456", sent->beinvitedcode());
    // The press with the empty field came before the one with the code, so had it sent a request
    // as well, the count would be 2.
    int gets = 0;
    for (const auto& f : server.frames())
        gets += f.command == inviteGet;
    EXPECT_EQ(1, gets);

    // The screenshot share opens once, its button waiting meanwhile.
    press("qrcord_share", "qh_share");
    run(0.3f);
    EXPECT_TRUE(shown("qh_share"));
    EXPECT_FALSE(dynamic_cast<e2d::ui::Widget*>(node("qrcord_share", "game_share_btn"))->isEnabled());
}

TEST_F(SharingScreens, FollowingByNameSendsTheNameAndTakesThePlayerOffTheBlacklist)
{
    porting::setPaths(user.path(), user.path());
    // The chat store is a singleton that outlives a test. It is dropped after the paths point at
    // the temporary folder, so the load below starts a new instance there without earlier entries.
    VxChatMgr::destroyInstance();
    ASSERT_TRUE(connectScripted());
    VxChatMgr::getInstance()->load();
    VxChatMgr::getInstance()->addTheBlack("Grim Reaper");
    mgr()->show("addfriend");
    run(0.6f);
    // The name field is still empty here; confirming must leave the screen open for another try.
    press("addfriend", "sure");
    run(0.6f);
    EXPECT_TRUE(shown("addfriend"));

    screen<VxUIBase>("addfriend")->setValue("textfield_enterid", "Grim Reaper");
    press("addfriend", "sure");
    const auto sent = server.waitForMessage<proto::PROTO_TOSERVER_ADDFRIEND>(
        proto::toServerCommand<proto::PROTO_TOSERVER_ADDFRIEND>());
    ASSERT_TRUE(sent);
    EXPECT_EQ("Grim Reaper", sent->name());
    // No frame has run since the press, so the name leaves the blacklist at once and not when the
    // screen closes.
    EXPECT_FALSE(VxChatMgr::getInstance()->isBlackPlayer("Grim Reaper"));
    run(0.6f);
    EXPECT_FALSE(shown("addfriend"));
    // Closing keeps the screen object and its typed text, so the name can still be read back.
    EXPECT_EQ("Grim Reaper", screen<VxUIBase>("addfriend")->getValueString("textfield_enterid"));
    VxChatMgr::destroyInstance();
}

// The share buttons by the apps installed, for each answer of the chat app's check.
TEST_F(SharingScreens, TheChatAppsButtonsShowOnlyWhenItIsInstalledAndTheOfficialAccountNever)
{
    // The loop variable hides the fixture's member of the same name. Each round offers a new
    // answer before the screen is shown, because the buttons follow the answer current at that
    // show.
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        java.offer("isInstallQH", "()Z", [installed](const JavaCall&) { return JavaResult{installed, ""}; });
        mgr()->show("qh_share");
        run(0.1f);
        EXPECT_EQ(installed, visible("qh_share", "qh_session_btn"));
        EXPECT_EQ(installed, visible("qh_share", "qh_time_line_btn"));
        for (const char* never : {"qh_gzh_btn", "xlwb_btn", "km_session_btn", "km_vemla_btn"})
            EXPECT_FALSE(visible("qh_share", never)) << never;
        mgr()->hide("qh_share");
        // The hide has to finish before the next round shows the screen again with the other
        // answer.
        run(0.5f);
    }
}

// Where the full-size picture starts, and that it shrinks away into the share panel, for a
// window of the design height and a taller one.
TEST_F(SharingScreens, TheLargePictureSitsAtTheDesignCentreAndGivesWayToTheSharePanel)
{
    for (float height : {750.f, 900.f}) {
        SCOPED_TRACE(height);
        director->setWinSize(e2d::Size(1334.f, height));
        mgr()->show("qh_share");
        auto* panel = node("qh_share", "screen_img_bg_panel");
        ASSERT_TRUE(panel);
        // Half of the width 1334 is 667. The expected y is 375 at both heights: 375 - 0 for 750
        // and 450 - 75 for 900, so a taller window does not move the picture from the design's
        // centre.
        EXPECT_FLOAT_EQ(667.f, panel->getPosition().x);
        EXPECT_FLOAT_EQ(height / 2 - (height - 750.f) / 2, panel->getPosition().y);
        // These checks run before any frame, while the picture is still at its start; after half a
        // second the two panels must have swapped.
        EXPECT_TRUE(panel->isVisible());
        EXPECT_FALSE(visible("qh_share", "screen_img_panel"));
        run(0.5f);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(visible("qh_share", "screen_img_panel"));
        mgr()->hide("qh_share");
        run(0.5f);
    }
    // Puts the design size back so that the taller window does not carry over into later work with
    // the director.
    director->setWinSize(e2d::Size(1334.f, 750.f));
}

// Without a screenshot (the controller here has no view to take one from) every share is
// ignored: nothing reaches the Java side.
TEST_F(SharingScreens, SharesWithoutAScreenshotAreIgnored)
{
    for (const char* method : {"QHShareImage", "ShareSDKShare", "saveImageToPhotos"})
        java.offer(method, "");
    // With the app reported as installed, its absence cannot be the reason why the two chat shares
    // send nothing.
    java.offer("isInstallQH", "()Z", [](const JavaCall&) { return JavaResult{true, ""}; });
    proto::PROTO_TOCLIENT_PLAYERINFO player;
    player.mutable_playerinfo()->set_name("ann");
    clientPacketMgr::getInstance()->addClientSavePacket(36, &player);
    mgr()->show("qh_share");
    run(0.6f);
    auto* share = screen<VxUIQHShare>("qh_share");
    ASSERT_TRUE(share);
    // Confirms the condition the test rests on: with a screenshot present, the presses below would
    // prove something else.
    EXPECT_FALSE(share->hasScreenshot());
    for (const char* event : {"qh_session", "qh_time_line", "shareshare", "save_screen"})
        press("qh_share", event);
    for (const char* method : {"QHShareImage", "ShareSDKShare", "saveImageToPhotos"})
        EXPECT_TRUE(java.callsOf(method).empty()) << method;
    // An ignored share must not leave a platform text behind either; SetUp() emptied it.
    EXPECT_EQ("", VxSdkConnect::s_platform);
}

} // namespace
