// Item strings, inventory lists from protocol messages, the recycle lists, copies and the
// text form.
#include <gtest/gtest.h>

#include <sstream>

#include "CItemDefManager.h"
#include "Inventory.h"
#include "InventoryAction.h"
#include "packet_common.pb.h"
#include "util/serialize.h"

namespace {

// Checks item stacks, inventories, actions and locations by building them from text or protocol
// messages and comparing fields, whole objects and the text written back. The helpers here fill in
// stacks and messages without checking their values, so tests can make bad ones on purpose.
// Inventory text can be read from a stream and from a byte buffer, and several tests run the same
// input through both to hold them to the same result. FixedClock replaces the clock shared by all
// inventories while it is in scope.
ItemStack stack(const std::string& name, u16 count, u16 wear = 0, const std::string& meta = "",
                const std::string& title = "", const std::string& author = "")
{
    ItemStack s;
    s.name = name;
    s.count = count;
    s.wear = wear;
    s.metadata = meta;
    s.title = title;
    s.author = author;
    return s;
}

// The returned entry belongs to the list, so it must not be deleted. It is handed back so that a
// test can set further fields such as wear or title. The position is not checked, which lets tests
// send slots like -1 or 12 for a list of 10.
proto::PROTO_ITEMSTACK* addStack(proto::PROTO_INVENTORY_LIST* list, int pos, const std::string& name, int count)
{
    proto::PROTO_ITEMSTACK* s = list->add_itemlist();
    s->set_pos(pos);
    s->set_name(name);
    s->set_count(count);
    return s;
}

proto::PROTO_INVENTORY_LIST* addList(proto::PROTO_INVENTORY& inv, const std::string& name, int size)
{
    proto::PROTO_INVENTORY_LIST* l = inv.add_m_lists();
    l->set_m_name(name);
    // The width follows the size up to 8: a list of 3 is 3 wide, one of 32 is 8 wide. Negative
    // sizes pass through unchanged.
    l->set_m_width(size > 8 ? 8 : size);
    l->set_m_size(size);
    return l;
}

// The clock is static state of Inventory, so the destructor has to reset it or later tests would
// run on the fixed time. Keep the object alive for as long as stacks are being received.
struct FixedClock {
    explicit FixedClock(u32 t) { Inventory::setClock([t] { return t; }); }
    ~FixedClock() { Inventory::setClock(nullptr); }
};

} // namespace

TEST(ItemString, WrittenUpToTheLastNeededPartAndReadBack)
{
    // Trailing parts with default values are left out, but a part that is written needs all the
    // parts before it. A title alone therefore brings the count, the wear and an empty metadata
    // field, which shows as two spaces in a row. Words with spaces, quotes, control characters or
    // bytes beyond ASCII are quoted, and such bytes are escaped one at a time, so the two bytes of
    // an accented letter become two escapes.
    struct Case {
        ItemStack stack;
        std::string text;
    } cases[] = {
        {stack("default:stone", 1), "default:stone"},
        {stack("default:stone", 5), "default:stone 5"},
        {stack("default:pick", 1, 100), "default:pick 1 100"},
        {stack("book", 1, 0, "", "My title"), "book 1 0  \"My title\""},
        {stack("book", 2, 0, "", "Title"), "book 2 0  Title"},
        {stack("book", 1, 0, "m", "", "Bob"), "book 1 0 m  Bob"},
        {stack("sign", 3, 0, "two words"), "sign 3 0 \"two words\""},
        {stack("sign", 3, 0, "say \"hi\""), "sign 3 0 \"say \\\"hi\\\"\""},
        {stack("sign", 1, 0, "tab\there\n"), "sign 1 0 \"tab\\there\\n\""},
        {stack("odd name", 1), "\"odd name\""},
        {stack("caf\xc3\xa9", 4), "\"caf\\u00c3\\u00a9\" 4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stack.getItemString(), c.text);
        // Reading starts from a new stack, so the comparison covers the parts the text leaves out
        // as well.
        ItemStack back;
        back.deSerialize(c.text);
        EXPECT_EQ(back, c.stack) << c.text;
    }
    EXPECT_EQ(ItemStack().getItemString(), "");
}

TEST(ItemString, AliasesToolsAndEmptyStacks)
{
    CItemDefManager idef;
    ItemDefinition pick;
    pick.name = "default:pick";
    pick.type = ITEM_TOOL;
    idef.registerItem(pick);
    // The alias is resolved before the tool rule applies: "pick 5 30" becomes default:pick, and
    // the count of 5 is cut to 1 because that item is a tool.
    idef.registerAlias("pick", "default:pick");

    ItemStack s;
    s.deSerialize("pick 5 30", &idef);
    EXPECT_EQ(s.name, "default:pick");
    EXPECT_EQ(s.count, 1) << "a tool counts 1";
    EXPECT_EQ(s.wear, 30);

    // A count of zero makes the stack empty and clears the name too, not just the number.
    s.deSerialize("default:stone 0", &idef);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.name, "");

    // The constructor follows the same rules as the text: the alias is replaced and the count of 9
    // becomes 1. A count without a name, as in the last check, is an empty stack.
    ItemStack made("pick", 9, 2, "", &idef);
    EXPECT_EQ(made.name, "default:pick");
    EXPECT_EQ(made.count, 1);
    EXPECT_TRUE(ItemStack("", 4, 0, "x", &idef).empty());
}

