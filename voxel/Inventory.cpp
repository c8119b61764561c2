#include "Inventory.h"
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include "IItemDefManager.h"
#include "log.h"
#include "packet_common.pb.h"
#include "util/serialize.h"

namespace {

std::function<u32()>& clockSource()
{
    static std::function<u32()> clock = [] { return static_cast<u32>(std::time(nullptr)); };
    return clock;
}

// A text part goes out unchanged when every byte is printable ASCII other than the
// double quote (the empty text included), else as a JSON string literal.
std::string quoteIfNeeded(const std::string& s)
{
    for (unsigned char c : s) {
        if (c < '!' || c > '~' || c == '"')
            return serializeJsonString(s);
    }
    return s;
}

// Words that, written bare as an item name, select one of the old item-string forms.
bool isLegacyItemKeyword(const std::string& name)
{
    static const char* const keywords[] = {"MaterialItem", "MaterialItem2", "MaterialItem3", "MBOItem",
                                           "node",         "NodeItem",      "craft",         "CraftItem",
                                           "tool",         "ToolItem"};
    for (const char* k : keywords)
        if (name == k)
            return true;
    return false;
}

// Reads up to the next space or the end of the input.
std::string readPlainWord(std::istream& is)
{
    std::string word;
    for (int c = is.peek(); c != EOF && c != ' '; c = is.peek())
        word.push_back(static_cast<char>(is.get()));
    return word;
}

// A text word: a JSON string literal when it starts with a double quote. Its \u00XX escapes
// are raw bytes (the writer escapes each byte of a UTF-8 text on its own), so a text reads
// back byte for byte as it was written.
std::string readTextWord(std::istream& is)
{
    if (is.peek() == '"')
        return deSerializeJsonString(is);
    return readPlainWord(is);
}

// Consumes the single space before the next part; false at the end of the input.
bool nextPart(std::istream& is)
{
    int c = is.peek();
    if (c == EOF)
        return false;
    if (c != ' ')
        throw SerializationError("Unexpected text in item string");
    is.get();
    return true;
}

u16 parseU16(const std::string& word, const char* what)
{
    if (word.empty())
        return 0;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str())
        return 0; // not a number: reads as 0, as the item string format always did
    if (v < 0 || v > 0xFFFF)
        throw SerializationError(std::string("item ") + what + " out of range: " + word);
    return static_cast<u16>(v);
}

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Old item strings: a quoted (or bare) name followed by one number.
void readLegacyQuoted(std::istream& is, std::string& name, std::string& number)
{
    std::string all;
    std::getline(is, all, '\n');
    size_t q1 = all.find('"');
    size_t rest = 0;
    if (q1 != std::string::npos) {
        size_t q2 = all.find('"', q1 + 1);
        if (q2 == std::string::npos)
            throw SerializationError("unterminated item name");
        name = all.substr(q1 + 1, q2 - q1 - 1);
        rest = q2 + 1;
    } else {
        std::string t = trim(all);
        size_t sp = t.find(' ');
        name = t.substr(0, sp);
        all = t;
        rest = sp == std::string::npos ? t.size() : sp;
    }
    number = trim(all.substr(rest));
}

} // namespace

// ---- ItemStack ------------------------------------------------------------------------

ItemStack::ItemStack(const std::string& name_, u16 count_, u16 wear_, const std::string& metadata_,
                     IItemDefManager* itemdef)
    : name(itemdef ? itemdef->getAlias(name_) : name_), count(count_), wear(wear_), metadata(metadata_)
{
    if (name.empty() || count == 0)
        clear();
    else if (itemdef && itemdef->get(name).type == 3)
        count = 1;
}

void ItemStack::clear()
{
    name.clear();
    count = 0;
    wear = 0;
    metadata.clear();
    effecttime = 0;
    addlv = 0;
    recvtime = 0;
    addmagic.clear();
}

void ItemStack::serialize(std::ostream& os) const
{
    if (empty())
        return;
    int parts = 2;
    if (!author.empty())
        parts = 6;
    else if (!title.empty())
        parts = 5;
    else if (!metadata.empty())
        parts = 4;
    else if (wear != 0)
        parts = 3;
    else if (count == 1)
        parts = 1;

    // A name that reads as an old-form keyword when bare goes out quoted, so it reads back
    // as the name it is.
    os << (isLegacyItemKeyword(name) ? serializeJsonString(name) : quoteIfNeeded(name));
    if (parts >= 2)
        os << " " << count;
    if (parts >= 3)
        os << " " << wear;
    if (parts >= 4)
        os << " " << quoteIfNeeded(metadata);
    if (parts >= 5)
        os << " " << quoteIfNeeded(title);
    if (parts >= 6)
        os << " " << quoteIfNeeded(author);
}

