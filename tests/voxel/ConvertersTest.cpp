// Converters between world-model structures and protocol records, both directions,
// through real protobuf encoding.
#include <gtest/gtest.h>

#include "CItemDefManager.h"
#include "ProtoConverters.h"
#include "packet_toclient.pb.h"

namespace {

// Serializes the record and parses the bytes into a fresh message, so the caller sees only what
// the encoding carries. The checks are EXPECT because ASSERT works only in functions returning
// void; after a failure the returned message may therefore be empty or partly filled, and later
// checks may fail as a consequence.
template <typename Msg> Msg overTheWire(const Msg& msg)
{
    // Required protobuf fields must be set before serializing; on failure the message names the
    // ones still missing.
    EXPECT_TRUE(msg.IsInitialized()) << msg.InitializationErrorString();
    std::string bytes;
    EXPECT_TRUE(msg.SerializeToString(&bytes));
    Msg parsed;
    EXPECT_TRUE(parsed.ParseFromString(bytes));
    return parsed;
}

// A tool with two damage groups and two dig groups. "crumbly" sets only its times, so the default
// maxlevel and uses have to come through as well. The merge test relies on "fleshy" being 7 and
// "usetimemax" being 30.
ToolCapabilities sampleTool()
{
    ToolCapabilities tc(0.8f, 3);
    tc.damageGroups["fleshy"] = 7;
    tc.damageGroups["usetimemax"] = 30;
    ToolGroupCap cap;
    cap.maxlevel = 2;
    cap.uses = 40;
    cap.times = {{1, 1.5f}, {2, 0.75f}};
    tc.groupcaps["cracky"] = cap;
    ToolGroupCap dig;
    dig.times = {{3, 0.2f}};
    tc.groupcaps["crumbly"] = dig;
    return tc;
}

// Input for the node round trip. A field added to ContentFeatures needs a value here that differs
// from its default and a line in expectSameFeatures; without both, the test passes even when a
// converter drops the field.
ContentFeatures sampleFeatures()
{
    ContentFeatures f;
    f.name = "default:fence";
    f.groups = {{"choppy", 2}, {"attached_node", 1}};
    f.drawtype = NDT_WALLLIKE;
    f.mesh = "fence.x";
    f.visual_scale = 1.5f;
    // Each tile differs by index, so a wrong order or a mix-up of the two lists shows: tile 3 is
    // "t3" with culling off and width 19, its special twin is "s3". Special tiles set only the
    // name and keep defaults elsewhere.
    for (int i = 0; i < CF_TILES; ++i) {
        f.tiledef[i].name = "t" + std::to_string(i);
        f.tiledef[i].backface_culling = i % 2 == 0;
        f.tiledef[i].animationType = TAT_VERTICAL_FRAMES;
        f.tiledef[i].animationAspectW = 16 + i;
        f.tiledef[i].animationAspectH = 32;
        f.tiledef[i].animationLength = 2.5f;
        f.tiledef_special[i].name = "s" + std::to_string(i);
    }
    f.alpha = 160;
    // The top bit is set, so the number (2148540464) is above the largest signed 32-bit value.
    f.post_effect_color = 0x80102030;
    f.param_type = CPT_LIGHT;
    f.param_type_2 = CPT2_FACEDIR;
    f.is_ground_content = true;
    f.light_propagates = true;
    f.sunlight_propagates = true;
    f.walkable = false;
    f.pointable = false;
    f.diggable = false;
    f.climbable = true;
    f.buildable_to = true;
    f.rightclickable = false;
    f.leveled = 9;
    f.liquid_type = LIQUID_SOURCE;
    f.liquid_alternative_flowing = "default:water_flowing";
    f.liquid_alternative_source = "default:water_source";
    f.liquid_viscosity = 3;
    f.liquid_renewable = false;
    f.liquid_range = 4;
    f.drowning = 2;
    f.light_source = 11;
    // Fits 32 bits only when unsigned: passed through a signed 32-bit value it would come back as
    // -294967296.
    f.damage_per_second = 4000000000u;
    // The three boxes use three different types, so one round trip covers a fixed list of two, a
    // wall-mounted box and a leveled list of one.
    f.node_box.type = NODEBOX_FIXED;
    f.node_box.fixed = {aabb3f(-5, -5, -5, 5, 0, 5), aabb3f(-1, 0, -1, 1, 5, 1)};
    f.selection_box.type = NODEBOX_WALLMOUNTED;
    f.selection_box.wall_top = aabb3f(-2, 4, -2, 2, 5, 2);
    f.collision_box.type = NODEBOX_LEVELED;
    f.collision_box.fixed = {aabb3f(-5, -5, -5, 5, -4, 5)};
    f.waving = 1;
    f.legacy_facedir_simple = true;
    f.legacy_wallmounted = true;
    f.sound_footstep = SimpleSoundSpec("step", 0.5f);
    f.sound_dig = SimpleSoundSpec("dig", 0.25f);
    f.sound_dug = SimpleSoundSpec("dug", 2.0f);
    f.showname = "Fence";
    f.effectfile = "sparkle.plist";
    return f;
}

// Compares field by field with EXPECT, so one run reports every difference instead of stopping at
// the first. EXPECT_TRUE does not print the operands, which is why the tile checks add the index.
void expectSameFeatures(const ContentFeatures& a, const ContentFeatures& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.groups, b.groups);
    EXPECT_EQ(a.drawtype, b.drawtype);
    EXPECT_EQ(a.mesh, b.mesh);
    EXPECT_EQ(a.visual_scale, b.visual_scale);
    for (int i = 0; i < CF_TILES; ++i) {
        EXPECT_TRUE(a.tiledef[i] == b.tiledef[i]) << i;
        EXPECT_TRUE(a.tiledef_special[i] == b.tiledef_special[i]) << i;
    }
    EXPECT_EQ(a.alpha, b.alpha);
    EXPECT_EQ(a.post_effect_color, b.post_effect_color);
    EXPECT_EQ(a.param_type, b.param_type);
    EXPECT_EQ(a.param_type_2, b.param_type_2);
    EXPECT_EQ(a.is_ground_content, b.is_ground_content);
    EXPECT_EQ(a.light_propagates, b.light_propagates);
    EXPECT_EQ(a.sunlight_propagates, b.sunlight_propagates);
    EXPECT_EQ(a.walkable, b.walkable);
    EXPECT_EQ(a.pointable, b.pointable);
    EXPECT_EQ(a.diggable, b.diggable);
    EXPECT_EQ(a.climbable, b.climbable);
    EXPECT_EQ(a.buildable_to, b.buildable_to);
    EXPECT_EQ(a.rightclickable, b.rightclickable);
    EXPECT_EQ(a.leveled, b.leveled);
    EXPECT_EQ(a.liquid_type, b.liquid_type);
    EXPECT_EQ(a.liquid_alternative_flowing, b.liquid_alternative_flowing);
    EXPECT_EQ(a.liquid_alternative_source, b.liquid_alternative_source);
    EXPECT_EQ(a.liquid_viscosity, b.liquid_viscosity);
    EXPECT_EQ(a.liquid_renewable, b.liquid_renewable);
    EXPECT_EQ(a.liquid_range, b.liquid_range);
    EXPECT_EQ(a.drowning, b.drowning);
    EXPECT_EQ(a.light_source, b.light_source);
    EXPECT_EQ(a.damage_per_second, b.damage_per_second);
    EXPECT_TRUE(a.node_box == b.node_box);
    EXPECT_TRUE(a.selection_box == b.selection_box);
    EXPECT_TRUE(a.collision_box == b.collision_box);
    EXPECT_EQ(a.waving, b.waving);
    EXPECT_EQ(a.legacy_facedir_simple, b.legacy_facedir_simple);
    EXPECT_EQ(a.legacy_wallmounted, b.legacy_wallmounted);
    EXPECT_TRUE(a.sound_footstep == b.sound_footstep);
    EXPECT_TRUE(a.sound_dig == b.sound_dig);
    EXPECT_TRUE(a.sound_dug == b.sound_dug);
    EXPECT_EQ(a.showname, b.showname);
    EXPECT_EQ(a.effectfile, b.effectfile);
}

} // namespace

