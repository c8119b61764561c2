// Panels (background colour and gradient, clipping through the renderer's scissor, linear
// layout, percent sizes), check boxes and sliders driven by touches, and clones that keep
// names, kinds, children and behaviour.

#include "WidgetFixture.h"

#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"

#include <functional>
#include <string>
#include <vector>

using namespace e2d;
using namespace e2d::ui;
using widgettest::expectRect;
using widgettest::expectVec;
using widgettest::WidgetFixture;

using Panels = WidgetFixture;

// Nests two clipping panels and draws one image in the inner panel, one in the outer panel and one
// outside both, then compares the scissor events with the scissor recorded for the draws.
TEST_F(Panels, ClippedPanelDrawsItsSubtreeThroughAScissor) {
    picture("img.png", 40, 40);
    auto outer = Layout::create();
    outer->setContentSize(Size(300, 200));
    outer->setPosition(50, 60);
    outer->setClippingEnabled(true);
    auto inner = Layout::create();
    inner->setContentSize(Size(100, 500));
    inner->setPosition(250, 10); // reaches past the outer panel's right and top edges
    inner->setClippingEnabled(true);
    auto img = ImageView::create("img.png");
    inner->addChild(img);
    outer->addChild(inner);
    auto after = ImageView::create("img.png"); // in the outer panel, after the inner one
    outer->addChild(after);
    // Added to the scene after the panel, so it is drawn last and shows whether the clip was
    // switched off again.
    auto free = ImageView::create("img.png");
    scene->addChild(outer);
    scene->addChild(free);

    drawFrame();
    // The backend hears of a clip when something is drawn under it.
    std::vector<std::optional<Rect>> clips;
    // The two lists answer different questions: the first holds the scissor changes sent to the
    // backend, the second the scissor in force at the time of a draw.
    std::vector<std::optional<Rect>> drawClips;
    for (const auto& e : renderer.events()) {
        if (e.kind == NullRenderer::EventKind::Scissor) clips.push_back(e.scissor);
        if (e.kind == NullRenderer::EventKind::Draw) drawClips.push_back(renderer.draws()[e.drawIndex].scissor);
    }
    // Three changes and not four: nothing is drawn directly in the outer panel before the inner
    // one, so the outer clip is first sent when the second image needs it.
    ASSERT_EQ(clips.size(), 3u);
    ASSERT_TRUE(clips[0] && clips[1]);
    // The outer panel covers x 50..350 and y 60..260. The inner one starts at (50 + 250, 60 + 10)
    // and covers x 300..400 and y 70..570. They share x 300..350 and y 70..260, a 50 x 190 area.
    expectRect(*clips[0], Rect(300, 70, 50, 190), "nested clips intersect");
    expectRect(*clips[1], Rect(50, 60, 300, 200), "back to the outer clip");
    EXPECT_FALSE(clips[2].has_value()) << "clipping off after the panel";
    ASSERT_EQ(drawClips.size(), 3u);
    ASSERT_TRUE(drawClips[0] && drawClips[1]);
    expectRect(*drawClips[0], Rect(300, 70, 50, 190), "the clipped image");
    expectRect(*drawClips[1], Rect(50, 60, 300, 200), "the image in the outer panel");
    EXPECT_FALSE(drawClips[2].has_value()) << "the image outside the panels";
}

// Switches one panel through solid, gradient and no background, and reads the colours from the
// vertices it draws.
TEST_F(Panels, BackgroundColourAndGradient) {
    auto panel = Layout::create();
    panel->setContentSize(Size(100, 50));
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B(200, 100, 50));
    panel->setBackGroundColorOpacity(128);
    panel->setOpacity(128);
    scene->addChild(panel);
    auto draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    // The fill is plain vertex colour, so the draw carries no texture.
    EXPECT_EQ(draws[0].texture, nullptr);
    // The two opacities multiply: 128 * 128 / 255 is about 64. The red, green and blue parts stay
    // as they were set.
    EXPECT_EQ(draws[0].quads[0].tr.color, Color4B(200, 100, 50, 64)) << "colour opacity x panel opacity";
    expectRect(widgettest::quadBounds(draws[0].quads[0]), Rect(0, 0, 100, 50));

    // With the panel fully opaque again, the alpha of 128 expected below comes from the colour
    // opacity alone, which must survive the change of type.
    panel->setOpacity(255);
    panel->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    panel->setBackGroundColor(Color3B(255, 0, 0), Color3B(0, 0, 255));
    draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    const Quad& q = draws[0].quads[0];
    EXPECT_EQ(q.tl.color, Color4B(255, 0, 0, 128)) << "start colour at the top";
    EXPECT_EQ(q.tr.color, Color4B(255, 0, 0, 128));
    EXPECT_EQ(q.bl.color, Color4B(0, 0, 255, 128)) << "end colour at the bottom";

    panel->setBackGroundColorType(Layout::BackGroundColorType::NONE);
    // Without a background the panel has nothing of its own to draw, so the frame holds no draws
    // at all.
    EXPECT_TRUE(drawFrame().empty());
}

