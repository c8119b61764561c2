// Cost of the bag and the hotbar redrawing on a TOCLIENT_INVENTORY: a bag of 100 slots (icons,
// counts, wear on every third stack) and six hotbar cells, delivered through the world client's
// receive path while "bag" and "main" are shown, so the handler, the saved packet and both
// screens' redraws (the HUD's hotbar, the bag's grid and its hotbar row) run as in play;
// against the same cells, sprites and labels built straight into the same lists from the
// same list (clones of the same templates, the same pictures, counts and wear bars).
//
// - BM_BagRedraw: both in turn. Counters: "ratio" (the screens' redraw over the straight
//   build; goal at most 1.5), "redraw_us" and "straight_us".
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

#include "BuildPaths.h"
#include "ClientParts.h"
#include "ScriptedServer.h"
#include "PackStage.h"
#include "PairTiming.h"
#include "TempDir.h"

#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "hud/VxHudArt.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIBase.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "EngineFixtures.h"
#include "Inventory.h"
#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "render/Texture.h"
#include "services/UserDefault.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace {

constexpr int kSlots = 100;
const char* const kItems[] = {"default:dirt", "default:stone", "default:shears", "default:apple"};
const char* const kIcons[] = {"ui/skin/skin_check_mark.png", "ui/skin/skin_close.png", "ui/skin/skin_tab.png",
                              "ui/skin/skin_field.png"};

struct BagWorld {
    vxtest::HeadlessFrame frame;
    vxtest::TempDir user{"vxbag-"};
    std::unique_ptr<vxtest::ClientParts> parts;
    std::unique_ptr<Client> client;
    std::shared_ptr<e2d::Scene> scene;
    std::string inventoryFrame;
    bool ok = false;

    BagWorld()
    {
        if (!benchstage::openPackStage(frame, user, scene))
            return;
        e2d::Director* director = e2d::Director::getInstance();
        parts = std::make_unique<vxtest::ClientParts>(user.path());
        for (int i = 0; i < 4; ++i) {
            ItemDefinition def;
            def.type = ITEM_CRAFT;
            def.name = kItems[i];
            def.category = 1 + i % 3;
            def.stack_max = 99;
            def.inventory_image = kIcons[i];
            def.cantoolstack = i == 2;
            parts->itemdef.registerItem(def);
        }
        client = parts->makeClient("ann", "tok");
        VxUIMgr::getInstance()->init(scene.get());
        // The bag of 100 slots, its hotbar, then both screens shown.
        proto::PROTO_TOCLIENT_INVENTORY inventory;
        auto* main = inventory.mutable_inventoryinfo()->add_m_lists();
        main->set_m_name("main");
        main->set_m_width(10);
        main->set_m_size(kSlots);
        for (int i = 0; i < kSlots; ++i) {
            auto* stack = main->add_itemlist();
            stack->set_pos(i);
            stack->set_name(kItems[i % 4]);
            stack->set_count(1 + i % 40);
            stack->set_wear(i % 3 == 0 ? 1000 * (i + 1) : 0);
        }
        auto* category = inventory.add_catelist();
        category->set_id(1);
        category->set_name("Blocks");
        inventoryFrame = ScriptedServer::frame(proto::toClientCommand<proto::PROTO_TOCLIENT_INVENTORY>(), inventory);
        deliverInventory();
        proto::PROTO_TOCLIENT_SHORTITEM hotbar;
        for (int cell = 0; cell < 6; ++cell) {
            auto* entry = hotbar.add_shortlist2();
            entry->set_itemname("");
            entry->set_idx(cell * 7);
        }
        const std::string hotbarFrame =
            ScriptedServer::frame(proto::toClientCommand<proto::PROTO_TOCLIENT_SHORTITEM>(), hotbar);
        NetFrame view(hotbarFrame);
        client->ProcessDataEx(&view);
        VxUIMgr::getInstance()->show("main");
        VxUIMgr::getInstance()->show("bag");
        for (int i = 0; i < 30; ++i)
            director->advance(1.f / 30.f);
        ok = VxUIMgr::getInstance()->isShow("bag") && bagScreen() && cellsInGrid() == kSlots;
    }
    ~BagWorld()
    {
        VxUIMgr::getInstance()->reset();
        client.reset();
        parts.reset();
        benchstage::closePackStage(scene);
    }

