// Layout files into node trees: kinds, full names, geometry with percent sizes, z-order, looks
// and widget properties; malformed layouts refused with an error naming the file, the path in
// the tree and the fault; layouts found by their hashed names through the file utilities.

#include "LayoutFixture.h"
#include "ResourceTree.h"

#include "app/core/VxFileUtils.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/EditBox.h"
#include "ui/ProgressTimer.h"
#include "ui/Scale9Sprite.h"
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

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace e2d;

namespace {

// Two tests share this layout: the tree test checks nearly every value in it, and the no-timeline
// test relies on it having no "timeline" key. The numbers are picked so that percent values come
// out whole: 50% of 1334 is 667, and 10% of 400 is 40.
const char* const kBagLayout = R"({
  "version": 1,
  "designSize": [1334, 750],
  "root": {
    "kind": "Layer", "name": "Layer", "size": [1334, 750],
    "children": [
      {"kind": "Panel", "name": "Panel_1", "tag": 7, "size": [400, 200], "anchor": [0.5, 0.5],
       "position": ["50%", "50%"], "z": 2, "clipping": true,
       "backgroundColor": "#102030", "backgroundOpacity": 128,
       "children": [
         {"kind": "Button", "name": "btn_close!!", "position": [380, 180], "size": ["10%", "20%"],
          "title": "OK", "titleFontSize": 20, "titleColor": [255, 0, 0], "touchEnabled": true,
          "pressedAction": true},
         {"kind": "Text", "name": "Text_title", "text": "Bag", "fontSize": 30,
          "textColor": "#ffcc00", "position": [200, 180]},
         {"kind": "ImageView", "name": "img_icon#note.buy@12", "size": [64, 64],
          "position": [40, 40], "visible": false, "opacity": 128, "color": [10, 20, 30],
          "scale": [2, 0.5], "rotation": 90},
         {"kind": "LoadingBar", "name": "bar_hp", "percent": 40, "direction": "right",
          "size": ["50%", 10]},
         {"kind": "CheckBox", "name": "chk_music$music", "selected": true},
         {"kind": "Slider", "name": "slider_volume", "percent": 30},
         {"kind": "TextField", "name": "tf_name", "placeholder": "Your name", "maxLength": 12,
          "password": true},
         {"kind": "TextAtlas", "name": "atlas_num", "text": "123"}
       ]},
      {"kind": "Panel", "name": "panel_over_bg", "size": ["100%", "100%"], "z": -1},
      {"kind": "Node", "name": "node_fx", "z": 1, "scale": 3},
      {"kind": "Sprite", "name": "spr_glow", "z": 1, "cascadeOpacity": true}
    ]
  }
})";

// Adds nothing to the base fixture; it only gives these tests their own suite name. The loader and
// the scene used below are inherited, and GoogleTest builds a new fixture object for each test, so
// kinds registered in one test do not rely on another having run.
class LayoutLoaderTest : public layouttest::LayoutFixture {};

} // namespace