// Checks that a vertical layout stacks from the top and that the gravity and margin of a child's
// parameter are honoured; the child without a parameter goes to the left edge.
TEST_F(Panels, LinearLayoutStacksWidgetChildren) {
    auto panel = Layout::create();
    panel->setContentSize(Size(200, 200));
    panel->setLayoutType(Layout::Type::VERTICAL);
    auto a = Widget::create();
    a->setContentSize(Size(50, 40));
    auto b = Widget::create();
    b->setContentSize(Size(60, 30));
    auto p = LinearLayoutParameter::create();
    p->setGravity(LinearLayoutParameter::LinearGravity::CENTER_HORIZONTAL);
    p->setMargin(Margin(0, 10, 0, 0));
    b->setLayoutParameter(p);
    panel->addChild(a);
    panel->addChild(b);
    // The panel is not in a scene and no frame is run, so the layout is asked for directly before
    // the positions are read.
    panel->doLayout();
    expectVec(a->getPosition(), {25, 180}); // widgets are anchored at their centre
    // The first widget ends at y 160. The margin brings the second one's top to 150, and half its
    // 30 height puts the centre at 135. Its x is the middle of the 200 wide panel.
    expectVec(b->getPosition(), {100, 135}); // 10 below the first, centre 15 lower
}

// Checks that a child sized and placed by fractions follows its parent when the parent is resized.
TEST_F(Panels, PercentSizeFollowsTheParent) {
    auto panel = Layout::create();
    panel->setContentSize(Size(200, 100));
    auto child = Widget::create();
    child->setSizeType(Widget::SizeType::PERCENT);
    // The values are fractions of the parent, not 0 to 100: half of 200 is 100 and a quarter of
    // 100 is 25.
    child->setSizePercent(Vec2(0.5f, 0.25f));
    child->setPositionType(Widget::PositionType::PERCENT);
    child->setPositionPercent(Vec2(0.5f, 0.5f));
    panel->addChild(child);
    scene->addChild(panel);
    EXPECT_EQ(child->getContentSize(), Size(100, 25));
    expectVec(child->getPosition(), {100, 50});
    // Neither a layout call nor a frame follows, so resizing the parent must itself update the
    // child: 0.5 * 400 = 200 and 0.25 * 40 = 10.
    panel->setContentSize(Size(400, 40));
    EXPECT_EQ(child->getContentSize(), Size(200, 10));
    expectVec(child->getPosition(), {200, 20});
}

using Controls = WidgetFixture;

