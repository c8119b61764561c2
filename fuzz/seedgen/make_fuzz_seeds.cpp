// Writes the fuzz seeds that are built from real encodings: server messages through
// protobuf (with the definition converters, zlib and the block writer for what they carry),
// pictures whose headers declare far more than their data holds, and the game's models.
//
//   build/fuzz/fuzz/make_fuzz_seeds fuzz/seeds
//
// Run it after changing what a seed should hold, and commit the files it writes.

#include <functional>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>

#include "BlockWriter.h"
#include "CItemDefManager.h"
#include "ContentFeatures.h"
#include "ImageBytes.h"
#include "ModelBytes.h"
#include "GameModels.h"
#include "GenericCAOWire.h"
#include "ObjectWorld.h"
#include "ProtoConverters.h"
#include "net/VxProtoMgr.h"
#include "packet_toclient.pb.h"
#include "util/serialize.h"

namespace {

std::string g_folder;

void write(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::string path = g_folder + "/" + target + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
    std::cout << path << " (" << bytes.size() << " bytes)\n";
}

// A received payload: the big-endian command id, then the message.
std::string payload(int command, const google::protobuf::Message& message)
{
    if (!message.IsInitialized())
        throw std::runtime_error("seed for command " + std::to_string(command) + " lacks a required field");
    std::string out;
    out += static_cast<char>(command >> 8);
    out += static_cast<char>(command & 0xff);
    return out + message.SerializeAsString();
}

// A message of the command's class from its text form.
std::string payload(int command, const std::string& text)
{
    const PacketInfo* info = VxProtoMgr::getInstance()->toClient.getPacketInfo(command);
    if (!info || !info->prototype)
        throw std::runtime_error("no command " + std::to_string(command));
    std::unique_ptr<google::protobuf::Message> message(info->prototype->New());
    if (!google::protobuf::TextFormat::ParseFromString(text, message.get()))
        throw std::runtime_error("bad text for command " + std::to_string(command));
    return payload(command, *message);
}

void toclientSeeds()
{
    const std::string t = "toclient_messages";
    write(t, "hello", payload(2, "deployed: 26"));
    write(t, "init_legacy", payload(16, "deployed: 26 pos { x: -1 y: -50 z: 2000 } mapseed: 123456789 "
                                        "recommended_send_interval: 0.1"));
    write(t, "init_norole", payload(14, "initrolelist { id: 1 sex: 0 model: \"m.b3d\" texture: \"t.png\" "
                                        "name: \"n\" description: \"d\" }"));
    write(t, "chat_message", payload(48, "msg: \"hello world\" channel: CHAT_CHANNEL_WORLD fromplayer: \"alice\" "
                                         "time: 1700000000 frompid: 12 titlecolor: -65536"));
    write(t, "maillist", payload(89, "newnum: 2 mailist { id: 8 status: MAIL_STATUS_NOTIFY title: \"title\" "
                                     "attach { gold: 5 items { id: \"default:stone\" num: 3 } } }"));
    write(t, "title_all", payload(155, "titlelist { id: 3 name: \"hero\" } mytitle: 1 mytitle: 2 mytitle: 300"));

    write(t, "inventory",
          payload(39, R"(inventoryinfo {
                m_lists { m_name: "main" m_width: 8 m_size: 32 m_unlocknum: 24
                  itemlist { pos: 0 name: "default:stone" count: 99 }
                  itemlist { pos: 5 name: "default:pick_steel" count: 1 wear: 3000 addlv: 2 addmagic: "fire" }
                  itemlist { pos: 7 name: "blueprint" count: 1 metadata: "a b" title: "House" author: "alice" }
                  itemlist { pos: 31 name: "potion" count: 3 effecttime: 3600 } }
                m_lists { m_name: "craft" m_width: 3 m_size: 9 itemlist { pos: 4 name: "default:wood" count: 4 } }
                m_lists { m_name: "hotbar" m_width: 8 m_size: 8 } }
              catelist { name: "tools" id: 1 } catelist { name: "blocks" id: 2 })"));
    write(t, "recycle_list",
          payload(181, R"(inventoryinfo { m_lists { m_name: "recycle" m_width: 4 m_size: 12
                itemlist { pos: 2 name: "default:dirt" count: 10 } } })"));
    {
        // The inventory's name as a short string, then its text form.
        proto::PROTO_TOCLIENT_DETACHED_INVENTORY m;
        m.set_s(serializeString("creative") +
                "List main 3\nWidth 3\nItem default:stone 5\nEmpty\n"
                "Item book 1 0 \"\" \"A \\\"title\\\" \\u00e9\" me\nEndInventoryList\nEndInventory\n");
        write(t, "detached_inventory", payload(67, m));
    }

