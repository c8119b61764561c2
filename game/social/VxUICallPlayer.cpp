/*
 * Shows the invitation data of the saved PROTO_TOCLIENT_INVITE_INFO and carries out the player's
 * actions on it. The message is looked up again through savedInvite at each use instead of being
 * kept, so the screen holds no pointer that a newer message could outdate. refreshUI runs on show
 * and when the message arrives while the screen is visible. It fills the texts before it builds
 * the QR code, so a code that cannot be made leaves the texts in place.
 */
#include "VxUICallPlayer.h"

#include "SocialScreens.h"
#include "ui/QRSprite.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"

#include "render/Texture.h"
#include "ui/Widget.h"

#include "packet_toclient.pb.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUICallPlayer::kName, vxScreenFactory<VxUICallPlayer>);

const proto::PROTO_TOCLIENT_INVITE_INFO* savedInvite()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_INVITE_INFO>();
}

std::string counter(int done, int most)
{
    return std::to_string(done) + "/" + std::to_string(most);
}
} // namespace

void VxUICallPlayer::onInit()
{
    for (const char* field : {"textfield_callnum", "text_mycallnum", "text_mycallweb"})
        AddEditBox(field, 3, 6);
    // A hidden screen can ignore the message, because onShow reads the saved one anyway.
    observe(notes::toClientInviteInfo, [this] {
        if (UIisVisible())
            refreshUI();
    });
    const auto button = [this](const char* event, std::function<void()> act) {
        // The action is moved into the stored handler, so it outlives this helper, which ends with
        // onInit.
        onEvent(event, [act = std::move(act)] {
            postNotification(notes::uiLeadCallback);
            act();
        });
    };
    button("share_sdk", [this] { shareLink(); });
    button("qh_share", [this] { openScreenshotShare(); });
    button("copycallnum", [this] { copy(false); });
    button("copycallweb", [this] { copy(true); });
    button("surecallnum", [this] { enterInviter(); });
    // Nothing in the game saves the code as a picture.
    button("saveqrcode", [] {});
}

void VxUICallPlayer::onShow()
{
    // The share button waits for the share screen only while this screen stays open.
    setShareButtonEnabled(true);
    refreshUI();
    postNotification(notes::uiHide, "main");
}

void VxUICallPlayer::onHide()
{
    postNotification(notes::uiShow, "main");
}

uint32_t VxUICallPlayer::qrColour() const
{
    const e2d::Node* panel = getNodeByName("panel_color");
    // Without the panel the code is drawn in opaque black.
    if (!panel)
        return 0xFF000000u;
    const e2d::Color3B c = panel->getColor();
    // A panel colour of red 0x12, green 0x34, blue 0x56 gives 0xFF563412.
    return 0xFF000000u | static_cast<uint32_t>(c.b) << 16 | static_cast<uint32_t>(c.g) << 8 | c.r;
}

void VxUICallPlayer::refreshUI()
{
    const proto::PROTO_TOCLIENT_INVITE_INFO* invite = savedInvite();
    if (!invite) {
        hide();
        return;
    }
    setValue("text_mycallnum", invite->code());
    setValue("text_mycallweb", invite->url());
    setValue("text_leftcallnum", invite->beinvitednum());
    setValueRichText("text_callinfo", invite->ruleinfo(), false);
    setValue("text_todayclick", invite->todayclicknum());
    setValue("text_clicknum", counter(invite->todayclicknum(), invite->todayclicknummax()));
    setValue("text_callnum", counter(invite->todaybeinvitenum(), invite->todaybeinvitenummax()));
    e2d::Node* entry = getNodeByName("text_enternum");
    e2d::Node* inviter = getNodeByName("text_callplayer");
    // The two nodes exclude each other: while the player may still enter an inviter the entry
    // shows, afterwards the inviter's text takes its place.
    if (entry && inviter) {
        entry->setVisible(invite->caninvited());
        inviter->setVisible(!invite->caninvited());
        setNodeValue(inviter, invite->beinvited());
    }
    int bytes = 0;
    e2d::SpritePtr code = QRSprite::create(invite->url(), nullptr, bytes, qrColour(), 0);
    e2d::Node* frame = getNodeByName("panel_qrcodesize");
    if (!code || !code->getTexture() || !frame)
        return;
    // The previous code is taken out by name, so repeated refreshes do not stack pictures; this
    // comes after the checks, so a failure leaves the old one standing.
    frame->removeChildByName(kQRSpriteName);
    // Sampling without smoothing keeps the edges of the code's squares sharp when it is scaled up.
    code->getTexture()->setAliasTexParameters();
    const e2d::Size size = frame->getContentSize();
    code->setPosition(size.width / 2, size.height / 2);
    const float width = code->getContentSize().width;
    // Fits the code to the frame's width: 50 wide in a frame of 200 gives scale 4. The test avoids
    // dividing by zero.
    if (width > 0.f)
        code->setScale(size.width / width);
    code->setName(kQRSpriteName);
    frame->addChild(code);
    // The code is added after the logo, so the logo needs the higher order to stay visible on top
    // of it.
    if (e2d::Node* logo = frame->getChildByName("image_logo"))
        logo->setLocalZOrder(code->getLocalZOrder() + 1);
}

void VxUICallPlayer::copy(bool link)
{
    const proto::PROTO_TOCLIENT_INVITE_INFO* invite = savedInvite();
    if (!invite)
        return;
    VxAppGame* game = VxAppGame::s_instance;
    // Without a game instance nothing is copied and the player gets the failure message.
    const bool copied = game && game->copyToClipboard(link ? invite->url() : invite->code());
    postNotification(notes::uiTextMessage,
                     VxGetStrRes::getInstance()->getStr(copied ? "invite_copysucc" : "invite_copyfail"));
}

void VxUICallPlayer::shareLink()
{
    const auto* info = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>();
    const proto::PROTO_TOCLIENT_INVITE_INFO* invite = savedInvite();
    // The title and description come from the player info and the link from the invitation, so
    // sharing needs both messages and otherwise does nothing.
    if (!info || !invite || !VxAppGame::s_instance)
        return;
    VxAppGame::s_instance->ShareSDKShare(0, {}, info->sharetitle(), info->sharedescript(), invite->url());
}

void VxUICallPlayer::openScreenshotShare()
{
    // A tap while the share screen is already up is ignored.
    if (VxUIMgr::getInstance()->isShow("qh_share"))
        return;
    postNotification(notes::uiShow, "qh_share");
    setShareButtonEnabled(false);
}

void VxUICallPlayer::setShareButtonEnabled(bool enabled)
{
    // setEnabled stops the touches, setBright changes the look; both go together so the button
    // looks the way it behaves.
    if (auto* button = find<e2d::ui::Widget>("game_share_btn")) {
        button->setEnabled(enabled);
        button->setBright(enabled);
    }
}

void VxUICallPlayer::enterInviter()
{
    // An empty entry sends nothing. After sending, the screen stays open, and an INVITE_INFO that
    // arrives then redraws it.
    std::string code = getValueString("textfield_callnum");
    if (code.empty())
        return;
    social::withClient([&](Client& client) { client.sendInviteInfo(false, code); });
}
