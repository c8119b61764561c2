/*
 * Draws the activity screen from the last activity list that clientPacketMgr holds, looking it up
 * again on each use instead of keeping a pointer. refreshList rebuilds the rows, and the selected
 * row or a touch then calls refreshBtnStation for the button looks and setActiveInfo for the
 * details. m_selected ties them together and is an index into the list, not an activity id. visit
 * reads the same index when the player asks to travel.
 */
#include "VxUIActivities.h"

#include "VxTaskPictures.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxStringUtil.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "platform/FileUtils.h"
#include "render/Sprite.h"
#include "ui/Widget.h"

#include "packet_toclient.pb.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIActivities::kName, vxScreenFactory<VxUIActivities>);

const char* const kButtonPrefix = "btn_achievement";
const char* const kPicture = "image_story_copy";

const proto::PROTO_TOCLIENT_ACTIVITY_LIST* activities()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_ACTIVITY_LIST>();
}

void setLook(e2d::ui::Widget* button, bool selected)
{
    button->setEnabled(!selected);
    button->setBright(!selected);
}

// The picture of an activity: the file when there is one of that name, else as the
// controller resolves icons.
std::string pictureOf(const std::string& icon)
{
    const std::string path = e2d::FileUtils::getInstance()->fullPathForFilename(icon);
    if (!path.empty() && e2d::FileUtils::getInstance()->isFileExist(path))
        return path;
    return taskpictures::resolve(icon);
}

} // namespace

void VxUIActivities::onInit()
{
    observe(notes::toClientActivityList, [this] { refreshList(); });
    onEvent("visit", [this] { visit(); });
    // The reward marker only shows; pressing it does nothing here.
    onEvent("get", [] {});
}

void VxUIActivities::onShow()
{
    postNotification(notes::uiHide, "main");
    // Reset before refreshList, because the row filler shows the details of the row whose index
    // equals m_selected.
    m_selected = 0;
    refreshList();
}

void VxUIActivities::onHide()
{
    postNotification(notes::uiShow, "main");
}

void VxUIActivities::refreshList()
{
    const auto* cached = activities();
    e2d::Node* list = getNodeByName("item_listview");
    if (!cached || !list)
        return;
    list->removeAllChildren();
    // The filler shares ownership of this copy, so its rows stay valid whenever fillList calls it,
    // whatever happens to the cached message.
    const auto rows = std::make_shared<proto::PROTO_TOCLIENT_ACTIVITY_LIST>(*cached);
    fillList("item_listview", "panel_btntype", 1, rows->actlist_size(), 0.f, nullptr,
             [this, rows](int i, e2d::ui::Widget* row) {
                 auto* button = dynamic_cast<e2d::ui::Widget*>(_getNodeByName("btn_achievement_type", row));
                 if (!button)
                     return;
                 // refreshBtnStation finds buttons by this name, so it must be set before the call
                 // below: row 3 becomes "btn_achievement3".
                 button->setName(kButtonPrefix + std::to_string(i));
                 button->setTouchEnabled(true);
                 button->addTouchEventListener([this, i](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
                     if (type == e2d::ui::Widget::TouchEventType::BEGAN) {
                         VxGameServices::get().playSound("ui_button", false, 0.1f);
                         // setActiveInfo comes second because refreshBtnStation may put m_selected
                         // back to 0; the details call then stores i.
                         refreshBtnStation(i);
                         setActiveInfo(i);
                     } else if (type == e2d::ui::Widget::TouchEventType::ENDED) {
                         postNotification(notes::uiLeadCallback);
                     }
                 });
                 const auto& activity = rows->actlist(i);
                 setNodeValue(_getNodeByName("text_achievement_type", button), activity.name());
                 if (e2d::Node* hint = _getNodeByName("achievement_hint", button))
                     hint->setVisible(activity.isopen());
                 if (i == m_selected) {
                     refreshBtnStation(i);
                     setActiveInfo(i);
                 }
             },
             nullptr);
}

// Walks the whole list so that the previous selection gets its bright look back in the same pass
// that dims the new one.
void VxUIActivities::refreshBtnStation(int k)
{
    e2d::Node* list = getNodeByName("item_listview");
    if (!list)
        return;
    const std::string wanted = kButtonPrefix + std::to_string(k);
    bool found = false;
    bool whole = true;
    for (const auto& row : list->getChildren()) {
        // A row must hold exactly its button; any other count ends the walk and also rules out the
        // fallback below, as the list was not fully examined.
        if (row->getChildrenCount() != 1) {
            whole = false;
            break;
        }
        auto* button = dynamic_cast<e2d::ui::Widget*>(row->getChildren().front().get());
        if (!button)
            continue;
        const bool selected = button->getName() == wanted;
        found = found || selected;
        setLook(button, selected);
    }
    // With m_selected at 5 and only rows 0 to 2, a call for 5 finds nothing, sets m_selected to 0
    // and repeats for row 0. Testing m_selected ends the recursion: the second call sees 0 and
    // stops even if the list is empty.
    if (whole && !found && m_selected != 0) {
        m_selected = 0;
        refreshBtnStation(0);
    }
}

void VxUIActivities::setActiveInfo(int k)
{
    const auto* cached = activities();
    if (!cached || k < 0 || k >= cached->actlist_size())
        return;
    m_selected = k;
    const proto::PROTO_ACTIVITY_INFO activity = cached->actlist(k);
    setTaggedText(getNodeByName("text_activetitle"), activity.title());
    setNodevalueRichText(getNodeByName("text_info"), activity.desc(), false);
    setNodevalueRichText(getNodeByName("text_time"), activity.rule(), false);
    auto* go = getWidgetByName("btn_visit");
    e2d::Node* reward = getNodeByName("btn_get");
    if (go && reward) {
        go->setEnabled(activity.hasteleport());
        go->setBright(activity.hasteleport());
        reward->setVisible(activity.hasget());
    }
    e2d::Node* holder = getNodeByName("node_image");
    if (!holder)
        return;
    // Removed before the empty-icon return, so an activity without a picture does not keep the
    // previous one's.
    holder->removeChildByName(kPicture);
    if (activity.icon().empty())
        return;
    if (e2d::SpritePtr picture = creatSpriteIfFound(pictureOf(activity.icon()))) {
        picture->setName(kPicture);
        holder->addChild(picture);
    }
}

void VxUIActivities::visit()
{
    const auto* cached = activities();
    if (!cached || m_selected < 0 || m_selected >= cached->actlist_size())
        return;
    // The id is taken now and captured by value, so a list arriving while the question is open
    // cannot change the destination.
    const int id = cached->actlist(m_selected).id();
    showMessageProcess(cached->actlist(m_selected).flytips(), [this, id](void* answer) {
        if (!answer)
            return;
        // The HUD comes back before the player is sent on.
        hide();
        if (Client::s_instance)
            Client::s_instance->sendGoToActivity(id);
    });
}