// Walks the loaded tree from the root down. Each lookup is followed by an ASSERT because the lines
// after it dereference the result; the EXPECT checks let the rest of the tree be compared after a
// mismatch.
TEST_F(LayoutLoaderTest, FixtureLoadsIntoTheRightTree) {
    NodePtr root = loader.createNodeFromString(kBagLayout, "bag.csb");
    ASSERT_TRUE(root) << loader.getLastError();
    EXPECT_EQ(loader.getLastError(), "");
    ASSERT_TRUE(dynamic_cast<Layer*>(root.get()));
    EXPECT_EQ(root->getName(), "Layer");
    ASSERT_EQ(root->getChildrenCount(), 4u);

    // Equal z keeps file order; negative z first.
    root->sortAllChildren();
    // In file order the z values are 2, -1, 1 and 1. Sorting moves "panel_over_bg" to the front
    // and "Panel_1" to the end, while "node_fx" and "spr_glow", both at 1, must not swap.
    std::vector<std::string> order;
    for (const auto& c : root->getChildren()) order.push_back(c->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"panel_over_bg", "node_fx", "spr_glow", "Panel_1"}));

    auto* backdrop = root->getChildByName<ui::Layout>("panel_over_bg");
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(backdrop->getContentSize(), Size(1334, 750)) << "100% of the root";
    EXPECT_EQ(backdrop->getLocalZOrder(), -1);
    // The layout gives this panel no "backgroundColor", so no fill may appear. "Panel_1" below has
    // the key and is expected to switch to SOLID by that alone.
    EXPECT_EQ(backdrop->getBackGroundColorType(), ui::Layout::BackGroundColorType::NONE);
    // A single number for "scale" sets both axes, which is why the Y side is read here. The
    // picture further down uses the list form [2, 0.5] to set them apart.
    EXPECT_EQ(root->getChildByName("node_fx")->getScaleY(), 3.f);
    auto* glow = root->getChildByName<Sprite>("spr_glow");
    ASSERT_TRUE(glow);
    EXPECT_TRUE(glow->isCascadeOpacityEnabled());

    auto* panel = root->getChildByName<ui::Layout>("Panel_1");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getTag(), 7);
    EXPECT_EQ(panel->getContentSize(), Size(400, 200));
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // 0.5 * 1334 = 667 and 0.5 * 750 = 375. The percent is taken of the parent's size, and the
    // panel's own anchor of (0.5, 0.5) does not shift the stored position.
    EXPECT_EQ(panel->getPosition(), Vec2(667, 375)) << "50% of the root";
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_EQ(panel->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    // The hex form is read as red, green, blue: "#102030" gives 0x10, 0x20, 0x30. The background's
    // opacity has a key of its own, checked on the next line.
    EXPECT_EQ(panel->getBackGroundColor(), Color3B(0x10, 0x20, 0x30));
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 128);

    // Names keep their behaviour suffixes.
    auto* close = panel->getChildByName<ui::Button>("btn_close!!");
    // The lookup uses the whole name, "!!" included, so a loader that stripped the suffix would
    // stop the test here.
    ASSERT_TRUE(close);
    EXPECT_EQ(close->getPosition(), Vec2(380, 180));
    // Percent sizes are taken of the direct parent: 10% of 400 is 40 and 20% of 200 is 40.
    // Measured against the root they would be 133.4 by 150, so this also catches a wrong reference
    // size.
    EXPECT_EQ(close->getContentSize(), Size(40, 40)) << "10% x 20% of the panel";
    EXPECT_EQ(close->getTitleText(), "OK");
    EXPECT_EQ(close->getTitleFontSize(), 20.f);
    // Here the colour is written as a list of three numbers, while the panel and the text use
    // "#rrggbb"; both forms must reach the widgets.
    EXPECT_EQ(close->getTitleColor(), Color3B(255, 0, 0));
    EXPECT_TRUE(close->isTouchEnabled());
    EXPECT_TRUE(close->isPressedActionEnabled());

    auto* title = panel->getChildByName<ui::Text>("Text_title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getString(), "Bag");
    EXPECT_EQ(title->getFontSize(), 30.f);
    // Six hex digits carry no alpha, so the text colour is expected to be fully opaque at 255.
    EXPECT_EQ(title->getTextColor(), Color4B(0xff, 0xcc, 0x00, 255));

    auto* icon = panel->getChildByName<ui::ImageView>("img_icon#note.buy@12");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->getContentSize(), Size(64, 64)) << "a given size wins over the picture's";
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->getOpacity(), 128);
    EXPECT_EQ(icon->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(icon->getScaleX(), 2.f);
    EXPECT_EQ(icon->getScaleY(), 0.5f);
    EXPECT_EQ(icon->getRotation(), 90.f);
    EXPECT_EQ(icon->getAnchorPoint(), Vec2(0.5f, 0.5f)) << "the widget's own default anchor stays";

    auto* bar = panel->getChildByName<ui::LoadingBar>("bar_hp");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getPercent(), 40.f);
    EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);
    // Each axis is resolved by itself: 50% of the panel's 400 gives 200, and the plain 10 is used
    // as it stands.
    EXPECT_EQ(bar->getContentSize(), Size(200, 10)) << "percent and absolute mixed";

    auto* check = panel->getChildByName<ui::CheckBox>("chk_music$music");
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isSelected());
    auto* slider = panel->getChildByName<ui::Slider>("slider_volume");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->getPercent(), 30);
    auto* field = panel->getChildByName<ui::TextField>("tf_name");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->getPlaceHolder(), "Your name");
    // The layout has no separate switch for the limit: giving "maxLength" must turn the limit on
    // as well as set it to 12.
    EXPECT_TRUE(field->isMaxLengthEnabled());
    EXPECT_EQ(field->getMaxLength(), 12);
    EXPECT_TRUE(field->isPasswordEnabled());
    auto* atlas = panel->getChildByName<ui::TextAtlas>("atlas_num");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->getString(), "123");
}

