#pragma once
// Item stacks, slot lists and inventories with the game's additions: a stack carries a
// title, an author, an effect time with the moment it was received, an add level and an
// add-magic text; a list knows how many locked cells are shown after its slots (the ones the
// player may still unlock); an inventory keeps the
// recycle bin's lists beside its own. Filled from protocol messages or read from the
// text form that node metadata and detached inventories use.
#include <ctime>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>
#include "irr_v3d.h"

class BufReader;
class IItemDefManager;
namespace proto {
class PROTO_INVENTORY;
class PROTO_INVENTORY_LIST;
class PROTO_ITEMSTACK;
} // namespace proto

// Slot count limit for lists from the server or from text: larger lists are cut to it.
constexpr u32 INVENTORY_LIST_MAX_SIZE = 1024;
// Slot count limit for all the lists of one inventory (and for its recycle lists): a message
// of many lists gives them slots in message order until the cap is spent, and text holding
// more is refused.
constexpr u32 INVENTORY_MAX_SLOTS = 16 * INVENTORY_LIST_MAX_SIZE;

struct ItemStack {
    std::string name;
    u16 count = 0;
    u16 wear = 0;
    std::string metadata;
    std::string title;
    std::string author;
    u32 effecttime = 0;
    u32 addlv = 0;
    // Seconds since 1970 when filled from a message with an effect time, else 0.
    u32 recvtime = 0;
    std::string addmagic;

    ItemStack() = default;
    ItemStack(const std::string& name, u16 count, u16 wear, const std::string& metadata, IItemDefManager* itemdef);

    bool empty() const { return count == 0; }
    // Resets everything except the title and the author.
    void clear();

    // Text parts that need quoting are JSON string literals, one \u00XX escape per byte
    // outside printable ASCII; reading takes each \u00XX escape back as that one raw byte.
    void serialize(std::ostream& os) const;
    std::string getItemString() const;
    // Throws SerializationError on malformed text.
    void deSerialize(std::string_view text, IItemDefManager* itemdef = nullptr);
    // Reads the rest of the stream as the stack's text.
    void deSerialize(std::istream& is, IItemDefManager* itemdef = nullptr);

    bool operator==(const ItemStack& o) const
    {
        return name == o.name && count == o.count && wear == o.wear && metadata == o.metadata && title == o.title &&
               author == o.author && effecttime == o.effecttime && addlv == o.addlv && recvtime == o.recvtime &&
               addmagic == o.addmagic;
    }
    bool operator!=(const ItemStack& o) const { return !(*this == o); }
};

class InventoryList {
public:
    InventoryList(const std::string& name, u32 size, IItemDefManager* itemdef);
    InventoryList(const InventoryList&) = default;
    InventoryList& operator=(const InventoryList&) = default;

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    u32 getSize() const { return static_cast<u32>(m_items.size()); }
    u32 getWidth() const { return m_width; }
    void setWidth(u32 width) { m_width = width; }
    // The locked cells drawn after the slots ("m_unlocknum" of the message).
    int getUnlockNum() const { return m_unlocknum; }
    void setUnlockNum(int n) { m_unlocknum = n; }
    // i must be below getSize().
    ItemStack& getItem(u32 i) { return m_items[i]; }
    const ItemStack& getItem(u32 i) const { return m_items[i]; }
    u32 getUsedSlots() const;
    u32 getFreeSlots() const { return getSize() - getUsedSlots(); }
    bool isListfull() const { return getFreeSlots() == 0; }
    void clearItems();

    // Slots from a message; stacks whose slot index lies outside the list are dropped.
    // nowSeconds gives the received time of stacks with an effect time. The list gets at
    // most maxSlots slots (the message's size is cut to it, and to INVENTORY_LIST_MAX_SIZE).
    void from(const proto::PROTO_INVENTORY_LIST* msg, u32 nowSeconds, u32 maxSlots = INVENTORY_LIST_MAX_SIZE);

    void serialize(std::ostream& os) const;
    // Reads lines up to and with "EndInventoryList" (or to the end); throws
    // SerializationError on malformed text.
    void deSerialize(std::istream& is);
    // The same from a byte block, leaving the reader after the lines it took.
    void deSerialize(BufReader& reader);

    bool operator==(const InventoryList& o) const
    {
        return m_name == o.m_name && m_width == o.m_width && m_unlocknum == o.m_unlocknum && m_items == o.m_items;
    }

private:
    friend class Inventory;
    template <class Lines>
    void readLines(Lines& lines);

    std::vector<ItemStack> m_items;
    u32 m_size;
    u32 m_width = 0;
    int m_unlocknum = 0;
    std::string m_name;
    IItemDefManager* m_itemdef;
};

class Inventory {
public:
    explicit Inventory(IItemDefManager* itemdef);
    ~Inventory();
    // Copies the lists, not the recycle lists; the copy is not marked changed.
    Inventory(const Inventory& other);
    // Replaces the lists; the target keeps its recycle lists and is marked changed.
    Inventory& operator=(const Inventory& other);

    void clear();
    void clearRecycle();
    InventoryList* getList(const std::string& name);
    const InventoryList* getList(const std::string& name) const;
    InventoryList* getRecycleList(const std::string& name);
    int getListIndex(const std::string& name) const;
    const std::vector<InventoryList*>& getLists() const { return m_lists; }
    const std::vector<InventoryList*>& getRecycleLists() const { return m_recycleLists; }
    // Null for a name holding a space; a list of another size is replaced in place.
    InventoryList* addList(const std::string& name, u32 size);
    bool deleteList(const std::string& name);

    void from(const proto::PROTO_INVENTORY* msg);
    void recycleFrom(const proto::PROTO_INVENTORY* msg);

    void serialize(std::ostream& os) const;
    // Reads lines up to and with "EndInventory" (or to the end); throws SerializationError
    // on malformed text (an inventory of more than INVENTORY_MAX_SLOTS slots among it), and
    // the lists read so far are kept.
    void deSerialize(std::istream& is);
    // The same from a byte block, leaving the reader after the lines it took.
    void deSerialize(BufReader& reader);

    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }
    IItemDefManager* getItemDef() const { return m_itemdef; }

    // Source of the current time in seconds (replaceable for tests).
    static void setClock(std::function<u32()> clock);
    static u32 now();

    bool operator==(const Inventory& o) const;

private:
    template <class Lines>
    void readLines(Lines& lines);
    void fillLists(std::vector<InventoryList*>& lists, const proto::PROTO_INVENTORY* msg);

    std::vector<InventoryList*> m_recycleLists;
    std::vector<InventoryList*> m_lists;
    IItemDefManager* m_itemdef;
    bool m_changed = false;
};