// Pins the order of the three kinds of callback on a release, and checks which actions must not
// report a change.
TEST_F(Controls, CheckBoxTogglesOnReleaseAndReportsIt) {
    picture("cb_bg.png", 40, 40);
    auto cross = picture("cb_x.png", 40, 40);
    auto box = CheckBox::create("cb_bg.png", "cb_x.png");
    box->setPosition(100, 100);
    scene->addChild(box);
    std::string log;
    box->addTouchEventListener([&](Widget*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::ENDED) log += "E";
    });
    box->addClickEventListener([&](Widget*) { log += "K"; });
    box->addEventListener([&](CheckBox* c, CheckBox::EventType t) {
        log += t == CheckBox::EventType::SELECTED ? "S" : "U";
        log += c->isSelected() ? "1" : "0";
    });

    tap({100, 100});
    // The release comes first, then the click, then the change event. The trailing 1 shows that
    // the box already holds its new state when the change listener runs.
    EXPECT_EQ(log, "EKS1");
    auto draws = drawFrame();
    bool crossDrawn = false;
    // Both pictures have the same size, so the cross is recognised by its texture and not by its
    // bounds.
    for (const auto& d : draws) crossDrawn |= d.texture == cross.get();
    EXPECT_TRUE(crossDrawn);

    tap({100, 100});
    EXPECT_EQ(log, "EKS1EKU0");

    log.clear();
    box->setSelected(true);
    EXPECT_EQ(log, "") << "setting the state reports nothing";
    // The press starts on the box, but the finger is far outside it when lifted. That touch must
    // log neither a release nor a click, nor a change.
    touch(TouchPhase::Began, {100, 100});
    touch(TouchPhase::Moved, {300, 300});
    touch(TouchPhase::Ended, {300, 300});
    EXPECT_TRUE(box->isSelected()) << "a cancelled touch does not toggle";
    box->setEnabled(false);
    tap({100, 100});
    EXPECT_TRUE(box->isSelected());
    // The log was cleared before setSelected, so this one check covers the silent set, the
    // cancelled touch and the tap on the disabled box.
    EXPECT_EQ(log, "");
}

// Checks the order of a drag's events and that values are held to 0..100, both from touches and
// from setPercent.
TEST_F(Controls, SliderFollowsTheTouch) {
    picture("bar.png", 200, 20);
    auto s = Slider::create();
    s->loadBarTexture("bar.png");
    s->setAnchorPoint(Vec2());
    s->setPosition(100, 100);
    scene->addChild(s);
    std::string log;
    s->addEventListener([&](Slider* sl, Slider::EventType t) {
        switch (t) {
        case Slider::EventType::ON_SLIDEBALL_DOWN: log += "D"; break;
        case Slider::EventType::ON_PERCENTAGE_CHANGED: log += std::to_string(sl->getPercent()); break;
        case Slider::EventType::ON_SLIDEBALL_UP: log += "U"; break;
        case Slider::EventType::ON_SLIDEBALL_CANCEL: log += "C"; break;
        }
        log += " ";
    });
    touch(TouchPhase::Began, {160, 110});
    touch(TouchPhase::Moved, {40, 110});  // past the left end
    touch(TouchPhase::Moved, {500, 110}); // past the right end
    touch(TouchPhase::Ended, {500, 110});
    // The bar spans x 100..300, so a press at 160 gives (160 - 100) / 200 = 30 percent. The press
    // is reported before the value it sets. The moves past the ends stop at 0 and 100, and lifting
    // at the same point adds no further change.
    EXPECT_EQ(log, "D 30 0 100 U ");
    s->setPercent(150);
    EXPECT_EQ(s->getPercent(), 100);
    s->setPercent(-3);
    EXPECT_EQ(s->getPercent(), 0);
}

// Checks the touch area, which is the bar together with the ball. The ball is taller than the bar,
// so parts of it can be pressed above and below the bar's own box.
TEST_F(Controls, SliderTakesPressesOnItsBarAndOnTheOverhangingBall) {
    picture("bar.png", 200, 20);
    picture("ball.png", 40, 40);
    auto s = Slider::create();
    s->loadBarTexture("bar.png");
    s->loadSlidBallTextures("ball.png");
    s->setAnchorPoint(Vec2());
    s->setPosition(100, 100); // bar over x 100..300, y 100..120; ball centred on y 110
    s->setPercent(50);        // ball over x 180..220, y 90..130
    scene->addChild(s);
    struct Case {
        const char* what;
        Vec2 point;
        bool takes;
    };
    const Case cases[] = {
        {"on the bar", {150, 110}, true},
        {"on the ball above the bar", {205, 127}, true},
        {"on the ball below the bar", {185, 93}, true},
        {"above the bar beside the ball", {150, 127}, false},
        {"above the ball", {200, 135}, false},
    };
    for (const Case& c : cases) {
        // A press moves the ball, so it is put back before the next point. After the tap at x 150
        // the value would be 25 and the ball would cover x 130..170, leaving the next point (205,
        // 127) on neither ball nor bar.
        s->setPercent(50);
        bool down = false;
        s->addEventListener([&](Slider*, Slider::EventType t) {
            if (t == Slider::EventType::ON_SLIDEBALL_DOWN) down = true;
        });
        tap(c.point);
        EXPECT_EQ(down, c.takes) << c.what;
    }
}

