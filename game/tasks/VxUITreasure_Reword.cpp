/*
 * Contents arrive through fill(), which queues them and plays the opening animation; from then on
 * the layout's "nextitem" event drives next(). That first sends a copy of the central card to the
 * strip with collectCard() and then has NextDrop() put the next item on the card, in that order
 * because both use the same card. m_playing holds taps back during an animation, m_started tells
 * whether a reveal has happened yet, and m_finished separates the tap that hides the card from the
 * one that closes the screen.
 */
#include "VxUITreasure_Reword.h"

#include "VxTaskPictures.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxRandom.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"

#include "base/Actions.h"
#include "base/Director.h"
#include "layout/ActionTimeline.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include "packet_toclient.pb.h"

#include <algorithm>
#include <cmath>

namespace {

const VxUIBaseRegisterInstance s_register(VxUITreasure_Reword::kName, vxScreenFactory<VxUITreasure_Reword>);

// The layout is drawn for this height; the strip and the backdrop follow the window's.
const float kDesignHeight = 750.f;
const float kCursorStartX = 10.f;
// Used both between cards in a row and between rows.
const float kCardGap = 10.f;
const float kFlightSeconds = 1.f;
// Names of layout nodes whose sprite frames the flying stars borrow.
const char* const kStars[] = {"star_yellow", "star_blue", "star_red"};

e2d::Size windowSize()
{
    return e2d::Director::getInstance()->getVisibleSize();
}

// A copy's children take the suffix, so that lookups of the card never find a copy.
void markCopy(e2d::Node* node)
{
    node->setVisible(true);
    node->setName(node->getName() + "copy");
}

float rightEdge(const e2d::Node* node)
{
    return node->getPositionX() + node->getContentSize().width;
}

} // namespace

void VxUITreasure_Reword::onInit()
{
    const e2d::Size window = windowSize();
    // Centres an area of the window's height on the design height: a window 850 high gives -50, so
    // it reaches 50 past the design at both ends.
    const float y = (kDesignHeight - window.height) / 2.f;
    if (e2d::Node* strip = getNodeByName("panel_topitem")) {
        strip->setContentSize(window);
        strip->setPositionY(y);
    }
    e2d::ui::Widget* tile = getWidgetByName("image_temp");
    e2d::Node* backdrop = getNodeByName("panel_fillbg");
    // The tile's size is a divisor below, so an empty tile leaves the backdrop unfilled.
    if (tile && backdrop && tile->getContentSize().width > 0 && tile->getContentSize().height > 0) {
        const e2d::Size t = tile->getContentSize();
        backdrop->setContentSize(e2d::Size(window.width + 2 * t.width, window.height + 2 * t.height));
        backdrop->setPositionY(y);
        // The extra column covers the part lost by truncation: a backdrop 1534 wide with tiles of
        // 100 gets 15 + 1 columns.
        const int columns = static_cast<int>(backdrop->getContentSize().width / t.width) + 1;
        const int rows = static_cast<int>(backdrop->getContentSize().height / t.height) + 1;
        // Neighbouring tiles are mirrored, so the pattern has no seams.
        fillList("panel_fillbg", "image_temp", columns, rows, -1.f, nullptr,
                 [columns](int i, e2d::ui::Widget* cell) {
                     cell->setName("image_temp_copy");
                     cell->setTouchEnabled(false);
                     const bool oddIndex = i % 2 == 1;
                     const bool oddRow = (i / columns) % 2 == 1;
                     cell->setFlippedX(oddIndex != oddRow);
                     cell->setFlippedY(oddRow);
                 },
                 nullptr);
    }
    observe(notes::toClientTreasureData, [this] { fill(); });
    onEvent("nextitem", [this] { next(); });
}

void VxUITreasure_Reword::onShow()
{
    // The queue is emptied here, so the contents have to arrive after the screen is shown; a
    // fill() made before it would be lost.
    m_queue.clear();
    m_playing = false;
    if (e2d::Node* glow = getNodeByName("sprite_eff")) {
        // Stopping first keeps a second show from adding another rotation to one still running.
        glow->stopAllActions();
        glow->runAction(e2d::RepeatForever::create(e2d::RotateBy::create(20.f, 180.f)));
    }
    m_cursor = e2d::Vec2(kCursorStartX, 0.f);
    m_finished = false;
}

