/*
 * Draws a form described by text, sent by the server or read from a node's metadata, into one of
 * two frames and sends the player's answers back. RefreshNetUI and RefreshDate lead to drawForm,
 * which parses the text, picks frame and scale and then draws fields and lists. Text fields are
 * also kept in m_sendFields, whose index names the input node, so a button press can read the
 * typed texts back. Inventory messages redraw the lists alone. onHide sends the quit unless an
 * answer has closed the form, and drops the form's state.
 */
#include "VxUICommonUI.h"

#include "VxInventoryKit.h"
#include "VxInventoryNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxStringUtil.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "ui/VxUIServerForm.h"
#include "world/Client.h"
#include "world/ClientHost.h"

#include "ClientMap.h"
#include "Inventory.h"
#include "NodeMetadata.h"
#include "packet_toclient.pb.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

const VxUIBaseRegisterInstance s_register(VxUICommonUI::kName, vxScreenFactory<VxUICommonUI>);

using e2d::ui::Widget;

Client* client() { return Client::s_instance; }

// The controller's check of a typed text, through the world client's host when there is one.
bool forbidden(const std::string& text)
{
    if (client() && client()->getHost())
        return client()->getHost()->isHaveSpecialChar(text);
    return VxAppGame::s_instance && VxAppGame::s_instance->isHaveSpecialChar(text);
}

std::string numbered(const char* pattern, int n) { return pattern + std::to_string(n); }

// The bottom fifth of a form without a size stays free for the send button.
constexpr float kSendButtonRoom = 1.25f;
// The least size a form without a size is scaled by, in form units: a unit of a field's
// height stays about one line high, however few elements the form has.
constexpr float kDefaultFormWidth = 12.f;
constexpr float kDefaultFormHeight = 10.f;

// The size a form without a "size" element is scaled by (the drawing divides by the form's
// size, and a form without one would be drawn at infinity): the extent of its elements with
// room for the send button, at least the default size.
v2f extentOf(const std::vector<VxFieldSpec>& fields, const std::vector<VxListDrawSpec>& lists)
{
    v2f extent(1.f, 1.f);
    for (const VxFieldSpec& f : fields) {
        // A title goes into the layout's own title nodes, so its position takes no room in the
        // panel.
        if (f.kind == VxFieldSpec::KIND_TITLE)
            continue;
        // A size below one unit counts as one, so that an element without a size still takes up
        // room.
        extent.X = std::max(extent.X, f.pos.X + std::max(f.size.X, 1.f));
        extent.Y = std::max(extent.Y, f.pos.Y + std::max(f.size.Y, 1.f));
    }
    for (const VxListDrawSpec& l : lists) {
        extent.X = std::max(extent.X, l.pos.X + std::max<float>(l.geom.X, 1.f));
        extent.Y = std::max(extent.Y, l.pos.Y + std::max<float>(l.geom.Y, 1.f));
    }
    // A form whose lowest element ends at y = 12 becomes 12 x 1.25 = 15 units high. One that ends
    // at y = 6 gives 7.5, which the next line raises to 10.
    extent.Y *= kSendButtonRoom;
    return v2f(std::max(extent.X, kDefaultFormWidth), std::max(extent.Y, kDefaultFormHeight));
}

} // namespace

// ---- Life cycle ----------------------------------------------------------------------------

void VxUICommonUI::onInit()
{
    // RefreshNetUI treats null and an empty text differently, so a null post is passed on as null
    // and not as "".
    observeText(notes::uiRefreshCommonUiNet, [this](const std::string& text, bool isNull) {
        RefreshNetUI(isNull ? nullptr : text.c_str());
    });
    observe(notes::uiRefreshCommonUi, [this](const v3s16& position) { RefreshDate(position); });
    // Just the lists are redrawn here: drawing the whole form would replace the input nodes and
    // lose what the player has typed. Without a shown frame there is no panel and nothing is done.
    observe(notes::toClientInventory, [this] {
        if (e2d::Node* panel = contentPanel())
            drawLists(panel);
    });
    onEvent("colse", [this] { hide(); });
    // These layout nodes are models for cloning. They stay hidden, which is why the drawing code
    // sets its clones visible.
    for (const char* templ : {"button_temp", "textfield_temp", "label_temp", "image_temp", "scrollview_temp",
                              "panel_item", "ItemTemplate", "scroll_listbg", "panel_listbg", "panel_highlight",
                              "image_itembind"})
        setShown(templ, false);
    hideFrames();
}

void VxUICommonUI::onShow()
{
    postNotification(notes::uiHide, "main");
    SetTouchEnable(true, false);
    // Set at each opening, because an answer that closes the form clears it and that must not
    // carry over to the next form.
    m_acceptQuitOnHide = true;
}

