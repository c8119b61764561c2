// The item definition store: built-ins, aliases, the fill from the server's message and
// the lazily built visuals.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CItemDefManager.h"
#include "LogCapture.h"
#include "ProtoConverters.h"

namespace {

proto::PROTO_ITEMDEFINITION* addItem(proto::PROTO_ITEMDEFMANAGER& msg, const std::string& name, int type = ITEM_CRAFT)
{
    ItemDefinition def;
    def.type = type;
    ItemDefinition* p = &def;
    proto::PROTO_ITEMDEFINITION* rec = msg.add_item_definitions();
    proto_util::fill(rec, std::pair<const std::string, ItemDefinition*>(name, p));
    return rec;
}

void addAlias(proto::PROTO_ITEMDEFMANAGER& msg, const std::string& name, const std::string& value)
{
    proto::PROTO_ITEMALIASES* a = msg.add_item_aliases();
    a->set_name(name);
    a->set_value(value);
}

} // namespace

TEST(ItemDef, StartValuesAndReset)
{
    ItemDefinition d;
    EXPECT_EQ(d.icon, "unknow");
    EXPECT_EQ(d.stack_max, 99);
    EXPECT_EQ(d.range, -1);
    EXPECT_TRUE(d.cantoolstack);
    EXPECT_TRUE(d.no_tool_capabilities);
    EXPECT_EQ(d.tool_capabilities.full_punch_interval, 1.4f);
    EXPECT_EQ(d.tool_capabilities.max_drop_level, 1);
    EXPECT_EQ(d.wield_scale, v3f(1, 1, 1));

    d.name = "a";
    d.showname = "A";
    d.group = "armor";
    d.sortid = d.ap = d.hp = d.dp = 7;
    d.spec = d.handoffset = d.wield_image2 = d.wield_mesh = d.use_action = "kept";
    d.coin = d.uselv = 5;
    d.stack_max = 1;
    d.no_tool_capabilities = false;
    d.tool_capabilities.full_punch_interval = 0.3f;
    d.reset();
    EXPECT_TRUE(d.no_tool_capabilities) << "a reset item has no capabilities of its own";
    EXPECT_EQ(d.tool_capabilities.full_punch_interval, 1.4f);
    EXPECT_EQ(d.name, "");
    EXPECT_EQ(d.coin, 0);
    EXPECT_EQ(d.uselv, 0);
    EXPECT_EQ(d.stack_max, 99);
    EXPECT_EQ(d.showname, "A");
    EXPECT_EQ(d.group, "armor");
    EXPECT_EQ(d.sortid + d.ap + d.hp + d.dp, 28);
    EXPECT_EQ(d.spec + d.handoffset + d.wield_image2 + d.wield_mesh + d.use_action, "keptkeptkeptkeptkept");
}

TEST(ItemDef, BuiltinsAndStackLimits)
{
    CItemDefManager idef;
    EXPECT_EQ(idef.get("").wield_image, "wieldhand.png");
    EXPECT_EQ(idef.get("air").type, ITEM_NODE);
    EXPECT_EQ(idef.get("ignore").type, ITEM_NODE);
    EXPECT_EQ(idef.get("no:such").name, "unknown");
    EXPECT_EQ(idef.getStackMax(""), 1);
    EXPECT_EQ(idef.getStackMax("no:such"), 99);
    EXPECT_FALSE(idef.isKnown("no:such"));
    EXPECT_EQ(idef.getAll(), (std::set<std::string>{"", "air", "ignore", "unknown"}));
}

TEST(ItemDef, RegisterAndAliases)
{
    CItemDefManager idef;
    LogCapture log;
    ItemDefinition sword;
    sword.name = "default:sword";
    sword.type = ITEM_TOOL;
    idef.registerAlias("sword", "default:sword");
    idef.registerItem(sword);
    EXPECT_EQ(idef.get("sword").name, "default:sword");
    EXPECT_TRUE(idef.isKnown("sword"));
    idef.registerAlias("default:sword", "other");
    EXPECT_EQ(idef.getAlias("default:sword"), "default:sword") << "a defined name takes no alias";

    ItemDefinition shadow;
    shadow.name = "sword";
    idef.registerItem(shadow);
    EXPECT_EQ(idef.getAlias("sword"), "sword");
    EXPECT_TRUE(log.contains("ItemDefManager: erased alias sword because item was defined"));
    EXPECT_TRUE(log.contains("ItemDefManager: registering \"default:sword\""));
}

