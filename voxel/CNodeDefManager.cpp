/*
 * Stores node features in a table indexed by content id, with one map for real node names and a
 * second that also holds item aliases. Names are looked up in the second map, and the id found
 * there indexes the table. set() and from() write the table and both maps together, while
 * updateAliases() rebuilds the second map from the first, so it has to run again after aliases or
 * nodes change. The built-in nodes are put in by clear() and neither set() nor from() alters them.
 */
#include "CNodeDefManager.h"
#include "IGameDef.h"
#include "IItemDefManager.h"
#include "NodeTiles.h"
#include "ProtoConverters.h"
#include "log.h"
#include "packet_toclient.pb.h"

CNodeDefManager::CNodeDefManager()
{
    clear();
}

void CNodeDefManager::addBuiltins()
{
    // The table must reach the highest built-in id before the assignments below index into it.
    // Slots in between stay with an empty name, which allocateId() reads as free.
    if (m_features.size() < CONTENT_IGNORE + 1)
        m_features.resize(CONTENT_IGNORE + 1);

    ContentFeatures unknown;
    unknown.name = "unknown";
    unknown.drawtype = NDT_NORMAL;
    unknown.updateSolidness();
    m_features[CONTENT_UNKNOWN] = unknown;

    ContentFeatures air;
    air.name = "air";
    air.drawtype = NDT_AIRLIKE;
    air.param_type = CPT_LIGHT;
    air.light_propagates = true;
    air.sunlight_propagates = true;
    air.walkable = false;
    air.pointable = false;
    air.diggable = false;
    air.buildable_to = true;
    air.is_ground_content = true;
    air.updateSolidness();
    m_features[CONTENT_AIR] = air;

    ContentFeatures ignore;
    ignore.name = "ignore";
    ignore.drawtype = NDT_AIRLIKE;
    ignore.param_type = CPT_NONE;
    ignore.light_propagates = false;
    ignore.sunlight_propagates = false;
    ignore.walkable = false;
    ignore.pointable = false;
    ignore.diggable = false;
    ignore.buildable_to = true;
    ignore.is_ground_content = true;
    ignore.updateSolidness();
    m_features[CONTENT_IGNORE] = ignore;

    m_nameId["unknown"] = CONTENT_UNKNOWN;
    m_nameId["air"] = CONTENT_AIR;
    m_nameId["ignore"] = CONTENT_IGNORE;
}

void CNodeDefManager::clear()
{
    // The alias map is copied after addBuiltins(), which fills only m_nameId; copied earlier it
    // would lack the built-in names.
    m_features.clear();
    m_nameId.clear();
    m_nameIdWithAliases.clear();
    m_nextId = 0;
    addBuiltins();
    m_nameIdWithAliases = m_nameId;
}

const ContentFeatures& CNodeDefManager::get(content_t c) const
{
    // The fallback slot exists because clear() creates it and from() never shrinks the table below
    // it. The reference points into a vector, so it ends when the table is resized.
    return c < m_features.size() ? m_features[c] : m_features[CONTENT_UNKNOWN];
}

const ContentFeatures& CNodeDefManager::get(const MapNode& n) const
{
    return get(n.getContent());
}

bool CNodeDefManager::getId(const std::string& name, content_t& result) const
{
    // On a miss result is left untouched. The two lookups below rely on this: they preset their
    // own default and ignore the return value.
    auto it = m_nameIdWithAliases.find(name);
    if (it == m_nameIdWithAliases.end())
        return false;
    result = it->second;
    return true;
}

content_t CNodeDefManager::getId(const std::string& name) const
{
    content_t id = CONTENT_IGNORE;
    getId(name, id);
    return id;
}

const ContentFeatures& CNodeDefManager::get(const std::string& name) const
{
    // The default differs from getId(name): an unknown name gives the id CONTENT_IGNORE there, but
    // the features of "unknown" here.
    content_t id = CONTENT_UNKNOWN;
    getId(name, id);
    return get(id);
}

// A slot counts as taken when its features have a name. The search starts at m_nextId, so earlier
// ids are not scanned again, and the counter is wider than 16 bits so that it can pass 0xFFFF and
// end the loop. CONTENT_IGNORE is never given out, which lets it signal a full table.
content_t CNodeDefManager::allocateId()
{
    // Free ids are those no name maps to, skipping the built-in range 125..127.
    for (u32 id = m_nextId; id <= 0xFFFF; ++id) {
        if (id == CONTENT_UNKNOWN || id == CONTENT_AIR || id == CONTENT_IGNORE)
            continue;
        bool used = false;
        if (id < m_features.size() && !m_features[id].name.empty())
            used = true;
        if (!used) {
            m_nextId = static_cast<content_t>(id + 1);
            return static_cast<content_t>(id);
        }
    }
    return CONTENT_IGNORE;
}

