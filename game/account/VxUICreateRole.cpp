/*
 * Builds the role choice from the server's template list and sends the chosen template with a
 * name. onShow copies the templates into m_roles and creates a button, a page and an icon cell for
 * each, all tied together by the template's index, which is also part of their node names.
 * Buttons, icons, swipes and the first random pick all end in selectRoleEvent, which updates the
 * widgets and the selected id and sex. randomRoleName and createRequest read that selection, so it
 * has to be made before either is useful.
 */
#include "VxUICreateRole.h"

#include <algorithm>

#include "VxAccountHost.h"
#include "VxAccountText.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxRandom.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "net/VxNetNotes.h"
#include "ui/VxUINotes.h"

#include "packet_toclient.pb.h"

#include "Settings.h"
#include "base/Actions.h"
#include "base/Director.h"
#include "render/Sprite.h"
#include "render/Sprite3D.h"
#include "render/SpriteFrameCache.h"
#include "services/Log.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

namespace ui = e2d::ui;

namespace {

const VxUIBaseRegisterInstance s_register(VxUICreateRole::kName, vxScreenFactory<VxUICreateRole>);

const char* const kRandomSelectKey = "VxUICreateRole_randomSelectRole";
// Smallest horizontal drag that turns the page; the comparison is strict, so a drag of exactly 30
// does not count.
constexpr float kSwipe = 30.f;
constexpr float kRoleScale = 260.f;

std::string roleFile(const std::string& base, const char* suffix)
{
    return "role/" + base + suffix;
}

void showMessage(const char* key)
{
    postNotification(notes::uiShowMessage, std::string(getStrData(key)));
}

// The idle animation repeated for ever, after `lead` steps.
std::vector<e2d::Sprite3D::Step> withIdle(std::vector<e2d::Sprite3D::Step> lead, const std::string& model)
{
    // A model without an idle animation leaves the steps as they came, so the result can be an
    // empty list.
    if (auto idle = e2d::Animation3D::create(roleFile(model, "_idle.c3b")))
        lead.push_back({idle, 0.f, true});
    return lead;
}

} // namespace

// A virtual call in a constructor runs this class's own onClear, even when the object belongs to a
// derived class.
VxUICreateRole::VxUICreateRole()
{
    onClear();
}

// An id of 0 stands for no selection, and createRequest refuses it. The names table is emptied
// too; onInit is what fills it, and until then namePart returns empty strings.
void VxUICreateRole::onClear()
{
    m_names.clear();
    m_roles.clear();
    m_selected = 0;
    m_selectedId = 0;
    m_female = false;
    m_enteredName.clear();
    m_randomNameMark = false;
}

void VxUICreateRole::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    if (!m_pUINode)
        return;
    const float h = e2d::Director::getInstance()->getVisibleSize().height;
    // Lower edge of a window-high band centred in the layout: a layout 800 high in a window of 720
    // gives 40. A window higher than the layout gives a negative value, which moves the nodes
    // down.
    const float y = (m_pUINode->getContentSize().height - h) / 2;
    if (e2d::Node* bottom = getNodeByName("node_bottom")) {
        bottom->setAnchorPoint(e2d::Vec2(0, 0));
        bottom->setPosition(0, y);
    }
    if (e2d::Node* bg = m_pUINode->getChildByName("panel_bg"))
        bg->setPosition(0, y);
}

void VxUICreateRole::onInit()
{
    m_names.loadFile(VxCsvHelper::localizedFileName("_user_name.csv", "user_name.csv").c_str(), ",", 0);
    AddEditBox("role_name_input", 3, 6);
    addEventHandler("login", [this](void*) {
        hide();
        VxAccountHost::get().clientClear(true);
    });
    addEventHandler("random", [this](void*) { randomRoleName(); });
    addEventHandler("CreateRoleEnterGame", [this](void*) { createRequest(); });
    addObserver(notes::toClientCreateRoleResult, [this] { setGotoGameEnable(); }, this);
}

// Undoes the lock that createRequest puts on the button. It runs on the server's result note
// whatever the result is, so the player can try again after a refusal.
void VxUICreateRole::setGotoGameEnable()
{
    if (ui::Widget* button = getWidgetByName("create_role_enter")) {
        button->setTouchEnabled(true);
        button->setBright(true);
    }
}