// Settings screens store a slider's value when the touch on it ends, so a drag must end as a
// release even when the finger leaves the thin bar or the slider sits in a scrolling list.
TEST_F(Controls, SliderDragEndsAsAReleaseWhereverTheFingerGoes) {
    // Runs three drags, the last with the slider inside a scroll view that could claim the same
    // movement for itself.
    picture("bar.png", 200, 20);
    struct Case {
        const char* what;
        bool inScrollView;
        std::vector<Vec2> moves; // world points after the press at (160, 110)
        int percent;
    };
    const Case cases[] = {
        {"past the right end", false, {{250, 110}, {400, 112}}, 100},
        {"off the bar's height", false, {{200, 170}}, 50},
        {"diagonal drag in a vertical scroll view", true, {{180, 140}, {220, 190}}, 60},
    };
    // A case builds a new slider at the same world position, so the press at (160, 110) suits all
    // three. The final x sets the value whatever the height: 200 gives 50, 220 gives 60, and 400
    // is past the end and gives 100.
    for (const Case& c : cases) {
        auto s = Slider::create();
        s->loadBarTexture("bar.png");
        s->setAnchorPoint(Vec2());
        ScrollViewPtr view;
        if (c.inScrollView) {
            view = ScrollView::create();
            view->setContentSize(Size(400, 300));
            view->setInnerContainerSize(Size(400, 900));
            // At the bottom the inner container's offset is (0, 0), so (100, 100) in the container
            // is also (100, 100) in the world, as in the cases without a scroll view.
            view->jumpToBottom();
            s->setPosition(100, 100);
            view->addChild(s);
            scene->addChild(view);
        } else {
            s->setPosition(100, 100);
            scene->addChild(s);
        }
        std::string phases;
        // Moves add nothing to the log, so a clean drag reads "BE" however many moves it has,
        // while a drag taken over by a parent would show a "C".
        s->addTouchEventListener([&](Widget*, Widget::TouchEventType t) {
            phases += t == Widget::TouchEventType::BEGAN    ? "B"
                      : t == Widget::TouchEventType::ENDED  ? "E"
                      : t == Widget::TouchEventType::CANCELED ? "C"
                                                            : "";
        });
        bool up = false;
        s->addEventListener([&](Slider*, Slider::EventType t) {
            if (t == Slider::EventType::ON_SLIDEBALL_UP) up = true;
        });
        touch(TouchPhase::Began, {160, 110});
        for (const Vec2& m : c.moves) touch(TouchPhase::Moved, m);
        // The finger is lifted where it last moved to, so the release itself does not change the
        // value.
        touch(TouchPhase::Ended, c.moves.back());
        EXPECT_EQ(phases, "BE") << c.what;
        EXPECT_TRUE(up) << c.what;
        EXPECT_EQ(s->getPercent(), c.percent) << c.what;
        if (view) {
            // The finger rose by 80 in a view that could scroll that way. An unmoved container
            // shows that the slider kept the touch.
            expectVec(view->getInnerContainerPosition(), {0, 0}, c.what);
            // Takes the case's widgets out of the scene, so that the next case's touches cannot
            // land on them.
            view->removeFromParent();
        } else {
            s->removeFromParent();
        }
    }
}

using Clones = WidgetFixture;

namespace {

// "name:Kind(children...)" for the whole subtree, looking through list views to their items.
std::string shape(const Node& n) {
    // The name comes first and the kind is added for widgets. Two trees give the same string when
    // names, kinds, nesting and order agree; sizes, positions and state are not compared.
    std::string out = n.getName();
    if (auto* w = dynamic_cast<const Widget*>(&n)) out += ":" + w->getDescription();
    const std::vector<NodePtr>* children = &n.getChildren();
    // Asked through the ScrollView type, the node gives its content instead of the container that
    // wraps it. The pointer refers to a vector held by the node, so the tree must not change
    // during the walk.
    if (auto* sv = dynamic_cast<const ScrollView*>(&n)) children = &sv->getChildren();
    if (!children->empty()) {
        out += "(";
        for (const auto& c : *children) out += shape(*c) + " ";
        out += ")";
    }
    return out;
}

} // namespace