TEST(ItemDef, FromMessageMergesInPlace)
{
    CItemDefManager idef;
    ItemDefinition old;
    old.name = "default:old";
    old.description = "stays";
    idef.registerItem(old);
    idef.registerAlias("apple", "default:apple_v1");
    idef.registerAlias("gem", "default:gem_v1");
    ItemDefinition* builtinHand = idef.mutable_get("");

    proto::PROTO_ITEMDEFMANAGER first;
    addItem(first, "default:apple")->set_description("first");
    addItem(first, "default:apple")->set_description("second");
    addItem(first, "gem");
    addAlias(first, "apple", "default:apple_v2");
    addAlias(first, "fruit", "default:apple");
    proto::PROTO_ITEMDEFINITION* rare = addItem(first, "default:rare");
    rare->set_rare(300);
    rare->set_showname("Rare");
    rare->set_uselv(12);

    ItemDefinition* apple = nullptr;
    idef.from(&first);
    apple = idef.mutable_get("default:apple");
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->description, "second") << "the second record updated the first";
    EXPECT_EQ(idef.get("default:old").description, "stays");
    EXPECT_EQ(idef.getAlias("apple"), "default:apple_v1") << "an alias already held keeps its target";
    EXPECT_EQ(idef.getAlias("fruit"), "default:apple");
    EXPECT_EQ(idef.getAlias("gem"), "gem") << "a defined name loses its alias";
    EXPECT_EQ(idef.get("default:rare").rare, 44);
    EXPECT_EQ(idef.get("default:rare").showname, "Rare");
    EXPECT_EQ(idef.get("default:rare").uselv, 12);
    EXPECT_EQ(idef.mutable_get(""), builtinHand);
    EXPECT_TRUE(idef.isKnown("unknown") && idef.isKnown("air") && idef.isKnown("ignore"));

    proto::PROTO_ITEMDEFMANAGER second;
    addItem(second, "default:apple")->set_description("third");
    idef.from(&second);
    EXPECT_EQ(idef.mutable_get("default:apple"), apple) << "pointers to a definition stay valid";
    EXPECT_EQ(apple->description, "third");
}

TEST(ItemDef, VisualsAreBuiltOnceOnTheMainThreadAndServedToOthers)
{
    struct Maker : IItemVisualsMaker {
        std::atomic<int> calls{0};
        std::thread::id thread;
        ClientCached makeVisuals(const std::string& name, const ItemDefinition&, IGameDef*) override
        {
            ++calls;
            thread = std::this_thread::get_id();
            ClientCached cc;
            cc.inventory_texture = reinterpret_cast<irr::video::ITexture*>(name.size());
            return cc;
        }
    } maker;
    CItemDefManager idef;
    idef.setVisualsMaker(&maker);

    EXPECT_EQ(idef.getInventoryTexture("abc", nullptr), reinterpret_cast<irr::video::ITexture*>(3));
    EXPECT_EQ(idef.getInventoryTexture("abc", nullptr), reinterpret_cast<irr::video::ITexture*>(3));
    EXPECT_EQ(maker.calls.load(), 1);
    EXPECT_EQ(idef.getWieldMesh("abc", nullptr), nullptr);

    std::atomic<bool> done{false};
    irr::video::ITexture* fromWorker = nullptr;
    std::thread worker([&] {
        fromWorker = idef.getInventoryTexture("abcdefg", nullptr);
        done = true;
    });
    while (!done)
        idef.processQueue(nullptr);
    worker.join();
    EXPECT_EQ(fromWorker, reinterpret_cast<irr::video::ITexture*>(7));
    EXPECT_EQ(maker.calls.load(), 2);
    EXPECT_EQ(maker.thread, std::this_thread::get_id());
}

TEST(ItemDef, AVisualsMakerInstalledAfterALookupApplies)
{
    struct Maker : IItemVisualsMaker {
        explicit Maker(size_t base) : base(base) {}
        size_t base;
        int calls = 0;
        ClientCached makeVisuals(const std::string& name, const ItemDefinition&, IGameDef*) override
        {
            ++calls;
            ClientCached cc;
            cc.inventory_texture = reinterpret_cast<irr::video::ITexture*>(base + name.size());
            return cc;
        }
    };
    auto texture = [](size_t n) { return reinterpret_cast<irr::video::ITexture*>(n); };
    CItemDefManager idef;
    // The hotbar may draw before the world view has installed its maker.
    EXPECT_EQ(idef.getInventoryTexture("abc", nullptr), nullptr);
    EXPECT_EQ(idef.getWieldMesh("abc", nullptr), nullptr);

    Maker first(100);
    idef.setVisualsMaker(&first);
    EXPECT_EQ(idef.getInventoryTexture("abc", nullptr), texture(103));
    EXPECT_EQ(idef.getInventoryTexture("abc", nullptr), texture(103));
    EXPECT_EQ(first.calls, 1) << "what a maker built is kept";

    // A new maker (a new world view with its own textures) replaces what the old one built.
    Maker second(200);
    idef.setVisualsMaker(&second);
    EXPECT_EQ(idef.getInventoryTexture("abc", nullptr), texture(203));
    idef.setVisualsMaker(&second);
    EXPECT_EQ(idef.getInventoryTexture("abc", nullptr), texture(203));
    EXPECT_EQ(second.calls, 1) << "installing the same maker again keeps its visuals";
}