void VxUICreateRole::onShow()
{
    // Without the template message the screen keeps its present content, and nothing below runs.
    const auto* message = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_INIT_NOROLE>();
    if (!message)
        return;
    m_roles.clear();
    for (int i = 0; i < message->initrolelist_size(); ++i) {
        const proto::PROTO_INIT_ROLE& r = message->initrolelist(i);
        CREATEROLEINFO info;
        info.index = i;
        info.id = r.id();
        // Only the value 1 counts as male; every other value is shown and named as female.
        info.female = r.sex() != 1;
        info.model = r.model();
        info.texture = r.texture();
        info.name = r.name();
        info.description = r.description();
        info.icon = r.icon();
        m_roles.push_back(info);
    }
    auto* pages = dynamic_cast<ui::PageView*>(getNodeByName("scrollview_role"));
    auto* buttons = dynamic_cast<ui::ListView*>(getNodeByName("select_listview"));
    auto* rolePanel = dynamic_cast<ui::Layout*>(getNodeByName("role_panel"));
    auto* buttonTemplate = getWidgetByName("btn_select");
    // All the nodes used for building are checked before the old items are removed, so an
    // incomplete layout does not end up half filled.
    if (!getNodeByName("item_highlight") || !pages || !buttons || !getNodeByName("panel_item") || !rolePanel ||
        !buttonTemplate)
        return;
    buttons->setInertiaScrollEnabled(false);
    // The lists are emptied first because a repeated show would otherwise append a second set with
    // the same node names.
    buttons->removeAllItems();
    pages->removeAllPages();
    // The two originals serve only as patterns and stay hidden; each clone is therefore made
    // visible explicitly.
    buttonTemplate->setVisible(false);
    rolePanel->setVisible(false);
    for (int i = 0; i < static_cast<int>(m_roles.size()); ++i) {
        const std::string number = std::to_string(i);
        ui::WidgetPtr button = buttonTemplate->clone();
        button->setName("btn_select" + number);
        button->setVisible(true);
        button->setTouchEnabled(true);
        // The index is captured by value, since the loop variable is gone when the touch arrives.
        button->addTouchEventListener([this, i](ui::Widget*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED)
                selectRoleEvent(i);
        });
        buttons->pushBackCustomItem(button);
        auto page = std::static_pointer_cast<ui::Layout>(rolePanel->clone());
        page->setName("role_panel" + number);
        page->setVisible(true);
        pages->addPage(page);
        // The result is not needed: a page whose model fails to load stays in the view without a
        // figure, so page numbers still match template indices.
        createRole(i, page.get(), kTurn);
        page->setTouchEnabled(true);
        page->addTouchEventListener(
            [this](ui::Widget* sender, ui::Widget::TouchEventType type) { onSwipe(sender, static_cast<int>(type)); });
    }
    if (auto* icons = dynamic_cast<ui::ScrollView*>(getNodeByName("scrollview_icon"))) {
        icons->setInertiaScrollEnabled(false);
        icons->removeAllChildren();
        // Rounds up for two columns: 5 templates give (5 + 1) / 2 = 3 rows. The spare sixth cell
        // would have index 5, which the range checks in fillIcon and selectRoleEvent reject.
        const int rows = static_cast<int>((m_roles.size() + 1) / 2);
        fillList("scrollview_icon", "panel_item", 2, rows, 10.f, [this](int index) { selectRoleEvent(index); },
                 [this](int index, ui::Widget* cell) { fillIcon(index, cell); }, nullptr);
    }
    if (!m_roles.empty() && m_pUINode) {
        m_pUINode->schedule(
            [this](float) {
                if (!m_pUINode)
                    return;
                // Unscheduling itself makes the repeating timer run once.
                m_pUINode->unschedule(kRandomSelectKey);
                if (m_roles.empty())
                    return;
                // The selection comes before the name because it sets m_female, which decides the
                // column of the last name part.
                selectRoleEvent(static_cast<int>(VxRandom::getInstance().next() % m_roles.size()));
                randomRoleName();
            },
            0.1f, kRandomSelectKey);
    }
}

