// Node definitions from the server's message: built-in nodes protected, names mapped,
// the table size, bad ids.
#include <gtest/gtest.h>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "LogCapture.h"
#include "ProtoConverters.h"
#include "WorldGen.h"
#include "packet_toclient.pb.h"

namespace {

// The id is an int and not a content id, so a test can also send values that a node id cannot
// hold.
void addDef(proto::PROTO_NODEDEF& msg, int id, const std::string& name, int drawtype = NDT_NORMAL)
{
    ContentFeatures f;
    f.name = name;
    f.drawtype = static_cast<NodeDrawType>(drawtype);
    // A showname that differs from the name lets a test see that the whole record arrived, not
    // just the name.
    f.showname = name + " shown";
    proto::PROTO_CONTENTFEATURES* rec = msg.add_nodedefs();
    proto_util::fill(rec, &f);
    // The id is set after fill, so the record carries the id asked for here.
    rec->set_i(id);
}

// The message as it travels: encoded and parsed again.
proto::PROTO_NODEDEF overTheWire(const proto::PROTO_NODEDEF& msg)
{
    std::string bytes;
    // EXPECT and not ASSERT, because gtest's fatal assertions only compile in functions that
    // return void.
    EXPECT_TRUE(msg.SerializeToString(&bytes));
    proto::PROTO_NODEDEF parsed;
    EXPECT_TRUE(parsed.ParseFromString(bytes));
    return parsed;
}

} // namespace

TEST(NodeDef, BuiltinsExistFromTheStart)
{
    CNodeDefManager ndef;
    EXPECT_EQ(ndef.getId("air"), CONTENT_AIR);
    EXPECT_EQ(ndef.getId("ignore"), CONTENT_IGNORE);
    EXPECT_EQ(ndef.getId("unknown"), CONTENT_UNKNOWN);
    EXPECT_EQ(ndef.get(MapNode(CONTENT_AIR)).drawtype, NDT_AIRLIKE);
    EXPECT_TRUE(ndef.get(CONTENT_AIR).sunlight_propagates);
    EXPECT_FALSE(ndef.get(CONTENT_IGNORE).light_propagates);
    EXPECT_EQ(ndef.get(60000).name, "unknown") << "ids beyond the table read as unknown";
    // The two lookups fail differently: an id without an entry reads as "unknown", a name without
    // an entry gives CONTENT_IGNORE.
    EXPECT_EQ(ndef.getId("nothing:here"), CONTENT_IGNORE);
}

TEST(NodeDef, FromMessageStoresByIdAndProtectsBuiltins)
{
    CNodeDefManager ndef;
    proto::PROTO_NODEDEF msg;
    addDef(msg, 128, "default:stone");
    // 126 is the id of the built-in air. The record must be dropped whole: air keeps its name and
    // drawtype, and the new name is not mapped to anything.
    addDef(msg, 126, "default:fake_air", NDT_NORMAL);
    addDef(msg, 129, "");
    addDef(msg, 130, "default:dirt");
    // The same name under a second id: the first one wins, so the name stays with 130 and entry
    // 131 stays empty.
    addDef(msg, 131, "default:dirt");
    addDef(msg, 5, "default:low_id");

    LogCapture log;
    ndef.from(&msg);
    EXPECT_EQ(ndef.size(), CNodeDefManager::kProtocolTableSize);
    EXPECT_EQ(ndef.getId("default:stone"), 128);
    EXPECT_EQ(ndef.get(128).showname, "default:stone shown");
    // Low ids are not refused as such; only the ids of built-in nodes are.
    EXPECT_EQ(ndef.getId("default:low_id"), 5);
    EXPECT_EQ(ndef.get(CONTENT_AIR).name, "air");
    EXPECT_EQ(ndef.get(CONTENT_AIR).drawtype, NDT_AIRLIKE);
    EXPECT_EQ(ndef.getId("default:fake_air"), CONTENT_IGNORE);
    EXPECT_TRUE(ndef.get(129).name.empty());
    EXPECT_EQ(ndef.getId("default:dirt"), 130);
    EXPECT_TRUE(ndef.get(131).name.empty());

    EXPECT_TRUE(log.contains("NodeDefManager::deSerialize(): WARNING: not changing builtin node 126"));
    EXPECT_TRUE(log.contains("NodeDefManager::deSerialize(): WARNING: received empty name"));
    EXPECT_TRUE(log.contains("NodeDefManager::deSerialize(): WARNING: already defined with different ID: default:dirt"));
}

