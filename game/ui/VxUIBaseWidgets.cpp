// The screen base's widget helpers: lookups by name and tag, values whatever the widget's
// kind, placeholders, rich text from colour-tagged strings, touch listeners that feed the
// newbie guide, effects, positions in layout space and screenshots.

#include "VxUIBase.h"

#include "VxUILog.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxStringUtil.h"
#include "VxUINotes.h"

#include "base/Director.h"
#include "render/RenderTexture.h"
#include "platform/FileUtils.h"
#include "render/SpriteFrameCache.h"
#include "ui/CheckBox.h"
#include "ui/EditBox.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextField.h"

#include <cstdlib>
#include <functional>

using e2d::Node;
namespace ui = e2d::ui;

namespace {

// Depth first, `node` itself first, children in their order.
Node* findFirst(Node* node, const std::function<bool(const Node&)>& match, int& skip)
{
    // A null start node ends the search at once, so callers may pass a layout that isn't there
    // yet.
    if (!node)
        return nullptr;
    if (match(*node)) {
        if (skip == 0)
            return node;
        // `skip` is a reference shared by the whole recursion, so matches are counted across
        // subtrees. With skip 1 and two nodes named "icon" in different branches, the first lowers
        // it to 0 and the second is returned.
        --skip;
    }
    for (const auto& child : node->getChildren())
        if (Node* found = findFirst(child.get(), match, skip))
            return found;
    return nullptr;
}

Node* findByName(Node* root, const std::string& name, int skip = 0)
{
    // Nodes without a name would match an empty search string, so it is refused before the walk.
    if (name.empty())
        return nullptr;
    return findFirst(root, [&](const Node& n) { return n.getName() == name; }, skip);
}

// The edit box that replaced a text field (AddEditBox), anywhere in the layout.
ui::EditBox* editBoxOf(Node* root, const ui::TextField& field)
{
    // For a field named "account" this looks for "account_editbox". The result is null if no such
    // node exists or if it isn't an edit box.
    return dynamic_cast<ui::EditBox*>(findByName(root, field.getName() + "_editbox"));
}

} // namespace

// ---- Lookup -----------------------------------------------------------------------------

void VxUIBase::noteMissed(const std::string& name) const
{
    // The list stops growing at 256 entries. Repeated misses of the same name each take a slot.
    if (m_missedLookups.size() < 256)
        m_missedLookups.push_back(name);
}

// A miss is recorded through noteMissed, but a call without a layout or with an empty name isn't,
// as no search took place.
Node* VxUIBase::getNodeByName(const std::string& name) const
{
    if (!m_pUINode || name.empty())
        return nullptr;
    Node* found = findByName(m_pUINode, name);
    if (!found)
        noteMissed(name);
    return found;
}

Node* VxUIBase::getNodeByName(const char* name) const
{
    return name ? getNodeByName(std::string(name)) : nullptr;
}

Node* VxUIBase::getNodeByName(const std::string& name, int skip) const
{
    // A negative skip counts as 0, the first match. Unlike the lookup without skip, a miss here
    // leaves no record.
    return m_pUINode ? findByName(m_pUINode, name, std::max(0, skip)) : nullptr;
}

Node* VxUIBase::getNodeByTag(int tag) const
{
    // Tag 0 is refused rather than searched for, so a node whose tag is 0 can't be found this way.
    if (!m_pUINode || tag == 0)
        return nullptr;
    int skip = 0;
    return findFirst(m_pUINode, [tag](const Node& n) { return n.getTag() == tag; }, skip);
}

ui::Widget* VxUIBase::getWidgetByName(const std::string& name) const
{
    // Null means either that no node has the name or that the node isn't a widget; only the first
    // case is recorded as a miss.
    return dynamic_cast<ui::Widget*>(getNodeByName(name));
}

// Searches below `parent` instead of the screen's layout; `parent` itself can be the match, and a
// miss isn't recorded.
Node* VxUIBase::_getNodeByName(const std::string& name, Node* parent)
{
    return findByName(parent, name);
}

// ---- Values -----------------------------------------------------------------------------

