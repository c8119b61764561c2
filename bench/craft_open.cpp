// Cost of the crafting screens filling themselves, over the resource pack's layouts:
//
// - BM_WorkbenchOpen: the workbench opening on a group of 500 recipes with a bag of 100
//   stacks (the bag counted, each recipe's availability, the list ordered, its first 28 cells
//   built, the tabs), against the same counting, std::stable_sort on the same keys and the
//   same 28 cells cloned and given their icons directly. Counters: "ratio" (goal at most 1.5),
//   "screen_us", "direct_us".
// - BM_RecipeBookTab: the recipe book filling a tab from 2000 item definitions (the filter, the
//   order by book number, the first 9 entries), against the same filter reading the
//   definitions by reference, the same sort and 9 entries cloned directly. Counters: "ratio"
//   (goal at most 1.3), "screen_us", "direct_us".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>

#include "BuildPaths.h"
#include "ClientParts.h"
#include "EngineFixtures.h"
#include "ScriptedServer.h"
#include "PackStage.h"
#include "PairTiming.h"
#include "TempDir.h"

#include "app/VxAppGame.h"
#include "app/core/VxCraftDefManager.h"
#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "hud/VxHudArt.h"
#include "inventory/VxCraftTable.h"
#include "inventory/VxInventoryKit.h"
#include "inventory/VxUIAllCraft.h"
#include "inventory/VxUISynthesis.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/VxWorldInterfaces.h"

#include "CItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "services/UserDefault.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace {

constexpr int kRecipes = 500;
constexpr int kStacks = 100;
constexpr int kKinds = 40;
constexpr int kBookItems = 2000;

std::string kind(int i) { return "bench:item" + std::to_string(i); }

struct CraftWorld {
    vxtest::HeadlessFrame frame;
    vxtest::TempDir user{"vxcraft-"};
    std::unique_ptr<vxtest::ClientParts> parts;
    std::unique_ptr<Client> client;
    std::unique_ptr<VxAppGame> game;
    std::shared_ptr<e2d::Scene> scene;
    CItemDefManager* controllerItems = nullptr;
    bool ok = false;

    CraftWorld()
    {
        if (!benchstage::openPackStage(frame, user, scene))
            return;
        e2d::Director* director = e2d::Director::getInstance();
        game = std::make_unique<VxAppGame>();
        game->ensureRunData();
        VxWorldObjects objects;
        objects.itemdef.reset(createItemDefManager());
        objects.craftdef = std::make_shared<VxCraftDefManager>();
        controllerItems = objects.itemdef.get();
        game->setWorldObjects(std::move(objects));
        game->setShowCraftGroupCom(1);
        parts = std::make_unique<vxtest::ClientParts>(user.path());
        const char* icons[] = {"ui/skin/skin_check_mark.png", "ui/skin/skin_close.png", "ui/skin/skin_tab.png",
                               "ui/skin/skin_field.png"};
        auto define = [this](ItemDefinition def) {
            parts->itemdef.registerItem(def);
            controllerItems->registerItem(def);
        };
        for (int i = 0; i < kBookItems; ++i) {
            ItemDefinition def;
            def.type = ITEM_CRAFT;
            def.name = kind(i);
            def.showname = "Item " + std::to_string(i);
            def.category = 1 + i % 3;
            def.sortid = (i * 37) % 101;
            def.bookid = i % 5 == 4 ? 0 : 1 + (i * 7919) % 4000;
            def.stack_max = 99;
            def.inventory_image = icons[i % 4];
            def.icon = def.inventory_image;
            def.cantoolstack = false;
            define(def);
        }
        client = parts->makeClient("ann", "tok");
        VxUIMgr::getInstance()->init(scene.get());
        // 500 recipes of one to nine cells over the first 40 kinds, in one category.
        proto::PROTO_TOCLIENT_CRAFTITEMDEF defs;
        auto* group = defs.add_craft_group_list();
        group->set_group(1);
        group->set_name("Bench");
        auto* category = group->add_catelist();
        category->set_id(1);
        category->set_name("Blocks");
        for (int r = 0; r < kRecipes; ++r) {
            auto* def = group->add_cdefs();
            def->set_type("1");
            def->set_output(kind(kKinds + r));
            def->set_id(r + 1);
            def->set_width(3);
            for (int c = 0; c < 1 + r % 9; ++c)
                def->add_recipe(kind((r * 3 + c * 7) % kKinds));
        }
        game->getCraftDefManager()->fillData(&defs);
        // The bag: 100 stacks of the first 40 kinds.
        proto::PROTO_TOCLIENT_INVENTORY inventory;
        auto* main = inventory.mutable_inventoryinfo()->add_m_lists();
        main->set_m_name("main");
        main->set_m_width(10);
        main->set_m_size(kStacks);
        for (int i = 0; i < kStacks; ++i) {
            auto* stack = main->add_itemlist();
            stack->set_pos(i);
            stack->set_name(kind((i * 13) % kKinds));
            stack->set_count(1 + i % 7);
        }
        for (int c = 1; c <= 3; ++c) {
            auto* cat = inventory.add_catelist();
            cat->set_id(c);
            cat->set_name("Category " + std::to_string(c));
        }
        const std::string frameBytes =
            ScriptedServer::frame(proto::toClientCommand<proto::PROTO_TOCLIENT_INVENTORY>(), inventory);
        NetFrame view(frameBytes);
        client->ProcessDataEx(&view);
        VxUIMgr::getInstance()->show("synthesis");
        VxUIMgr::getInstance()->show("game_craft");
        for (int i = 0; i < 10; ++i)
            director->advance(1.f / 30.f);
        ok = workbench() && book() && workbench()->shownRecipes().size() == static_cast<size_t>(kRecipes);
    }
    ~CraftWorld()
    {
        VxUIMgr::getInstance()->reset();
        client.reset();
        parts.reset();
        game.reset();
        benchstage::closePackStage(scene);
    }