TEST(Converters, NodeDefinitionRoundTrip)
{
    const ContentFeatures f = sampleFeatures();
    proto::PROTO_CONTENTFEATURES rec;
    rec.set_i(200);
    proto_util::fill(&rec, &f);
    EXPECT_EQ(rec.tiledef_size(), 6);
    EXPECT_EQ(rec.tiledef_special_size(), 6);
    // A wall-mounted box writes all three of its boxes, although the sample sets only wall_top.
    EXPECT_EQ(rec.selection_box().wall_top_bottom_side_size(), 3);
    proto::PROTO_CONTENTFEATURES parsed = overTheWire(rec);
    ContentFeatures back;
    // Planted to prove that reading replaces node groups. Damage groups of tools behave
    // differently: there, entries already in the target survive.
    back.groups["stale"] = 1;
    proto_util::fill(&back, &parsed);
    expectSameFeatures(back, f);
    EXPECT_EQ(back.groups.count("stale"), 0u) << "reading empties the groups first";
}

TEST(Converters, NodeDefinitionEdgeValues)
{
    proto::PROTO_CONTENTFEATURES rec;
    ContentFeatures start;
    // Starts from a record filled from default features, so that only the fields changed below are
    // unusual.
    proto_util::fill(&rec, &start);
    rec.set_liquid_renewable(5);
    rec.set_alpha(0x1ff);
    // 300 is too big for a byte and must wrap to 300 - 256 = 44. This tells wrapping from
    // clamping, which would give 255; the alpha above cannot, since 0x1ff ends at 0xff either way.
    rec.set_light_source(300);
    // Fewer tiles than six: the missing ones keep their defaults.
    rec.clear_tiledef();
    // The special tiles were filled from the defaults, so copying one gives a complete tile in
    // which only the name has to change.
    rec.add_tiledef()->CopyFrom(rec.tiledef_special(0));
    rec.mutable_tiledef(0)->set_name("only");
    // A wall-mounted box with more than three boxes: the extra ones are ignored.
    proto::PROTO_NODEBOX* nb = rec.mutable_node_box();
    nb->set_type(NODEBOX_WALLMOUNTED);
    for (int i = 0; i < 5; ++i) {
        // Box i spans x from i to i + 1, so its position shows in its coordinates. Entry 2 is the
        // one read as wall_side, hence the expected (2,0,0) to (3,1,1); entries 3 and 4 must leave
        // no trace.
        aabb3f b(float(i), 0, 0, float(i) + 1, 1, 1);
        proto_util::fill(nb->add_wall_top_bottom_side(), &b);
    }

    ContentFeatures f;
    proto_util::fill(&f, &rec);
    EXPECT_TRUE(f.liquid_renewable);
    EXPECT_EQ(f.alpha, 0xff);
    EXPECT_EQ(f.light_source, 44);
    EXPECT_EQ(f.tiledef[0].name, "only");
    EXPECT_EQ(f.tiledef[1].name, "");
    EXPECT_EQ(f.node_box.wall_side, aabb3f(2, 0, 0, 3, 1, 1));

    proto::PROTO_CONTENTFEATURES out;
    proto_util::fill(&out, &f);
    // The 5 was read as true, so writing it again gives 1: the original number is not kept.
    EXPECT_EQ(out.liquid_renewable(), 1);
}