void VxUIBase::setNodeValue(Node* node, const std::string& text)
{
    if (!node)
        return;
    // A text field may have an edit box standing in for it. The box gets the text here and the
    // field itself gets it in the chain below, so both hold the same value and getNodeValue can
    // read the field.
    if (auto* field = dynamic_cast<ui::TextField*>(node)) {
        if (ui::EditBox* box = editBoxOf(m_pUINode, *field))
            box->setText(text);
    }
    if (auto* atlas = dynamic_cast<ui::TextAtlas*>(node))
        atlas->setString(text);
    else if (auto* label = dynamic_cast<ui::Text*>(node))
        label->setString(text);
    else if (auto* field = dynamic_cast<ui::TextField*>(node))
        field->setString(text);
    else if (auto* bar = dynamic_cast<ui::LoadingBar*>(node))
        bar->setPercent(static_cast<float>(std::atoi(text.c_str())));
    else if (auto* check = dynamic_cast<ui::CheckBox*>(node))
        check->setSelected(std::atoi(text.c_str()) != 0);
    else if (auto* box = dynamic_cast<ui::EditBox*>(node))
        box->setText(text);
}

// A null node fails each cast and gives "", so the name and tag variants can pass on a failed
// lookup unchecked.
std::string VxUIBase::getNodeValue(Node* node)
{
    if (auto* atlas = dynamic_cast<ui::TextAtlas*>(node))
        return atlas->getString();
    if (auto* label = dynamic_cast<ui::Text*>(node))
        return label->getString();
    if (auto* field = dynamic_cast<ui::TextField*>(node))
        return field->getString();
    if (auto* check = dynamic_cast<ui::CheckBox*>(node))
        return check->isSelected() ? "1" : "0";
    return "";
}

void VxUIBase::setValue(const std::string& name, const std::string& text)
{
    setNodeValue(getNodeByName(name), text);
}

// The number goes through its decimal text, so one routine serves both forms: 40 becomes "40",
// which a loading bar turns back into 40 percent and a check box into selected.
void VxUIBase::setValue(const std::string& name, int number)
{
    setNodeValue(getNodeByName(name), intToString(number));
}

void VxUIBase::setValue(int tag, const std::string& text)
{
    setNodeValue(getNodeByTag(tag), text);
}

void VxUIBase::setValue(int tag, int number)
{
    setNodeValue(getNodeByTag(tag), intToString(number));
}

std::string VxUIBase::getValueString(const std::string& name) const
{
    return getNodeValue(getNodeByName(name));
}

std::string VxUIBase::getValueString(int tag) const
{
    return getNodeValue(getNodeByTag(tag));
}

// Text that doesn't start with a number reads as 0, and so does a missing widget: "12 gold" gives
// 12, "gold" gives 0. A caller that must tell a real 0 from a missing value needs getValueString.
int VxUIBase::getValueInt(const std::string& name) const
{
    return std::atoi(getValueString(name).c_str());
}

int VxUIBase::getValueInt(int tag) const
{
    return std::atoi(getValueString(tag).c_str());
}

void VxUIBase::setNodePlaceHolder(Node* node, const std::string& text)
{
    // As with values, the field and the edit box standing in for it are kept alike. A null node or
    // another kind of widget is left alone.
    if (auto* field = dynamic_cast<ui::TextField*>(node)) {
        if (ui::EditBox* box = editBoxOf(m_pUINode, *field))
            box->setPlaceHolder(text);
        field->setPlaceHolder(text);
    } else if (auto* box = dynamic_cast<ui::EditBox*>(node)) {
        box->setPlaceHolder(text);
    }
}

std::string VxUIBase::getNodePlaceHolder(Node* node)
{
    if (auto* field = dynamic_cast<ui::TextField*>(node))
        return field->getPlaceHolder();
    if (auto* box = dynamic_cast<ui::EditBox*>(node))
        return box->getPlaceHolder();
    return "";
}

void VxUIBase::setPlaceHolder(const std::string& name, const std::string& text)
{
    setNodePlaceHolder(getNodeByName(name), text);
}