    // Node definitions, written with the same converter the store reads them with.
    {
        proto::PROTO_NODEDEF inner;
        const char* names[] = {"default:stone", "default:water_source", "default:torch"};
        for (int i = 0; i < 3; ++i) {
            ContentFeatures f;
            f.name = names[i];
            f.groups["cracky"] = 3;
            for (TileDef& tile : f.tiledef)
                tile.name = std::string(names[i]).substr(8) + ".png";
            if (i == 1) {
                f.drawtype = NDT_LIQUID;
                f.liquid_type = LIQUID_SOURCE;
                f.alpha = 160;
            }
            if (i == 2) {
                f.drawtype = NDT_TORCHLIKE;
                f.light_source = 13;
                f.selection_box.type = NODEBOX_WALLMOUNTED;
            }
            proto::PROTO_CONTENTFEATURES* rec = inner.add_nodedefs();
            proto_util::fill(rec, &f);
            rec->set_i(128 + i);
        }
        proto::PROTO_TOCLIENT_NODEDEF m;
        m.set_nodedefzip(compressZlib(inner.SerializeAsString()));
        write(t, "nodedef", payload(58, m));
    }
    // Item definitions with an alias, through the store's own writer.
    {
        CItemDefManager idef;
        ItemDefinition pick;
        pick.type = ITEM_TOOL;
        pick.name = "default:pick_steel";
        pick.inventory_image = "pick.png";
        pick.tool_capabilities.groupcaps["cracky"].times[1] = 0.5f;
        idef.registerItem(pick);
        ItemDefinition stone;
        stone.type = ITEM_NODE;
        stone.name = "default:stone";
        stone.stack_max = 99;
        idef.registerItem(stone);
        idef.registerAlias("stone", "default:stone");
        proto::PROTO_ITEMDEF inner;
        idef.fill(inner.mutable_itemdefs());
        proto::PROTO_TOCLIENT_ITEMDEF m;
        m.set_itemdefzip(compressZlib(inner.SerializeAsString()));
        write(t, "itemdef", payload(61, m));
    }
    // A block with nodes, a chest's metadata and masks; and one taken from the block cache.
    {
        vxtest::BlockWriter block;
        block.fill(MapNode(CONTENT_AIR));
        for (s16 x = 0; x < 16; ++x)
            block.setNode(v3s16(x, 0, 0), MapNode(128, 0, 0));
        block.setNode(v3s16(3, 1, 0), MapNode(130, 0x0f, 1));
        vxtest::BlockWriter::Metadata chest;
        chest.index = 3 + 16;
        chest.fields = {{"infotext", "Chest"}};
        chest.inventoryText = "List main 2\nWidth 0\nItem default:stone 5\nEmpty\nEndInventoryList\nEndInventory\n";
        block.addMetadata(chest);
        block.addMask(5, 2);
        proto::PROTO_TOCLIENT_BLOCKDATA m;
        m.mutable_p()->set_x(1);
        m.mutable_p()->set_y(-2);
        m.mutable_p()->set_z(3);
        m.set_s(block.build());
        m.set_hash(0xdeadbeef);
        write(t, "blockdata", payload(32, m));
        m.clear_s();
        write(t, "blockdata_cached", payload(32, m));
    }
}