// Separates two treatments of percent values. A size or position given wholly in percent stays
// tied to the parent and is worked out again when the parent changes, while a pair that mixes
// percent and absolute values becomes fixed numbers at load.
TEST_F(LayoutLoaderTest, AllPercentWidgetsFollowTheirParentsSize) {
    // The source name is left out here, as it is only needed to label errors.
    NodePtr root = loader.createNodeFromString(R"({"root": {"kind": "Panel", "name": "frame",
        "size": [400, 200], "children": [
          {"kind": "Panel", "name": "shade", "size": ["100%", "100%"]},
          {"kind": "ImageView", "name": "dot", "position": ["50%", "50%"], "size": [4, 4]},
          {"kind": "Panel", "name": "strip", "size": ["50%", 10]}]}})");
    ASSERT_TRUE(root) << loader.getLastError();
    scene->addChild(root);
    Node* shade = root->getChildByName("shade");
    Node* dot = root->getChildByName("dot");
    Node* strip = root->getChildByName("strip");
    EXPECT_EQ(shade->getContentSize(), Size(400, 200));
    EXPECT_EQ(dot->getPosition(), Vec2(200, 100));

    // No frame is run between this resize and the checks, so the children must have caught up by
    // the time their getters return. The new size changes both axes in different directions, so a
    // child that followed only one of them would show.
    root->setContentSize(Size(800, 100));
    EXPECT_EQ(shade->getContentSize(), Size(800, 100));
    // 50% of 800 is 400 and 50% of 100 is 50. The size and position of a node are handled apart:
    // this one has an absolute size of 4 by 4 and still follows with its position.
    EXPECT_EQ(dot->getPosition(), Vec2(400, 50));
    // Following the parent would make the width 400; it keeps the 200 worked out from the first
    // width of 400.
    EXPECT_EQ(strip->getContentSize(), Size(200, 10)) << "partly absolute: resolved at load only";
}