void VxUIBase::setPlaceHolder(const std::string& name, int number)
{
    setNodePlaceHolder(getNodeByName(name), intToString(number));
}

std::string VxUIBase::getPlaceHolder(const std::string& name) const
{
    return getNodePlaceHolder(getNodeByName(name));
}

// Does nothing if the name is missing or belongs to something other than a loading bar.
void VxUIBase::setLoadingBarScreen(const std::string& name, int percent)
{
    if (auto* bar = dynamic_cast<ui::LoadingBar*>(getNodeByName(name)))
        bar->setPercent(static_cast<float>(percent));
}

e2d::SpritePtr VxUIBase::creatSprite(const std::string& name)
{
    // A frame already in the sprite frame cache wins over an image file of the same name.
    if (auto frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return e2d::Sprite::createWithSpriteFrame(frame);
    return e2d::Sprite::create(name);
}

e2d::SpritePtr VxUIBase::creatSpriteIfFound(const std::string& name)
{
    if (name.empty())
        return nullptr;
    if (auto frame = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return e2d::Sprite::createWithSpriteFrame(frame);
    // The file is looked up before a sprite is made from it, so an unknown name gives null here
    // and Sprite::create isn't called.
    if (e2d::FileUtils::getInstance()->fullPathForFilename(name).empty())
        return nullptr;
    return e2d::Sprite::create(name);
}

// ---- Rich text --------------------------------------------------------------------------

namespace {

struct RichSegment {
    std::string text;
    unsigned long colour; // 0: the widget's own colour
};

// Cuts a colour-tagged text into runs. "[RRGGBB]" (read as the C library reads base 16)
// starts a run while none is open; "#" ends an open run (an empty run's "#" is dropped and
// leaves its colour open); the colour 0 starts no run. Returns whether any tag was found.
bool splitColourTags(const std::string& text, std::vector<RichSegment>& out)
{
    bool tagged = false;
    unsigned long current = 0;
    std::string pending;
    const char* s = text.c_str();
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = s[i];
        // While a run is open, '[' is plain text: "[FF0000]a[00FF00]b#" is a single red run
        // reading "a[00FF00]b".
        if (c == '[' && current == 0) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(s + i + 1, &end, 16);
            // The number must be followed directly by ']'. "[shop]" has no hex digit after the
            // bracket, so it fails the test and its '[' is kept as an ordinary character.
            if (end && *end == ']' && end <= s + n) {
                if (!pending.empty())
                    out.push_back({pending, 0});
                pending.clear();
                current = value;
                // Set for colour 0 too: "[0]abc" counts as tagged and yields one run, "abc", in
                // the widget's own colour.
                tagged = true;
                i = static_cast<size_t>(end - s) + 1;
                continue;
            }
        } else if (c == '#' && current != 0) {
            if (!pending.empty()) {
                out.push_back({pending, current});
                current = 0;
            }
            pending.clear();
            ++i;
            continue;
        }
        pending += c;
        ++i;
    }
    // A run still open at the end of the text keeps its colour without a closing '#'. Untagged
    // text leaves `out` empty, and the caller shows the string as it is.
    if (tagged && !pending.empty())
        out.push_back({pending, current});
    return tagged;
}

e2d::Color3B fromRgb(unsigned long rgb)
{
    // Red is in the top byte: 0xFF8000 gives 255, 128, 0.
    return e2d::Color3B(static_cast<uint8_t>((rgb >> 16) & 0xff),
                        static_cast<uint8_t>((rgb >> 8) & 0xff), static_cast<uint8_t>(rgb & 0xff));
}

} // namespace