// A stream of frames as the world client reads them: each payload behind its big-endian
// 32-bit frame length, which counts itself.
std::string frames(const std::vector<std::string>& payloads)
{
    std::string out;
    for (const std::string& p : payloads) {
        const uint32_t length = static_cast<uint32_t>(p.size() + 4);
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((length >> shift) & 0xff);
        out += p;
    }
    return out;
}

void worldSeeds()
{
    const std::string t = "world_handlers";
    const std::string crafts = payload(59, R"(
        cdefs { type: "1" output: "default:torch 4" recipe: "default:coal" recipe: "" recipe: "default:stick"
                count: 4 width: 1 id: 11 cd: 0 }
        catelist { id: 1 name: "tools" }
        cdefs_discover { id: 20 cd: 5 cdtext: "5 s" }
        craft_group_list { group: 5 name: "Anvil" cdefs { id: 50 } catelist { id: 7 name: "armour" } })");
    const std::string guide = payload(112, R"(
        leadlist { leadid: 3 phase: 1 uiname: "bag" con_name: "btn_close" titlename: "Bag" showlabel: "Close it"
                   showbtnlabel: "OK" effect: "fx_arrow" timeout: 13 image_left: "l.png" image_right: "r.png" }
        leadlist { leadid: 3 phase: 2 uiname: "main" con_name: "STORY_1" })");
    write(t, "crafts_and_guide.bin", frames({crafts, guide, crafts, payload(112, "")}));

    // The feature, chat and social commands, after the lists they change and some before.
    using Commands = std::vector<std::pair<int, std::string>>;
    auto stream = [](const Commands& commands) {
        std::vector<std::string> payloads;
        for (const auto& c : commands)
            payloads.push_back(payload(c.first, c.second));
        return frames(payloads);
    };
    write(t, "features.bin", stream(Commands{
             {99, "tasklist { taskid: 1 name: \"a\" num: 5 progress: 2 istrace: true tracepos: \"1.5,2,3\" }"},
             {101, "tasklist { taskid: 1 num: 5 progress: 5 }"},
             {103, "achilist { id: 1 category: 0 name: \"x\" descript: \"\" num: 1 progress: 1 }"},
             {104, "achistatlist { id: 1 num: 1 progress: 1 isget: true }"},
             {120, "alllist { ranktype: 1 award: 1 }"},
             {97, "getstate: GIFT_STATUS_CAN giftlist { day: 1 }"},
             {112, "leadlist { leadid: 3 uiname: \"bag\" con_name: \"btn\" timeout: 5 }"},
             {130, "msg: \"game.ui.show\" param: \"bag\""},
             {130, "msg: \"net.receiverdata\" param: \"xx\""},
             {146, "close: false msg: \"going\""},
             {146, "close: true msg: \"there\""},
             {183, "idx: 1"},
             {197, "close_ui: false"},
             {85, "ret: 1 errmsg: \"no\""},
             {162, "group: 4"},
             {172, "talklist { }"},
    }));
    write(t, "chat.bin", stream(Commands{
             {48, "msg: \"tip\" channel: CHAT_CHANNEL_TIP frompid: 3 fromplayer: \"a\""},
             {48, "msg: \"box\" channel: CHAT_CHANNEL_MSGBOX"},
             {48, "msg: \"pm\" channel: CHAT_CHANNEL_PRIV fromplayer: \"a\" toplayer: \"b\" frompid: 3"},
             {48, "msg: \"all\" channel: CHAT_CHANNEL_WORLD fromplayer: \"a\" robgift: 2"},
             {48, "msg: \"notice\" channel: CHAT_CHANNEL_TIME"},
             {173, "objid: 5 msg: \"moo\" delay: 2"},
    }));
    write(t, "social.bin", stream(Commands{
             {116, "addfriendlist { friendid: 1 name: \"a\" }"},
             {114, "attentionlist { friendid: 1 name: \"a\" station: 1 } attentionlist { friendid: 2 name: \"b\" }"},
             {116, "updatelist { friendid: 1 station: 0 } deletelist: 2"},
             {118, "homename: \"home\""},
             {126, "info { id: 1 text: \"hi\" } goodnum: 2"},
             {131, "family { id: 4 name: \"clan\" }"},
             {132, "memberlist { pid: 1 name: \"a\" }"},
             {138, "update { pid: 1 title: 2 } add { pid: 2 } removeid: 1"},
             {136, "lastexp: 9"},
             {135, "news { time: 1 msg: \"m\" }"},
             {133, "familylist { fid: 4 }"},
             {145, "family: 4 send_req: true"},
             {149, "itemlist { itemid: 1 count: 5 } coin: 1"},
             {150, "del_itemid: 1 del_itemnum: 3 iteminfo { itemid: 2 count: 1 }"},
             {155, "titlelist { id: 1 } mytitle: 1"},
             {156, "mytitle: 1 mytitle: 7"},
             {164, "teamlist { pid: 1 caoid: 3 }"},
             {165, "pid: 1 pos: \"1,2,3\""},
             {166, "msg: \"ok?\" param1: 1 param2: 2"},
             {170, "pid: 5 name: \"l\""},
             {171, "pos: \"p\" hoeny: 3"},
    }));
    // Sounds, particles, node effects, the HUD and the sky.
    const std::string v3 = "{ x: 1 y: 2 z: 3 }";
    write(t, "effects.bin", stream(Commands{
             {63, "id: 7 name: \"bell\" gain: 1 type: 2 pos " + v3 + " object: 5 loop: true"},
             {64, "handle: 7"},
             {70, "pos " + v3 + " velocity " + v3 + " acceleration " + v3 +
                      " expirationtime: 1 size: 1 collisiondetection: true vertical: false texture: \"t.png\""},
             {71, "amount: 70000 spawntime: 1 minpos " + v3 + " maxpos " + v3 + " minvel " + v3 + " maxvel " + v3 +
                      " minacc " + v3 + " maxacc " + v3 + " minexptime: 1 maxexptime: 2 minsize: 1 maxsize: 2"
                      " collisiondetection: false vertical: true texture: \"t.png\" id: 65536"},
             {72, "id: 65536"},
             {83, ""},
             {73, "id: 1 type: 300 pos { x: 0 y: 0 } name: \"n\" scale { x: 1 y: 1 } text: \"t\" number: 1 item: 1"
                  " dir: 0 align { x: 0 y: 0 } offset { x: 0 y: 0 } world_pos " + v3 + " size { x: 1 y: 1 }"},
             {75, "id: 1 stat: 10 value { x: 1e30 y: -3.5 }"},
             {74, "id: 1"},
             {76, "flags: 5 mask: 1"},
             {77, "param: 1 value: \"\\000\\000\\000\\010\""},
             {79, "bgcolor: 1 type: \"skybox\" params: \"a\" params: \"b\""},
             {198, "target { x: 1e10 y: -2.2 z: 3.7 } filename: \"f.pu\" time: 2"},
    }));
}