void VxUICommonUI::onHide()
{
    // pressSendButton and an exit button clear the flag before they call hide(), so an answered
    // form sends no quit on top of its answer.
    if (m_acceptQuitOnHide)
        VxUIFormSpec::getInstance()->acceptQuit(m_formPos, m_isServerForm);
    m_formText.clear();
    // Cleared so that a null post after the next opening is not taken as the metadata this node
    // form was waiting for.
    m_nodeFormDrawn = false;
    m_selection.clear();
    postNotification(notes::uiShow, "main");
    SetTouchEnable(false, false);
    dropNodeMetadata();
}

// Removes node metadata from the client's map after a form has shown a list from it. The flag is
// set by the list drawing once a node's inventory was found, so a form without such a list removes
// nothing. The position (0, 0, 0) stands for none.
void VxUICommonUI::dropNodeMetadata()
{
    if (m_dropMetaOnHide) {
        m_dropMetaOnHide = false;
        if (!(m_metaPos == v3s16(0, 0, 0)) && client() && client()->getClientMap().getNodeMetadata(m_metaPos))
            client()->getClientMap().removeNodeMetadata(m_metaPos);
    }
    m_metaPos = v3s16(0, 0, 0);
}

// ---- Frames --------------------------------------------------------------------------------

bool VxUICommonUI::hideFrames()
{
    // Both frames are hidden before one is chosen, so at most one is visible, and contentPanel
    // relies on that. False means that the layout lacks a frame; the form drawing then stops.
    e2d::Node* big = getNodeByName("panel_big");
    e2d::Node* small = getNodeByName("panel_small");
    if (!big || !small)
        return false;
    big->setVisible(false);
    small->setVisible(false);
    return true;
}

// Works out the panel in use from the visible frame instead of keeping a pointer. Null when
// neither frame is shown, so callers have to test the result.
e2d::Node* VxUICommonUI::contentPanel() const
{
    if (isShownNode("panel_big"))
        return getNodeByName("panel_size");
    if (isShownNode("panel_small"))
        return getNodeByName("panel_size_small");
    return nullptr;
}

// Turns form units into panel points. Forms count y down from the top and the panel counts it up
// from the bottom, hence the subtraction. For a 10 by 10 form on a 500 by 400 panel, (2, 3) gives
// (100, 280). m_scale must be above zero on both axes; drawForm sets it before the first element.
e2d::Vec2 VxUICommonUI::scaledPoint(v2f point) const
{
    return e2d::Vec2(point.X / m_scale.X * m_panelSize.width,
                     m_panelSize.height - point.Y / m_scale.Y * m_panelSize.height);
}

// The same scale without turning y over: in a 10 by 10 form on a 500 by 400 panel, a size of 4 by
// 2 gives 200 by 80.
e2d::Size VxUICommonUI::scaledSize(v2f size) const
{
    return e2d::Size(size.X / m_scale.X * m_panelSize.width, size.Y / m_scale.Y * m_panelSize.height);
}

// ---- Forms ---------------------------------------------------------------------------------

void VxUICommonUI::RefreshNetUI(const char* data)
{
    // A post that comes while the window is hidden is dropped, so the form has to be shown before
    // its text is posted.
    if (!UIisVisible())
        return;
    // The metadata a node form asked for has come: that node form is drawn again.
    if (!data && m_nodeFormDrawn) {
        drawNodeForm(m_formPos);
        return;
    }
    m_isServerForm = true;
    m_nodeFormDrawn = false;
    // A text starts a new server form, which may ask for each node's metadata again. Null draws
    // the stored text once more and keeps m_requested, so a position that was already asked for is
    // not asked for again.
    if (data) {
        m_formText = data;
        m_requested.clear();
    }
    // A copy, so that the text being drawn does not depend on m_formText, which onHide clears.
    const std::string text = m_formText;
    drawForm(text);
}

void VxUICommonUI::RefreshDate(v3s16 position)
{
    // Cleared here and not in drawNodeForm, because RefreshNetUI calls that directly to redraw the
    // same form and must not restart the requests.
    m_requested.clear();
    drawNodeForm(position);
}