void VxUITreasure_Reword::onHide()
{
    m_queue.clear();
    m_playing = false;
    if (e2d::Node* glow = getNodeByName("sprite_eff"))
        glow->stopAllActions();
    // The collected copies live in the strip and are not reused, so the next box starts with an
    // empty one.
    if (e2d::Node* strip = getNodeByName("panel_topitem"))
        strip->removeAllChildren();
}

void VxUITreasure_Reword::fill()
{
    // Emptied before the lookup, so without a contents message there is nothing left to reveal.
    m_queue.clear();
    const auto* data = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TREASURE_DATA>();
    if (!data)
        return;
    m_queue.assign(data->list().begin(), data->list().end());
    if (auto* openBox = find<e2d::ui::Button>("button_saleitem")) {
        taskpictures::show(openBox, taskpictures::resolve(data->openicon()));
        openBox->setPressedActionEnabled(true);
        openBox->setZoomScale(-0.1f);
    }
    taskpictures::show(find<e2d::ui::ImageView>("image_closebox"), taskpictures::resolve(data->icon()));
    m_playing = true;
    setValue("textboxname", data->name());
    // Taps count again once the opening animation reports its end; clearing m_started there marks
    // the next tap as the first.
    playAnimation("playani_bef", [this] {
        m_playing = false;
        m_started = false;
    });
}

void VxUITreasure_Reword::next()
{
    // An animation that ended without telling us does not hold the taps back.
    if (m_playing && getUIAction() && !getUIAction()->isPlaying())
        m_playing = false;
    if (m_playing)
        return;
    // Must run before NextDrop(), which overwrites the card with the next item and sets m_started.
    collectCard();
    NextDrop(false);
}

void VxUITreasure_Reword::collectCard()
{
    e2d::Node* strip = getNodeByName("panel_topitem");
    e2d::ui::Widget* card = getWidgetByName("ItemTemplate");
    if (!strip || !card)
        return;
    e2d::NodePtr copy = card->clone();
    copy->setName("ItemTemplate_copy");
    e2d::Vec2 at = getPointAtLayoutByName(card);
    // The strip sits at (750 - window height) / 2, so the opposite offset turns the layout
    // position into one inside the strip: with a window of 850, layout height 300 becomes 350 and
    // the copy starts right over the card.
    at.y += (windowSize().height - kDesignHeight) / 2.f;
    copy->setPosition(at);
    strip->addChild(copy);
    const e2d::Size size = copy->getContentSize();
    // The target is built from the cursor before it moves: at cursor (10, 0) a card 100 wide flies
    // to x = 60, one card height below the strip's top.
    copy->runAction(e2d::MoveTo::create(
        kFlightSeconds,
        e2d::Vec2(m_cursor.x + size.width / 2.f, strip->getContentSize().height - size.height - m_cursor.y)));

    // The step to the next place follows the texts, not the card's width, so a long name gets more
    // room. Without both texts the cursor stays where it is.
    e2d::Node* count = copy->getChildByName("Text_itemnum");
    e2d::Node* name = copy->getChildByName("text_itemname");
    if (count && name) {
        markCopy(count);
        markCopy(name);
        const float edge = std::max(rightEdge(count), rightEdge(name)) + kCardGap;
        // The first two cards share the first place: the cursor moves from the second on.
        if (m_started)
            m_cursor.x += edge;
        // Wraps when another step of the same width would not fit. With a strip of 1334 and steps
        // of 130, a cursor at 1180 still fits (1310), while 1310 would need 1440 and goes back to
        // 10, one row lower.
        if (strip->getContentSize().width < m_cursor.x + edge) {
            m_cursor.x = kCursorStartX;
            m_cursor.y += size.height + kCardGap;
        }
    }
    if (e2d::Node* icon = copy->getChildByName("sprite_icon"))
        markCopy(icon);
}