// Runs a table of broken documents through the loader. To cover a new fault, add a row: the loop
// at the end demands for each row that nothing is made, that the error holds the listed parts and
// that it was logged.
TEST_F(LayoutLoaderTest, MalformedLayoutsAreRefusedWithFileAndPath) {
    // One broken document with the loader call to use and the text its error must contain. The
    // label is only shown when a check fails.
    struct Case {
        const char* label;
        bool timeline; // read with the timeline loader instead of the node loader
        std::string json;
        // Each part is searched for separately, so the wording between the parts may change
        // without breaking the row.
        std::vector<std::string> expected; // parts of the error text
    };
    // Puts the given children two levels down, so that errors about them must carry the path
    // "Layer/Panel_1/". It takes the inside of a list, so several children can be passed,
    // separated by commas.
    auto tree = [](const std::string& children) {
        return R"({"root": {"kind": "Layer", "name": "Layer", "children": [
                   {"kind": "Panel", "name": "Panel_1", "children": [)" +
               children + "]}]}}";
    };
    // Supplies a valid tree so that the timeline is the only faulty part. Tracks can aim at
    // "Panel_1" by a path that leaves out the root's own name, or by action tag 5; the rows use
    // "Panel_1/nope" and tag 6 as targets that do not exist.
    auto withTimeline = [&](const std::string& timeline) {
        return R"({"root": {"kind": "Layer", "name": "Layer", "children": [
                   {"kind": "Panel", "name": "Panel_1", "actionTag": 5}]},
                  "timeline": )" +
               timeline + "}";
    };
    // Starts with one node and wraps it in a new parent 70 times, which makes 71 nested nodes,
    // past the limit of 64 that the error names.
    std::string deep = R"({"kind": "Node", "name": "n"})";
    for (int i = 0; i < 70; ++i) deep = R"({"kind": "Node", "name": "n", "children": [)" + deep + "]}";

    // Several rows fix rules beyond the wording. The version row also has an empty root, so the
    // version must be reported ahead of the tree's faults. A child without a name is shown by its
    // place, counted from zero, as in "children[1]"; a nameless root of a timeline document is
    // shown as "root". Keys must rise strictly: two at frame 5 are refused. The bad JSON row
    // breaks on the third line, where a comma is missing, and leaves the column open.
    const std::vector<Case> cases = {
        {"bad JSON", false, "{\n  \"root\": {\n    \"kind\": \"Node\" \"name\": \"a\"}}",
         {"bag.csb: line 3, column", "bad JSON"}},
        {"not an object", false, "[1, 2]", {"bag.csb: ", "must be a JSON object"}},
        {"no root", false, R"({"version": 1})", {"bag.csb: layout: missing \"root\""}},
        {"unknown version", false, R"({"version": 2, "root": {}})", {"\"version\" is 2"}},
        {"wrong type", false, tree(R"({"kind": "Text", "name": "t", "opacity": "full"})"),
         {"bag.csb: Layer/Panel_1/t: \"opacity\" must be a whole number"}},
        {"out of range", false, tree(R"({"kind": "Text", "name": "t", "opacity": 300})"),
         {"bag.csb: Layer/Panel_1/t: \"opacity\" must be between 0 and 255"}},
        {"bad percent", false, tree(R"({"kind": "Node", "name": "n", "size": ["half", 3]})"),
         {"bag.csb: Layer/Panel_1/n: \"size\"", "\"half\""}},
        {"bad colour", false, tree(R"({"kind": "Node", "name": "n", "color": "#12345"})"),
         {"bag.csb: Layer/Panel_1/n: \"color\" must be"}},
        {"bad widget word", false, tree(R"({"kind": "LoadingBar", "name": "b", "direction": "up"})"),
         {"bag.csb: Layer/Panel_1/b: \"direction\" is \"up\""}},
        {"unknown kind", false, tree(R"({"kind": "Buton", "name": "btn_ok!!"})"),
         {"bag.csb: Layer/Panel_1/btn_ok!!: unknown kind \"Buton\""}},
        {"missing name", false, tree(R"({"kind": "Node", "name": "a"}, {"kind": "Button"})"),
         {"bag.csb: Layer/Panel_1/children[1]: missing \"name\""}},
        {"missing kind", false, tree(R"({"name": "a"})"),
         {"bag.csb: Layer/Panel_1/a: missing \"kind\""}},
        {"children not a list", false, tree(R"({"kind": "Node", "name": "a", "children": {}})"),
         {"bag.csb: Layer/Panel_1/a: \"children\" must be a list"}},
        {"too deep", false, R"({"root": )" + deep + "}", {"nested deeper than 64"}},
        {"bad frame range", true, withTimeline(R"({"animations": [{"name": "show", "start": 30, "end": 10}]})"),
         {"bag.csb: timeline.animations[0]: bad frame range", "\"show\""}},
        {"negative frame", true, withTimeline(R"({"animations": [{"name": "show", "start": -1, "end": 10}]})"),
         {"bag.csb: timeline.animations[0]: \"start\" must be between 0"}},
        {"end past duration", true,
         withTimeline(R"({"duration": 20, "animations": [{"name": "show", "start": 0, "end": 30}]})"),
         {"bag.csb: timeline: bad frame range: animation \"show\" ends at frame 30"}},
        {"animation twice", true,
         withTimeline(R"({"animations": [{"name": "a", "start": 0, "end": 1}, {"name": "a", "start": 2, "end": 3}]})"),
         {"timeline.animations[1]: animation \"a\" is defined twice"}},
        {"track without node", true,
         withTimeline(R"({"tracks": [{"node": "Panel_1/nope", "property": "opacity", "keys": [{"frame": 0, "value": 1}]}]})"),
         {"bag.csb: timeline.tracks[0]: \"node\" names no node of the layout: \"Panel_1/nope\""}},
        {"unknown action tag", true,
         withTimeline(R"({"tracks": [{"actionTag": 6, "property": "opacity", "keys": [{"frame": 0, "value": 1}]}]})"),
         {"timeline.tracks[0]: \"actionTag\" matches no node of the layout: 6"}},
        {"unknown property", true,
         withTimeline(R"({"tracks": [{"node": "Panel_1", "property": "size", "keys": [{"frame": 0, "value": 1}]}]})"),
         {"timeline.tracks[0]: \"property\" is unknown: \"size\""}},
        {"keys out of order", true,
         withTimeline(R"({"tracks": [{"node": "Panel_1", "property": "opacity", "keys": [{"frame": 5, "value": 1}, {"frame": 5, "value": 2}]}]})"),
         {"timeline.tracks[0].keys[1]: \"frame\" must come after"}},
        {"key of the wrong type", true,
         withTimeline(R"({"tracks": [{"node": "Panel_1", "property": "position", "keys": [{"frame": 0, "value": 3}]}]})"),
         {"timeline.tracks[0].keys[0]: \"value\" must be [x, y]"}},
        {"unknown ease", true,
         withTimeline(R"({"tracks": [{"node": "Panel_1", "property": "rotation", "keys": [{"frame": 0, "value": 3, "ease": "bounce"}]}]})"),
         {"timeline.tracks[0].keys[0]: \"ease\" is unknown: \"bounce\""}},
        {"timeline tree without name", true, R"({"root": {"kind": "Node"}, "timeline": {}})",
         {"bag.csb: root: missing \"name\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, a message logged for an earlier row could satisfy the check for the
        // current one.
        logLines.clear();
        // The two loader calls return different pointer types, so each is compared with nullptr to
        // give the conditional one common type. Whatever was made is dropped at once; only the
        // outcome matters.
        bool made = c.timeline ? loader.createTimelineFromString(c.json, "bag.csb") != nullptr
                               : loader.createNodeFromString(c.json, "bag.csb") != nullptr;
        EXPECT_FALSE(made);
        const std::string& error = loader.getLastError();
        // Printing the whole error on a mismatch shows what was said instead of just that a part
        // was absent.
        for (const auto& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
        EXPECT_TRUE(logged(error)) << "the error is logged";
    }
}

// Children of a container do not become plain child nodes: each container has its own place for
// them, and the checks look there. The second half makes sure that a wrong child or element makes
// the whole load fail, and compares those errors in full.
TEST_F(LayoutLoaderTest, ContainersTakeTheirChildrenAsContentItemsAndPages) {
    NodePtr root = loader.createNodeFromString(R"({"root": {"kind": "Layer", "name": "Layer", "children": [
        {"kind": "ScrollView", "name": "scroll", "size": [200, 100], "innerSize": ["100%", "300%"],
         "direction": "vertical", "bounce": true, "children": [
           {"kind": "Text", "name": "line_1", "text": "a"}]},
        {"kind": "ListView", "name": "list", "size": [200, 300], "itemsMargin": 4,
         "gravity": "centerHorizontal", "children": [
           {"kind": "Button", "name": "item_1", "size": [100, 50]},
           {"kind": "Button", "name": "item_2", "size": [100, 50]}]},
        {"kind": "PageView", "name": "pages", "size": [300, 200], "children": [
           {"kind": "Panel", "name": "page_1"}, {"kind": "Panel", "name": "page_2"}]},
        {"kind": "RichText", "name": "rich", "size": [300, 40], "elements": [
           {"type": "text", "text": "Gold ", "color": "#ffcc00", "fontSize": 18},
           {"type": "newline"},
           {"type": "text", "text": "x3", "tag": 2}]}
      ]}})",
                                               "containers.csb");
    ASSERT_TRUE(root) << loader.getLastError();

    auto* scroll = root->getChildByName<ui::ScrollView>("scroll");
    ASSERT_TRUE(scroll);
    // 100% of 200 is 200 and 300% of 100 is 300. Percentages above 100 must be accepted, as the
    // content of a scroll view is normally larger than its window.
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(200, 300)) << "percent of the view";
    EXPECT_EQ(scroll->getDirection(), ui::ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(scroll->isBounceEnabled());
    // The layout does not mention clipping for this view; it is expected to be on without being
    // asked for.
    EXPECT_TRUE(scroll->isClippingEnabled());
    EXPECT_EQ(scroll->getInnerContainer()->getChildByName("line_1") != nullptr, true)
        << "content goes into the inner container";

    auto* list = root->getChildByName<ui::ListView>("list");
    ASSERT_TRUE(list);
    // The size is asserted before indexing, since reading past the end of the list would be
    // undefined. The order of the items must be that of the file.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItems()[0]->getName(), "item_1");
    EXPECT_EQ(list->getItems()[1]->getName(), "item_2");
    EXPECT_EQ(list->getItemsMargin(), 4.f);
    EXPECT_EQ(list->getGravity(), ui::ListView::Gravity::CENTER_HORIZONTAL);

    auto* pages = root->getChildByName<ui::PageView>("pages");
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->getPages().size(), 2u);
    EXPECT_EQ(pages->getPages()[1]->getName(), "page_2");

    auto* rich = root->getChildByName<ui::RichText>("rich");
    ASSERT_TRUE(rich);
    ASSERT_EQ(rich->getElements().size(), 3u);
    // The list holds elements of differing types through a common base, so the text and colour can
    // be read only after a cast; a null result means the first entry was built as something else.
    auto* gold = dynamic_cast<ui::RichElementText*>(rich->getElements()[0].get());
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->getText(), "Gold ");
    EXPECT_EQ(gold->getColor(), Color3B(0xff, 0xcc, 0x00));
    // The newline counts as an element of its own and keeps its place, so positions in this list
    // match those in the layout's "elements".
    EXPECT_EQ(rich->getElements()[1]->getType(), ui::RichElement::Type::NEWLINE);
    EXPECT_EQ(rich->getElements()[2]->getTag(), 2);

    // A single unsuitable child makes the result null instead of giving a view without that page.
    EXPECT_FALSE(loader.createNodeFromString(R"({"root": {"kind": "PageView", "name": "pages",
        "children": [{"kind": "Text", "name": "t"}]}})", "pages.csb"));
    EXPECT_EQ(loader.getLastError(), "pages.csb: pages/t: a page of a PageView must be a Panel");
    // The first element has no "text" and is still not the one complained about: the error points
    // at index 1. List entries are joined to the node's path with a dot, where child nodes are
    // joined with a slash.
    EXPECT_FALSE(loader.createNodeFromString(R"({"root": {"kind": "RichText", "name": "r",
        "elements": [{"type": "text"}, {"type": "video"}]}})", "rich.csb"));
    EXPECT_EQ(loader.getLastError(),
              "rich.csb: r.elements[1]: \"type\" is \"video\"; expected one of text, image, newline");
}

