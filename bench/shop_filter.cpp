// Cost of the shop filtering its grid, over the resource pack's layout:
//
// - BM_ShopFilter: the shop's filter over 2,000 saved entries (the tab, a mark box and a
//   search text; the row map rebuilt) and its grid rebuilt with the first 12 cells named and
//   filled (title, icon, quantity, price, tags, limit, the buy button's handler), against a
//   plain vector of the same entries filtered by the same rules and the same 12 cells cloned
//   and filled directly.
//   Counters: "ratio" (goal at most 1.3), "screen_us", "direct_us".
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ClientParts.h"
#include "EngineFixtures.h"
#include "PackStage.h"
#include "PairTiming.h"
#include "TempDir.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "items/VxShopKit.h"
#include "items/VxUIShop.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "base/Director.h"
#include "packet_toclient.pb.h"
#include "render/SharedAtlas.h"
#include "services/UserDefault.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace {

constexpr int kEntries = 2000;
constexpr int kCells = 12;
const char* const kIcon = "ui/skin/skin_check_mark.png";

struct ShopWorld {
    vxtest::HeadlessFrame frame;
    vxtest::TempDir user{"vxshop-"};
    std::unique_ptr<vxtest::ClientParts> parts;
    std::unique_ptr<Client> client;
    std::shared_ptr<e2d::Scene> scene;
    e2d::ui::ScrollViewPtr copy;
    bool ok = false;

    // The entries as a plain vector: what the direct filter reads.
    struct Plain {
        std::string name, description;
        int category, gold, coin, discount, limit;
        bool hot;
    };
    std::vector<Plain> plain;

    ShopWorld()
    {
        if (!benchstage::openPackStage(frame, user, scene))
            return;
        e2d::SharedAtlas::getInstance().addSpriteFrameFromFile(kIcon);
        parts = std::make_unique<vxtest::ClientParts>(user.path());
        client = parts->makeClient("ann", "tok");
        VxUIMgr::getInstance()->init(scene.get());
        proto::PROTO_TOCLIENT_SHOPINFO entries;
        for (int c = 1; c <= 4; ++c) {
            auto* category = entries.add_catelist();
            category->set_id(c);
            category->set_name("Category " + std::to_string(c));
        }
        for (int i = 0; i < kEntries; ++i) {
            auto* e = entries.add_itemlist();
            e->set_id(i + 1);
            e->set_name("Entry " + std::to_string(i) + (i % 3 == 0 ? " stone" : " wood"));
            e->set_description(i % 5 == 0 ? "made of stone" : "plain");
            e->set_icon(kIcon);
            e->set_category(1 + i % 4);
            e->set_ishot(i % 2 == 0);
            e->set_discount(i % 7 == 0 ? 80 : 100);
            e->set_gold(i % 2 == 0 ? 10 + i % 90 : 0);
            e->set_coin(i % 2 == 0 ? 0 : 100 + i);
            e->set_limitnum(i % 11 == 0 ? 3 : 0);
            e->mutable_get()->add_items()->set_num(1 + i % 9);
            plain.push_back({e->name(), e->description(), e->category(), e->gold(), e->coin(), e->discount(),
                             e->limitnum(), e->ishot()});
        }
        clientPacketMgr::getInstance()->keep(entries);
        VxUIMgr::getInstance()->show("shop");
        for (int i = 0; i < 10; ++i)
            e2d::Director::getInstance()->advance(1.f / 30.f);
        ok = shop() != nullptr;
        if (ok) {
            // Every mark box off but "hot"; the search runs as typed.
            shop()->setValue("check_hotsale", 1);
            shop()->setTableState(1);
        }
    }
    ~ShopWorld()
    {
        VxUIMgr::getInstance()->reset();
        client.reset();
        parts.reset();
        benchstage::closePackStage(scene);
    }

    VxUIShop* shop() const
    {
        const UINodeInfo* entry = VxUIMgr::getInstance()->findLoaded("shop");
        if (!entry)
            return nullptr;
        for (const auto& s : entry->uiBaseList)
            if (auto* t = dynamic_cast<VxUIShop*>(s.get()))
                return t;
        return nullptr;
    }

    // The screen's pass: the filter, the grid emptied and its first cells loaded (at once, as
    // the list load makes its first page).
    void screenPass() { shop()->getDatafilt("stone"); }

    // The same rows from the plain vector, and the same cells cloned and filled directly.
    void directPass()
    {
        std::vector<int> rows;
        for (int k = 0; k < static_cast<int>(plain.size()); ++k) {
            const Plain& e = plain[static_cast<size_t>(k)];
            if (e.name.empty() || e.category != 1 || !e.hot)
                continue;
            if (e.name.find("stone") != std::string::npos || e.description.find("stone") != std::string::npos)
                rows.push_back(k);
        }
        auto* grid = dynamic_cast<e2d::ui::ScrollView*>(shop()->getNodeByName("item_listview"));
        auto* templ = shop()->getWidgetByName("panel_item_clone");
        if (!copy) {
            copy = e2d::ui::ScrollView::create();
            copy->setContentSize(grid->getContentSize());
            copy->setVisible(false);
            grid->getParent()->addChild(copy);
        }
        copy->removeAllChildren();
        const e2d::Size size = templ->getContentSize();
        const std::string sign = getStrData("x_sign");
        for (int i = 0; i < kCells && i < static_cast<int>(rows.size()); ++i) {
            const Plain& e = plain[static_cast<size_t>(rows[static_cast<size_t>(i)])];
            e2d::ui::WidgetPtr cell = templ->clone();
            cell->setName("direct" + std::to_string(i));
            cell->setVisible(true);
            cell->setPosition(e2d::Vec2((i % 4) * size.width, -(float(i / 4) + 1) * size.height));
            copy->addChild(cell);
            if (auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("item_nametext", cell.get())))
                t->setString(e.name);
            if (auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("item_price", cell.get())))
                t->setString(formatPrintf("%s %d", {sign, static_cast<long long>(shopkit::discountedPrice(
                                                              e.gold != 0 ? e.gold : e.coin, e.discount))}));
            if (auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_tag_limit", cell.get())))
                t->setString(e.limit > 0 ? formatPrintf(getStrData("shop_item_surplus"), {e.limit}) : "");
            if (auto* buy = dynamic_cast<e2d::ui::Widget*>(VxUIBase::_getNodeByName("btn_buy", cell.get())))
                buy->addTouchEventListener([](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType) {});
            e2d::Node* box = VxUIBase::_getNodeByName("itemlayout", cell.get());
            if (e2d::SpritePtr icon = shopkit::frameSprite(kIcon)) {
                shopkit::fitIcon(icon.get(), box);
                box->addChild(icon);
            }
        }
    }
};

ShopWorld& world()
{
    static ShopWorld w;
    return w;
}

void BM_ShopFilter(benchmark::State& state)
{
    ShopWorld& w = world();
    if (!w.ok) {
        state.SkipWithError("the shop did not come up");
        return;
    }
    benchpair::timeAgainst(state, "screen_us", [&w] { w.screenPass(); }, "direct_us", [&w] { w.directPass(); });
}

BENCHMARK(BM_ShopFilter)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