    template <class T>
    T* screenOf(const char* name) const
    {
        const UINodeInfo* entry = VxUIMgr::getInstance()->findLoaded(name);
        if (!entry)
            return nullptr;
        for (const auto& s : entry->uiBaseList)
            if (auto* t = dynamic_cast<T*>(s.get()))
                return t;
        return nullptr;
    }
    VxUISynthesis* workbench() const { return screenOf<VxUISynthesis>("synthesis"); }
    VxUIAllCraft* book() const { return screenOf<VxUIAllCraft>("game_craft"); }

    // A list of the same size beside the screen's, for the direct build.
    std::map<e2d::Node*, e2d::ui::ScrollViewPtr> copies;
    e2d::ui::ScrollView* copyOf(VxUIBase& screen, const char* listName)
    {
        auto* original = dynamic_cast<e2d::ui::ScrollView*>(screen.getNodeByName(listName));
        e2d::ui::ScrollViewPtr& copy = copies[original];
        if (!copy) {
            copy = e2d::ui::ScrollView::create();
            copy->setContentSize(original->getContentSize());
            copy->setVisible(false);
            original->getParent()->addChild(copy);
        }
        return copy.get();
    }
    // `cells` clones of the template in rows of `columns`, each with its item's icon (and its
    // name, for the book).
    void buildCells(VxUIBase& screen, const char* listName, int columns, float gap,
                    const std::vector<std::string>& items, bool named)
    {
        e2d::ui::ScrollView* view = copyOf(screen, listName);
        auto* templ = screen.getWidgetByName("itemtemplete");
        view->removeAllChildren();
        const e2d::Size size = templ->getContentSize();
        for (size_t k = 0; k < items.size(); ++k) {
            e2d::ui::WidgetPtr cell = templ->clone();
            cell->setName("direct" + std::to_string(k));
            cell->setVisible(true);
            cell->setPosition(e2d::Vec2((k % columns) * (size.width + gap), -(float(k / columns) + 1) * (size.height + gap)));
            view->addChild(cell);
            invkit::putIcon(cell->getChildByName("itemimg"), invkit::iconOf(items[k]));
            if (named)
                if (auto* name = dynamic_cast<e2d::ui::Text*>(cell->getChildByName("item_name")))
                    name->setString(parts->itemdef.get(items[k]).showname);
        }
    }

    // The workbench's work done directly: the bag counted, each recipe's availability, the
    // stable sort on the keys, the first 28 cells.
    void workbenchDirect()
    {
        std::map<std::string, int> bag;
        const InventoryList* main = client->getBaglist();
        for (u32 i = 0; i < main->getSize(); ++i)
            if (!main->getItem(i).name.empty())
                bag[main->getItem(i).name] += main->getItem(i).count;
        std::vector<CraftStruct> list;
        for (const VxCraftDefinition* r : game->getCraftDefManager()->get(1)) {
            list.push_back(crafttable::makeCraftStruct(r));
            crafttable::countAvailability(list.back(), bag);
            list.back().sortId = parts->itemdef.get(r->output).sortid;
        }
        crafttable::sortRecipes(list);
        std::vector<std::string> first;
        for (size_t i = 0; i < list.size() && i < 28; ++i)
            first.push_back(list[i].output);
        buildCells(*workbench(), "mainitemlist", 4, 30.f, first, false);
    }
    void bookDirect()
    {
        std::vector<std::string> items = crafttable::bookEntries(parts->itemdef.getItemDefNames(), 1, "");
        items.resize(std::min<size_t>(items.size(), 9));
        buildCells(*book(), "mainitemlist", 3, 35.f, items, true);
    }
};

CraftWorld& world()
{
    static CraftWorld w;
    return w;
}

template <class ScreenWork, class DirectWork>
void timeBoth(benchmark::State& state, ScreenWork screenWork, DirectWork directWork)
{
    benchpair::timeAgainst(state, "screen_us", screenWork, "direct_us", directWork);
}

void BM_WorkbenchOpen(benchmark::State& state)
{
    CraftWorld& w = world();
    if (!w.ok) {
        state.SkipWithError("the crafting screens did not come up");
        return;
    }
    // What the workbench's show does: the table, the tabs, the list's first cells.
    timeBoth(
        state,
        [&w] {
            w.workbench()->getCraftBagData("");
            w.workbench()->showTableList();
        },
        [&w] { w.workbenchDirect(); });
}

void BM_RecipeBookTab(benchmark::State& state)
{
    CraftWorld& w = world();
    if (!w.ok) {
        state.SkipWithError("the crafting screens did not come up");
        return;
    }
    timeBoth(state, [&w] { w.book()->craftSelectTable(1, ""); }, [&w] { w.bookDirect(); });
}

BENCHMARK(BM_WorkbenchOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecipeBookTab)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