void imageSeeds()
{
    const std::string t = "image_decode";
    const std::string png = vxtest::pngOfZeros(4, 3, 8, vxtest::PNG_RGBA);
    const std::string jpeg = vxtest::jpegPattern(16, 16);
    write(t, "png_declares_16384x16384.png", vxtest::pngWithDeclaredSize(png, 16384, 16384));
    write(t, "png_declares_4096x4096.png", vxtest::pngWithDeclaredSize(png, 4096, 4096));
    write(t, "jpeg_declares_16384x16384.jpg", vxtest::jpegWithDeclaredSize(jpeg, 16384, 16384));
    write(t, "jpeg_declares_4096x4096.jpg", vxtest::jpegWithDeclaredSize(jpeg, 4096, 4096));
    write(t, "progressive_declares_4096x4096.jpg",
          vxtest::jpegWithDeclaredSize(vxtest::jpegPattern(16, 16, true), 4096, 4096));
    const std::string whole = vxtest::jpegPattern(64, 64);
    write(t, "jpeg_cut_in_scan.jpg", whole.substr(0, (vxtest::jpegScanDataOffset(whole) + whole.size()) / 2));
    std::string rgba;
    for (int i = 0; i < 16; ++i)
        rgba += std::string{char(i * 16), char(255 - i * 16), char(i * 8), char(200)};
    write(t, "tga_32_top_first.tga", vxtest::tgaFile(4, 4, 2, 32, 0x28, rgba));
    write(t, "tga_runs_24.tga", vxtest::tgaFile(4, 4, 10, 24, 0, std::string("\x85\x10\x20\x30\x09", 5) + rgba.substr(0, 30)));
    write(t, "tga_colour_map.tga", vxtest::tgaFile(4, 2, 1, 8, 0x20, std::string("\0\1\2\3\3\2\1\0", 8),
                                                   rgba.substr(0, 12), 4, 24));
    write(t, "tga_declares_16384x16384.tga", vxtest::tgaFile(16384, 16384, 2, 32, 8, rgba));
    write(t, "bmp_24.bmp", vxtest::bmpFile(3, 2, 24, rgba.substr(0, 24)));
    write(t, "bmp_masks_v5.bmp", vxtest::bmpFile(2, -2, 32, rgba.substr(0, 16), 3, "", 124,
                                                 vxtest::le32(0xff0000) + vxtest::le32(0xff00) + vxtest::le32(0xff) +
                                                     vxtest::le32(0xff000000)));
    write(t, "bmp_palette_4.bmp", vxtest::bmpFile(4, 2, 4, std::string("\x01\x23\0\0\x32\x10\0\0", 8), 0,
                                                  rgba.substr(0, 16), 40, "", 4));
    write(t, "bmp_declares_16384x16384.bmp", vxtest::bmpFile(16384, 16384, 8, rgba));
}