TEST(ItemString, OldFormsAreRead)
{
    // The number after the name is a count, except for ToolItem, where it is the wear and the
    // count is 1. A count of 0 is read as 1 in the old node form, while in the present form it
    // empties the stack. The material form gives a number in place of a name, and 2 ends up as
    // unknown_block.
    struct Case {
        const char* text;
        const char* name;
        u16 count;
        u16 wear;
    } cases[] = {
        {"NodeItem \"default:dirt\" 7", "default:dirt", 7, 0},
        {"node \"default:dirt\" 0", "default:dirt", 1, 0},
        {"CraftItem \"default:stick\" 12", "default:stick", 12, 0},
        {"craft default:stick 3", "default:stick", 3, 0},
        {"ToolItem \"default:pick\" 1234", "default:pick", 1, 1234},
        {"MaterialItem2 2 11", "unknown_block", 11, 0},
    };
    for (const Case& c : cases) {
        ItemStack s;
        s.deSerialize(c.text);
        EXPECT_EQ(s.name, c.name) << c.text;
        EXPECT_EQ(s.count, c.count) << c.text;
        EXPECT_EQ(s.wear, c.wear) << c.text;
    }
}

TEST(ItemString, NamesThatAreOldFormKeywordsReadBackAsNames)
{
    // An old form can name an item after a keyword ("craft MBOItem 2"); written out it must
    // stay that item, not turn into the keyword's form when read again.
    for (const char* text : {"craft MBOItem 2", "craft tool 4", "NodeItem \"CraftItem\" 3", "\"node\" 5"}) {
        ItemStack first;
        first.deSerialize(text);
        // "craft tool 4" gives an item called "tool". Written as a bare word, it would start the
        // old tool form on the next reading and the 4 would no longer be a count.
        ItemStack again;
        // An ASSERT, since after an exception the second stack has nothing worth comparing.
        ASSERT_NO_THROW(again.deSerialize(first.getItemString())) << text << " -> " << first.getItemString();
        EXPECT_EQ(again.name, first.name) << text;
        EXPECT_EQ(again.count, first.count) << text;
    }
}

TEST(ItemString, NumbersReadTheirLeadingDigitsAndATextOverAStackReplacesAllOfIt)
{
    // Reading stops at the first character that is not a digit: "5x" is 5 and "x" is 0. Leading
    // zeros do not mean octal, so "010" is 10. The largest count that fits 16 bits, 65535, is
    // taken as it is.
    const struct {
        const char* text;
        u16 count;
        u16 wear;
    } cases[] = {
        {"stone +5", 5, 0},       {"stone 5x 7y", 5, 7},  {"stone 65535 0", 65535, 0},
        {"stone -0 3", 0, 0},     {"stone x 3", 0, 0},    {"stone 2 +", 2, 0},
        {"stone 007 010", 7, 10},
    };
    for (const auto& c : cases) {
        // Whatever the stack held before, the text gives all of it.
        ItemStack s = stack("book", 9, 9, "m", "T", "A");
        // Not a part of the text form, so it shows that reading also resets fields the text cannot
        // name.
        s.addmagic = "fire";
        s.deSerialize(c.text);
        // A count of 0 is expected to give a completely default stack, with the old title and
        // author gone as well.
        const ItemStack expected = c.count ? stack("stone", c.count, c.wear) : ItemStack();
        EXPECT_EQ(s, expected) << c.text;
    }
}