// Draws the form kept in the node's metadata. The state of the last form is emptied before the
// early returns, so a node without a form leaves no fields or lists behind for a later inventory
// message to draw.
void VxUICommonUI::drawNodeForm(v3s16 position)
{
    m_isServerForm = false;
    m_nodeFormDrawn = false;
    m_formFields.clear();
    m_sendFields.clear();
    m_formLists.clear();
    m_formSize = v2f(0.f, 0.f);
    if (!hideFrames())
        return;
    // The titles belong to the layout and are not removed with the panel's children, so an old
    // title would stay if the new form has none.
    setValue("text_titletip", "");
    setValue("text_titletip_small", "");
    m_formPos = position;
    NodeMetadata* meta = client() ? client()->getClientMap().getNodeMetadata(position) : nullptr;
    const std::string text = meta ? meta->getString("formspec") : std::string();
    // No metadata or no form text: the window closes. m_formPos already holds the new position by
    // then, and a quit sent from onHide carries it.
    if (text.empty()) {
        hide();
        return;
    }
    m_nodeFormDrawn = true;
    drawForm(text);
}

// Parses the text, picks the frame and draws into it. m_panelSize and m_scale have to be set
// before the first element, because scaledPoint and scaledSize read them.
void VxUICommonUI::drawForm(const std::string& text)
{
    m_formFields.clear();
    m_sendFields.clear();
    m_formLists.clear();
    m_formSize = v2f(0.f, 0.f);
    m_iconLists = 0;
    if (!hideFrames())
        return;
    if (m_isServerForm) {
        VxUIFormSpec::getInstance()->getFiles(m_formFields, m_formLists, text, nullptr);
    } else {
        // The node-position form: "current_name" lists name the node itself, and "${key}"
        // defaults read its metadata.
        VxUIFormSpec::getInstance()->getFiles(m_formFields, m_formLists, m_formPos);
    }
    int sizeType = 0;
    const bool sized = VxUIFormSpec::isExplicitSize(text, m_formSize, sizeType);
    // With size type 1 both frames stay hidden, so contentPanel returns null and later inventory
    // messages draw nothing. Type 2 takes the small frame, other types the big one.
    if (sizeType == 1)
        return;
    const bool small = sizeType == 2;
    setShown(small ? "panel_small" : "panel_big", true);
    e2d::Node* panel = getNodeByName(small ? "panel_size_small" : "panel_size");
    if (!panel)
        return;
    // Removes the clones of the last drawing; without this a redraw would put a second set on top
    // of them.
    panel->removeAllChildren();
    m_panelSize = panel->getContentSize();
    // The form's own size serves as the scale if it was given and both sides are above zero, since
    // the scaling divides by it. m_formSize is left as it is, because the list drawing tests it to
    // decide on scrolling.
    m_scale = sized && m_formSize.X > 0.f && m_formSize.Y > 0.f ? m_formSize : extentOf(m_formFields, m_formLists);
    for (const VxFieldSpec& field : m_formFields)
        RefushUI(field, panel);
    drawLists(panel);
    // A form without a size element gets a general send button; a sized one is answered through
    // its own buttons.
    if (!sized)
        creatSendBtn(panel);
}

