// The screen base's grids and tabs: filling a list from a template cell at once or in slices
// spread over frames, the list-cell touch handler with long and double presses, tab buttons.

#include "VxUIBase.h"

#include "VxUILog.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxWallClock.h"
#include "VxUINotes.h"

#include "base/Actions.h"
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

using e2d::Node;
namespace ui = e2d::ui;

// Everything a scheduled list load needs between its ticks.
struct VxUIBase::ListLoad {
    std::string key;
    std::string listName;
    std::string itemName;
    int columns = 0;
    int rows = 0;
    float gap = 0.f;
    float gapX = 0.f; // the spacing in force (gap when gapX and gapY are both 0)
    float gapY = 0.f;
    int pageSize = 0;
    bool animateFirstPage = false;
    bool loadAll = false;
    CellClick onClick;
    CellFill onItem;
    CellCreated onCreated;

    int total() const { return columns > 0 && rows > 0 ? columns * rows : 0; }
};

namespace {

const char* const kLongPressKey = "CHECK_LONG_PRESS";

struct Spacing {
    float x;
    float y;
};

Spacing spacingOf(float gap, float gapX, float gapY)
{
    if (gapX == 0.f && gapY == 0.f)
        return {gap, gap};
    return {gapX, gapY};
}

// Sizes a scroll view's inner container for the whole grid (never below the view) and gives
// the height cells are placed against.
float gridHeight(Node* list, int columns, int rows, const e2d::Size& cell, Spacing spacing)
{
    auto* view = dynamic_cast<ui::ScrollView*>(list);
    if (!view)
        return list->getContentSize().height;
    const e2d::Size viewSize = view->getContentSize();
    const float width = std::trunc(std::max(columns * (cell.width + spacing.x), viewSize.width));
    const float height = std::trunc(std::max(rows * (cell.height + spacing.y), viewSize.height));
    view->setInnerContainerSize(e2d::Size(width, height));
    return view->getInnerContainerSize().height;
}

e2d::Vec2 cellPosition(int index, int columns, float height, const e2d::Size& cell, Spacing spacing)
{
    const int column = index % columns;
    const int row = index / columns;
    return e2d::Vec2(column * (cell.width + spacing.x), height - (row + 1) * (cell.height + spacing.y));
}

// A visible clone of the template added to the list (into a scroll view's container).
ui::Widget* addCell(Node* list, ui::Widget* templ)
{
    ui::WidgetPtr cell = templ->clone();
    cell->setVisible(true);
    if (auto* view = dynamic_cast<ui::ScrollView*>(list))
        view->addChild(cell);
    else
        list->addChild(cell);
    return cell.get();
}

float listHeight(Node* list)
{
    if (auto* view = dynamic_cast<ui::ScrollView*>(list))
        return view->getInnerContainerSize().height;
    return list->getContentSize().height;
}

} // namespace

// ---- Filling at once --------------------------------------------------------------------

void VxUIBase::fillList(const std::string& listName, const std::string& itemName, int columns,
                        int rows, float gap, CellClick onClick, CellFill onItem, CellPress onPress,
                        float gapX, float gapY)
{
    Node* list = getNodeByFullPath(listName);
    ui::Widget* templ = getWidgetByName(itemName);
    if (!list || !templ || columns <= 0 || rows <= 0)
        return;
    templ->setVisible(false);
    const e2d::Size cell = templ->getContentSize();
    const Spacing spacing = spacingOf(gap, gapX, gapY);
    const float height = gridHeight(list, columns, rows, cell, spacing);
    for (int index = 0; index < columns * rows; ++index) {
        ui::Widget* created = addCell(list, templ);
        created->setPosition(cellPosition(index, columns, height, cell, spacing));
        wireListCell(created, index, onClick, onPress);
        if (onItem)
            onItem(index, created);
    }
}

void VxUIBase::wireListCell(ui::Widget* cell, int index, CellClick onClick, CellPress onPress)
{
    cell->setTouchEnabled(true);
    cell->addTouchEventListener([this, index, onClick, onPress](ui::Widget* sender,
                                                                ui::Widget::TouchEventType type) {
        switch (type) {
        case ui::Widget::TouchEventType::BEGAN: {
            m_bTouching = true;
            const uint32_t now = VxWallClock::nowMilliseconds32();
            const int32_t since = static_cast<int32_t>(now - s_lastPressTime);
            if (since > -static_cast<int32_t>(kDoublePressMs) &&
                since < static_cast<int32_t>(kDoublePressMs)) {
                s_lastPressTime = 0;
                if (onPress)
                    onPress(index, true);
            } else {
                s_lastPressTime = now;
                if (m_pUINode) {
                    m_pUINode->unschedule(kLongPressKey);
                    m_pUINode->schedule(
                        [this, index, onPress](float) {
                            if (m_pUINode)
                                m_pUINode->unschedule(kLongPressKey);
                            if (m_bTouching && !m_bMoved && onPress)
                                onPress(index, false);
                        },
                        kLongPressSeconds, kLongPressKey);
                }
            }
            break;
        }
        case ui::Widget::TouchEventType::MOVED: {
            const e2d::Vec2 moved = sender->getTouchMovePosition() - sender->getTouchBeganPosition();
            if (std::fabs(moved.x) > kPressMoveLimit || std::fabs(moved.y) > kPressMoveLimit)
                m_bMoved = true;
            break;
        }
        case ui::Widget::TouchEventType::ENDED:
            VxGameServices::get().setCurScreenTouch(sender->getWorldPosition());
            postNotification(notes::uiLeadCellCallback);
            if (onClick)
                onClick(index);
            VxGameServices::get().playSound("ui_button", false, 0.1f);
            m_bTouching = false;
            m_bMoved = false;
            break;
        case ui::Widget::TouchEventType::CANCELED:
            m_bTouching = false;
            m_bMoved = false;
            break;
        }
    });
}