// The inputs cover text right after a closing quote, quotes left open, a keyword whose form is
// refused, and numbers out of range. 70000 does not fit a 16-bit count and a wear of -3 is
// negative, although "-0" is accepted in the test above.
TEST(ItemString, MalformedTextIsASerializationError)
{
    for (const char* text : {"\"default:stone\"x 5", "MBOItem 1", "\"unterminated", "name 70000", "name 1 -3",
                             "name 1 0 \"bad", "ToolItem \"open", "MaterialItem 99999 1", "MaterialItem x"}) {
        ItemStack s;
        EXPECT_THROW(s.deSerialize(text), SerializationError) << text;
    }
}

TEST(ItemStack, ClearKeepsTitleAndAuthor)
{
    ItemStack s = stack("book", 3, 1, "m", "T", "A");
    // These four fields are not arguments of the stack() helper, so they are set by hand to give
    // clear() something to reset.
    s.effecttime = 5;
    s.addlv = 2;
    s.recvtime = 9;
    s.addmagic = "fire";
    s.clear();
    EXPECT_EQ(s, stack("", 0, 0, "", "T", "A"));

    // Reading an item string describes the whole stack: no title of an earlier content survives.
    s.deSerialize("default:stone 5");
    EXPECT_EQ(s, stack("default:stone", 5));
}