TEST(Converters, NodeBoxesByType)
{
    NodeBox fixed;
    fixed.type = NODEBOX_FIXED;
    fixed.fixed = {aabb3f(-1, -2, -3, 1, 2, 3)};
    NodeBox target;
    target.type = NODEBOX_FIXED;
    // Four boxes against one in the record, so a reader that only overwrites or appends entries
    // would leave too many.
    target.fixed.assign(4, aabb3f(0, 0, 0, 1, 1, 1));
    proto::PROTO_NODEBOX rec;
    proto_util::fill(&rec, &fixed);
    const proto::PROTO_NODEBOX parsedFixed = overTheWire(rec);
    proto_util::fill(&target, &parsedFixed);
    EXPECT_EQ(target.fixed.size(), 1u) << "shrinks to the record's count";
    EXPECT_EQ(target.fixed[0], fixed.fixed[0]);

    NodeBox regular;
    proto::PROTO_NODEBOX regRec;
    proto_util::fill(&regRec, &regular);
    EXPECT_EQ(regRec.fixed_size() + regRec.wall_top_bottom_side_size(), 0);
    NodeBox keeps = fixed;
    // The record holds a type and no boxes. The type becomes regular while the old fixed box
    // stays, so code using a node box must look at the type before the lists.
    proto_util::fill(&keeps, &regRec);
    EXPECT_EQ(keeps.type, NODEBOX_REGULAR);
    EXPECT_EQ(keeps.fixed.size(), 1u) << "a regular box leaves the lists alone";
}

