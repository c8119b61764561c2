#pragma once
// The base of every screen. The screen manager (VxUIMgr) creates screen objects through their
// registered factories, loads the screen's layout and its action timeline, and attaches both
// to each screen object. From then on the object owns the layout's behaviour: it fits the
// layout to the window, shows and hides it with the layout's own "show" and "hide" animations
// (then "sceneani" once, or "sceneaniloop" in a loop), keeps it above the other screens while
// shown, and blocks touches with a shield while an animation runs during the newbie guide.
//
// Screens never keep widget pointers: they find widgets by the names the layout gives them
// (after the name wiring cut their behaviour suffixes) and read and write them through the
// value helpers below; they fill grids of cells from a template widget, wire tabs, replace
// text fields by native edit boxes, ask the shared message box for confirmations and report
// the anchors of the widgets the newbie guide points at.
//
// Lifetime: from the factory call until the manager releases the layout (`deviate`), after
// which the object is dropped; the next use of the screen's name makes a new one. Every
// observer a screen registers with itself as the target goes away with `deviate`.
//
// Diagnostics are single lines on standard output.
//
// Threads: GL thread only (notifications, timers and animation callbacks all run there).

#include "VxUIEditBoxCallback.h"
#include "VxUINotes.h"

#include "base/Geometry.h"
#include "base/Node.h"
#include "layout/ActionTimeline.h"
#include "render/Sprite.h"
#include "ui/EditBox.h"
#include "ui/Widget.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace e2d::ui {
class RichText;
}

class VxUIBase {
public:
    // One list being filled in slices (see scheduleScrollListLoad).
    struct uiScheduleStruct {
        std::string key;
        int lastIndex = -1;
        int limit = 0;
        int perTick = 0;
    };

    using EventHandler = std::function<void(void*)>;
    using TouchListener =
        std::function<void(e2d::ui::Widget* sender, e2d::ui::Widget::TouchEventType type)>;
    using CellClick = std::function<void(int index)>;
    using CellFill = std::function<void(int index, e2d::ui::Widget* cell)>;
    using CellPress = std::function<void(int index, bool isDouble)>;
    using CellCreated = std::function<void(int index)>;

    // Names a layout gives its animations and backdrops.
    static constexpr const char* kShowAnimation = "show";
    static constexpr const char* kHideAnimation = "hide";
    static constexpr const char* kSceneAnimation = "sceneani";
    static constexpr const char* kSceneLoopAnimation = "sceneaniloop";
    static constexpr const char* kBackdrop = "panel_over_bg";
    static constexpr const char* kShield = "panel_over_bg_copy";
    // The action tag `show` stops on the root before it raises the screen.
    static constexpr int kShowActionTag = 100;
    // Two list-cell presses closer than this (milliseconds of the wall clock) are a double press.
    static constexpr uint32_t kDoublePressMs = 250;
    // A list cell held this long without moving is a long press.
    static constexpr float kLongPressSeconds = 1.0f;
    // A touch that moves further than this (points, in x or y) is no longer a press.
    static constexpr float kPressMoveLimit = 20.f;
    // Scheduled list loads tick at this interval.
    static constexpr float kListTickSeconds = 0.05f;

    VxUIBase();
    virtual ~VxUIBase();
    VxUIBase(const VxUIBase&) = delete;
    VxUIBase& operator=(const VxUIBase&) = delete;