    VxUIBase* bagScreen() const
    {
        const UINodeInfo* entry = VxUIMgr::getInstance()->findLoaded("bag");
        return entry && !entry->uiBaseList.empty() ? entry->uiBaseList.front().get() : nullptr;
    }
    e2d::ui::ScrollView* grid() const
    {
        VxUIBase* bag = bagScreen();
        return bag ? dynamic_cast<e2d::ui::ScrollView*>(bag->getNodeByName("BagItemList")) : nullptr;
    }
    size_t cellsInGrid() const { return grid() ? grid()->getChildren().size() : 0; }

    void deliverInventory()
    {
        NetFrame view(inventoryFrame);
        client->ProcessDataEx(&view);
    }

    // A list of the same size beside the screen's, for the straight build.
    std::map<e2d::Node*, e2d::ui::ScrollViewPtr> copies;
    e2d::ui::ScrollView* copyOf(e2d::ui::ScrollView* original)
    {
        e2d::ui::ScrollViewPtr& copy = copies[original];
        if (!copy) {
            copy = e2d::ui::ScrollView::create();
            copy->setContentSize(original->getContentSize());
            copy->setVisible(false);
            original->getParent()->addChild(copy);
        }
        return copy.get();
    }

    // The same cells built straight: a list of the same size emptied, a clone of each
    // template per cell at its place, its picture, count and wear bar.
    void straight()
    {
        VxUIBase& bag = *bagScreen();
        InventoryList* list = client->getBaglist();
        auto build = [&](const char* listName, const char* templateName, const char* countName, int cells, int columns,
                         float gap, float scale, const std::vector<int>& slots) {
            auto* original = dynamic_cast<e2d::ui::ScrollView*>(bag.getNodeByName(listName));
            e2d::ui::ScrollView* view = copyOf(original);
            auto* templ = bag.getWidgetByName(templateName);
            e2d::Node* wearTemplate = bag.getNodeByName("loadingbar_wear");
            if (!templ || !wearTemplate)
                return;
            view->removeAllChildren();
            const e2d::Size size = templ->getContentSize();
            const int rows = (cells + columns - 1) / columns;
            const float height = std::max(rows * (size.height + gap), view->getContentSize().height);
            for (int k = 0; k < cells; ++k) {
                e2d::ui::WidgetPtr cell = templ->clone();
                cell->setName("straight" + std::to_string(k)); // as the screen names its cells
                cell->setVisible(true);
                cell->setPosition(e2d::Vec2((k % columns) * (size.width + gap), height - (k / columns + 1) * (size.height + gap)));
                view->addChild(cell);
                const ItemStack& stack = list->getItem(static_cast<u32>(slots[static_cast<size_t>(k)]));
                e2d::SpritePtr sprite = VxUIBase::creatSprite(parts->itemdef.get(stack.name).inventory_image);
                if (sprite->getTexture())
                    sprite->getTexture()->setAliasTexParameters();
                sprite->setScale(size.width / sprite->getContentSize().width * scale);
                sprite->setPosition(size.width / 2, size.height / 2);
                cell->addChild(sprite);
                if (auto* count = dynamic_cast<e2d::ui::Text*>(cell->getChildByName(countName))) {
                    count->setString(std::to_string(stack.count));
                    count->setLocalZOrder(1);
                }
                if (stack.wear > 0) {
                    e2d::NodePtr bar = wearTemplate->clone();
                    bar->setName("loadingbar_wear_copy");
                    bar->setVisible(true);
                    bar->setPosition(size.width * 0.5f, size.height * 0.25f);
                    static_cast<e2d::ui::LoadingBar*>(bar.get())->setPercent((65535.f - stack.wear) * 100.f / 65535.f);
                    cell->addChild(bar, 2);
                }
            }
        };
        std::vector<int> all(kSlots), hotbar;
        for (int i = 0; i < kSlots; ++i)
            all[static_cast<size_t>(i)] = i;
        for (int cell = 0; cell < 6; ++cell)
            hotbar.push_back(cell * 7);
        build("BagItemList", "ItemTemplate", "Text_itemnum", kSlots, 10, 23.f, 0.7f, all);
        build("Panel_bag_itemlist", "Panel_5menu", "Text_toolitemnum", 6, 6, 5.f, 0.8f, hotbar);
    }
};

void BM_BagRedraw(benchmark::State& state)
{
    static BagWorld w;
    if (!w.ok) {
        state.SkipWithError("the bag did not come up");
        return;
    }
    benchpair::timeAgainst(
        state, "redraw_us", [&] { w.deliverInventory(); }, "straight_us", [&] { w.straight(); });
}

BENCHMARK(BM_BagRedraw)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