TEST(Converters, ToolCapabilitiesRoundTripAndMerge)
{
    const ToolCapabilities tc = sampleTool();
    proto::PROTO_TOOLCAPABILITIES rec;
    proto_util::fill(&rec, &tc);
    ToolCapabilities back;
    const proto::PROTO_TOOLCAPABILITIES parsed = overTheWire(rec);
    proto_util::fill(&back, &parsed);
    EXPECT_TRUE(back == tc);

    ToolCapabilities dst;
    dst.damageGroups["kept"] = 1;
    dst.damageGroups["fleshy"] = 99;
    // The record already holds "fleshy" 7 from the sample, so this adds a duplicate name. In the
    // target the value goes from 99 to 7 and then to 8, while "kept", which the record does not
    // mention, stays 1.
    proto::PROTO_NAME_INT* again = rec.add_damagegroups();
    again->set_name("fleshy");
    again->set_value(8);
    proto_util::fill(&dst, &rec);
    EXPECT_EQ(dst.damageGroups["kept"], 1);
    EXPECT_EQ(dst.damageGroups["fleshy"], 8) << "a later entry wins";
    EXPECT_EQ(TooldamageGroup_get(dst, "usetimemax"), 30);
    // A group that is absent reads as 0.
    EXPECT_EQ(TooldamageGroup_get(dst, "none"), 0);
}

TEST(Converters, PointedThingByType)
{
    // The flags say which optional fields the record must carry for each type: both surfaces for a
    // node, only the id for an object, none for a default PointedThing. They are checked after
    // parsing, before the value is read back.
    struct Case {
        PointedThing pt;
        bool hasNodes;
        bool hasObject;
    } cases[] = {
        {PointedThing(), false, false},
        {PointedThing::node(v3s16(1, -2, 3), v3s16(1, -1, 3)), true, false},
        {PointedThing::object(-7), false, true},
    };
    for (const Case& c : cases) {
        proto::PROTO_POINTEDTHING rec;
        proto_util::fill(&rec, &c.pt);
        proto::PROTO_POINTEDTHING parsed = overTheWire(rec);
        EXPECT_EQ(parsed.has_node_undersurface(), c.hasNodes);
        EXPECT_EQ(parsed.has_node_abovesurface(), c.hasNodes);
        EXPECT_EQ(parsed.has_object_id(), c.hasObject);
        PointedThing back;
        proto_util::fill(&back, &parsed);
        EXPECT_TRUE(back == c.pt) << c.pt.dump();
    }

    proto::PROTO_POINTEDTHING far;
    far.set_type(POINTEDTHING_NODE);
    for (proto::PROTO_V3S32* v : {far.mutable_node_undersurface(), far.mutable_node_abovesurface()}) {
        v->set_x(70000);
        v->set_y(-1);
        v->set_z(0);
    }
    PointedThing narrowed;
    proto_util::fill(&narrowed, &far);
    // Record coordinates are 32-bit but node positions are 16-bit, so 70000 wraps to 70000 - 65536
    // = 4464 and is not clamped to 32767; -1 and 0 fit unchanged.
    EXPECT_EQ(narrowed.node_undersurface, v3s16(static_cast<s16>(70000), -1, 0));

    proto::PROTO_POINTEDTHING odd;
    // A type that is neither node nor object is still copied, but no payload is read with it: the
    // target keeps its id 3 although the record says 5.
    odd.set_type(9);
    odd.set_object_id(5);
    PointedThing untouched = PointedThing::object(3);
    proto_util::fill(&untouched, &odd);
    EXPECT_EQ(untouched.type, 9);
    EXPECT_EQ(untouched.object_id, 3);
}