// Covers kinds whose settings are words or groups of numbers, and checks that each reaches its own
// setter: words such as "bar", "singleLine" and "done" become enum values, and number lists become
// points and rectangles.
TEST_F(LayoutLoaderTest, NineSliceProgressAndEditBoxKinds) {
    NodePtr root = loader.createNodeFromString(R"({"root": {"kind": "Node", "name": "n", "children": [
        {"kind": "Scale9Sprite", "name": "frame", "size": [120, 40], "capInsets": [4, 4, 8, 8]},
        {"kind": "ProgressTimer", "name": "cd", "type": "bar", "percentage": 25, "midpoint": [0, 0.5],
         "barChangeRate": [1, 0]},
        {"kind": "EditBox", "name": "edit_name", "size": [300, 50], "maxLength": 8,
         "inputMode": "singleLine", "returnType": "done", "placeholder": "name", "text": "abc"}
      ]}})", "kinds.csb");
    ASSERT_TRUE(root) << loader.getLastError();
    auto* frame = root->getChildByName<ui::Scale9Sprite>("frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->getContentSize(), Size(120, 40));
    // The four numbers go into the rectangle in the order written: x, y, width, height.
    EXPECT_EQ(frame->getCapInsets(), Rect(4, 4, 8, 8));
    auto* cd = root->getChildByName<ui::ProgressTimer>("cd");
    ASSERT_TRUE(cd);
    EXPECT_EQ(cd->getType(), ui::ProgressTimer::Type::BAR);
    // The key for this kind is "percentage"; the loading bar and the slider use "percent".
    EXPECT_EQ(cd->getPercentage(), 25.f);
    EXPECT_EQ(cd->getMidpoint(), Vec2(0, 0.5f));
    auto* edit = root->getChildByName<ui::EditBox>("edit_name");
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->getContentSize(), Size(300, 50));
    EXPECT_EQ(edit->getMaxLength(), 8);
    EXPECT_EQ(edit->getInputMode(), ui::EditBox::InputMode::SINGLE_LINE);
    EXPECT_EQ(edit->getReturnType(), ui::EditBox::KeyboardReturnType::DONE);
    EXPECT_EQ(edit->getPlaceHolder(), "name");
    // The three letters stay under the limit of 8, so the text must come back whole.
    EXPECT_EQ(edit->getText(), "abc");
}