    // ----- virtual operations -----
    // Called once per attach, after the layout is fitted.
    virtual void onInit() {}
    // Centres the layout in the window, stretches "panel_over_bg" over the window and, when the
    // layout has a "show" or "hide" animation, adds the touch shield "panel_over_bg_copy".
    virtual void initResolutionSize();
    // Fills a grid of clones of `itemName` into the list `listName` in slices over ticks of
    // 0.05 s: `pageSize` cells at once (or one a tick sliding into place with
    // `animateFirstPage`, only for the first load since the screen was last hidden), then,
    // as the user scrolls to the end of what exists, one more row or column a tick; with
    // `loadAll` the rest without scrolling, a third of a page a tick. `onPress` is not used.
    virtual void scheduleScrollListLoad(const std::string& key, const std::string& listName,
                                        const std::string& itemName, int columns, int rows,
                                        float gap, int pageSize, CellClick onClick,
                                        CellFill onItem, CellCreated onCreated,
                                        bool animateFirstPage, CellPress onPress = nullptr,
                                        float gapX = 0.f, float gapY = 0.f, bool loadAll = false);
    // Called at the end of `show`, without waiting for the "show" animation.
    virtual void onShow() {}
    // Called first in `hide`.
    virtual void onHide() {}
    virtual void onExit() {}
    virtual void onClear() {}
    // Raises `node` one above its highest sibling (never lowers it, never below 0 unless it
    // already was).
    virtual void setFrontTop(e2d::Node* node);
    // Connects the edit-box delegate to the four edit-box handlers below.
    virtual void initSpecialEventhandler();
    // Shows the touch shield (forced) while an edit box is being edited.
    virtual void handleEditBoxBeginEvent(e2d::ui::EditBox* editBox);
    virtual void handleEditBoxReturnEvent(e2d::ui::EditBox* editBox) {}
    // Takes the shield away (forced) 0.1 s after editing ended.
    virtual void handleEditBoxEndEvent(e2d::ui::EditBox* editBox);
    virtual void handleEditBoxChangeEvent(e2d::ui::EditBox* editBox, const std::string& text) {}

    // ----- lifecycle -----
    // Stores the name and root, takes one reference to the timeline (dropping the one held
    // before) and starts it on the root, then runs `init` when there is a root. Always true.
    bool attach(e2d::Node* node, const std::string& name, const e2d::ActionTimelinePtr& timeline);
    // initSpecialEventhandler, initResolutionSize, onInit; the guide-anchor refresh when the
    // layout has no "show" animation; and the observer of "game.ui.lead.base.refresh".
    void init();
    // Without a root: asks the manager to load and show the screen. Otherwise closes an open
    // tooltip, raises the root above every screen, makes it visible and plays "show".
    void show();
    // onHide, closes an open tooltip, drops every callback scheduled on the root and every
    // scheduled list load, then hides through the "hide" animation or at once.
    void hide();
    // onHide, then hides as `hide` does (without closing the tooltip or dropping callbacks);
    // `callback` runs once the root is invisible.
    void hide(std::function<void()> callback);
    // The root visible or invisible, nothing else.
    void showNoAction();
    void hideNoAction();
    // Loaded in the manager, has a root, not in the middle of its "hide" animation, visible.
    bool UIisVisible() const;
    // Plays a named animation with the loop flag (no completion action).
    void playAnimation(const std::string& name, bool loop);
    // Plays a named animation once; `callback` runs at its last frame, then the guide anchors
    // are refreshed.
    void playAnimation(const std::string& name, std::function<void()> callback);
    // Turns the touch shield off (`enable`) or on. Without `force`, turning it on takes effect
    // only while the newbie guide runs.
    void SetTouchEnable(bool enable, bool force);
    void exit();
    void clear();
    // Detaches the screen when the manager releases its layout: clear, every observer with
    // this screen as target removed, root and timeline forgotten.
    void deviate();
    // Called with 0 after every completed hide; nothing in the base.
    virtual void releaseUI(float delay) {}

    // ----- screen events -----
    // The first handler registered under a name stays; later ones are ignored.
    void addEventHandler(const std::string& event, EventHandler handler);
    void fireEventHandler(const std::string& event, void* data);

    // ----- node lookup (all null without a root) -----
    // Depth first from the root (the root itself first), children in order.
    e2d::Node* getNodeByName(const std::string& name) const;
    e2d::Node* getNodeByName(const char* name) const;
    // The match after passing over the first `skip` ones.
    e2d::Node* getNodeByName(const std::string& name, int skip) const;
    e2d::Node* getNodeByTag(int tag) const;
    e2d::Node* getNodeByFullPath(const std::string& path) const { return getNodeByName(path); }
    e2d::ui::Widget* getWidgetByName(const std::string& name) const;
    // The same search below `parent` (included).
    static e2d::Node* _getNodeByName(const std::string& name, e2d::Node* parent);