TEST(Inventory, ListFromMessageWithOutOfRangeSlots)
{
    // Has to be in place before from() runs, because that is when the receive time is stamped on
    // the stack in slot 3.
    FixedClock clock(1000000000);
    proto::PROTO_INVENTORY msg;
    proto::PROTO_INVENTORY_LIST* l = addList(msg, "main", 10);
    addStack(l, 3, "default:stone", 5)->set_effecttime(3600);
    // The list has slots 0 to 9, so 12 and -1 are both outside. Such entries are skipped and the
    // rest of the list is still read.
    addStack(l, 12, "default:dirt", 1);
    addStack(l, -1, "default:dirt", 1);
    proto::PROTO_ITEMSTACK* last = addStack(l, 4, "default:book", 1);
    last->set_title("T");
    last->set_author("A");
    last->set_addlv(3);
    last->set_addmagic("magic");
    // The second entry for slot 4 carries no title, author or effect time. As the result shows
    // none either, the stack is replaced and not merged.
    addStack(l, 4, "default:book", 2)->set_wear(7);
    proto::PROTO_INVENTORY_LIST* bag = addList(msg, "bag", 2);
    bag->set_m_unlocknum(1);

    Inventory inv(nullptr);
    inv.from(&msg);
    InventoryList* main = inv.getList("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getSize(), 10u);
    // Five entries leave two used slots: two are out of range and two share slot 4.
    EXPECT_EQ(main->getUsedSlots(), 2u);
    EXPECT_EQ(main->getItem(3).name, "default:stone");
    EXPECT_EQ(main->getItem(3).effecttime, 3600u);
    EXPECT_EQ(main->getItem(3).recvtime, 1000000000u);
    EXPECT_EQ(main->getItem(4).count, 2) << "a later entry for a slot wins";
    // Only the stack with an effect time gets a receive time; this one has none and stays at 0.
    EXPECT_EQ(main->getItem(4).recvtime, 0u);
    EXPECT_EQ(main->getItem(4).title, "") << "the later entry replaces the whole stack";
    EXPECT_EQ(main->getUnlockNum(), 0);
    EXPECT_EQ(inv.getList("bag")->getUnlockNum(), 1);
    EXPECT_EQ(inv.getListIndex("bag"), 1);
    EXPECT_EQ(inv.getRecycleList("main"), nullptr);
}

TEST(Inventory, HugeListSizesFromTheServerAreCut)
{
    proto::PROTO_INVENTORY msg;
    proto::PROTO_INVENTORY_LIST* l = addList(msg, "main", 2000000000);
    addStack(l, 5, "default:stone", 1);
    // Slots count from 0, so this index is one past the last slot of a list cut to the maximum.
    // That leaves the stack in slot 5 as the only used one.
    addStack(l, static_cast<int>(INVENTORY_LIST_MAX_SIZE), "default:stone", 1);
    // A negative size gives an empty list and not a huge unsigned one.
    addList(msg, "neg", -5);
    Inventory inv(nullptr);
    inv.from(&msg);
    EXPECT_EQ(inv.getList("main")->getSize(), INVENTORY_LIST_MAX_SIZE);
    EXPECT_EQ(inv.getList("main")->getUsedSlots(), 1u);
    EXPECT_EQ(inv.getList("neg")->getSize(), 0u);
}

TEST(Inventory, ManyListsFromTheServerShareOneSlotCap)
{
    // A hundred full-size lists: far past what one inventory may hold.
    proto::PROTO_INVENTORY msg;
    // The first list is small and has a stack in its last slot, so any cut to it would show. The
    // hotbar comes last, after the cap is used up.
    addStack(addList(msg, "main", 32), 31, "default:stone", 1);
    for (int i = 0; i < 100; ++i)
        addStack(addList(msg, "l" + std::to_string(i), static_cast<int>(INVENTORY_LIST_MAX_SIZE)), 1000, "x", 1);
    addStack(addList(msg, "hotbar", 8), 0, "default:torch", 1);

    // Normal and recycle lists are filled by different calls, and the cap has to hold for both.
    for (bool recycle : {false, true}) {
        Inventory inv(nullptr);
        recycle ? inv.recycleFrom(&msg) : inv.from(&msg);
        const std::vector<InventoryList*>& lists = recycle ? inv.getRecycleLists() : inv.getLists();
        // One main list, 100 large ones and the hotbar. Lists that get no slots must remain, since
        // they are looked up by name and index.
        ASSERT_EQ(lists.size(), 102u) << "every list is kept, by name";
        u64 total = 0;
        for (const InventoryList* list : lists)
            total += list->getSize();
        // Equal to the cap and not just below it: the slots are handed out to the last one before
        // later lists get none.
        EXPECT_EQ(total, INVENTORY_MAX_SLOTS);
        EXPECT_EQ(lists[0]->getSize(), 32u) << "lists in message order take the cap first";
        EXPECT_EQ(lists[0]->getItem(31).name, "default:stone");
        EXPECT_EQ(lists[1]->getSize(), INVENTORY_LIST_MAX_SIZE);
        EXPECT_EQ(lists[1]->getItem(1000).name, "x");
        EXPECT_EQ(lists.back()->getName(), "hotbar");
        EXPECT_EQ(lists.back()->getSize(), 0u) << "nothing is left for the last list";
    }

    // The text form reads an inventory that fills the cap exactly and refuses one slot more.
    std::string full;
    // Steps by the size of a full list, so the text fills the cap exactly only while the cap is a
    // multiple of that size. The running total in the name keeps the lists apart.
    for (u32 total = 0; total < INVENTORY_MAX_SLOTS; total += INVENTORY_LIST_MAX_SIZE)
        full += "List l" + std::to_string(total) + " " + std::to_string(INVENTORY_LIST_MAX_SIZE) +
                "\nEndInventoryList\n";
    Inventory inv(nullptr);
    std::istringstream fits(full + "EndInventory\n");
    inv.deSerialize(fits);
    EXPECT_EQ(inv.getLists().size(), INVENTORY_MAX_SLOTS / INVENTORY_LIST_MAX_SIZE);
    std::istringstream over(full + "List more 1\nEndInventoryList\nEndInventory\n");
    try {
        // Only one slot more than the text that was just accepted, which puts the limit exactly at
        // the cap.
        inv.deSerialize(over);
        ADD_FAILURE() << "an inventory over the cap was read";
    } catch (const SerializationError& e) {
        EXPECT_NE(std::string(e.what()).find("inventory too large"), std::string::npos) << e.what();
    }
}

TEST(Inventory, RecycleListsAreSeparateAndNeverCopied)
{
    proto::PROTO_INVENTORY main;
    addStack(addList(main, "main", 4), 0, "a", 1);
    proto::PROTO_INVENTORY recycle;
    addStack(addList(recycle, "recycle", 3), 2, "b", 1);
    // Two lists of the same name in one message, of 3 and 5 slots, to see which one the lookup
    // returns.
    addList(recycle, "recycle", 5);

    Inventory inv(nullptr);
    inv.from(&main);
    inv.recycleFrom(&recycle);
    ASSERT_NE(inv.getRecycleList("recycle"), nullptr);
    EXPECT_EQ(inv.getRecycleList("recycle")->getSize(), 5u) << "the last list of the name";
    EXPECT_EQ(inv.getList("recycle"), nullptr);

    inv.from(&main);
    EXPECT_NE(inv.getRecycleList("recycle"), nullptr) << "from leaves the recycle lists";

    // The copy has no recycle lists and still compares equal, so the comparison looks at the
    // normal lists only. A new copy also starts as unchanged, while assigning to an existing
    // inventory marks it as changed.
    Inventory copy(inv);
    EXPECT_EQ(copy.getRecycleList("recycle"), nullptr);
    EXPECT_FALSE(copy.changed());
    EXPECT_TRUE(copy == inv);

    Inventory target(nullptr);
    target.recycleFrom(&recycle);
    target = inv;
    EXPECT_TRUE(target.changed());
    EXPECT_NE(target.getRecycleList("recycle"), nullptr) << "assignment keeps the target's own";
    EXPECT_EQ(target.getList("main")->getItem(0).name, "a");
}

TEST(Inventory, AddList)
{
    Inventory inv(nullptr);
    // A name with a space is refused with a null result. In the text form name and size are words
    // on one line, so the name could not be read back.
    EXPECT_EQ(inv.addList("two words", 3), nullptr);
    inv.addList("craft", 9);
    InventoryList* main = inv.addList("main", 24);
    main->getItem(0) = stack("x", 1);
    EXPECT_EQ(inv.addList("main", 24), main) << "same size: the list stays";
    // Another size gives a new, empty list under the old name, and the stack in slot 0 is lost.
    // The list keeps its place, index 1 after "craft", and only the new pointer is used from here
    // on.
    InventoryList* bigger = inv.addList("main", 32);
    EXPECT_EQ(bigger->getSize(), 32u);
    EXPECT_TRUE(bigger->getItem(0).empty());
    EXPECT_EQ(inv.getListIndex("main"), 1);
}

TEST(Inventory, TextFormRoundTrip)
{
    Inventory inv(nullptr);
    InventoryList* main = inv.addList("main", 3);
    main->setWidth(3);
    main->getItem(0) = stack("default:stone", 99);
    // Slot 1 is left empty between two stacks. It has to be written as "Empty", or the book would
    // move up from slot 2 when read.
    main->getItem(2) = stack("book", 1, 0, "", "A \"quoted\" title", "me");
    inv.addList("empty", 0);

    std::ostringstream os;
    inv.serialize(os);
    EXPECT_EQ(os.str(),
              "List main 3\nWidth 3\nItem default:stone 99\nEmpty\nItem book 1 0  \"A \\\"quoted\\\" title\" me\n"
              "EndInventoryList\nList empty 0\nWidth 0\nEndInventoryList\nEndInventory\n");

    Inventory back(nullptr);
    // The extra text shows how far the reader goes: it must take the line break after EndInventory
    // and nothing beyond it, so that whatever follows can be read from the same stream.
    std::istringstream is(os.str() + "trailing data");
    back.deSerialize(is);
    EXPECT_TRUE(back == inv);
    std::string rest;
    std::getline(is, rest);
    EXPECT_EQ(rest, "trailing data") << "reading stops after EndInventory";

    // The same from a byte block.
    const std::string bytes = os.str() + "trailing data";
    BufReader reader(bytes);
    Inventory fromBytes(nullptr);
    fromBytes.deSerialize(reader);
    EXPECT_TRUE(fromBytes == inv);
    EXPECT_EQ(reader.getRawString(reader.remaining()), "trailing data");
}

// Headers and widths read as words and numbers do from a stream: extra spaces and a plus
// sign are taken, the rest of a line after its number is ignored.
TEST(Inventory, TextFormSpacingAndSigns)
{
    // The list has 2 slots but one item line. Slots without a line stay empty, so a short list is
    // accepted, while one with too many lines is an error.
    const std::string text =
        "List  main   2 more\nWidth +4\nItem default:stone 3\nEndInventoryList\nList craft +1\nEndInventoryList\n"
        "EndInventory\n";
    std::istringstream is(text);
    Inventory fromStream(nullptr);
    fromStream.deSerialize(is);
    BufReader reader(text);
    Inventory fromBytes(nullptr);
    fromBytes.deSerialize(reader);
    for (const Inventory* inv : {&fromStream, &fromBytes}) {
        ASSERT_EQ(inv->getLists().size(), 2u);
        const InventoryList* main = inv->getList("main");
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->getSize(), 2u);
        EXPECT_EQ(main->getWidth(), 4u);
        EXPECT_EQ(main->getItem(0), stack("default:stone", 3));
        ASSERT_NE(inv->getList("craft"), nullptr);
        EXPECT_EQ(inv->getList("craft")->getSize(), 1u);
    }
}