// Shows how a new kind is added from outside the loader and how the three ways in which a factory
// can fail are told apart: a bad value in the entry, an exception, and a null result.
TEST_F(LayoutLoaderTest, RegisteredKindsPlugInAndFailingFactoriesAreReported) {
    EXPECT_TRUE(loader.hasKind("Button"));
    EXPECT_FALSE(loader.hasKind("Gauge"));
    // The factory reads its own keys through the entry it is given. The last two numbers are the
    // permitted range: 3 passes below, and 9 is refused with "between 1 and 4".
    loader.registerKind("Gauge", [](const LayoutReader& entry) -> NodePtr {
        auto n = Node::create();
        // The number is stored as an int inside a std::any. The test must take it out as exactly
        // that type, because std::any_cast throws on any other, even a convertible one.
        n->setUserObject(entry.getInt("needles", 1, 1, 4));
        return n;
    });
    // The exception must not leave the loader: it has to turn into a null result, with the text of
    // what() added to the end of the error.
    loader.registerKind("Boom", [](const LayoutReader&) -> NodePtr {
        throw std::runtime_error("no picture memory");
    });
    // A null result carries no reason, so the error expected for it ends after "could not be
    // made".
    loader.registerKind("Nothing", [](const LayoutReader&) -> NodePtr { return nullptr; });

    NodePtr root = loader.createNodeFromString(
        R"({"root": {"kind": "Gauge", "name": "g", "needles": 3}})", "gauge.csb");
    ASSERT_TRUE(root) << loader.getLastError();
    EXPECT_EQ(std::any_cast<int>(root->getUserObject()), 3);

    // A value refused inside a factory is reported like one in a built-in kind, with file and
    // path, and not as a kind that "could not be made".
    EXPECT_FALSE(loader.createNodeFromString(
        R"({"root": {"kind": "Gauge", "name": "g", "needles": 9}})", "gauge.csb"));
    EXPECT_NE(loader.getLastError().find("gauge.csb: g: \"needles\" must be between 1 and 4"),
              std::string::npos)
        << loader.getLastError();

    // The root itself is valid, yet the failure of its child must leave the caller with no tree at
    // all.
    EXPECT_FALSE(loader.createNodeFromString(
        R"({"root": {"kind": "Node", "name": "r", "children": [{"kind": "Boom", "name": "b"}]}})",
        "boom.csb"));
    EXPECT_EQ(loader.getLastError(), "boom.csb: r/b: a Boom could not be made: no picture memory");
    EXPECT_FALSE(loader.createNodeFromString(R"({"root": {"kind": "Nothing", "name": "x"}})", "n.csb"));
    EXPECT_EQ(loader.getLastError(), "n.csb: x: a Nothing could not be made");

    // A later success clears the error.
    EXPECT_TRUE(loader.createNodeFromString(R"({"root": {"kind": "Node", "name": "r"}})"));
    EXPECT_EQ(loader.getLastError(), "");
}