void VxUITreasure_Reword::NextDrop(bool quiet)
{
    // Set even when the queue is empty; collectCard() has already read the old value for this tap.
    m_started = true;
    if (m_queue.empty()) {
        // The first tap on an empty queue hides the card, whose last item has just flown off; the
        // second closes the screen.
        if (!m_finished) {
            m_finished = true;
            setShown("ItemTemplate", false);
        } else {
            hide();
        }
        return;
    }
    // Counts the items after this one: with three queued it shows 2, and for the last one the text
    // is empty.
    const int rest = static_cast<int>(m_queue.size()) - 1;
    setValue("text_rewardnum", rest == 0 ? std::string() : std::to_string(rest));
    // Copied, because pop_front() destroys the entry. The item is used up even if the card turns
    // out to be missing.
    const proto::PROTO_TREASURE_DROP drop = m_queue.front();
    m_queue.pop_front();
    auto* icon = find<e2d::ui::ImageView>("sprite_icon");
    e2d::ui::Widget* card = getWidgetByName("ItemTemplate");
    if (!icon || !card)
        return;
    // A drop without a picture keeps the one shown before.
    if (!drop.icon().empty())
        taskpictures::show(icon, taskpictures::resolve(drop.icon()));
    playParticle(kStarCount, kStarRadius);
    setNodeValue(_getNodeByName("Text_itemnum", card), std::to_string(drop.num()));
    setNodeValue(_getNodeByName("text_itemname", card), drop.name());
    // The handler owns its copy of the name, as `drop` ends with this call.
    const std::string itemName = drop.name();
    card->setTouchEnabled(true);
    card->addTouchEventListener([itemName](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
        if (type == e2d::ui::Widget::TouchEventType::BEGAN)
            postNotification(notes::uiItemDefMessage, itemName);
    });
    VxGameServices::get().playSound("treasure_getreward", false, 1.f);
    if (quiet)
        return;
    // Set before the animation starts, so that its end callback is what lets the next tap through.
    m_playing = true;
    playAnimation("playani", [this] { m_playing = false; });
}

void VxUITreasure_Reword::playParticle(int count, int radius)
{
    e2d::Node* holder = getNodeByName("node_particle");
    if (!holder)
        return;
    // Stars are created once and kept for later bursts. Each one's tag is its index at creation,
    // which is how the loop below finds it.
    while (static_cast<int>(holder->getChildrenCount()) < count) {
        e2d::SpritePtr star = e2d::Sprite::create();
        star->setTag(static_cast<int>(holder->getChildrenCount()));
        holder->addChild(star);
    }
    // A star may still be flying from the previous burst, so all are stopped and put back to the
    // centre, hidden, before new actions start.
    for (const auto& star : holder->getChildren()) {
        star->setScale(1.f);
        star->setOpacity(100);
        star->setVisible(false);
        star->setPosition(0.f, 0.f);
        star->stopAllActions();
    }
    // For a radius of 300, step is 30 and reach 315, so the stars end between 286 and 315 away.
    // Under a radius of 10 step is 0, and the test below avoids a modulo by zero.
    const int step = radius / 10;
    const int reach = radius + radius / 20;
    VxRandom& random = VxRandom::getInstance();
    for (int i = 0; i < count; ++i) {
        auto* look = dynamic_cast<e2d::Sprite*>(getNodeByName(kStars[random.next() % 3]));
        e2d::Node* star = holder->getChildByTag(i);
        if (look && star) {
            if (auto* sprite = dynamic_cast<e2d::Sprite*>(star)) {
                sprite->setVisible(true);
                sprite->setSpriteFrame(look->getSpriteFrame());
            }
        }
        // A whole degree of the upper half: the stars fan out above the card.
        const double angle = static_cast<double>(random.next() % 180) * M_PI / 180.0;
        const int distance = reach - (step > 0 ? static_cast<int>(random.next() % static_cast<uint32_t>(step)) : 0);
        const e2d::Vec2 target(static_cast<float>(std::cos(angle) * distance),
                               static_cast<float>(std::fabs(std::sin(angle) * distance)));
        // Between 1.1 and 2.0 seconds in tenths; flight and fade take the same time, so a star is
        // gone when it arrives.
        const float seconds = 2.f - static_cast<float>(random.next() % 10) / 10.f;
        if (star)
            star->runAction(e2d::Spawn::create(e2d::MoveTo::create(seconds, target), e2d::FadeOut::create(seconds)));
    }
}