TEST(NodeDef, TableGrowsForLargeIdsAndIsTrimmedByTheNextMessage)
{
    CNodeDefManager ndef;
    proto::PROTO_NODEDEF first;
    addDef(first, 2000, "default:far");
    addDef(first, 200, "default:near");
    ndef.from(&first);
    // The highest id decides the size: id 2000 needs entries 0 to 2000, which makes 2001.
    EXPECT_EQ(ndef.size(), 2001u);
    EXPECT_EQ(ndef.get(2000).name, "default:far");

    proto::PROTO_NODEDEF empty;
    // A message without records still brings the table back to its protocol size, so entry 2000
    // falls off the end while entry 200 is kept.
    ndef.from(&empty);
    EXPECT_EQ(ndef.size(), 1760u);
    EXPECT_EQ(ndef.get(200).name, "default:near") << "earlier definitions below 1760 stay";
    EXPECT_EQ(ndef.get(2000).name, "unknown");
    EXPECT_EQ(ndef.getId("default:far"), CONTENT_IGNORE) << "the name went with its entry";
}

TEST(NodeDef, IdsOutsideSixteenBitsAreRejected)
{
    CNodeDefManager ndef;
    proto::PROTO_NODEDEF msg;
    // 65736 cut to 16 bits would be 200, so entry 200 is checked below and must still be empty.
    addDef(msg, 65536 + 200, "default:wrapped");
    addDef(msg, -1, "default:negative");
    addDef(msg, 0x7fffffff, "default:huge");
    // A good id after three bad ones shows that a bad record is skipped and does not end the
    // message. The size of 4001 comes from this id alone.
    addDef(msg, 4000, "default:top");
    ndef.from(&msg);
    EXPECT_EQ(ndef.size(), 4001u);
    EXPECT_EQ(ndef.get(4000).name, "default:top");
    EXPECT_EQ(ndef.get(200).name, "") << "no aliasing onto the low 16 bits";
    EXPECT_EQ(ndef.getId("default:wrapped"), CONTENT_IGNORE);
    EXPECT_EQ(ndef.getId("default:negative"), CONTENT_IGNORE);
    EXPECT_EQ(ndef.getId("default:huge"), CONTENT_IGNORE);
}

TEST(NodeDef, ItemAliasesMapToNodeIds)
{
    CNodeDefManager ndef;
    vxtest::WorldGen::registerNodes(ndef);
    CItemDefManager idef;
    idef.registerAlias("stone", "default:stone");
    // An alias whose target is no node must read like any unknown name.
    idef.registerAlias("nothing", "default:missing");
    ndef.updateAliases(&idef);
    EXPECT_EQ(ndef.getId("stone"), vxtest::WorldGen::STONE);
    EXPECT_EQ(ndef.getId("nothing"), CONTENT_IGNORE);
    EXPECT_EQ(ndef.get("stone").name, "default:stone");
}

TEST(NodeDef, WorldKindsSurviveTheWire)
{
    CNodeDefManager ndef;
    proto::PROTO_NODEDEF msg;
    vxtest::WorldGen::nodeDefMessage(&msg);
    // Going through bytes means that only what the message really carries can reach the checks
    // below.
    proto::PROTO_NODEDEF parsed = overTheWire(msg);
    ndef.from(&parsed);
    ndef.updateTextures(nullptr, nullptr, nullptr);
    const ContentFeatures& torch = ndef.get(vxtest::WorldGen::TORCH);
    EXPECT_EQ(torch.name, "default:torch");
    EXPECT_EQ(torch.light_source, 13);
    EXPECT_EQ(torch.param_type_2, CPT2_WALLMOUNTED);
    EXPECT_EQ(torch.effectfile, "torch_flame.plist");
    EXPECT_EQ(ndef.get(vxtest::WorldGen::STONE).solidness, 2);
    EXPECT_EQ(ndef.get(vxtest::WorldGen::GLASS).solidness, 0);
}