// Draws one field as a clone of the template for its kind, or does nothing when the template is
// missing. The orders given to addChild are 0 for images, 1 for inputs and icon lists, 2 for
// labels and 3 for buttons, so pictures lie below the rest wherever the form lists them.
void VxUICommonUI::RefushUI(const VxFieldSpec& field, e2d::Node* panel)
{
    if (!panel)
        return;
    switch (field.kind) {
    case VxFieldSpec::KIND_FIELD: {
        e2d::Node* bgTemplate = getNodeByName("textfield_temp");
        e2d::Node* fieldTemplate = getNodeByName("textfield_");
        if (!bgTemplate || !fieldTemplate)
            return;
        e2d::NodePtr background = bgTemplate->clone();
        e2d::NodePtr input = fieldTemplate->clone();
        background->setVisible(true);
        input->setVisible(true);
        panel->addChild(background, 1);
        if (field.size.X > 0.f) {
            const e2d::Size bg = scaledSize(field.size);
            background->setContentSize(bg);
            // The input keeps to the background (the row is as wide as the field allows).
            const float width = std::floor(2.f + 0.9f * bg.width / std::max(bg.height, 1.f)) * 0.9f * bg.height;
            // For a background of 200 by 40 the row is floor(2 + 4.5) x 36 = 216 wide, which the
            // limit of 200 - 13 cuts to 187. The 13 is twice the 6.5 offset of the input, one
            // margin on each side.
            input->setContentSize(e2d::Size(std::min(width, bg.width - 13.f), 0.9f * bg.height));
        }
        const e2d::Vec2 at = scaledPoint(field.pos);
        background->setAnchorPoint(e2d::Vec2(0.f, 0.f));
        // A form position marks the top left corner, but the anchor is the lower left one, so the
        // height is taken off. The background must have its final size by now.
        background->setPosition(e2d::Vec2(at.x, at.y - background->getContentSize().height));
        input->setAnchorPoint(e2d::Vec2(0.f, 0.f));
        input->setPosition(e2d::Vec2(6.5f, 6.5f));
        // The number is the field's index in m_sendFields, taken before push_back. takeTypedTexts
        // builds the same name to find the input, so the two must stay in step.
        const std::string name = numbered("textfield", static_cast<int>(m_sendFields.size()));
        input->setName(name);
        // AddEditBox is given just the name, so the input is named and put into the tree before
        // that call.
        background->addChild(input, 1);
        if (!field.defaultText.empty())
            setNodeValue(input.get(), field.defaultText);
        if (auto* box = AddEditBox(name, 3, 6))
            if (!field.defaultText.empty())
                box->setText(field.defaultText);
        m_sendFields.push_back(field);
        return;
    }
    case VxFieldSpec::KIND_LABEL: {
        e2d::Node* templ = getNodeByName("label_temp");
        if (!templ)
            return;
        e2d::NodePtr label = templ->clone();
        label->setVisible(true);
        label->setAnchorPoint(e2d::Vec2(0.f, 1.f));
        panel->addChild(label, 2);
        if (auto* text = dynamic_cast<e2d::ui::Text*>(label.get())) {
            text->setString(trimRichEdit(field.label));
            // Colour 0 and font size -1 mean not given and leave the template's values. The colour
            // is read as red, green, blue from the high byte down: 0xFF8000 gives 255, 128, 0.
            if (field.textColor != 0)
                text->setTextColor(e2d::Color4B(static_cast<uint8_t>(field.textColor >> 16),
                                                static_cast<uint8_t>(field.textColor >> 8),
                                                static_cast<uint8_t>(field.textColor), 255));
            if (field.fontSize != -1)
                text->setFontSize(field.fontSize);
        }
        label->setPosition(scaledPoint(field.pos));
        setNodevalueRichText(label.get(), field.label, false);
        return;
    }
    case VxFieldSpec::KIND_IMAGEBG: {
        e2d::Node* templ = getNodeByName("image_temp");
        if (!templ)
            return;
        e2d::NodePtr node = templ->clone();
        auto* image = dynamic_cast<e2d::ui::ImageView*>(node.get());
        if (!image)
            return;
        image->setVisible(true);
        image->setAnchorPoint(e2d::Vec2(0.f, 1.f));
        // A name known as a sprite frame is taken from a loaded sheet, other names as an image
        // file.
        const bool frame = VxAppGame::s_instance && VxAppGame::s_instance->isSpriteFrame(field.name);
        image->loadTexture(field.name, frame ? Widget::TextureResType::PLIST : Widget::TextureResType::LOCAL);
        image->setScale9Enabled(true);
        if (field.size.X > 0.f)
            image->setContentSize(scaledSize(field.size));
        image->setPosition(scaledPoint(field.pos));
        panel->addChild(node, 0);
        return;
    }
    case VxFieldSpec::KIND_BUTTON: {
        e2d::Node* templ = getNodeByName("button_temp");
        if (!templ)
            return;
        e2d::NodePtr node = templ->clone();
        auto* button = dynamic_cast<Widget*>(node.get());
        if (!button)
            return;
        button->setVisible(true);
        button->setName(field.name);
        button->setPosition(scaledPoint(field.pos));
        if (e2d::Node* label = _getNodeByName("text_btnlabel", button))
            setNodeValue(label, getStrData(field.label));
        button->setEnabled(!field.isDisabled);
        button->setBright(!field.isDisabled);
        button->setTouchEnabled(true);
        // The listener keeps a copy of the name, because m_formFields is emptied and filled again
        // whenever a form is drawn.
        const std::string name = field.name;
        button->addTouchEventListener([this, name](Widget*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED)
                pressButton(name);
        });
        panel->addChild(node, 3);
        return;
    }
    // Both titles get the text, but each is shown only if its parent is visible. This works
    // because drawForm shows the chosen frame before it draws the fields.
    case VxFieldSpec::KIND_TITLE:
        for (const char* name : {"text_titletip", "text_titletip_small"}) {
            e2d::Node* title = getNodeByName(name);
            if (!title)
                continue;
            setNodeValue(title, field.label);
            title->setVisible(title->getParent() && title->getParent()->isVisible());
        }
        return;
    case VxFieldSpec::KIND_ICONLIST:
        drawIconList(field, panel);
        return;
    default:
        return;
    }
}