// The game's own models, the same with every optional section, and damaged copies.
void modelSeeds()
{
    const std::string t = "model_reader";
    for (const vxmodels::ModelFile& f : vxmodels::buildGameModels()) {
        const bool model = f.name.size() > 4 && f.name.compare(f.name.size() - 4, 4, ".png") != 0;
        if (model)
            write(t, f.name, std::string(f.bytes.begin(), f.bytes.end()));
    }
    const std::string hand = vxtest::gameModel("first_idle.ms3d");
    write(t, "first_idle_weights_of_255.ms3d", vxtest::withExtras(hand, 1));
    write(t, "first_idle_weights_of_100.ms3d", vxtest::withExtras(hand, 2));
    int i = 0;
    for (const vxtest::DamagedModel& m : vxtest::damagedModels())
        write(t, "damaged_" + std::to_string(i++) + ".ms3d", m.bytes);
}

} // namespace

// Blueprint strings as items carry them (zlib streams) and as their inflated text.
void blueprintSeeds()
{
    const std::string t = "blueprint";
    const std::string hut = "hut&n0,0,0,0;n0,1,0,0;n0,0,1,0,0,3;n2,1,1,0;n4,0,0,1;n17,1,0,1;n17,2,0,1;n9,2,1,1,4,300&x";
    write(t, "hut_string", compressZlib(hut));
    write(t, "hut_text", hut);
    std::string every = "all&";
    for (int d = 0; d <= 17; d++)
        every += "n" + std::to_string(d) + "," + std::to_string(d % 4) + "," + std::to_string(d / 4) + ",1,0," +
                 std::to_string(d * 5) + ";";
    write(t, "every_drawtype_text", every + "&end");
    write(t, "far_and_negative_text", "a&n0,-40000,70000,5;n12,-39999,70001,6,0,23&b");
    write(t, "one_record_string", compressZlib("a&n0,0,0,0&c"));
}