bool VxUICreateRole::createRole(int index, e2d::Node* page, float turn)
{
    if (index < 0 || static_cast<size_t>(index) >= m_roles.size() || !page)
        return false;
    const CREATEROLEINFO& role = m_roles[static_cast<size_t>(index)];
    std::shared_ptr<e2d::Sprite3D> figure = e2d::Sprite3D::create(roleFile(role.model, ".c3b"));
    if (!figure) {
        e2d::log("VxUICreateRole: the model of template %d does not load", index);
        return false;
    }
    figure->setTexture(roleFile(role.texture, ".png"));
    figure->setName("role" + std::to_string(index));
    figure->setScale(kRoleScale);
    figure->setGlobalZOrder(100);
    figure->setLocalZOrder(10);
    if (turn != 0.f)
        figure->setRotation3D(e2d::Vec3(0, turn, 0));
    const e2d::Size size = page->getContentSize();
    // Centred across the page and an eighth of the way up: a page of 400 by 800 puts the figure at
    // (200, 100).
    figure->setPosition(size.width * 0.5f, size.height * 0.125f);
    figure->play(withIdle({}, role.model));
    page->addChild(figure);
    return true;
}

// The cell gets its name before any early return, because selectRoleEvent looks cells up by it; a
// cell without an icon can still show the highlight.
void VxUICreateRole::fillIcon(int index, ui::Widget* cell)
{
    cell->setName("panel_item" + std::to_string(index));
    e2d::Node* holder = cell->getChildByName("icon");
    if (!holder || index < 0 || static_cast<size_t>(index) >= m_roles.size())
        return;
    const std::string& icon = m_roles[static_cast<size_t>(index)].icon;
    if (icon.empty())
        return;
    const std::string frame = VxAccountHost::get().getIconByIconName(icon);
    if (!e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
        return;
    e2d::SpritePtr sprite = e2d::Sprite::createWithSpriteFrameName(frame);
    if (!sprite)
        return;
    const e2d::Size area = holder->getContentSize();
    sprite->setPosition(area.width * 0.5f, area.height * 0.5f + 3);
    // Fits the icon to 80 percent of the holder's width, with the height following: a sprite 160
    // wide in a holder of 100 is scaled by 0.5.
    const float width = sprite->getContentSize().width;
    if (width > 0)
        sprite->setScale(0.8f * area.width / width);
    holder->addChild(sprite);
    // The selection's highlight is a plate behind the icon, never over it.
    if (e2d::Node* highlight = _getNodeByName("item_highlight", cell))
        holder->setLocalZOrder(std::max(holder->getLocalZOrder(), highlight->getLocalZOrder() + 1));
}

// An index out of range or a missing label returns before anything changes, so the labels and the
// stored selection stay in step.
void VxUICreateRole::selectRoleEvent(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_roles.size())
        return;
    e2d::Node* woman = getNodeByName("select_sex_woman");
    e2d::Node* man = getNodeByName("select_sex_man");
    if (!woman || !man || !getNodeByName("desc_text") || !getNodeByName("name_text"))
        return;
    const CREATEROLEINFO& role = m_roles[static_cast<size_t>(index)];
    setValue("desc_text", role.description);
    setValue("name_text", role.name);
    woman->setVisible(role.female);
    man->setVisible(!role.female);
    for (int j = 0; j < static_cast<int>(m_roles.size()); ++j) {
        e2d::Node* cell = getNodeByName("panel_item" + std::to_string(j));
        ui::Widget* button = getWidgetByName("btn_select" + std::to_string(j));
        if (!cell || !button)
            continue;
        // Searched inside the cell, because every cloned cell carries a highlight of the same
        // name.
        if (e2d::Node* highlight = _getNodeByName("item_highlight", cell))
            highlight->setVisible(j == index);
        button->setBright(j != index);
    }
    auto* pages = dynamic_cast<ui::PageView*>(getNodeByName("scrollview_role"));
    if (!pages)
        return;
    pages->stopAllActions();
    pages->scrollToPage(index);
    // Stored before the figure is looked up: a template whose model did not load can still be
    // selected and created.
    m_selected = index;
    m_selectedId = role.id;
    m_female = role.female;
    auto* figure = dynamic_cast<e2d::Sprite3D*>(getNodeByName("role" + std::to_string(index)));
    if (!figure)
        return;
    // Without a dance file the figure simply goes on with its idle animation.
    std::shared_ptr<e2d::Animation3D> dance = e2d::Animation3D::create(roleFile(role.model, "_dance.c3b"));
    if (!dance)
        return;
    // The idle step repeats without end, so it is stopped before the new sequence starts: the
    // dance once, then idle again.
    figure->stopAnimations();
    figure->play(withIdle({{dance, 0.5f, false}}, m_roles[static_cast<size_t>(m_selected)].model));
}