void VxUICommonUI::drawIconList(const VxFieldSpec& field, e2d::Node* panel)
{
    e2d::Node* listTemplate = getNodeByName("scrollview_temp");
    e2d::Node* cellTemplate = getNodeByName("panel_item");
    if (!listTemplate || !cellTemplate || field.items.empty())
        return;
    e2d::NodePtr list = listTemplate->clone();
    // Filled under a name of its own (a form may hold several icon lists), then named as
    // every icon list is.
    const std::string fillName = numbered("scrollview_fill", m_iconLists++);
    list->setName(fillName);
    list->setVisible(true);
    list->setContentSize(scaledSize(field.size));
    list->setAnchorPoint(e2d::Vec2(0.f, 1.f));
    list->setPosition(scaledPoint(field.pos));
    panel->addChild(list, 1);
    // field.value is a cell's width in form units. The lower limit of 1 keeps the division for the
    // columns away from zero.
    const float cellWidth = std::max(1.f, field.value / m_scale.X * m_panelSize.width);
    // The template itself is resized, since fillList makes the cells from it; each icon list sets
    // the width anew.
    cellTemplate->setContentSize(e2d::Size(cellWidth, cellTemplate->getContentSize().height));
    const int entries = static_cast<int>(field.items.size());
    // A list 250 wide with cells of 60 has 4 columns, and 10 entries then need (10 + 3) / 4 = 3
    // rows. The clamp needs at least one entry, which the check for empty items at the start
    // ensures.
    const int columns =
        std::clamp(static_cast<int>(list->getContentSize().width / cellWidth), 1, entries);
    const int rows = (entries + columns - 1) / columns;
    // The callbacks outlive this call, so they hold a copy and not the reference to the field.
    const VxFieldSpec spec = field;
    fillList(
        fillName, "panel_item", columns, rows, 5.f, [this, spec](int a) { pressIconCell(spec, a, false); },
        [this, spec, entries](int a, Widget* cell) {
            // Renamed so that a lookup of "panel_item" finds the template and not one of its
            // cells.
            cell->setName("panel_item_copy");
            // The last row may have more cells than entries: with 10 entries in 3 rows of 4, cells
            // 10 and 11 are emptied and hidden.
            if (a >= entries) {
                cell->removeAllChildren();
                cell->setVisible(false);
                return;
            }
            const VxFieldSpec::VxItemdef& entry = spec.items[static_cast<size_t>(a)];
            const int z = invkit::drawIcon(_getNodeByName("panel_image", cell), entry.name, 0.75f);
            e2d::Node* num = _getNodeByName("text_num", cell);
            auto* text = dynamic_cast<e2d::ui::Text*>(num);
            if (!text)
                return;
            bool enough = true;
            // With iconFlag the text compares the bag's total with the count asked for: 3 held of
            // 5 reads "3/5" in red, 5 of 5 is green. Without it the count stands alone, in green.
            if (spec.iconFlag) {
                const int have = getbagitembyName(entry.name).count;
                enough = have >= entry.count;
                text->setString(std::to_string(have) + "/" + std::to_string(entry.count));
            } else {
                text->setString(std::to_string(entry.count));
            }
            text->setTextColor(enough ? e2d::Color4B(0, 255, 0, 255) : e2d::Color4B(255, 0, 0, 255));
            text->setLocalZOrder(z + 1);
        },
        [this, spec](int a, bool isDouble) {
            // A single touch is handled by the touch callback above, so just the double one is
            // passed on here.
            if (isDouble)
                pressIconCell(spec, a, true);
        });
    list->setName("scrollview_copy");
}

// A single touch shows the item's name. A double touch looks the item up in the saved shop packet
// and opens the shop prompt for the first entry with that name; without a packet or a match
// nothing happens.
void VxUICommonUI::pressIconCell(const VxFieldSpec& field, int a, bool isDouble)
{
    if (a < 0 || a >= static_cast<int>(field.items.size()))
        return;
    const std::string& name = field.items[static_cast<size_t>(a)].name;
    if (!isDouble) {
        if (VxAppGame::s_instance)
            VxAppGame::s_instance->showNameByItemName(name.c_str(), -1);
        return;
    }
    const auto* shop = invkit::saved<proto::PROTO_TOCLIENT_SHOPINFO>();
    if (!shop)
        return;
    for (int p = 0; p < shop->itemlist_size(); ++p) {
        if (shop->itemlist(p).item_name() != name)
            continue;
        postNotification(notes::uiShow, "shop_prompt");
        // The prompt is told the entry's index in the shop's list, not the item's name.
        postNotification(notes::uiShopPromptUpdate, std::to_string(p));
        // m_acceptQuitOnHide is still set here, so leaving for the shop sends the form's quit.
        hide();
        return;
    }
}

ItemStack VxUICommonUI::getbagitembyName(const std::string& name) const
{
    return invkit::totalOf(client() ? client()->getBaglist() : nullptr, name);
}

// ---- Answers -------------------------------------------------------------------------------