    // ----- values -----
    void setNodeValue(e2d::Node* node, const std::string& text);
    static std::string getNodeValue(e2d::Node* node);
    void setValue(const std::string& name, const std::string& text);
    void setValue(const std::string& name, int number);
    void setValue(int tag, const std::string& text);
    void setValue(int tag, int number);
    std::string getValueString(const std::string& name) const;
    std::string getValueString(int tag) const;
    int getValueInt(const std::string& name) const;
    int getValueInt(int tag) const;
    void setNodePlaceHolder(e2d::Node* node, const std::string& text);
    static std::string getNodePlaceHolder(e2d::Node* node);
    void setPlaceHolder(const std::string& name, const std::string& text);
    void setPlaceHolder(const std::string& name, int number);
    std::string getPlaceHolder(const std::string& name) const;
    void setLoadingBarScreen(const std::string& name, int percent);
    // A sprite from the sprite-frame cache, else from the image file of that name.
    static e2d::SpritePtr creatSprite(const std::string& name);
    // The same, but null when neither a frame nor a file of that name exists (and for "").
    static e2d::SpritePtr creatSpriteIfFound(const std::string& name);

    // ----- rich text -----
    // Shows `text` with its colour tags ("[RRGGBB]" starts a coloured run, "#" ends it) as a
    // rich text named after the node + "_richText" in place of the text node, which is hidden.
    // An untagged text goes into the text node itself; the result is then null. So does the
    // text without its tags when the node has no parent and no companion exists: a new rich
    // text would have nowhere to live.
    e2d::ui::RichText* createRichText(e2d::Node* node, const std::string& text,
                                      bool replaceInList);
    e2d::ui::RichText* setValueRichText(const std::string& name, const std::string& text,
                                        bool replaceInList);
    e2d::ui::RichText* setNodevalueRichText(e2d::Node* node, const std::string& text,
                                            bool replaceInList);

    // ----- touch -----
    // The widget's every touch phase goes to `listener`, then "game.ui.lead.callback" is
    // posted so the newbie guide sees the touch.
    void addTouchEventListener(const std::string& name, TouchListener listener);
    void checkLongPress() {}
    void checkDoublePress() {}

    // ----- effects, positions, pictures -----
    // Asks the effects screen to play an effect ("game.ui.showeffects.func"), then plays
    // `sound` once at `volume` when one is named.
    void playEffect(const std::string& name, int x, int y, float scale, bool loop,
                    e2d::Node* parent, std::function<void(e2d::Node*)> onEnd,
                    const std::string& sound = "", float volume = 1.f);
    // The node's position in the layout root's space (scale and rotation of ancestors ignored).
    e2d::Vec2 getPointAtLayoutByName(e2d::Node* node) const;
    e2d::Vec2 getPointAtLayoutByName(const std::string& name) const;
    // "x,y,z" as three numbers; (0, 0, 0) unless the text has exactly three parts.
    static e2d::Vec3 getStrToVec3(const std::string& text);
    // A sprite showing the running scene as it is now, drawn offscreen at the window's size.
    static e2d::SpritePtr TakeScreenshot();

    // ----- lists and tabs -----
    // Creates columns x rows clones of the template `itemName` in the list `listName` at once
    // (row by row from the top). `onItem` gets each cell; touching a cell reports clicks,
    // long presses (1 s held) and double presses (two presses within 250 ms).
    void fillList(const std::string& listName, const std::string& itemName, int columns, int rows,
                  float gap, CellClick onClick, CellFill onItem, CellPress onPress,
                  float gapX = 0.f, float gapY = 0.f);
    // Wires tab buttons by name; the first is selected and `onTab(0)` runs at once. Empty when
    // a name has no widget (the others are wired all the same).
    std::vector<std::string> creatTab(std::function<void(int)> onTab,
                                      const std::vector<std::string>& names);
    // The same with the names as arguments: `count` names, null ones skipped.
    template <typename... Names>
    std::vector<std::string> creatTab(std::function<void(int)> onTab, int count,
                                      const char* first, Names... rest)
    {
        const char* all[] = {first, rest...};
        std::vector<std::string> names;
        for (int i = 0; i < count && i < static_cast<int>(sizeof...(rest) + 1); ++i)
            if (all[i])
                names.emplace_back(all[i]);
        return creatTab(std::move(onTab), names);
    }
    // Shows tab `n` (from 1) selected and the others normal; false when n is past the end.
    bool changeToTab(const std::vector<std::string>& names, int n);