// Builds a panel holding several kinds of control, clones it, and compares structure, state,
// independence from the original and response to touch.
TEST_F(Clones, KeepNamesKindsChildrenAndBehaviour) {
    picture("btn.png", 80, 40);
    auto root = Layout::create();
    root->setName("Panel_1");
    root->setContentSize(Size(400, 300));
    auto button = Button::create("btn.png");
    button->setName("btn_ok");
    button->setTitleText("OK");
    button->setPosition(100, 100);
    int clicks = 0;
    button->addClickEventListener([&](Widget*) { ++clicks; });
    // A child added to the button by hand. The clone must carry it over as well as the parts the
    // button makes for itself.
    auto label = Widget::create();
    label->setName("text_inside");
    button->addChild(label);
    root->addChild(button);
    auto bar = LoadingBar::create("btn.png", Widget::TextureResType::LOCAL, 30);
    bar->setName("bar");
    root->addChild(bar);
    auto box = CheckBox::create("btn.png", "btn.png");
    box->setName("chk");
    box->setSelected(true);
    root->addChild(box);
    auto list = ListView::create();
    list->setName("list");
    list->setContentSize(Size(100, 100));
    // The rows are made as row_b, row_a, row_first, but the last is inserted at the front. The
    // list order then matches neither the order of creation nor that of the names, so a clone that
    // followed either would be caught.
    for (const char* n : {"row_b", "row_a"}) {
        auto row = Layout::create();
        row->setName(n);
        row->setContentSize(Size(100, 30));
        list->pushBackCustomItem(row);
    }
    auto first = Layout::create();
    first->setName("row_first");
    first->setContentSize(Size(100, 30));
    list->insertCustomItem(first, 0);
    auto p = LinearLayoutParameter::create();
    p->setMargin(Margin(1, 2, 3, 4));
    first->setLayoutParameter(p);
    root->addChild(list);
    auto pages = PageView::create();
    pages->setName("pages");
    pages->setContentSize(Size(100, 100));
    for (const char* n : {"page_b", "page_c"}) {
        auto page = Layout::create();
        page->setName(n);
        pages->addPage(page);
    }
    auto firstPage = Layout::create();
    firstPage->setName("page_a");
    pages->insertPage(firstPage, 0);
    // Leaves the first page, so that a clone which merely started on its default page would fail
    // the index and offset checks below.
    pages->setCurrentPageIndex(2);
    root->addChild(pages);

    WidgetPtr copy = root->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(dynamic_cast<Layout*>(copy.get()), nullptr);
    EXPECT_EQ(shape(*copy), shape(*root));

    // The pointer is borrowed from the cloned tree and stays usable while copy holds that tree.
    auto* b2 = copy->getChildByName<Button>("btn_ok");
    ASSERT_NE(b2, nullptr);
    EXPECT_NE(b2, button.get());
    EXPECT_EQ(b2->getTitleText(), "OK");
    // The size of the button's picture, so the clone has its texture and the size that comes from
    // it.
    EXPECT_EQ(b2->getContentSize(), Size(80, 40));
    EXPECT_TRUE(b2->isNormalTextureLoaded());
    EXPECT_NE(b2->getChildByName("text_inside"), nullptr);
    EXPECT_FLOAT_EQ(copy->getChildByName<LoadingBar>("bar")->getPercent(), 30.f);
    EXPECT_TRUE(copy->getChildByName<CheckBox>("chk")->isSelected());

    auto* l2 = copy->getChildByName<ListView>("list");
    ASSERT_NE(l2, nullptr);
    ASSERT_EQ(l2->getItems().size(), 3u);
    EXPECT_EQ(l2->getItem(0)->getName(), "row_first") << "items keep their order";
    EXPECT_EQ(l2->getItem(2)->getName(), "row_a");
    EXPECT_NE(l2->getItem(0), first.get());
    // A list makes its own inner container. Had the clone also copied the original's container as
    // an ordinary child, there would be two here.
    EXPECT_EQ(l2->getOwnChildren().size(), 1u) << "one inner container";
    auto* p2 = dynamic_cast<LinearLayoutParameter*>(l2->getItem(0)->getLayoutParameter());
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->getMargin(), Margin(1, 2, 3, 4));
    // Changes the clone's margin and then reads the original's. If the two rows shared one
    // parameter object, the original would now be all zeros.
    p2->setMargin(Margin());
    EXPECT_EQ(p->getMargin(), Margin(1, 2, 3, 4)) << "the clone's parameter is its own";

    auto* pages2 = copy->getChildByName<PageView>("pages");
    ASSERT_NE(pages2, nullptr);
    std::string pageNames;
    for (const auto& page : pages2->getPages()) {
        EXPECT_NE(page.get(), firstPage.get());
        pageNames += page->getName() + " ";
    }
    EXPECT_EQ(pageNames, "page_a page_b page_c ") << "pages keep their order";
    EXPECT_EQ(pages2->getCurrentPageIndex(), 2);
    // Page 2 of 100 wide pages needs an offset of -200; the index alone would not show that the
    // container had moved too.
    expectVec(pages2->getInnerContainerPosition(), {-200, 0}, "the clone shows the same page");

    // The clone takes touches once shown, with the callbacks it was cloned with.
    copy->setPosition(500, 0);
    scene->addChild(copy);
    // The point is 20 right and 10 up from the centre of the cloned button, inside its 80 x 40
    // area.
    tap({620, 110}); // the button's clone, at (600, 100) in the scene
    // The copied callback refers to the same local counter as the original's, so a click on the
    // clone is counted here.
    EXPECT_EQ(clicks, 1);
    // The end position is kept in world coordinates, so it equals the tapped point and not an
    // offset inside the button.
    EXPECT_EQ(b2->getTouchEndPosition(), Vec2(620, 110));
    EXPECT_EQ(button->getTouchEndPosition(), Vec2()) << "the original was not in the scene";
}