std::string ItemStack::getItemString() const
{
    std::ostringstream os;
    serialize(os);
    return os.str();
}

void ItemStack::deSerialize(std::istream& is, IItemDefManager* itemdef)
{
    // The text describes the whole stack: nothing of an earlier content survives.
    *this = ItemStack();

    bool quoted = false;
    if (is.peek() == '"') {
        name = deSerializeJsonString(is);
        quoted = true;
        int c = is.peek();
        if (c != EOF && c != ' ')
            throw SerializationError("Unexpected text after item name");
    } else {
        name = readPlainWord(is);
    }

    // The old forms are chosen by a bare keyword only; a quoted name is always a name.
    const bool legacy = !quoted && isLegacyItemKeyword(name);
    if (legacy && (name == "MaterialItem" || name == "MaterialItem2")) {
        // Old node items by numeric id; the old id table is not kept, so the node is unknown.
        long material = -1;
        long materialcount = 0;
        if (!(is >> material >> materialcount))
            throw SerializationError("invalid " + name);
        if (material < 0 || material > 0xfff)
            throw SerializationError("Too large material number");
        name = "unknown_block";
        if (itemdef)
            name = itemdef->getAlias(name);
        count = materialcount < 0 || materialcount > 0xFFFF ? 0 : static_cast<u16>(materialcount);
    } else if (legacy && name == "MBOItem") {
        throw SerializationError("MBOItem not supported anymore");
    } else if (legacy && (name == "node" || name == "NodeItem" || name == "MaterialItem3" ||
                          name == "craft" || name == "CraftItem")) {
        std::string number;
        readLegacyQuoted(is, name, number);
        if (itemdef)
            name = itemdef->getAlias(name);
        count = parseU16(number, "count");
        if (count == 0)
            count = 1;
    } else if (legacy) {  // "tool" or "ToolItem"
        std::string number;
        readLegacyQuoted(is, name, number);
        if (itemdef)
            name = itemdef->getAlias(name);
        count = 1;
        wear = parseU16(number, "wear");
    } else {
        if (itemdef)
            name = itemdef->getAlias(name);
        count = 1;
        do {
            if (!nextPart(is))
                break;
            std::string countStr = readPlainWord(is);
            if (countStr.empty())
                break;
            count = parseU16(countStr, "count");
            if (!nextPart(is))
                break;
            std::string wearStr = readPlainWord(is);
            if (wearStr.empty())
                break;
            wear = parseU16(wearStr, "wear");
            if (!nextPart(is))
                break;
            metadata = readTextWord(is);
            if (!nextPart(is))
                break;
            title = readTextWord(is);
            if (!nextPart(is))
                break;
            author = readTextWord(is);
        } while (false);
    }

    if (name.empty() || count == 0) {
        clear();
    } else if (itemdef && itemdef->get(name).type == 3) {
        count = 1;
    }
}

void ItemStack::deSerialize(const std::string& str, IItemDefManager* itemdef)
{
    std::istringstream is(str, std::ios::binary);
    deSerialize(is, itemdef);
}

// ---- InventoryList --------------------------------------------------------------------

InventoryList::InventoryList(const std::string& name, u32 size, IItemDefManager* itemdef)
    : m_items(size), m_size(size), m_name(name), m_itemdef(itemdef)
{
}

u32 InventoryList::getUsedSlots() const
{
    u32 used = 0;
    for (const ItemStack& item : m_items)
        if (item.count > 0)
            ++used;
    return used;
}

void InventoryList::clearItems()
{
    m_items.assign(m_size, ItemStack());
}