    // ----- edit boxes -----
    // Replaces the text field `name` by a native edit box "<name>_editbox" with the field's
    // size, fonts, colours, placeholder and maximum length; the field stays, hidden, as the
    // holder of the value. A password field always gets the password flag.
    e2d::ui::EditBox* AddEditBox(const std::string& name, e2d::ui::EditBox::InputFlag inputFlag,
                                 e2d::ui::EditBox::InputMode inputMode);
    // The same with the flag and mode as numbers (flag 3 capitalises sentences; mode 2 is
    // numeric, 6 a single line); numbers out of range give the edit box's defaults.
    e2d::ui::EditBox* AddEditBox(const std::string& name, int inputFlag, int inputMode);

    // ----- confirm dialogs and guide anchors -----
    // Asks the shared message box to confirm `text`; `callback` gets its answer. With both
    // labels the box shows them and answers confirm and cancel with a pointer to a bool; with
    // either missing it shows its own labels and answers only a confirm, with a non-null
    // pointer.
    void showMessageProcess(const std::string& text, EventHandler callback,
                            const std::string& confirmLabel = "",
                            const std::string& cancelLabel = "");
    // Refreshes the guide anchors 0.2 s from now.
    void initlead();
    // Stores the guide anchors of this screen now (only the first call with `once`).
    void saveLeadUIPos(bool once);

    // ----- state -----
    const std::string& getUIName() const { return m_strUIName; }
    e2d::Node* getUINode() const { return m_pUINode; }
    e2d::ActionTimeline* getUIAction() const { return m_pUIAction.get(); }
    bool needsAdapt() const { return m_bNeedAdapt; }
    // Scheduled list loads of this screen (under its own name).
    const std::vector<uiScheduleStruct>* scheduledLoads() const;
    // The wall-clock milliseconds of the last counted list-cell press, shared by all screens.
    static uint32_t lastPressTime() { return s_lastPressTime; }
    static void resetLastPressTime() { s_lastPressTime = 0; }
    // Names looked up by this screen that its layout did not hold (for the pack's tests).
    const std::vector<std::string>& missedLookups() const { return m_missedLookups; }

protected:
    std::string m_strUIName;
    e2d::Node* m_pUINode = nullptr;
    e2d::ActionTimelinePtr m_pUIAction;
    VxUIEditBoxCallback m_editBoxCallback;
    std::unordered_map<std::string, std::vector<EventHandler>> m_eventHandlers;
    bool m_bNeedAdapt = true;
    bool m_bLeadSaved = false;
    bool m_bTouching = false;
    bool m_bMoved = false;
    std::map<std::string, std::vector<uiScheduleStruct>> m_scheduleLists;

private:
    struct ListLoad;
    bool hasAnimation(const char* name) const;
    // The last step of both hides: the "hide" animation (or none), then the root invisible, the
    // shield off, `callback`, releaseUI.
    void hideWithAnimation(std::function<void()> callback);
    // The list-cell handler of fillList for one cell.
    void wireListCell(e2d::ui::Widget* cell, int index, CellClick onClick, CellPress onPress);
    void scheduledTick(const std::shared_ptr<ListLoad>& load);
    void createScheduledCell(const std::shared_ptr<ListLoad>& load, int index, bool slide);
    uiScheduleStruct* findScheduleRecord(const std::string& key);
    void noteMissed(const std::string& name) const;

    static uint32_t s_lastPressTime;
    mutable std::vector<std::string> m_missedLookups;
};