bool VxUICommonUI::takeTypedTexts()
{
    // Works in two passes: the texts are all read and checked first and stored in defaultText
    // afterwards, so a forbidden text in the last field leaves the earlier ones unchanged too. On
    // false the player has been told and the caller must send nothing.
    std::vector<std::string> texts;
    for (size_t k = 0; k < m_sendFields.size(); ++k) {
        const std::string name = numbered("textfield", static_cast<int>(k));
        std::string value = getNodeByName(name) ? getValueString(name) : std::string();
        if (forbidden(value)) {
            postNotification(notes::uiTextMessage, getStrData("char_chat_error"));
            return false;
        }
        texts.push_back(std::move(value));
    }
    for (size_t k = 0; k < texts.size(); ++k)
        m_sendFields[k].defaultText = texts[k];
    return true;
}

void VxUICommonUI::pressButton(const std::string& name)
{
    postNotification(notes::uiLeadCallback);
    // The first field with this name counts, should a form use a name twice.
    auto found = std::find_if(m_formFields.begin(), m_formFields.end(),
                              [&name](const VxFieldSpec& f) { return f.name == name; });
    if (!takeTypedTexts())
        return;
    if (found == m_formFields.end())
        return;
    // Copied because found points into m_formFields, which the drawing of another form empties.
    const VxFieldSpec button = *found;
    std::vector<VxFieldSpec> answer = m_sendFields;
    // The pressed button follows the text fields as the last entry, which is how the answer tells
    // which button was used.
    answer.push_back(button);
    VxUIFormSpec::getInstance()->acceptInput(m_formPos, answer, "", false, m_isServerForm);
    // Other buttons leave the window open, and its later closing still sends the quit.
    if (button.isExit) {
        m_acceptQuitOnHide = false;
        hide();
    }
}

void VxUICommonUI::creatSendBtn(e2d::Node* panel)
{
    e2d::Node* templ = getNodeByName("button_temp");
    if (!panel || !templ)
        return;
    e2d::NodePtr node = templ->clone();
    auto* button = dynamic_cast<Widget*>(node.get());
    if (!button)
        return;
    button->setName("button_send");
    button->setVisible(true);
    button->setAnchorPoint(e2d::Vec2(0.f, 0.f));
    // The anchor is the button's lower left corner, so half its width is taken off to centre it.
    button->setPosition(
        e2d::Vec2(m_panelSize.width * 0.5f - button->getContentSize().width * 0.5f, m_panelSize.height / 5.f));
    if (e2d::Node* label = _getNodeByName("text_btnlabel", button))
        setNodeValue(label, getStrData("common_ui_send"));
    button->setEnabled(true);
    button->setTouchEnabled(true);
    button->addTouchEventListener([this](Widget*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED)
            pressSendButton();
    });
    panel->addChild(node, 3);
}

// Answers a form that has no size element: the typed fields go out without a button among them,
// and the window closes.
void VxUICommonUI::pressSendButton()
{
    postNotification(notes::uiLeadCallback);
    // The same check as a form button's: a forbidden text is never sent.
    if (!takeTypedTexts())
        return;
    VxUIFormSpec::getInstance()->acceptInput(m_formPos, m_sendFields, "", true, m_isServerForm);
    // Cleared before hide(), because onHide reads it to decide on the quit.
    m_acceptQuitOnHide = false;
    hide();
}

// ---- Inventory lists -----------------------------------------------------------------------

void VxUICommonUI::drawLists(e2d::Node* panel)
{
    for (int n = 0; n < static_cast<int>(m_formLists.size()); ++n) {
        bool requested = false;
        RefushUI(n, panel, requested);
    }
}

