/*
 * Plays a server dialog as a queue of talks. The dialog notification refills the queue and draws
 * talk 1; drawing a talk takes it off the queue, and a finished touch on an answer reports it and
 * draws the next. The dialog index is not stored in the screen but travels from refreshMsg into
 * the button handlers and back, raised by one.
 */
#include "VxUINpc_Chat.h"

#include "VxGuideArt.h"
#include "VxGuideNotes.h"

#include "app/core/VxGameServices.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include "packet_toclient.pb.h"

using e2d::Node;

namespace {

const VxUIBaseRegisterInstance s_register(VxUINpc_Chat::kName, vxScreenFactory<VxUINpc_Chat>);

bool isFrame(const std::string& name)
{
    return !name.empty() && e2d::SpriteFrameCache::getInstance()->hasSpriteFrame(name);
}

// Loads a frame, or else the file found for that name, into `view` and sizes the view to the
// picture; false when neither exists.
bool loadPicture(e2d::ui::ImageView* view, const std::string& name)
{
    if (isFrame(name))
        view->loadTexture(name, e2d::ui::Widget::TextureResType::PLIST);
    else if (e2d::FileUtils::getInstance()->fullPathForFilename(name).empty() ||
             !view->loadTexture(name, e2d::ui::Widget::TextureResType::LOCAL))
        return false;
    view->ignoreContentAdaptWithSize(true);
    view->setContentSize(view->getVirtualRendererSize());
    return true;
}

} // namespace

VxUINpc_Chat::VxUINpc_Chat() : VxUIScreen("VxUINpc_Chat")
{
    guideart::loadPortraits();
}

void VxUINpc_Chat::onInit()
{
    observe(notes::toClientNpcDialog, [this] { refreshDialog(); });
    onEvent("bgnext", [this] { hide(); });
}

void VxUINpc_Chat::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    Node* over = getNodeByName(kBackdrop);
    Node* next = getNodeByName("panel_bgnext");
    if (!over || !next)
        return;
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    for (Node* panel : {over, next}) {
        if (auto* widget = dynamic_cast<e2d::ui::Widget*>(panel)) {
            // Percent sizes and positions would be worked out again from the parent and replace
            // the values set below, so both are made absolute first.
            widget->setSizeType(e2d::ui::Widget::SizeType::ABSOLUTE);
            widget->setPositionType(e2d::ui::Widget::PositionType::ABSOLUTE);
        }
        panel->setContentSize(window);
        // Centres the window's height on the layout's: with a layout 640 high and a window 720
        // high, y is (640 - 720) / 2 = -40, for a panel anchored at its bottom left.
        panel->setPosition(0, (getUINode()->getContentSize().height - window.height) / 2);
    }
}

void VxUINpc_Chat::refreshDialog()
{
    // Emptied before the lookup, so without a cached dialog the queue stays empty and refreshMsg
    // returns at once, leaving the drawn talk as it is.
    m_talks.clear();
    if (const auto* dialog = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_NPC_DIALOG>())
        for (const proto::NPC_TALK& talk : dialog->talklist())
            m_talks.push_back(talk);
    refreshMsg(1);
}

// Shows the face only when its frame exists and never hides it; refreshMsg hides it before each
// call, or the face of the previous talk would remain.
void VxUINpc_Chat::loadPortrait(const proto::NPC_TALK& talk)
{
    auto* portrait = find<e2d::ui::ImageView>("image_npc");
    Node* brow = getNodeByName("image_brow");
    if (!portrait)
        return;
    const std::string name = isFrame(talk.npcicon()) ? talk.npcicon() : kDefaultPortrait;
    loadPicture(portrait, name);
    if (auto* face = dynamic_cast<e2d::ui::ImageView*>(brow); face && isFrame(talk.npcface_icon())) {
        face->setVisible(true);
        loadPicture(face, talk.npcface_icon());
        face->setPosition(static_cast<float>(talk.npcface_pos().x()), static_cast<float>(talk.npcface_pos().y()));
    }
}

void VxUINpc_Chat::refreshMsg(int dialogIndex)
{
    if (!UIisVisible() || m_talks.empty())
        return;
    const proto::NPC_TALK talk = m_talks.front();
    setValue("text_name", talk.npcname());
    setValue("text_msg", talk.msg());
    if (Node* portrait = getNodeByName("image_npc")) {
        Node* brow = VxUIBase::_getNodeByName("image_brow", portrait);
        if (!brow)
            return;
        brow->setVisible(false);
        loadPortrait(talk);
        portrait->setPositionX(static_cast<float>(talk.npc_xoffset()));
    }
    auto* templ = find<e2d::ui::Widget>("btn_temp");
    Node* list = getNodeByName("node_btnlist");
    if (templ && list) {
        list->removeAllChildren();
        // The background takes taps only for a talk without answers, so a question can't be closed
        // by tapping past its buttons.
        if (auto* background = find<e2d::ui::Widget>("panel_bgnext"))
            background->setEnabled(talk.mytalk_size() == 0);
        const float width = templ->getContentSize().width;
        for (int j = 0; j < talk.mytalk_size(); ++j) {
            e2d::NodePtr copy = templ->clone();
            copy->setName("btn_copy" + std::to_string(j));
            copy->setVisible(true);
            setNodeValue(VxUIBase::_getNodeByName("text_btnval", copy.get()), talk.mytalk(j));
            // The row grows to the left: with a template 120 wide, the answers sit at x 0, -120
            // and -240.
            copy->setPosition(-j * width, 0.f);
            if (auto* button = dynamic_cast<e2d::ui::Widget*>(copy.get())) {
                button->setTouchEnabled(true);
                button->addTouchEventListener([this, dialogIndex, j](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
                    if (type != e2d::ui::Widget::TouchEventType::ENDED)
                        return;
                    postNotification(notes::uiLeadCallback);
                    VxGameServices::get().playSound("ui_button", false, 0.1f);
                    if (Client::s_instance)
                        Client::s_instance->sendNpcLog(dialogIndex, j);
                    // Talks count from 1 and answers from 0, so the second answer of the first
                    // talk is reported as (1, 1) and the next talk is drawn as 2. After the last
                    // talk the queue is empty and this call changes nothing on screen.
                    refreshMsg(dialogIndex + 1);
                });
            }
            list->addChild(copy);
        }
    }
    // The talk on screen has already left the queue, which holds just those still to come: drawing
    // the first of three leaves 2.
    m_talks.pop_front();
}
