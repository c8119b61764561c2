#pragma once
// Set-up for the crafting screens: the inventory screens' fixture with a game controller that
// holds the connection's craft store and an item store of its own (the screens take icons
// from the controller), items defined in both stores, and recipes given to the store as the
// server's CRAFTITEMDEF would.

#include "InventoryFixture.h"

#include "app/VxAppGame.h"
#include "app/core/VxCraftDefManager.h"
#include "world/VxWorldInterfaces.h"

#include "CItemDefManager.h"
#include "ItemDefinition.h"
#include "ui/Text.h"

#include <functional>

namespace crafttest {

struct RecipeRow {
    int id;
    int category;
    const char* output;
    int width;
    std::vector<std::string> cells;
    int cd = -1; // -1: none sent
    int count = 1;
};

class CraftFixture : public invtest::InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        game = std::make_unique<VxAppGame>();
        game->ensureRunData();
        VxWorldObjects objects;
        objects.itemdef.reset(createItemDefManager());
        objects.craftdef = std::make_shared<VxCraftDefManager>();
        controllerItems = objects.itemdef.get();
        game->setWorldObjects(std::move(objects));
        game->setShowCraftGroupCom(1);
    }
    void TearDown() override {
        mgr()->reset();
        game.reset();
        InventoryFixture::TearDown();
    }

    VxCraftDefManager& store() { return *game->getCraftDefManager(); }

    // An item in the world client's store and the controller's.
    void item(const std::string& name, int category, const std::function<void(ItemDefinition&)>& more = nullptr) {
        ItemDefinition def;
        def.type = ITEM_CRAFT;
        def.name = name;
        def.showname = name.substr(name.find(':') + 1);
        def.category = category;
        def.stack_max = 99;
        def.inventory_image = "ui/skin/skin_check_mark.png";
        def.icon = def.inventory_image;
        def.cantoolstack = false;
        if (more)
            more(def);
        parts->itemdef.registerItem(def);
        controllerItems->registerItem(def);
    }
    // Group 1 with these categories and recipes (and top-level and discovered recipes, when
    // given).
    void recipes(const std::map<int, std::string>& categories, const std::vector<RecipeRow>& rows,
                 const std::vector<RecipeRow>& plain = {}, const std::vector<RecipeRow>& discovered = {}) {
        proto::PROTO_TOCLIENT_CRAFTITEMDEF msg;
        auto fill = [](proto::PROTO_CRAFTDEF* def, const RecipeRow& r) {
            def->set_type(std::to_string(r.category));
            def->set_output(r.output);
            for (const std::string& c : r.cells)
                def->add_recipe(c);
            def->set_width(r.width);
            def->set_id(r.id);
            def->set_count(r.count);
            if (r.cd >= 0)
                def->set_cd(r.cd);
        };
        for (const RecipeRow& r : plain)
            fill(msg.add_cdefs(), r);
        for (const RecipeRow& r : discovered)
            fill(msg.add_cdefs_discover(), r);
        auto* group = msg.add_craft_group_list();
        group->set_group(1);
        group->set_name("Bench");
        for (const RecipeRow& r : rows)
            fill(group->add_cdefs(), r);
        for (const auto& c : categories) {
            auto* category = group->add_catelist();
            category->set_id(c.first);
            category->set_name(c.second);
        }
        store().fillData(&msg);
    }
    // The recipe of that id in the store, to change its time as a test needs.
    VxCraftDefinition* recipe(int id) {
        for (VxCraftDefinition* r : store().getAllCraft())
            if (r->id == id)
                return r;
        return nullptr;
    }

    // The craft requests ("id" x "count") the scripted server received before a sentinel
    // request sent now.
    std::vector<std::string> craftsSoFar() {
        world->sendRequestItemMetadata("sentinel" + std::to_string(++sentinels));
        server.waitForCommand(proto::toServerCommand<proto::PROTO_TOSERVER_GET_ITEM_METADATA>(),
                              static_cast<size_t>(sentinels));
        std::vector<std::string> out;
        for (const auto& f : server.frames())
            if (f.command == proto::toServerCommand<proto::PROTO_TOSERVER_CRAFT>())
                if (auto m = f.as<proto::PROTO_TOSERVER_CRAFT>())
                    out.push_back(std::to_string(m->id()) + "x" + std::to_string(m->count()));
        return out;
    }

    std::string textOf(const std::string& screenName, const std::string& name) {
        auto* label = dynamic_cast<e2d::ui::Text*>(node(screenName, name));
        return label ? label->getString() : "<none>";
    }
    bool visible(const std::string& screenName, const std::string& name) {
        e2d::Node* n = node(screenName, name);
        return n && n->isVisible();
    }
    bool hasIcon(const std::string& screenName, const std::string& holder) {
        e2d::Node* n = node(screenName, holder);
        return n && n->getChildByName("iconSprite");
    }

    std::unique_ptr<VxAppGame> game;
    int sentinels = 0;
    CItemDefManager* controllerItems = nullptr;
};

} // namespace crafttest