TEST(Inventory, MalformedTextIsASerializationError)
{
    // The message is matched as a part of the thrown text, so an empty one accepts any wording and
    // checks the exception type alone. The size 99999999 is a valid number and fails on the limit,
    // while the one with twenty nines does not fit 64 bits and already fails as a header. An
    // "Empty" line takes up a slot like an item does, so a list of size 0 accepts neither.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"Bogus\n", "invalid inventory specifier: Bogus"},
        {"\n", "invalid inventory specifier: "},
        {"List main 1\nItem a\nItem b\nEndInventoryList\nEndInventory\n", "too many items"},
        {"List main 0\nEmpty\nEndInventoryList\nEndInventory\n", "too many items"},
        {"List main 0\nItem a\nEndInventoryList\nEndInventory\n", "too many items"},
        {"List main 2\nWidth x\nEndInventoryList\nEndInventory\n", "incorrect width property"},
        {"List main 99999999\nEndInventoryList\nEndInventory\n", "inventory list too large"},
        {"List main\nEndInventoryList\nEndInventory\n", "invalid inventory list header"},
        {"List main 1\nItem \"bad\nEndInventoryList\nEndInventory\n", ""},
        {"List main +-2\nEndInventoryList\nEndInventory\n", "invalid inventory list header"},
        {"List main -1\nEndInventoryList\nEndInventory\n", "invalid inventory list header"},
        {"List main 99999999999999999999\nEndInventory\n", "invalid inventory list header"},
        {"List main 2\nWidth\nEndInventoryList\nEndInventory\n", "incorrect width property"},
    };
    for (const Case& c : cases) {
        for (bool stream : {true, false}) {
            // A new inventory for each reader, so nothing left from a failed read can affect the
            // next one.
            Inventory inv(nullptr);
            std::istringstream is(c.text);
            const std::string bytes = c.text;
            BufReader reader(bytes);
            try {
                if (stream)
                    inv.deSerialize(is);
                else
                    inv.deSerialize(reader);
                // Reached only if no exception came. Without it, text that is wrongly accepted
                // would pass unnoticed.
                ADD_FAILURE() << "accepted: " << c.text;
            } catch (const SerializationError& e) {
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            }
        }
    }
}