// Shows tagged text in a rich text that takes over the look and place of the text widget, and is
// found again on later calls by the name "<widget>_richText". Null means no rich text is showing,
// which is also the normal result for untagged text. The returned pointer doesn't own the rich
// text.
ui::RichText* VxUIBase::createRichText(Node* node, const std::string& text, bool replaceInList)
{
    if (!node)
        return nullptr;
    const std::string companionName = node->getName() + "_richText";
    Node* parent = node->getParent();
    // Siblings are searched first because the companion is added to the same parent. A text widget
    // that an earlier call took out of its parent has no siblings, so the whole layout is searched
    // by name instead.
    Node* companionNode = parent ? parent->getChildByName(companionName)
                                 : findByName(m_pUINode, companionName);
    auto* companion = dynamic_cast<ui::RichText*>(companionNode);

    auto* label = dynamic_cast<ui::Text*>(node);
    if (!label)
        return nullptr;

    std::vector<RichSegment> segments;
    // Untagged text goes back to the plain widget. The companion is emptied and hidden but stays
    // in the tree, ready for the next tagged text.
    if (!splitColourTags(text, segments)) {
        label->setVisible(true);
        if (companion) {
            companion->setVisible(false);
            companion->removeAllElements();
        }
        setNodeValue(label, text);
        return nullptr;
    }

    // A new rich text lives beside the text widget; a text widget outside any tree has no such
    // place, so it shows the runs' text itself, without their colours.
    if (!companion && !parent) {
        std::string plain;
        for (const auto& segment : segments)
            plain += segment.text;
        label->setVisible(true);
        setNodeValue(label, plain);
        return nullptr;
    }

    // Keep the text widget alive while it may be taken out of its parent below.
    const e2d::NodePtr keep = label->shared_from_this();
    ui::RichTextPtr created;
    ui::RichText* rich = companion;
    if (rich) {
        // The old runs must go first, or the new ones would be appended to them.
        rich->removeAllElements();
        rich->setVisible(true);
    } else {
        created = ui::RichText::create();
        rich = created.get();
    }
    const e2d::Color4B own = label->getTextColor();
    const e2d::Color3B defaultColour(own.r, own.g, own.b);
    const e2d::Size size = label->getContentSize();
    const e2d::Vec2 anchor = label->getAnchorPoint();
    // With this off the rich text keeps the size set next, the text widget's, instead of taking
    // one from its content.
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(size);
    rich->setRotation(label->getRotation());
    rich->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
    rich->setName(companionName);
    // The rich text is anchored at its middle, so the widget's position is moved from its own
    // anchor to its centre. With position (10, 100), size 200 x 40 and anchor (0, 0.5), the centre
    // is (110, 100).
    const e2d::Vec2 centre = label->getPosition() +
                             e2d::Vec2((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height);

    int tag = 1;
    for (const auto& segment : segments) {
        // Runs with colour 0 take the text widget's own colour.
        const e2d::Color3B colour = segment.colour ? fromRgb(segment.colour) : defaultColour;
        rich->pushBackElement(ui::RichElementText::create(tag++, colour, 255, segment.text,
                                                          label->getFontName(), label->getFontSize()));
    }
    label->setVisible(false);

    if (replaceInList && parent) {
        // A list view holds its items in an inner container, so the list is the grandparent of the
        // text widget.
        auto* list = dynamic_cast<ui::ListView*>(parent->getParent());
        // The index is read before the removal, so that the new rich text can go into the same
        // slot.
        const ssize_t index = list ? list->getIndex(label) : -1;
        if (list && index >= 0) {
            list->removeItem(index);
            if (created)
                list->insertCustomItem(created, index);
            // The list arranges its own items, so the centre worked out above isn't applied.
            return rich;
        }
        label->removeFromParent();
    }
    rich->formatText();
    rich->setPosition(centre);
    // A reused companion already has its place in the tree; only a new one is added.
    if (created && parent)
        parent->addChild(created);
    return rich;
}

ui::RichText* VxUIBase::setValueRichText(const std::string& name, const std::string& text,
                                         bool replaceInList)
{
    return createRichText(getNodeByName(name), text, replaceInList);
}

ui::RichText* VxUIBase::setNodevalueRichText(Node* node, const std::string& text, bool replaceInList)
{
    return createRichText(node, text, replaceInList);
}

// ---- Touch ------------------------------------------------------------------------------

void VxUIBase::addTouchEventListener(const std::string& name, TouchListener listener)
{
    auto* widget = dynamic_cast<ui::Widget*>(getNodeByFullPath(name));
    if (!widget)
        return;
    // The lambda holds its own copy of the listener. The notification follows the listener and is
    // posted for each touch event, even when the listener is empty.
    widget->addTouchEventListener([listener](ui::Widget* sender, ui::Widget::TouchEventType type) {
        if (listener)
            listener(sender, type);
        postNotification(notes::uiLeadCallback);
    });
}

// ---- Effects, positions, pictures -------------------------------------------------------

void VxUIBase::playEffect(const std::string& name, int x, int y, float scale, bool loop,
                          Node* parent, std::function<void(Node*)> onEnd,
                          const std::string& sound, float volume)
{
    VxUIEffectInfo info;
    info.name = name;
    info.x = x;
    info.y = y;
    info.loop = loop;
    info.scale = scale;
    info.parent = parent;
    info.onEnd = std::move(onEnd);
    // The effect is only requested here, through the notification. `loop` applies to the effect
    // and isn't passed on to the sound.
    postNotification(notes::uiShowEffectsFunc, info);
    if (!sound.empty())
        VxGameServices::get().playSound(sound, false, volume);
}

e2d::Vec2 VxUIBase::getPointAtLayoutByName(Node* node) const
{
    if (!m_pUINode || !node)
        return e2d::Vec2();
    // The sum starts with the node's position in its parent and then adds each ancestor's
    // lower-left corner. A node at (10, 20) in a parent at (300, 200) with its anchor at (100, 50)
    // points gives (210, 170). Scale and rotation play no part.
    e2d::Vec2 point = node->getPosition();
    if (node == m_pUINode)
        return point;
    Node* ancestor = node->getParent();
    // The layout has to be among the first 100 ancestors. Otherwise the result is (0, 0) with a
    // log line, which a caller can't tell from a real origin.
    for (int steps = 0; steps < 100; ++steps) {
        if (!ancestor)
            break;
        if (ancestor == m_pUINode)
            return point;
        point += ancestor->getPosition() - ancestor->getAnchorPointInPoints();
        ancestor = ancestor->getParent();
    }
    vxUILog("no found parent m_pUINode");
    return e2d::Vec2();
}

e2d::Vec2 VxUIBase::getPointAtLayoutByName(const std::string& name) const
{
    Node* node = getNodeByName(name);
    if (!node) {
        vxUILog("no found Node %s", name.c_str());
        return e2d::Vec2();
    }
    return getPointAtLayoutByName(node);
}

e2d::Vec3 VxUIBase::getStrToVec3(const std::string& text)
{
    // Exactly three parts are needed: "1,2.5,3" gives (1, 2.5, 3), while "1,2" gives the zero
    // vector. A part that isn't a number reads as 0.
    if (text.find(',') == std::string::npos)
        return e2d::Vec3();
    std::vector<std::string> parts;
    splitByStr(parts, text, ",");
    if (parts.size() != 3)
        return e2d::Vec3();
    return e2d::Vec3(static_cast<float>(std::atof(parts[0].c_str())),
                     static_cast<float>(std::atof(parts[1].c_str())),
                     static_cast<float>(std::atof(parts[2].c_str())));
}

e2d::SpritePtr VxUIBase::TakeScreenshot()
{
    e2d::Director* director = e2d::Director::getInstance();
    const e2d::Size window = director->getVisibleSize();
    auto target = e2d::RenderTexture::create(static_cast<int>(window.width),
                                             static_cast<int>(window.height));
    if (!target)
        return nullptr;
    target->beginWithClear(0.f, 0.f, 0.f, 0.f);
    // Drawing has to happen between begin and end to land in the target. Without a running scene
    // the picture stays fully transparent.
    if (e2d::Scene* scene = director->getRunningScene())
        target->drawNode(*scene);
    target->end();
    e2d::SpritePtr sprite = e2d::Sprite::createWithTexture(target->getTexture());
    // A render target keeps its rows bottom first: turned over, the picture stands upright.
    sprite->setFlippedY(target->getTexture()->isFlippedVertically());
    return sprite;
}
