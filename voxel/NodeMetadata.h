#pragma once
// Text fields and an inventory attached to one node (chests, signs, furnaces), and the
// list of them that a map block carries, with their binary form.
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include "Inventory.h"
#include "irr_v3d.h"

class BufReader;
class IItemDefManager;

class NodeMetadata {
public:
    explicit NodeMetadata(IItemDefManager* itemdef);
    NodeMetadata(const NodeMetadata& other);
    NodeMetadata& operator=(const NodeMetadata& other);
    ~NodeMetadata();

    // The empty text when the field is absent.
    std::string getString(const std::string& name) const;
    // An empty value removes the field.
    void setString(const std::string& name, const std::string& value);
    const std::map<std::string, std::string>& getStrings() const { return m_stringvars; }
    Inventory* getInventory() { return m_inventory; }
    const Inventory* getInventory() const { return m_inventory; }
    bool empty() const;
    void clear();

    // u32 field count, each a short name and a long value, then the inventory text.
    void serialize(std::ostream& os) const;
    // Throws SerializationError on short or malformed data.
    void deSerialize(std::istream& is);
    // The same from a byte block, leaving the reader after the metadata.
    void deSerialize(BufReader& reader);

    bool operator==(const NodeMetadata& o) const;

private:
    std::map<std::string, std::string> m_stringvars;
    Inventory* m_inventory;
};

// Node metadata of one block by block-relative position.
class NodeMetadataList {
public:
    NodeMetadataList() = default;
    ~NodeMetadataList();
    NodeMetadataList(const NodeMetadataList&) = delete;
    NodeMetadataList& operator=(const NodeMetadataList&) = delete;

    // u8 version (0: empty), then u16 count and per entry u16 node index and the metadata.
    void serialize(std::ostream& os) const;
    // Replaces the list; throws SerializationError on short or malformed data.
    void deSerialize(std::istream& is, IItemDefManager* itemdef);
    // The same from a byte block, leaving the reader after the list.
    void deSerialize(BufReader& reader, IItemDefManager* itemdef);

    NodeMetadata* get(v3s16 p) const;
    void remove(v3s16 p);
    // Takes ownership; replaces an existing entry.
    void set(v3s16 p, NodeMetadata* meta);
    void clear();
    void swap(NodeMetadataList& other) { m_data.swap(other.m_data); }
    size_t size() const { return m_data.size(); }
    const std::map<v3s16, NodeMetadata*, V3s16Less>& all() const { return m_data; }

private:
    std::map<v3s16, NodeMetadata*, V3s16Less> m_data;
};