TEST(InventoryAction, TextForms)
{
    IMoveAction move;
    move.count = 12;
    // One location is set by its setter and the other from text, so the written action covers both
    // ways of filling one.
    move.from_inv.setNodeMeta(v3s16(10, 5, -7));
    move.from_list = "main";
    move.from_i = 3;
    move.to_inv.deSerialize("current_player");
    move.to_list = "main";
    move.to_i = 0;
    EXPECT_EQ(move.toString(), "Move 12 nodemeta:10,5,-7 main 3 current_player main 0");

    IDropAction drop;
    drop.count = 1;
    drop.from_inv.setPlayer("bob");
    drop.from_list = "main";
    drop.from_i = 2;
    EXPECT_EQ(drop.toString(), "Drop 1 player:bob main 2");

    ICraftAction craft;
    craft.count = 4;
    craft.craft_inv.setDetached("bench");
    EXPECT_EQ(craft.toString(), "Craft 4 detached:bench");

    std::istringstream is(move.toString());
    auto back = InventoryAction::deSerialize(is);
    // The type is asserted first, as a wrong kind of action would make the text comparison below
    // pointless.
    ASSERT_EQ(back->getType(), IACTION_MOVE);
    EXPECT_EQ(back->toString(), move.toString());
    // The bad texts are an unknown location, an unknown action word, a count that does not fit 16
    // bits, a position with two coordinates in place of three, and an action that ends after its
    // name.
    for (const char* bad : {"Move 1 nowhere main 0 current_player main 0", "Jump 3", "Move 70000 current_player a 0 current_player b 0",
                            "Drop 1 nodemeta:1,2 main 0", "Craft"}) {
        std::istringstream bis(bad);
        EXPECT_THROW(InventoryAction::deSerialize(bis), SerializationError) << bad;
    }
}

TEST(InventoryLocation, EqualityAndText)
{
    InventoryLocation a, b;
    EXPECT_FALSE(a == b) << "undefined locations are never equal";
    a.setCurrentPlayer();
    b.deSerialize("current_player");
    EXPECT_TRUE(a == b);
    a.setNodeMeta(v3s16(1, -2, 3));
    b.deSerialize("nodemeta:1,-2,3");
    EXPECT_TRUE(a == b);
    // The detached name has the same characters as the position, so the two differ only in their
    // type. That must be enough to make them unequal.
    b.setDetached("1,-2,3");
    EXPECT_FALSE(a == b);
    EXPECT_EQ(b.dump(), "detached:1,-2,3");
    InventoryLocation u;
    EXPECT_EQ(u.dump(), "undefined");
}