void InventoryList::from(const proto::PROTO_INVENTORY_LIST* msg, u32 nowSeconds, u32 maxSlots)
{
    m_name = msg->m_name();
    m_width = msg->m_width() < 0 ? 0 : static_cast<u32>(msg->m_width());
    s32 size = msg->m_size();
    if (size < 0) {
        errorstream << "InventoryList: list \"" << m_name << "\" with negative size " << size << std::endl;
        size = 0;
    } else if (static_cast<u32>(size) > INVENTORY_LIST_MAX_SIZE) {
        errorstream << "InventoryList: list \"" << m_name << "\" of " << size << " slots cut to "
                    << INVENTORY_LIST_MAX_SIZE << std::endl;
        size = INVENTORY_LIST_MAX_SIZE;
    }
    if (static_cast<u32>(size) > maxSlots)
        size = static_cast<s32>(maxSlots);
    m_size = static_cast<u32>(size);
    m_unlocknum = msg->m_unlocknum();
    m_items.assign(m_size, ItemStack());

    for (int i = 0; i < msg->itemlist_size(); ++i) {
        const proto::PROTO_ITEMSTACK& src = msg->itemlist(i);
        u32 pos = static_cast<u32>(src.pos());
        if (pos >= m_items.size())
            continue;
        ItemStack stack;
        stack.name = src.name();
        stack.count = static_cast<u16>(src.count());
        stack.wear = static_cast<u16>(src.wear());
        stack.metadata = src.metadata();
        stack.title = src.title();
        stack.author = src.author();
        stack.effecttime = static_cast<u32>(src.effecttime());
        stack.addlv = static_cast<u32>(src.addlv());
        stack.addmagic = src.addmagic();
        stack.recvtime = src.effecttime() > 0 ? nowSeconds : 0;
        m_items[pos] = stack;
    }
}

void InventoryList::serialize(std::ostream& os) const
{
    os << "Width " << m_width << "\n";
    for (const ItemStack& item : m_items) {
        if (item.empty()) {
            os << "Empty";
        } else {
            os << "Item ";
            item.serialize(os);
        }
        os << "\n";
    }
    os << "EndInventoryList\n";
}

void InventoryList::deSerialize(std::istream& is)
{
    clearItems();
    m_width = 0;
    u32 itemIndex = 0;
    std::string line;
    while (std::getline(is, line, '\n')) {
        std::istringstream iss(line, std::ios::binary);
        std::string word;
        std::getline(iss, word, ' ');
        if (word == "EndInventoryList" || word == "end")
            return;
        if (word == "Width") {
            long width = -1;
            iss >> width;
            if (iss.fail() || width < 0)
                throw SerializationError("incorrect width property");
            m_width = static_cast<u32>(width);
        } else if (word == "Item") {
            if (itemIndex >= getSize())
                throw SerializationError("too many items");
            ItemStack item;
            item.deSerialize(iss, m_itemdef);
            m_items[itemIndex++] = item;
        } else if (word == "Empty") {
            if (itemIndex >= getSize())
                throw SerializationError("too many items");
            m_items[itemIndex++].clear();
        }
    }
}

// ---- Inventory ------------------------------------------------------------------------

Inventory::Inventory(IItemDefManager* itemdef) : m_itemdef(itemdef) {}

Inventory::~Inventory()
{
    clear();
    clearRecycle();
}

Inventory::Inventory(const Inventory& other) : m_itemdef(other.m_itemdef)
{
    for (const InventoryList* list : other.m_lists)
        m_lists.push_back(new InventoryList(*list));
    m_changed = false;
}

Inventory& Inventory::operator=(const Inventory& other)
{
    if (this == &other)
        return *this;
    clear();
    m_itemdef = other.m_itemdef;
    for (const InventoryList* list : other.m_lists)
        m_lists.push_back(new InventoryList(*list));
    m_changed = true;
    return *this;
}

bool Inventory::operator==(const Inventory& o) const
{
    if (m_lists.size() != o.m_lists.size())
        return false;
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (!(*m_lists[i] == *o.m_lists[i]))
            return false;
    return true;
}

void Inventory::clear()
{
    for (InventoryList* list : m_lists)
        delete list;
    m_lists.clear();
    m_changed = true;
}

void Inventory::clearRecycle()
{
    for (InventoryList* list : m_recycleLists)
        delete list;
    m_recycleLists.clear();
}

InventoryList* Inventory::getList(const std::string& name)
{
    int i = getListIndex(name);
    return i < 0 ? nullptr : m_lists[i];
}

const InventoryList* Inventory::getList(const std::string& name) const
{
    int i = getListIndex(name);
    return i < 0 ? nullptr : m_lists[i];
}