// An object's input for the objects target: the type pick, the init data, then messages.
std::string objectInput(u8 pick, const std::string& init, const std::vector<std::string>& messages)
{
    std::ostringstream os(std::ios::binary);
    writeU8(os, pick);
    os << serializeLongString(init);
    for (const std::string& m : messages)
        os << serializeString(m);
    return os.str();
}

void objectSeeds()
{
    using namespace vxtest::wire;
    const std::string playerParts = assembled("player_body.ms3d", "player_head.ms3d", "player.png");
    auto msg = [](const std::function<void(std::ostream&)>& f) {
        std::ostringstream os(std::ios::binary);
        f(os);
        return os.str();
    };
    const std::string held = msg([](std::ostream& os) { writeU8(os, 10), os << serializeString("default:sword"); });
    const std::string bones = msg([](std::ostream& os) {
        writeU8(os, 20), writeU8(os, 1), os << serializeString("Bip001 Head") << serializeString("mob_boar.ms3d")
                                            << serializeString("mob_boar.png");
    });
    const std::string effects = msg([](std::ostream& os) {
        writeU8(os, 19), writeU8(os, 1), os << serializeString("Bip001 Head") << serializeString("fire.pu");
    });
    const std::string transform = gob::cmdTransform(2, "mob_boar.ms3d", "mob_boar.png", "");
    const std::string attach = msg([](std::ostream& os) {
        writeU8(os, 8), writeS16(os, 2), os << serializeString("Body"), writeV3F1000(os, v3f(0, 1, 0)),
            writeV3F1000(os, v3f(0, 0, 0));
    });
    const std::string serverAnim = gob::cmdAnimation(0, 20, 30, 0, 2, "mob_boar_walk.ms3d", 0);
    ObjectProperties label;
    label.visual = "upright_sprite";
    label.textures = {"@Shop", "12", "16776960", "0.8"};
    ObjectProperties item;
    item.visual = "wielditem";
    item.textures = {"default:apple"};

    write("objects", "player", objectInput(2, init(2, "me", true, 1, v3f(0, 10, 0), 0, 20, 7,
                                                   {properties(playerProperties()), playerParts}),
                                           {riding(7, 0), held, position(v3f(5, 10, 0), v3f(1, 0, 0), 90, true),
                                            hp(2, 18), riding(0, 0)}));
    write("objects", "other_player", objectInput(2, init(2, "bob", true, 3, v3f(0, 0, 0), 0, 20, 9,
                                                         {properties(playerProperties()), playerParts}),
                                                 {serverAnim, bones, effects, transform, attach, visualFlags(1)}));
    write("objects", "mob", objectInput(2, init(1, "mob_a:boar", false, 1, v3f(0, 0, 0), 0, 5, 0,
                                                {properties(boarProperties())}),
                                        {hp(0, 5), hp(2, 3), serverAnim, position(v3f(30, 0, 0), v3f(), 0, true)}));
    write("objects", "label", objectInput(2, init(0, "sign:x", false, 0, v3f(), 0, 1, 0, {properties(label)}), {}));
    write("objects", "dropped_item", objectInput(2, init(1, "__builtin:item", false, 4, v3f(), 0, 1, 0,
                                                         {properties(item)}), {}));
    write("objects", "item_cao", objectInput(1, std::string(13, '\0') + std::string("\0\0\0\5apple", 9), {}));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <fuzz seeds folder>\n";
        return 2;
    }
    g_folder = argv[1];
    try {
        VxProtoMgr::getInstance()->InitProtocol();
        toclientSeeds();
        worldSeeds();
        imageSeeds();
        modelSeeds();
        blueprintSeeds();
        objectSeeds();
    } catch (const std::exception& e) {
        std::cerr << "make_fuzz_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
