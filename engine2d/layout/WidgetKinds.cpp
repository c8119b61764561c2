// The widget kinds of ui/ and the keys each reads (engine2d/README.md, "Layouts", lists them).

#include "layout/LayoutLoader.h"
#include "layout/NodeKinds.h"
#include "ui/EditBox.h"
#include "ui/ProgressTimer.h"
#include "ui/Scale9Sprite.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/RichText.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextField.h"
#include "ui/Widget.h"

#include <initializer_list>
#include <utility>

namespace e2d {

namespace {

using ui::Widget;

// One of a fixed set of words; the fallback when the key is absent.
template <class E>
E choice(const LayoutReader& entry, const char* key, E fallback,
         std::initializer_list<std::pair<const char*, E>> words) {
    // An absent key returns the fallback unchecked, so a caller can pass the widget's current
    // value and have it written back unchanged. A key that is present must match one of the words
    // exactly; a misspelt word never turns into the fallback.
    if (!entry.has(key)) return fallback;
    const std::string word = entry.getString(key);
    // Gathers the words that did not match, for the error text only. A "resType" of "url" passes
    // both entries and ends as: is "url"; expected one of file, frame.
    std::string known;
    for (const auto& w : words) {
        if (word == w.first) return w.second;
        known += known.empty() ? "" : ", ";
        known += w.first;
    }
    // No return follows this call, so the function counts on fail not coming back to it.
    entry.fail(key, "is \"" + word + "\"; expected one of " + known);
}

// "resType": "file" (default, through the texture cache) or "frame" (a sprite frame).
Widget::TextureResType resType(const LayoutReader& entry) {
    return choice(entry, "resType", Widget::TextureResType::LOCAL,
                  {{"file", Widget::TextureResType::LOCAL},
                   {"frame", Widget::TextureResType::PLIST}});
}

// The caller picks the fallback. makeText passes the alignment the text already has, so an absent
// key changes nothing; makeTextField calls this only when the key is present, so its fallback is
// not used. vAlign works the same way.
TextHAlignment hAlign(const LayoutReader& entry, TextHAlignment fallback) {
    return choice(entry, "hAlign", fallback,
                  {{"left", TextHAlignment::LEFT},
                   {"center", TextHAlignment::CENTER},
                   {"right", TextHAlignment::RIGHT}});
}

TextVAlignment vAlign(const LayoutReader& entry, TextVAlignment fallback) {
    return choice(entry, "vAlign", fallback,
                  {{"top", TextVAlignment::TOP},
                   {"center", TextVAlignment::CENTER},
                   {"bottom", TextVAlignment::BOTTOM}});
}

// The entry supplies only the red, green and blue parts; alpha is kept from the fallback. With a
// fallback of (0, 0, 0, 128) and a key giving pure red, the result is (255, 0, 0, 128).
Color4B color4(const LayoutReader& entry, const char* key, const Color4B& fallback) {
    if (!entry.has(key)) return fallback;
    return Color4B(entry.getColor(key, Color3B()), fallback.a);
}

// Keys of every widget. "ignoreSize" says whether the widget's size follows its picture or
// text; widgets that follow their picture by default stop doing so when the entry gives a
// "size".
//
// A size or position given wholly in percentages keeps following the parent: the widget is
// sized (placed) from its parent's size when it enters the tree and when a parent widget is
// resized.
void readWidget(Widget& w, const LayoutReader& entry, bool sizedByPicture) {
    Vec2 fractions;
    // The percent mode is switched on only when getPercentPair reports a pair, and size and
    // position are decided separately. Without a pair the widget keeps the size type and position
    // type it has; plain sizes and positions are not applied here.
    if (entry.getPercentPair("size", fractions)) {
        w.setSizeType(Widget::SizeType::PERCENT);
        w.setSizePercent(fractions);
    }
    if (entry.getPercentPair("position", fractions)) {
        w.setPositionType(Widget::PositionType::PERCENT);
        w.setPositionPercent(fractions);
    }
    // An explicit "ignoreSize" wins over everything else, even next to a "size". Without it, a
    // "size" counts only for the kinds that pass sizedByPicture as true: button, image view and
    // loading bar. So a button with just a "size" stops following its picture, while a text with
    // just a "size" is left as it was.
    if (entry.has("ignoreSize"))
        w.ignoreContentAdaptWithSize(entry.getBool("ignoreSize", true));
    else if (sizedByPicture && entry.has("size"))
        w.ignoreContentAdaptWithSize(false);
    // From here on most fallbacks are the widget's current values, so an absent key writes back
    // what is already there. That lets the factories call readWidget after their own keys without
    // losing a kind's defaults.
    w.setTouchEnabled(entry.getBool("touchEnabled", w.isTouchEnabled()));
    w.setEnabled(entry.getBool("enabled", w.isEnabled()));
    // Applied only when the key is present, and after setEnabled, so that an explicit "bright" is
    // the last word on the look of a disabled or enabled widget.
    if (entry.has("bright")) w.setBright(entry.getBool("bright", true));
    w.setSwallowTouches(entry.getBool("swallowTouches", w.isSwallowTouches()));
    w.setFlippedX(entry.getBool("flipX", w.isFlippedX()));
    w.setFlippedY(entry.getBool("flipY", w.isFlippedY()));
    w.setCallbackName(entry.getString("callbackName", w.getCallbackName()));
    w.setCallbackType(entry.getString("callbackType", w.getCallbackType()));
}

NodePtr makeWidget(const LayoutReader& entry) {
    auto w = Widget::create();
    readWidget(*w, entry, false);
    return w;
}

// The keys of panels, which scroll, list and page views share.
void readPanel(ui::Layout* p, const LayoutReader& entry) {
    using BG = ui::Layout::BackGroundColorType;
    // The color keys that are present choose the default type, and "backgroundColorType" overrides
    // that choice. With both "backgroundColor" and "backgroundStartColor" the default is gradient,
    // as the start color is tested last; adding "backgroundColorType": "none" still gives no color
    // at all.
    BG type = entry.has("backgroundColor") ? BG::SOLID : BG::NONE;
    if (entry.has("backgroundStartColor")) type = BG::GRADIENT;
    p->setBackGroundColorType(choice(entry, "backgroundColorType", type,
                                     {{"none", BG::NONE}, {"solid", BG::SOLID},
                                      {"gradient", BG::GRADIENT}}));
    p->setBackGroundColor(entry.getColor("backgroundColor", p->getBackGroundColor()));
    // The two-color overload sets the gradient. Either end may be missing from the entry, in which
    // case it keeps the panel's present color, so one key is enough to change one end.
    if (entry.has("backgroundStartColor") || entry.has("backgroundEndColor"))
        p->setBackGroundColor(entry.getColor("backgroundStartColor", p->getBackGroundStartColor()),
                              entry.getColor("backgroundEndColor", p->getBackGroundEndColor()));
    p->setBackGroundColorVector(entry.getVec2("backgroundColorVector", p->getBackGroundColorVector()));
    // The bounds handed to getInt match the range of uint8_t. With wider bounds the cast would
    // wrap, 256 becoming 0.
    if (entry.has("backgroundOpacity"))
        p->setBackGroundColorOpacity(static_cast<uint8_t>(entry.getInt("backgroundOpacity", 255, 0, 255)));
    p->setBackGroundImageScale9Enabled(entry.getBool("backgroundImageScale9", false));
    p->setBackGroundImageCapInsets(entry.getRect("backgroundImageCapInsets", Rect()));
    const std::string image = entry.getString("backgroundImage");
    // An empty name counts as no picture. "resType" is read only inside this branch, so a wrong
    // word there goes unreported on a panel without a picture.
    if (!image.empty()) p->setBackGroundImage(image, resType(entry));
    // Panels do not clip unless told to. readScrollView sets this again with the opposite default,
    // so it has to run after this function.
    p->setClippingEnabled(entry.getBool("clipping", false));
    p->setClippingType(choice(entry, "clippingType", p->getClippingType(),
                              {{"stencil", ui::Layout::ClippingType::STENCIL},
                               {"scissor", ui::Layout::ClippingType::SCISSOR}}));
    // Guarded by the key, so the ABSOLUTE fallback is never used. The guard matters for the views
    // that share this function: without the key they keep the layout type they were created with
    // instead of being reset to absolute.
    if (entry.has("layoutType"))
        p->setLayoutType(choice(entry, "layoutType", ui::Layout::Type::ABSOLUTE,
                                {{"absolute", ui::Layout::Type::ABSOLUTE},
                                 {"vertical", ui::Layout::Type::VERTICAL},
                                 {"horizontal", ui::Layout::Type::HORIZONTAL},
                                 {"relative", ui::Layout::Type::RELATIVE}}));
    // Passing false means a "size" alone does not touch the size-following setting of a panel or
    // of the views built on it; only "ignoreSize" does.
    readWidget(*p, entry, false);
}

NodePtr makePanel(const LayoutReader& entry) {
    auto p = ui::Layout::create();
    readPanel(p.get(), entry);
    return p;
}

// A scroll view clips by default; its children go into the inner container.
void readScrollView(ui::ScrollView* v, const LayoutReader& entry) {
    // Has to come first: readPanel turns clipping off when the key is absent, and the next line
    // turns it back on. An explicit "clipping": false gives false both times.
    readPanel(v, entry);
    v->setClippingEnabled(entry.getBool("clipping", true));
    using D = ui::ScrollView::Direction;
    // All four directions are accepted here, for list views too; makeListView reads the key a
    // second time with a shorter list.
    v->setDirection(choice(entry, "direction", v->getDirection(),
                           {{"none", D::NONE}, {"vertical", D::VERTICAL},
                            {"horizontal", D::HORIZONTAL}, {"both", D::BOTH}}));
    v->setBounceEnabled(entry.getBool("bounce", v->isBounceEnabled()));
    v->setInertiaScrollEnabled(entry.getBool("inertia", v->isInertiaScrollEnabled()));
    v->setScrollBarEnabled(entry.getBool("scrollBar", v->isScrollBarEnabled()));
}

// The inner size needs the view's own size, which the loader applies after the factory.
void applyInnerSize(ui::ScrollView& v, const LayoutReader& entry) {
    // Each size is measured against a different base, so the order is fixed. In a parent of 400 x
    // 300, a size of half each way gives a view of 200 x 150; an inner size of full width and
    // double height is then taken from that view and gives 200 x 300. Set the other way round, it
    // would be taken from the view's size before the entry's "size" was applied.
    if (entry.has("size")) v.setContentSize(entry.getSizeOrPercent("size", Size(), entry.parentSize()));
    if (entry.has("innerSize"))
        v.setInnerContainerSize(entry.getSizeOrPercent("innerSize", Size(), v.getContentSize()));
}

NodePtr makeScrollView(const LayoutReader& entry) {
    auto v = ui::ScrollView::create();
    readScrollView(v.get(), entry);
    // Runs after readScrollView, which reads direction and scrolling settings but sets no plain
    // size.
    applyInnerSize(*v, entry);
    return v;
}

NodePtr makeListView(const LayoutReader& entry) {
    auto l = ui::ListView::create();
    readScrollView(l.get(), entry);
    using D = ui::ScrollView::Direction;
    // Reads "direction" again after readScrollView, this time with only two words. "none" and
    // "both" pass the first reading and fail on this one, and an absent key gives vertical
    // whatever the first reading left.
    l->setDirection(choice(entry, "direction", D::VERTICAL,
                           {{"vertical", D::VERTICAL}, {"horizontal", D::HORIZONTAL}}));
    using G = ui::ListView::Gravity;
    l->setGravity(choice(entry, "gravity", l->getGravity(),
                         {{"left", G::LEFT}, {"right", G::RIGHT},
                          {"centerHorizontal", G::CENTER_HORIZONTAL}, {"top", G::TOP},
                          {"bottom", G::BOTTOM}, {"centerVertical", G::CENTER_VERTICAL}}));
    // The lower bound is 0, so items cannot be made to overlap through a negative margin.
    l->setItemsMargin(entry.getFloat("itemsMargin", l->getItemsMargin(), 0.f, 1e6f));
    applyInnerSize(*l, entry);
    return l;
}

NodePtr makePageView(const LayoutReader& entry) {
    auto p = ui::PageView::create();
    readScrollView(p.get(), entry);
    p->setPageTurnTime(entry.getFloat("pageTurnTime", p->getPageTurnTime(), 0.f, 60.f));
    // Only the view's own size is applied; "innerSize" is not read for a page view. Setting it in
    // the factory gives the view its size before addPage hands it the first page.
    if (entry.has("size")) p->setContentSize(entry.getSizeOrPercent("size", Size(), entry.parentSize()));
    return p;
}

// A page view's children are its pages, panels each.
void addPage(Node& parent, const NodePtr& child, const LayoutReader& childEntry) {
    // Scroll, list and page views are also ui::Layout objects, so the first cast accepts them. The
    // second cast picks them out again, which leaves plain panels as the only accepted pages. A
    // child of another kind, such as a button, gives a null page and fails as well.
    auto page = std::dynamic_pointer_cast<ui::Layout>(child);
    if (!page || std::dynamic_pointer_cast<ui::ScrollView>(child))
        childEntry.fail("a page of a PageView must be a Panel");
    // The cast is unchecked. It holds because this function is registered for the "PageView" kind
    // alone, whose factory makes a ui::PageView; registering it for another kind would make the
    // cast invalid. A null page must not get this far either, so this too relies on fail not
    // returning.
    static_cast<ui::PageView&>(parent).addPage(page);
}

// "elements": runs of {"type": "text", "text", "color", "opacity", "fontName", "fontSize"},
// {"type": "image", "texture", "color", "opacity", "width", "height"} and {"type": "newline"},
// each with an optional "tag".
NodePtr makeRichText(const LayoutReader& entry) {
    auto r = ui::RichText::create();
    // Follows the size rule readWidget has for picture-sized widgets, but before any element is
    // added. The readWidget call at the end passes false, so it leaves the "size" case alone and
    // merely repeats an explicit "ignoreSize" with the same value.
    if (entry.has("ignoreSize")) r->ignoreContentAdaptWithSize(entry.getBool("ignoreSize", true));
    else if (entry.has("size")) r->ignoreContentAdaptWithSize(false);
    // May be negative, which the bounds allow down to -10000; an absent key sets 0 and does not
    // keep the widget's own value.
    r->setVerticalSpace(entry.getFloat("verticalSpace", 0.f, -1e4f, 1e4f));
    if (entry.has("elements")) {
        const size_t n = entry.getListSize("elements");
        for (size_t i = 0; i < n; ++i) {
            // Each element is read through its own LayoutReader, so its keys are looked up in that
            // object and not in the widget's entry. Elements are pushed in list order, which is
            // the order of the runs in the text.
            LayoutReader e = entry.getListObject("elements", i);
            const int tag = e.getInt("tag", 0);
            // Tag, color and opacity are read before the type is known, because all three create
            // calls take them, the newline's included.
            const Color3B colour = e.getColor("color", Color3B::white());
            const auto opacity = static_cast<uint8_t>(e.getInt("opacity", 255, 0, 255));
            const std::string type = e.getString("type");
            if (type == "text") {
                r->pushBackElement(ui::RichElementText::create(
                    tag, colour, opacity, e.getString("text"), e.getString("fontName"),
                    e.getFloat("fontSize", 20.f, 0.f, 1000.f)));
            } else if (type == "image") {
                auto image = ui::RichElementImage::create(tag, colour, opacity, e.getString("texture"));
                // An absent width or height is passed on as 0, so the setters run for every image
                // element.
                image->setWidth(e.getFloat("width", 0.f, 0.f, 1e5f));
                image->setHeight(e.getFloat("height", 0.f, 0.f, 1e5f));
                r->pushBackElement(image);
            } else if (type == "newline") {
                r->pushBackElement(ui::RichElementNewLine::create(tag, colour, opacity));
            } else {
                // A word without a branch fails the entry; the element is not silently left out. A
                // new element type needs its branch above and its name in this text.
                e.fail("type", "is \"" + type + "\"; expected one of text, image, newline");
            }
        }
    }
    readWidget(*r, entry, false);
    return r;
}

NodePtr makeButton(const LayoutReader& entry) {
    auto b = ui::Button::create();
    b->setScale9Enabled(entry.getBool("scale9", false));
    b->setCapInsets(entry.getRect("capInsets", Rect()));
    // One "resType" covers all three pictures, so a button cannot mix files and frames. The names
    // are passed on even when the entry lacks them.
    b->loadTextures(entry.getString("normal"), entry.getString("pressed"),
                    entry.getString("disabled"), resType(entry));
    b->setPressedActionEnabled(entry.getBool("pressedAction", b->isPressedActionEnabled()));
    b->setZoomScale(entry.getFloat("zoomScale", b->getZoomScale(), -10.f, 10.f));
    b->setTitleFontName(entry.getString("titleFontName", b->getTitleFontName()));
    b->setTitleFontSize(entry.getFloat("titleFontSize", b->getTitleFontSize(), 0.f, 1000.f));
    b->setTitleColor(entry.getColor("titleColor", b->getTitleColor()));
    b->setTitleText(entry.getString("title", b->getTitleText()));
    // Passes true, so a button given a "size" stops following its picture unless "ignoreSize" says
    // otherwise.
    readWidget(*b, entry, true);
    return b;
}

NodePtr makeText(const LayoutReader& entry) {
    auto t = ui::Text::create();
    t->setFontName(entry.getString("fontName", t->getFontName()));
    t->setFontSize(entry.getFloat("fontSize", t->getFontSize(), 0.f, 1000.f));
    // The key changes the color but not the opacity of the text, since color4 keeps the present
    // alpha.
    t->setTextColor(color4(entry, "textColor", t->getTextColor()));
    // Either key switches the outline on and the other one gets a default: "outlineSize": 3 alone
    // gives a black outline of 3, and "outlineColor" alone gives one of size 1. With neither key
    // enableOutline is not called. The outline is fully opaque, whatever the alpha of the text
    // color.
    if (entry.has("outlineColor") || entry.has("outlineSize"))
        t->enableOutline(Color4B(entry.getColor("outlineColor", Color3B::black()), 255),
                         entry.getInt("outlineSize", 1, 0, 100));
    t->setTextAreaSize(entry.getSizeOrPercent("areaSize", t->getTextAreaSize(), Size()));
    t->setTextHorizontalAlignment(hAlign(entry, t->getTextHorizontalAlignment()));
    t->setTextVerticalAlignment(vAlign(entry, t->getTextVerticalAlignment()));
    t->setString(entry.getString("text", t->getString()));
    readWidget(*t, entry, false);
    return t;
}

NodePtr makeTextField(const LayoutReader& entry) {
    auto f = ui::TextField::create();
    f->setFontName(entry.getString("fontName", f->getFontName()));
    f->setFontSize(entry.getFloat("fontSize", f->getFontSize(), 0.f, 1000.f));
    f->setTextColor(color4(entry, "textColor", f->getTextColor()));
    f->setPlaceHolderColor(color4(entry, "placeholderColor", f->getPlaceHolderColor()));
    f->setPlaceHolder(entry.getString("placeholder", f->getPlaceHolder()));
    // The key's presence is what switches the limit on; no separate flag is read. The lowest
    // accepted value is 1, so a limit of 0 cannot be asked for, and the fallback of 0 is not used
    // because the key is known to exist.
    if (entry.has("maxLength")) {
        f->setMaxLengthEnabled(true);
        f->setMaxLength(entry.getInt("maxLength", 0, 1, 1000000));
    }
    f->setPasswordEnabled(entry.getBool("password", f->isPasswordEnabled()));
    f->setPasswordStyleText(entry.getString("passwordStyle", f->getPasswordStyleText()));
    // Unlike in makeText, the area size and both alignments are touched only when their keys are
    // present. The fallbacks in these three lines only fill the parameter.
    if (entry.has("areaSize"))
        f->setTextAreaSize(entry.getSizeOrPercent("areaSize", Size(), Size()));
    if (entry.has("hAlign")) f->setTextHorizontalAlignment(hAlign(entry, TextHAlignment::LEFT));
    if (entry.has("vAlign")) f->setTextVerticalAlignment(vAlign(entry, TextVAlignment::TOP));
    // The text goes in after the length limit and the password settings, so the field already has
    // them when it receives its content.
    f->setString(entry.getString("text", f->getString()));
    readWidget(*f, entry, false);
    return f;
}

NodePtr makeTextAtlas(const LayoutReader& entry) {
    auto a = ui::TextAtlas::create();
    const std::string charMap = entry.getString("charMap");
    // The character map decides how the text is set: with a map, setProperty takes text, map, cell
    // size and first character together; without one, only the string is stored. "startChar"
    // defaults to the digit "0", and the cell sizes to 0, so an entry with a map should give both
    // sizes.
    if (!charMap.empty())
        a->setProperty(entry.getString("text"), charMap, entry.getInt("itemWidth", 0, 0, 4096),
                       entry.getInt("itemHeight", 0, 0, 4096), entry.getString("startChar", "0"));
    else
        a->setString(entry.getString("text"));
    readWidget(*a, entry, false);
    return a;
}

NodePtr makeImageView(const LayoutReader& entry) {
    auto i = ui::ImageView::create();
    i->setScale9Enabled(entry.getBool("scale9", false));
    i->setCapInsets(entry.getRect("capInsets", Rect()));
    const std::string texture = entry.getString("texture");
    // Without a texture the view stays empty and "resType" is not looked at, so a wrong word there
    // shows up only once a picture is named.
    if (!texture.empty()) i->loadTexture(texture, resType(entry));
    readWidget(*i, entry, true);
    return i;
}

NodePtr makeLoadingBar(const LayoutReader& entry) {
    auto l = ui::LoadingBar::create();
    l->setScale9Enabled(entry.getBool("scale9", false));
    l->setCapInsets(entry.getRect("capInsets", Rect()));
    const std::string texture = entry.getString("texture");
    if (!texture.empty()) l->loadTexture(texture, resType(entry));
    l->setDirection(choice(entry, "direction", ui::LoadingBar::Direction::LEFT,
                           {{"left", ui::LoadingBar::Direction::LEFT},
                            {"right", ui::LoadingBar::Direction::RIGHT}}));
    // Progress starts at 0 when the key is absent, and is bounded to 0 to 100. There is no key for
    // another maximum, unlike the slider's "maxPercent".
    l->setPercent(entry.getFloat("percent", 0.f, 0.f, 100.f));
    readWidget(*l, entry, true);
    return l;
}

NodePtr makeSlider(const LayoutReader& entry) {
    auto s = ui::Slider::create();
    // Read once and used for the bar, the progress bar and the ball, so all the slider's pictures
    // come from the same kind of source. It is read even if no picture is named, so a wrong word
    // fails here in any case.
    const Widget::TextureResType type = resType(entry);
    s->setScale9Enabled(entry.getBool("scale9", false));
    if (entry.has("capInsets")) s->setCapInsets(entry.getRect("capInsets", Rect()));
    if (entry.has("bar")) s->loadBarTexture(entry.getString("bar"), type);
    if (entry.has("progressBar")) s->loadProgressBarTexture(entry.getString("progressBar"), type);
    // "ballNormal" decides for the whole set; the pressed and disabled pictures are read only
    // along with it.
    if (entry.has("ballNormal"))
        s->loadSlidBallTextures(entry.getString("ballNormal"), entry.getString("ballPressed"),
                                entry.getString("ballDisabled"), type);
    // The maximum must be set before the percent, whose upper bound is read back from the slider.
    // With "maxPercent": 500 a "percent" of 300 is within range; with the lines swapped it would
    // be measured against the slider's earlier maximum. The lower bound of 1 keeps the range from
    // shrinking to nothing.
    s->setMaxPercent(entry.getInt("maxPercent", s->getMaxPercent(), 1, 1000000));
    s->setPercent(entry.getInt("percent", 0, 0, s->getMaxPercent()));
    readWidget(*s, entry, false);
    return s;
}

NodePtr makeCheckBox(const LayoutReader& entry) {
    auto c = ui::CheckBox::create();
    // All five names are strings, so swapping two of them would still compile and show the wrong
    // picture. The order is background, selected background, cross, disabled background, disabled
    // cross.
    c->loadTextures(entry.getString("background"), entry.getString("backgroundSelected"),
                    entry.getString("cross"), entry.getString("backgroundDisabled"),
                    entry.getString("crossDisabled"), resType(entry));
    c->setSelected(entry.getBool("selected", false));
    readWidget(*c, entry, false);
    return c;
}

// "texture" or "spriteFrame", "capInsets"; the "size" is the preferred size.
NodePtr makeScale9Sprite(const LayoutReader& entry) {
    const Rect insets = entry.getRect("capInsets", Rect());
    ui::Scale9SpritePtr s;
    const std::string frame = entry.getString("spriteFrame");
    const std::string file = entry.getString("texture");
    // A frame name wins over a file, as in makeLayoutSprite, but a picture that gives no sprite is
    // replaced by an empty one without a log line.
    if (!frame.empty()) s = ui::Scale9Sprite::createWithSpriteFrameName(frame, insets);
    else if (!file.empty()) s = ui::Scale9Sprite::create(file, insets);
    if (!s) s = ui::Scale9Sprite::create();
    // The empty sprite was created without the insets, so it gets them here. For a sprite made
    // from a picture this repeats the same value.
    if (entry.has("capInsets")) s->setCapInsets(insets);
    // Stretching is on by default here, while buttons, image views, loading bars and sliders
    // default to off. The flips are read directly because readWidget is not called for this kind,
    // so keys such as "touchEnabled" or "callbackName" have no effect on it.
    s->setScale9Enabled(entry.getBool("scale9", true));
    s->setFlippedX(entry.getBool("flipX", false));
    s->setFlippedY(entry.getBool("flipY", false));
    return s;
}

// A radial or bar progress over a sprite ("texture" or "spriteFrame").
NodePtr makeProgressTimer(const LayoutReader& entry) {
    // A missing picture still gives the timer a sprite, an empty one, because makeLayoutSprite
    // puts that in place of a null result.
    auto p = ui::ProgressTimer::create(makeLayoutSprite(entry));
    p->setType(choice(entry, "type", ui::ProgressTimer::Type::RADIAL,
                      {{"radial", ui::ProgressTimer::Type::RADIAL},
                       {"bar", ui::ProgressTimer::Type::BAR}}));
    p->setReverseDirection(entry.getBool("reverse", false));
    p->setMidpoint(entry.getVec2("midpoint", p->getMidpoint()));
    p->setBarChangeRate(entry.getVec2("barChangeRate", p->getBarChangeRate()));
    p->setPercentage(entry.getFloat("percentage", 0.f, 0.f, 100.f));
    return p;
}

// A native-style edit box of the entry's "size".
NodePtr makeEditBox(const LayoutReader& entry) {
    using E = ui::EditBox;
    // The size is needed at creation, so it is read here, with percentages taken from the parent's
    // size; an absent key gives an empty size. A size wholly in percentages is read again by
    // readWidget, which makes the box follow its parent.
    auto e = E::create(entry.getSizeOrPercent("size", Size(), entry.parentSize()));
    e->setFontName(entry.getString("fontName", e->getFontName()));
    e->setFontSize(entry.getFloat("fontSize", e->getFontSize(), 0.f, 1000.f));
    e->setFontColor(color4(entry, "fontColor", e->getFontColor()));
    e->setPlaceholderFontColor(color4(entry, "placeholderColor", e->getPlaceholderFontColor()));
    e->setPlaceHolder(entry.getString("placeholder", e->getPlaceHolder()));
    // Here 0 is allowed and an absent key keeps the box's own limit, whereas a text field starts
    // at 1 and needs the key to have a limit.
    e->setMaxLength(entry.getInt("maxLength", e->getMaxLength(), 0, 1000000));
    e->setInputMode(choice(entry, "inputMode", e->getInputMode(),
                           {{"any", E::InputMode::ANY}, {"email", E::InputMode::EMAIL_ADDRESS},
                            {"numeric", E::InputMode::NUMERIC}, {"phone", E::InputMode::PHONE_NUMBER},
                            {"url", E::InputMode::URL}, {"decimal", E::InputMode::DECIMAL},
                            {"singleLine", E::InputMode::SINGLE_LINE}}));
    // Without the key the flag is not set at all, so the box keeps its initial one; SENSITIVE as a
    // fallback is never used. Note that "password" is a word of this key and not a key of its own,
    // as it is for a text field.
    if (entry.has("inputFlag"))
        e->setInputFlag(choice(entry, "inputFlag", E::InputFlag::SENSITIVE,
                               {{"password", E::InputFlag::PASSWORD},
                                {"sensitive", E::InputFlag::SENSITIVE},
                                {"capsWord", E::InputFlag::INITIAL_CAPS_WORD},
                                {"capsSentence", E::InputFlag::INITIAL_CAPS_SENTENCE},
                                {"capsAll", E::InputFlag::INITIAL_CAPS_ALL_CHARACTERS},
                                {"lowercase", E::InputFlag::LOWERCASE_ALL_CHARACTERS}}));
    e->setReturnType(choice(entry, "returnType", e->getReturnType(),
                            {{"default", E::KeyboardReturnType::DEFAULT},
                             {"done", E::KeyboardReturnType::DONE},
                             {"send", E::KeyboardReturnType::SEND},
                             {"search", E::KeyboardReturnType::SEARCH},
                             {"go", E::KeyboardReturnType::GO},
                             {"next", E::KeyboardReturnType::NEXT}}));
    e->setText(entry.getString("text", e->getText()));
    readWidget(*e, entry, false);
    return e;
}

} // namespace

// The names are the words a layout uses for its kinds, so renaming one breaks the layouts that use
// it. "Panel" and "Layout" are two names for the same factory.
void registerWidgetKinds(LayoutLoader& loader) {
    loader.registerKind("Widget", makeWidget);
    loader.registerKind("Panel", makePanel);
    loader.registerKind("Layout", makePanel);
    loader.registerKind("Button", makeButton);
    loader.registerKind("Text", makeText);
    loader.registerKind("TextField", makeTextField);
    loader.registerKind("TextAtlas", makeTextAtlas);
    loader.registerKind("ImageView", makeImageView);
    loader.registerKind("LoadingBar", makeLoadingBar);
    loader.registerKind("Slider", makeSlider);
    loader.registerKind("CheckBox", makeCheckBox);
    loader.registerKind("ScrollView", makeScrollView);
    loader.registerKind("ListView", makeListView);
    // The one kind here with a function of its own for adding children, since its children must
    // become pages.
    loader.registerKind("PageView", makePageView, addPage);
    loader.registerKind("RichText", makeRichText);
    loader.registerKind("Scale9Sprite", makeScale9Sprite);
    loader.registerKind("ProgressTimer", makeProgressTimer);
    loader.registerKind("EditBox", makeEditBox);
}

} // namespace e2d