TEST(Converters, ItemDefinitionsRoundTripThroughTheStores)
{
    CItemDefManager src;
    ItemDefinition sword;
    sword.type = ITEM_TOOL;
    sword.name = "default:sword";
    sword.description = "A sword";
    sword.showname = "Sword";
    sword.group = "weapon";
    sword.inventory_image = "sword.png";
    sword.wield_image = "sword_w.png";
    sword.icon = "sword_icon";
    sword.coin = 10;
    sword.gold = 2;
    sword.category = 3;
    sword.equipmenttype = 4;
    sword.sortid = 5;
    sword.ap = 6;
    sword.hp = 7;
    sword.dp = 8;
    sword.crit = 9;
    sword.wield_scale = v3f(1.5f, 2, 0.5f);
    sword.uselv = 11;
    sword.stack_max = 1;
    sword.usable = true;
    sword.liquids_pointable = true;
    sword.tool_capabilities = sampleTool();
    sword.no_tool_capabilities = false;
    sword.groups = {{"sword", 1}};
    sword.sound_place = SimpleSoundSpec("place", 0.3f);
    sword.range = 4.5f;
    sword.cantoolstack = false;
    sword.can_preview = true;
    sword.familyexp = 12;
    sword.bookid = 13;
    sword.needunlock = true;
    sword.rare = 200;
    sword.spec = "spec";
    sword.can_auction = 1;
    sword.handoffset = "(1,2,3)";
    sword.wield_image2 = "w2";
    sword.wield_image3 = "w3";
    sword.can_addmageic = true;
    sword.addmagic_gemtype = 14;
    sword.addmagic_gemlv = 15;
    sword.namecolor = 16;
    sword.effecttime = 17;
    sword.isbind = true;
    sword.levup = 18;
    sword.ismagicboxitem = true;
    sword.node_placement_prediction = "npp";
    sword.wield_mesh = "m1";
    sword.wield_texture = "t1";
    sword.use_action = "swing";
    sword.wield_mesh2 = "m2";
    sword.wield_texture2 = "t2";
    src.registerItem(sword);
    // Sets only a name and a type, which leaves the tool capabilities out and tests the defaults
    // on the reading side.
    ItemDefinition plain;
    plain.name = "default:stick";
    plain.type = ITEM_CRAFT;
    src.registerItem(plain);
    src.registerAlias("stick", "default:stick");

    proto::PROTO_ITEMDEFMANAGER msg;
    src.fill(&msg);
    // Two items are registered above; the other four come from the manager itself, so this count
    // changes when its own entries do.
    EXPECT_EQ(msg.item_definitions_size(), 6);
    EXPECT_EQ(msg.item_aliases_size(), 1);
    proto::PROTO_ITEMDEFMANAGER parsed = overTheWire(msg);

    CItemDefManager dst;
    dst.from(&parsed);
    const ItemDefinition& got = dst.get("default:sword");
    ItemDefinition expected = sword;
    // The flag between cantoolstack and can_preview has no field.
    EXPECT_EQ(got.name, expected.name);
    // Both definitions are turned into records and their bytes compared, which covers every field
    // the converter writes without listing them. A field it does not write goes unnoticed here.
    proto::PROTO_ITEMDEFINITION a, b;
    // get returns a const reference while the pair needs a non-const pointer. The cast only
    // satisfies that type; the stored item must not be changed through it.
    ItemDefinition* gp = const_cast<ItemDefinition*>(&got);
    proto_util::fill(&a, std::pair<const std::string, ItemDefinition*>(got.name, gp));
    proto_util::fill(&b, std::pair<const std::string, ItemDefinition*>(expected.name, &expected));
    EXPECT_EQ(a.SerializeAsString(), b.SerializeAsString());
    EXPECT_TRUE(got.tool_capabilities == sword.tool_capabilities);
    EXPECT_FALSE(got.no_tool_capabilities);
    EXPECT_EQ(got.wield_scale, sword.wield_scale);

    // Looked up by its alias, which shows that aliases travel with the items and lead to the
    // definition under its real name.
    const ItemDefinition& stick = dst.get("stick");
    EXPECT_EQ(stick.name, "default:stick");
    EXPECT_TRUE(stick.no_tool_capabilities);
    EXPECT_EQ(stick.tool_capabilities.full_punch_interval, 1.0f) << "defaults when the record has none";
    EXPECT_EQ(stick.tool_capabilities.max_drop_level, 1);
    EXPECT_TRUE(stick.tool_capabilities.groupcaps.empty());
}
