// Widget-name wiring: behaviour a layout gives a widget by its name alone, and the
// localisation of layout texts. Run once per loaded layout, before its screen objects exist.
//
// A name is cut at the first of "#!@$~|^*"; the rest becomes touch actions:
//   "!name"  toggle that screen          "!!"     hide the own screen
//   "|name"  hide own, then show name    "^name"  hide that screen
//   "#note" ["@value"]  post a notification with the value (an allowed name only)
//   "$event" fire the own screen's event "~anim"  play an animation when the touch begins
//   "*sound" play a sound instead of the click sound; "**sound" play it beside the click sound

#include "VxUIMgr.h"

#include "VxUIBase.h"
#include "VxUILog.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxStringUtil.h"
#include "VxUINotes.h"

#include "Settings.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextField.h"

#include <algorithm>

using e2d::Node;
namespace ui = e2d::ui;

namespace {

const char* const kSeparators = "#!@$~|^*";
const char* const kClickSound = "ui_button";
constexpr float kClickVolume = 0.1f;
constexpr float kMinLocalisedFontSize = 23.f;

using Action = std::function<void()>;

// The children the wiring walks: a scroll view's are those of its inner container, so the
// container adds nothing to the widget paths.
std::vector<e2d::NodePtr> wiredChildren(Node* node)
{
    if (auto* view = dynamic_cast<ui::ScrollView*>(node))
        return view->getChildren();
    return node->getChildren();
}

std::string firstToken(const std::string& name)
{
    if (!findStrAllChar(name.c_str(), kSeparators))
        return name;
    std::vector<std::string> tokens;
    splitAllChar(tokens, name, kSeparators);
    return tokens.empty() ? std::string() : tokens[0];
}

std::string localisedFont(const std::string& current, const std::string& language)
{
    return current.empty() ? current : "font/" + language + "_mnktzt.ttf";
}

// Looked-up texts replace the layout's only when the table has them (it answers the key
// itself otherwise); an empty text is never looked up.
void localise(const std::string& key, const std::string& text,
              const std::function<void(const std::string&)>& set)
{
    if (text.empty())
        return;
    const std::string found = getUIStrData(key);
    if (found != key)
        set(found);
}

void playClick()
{
    VxGameServices::get().playSound(kClickSound, false, kClickVolume);
}

} // namespace

const std::vector<std::string>& VxUIMgr::wiredNotificationNames()
{
    // Layouts may arrive as server media, so a widget name may post only the names declared
    // as namable from outside, each with a text; the server's own POSTNOTIFICATION goes
    // through the same list (VxUINotes.h).
    static const std::vector<std::string> names(std::begin(notes::kServerNamable), std::end(notes::kServerNamable));
    return names;
}

