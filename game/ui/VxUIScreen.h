#pragma once
// The skeleton most screens are written on: a VxUIBase that knows its class name and offers
// the small repeats every screen has.
//
// - Observers and screen events registered with the screen itself as target (`observe`,
//   `observeText`, `onEvent`), so they go when the screen goes.
// - Keyed timers on the layout root (`every`, `once`, `cancel`) under "Class_purpose", which
//   `hide` drops with every other callback of the root.
// - Requests to the player through the shared screens: `confirm` (always the eight-entry form
//   with the string table's "btn_shre" / "btn_canel" texts, so the answer is a flag for both
//   buttons), `confirmWithData` (the short form: the requester's own list comes back on OK,
//   nothing on cancel), `message` (queued plain box), `toast` (stacked toast), `floatText`
//   (floating text at a point), `itemBanner` (the centred banner), `playEffectList` (a named
//   effect through the effects screen).
//
// The notification arguments are built here in the forms their screens read: a list of texts
// is a std::vector<std::string> valid during the post.
//
// Threads: GL thread only.

#include "VxUIBase.h"
#include "VxUINotes.h"

#include <functional>
#include <string>
#include <vector>

class VxUIScreen : public VxUIBase {
public:
    using TextHandler = std::function<void(const std::string& text, bool isNull)>;
    using ListHandler = std::function<void(const std::vector<std::string>& list)>;

    // Colour kinds of a floating text.
    enum class FloatColour { Yellow = 0, Red = 1, Blue = 2, Green = 3 };

    explicit VxUIScreen(std::string className) : m_className(std::move(className)) {}

    const std::string& className() const { return m_className; }
    // "Class_purpose": the name of this screen's timers and of its own answers.
    std::string key(const std::string& purpose) const { return m_className + "_" + purpose; }

protected:
    // ----- widgets -----
    // The named node as a T, or null (missing or of another kind).
    template <class T>
    T* find(const std::string& name) const
    {
        return dynamic_cast<T*>(getNodeByName(name));
    }
    // Shows or hides the named node; false when the layout lacks it.
    bool setShown(const std::string& name, bool visible);
    // Whether the named node exists and is visible.
    bool isShownNode(const std::string& name) const;
    // A plain text label's value without colour tags, then the tagged text as rich text beside
    // it (the message box and the toasts show texts this way).
    void setTaggedText(e2d::Node* label, const std::string& text);

    // ----- observers and events (target: this screen) -----
    // A declared notification, with a callback of its declared argument type.
    template <typename Arg, typename F>
    void observe(const VxNote<Arg>& note, F handler)
    {
        addObserver(note, std::move(handler), this);
    }
    // A text notification; null arrives as ("", true).
    void observeText(const VxNote<VxText>& note, TextHandler handler);
    // A name made at run time (a confirmation's answer) whose argument is a list of texts;
    // null arrives as an empty list.
    void observeList(const std::string& name, ListHandler handler);
    void onEvent(const std::string& event, std::function<void()> handler);

    // ----- keyed timers on the layout root (nothing without a root) -----
    void every(const std::string& purpose, float interval, std::function<void()> fn);
    void once(const std::string& purpose, float delay, std::function<void()> fn);
    void cancel(const std::string& purpose);
    bool scheduled(const std::string& purpose) const;

    // ----- requests to the player -----
    // OK answers true, cancel false; a later confirm of this screen replaces the callback.
    void confirm(const std::string& text, std::function<void(bool)> answer);
    // The same with the buttons' texts; an empty one takes the default, so the answer stays a
    // flag whatever the texts came from.
    void confirm(const std::string& text, std::function<void(bool)> answer, const std::string& okText,
                 const std::string& cancelText);
    // `list` is [text, answer name, data...] (two or more entries, never eight); OK hands the
    // list back, cancel answers nothing.
    void confirmWithData(const std::vector<std::string>& list, ListHandler answer);
    static void message(const std::string& text);
    static void toast(const std::string& text);
    static void floatText(const std::string& text, int x, int y, FloatColour colour);
    // Shows "show_hidemsg" and puts `text` on its banner (red when `red`, else orange).
    static void itemBanner(const std::string& text, bool red = false);
    // [name, x, y, end notification, particle child, node notification], later entries may be
    // missing.
    static void playEffectList(const std::vector<std::string>& list);

private:
    std::string m_className;
};