// Draws inventory list n, or asks for the node metadata that holds it. The number keeps the nodes
// of several lists apart: list 2 uses clone_listbg2, ItemTemplate2 and cells from pNode200 on.
void VxUICommonUI::RefushUI(int n, e2d::Node* panel, bool& requested)
{
    if (n < 0 || n >= static_cast<int>(m_formLists.size()) || !client())
        return;
    const VxListDrawSpec& spec = m_formLists[static_cast<size_t>(n)];
    Inventory* inventory = client()->getInventory(spec.location);
    if (!inventory) {
        // Asked once per position for this form: the answer draws the form again, and a
        // server that never answers is not asked at every inventory message.
        if (spec.location.type == InventoryLocation::NODEMETA) {
            const auto key = std::make_tuple(spec.location.p.X, spec.location.p.Y, spec.location.p.Z);
            if (m_requested.insert(key).second) {
                client()->sendPos_Metadata(spec.location.p);
                requested = true;
            }
        }
        return;
    }
    if (spec.location.type == InventoryLocation::NODEMETA) {
        // Noted as soon as the inventory is found, even if the named list is missing below;
        // dropNodeMetadata reads it when the window closes.
        m_metaPos = spec.location.p;
        m_dropMetaOnHide = true;
    }
    InventoryList* list = inventory->getList(spec.listName);
    if (!list || !panel)
        return;
    // Removed after the list was found, so a failed lookup leaves the last drawing in place. Only
    // this list's background goes; the other lists and the fields stay.
    if (e2d::Node* old = panel->getChildByName(numbered("clone_listbg", n)))
        old->removeFromParent(true);
    e2d::Node* itemTemplate = getNodeByName("ItemTemplate");
    if (!itemTemplate || !itemTemplate->getParent())
        return;
    const std::string templName = numbered("ItemTemplate", n);
    // The copy of the template is made once per list number and kept beside the original, where
    // later redraws find it by name.
    e2d::Node* own = itemTemplate->getParent()->getChildByName(templName);
    if (!own) {
        e2d::NodePtr copy = itemTemplate->clone();
        copy->setName(templName);
        copy->setVisible(false);
        itemTemplate->getParent()->addChild(copy, itemTemplate->getLocalZOrder());
        own = copy.get();
    }
    const e2d::Size cell = itemTemplate->getContentSize();
    const int columns = std::max<int>(spec.geom.X, 0);
    const int rows = std::max<int>(spec.geom.Y, 0);
    // The form size is needed too, because the view size is converted with m_formSize and not with
    // m_scale. Without both, the list gets a plain background as large as its grid.
    const bool scrolling = spec.viewSize.X > 0 && spec.viewSize.Y > 0 && m_formSize.X > 0.f && m_formSize.Y > 0.f;
    e2d::NodePtr background;
    e2d::Size inner;
    if (scrolling) {
        e2d::Node* templ = getNodeByName("scroll_listbg");
        if (!templ)
            return;
        background = templ->clone();
        const e2d::Size size(spec.viewSize.X / m_formSize.X * m_panelSize.width,
                             spec.viewSize.Y / m_formSize.Y * m_panelSize.height);
        background->setContentSize(size);
        // The gap after the last column does not count when choosing the direction: 8 columns of
        // 50 with a spacing of 2 are 8 x 52 - 2 = 414 wide. The inner size below does count it, as
        // cells are placed in full steps.
        const float gridW = columns * (spec.spacing.X + cell.width) - spec.spacing.X;
        const float gridH = rows * (spec.spacing.Y + cell.height) - spec.spacing.Y;
        auto* scroll = dynamic_cast<e2d::ui::ScrollView*>(background.get());
        if (scroll) {
            const bool wider = gridW > size.width, taller = gridH > size.height;
            if (wider && taller)
                scroll->setDirection(e2d::ui::ScrollView::Direction::BOTH);
            else if (wider)
                scroll->setDirection(e2d::ui::ScrollView::Direction::HORIZONTAL);
            else if (taller)
                scroll->setDirection(e2d::ui::ScrollView::Direction::VERTICAL);
            // At least as large as the view: rows are placed down from the inner height, so a
            // short list still starts at the top.
            inner = e2d::Size(std::max(size.width, columns * (spec.spacing.X + cell.width)),
                              std::max(size.height, rows * (spec.spacing.Y + cell.height)));
            scroll->setInnerContainerSize(inner);
        } else {
            inner = size;
        }
    } else {
        e2d::Node* templ = getNodeByName("panel_listbg");
        if (!templ)
            return;
        background = templ->clone();
        background->setContentSize(e2d::Size(columns * (cell.width + 2.f), rows * (cell.height + 2.f)));
        inner = background->getContentSize();
    }
    background->setVisible(true);
    background->setAnchorPoint(e2d::Vec2(0.f, 0.f));
    const e2d::Vec2 at = scaledPoint(spec.pos);
    background->setPosition(e2d::Vec2(10.f + at.x, at.y - background->getContentSize().height));
    background->setName(numbered("clone_listbg", n));
    panel->addChild(background, 4);

    // The grid: cell d = i x columns + j, row i from the top.
    own->setVisible(false);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            const int d = i * columns + j;
            e2d::NodePtr copy = own->clone();
            fillListCell(n, d, copy.get());
            // Slots past the list's end add no cell: with 8 columns and 20 slots, the third row
            // gets cells 16 to 19 and leaves out 20 to 23.
            if (d >= static_cast<int>(list->getSize()))
                continue;
            copy->setVisible(true);
            copy->setAnchorPoint(e2d::Vec2(0.f, 0.f));
            // i + 1 steps are taken off because the anchor is the cell's lower corner. With steps
            // of 52 and an inner height of 208, row 0 sits at 156 and row 3 at 0.
            copy->setPosition(e2d::Vec2(j * (spec.spacing.X + cell.width),
                                        inner.height - (i + 1) * (spec.spacing.Y + cell.height)));
            if (auto* widget = dynamic_cast<Widget*>(copy.get())) {
                widget->setTouchEnabled(true);
                // The listener holds the two numbers and no pointers; touchListCell looks the list
                // up again when the touch comes.
                widget->addTouchEventListener([this, n, d](Widget*, Widget::TouchEventType type) {
                    if (type != Widget::TouchEventType::ENDED)
                        return;
                    touchListCell(n, d);
                    VxGameServices::get().playSound("ui_button", false, 0.1f);
                    postNotification(notes::uiLeadCellCallback);
                });
            }
            background->addChild(copy, 1);
        }
    // Starts the view at the top left corner, also after a redraw.
    if (auto* scroll = dynamic_cast<e2d::ui::ScrollView*>(background.get()); scroll && scrolling)
        scroll->jumpToPercentBothDirection(e2d::Vec2(0.f, 0.f));
}