// Turns a drag across a page into a selection. A cancelled touch is judged like a finished one, so
// a drag that ends that way still turns the page.
void VxUICreateRole::onSwipe(ui::Widget* page, int type)
{
    using Type = ui::Widget::TouchEventType;
    const auto phase = static_cast<Type>(type);
    if (phase == Type::BEGAN) {
        m_touchStart = page->getTouchBeganPosition();
        return;
    }
    if (phase != Type::ENDED && phase != Type::CANCELED)
        return;
    const e2d::Vec2 end = page->getTouchEndPosition();
    const float d = m_touchStart.x - end.x;
    const int count = static_cast<int>(m_roles.size());
    if (count == 0)
        return;
    // Dragging left gives a positive d and the next role: from x 300 to 250, d is 50. Both
    // directions wrap: with 4 roles, 3 is followed by 0, and going back from 0 gives (0 + 4 - 1) %
    // 4 = 3. Adding count keeps the remainder from going negative.
    int next = m_selected;
    if (d < -kSwipe)
        next = (m_selected + count - 1) % count;
    else if (d > kSwipe)
        next = (m_selected + 1) % count;
    // A drag too short to turn selects the current role again, which scrolls its page back into
    // place and replays the dance.
    selectRoleEvent(next);
}

std::string VxUICreateRole::namePart(int column, bool discardOne)
{
    const auto& rows = m_names.getData();
    if (rows.empty())
        return std::string();
    // The row is drawn afresh on each call, so the parts of one name usually come from different
    // rows. discardOne draws one more number and ignores it, which shifts the sequence for the
    // parts that follow.
    const auto& row = rows[(VxRandom::getInstance().next() >> 1) % rows.size()];
    if (discardOne)
        VxRandom::getInstance().next();
    return static_cast<size_t>(column) < row.size() ? row[static_cast<size_t>(column)] : std::string();
}

void VxUICreateRole::randomRoleName()
{
    std::string suggestion;
    const std::string chatName = g_settings->get("qh_name");
    // The stored name is offered only for this login model and only as the first suggestion; once
    // m_randomNameMark is set, names come from the table until onClear resets it.
    if (!chatName.empty() && g_settings->get("login_model") == "qh" && !m_randomNameMark) {
        suggestion = chatName;
    } else {
        suggestion = namePart(0, true);
        suggestion += namePart(2, false);
        // Columns 0 and 2 serve both sexes; the last part comes from column 3 for a female role
        // and 4 for a male one.
        suggestion += namePart(m_female ? 3 : 4, false);
    }
    setValue("role_name_input", suggestion);
    m_randomNameMark = true;
}

// Checks run from the missing role to the missing, short and forbidden name, and the first that
// fails shows its own message and ends the request.
void VxUICreateRole::createRequest()
{
    if (!getNodeByName("scrollview_role"))
        return;
    const std::string name = getValueString("role_name_input");
    m_enteredName = name;
    if (m_selectedId == 0) {
        showMessage("please_select_role");
        return;
    }
    if (name.empty()) {
        showMessage("please_input_name");
        return;
    }
    if (roleNameTooShort(name)) {
        showMessage("create_role_name_short");
        return;
    }
    if (roleNameAllowed(name) && !VxAccountHost::get().isHaveSpecialChar(name)) {
        // The button is locked before sending, so a second tap cannot send the request twice;
        // setGotoGameEnable unlocks it when the result arrives.
        if (ui::Widget* button = getWidgetByName("create_role_enter")) {
            button->setTouchEnabled(false);
            button->setBright(false);
        }
        if (Client::s_instance)
            Client::s_instance->sendCreateRoleInfo(m_selectedId, name.c_str());
        return;
    }
    showMessage("rolename_error");
}