// ---- Filling in slices ------------------------------------------------------------------

const std::vector<VxUIBase::uiScheduleStruct>* VxUIBase::scheduledLoads() const
{
    auto it = m_scheduleLists.find(m_strUIName);
    return it == m_scheduleLists.end() ? nullptr : &it->second;
}

VxUIBase::uiScheduleStruct* VxUIBase::findScheduleRecord(const std::string& key)
{
    auto it = m_scheduleLists.find(m_strUIName);
    if (it == m_scheduleLists.end())
        return nullptr;
    for (auto& record : it->second)
        if (record.key == key)
            return &record;
    return nullptr;
}

void VxUIBase::scheduleScrollListLoad(const std::string& key, const std::string& listName,
                                      const std::string& itemName, int columns, int rows,
                                      float gap, int pageSize, CellClick onClick, CellFill onItem,
                                      CellCreated onCreated, bool animateFirstPage,
                                      CellPress /*onPress*/, float gapX, float gapY, bool loadAll)
{
    uiScheduleStruct record;
    record.key = key;
    record.lastIndex = -1;
    record.limit = pageSize;
    record.perTick = pageSize;

    bool anyRecord = false;
    for (const auto& [name, records] : m_scheduleLists)
        anyRecord = anyRecord || !records.empty();
    if (anyRecord) {
        animateFirstPage = false;
        if (findScheduleRecord(key) && m_pUINode && m_pUINode->isScheduled(key))
            m_pUINode->unschedule(key);
    }

    Node* list = getNodeByFullPath(listName);
    ui::Widget* templ = getWidgetByName(itemName);
    if (!list || !templ || !m_pUINode)
        return;
    templ->setVisible(false);

    auto load = std::make_shared<ListLoad>();
    load->key = key;
    load->listName = listName;
    load->itemName = itemName;
    load->columns = columns;
    load->rows = rows;
    load->gap = gap;
    const Spacing spacing = spacingOf(gap, gapX, gapY);
    load->gapX = spacing.x;
    load->gapY = spacing.y;
    load->pageSize = pageSize;
    load->animateFirstPage = animateFirstPage;
    load->loadAll = loadAll;
    load->onClick = std::move(onClick);
    load->onItem = std::move(onItem);
    load->onCreated = std::move(onCreated);

    const e2d::Size cell = templ->getContentSize();
    if (auto* view = dynamic_cast<ui::ScrollView*>(list)) {
        if (load->total() > 0)
            gridHeight(list, columns, rows, cell, spacing);
        view->jumpToLeft();
        // Scrolling to the last allowed row (or column) lets the tick add one more.
        // The direction is read now: during a timed scroll the view reports moves in both.
        const ui::ScrollView::Direction direction = view->getDirection();
        view->addEventListener([this, load, cell, direction](ui::ScrollView* sender,
                                                             ui::ScrollView::EventType type) {
            if (load->loadAll || type != ui::ScrollView::EventType::SCROLLING)
                return;
            uiScheduleStruct* r = findScheduleRecord(load->key);
            if (!r || r->limit >= load->total())
                return;
            const e2d::Vec2 inner = sender->getInnerContainerPosition();
            if (direction == ui::ScrollView::Direction::HORIZONTAL) {
                const int reached = r->limit / load->rows - 1;
                if (sender->getContentSize().width - inner.x >= reached * (cell.width + load->gapX)) {
                    r->limit += load->rows;
                    r->perTick = load->rows;
                }
            } else if (direction == ui::ScrollView::Direction::VERTICAL) {
                const int reached = r->limit / load->columns - 1;
                if (inner.y + sender->getInnerContainerSize().height >=
                    reached * (cell.height + load->gapY)) {
                    r->limit += load->columns;
                    r->perTick = load->columns;
                }
            }
        });
    }

    m_pUINode->schedule([this, load](float) { scheduledTick(load); }, kListTickSeconds, key);

    if (!animateFirstPage) {
        for (int created = 0; created < pageSize; ++created) {
            const int index = record.lastIndex + 1;
            if (index >= load->total() || index >= record.limit)
                break;
            createScheduledCell(load, index, false);
            record.lastIndex = index;
        }
    }
    if (loadAll)
        record.perTick = std::max(1, pageSize / 3);

    auto& records = m_scheduleLists[m_strUIName];
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const uiScheduleStruct& r) { return r.key == key; }),
                  records.end());
    records.push_back(record);
}