// Taps the same button with the shield off, on and off again, so that both switching it on and
// switching it off are checked.
TEST_F(Clones, ShieldCloneWithItsOwnListener) {
    // A backdrop cloned into a touch shield: disabled and hidden it lets touches through,
    // shown and enabled it swallows them with a listener that does nothing.
    auto backdrop = Layout::create();
    backdrop->setName("panel_over_bg");
    backdrop->setContentSize(Size(1334, 750));
    backdrop->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    auto root = Layout::create();
    root->setContentSize(Size(1334, 750));
    root->addChild(backdrop);
    picture("btn.png", 80, 40);
    auto button = Button::create("btn.png");
    button->setPosition(100, 100);
    int clicks = 0;
    button->addClickEventListener([&](Widget*) { ++clicks; });
    // The z orders decide who is asked first: backdrop 0, button 1, shield 2. The shield has to be
    // above the button to keep touches from it.
    root->addChild(button, 1);
    scene->addChild(root);

    auto shield = backdrop->clone();
    shield->setName("panel_over_bg_copy");
    // clone() returns a general widget pointer, so the panel's own setters need a cast. The
    // reference form throws if the clone is not a Layout, rather than going on with a null
    // pointer.
    dynamic_cast<Layout&>(*shield).setBackGroundColorType(Layout::BackGroundColorType::NONE);
    shield->setEnabled(false);
    shield->setVisible(false);
    shield->setTouchEnabled(true);
    shield->addTouchEventListener([](Widget*, Widget::TouchEventType) {});
    root->addChild(shield, 2);

    // The shield is touch enabled and on top already, but hidden and disabled, so the tap must
    // reach the button below.
    tap({100, 100});
    EXPECT_EQ(clicks, 1);
    // Nothing is added or reordered here; the two flags alone decide whether the shield takes the
    // touch.
    shield->setVisible(true);
    shield->setEnabled(true);
    tap({100, 100});
    EXPECT_EQ(clicks, 1) << "the shield swallows";
    shield->setVisible(false);
    shield->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(Panels, APanelIgnoringItsSizeStillTakesTheSizeItIsGiven) {
    // Nothing of its own to size it, so ignoring the custom size must not freeze it at zero.
    auto panel = Layout::create();
    // The flag is set before the size, so the setContentSize call that follows runs with the
    // custom size being ignored.
    panel->ignoreContentAdaptWithSize(true);
    panel->setContentSize(Size(120, 80));
    EXPECT_EQ(panel->getContentSize(), Size(120, 80));
}
