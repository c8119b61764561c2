#include "Inventory.h"
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>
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
bool isLegacyItemKeyword(std::string_view name)
{
    // Views compare their lengths first: most names differ from every keyword by length.
    static constexpr std::string_view keywords[] = {"MaterialItem", "MaterialItem2", "MaterialItem3", "MBOItem",
                                                    "node",         "NodeItem",      "craft",         "CraftItem",
                                                    "tool",         "ToolItem"};
    for (std::string_view k : keywords)
        if (name == k)
            return true;
    return false;
}

// Item strings and inventory lines are read from the front of a text view, which each
// reader below leaves holding what follows.

int peekChar(std::string_view text)
{
    return text.empty() ? EOF : static_cast<unsigned char>(text.front());
}

// Reads up to the next space or the end of the input.
std::string_view readPlainWord(std::string_view& text)
{
    const size_t n = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, n);
    text.remove_prefix(n);
    return word;
}

// A text word: a JSON string literal when it starts with a double quote. Its \u00XX escapes
// are raw bytes (the writer escapes each byte of a UTF-8 text on its own), so a text reads
// back byte for byte as it was written.
std::string readTextWord(std::string_view& text)
{
    if (peekChar(text) == '"')
        return deSerializeJsonString(text);
    return std::string(readPlainWord(text));
}

// Consumes the single space before the next part; false at the end of the input.
bool nextPart(std::string_view& text)
{
    int c = peekChar(text);
    if (c == EOF)
        return false;
    if (c != ' ')
        throw SerializationError("Unexpected text in item string");
    text.remove_prefix(1);
    return true;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void skipSpace(std::string_view& text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
}

// A word ended by white space after skipping white space before it, as `stream >> string`.
std::string_view readSpacedWord(std::string_view& text)
{
    skipSpace(text);
    size_t n = 0;
    while (n < text.size() && !isSpace(text[n]))
        ++n;
    std::string_view word = text.substr(0, n);
    text.remove_prefix(n);
    return word;
}

// A decimal number after skipping white space, as `stream >> long`: false when there are
// no digits or the value does not fit.
bool readLong(std::string_view& text, long& value)
{
    skipSpace(text);
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || (digits.front() == '-' && text.front() == '+'))
        return false;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec != std::errc())
        return false;
    text.remove_prefix(static_cast<size_t>(result.ptr - text.data()));
    return true;
}