InventoryList* Inventory::getRecycleList(const std::string& name)
{
    for (auto it = m_recycleLists.rbegin(); it != m_recycleLists.rend(); ++it)
        if ((*it)->getName() == name)
            return *it;
    return nullptr;
}

int Inventory::getListIndex(const std::string& name) const
{
    for (size_t i = 0; i < m_lists.size(); ++i)
        if (m_lists[i]->getName() == name)
            return static_cast<int>(i);
    return -1;
}

InventoryList* Inventory::addList(const std::string& name, u32 size)
{
    m_changed = true;
    if (size > INVENTORY_LIST_MAX_SIZE)
        size = INVENTORY_LIST_MAX_SIZE;
    int i = getListIndex(name);
    if (i >= 0) {
        if (m_lists[i]->getSize() != size) {
            delete m_lists[i];
            m_lists[i] = new InventoryList(name, size, m_itemdef);
        }
        return m_lists[i];
    }
    if (name.find(' ') != std::string::npos)
        return nullptr;
    auto* list = new InventoryList(name, size, m_itemdef);
    m_lists.push_back(list);
    return list;
}

bool Inventory::deleteList(const std::string& name)
{
    int i = getListIndex(name);
    if (i < 0)
        return false;
    m_changed = true;
    delete m_lists[i];
    m_lists.erase(m_lists.begin() + i);
    return true;
}

void Inventory::fillLists(std::vector<InventoryList*>& lists, const proto::PROTO_INVENTORY* msg)
{
    u32 now = Inventory::now();
    // Every list is kept by name (screens look them up), but slots come from one budget,
    // so that a message of many small list records cannot make a huge inventory.
    u32 left = INVENTORY_MAX_SLOTS;
    bool cut = false;
    for (int i = 0; i < msg->m_lists_size(); ++i) {
        const proto::PROTO_INVENTORY_LIST& src = msg->m_lists(i);
        auto* list = new InventoryList(src.m_name(), 0, m_itemdef);
        list->from(&src, now, left);
        const u32 wanted = std::min(static_cast<u32>(std::max(src.m_size(), 0)), INVENTORY_LIST_MAX_SIZE);
        cut = cut || list->getSize() < wanted;
        left -= list->getSize();
        lists.push_back(list);
    }
    if (cut)
        errorstream << "Inventory: " << msg->m_lists_size() << " lists hold more than " << INVENTORY_MAX_SLOTS
                    << " slots; the later lists were cut" << std::endl;
}

void Inventory::from(const proto::PROTO_INVENTORY* msg)
{
    clear();
    if (msg)
        fillLists(m_lists, msg);
}

void Inventory::recycleFrom(const proto::PROTO_INVENTORY* msg)
{
    clearRecycle();
    if (msg)
        fillLists(m_recycleLists, msg);
}

void Inventory::serialize(std::ostream& os) const
{
    for (const InventoryList* list : m_lists) {
        os << "List " << list->getName() << " " << list->getSize() << "\n";
        list->serialize(os);
    }
    os << "EndInventory\n";
}

void Inventory::deSerialize(std::istream& is)
{
    clear();
    u32 totalSlots = 0;
    std::string line;
    while (std::getline(is, line, '\n')) {
        std::istringstream iss(line, std::ios::binary);
        std::string word;
        std::getline(iss, word, ' ');
        if (word == "EndInventory" || word == "end")
            return;
        if (word != "List")
            throw SerializationError("invalid inventory specifier: " + word);
        std::string listName;
        long listSize = -1;
        iss >> listName >> listSize;
        if (iss.fail() || listName.empty() || listSize < 0)
            throw SerializationError("invalid inventory list header: " + line);
        if (static_cast<unsigned long>(listSize) > INVENTORY_LIST_MAX_SIZE)
            throw SerializationError("inventory list too large: " + line);
        totalSlots += static_cast<u32>(listSize);
        if (totalSlots > INVENTORY_MAX_SLOTS)
            throw SerializationError("inventory too large: more than " + std::to_string(INVENTORY_MAX_SLOTS) +
                                     " slots at " + line);
        auto* list = new InventoryList(listName, static_cast<u32>(listSize), m_itemdef);
        m_lists.push_back(list);
        list->deSerialize(is);
    }
}

void Inventory::setClock(std::function<u32()> clock)
{
    clockSource() = clock ? std::move(clock) : [] { return static_cast<u32>(std::time(nullptr)); };
}

u32 Inventory::now()
{
    return clockSource()();
}