// A null timeline has two meanings, and only the error text separates them: empty when the layout
// simply has no timeline, filled when the timeline is faulty. Callers depend on that difference.
TEST_F(LayoutLoaderTest, LayoutWithoutTimelineGivesNoTimelineAndNoError) {
    EXPECT_TRUE(loader.createNodeFromString(kBagLayout, "bag.csb"));
    EXPECT_EQ(loader.createTimelineFromString(kBagLayout, "bag.csb"), nullptr);
    EXPECT_EQ(loader.getLastError(), "");
}

namespace {

// Swaps the global file utilities for ones that read from a temporary resource tree, and puts the
// old ones back afterwards so that later tests are not affected.
class HashedLayoutTest : public layouttest::LayoutFixture {
protected:
    // Hands the kept file utilities back before the base class cleans up. The members are
    // destroyed only after this runs, so the tree still exists while the test's own file utilities
    // are being replaced.
    void TearDown() override {
        FileUtils::setDelegate(std::move(saved));
        LayoutFixture::TearDown();
    }
    vxtest::ResourceTree tree;
    // Owns the file utilities that were active before the test, from the swap in the test body
    // until TearDown.
    std::unique_ptr<FileUtils> saved;
};

} // namespace

TEST_F(HashedLayoutTest, LayoutAndTimelineAreFoundUnderTheirHashedNames) {
    const std::string layout = R"({"root": {"kind": "Layer", "name": "Layer"},
        "timeline": {"animations": [{"name": "show", "start": 0, "end": 12}]}})";
    const std::string stored = tree.addShipped("bag.csb", layout);
    tree.writeTables();
    saved = FileUtils::setDelegate(tree.makeFileUtils());
    VxFileUtils::create();
    // These two checks guard the test itself: if the file lay under its plain name, the loads
    // below could succeed without any hashed lookup.
    ASSERT_NE(stored.find("/data/"), std::string::npos);
    ASSERT_EQ(stored.find("bag.csb"), std::string::npos) << "stored under its hashed name";

    // The name is put together at run time, so the lookup must work out the hash from the finished
    // string "bag.csb" and cannot rely on a literal in the source.
    char name[256];
    std::snprintf(name, sizeof name, "%s.csb", "bag");
    NodePtr root = loader.createNode(name);
    ASSERT_TRUE(root) << loader.getLastError();
    EXPECT_EQ(root->getName(), "Layer");
    // The timeline is loaded by a separate call with the same name; it does not need the node tree
    // made above.
    ActionTimelinePtr timeline = loader.createTimeline(name);
    ASSERT_TRUE(timeline) << loader.getLastError();
    EXPECT_EQ(timeline->getAnimationInfo("show").endIndex, 12);

    // This name was never added to the tree. Both calls must name the file as the caller wrote it,
    // not by its hashed form.
    EXPECT_FALSE(loader.createNode("shop.csb"));
    EXPECT_EQ(loader.getLastError(), "shop.csb: file not found");
    EXPECT_FALSE(loader.createTimeline("shop.csb"));
    EXPECT_EQ(loader.getLastError(), "shop.csb: file not found");
}