// The number at the front of a word as strtol reads it in base 10 (white space, a sign, then
// digits; what follows them is ignored).
u16 parseU16(std::string_view word, const char* what)
{
    std::string_view digits = word;
    skipSpace(digits);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    unsigned long v = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (result.ptr == digits.data())
        return 0; // not a number: reads as 0, as the item string format always did
    if (result.ec != std::errc() || v > 0xFFFF || (negative && v != 0))
        throw SerializationError(std::string("item ") + what + " out of range: " + std::string(word));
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

// Old item strings: a quoted (or bare) name followed by one number, up to the line's end.
void readLegacyQuoted(std::string_view& text, std::string& name, std::string& number)
{
    const size_t lineEnd = std::min(text.find('\n'), text.size());
    std::string all(text.substr(0, lineEnd));
    text.remove_prefix(lineEnd < text.size() ? lineEnd + 1 : lineEnd);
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

// The first word of an inventory line (up to its first space) and, in rest, what follows
// that space.
std::string_view lineKeyword(std::string_view line, std::string_view& rest)
{
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) {
        rest = std::string_view();
        return line;
    }
    rest = line.substr(space + 1);
    return line.substr(0, space);
}

// Lines of inventory text from a stream, without their '\n'.
class StreamLines {
public:
    explicit StreamLines(std::istream& is) : m_is(is) {}
    bool next(std::string_view& line)
    {
        if (!std::getline(m_is, m_line, '\n'))
            return false;
        line = m_line;
        return true;
    }

private:
    std::istream& m_is;
    std::string m_line;
};

// Lines of inventory text from a byte block, without their '\n'.
class BufferLines {
public:
    explicit BufferLines(BufReader& reader) : m_reader(reader) {}
    bool next(std::string_view& line) { return m_reader.getLine(line); }

private:
    BufReader& m_reader;
};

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

void ItemStack::deSerialize(std::string_view text, IItemDefManager* itemdef)
{
    // The text describes the whole stack: nothing of an earlier content survives.
    clear();
    title.clear();
    author.clear();

    bool quoted = false;
    if (peekChar(text) == '"') {
        name = deSerializeJsonString(text);
        quoted = true;
        int c = peekChar(text);
        if (c != EOF && c != ' ')
            throw SerializationError("Unexpected text after item name");
    } else {
        name.assign(readPlainWord(text));
    }

    // The old forms are chosen by a bare keyword only; a quoted name is always a name.
    const bool legacy = !quoted && isLegacyItemKeyword(name);
    if (legacy && (name == "MaterialItem" || name == "MaterialItem2")) {
        // Old node items by numeric id; the old id table is not kept, so the node is unknown.
        long material = -1;
        long materialcount = 0;
        if (!readLong(text, material) || !readLong(text, materialcount))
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
        readLegacyQuoted(text, name, number);
        if (itemdef)
            name = itemdef->getAlias(name);
        count = parseU16(number, "count");
        if (count == 0)
            count = 1;
    } else if (legacy) {  // "tool" or "ToolItem"
        std::string number;
        readLegacyQuoted(text, name, number);
        if (itemdef)
            name = itemdef->getAlias(name);
        count = 1;
        wear = parseU16(number, "wear");
    } else {
        if (itemdef)
            name = itemdef->getAlias(name);
        count = 1;
        do {
            if (!nextPart(text))
                break;
            const std::string_view countStr = readPlainWord(text);
            if (countStr.empty())
                break;
            count = parseU16(countStr, "count");
            if (!nextPart(text))
                break;
            const std::string_view wearStr = readPlainWord(text);
            if (wearStr.empty())
                break;
            wear = parseU16(wearStr, "wear");
            if (!nextPart(text))
                break;
            metadata = readTextWord(text);
            if (!nextPart(text))
                break;
            title = readTextWord(text);
            if (!nextPart(text))
                break;
            author = readTextWord(text);
        } while (false);
    }

    if (name.empty() || count == 0) {
        clear();
    } else if (itemdef && itemdef->get(name).type == 3) {
        count = 1;
    }
}

void ItemStack::deSerialize(std::istream& is, IItemDefManager* itemdef)
{
    const std::string text{std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()};
    deSerialize(std::string_view(text), itemdef);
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
    // Fresh empty stacks rather than copies of one: no text is copied.
    m_items.clear();
    m_items.resize(m_size);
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

template <class Lines>
void InventoryList::readLines(Lines& lines)
{
    clearItems();
    m_width = 0;
    u32 itemIndex = 0;
    std::string_view line;
    while (lines.next(line)) {
        std::string_view rest;
        const std::string_view word = lineKeyword(line, rest);
        if (word == "EndInventoryList" || word == "end")
            return;
        if (word == "Width") {
            long width = -1;
            if (!readLong(rest, width) || width < 0)
                throw SerializationError("incorrect width property");
            m_width = static_cast<u32>(width);
        } else if (word == "Item") {
            if (itemIndex >= getSize())
                throw SerializationError("too many items");
            m_items[itemIndex++].deSerialize(rest, m_itemdef);
        } else if (word == "Empty") {
            if (itemIndex >= getSize())
                throw SerializationError("too many items");
            m_items[itemIndex++].clear();
        }
    }
}

void InventoryList::deSerialize(std::istream& is)
{
    StreamLines lines(is);
    readLines(lines);
}

void InventoryList::deSerialize(BufReader& reader)
{
    BufferLines lines(reader);
    readLines(lines);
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

template <class Lines>
void Inventory::readLines(Lines& lines)
{
    clear();
    u32 totalSlots = 0;
    std::string_view line;
    while (lines.next(line)) {
        std::string_view rest;
        const std::string_view word = lineKeyword(line, rest);
        if (word == "EndInventory" || word == "end")
            return;
        if (word != "List")
            throw SerializationError("invalid inventory specifier: " + std::string(word));
        const std::string_view listName = readSpacedWord(rest);
        long listSize = -1;
        if (listName.empty() || !readLong(rest, listSize) || listSize < 0)
            throw SerializationError("invalid inventory list header: " + std::string(line));
        if (static_cast<unsigned long>(listSize) > INVENTORY_LIST_MAX_SIZE)
            throw SerializationError("inventory list too large: " + std::string(line));
        totalSlots += static_cast<u32>(listSize);
        if (totalSlots > INVENTORY_MAX_SLOTS)
            throw SerializationError("inventory too large: more than " + std::to_string(INVENTORY_MAX_SLOTS) +
                                     " slots at " + std::string(line));
        // Made without slots: reading the list makes them, once.
        auto* list = new InventoryList(std::string(listName), 0, m_itemdef);
        list->m_size = static_cast<u32>(listSize);
        m_lists.push_back(list);
        list->readLines(lines);
    }
}

void Inventory::deSerialize(std::istream& is)
{
    StreamLines lines(is);
    readLines(lines);
}

void Inventory::deSerialize(BufReader& reader)
{
    BufferLines lines(reader);
    readLines(lines);
}

void Inventory::setClock(std::function<u32()> clock)
{
    clockSource() = clock ? std::move(clock) : [] { return static_cast<u32>(std::time(nullptr)); };
}

u32 Inventory::now()
{
    return clockSource()();
}