// Names the cell and draws its stack. The inventory is looked up again here, and n must be a valid
// index into m_formLists, which the caller has checked.
void VxUICommonUI::fillListCell(int n, int d, e2d::Node* cell)
{
    const VxListDrawSpec& spec = m_formLists[static_cast<size_t>(n)];
    Inventory* inventory = client() ? client()->getInventory(spec.location) : nullptr;
    InventoryList* list = inventory ? inventory->getList(spec.listName) : nullptr;
    if (!list || d >= static_cast<int>(list->getSize())) {
        // Past the list's end: no cell (the caller does not add it).
        cell->setScale(0.f);
        cell->setVisible(false);
        return;
    }
    // Slot 7 of list 2 becomes pNode207. The numbers stay distinct while a list has at most 100
    // slots. An empty slot is named too, so it can be highlighted and serve as the target of a
    // move.
    cell->setName(numbered("pNode", d + 100 * n));
    const ItemStack stack = invkit::stackAt(list, d);
    if (stack.empty())
        return;
    const int z = invkit::drawIcon(cell, stack.name, 0.8f);
    if (e2d::Node* count = _getNodeByName("Text_itemnum", cell)) {
        setNodeValue(count, std::to_string(stack.count));
        count->setLocalZOrder(z + 1);
    }
    if (invkit::showsBindMark(stack.name))
        invkit::addBindMark(cell, getNodeByName("image_itembind"), z + 1);
}

// Two touches make a move: the first stores the slot, the second sends the exchange. Touching the
// same slot again just undoes the selection. An empty slot can be touched first as well; it is
// highlighted, but no name is shown.
void VxUICommonUI::touchListCell(int n, int d)
{
    if (n < 0 || n >= static_cast<int>(m_formLists.size()) || !client())
        return;
    const VxListDrawSpec& spec = m_formLists[static_cast<size_t>(n)];
    Inventory* inventory = client()->getInventory(spec.location);
    InventoryList* list = inventory ? inventory->getList(spec.listName) : nullptr;
    if (!list)
        return;
    // The location and list name are part of the address, so a move between two lists of the form
    // works like one within a list.
    ItemSpec touched;
    touched.location = spec.location;
    touched.listName = spec.listName;
    touched.index = d;
    e2d::Node* cell = getNodeByName(numbered("pNode", d + 100 * n));
    if (!m_selection.selected()) {
        m_selection = touched;
        if (cell) {
            const ItemStack stack = invkit::stackAt(list, d);
            if (!stack.empty() && VxAppGame::s_instance)
                VxAppGame::s_instance->showNameByItemName(stack, -1);
            updatehightlight(cell);
        }
        return;
    }
    if (!m_selection.sameSlot(touched))
        exchangeItem(*client(), m_selection, touched);
    m_selection.clear();
    updatehightlight(nullptr);
}

// Keeps at most one highlight by removing the old copy first; a null cell ends there. The new copy
// joins the cell's own parent, so the cell's position applies unchanged, and its order is one
// above the cell's.
void VxUICommonUI::updatehightlight(e2d::Node* cell)
{
    e2d::Node* templ = getNodeByName("panel_highlight");
    if (!templ)
        return;
    templ->setVisible(false);
    if (e2d::Node* old = getNodeByName("bag_hightlight_copy"))
        old->removeFromParent(true);
    if (!cell || !cell->getParent())
        return;
    e2d::NodePtr copy = templ->clone();
    copy->setName("bag_hightlight_copy");
    copy->setAnchorPoint(cell->getAnchorPoint());
    copy->setPosition(cell->getPosition());
    copy->setVisible(true);
    cell->getParent()->addChild(copy, cell->getLocalZOrder() + 1);
}
