#include "NodeMetadata.h"
#include "constants.h"
#include "util/serialize.h"

NodeMetadata::NodeMetadata(IItemDefManager* itemdef) : m_inventory(new Inventory(itemdef)) {}

NodeMetadata::NodeMetadata(const NodeMetadata& other)
    : m_stringvars(other.m_stringvars), m_inventory(new Inventory(*other.m_inventory))
{
}

NodeMetadata& NodeMetadata::operator=(const NodeMetadata& other)
{
    if (this != &other) {
        m_stringvars = other.m_stringvars;
        *m_inventory = *other.m_inventory;
    }
    return *this;
}

NodeMetadata::~NodeMetadata()
{
    delete m_inventory;
}

std::string NodeMetadata::getString(const std::string& name) const
{
    auto it = m_stringvars.find(name);
    return it == m_stringvars.end() ? std::string() : it->second;
}

void NodeMetadata::setString(const std::string& name, const std::string& value)
{
    if (value.empty())
        m_stringvars.erase(name);
    else
        m_stringvars[name] = value;
}

bool NodeMetadata::empty() const
{
    return m_stringvars.empty() && m_inventory->getLists().empty();
}

void NodeMetadata::clear()
{
    m_stringvars.clear();
    m_inventory->clear();
}

bool NodeMetadata::operator==(const NodeMetadata& o) const
{
    return m_stringvars == o.m_stringvars && *m_inventory == *o.m_inventory;
}

void NodeMetadata::serialize(std::ostream& os) const
{
    writeU32(os, static_cast<u32>(m_stringvars.size()));
    for (const auto& entry : m_stringvars) {
        os << serializeString(entry.first);
        os << serializeLongString(entry.second);
    }
    m_inventory->serialize(os);
}

void NodeMetadata::deSerialize(std::istream& is)
{
    m_stringvars.clear();
    u32 count = readU32(is);
    for (u32 i = 0; i < count; ++i) {
        std::string name = deSerializeString(is);
        std::string value = deSerializeLongString(is);
        m_stringvars[name] = value;
    }
    m_inventory->deSerialize(is);
}

NodeMetadataList::~NodeMetadataList()
{
    clear();
}

void NodeMetadataList::serialize(std::ostream& os) const
{
    if (m_data.empty()) {
        writeU8(os, 0);
        return;
    }
    writeU8(os, 1);
    writeU16(os, static_cast<u16>(m_data.size()));
    for (const auto& entry : m_data) {
        const v3s16& p = entry.first;
        writeU16(os, static_cast<u16>(p.Z * MAP_BLOCKSIZE * MAP_BLOCKSIZE + p.Y * MAP_BLOCKSIZE + p.X));
        entry.second->serialize(os);
    }
}

void NodeMetadataList::deSerialize(std::istream& is, IItemDefManager* itemdef)
{
    clear();
    u8 version = readU8(is);
    if (version == 0)
        return;
    if (version != 1)
        throw SerializationError("unsupported node metadata list version " + std::to_string(version));
    u16 count = readU16(is);
    for (u16 i = 0; i < count; ++i) {
        u16 index = readU16(is);
        if (index >= MAP_BLOCK_NODECOUNT)
            throw SerializationError("node metadata index out of range: " + std::to_string(index));
        v3s16 p(index % MAP_BLOCKSIZE, (index / MAP_BLOCKSIZE) % MAP_BLOCKSIZE,
                index / (MAP_BLOCKSIZE * MAP_BLOCKSIZE));
        auto* meta = new NodeMetadata(itemdef);
        try {
            meta->deSerialize(is);
        } catch (...) {
            delete meta;
            throw;
        }
        set(p, meta);
    }
}

NodeMetadata* NodeMetadataList::get(v3s16 p) const
{
    auto it = m_data.find(p);
    return it == m_data.end() ? nullptr : it->second;
}

void NodeMetadataList::remove(v3s16 p)
{
    auto it = m_data.find(p);
    if (it != m_data.end()) {
        delete it->second;
        m_data.erase(it);
    }
}

void NodeMetadataList::set(v3s16 p, NodeMetadata* meta)
{
    remove(p);
    m_data[p] = meta;
}

void NodeMetadataList::clear()
{
    for (auto& entry : m_data)
        delete entry.second;
    m_data.clear();
}