void VxUIBase::scheduledTick(const std::shared_ptr<ListLoad>& load)
{
    uiScheduleStruct* record = findScheduleRecord(load->key);
    if (!record || record->lastIndex + 1 >= load->total())
        return;
    const bool normal = !load->animateFirstPage || record->lastIndex >= load->pageSize - 1;
    if (normal) {
        const int perTick = record->perTick;
        for (int n = 0; n < perTick; ++n) {
            record = findScheduleRecord(load->key); // a callback may have hidden the screen
            if (!record)
                return;
            const int index = record->lastIndex + 1;
            if (index >= load->total() || (!load->loadAll && index >= record->limit))
                return;
            record->lastIndex = index;
            createScheduledCell(load, index, false);
        }
        return;
    }
    const int index = record->lastIndex + 1;
    if (index < record->limit) {
        record->lastIndex = index;
        createScheduledCell(load, index, true);
    }
}

void VxUIBase::createScheduledCell(const std::shared_ptr<ListLoad>& load, int index, bool slide)
{
    Node* list = getNodeByFullPath(load->listName);
    ui::Widget* templ = getWidgetByName(load->itemName);
    if (!list || !templ)
        return;
    const e2d::Size cell = templ->getContentSize();
    const float height = listHeight(list);
    ui::Widget* created = addCell(list, templ);

    auto* view = dynamic_cast<ui::ScrollView*>(list);
    const bool horizontal = view && view->getDirection() == ui::ScrollView::Direction::HORIZONTAL;
    const bool vertical = view && view->getDirection() == ui::ScrollView::Direction::VERTICAL;
    if (slide && (horizontal || vertical)) {
        // The slide places cells with the single spacing, whatever the two directed ones say.
        const e2d::Vec2 target =
            cellPosition(index, load->columns, height, cell, Spacing{load->gap, load->gap});
        const e2d::Vec2 start =
            horizontal ? target + e2d::Vec2(0, cell.height) : target + e2d::Vec2(cell.width, 0);
        created->setPosition(start);
        created->runAction(e2d::MoveTo::create(0.2f, target));
    } else {
        created->setPosition(
            cellPosition(index, load->columns, height, cell, Spacing{load->gapX, load->gapY}));
    }

    CellClick onClick = load->onClick;
    created->setTouchEnabled(true);
    created->addTouchEventListener([index, onClick](ui::Widget*, ui::Widget::TouchEventType type) {
        if (type != ui::Widget::TouchEventType::ENDED)
            return;
        postNotification(notes::uiLeadCallback);
        if (onClick)
            onClick(index);
        VxGameServices::get().playSound("ui_button", false, 0.1f);
    });
    if (load->onItem)
        load->onItem(index, created);
    if (load->onCreated)
        load->onCreated(index);
}

// ---- Tabs -------------------------------------------------------------------------------

namespace {

void showTab(ui::Widget* tab, bool selected)
{
    tab->setEnabled(!selected);
    tab->setBright(!selected);
}

} // namespace

std::vector<std::string> VxUIBase::creatTab(std::function<void(int)> onTab,
                                            const std::vector<std::string>& names)
{
    bool failed = false;
    for (size_t i = 0; i < names.size(); ++i) {
        ui::Widget* tab = getWidgetByName(names[i]);
        if (!tab) {
            vxUILog("error VxUIBase::creatTab %s Node not Found", names[i].c_str());
            failed = true;
            continue;
        }
        const int position = static_cast<int>(i);
        tab->addTouchEventListener([this, names, position, onTab](ui::Widget*,
                                                                  ui::Widget::TouchEventType type) {
            if (type != ui::Widget::TouchEventType::ENDED)
                return;
            postNotification(notes::uiLeadCallback);
            for (const auto& name : names)
                if (ui::Widget* other = getWidgetByName(name))
                    showTab(other, name == names[position]);
            if (onTab)
                onTab(position);
        });
        if (i == 0) {
            showTab(tab, true);
            if (onTab)
                onTab(0);
        }
    }
    return failed ? std::vector<std::string>() : names;
}

bool VxUIBase::changeToTab(const std::vector<std::string>& names, int n)
{
    if (n > static_cast<int>(names.size()))
        return false;
    for (size_t i = 0; i < names.size(); ++i)
        if (ui::Widget* tab = getWidgetByName(names[i]))
            showTab(tab, static_cast<int>(i) + 1 == n);
    return true;
}