bool VxUIMgr::isWiredNotificationAllowed(const std::string& name)
{
    const auto& names = wiredNotificationNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void VxUIMgr::initUIBaseEvent(const std::string& screenName, Node* root, Node* node,
                              const std::string& path)
{
    if (!node)
        return;
    if (dynamic_cast<ui::Widget*>(node))
        wireWidgetName(screenName, node);

    const std::string language = g_settings->get("game_language");
    for (const e2d::NodePtr& child : wiredChildren(node)) {
        if (language.empty()) {
            initUIBaseEvent(screenName, root, child.get(), "");
            continue;
        }
        const std::string childPath = path + "." + firstToken(child->getName());
        const std::string key = screenName + "." + childPath;
        if (auto* text = dynamic_cast<ui::Text*>(child.get())) {
            text->setFontName(localisedFont(text->getFontName(), language));
            if (text->getFontSize() > kMinLocalisedFontSize)
                text->setFontSize(std::max(text->getFontSize() - 10.f, kMinLocalisedFontSize));
            localise(key, text->getString(), [text](const std::string& s) { text->setString(s); });
        } else if (auto* field = dynamic_cast<ui::TextField*>(child.get())) {
            field->setFontName(localisedFont(field->getFontName(), language));
            localise(key, field->getString(), [field](const std::string& s) { field->setString(s); });
            localise(key + ".PlaceHolder", field->getPlaceHolder(),
                     [field](const std::string& s) { field->setPlaceHolder(s); });
        }
        initUIBaseEvent(screenName, root, child.get(), childPath);
    }
}

void VxUIMgr::wireWidgetName(const std::string& screenName, Node* node)
{
    auto* widget = dynamic_cast<ui::Widget*>(node);
    const std::string fullName = node->getName();
    if (!findStrAllChar(fullName.c_str(), kSeparators)) {
        if (dynamic_cast<ui::Button*>(widget)) {
            widget->addTouchEventListener([](ui::Widget*, ui::Widget::TouchEventType type) {
                if (type != ui::Widget::TouchEventType::ENDED)
                    return;
                postNotification(notes::uiLeadCallback);
                playClick();
            });
        }
        return;
    }

    std::vector<std::string> tokens;
    splitAllChar(tokens, fullName, kSeparators);
    if (tokens.empty())
        return;
    node->setName(tokens[0]);

    std::vector<Action> ended;
    std::vector<Action> began;
    bool suppressClick = false;
    const size_t count = tokens.size();
    size_t i = 1;
    while (i + 1 < count) {
        const std::string& separator = tokens[i];
        const std::string argument = tokens[i + 1];
        if (separator == "!") {
            if (argument == "!")
                ended.push_back([this, screenName] { hide(screenName); });
            else
                ended.push_back([this, argument] { switchUI(argument); });
            i += 2;
        } else if (separator == "|") {
            ended.push_back([this, screenName, argument] {
                hide(screenName);
                show(argument);
            });
            i += 2;
        } else if (separator == "#") {
            std::string value;
            if (i + 2 < count && tokens[i + 2] == "@") {
                value = i + 3 < count ? tokens[i + 3] : "";
                i += 2;
            }
            if (isWiredNotificationAllowed(argument)) {
                ended.push_back([argument, value] { postNotification(argument, value); });
            } else {
                vxUILog("layout %s: widget %s may not post \"%s\"; dropped", screenName.c_str(),
                        tokens[0].c_str(), argument.c_str());
            }
            i += 2;
        } else if (separator == "$") {
            ended.push_back([this, screenName, argument] { fireUIBaseEvent(screenName, argument, nullptr); });
            i += 2;
        } else if (separator == "~") {
            began.push_back([this, screenName, argument] { playAnimation(screenName, argument); });
            i += 2;
        } else if (separator == "^") {
            ended.push_back([this, argument] { hide(argument); });
            i += 2;
        } else if (separator == "*") {
            std::string sound;
            if (argument == "*") {
                sound = i + 2 < count ? tokens[i + 2] : "";
                suppressClick = false;
                i += 1;
            } else {
                sound = argument;
                suppressClick = true;
            }
            ended.push_back([sound] {
                if (!sound.empty())
                    VxGameServices::get().playSound(sound, false, kClickVolume);
            });
            i += 2;
        } else {
            i += 1; // realign on the next token ("@" out of place, a stray word)
        }
    }

    if (ended.empty() && began.empty())
        return;
    if (auto* check = dynamic_cast<ui::CheckBox*>(widget)) {
        if (!ended.empty()) {
            check->addEventListener([ended](ui::CheckBox*, ui::CheckBox::EventType) {
                for (const Action& action : ended)
                    action();
            });
            return;
        }
    }
    widget->addTouchEventListener([ended, began, suppressClick](ui::Widget* sender,
                                                                 ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::BEGAN) {
            for (const Action& action : began)
                action();
        } else if (type == ui::Widget::TouchEventType::ENDED) {
            if (!suppressClick && dynamic_cast<ui::Button*>(sender))
                playClick();
            VxGameServices::get().setCurScreenTouch(sender->getWorldPosition());
            for (const Action& action : ended)
                action();
            postNotification(notes::uiLeadCallback);
        }
    });
}

void VxUIMgr::addStandTouchEvent(Node* parent, const std::string& childName,
                                 std::function<void()> callback)
{
    if (!parent)
        return;
    auto* child = dynamic_cast<ui::Widget*>(parent->getChildByName(childName));
    if (!child)
        return;
    child->addTouchEventListener([callback](ui::Widget*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED && callback)
            callback();
    });
}