// Keeps the documentation honest: the example in the README is cut out and loaded as it stands.
// Whoever edits it must keep a node named "btn_close!!" and the animations "show" and "hide", and
// leave the example as the first JSON block after the "## Layouts" heading.
TEST_F(LayoutLoaderTest, DocumentedExampleLoads) {
    const char* source = std::getenv("VX_SOURCE_DIR");
    // Without the environment variable the path starts at the working directory. A file that
    // cannot be opened gives an empty string, so the search for the heading then fails with an
    // assertion.
    std::ifstream in(std::string(source ? source : ".") + "/engine2d/README.md");
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const size_t section = readme.find("## Layouts");
    ASSERT_NE(section, std::string::npos);
    // Searching from the heading onwards skips JSON blocks that belong to earlier sections.
    const size_t begin = readme.find("```json\n", section);
    ASSERT_NE(begin, std::string::npos);
    // The opening fence with its line break is 8 characters long. Starting the search after it
    // finds the closing fence and not the opening one again, and the same 8 is taken off when the
    // text is cut out.
    const size_t end = readme.find("```", begin + 8);
    ASSERT_NE(end, std::string::npos);
    const std::string example = readme.substr(begin + 8, end - begin - 8);

    NodePtr root = loader.createNodeFromString(example, "README example");
    ASSERT_TRUE(root) << loader.getLastError();
    EXPECT_TRUE(root->findChildByName("btn_close!!"));
    ActionTimelinePtr timeline = loader.createTimelineFromString(example, "README example");
    ASSERT_TRUE(timeline) << loader.getLastError();
    EXPECT_TRUE(timeline->isAnimationInfoExists("show"));
    EXPECT_TRUE(timeline->isAnimationInfoExists("hide"));
}