content_t CNodeDefManager::set(const std::string& name, const ContentFeatures& def)
{
    if (name.empty())
        return CONTENT_IGNORE;
    content_t id;
    // A known name keeps its id and only its features change, so ids already in use elsewhere stay
    // right.
    auto it = m_nameId.find(name);
    if (it != m_nameId.end()) {
        id = it->second;
        if (id == CONTENT_UNKNOWN || id == CONTENT_AIR || id == CONTENT_IGNORE) {
            infostream << "NodeDefManager: not changing builtin node " << id << std::endl;
            return id;
        }
    } else {
        id = allocateId();
        if (id == CONTENT_IGNORE) {
            errorstream << "NodeDefManager: no free content id for \"" << name << "\"" << std::endl;
            return CONTENT_IGNORE;
        }
    }
    if (id >= m_features.size())
        m_features.resize(size_t(id) + 1);
    m_features[id] = def;
    // The lookup name wins over whatever name the definition carried, so the table and the maps
    // agree.
    m_features[id].name = name;
    m_nameId[name] = id;
    m_nameIdWithAliases[name] = id;
    return id;
}

void CNodeDefManager::updateAliases(IItemDefManager* idef)
{
    // Starting from the real names alone drops aliases that no longer exist.
    m_nameIdWithAliases = m_nameId;
    if (!idef)
        return;
    for (const std::string& name : idef->getAll()) {
        const std::string& target = idef->getAlias(name);
        if (target == name)
            continue;
        // Aliases of items that are not nodes are skipped. emplace() does not overwrite, so an
        // alias cannot take over the name of a real node.
        auto it = m_nameId.find(target);
        if (it != m_nameId.end())
            m_nameIdWithAliases.emplace(name, it->second);
    }
}

void CNodeDefManager::runNodeResolverCallbacks()
{
    std::vector<std::function<void()>> callbacks;
    // The list is emptied before anything runs, so each callback runs once, and one that registers
    // another adds it to the fresh list for the next call instead of disturbing this loop.
    callbacks.swap(m_resolveCallbacks);
    for (auto& cb : callbacks)
        cb();
}

void CNodeDefManager::updateTextures(IGameDef* gamedef, void (*progress)(void*, unsigned int, unsigned int),
                                     void* progressArg)
{
    const unsigned int total = static_cast<unsigned int>(m_features.size());
    ITextureSource* tsrc = gamedef ? gamedef->getTextureSource() : nullptr;
    for (size_t i = 0; i < m_features.size(); ++i) {
        ContentFeatures& f = m_features[i];
        f.updateSolidness();
        if (!f.name.empty()) {
            prepareNodeDrawType(f);
            // An installed updater replaces the default tile fill instead of adding to it. Unnamed
            // slots get neither, though they still count in the progress, which runs from 0 to
            // total - 1.
            if (m_textureUpdater)
                m_textureUpdater(gamedef, static_cast<content_t>(i), f);
            else if (tsrc)
                fillNodeTiles(f, tsrc);
        }
        if (progress)
            progress(progressArg, static_cast<unsigned int>(i), total);
    }
}

void CNodeDefManager::from(const proto::PROTO_NODEDEF* msg)
{
    // This happens even for a null message. A table of 2000 entries loses ids 1760 to 1999, and
    // the loop below removes the names that would otherwise point past its end; lower entries
    // survive and the message is laid over them.
    m_features.resize(kProtocolTableSize);
    // Names of the dropped entries go with them.
    for (auto* mapping : {&m_nameId, &m_nameIdWithAliases}) {
        for (auto it = mapping->begin(); it != mapping->end();) {
            if (it->second >= kProtocolTableSize)
                it = mapping->erase(it);
            else
                ++it;
        }
    }
    if (!msg)
        return;
    for (int k = 0; k < msg->nodedefs_size(); ++k) {
        const proto::PROTO_CONTENTFEATURES& rec = msg->nodedefs(k);
        ContentFeatures f;
        proto_util::fill(&f, &rec);
        const s32 i = rec.i();
        if (i == CONTENT_UNKNOWN || i == CONTENT_AIR || i == CONTENT_IGNORE) {
            infostream << "NodeDefManager::deSerialize(): WARNING: not changing builtin node " << i << std::endl;
            continue;
        }
        // Content ids are 16-bit everywhere else: an id outside that range cannot be a node.
        if (i < 0 || i > 0xFFFF) {
            errorstream << "NodeDefManager::deSerialize(): WARNING: content id out of range: " << i << " (\""
                        << f.name << "\")" << std::endl;
            continue;
        }
        if (f.name.empty()) {
            infostream << "NodeDefManager::deSerialize(): WARNING: received empty name" << std::endl;
            continue;
        }
        const content_t id = static_cast<content_t>(i);
        // A name keeps the first id it got: if it is stored under 300 and a record brings it with
        // 301, the record is skipped, so one name never stands for two ids.
        auto existing = m_nameId.find(f.name);
        if (existing != m_nameId.end() && existing->second != id) {
            infostream << "NodeDefManager::deSerialize(): WARNING: already defined with different ID: " << f.name
                       << std::endl;
            continue;
        }
        // A record may lie beyond the fixed size; id 2000 grows the table to 2001 entries.
        if (size_t(id) >= m_features.size())
            m_features.resize(size_t(id) + 1);
        m_features[id] = f;
        m_nameId[f.name] = id;
        m_nameIdWithAliases[f.name] = id;
    }
}

IWritableNodeDefManager* createNodeDefManager()
{
    return new CNodeDefManager();
}
