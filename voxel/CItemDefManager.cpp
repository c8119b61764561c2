/*
 * Keeps item definitions in a map from name to heap object, beside a map of aliases, and answers
 * lookups by resolving the alias first and searching second, with the built-in "unknown" standing
 * in on a miss. Visuals take another path: getInventoryTexture() and getWieldMesh() share
 * getClientCached(), which builds a missing entry at once on the thread that constructed the
 * store, and on any other thread queues a request and sleeps until processQueue() answers it. So
 * the store has to be constructed on the main thread, and that thread has to keep calling
 * processQueue().
 */
#include "CItemDefManager.h"
#include <chrono>
#include <IMesh.h>
#include "ProtoConverters.h"
#include "log.h"
#include "packet_common.pb.h"

CItemDefManager::CItemDefManager() : m_mainThread(std::this_thread::get_id())
{
    clear();
}

CItemDefManager::~CItemDefManager()
{
    dropClientCache();
    for (auto& entry : m_itemDefinitions)
        delete entry.second;
}

void CItemDefManager::dropClientCache()
{
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    for (auto& entry : m_clientCached) {
        // The cache entry holds a plain pointer to a reference-counted mesh, so erasing the entry
        // would not release it; the reference has to be given back by hand first.
        if (entry.second && entry.second->wield_mesh)
            entry.second->wield_mesh->drop();
    }
    m_clientCached.clear();
}

// The reference stays usable when the same name is registered again, because registerItem()
// overwrites the object in place, but clear() deletes the object behind it.
const ItemDefinition& CItemDefManager::get(const std::string& name) const
{
    auto it = m_itemDefinitions.find(getAlias(name));
    if (it == m_itemDefinitions.end())
        it = m_itemDefinitions.find("unknown");
    // "unknown" is built in; it is only missing after a caller removed it by hand.
    static const ItemDefinition s_fallback;
    return it == m_itemDefinitions.end() ? s_fallback : *it->second;
}

ItemDefinition* CItemDefManager::mutable_get(const std::string& name)
{
    auto it = m_itemDefinitions.find(getAlias(name));
    if (it == m_itemDefinitions.end())
        it = m_itemDefinitions.find("unknown");
    return it == m_itemDefinitions.end() ? nullptr : it->second;
}

// Follows one step only: with a -> b and b -> c, "a" gives "b", not "c". Without an alias the
// result is the argument itself, so it must not outlive the string passed in.
const std::string& CItemDefManager::getAlias(const std::string& name) const
{
    auto it = m_aliases.find(name);
    return it == m_aliases.end() ? name : it->second;
}

std::set<std::string> CItemDefManager::getAll() const
{
    std::set<std::string> result;
    for (const auto& entry : m_itemDefinitions)
        result.insert(entry.first);
    for (const auto& entry : m_aliases)
        result.insert(entry.first);
    return result;
}

bool CItemDefManager::isKnown(const std::string& name) const
{
    return m_itemDefinitions.count(getAlias(name)) != 0;
}

u16 CItemDefManager::getStackMax(const std::string& name) const
{
    if (name.empty())
        return 1;
    return get(name).stack_max;
}

// Ends with the built-ins in place rather than an empty store, because get() and mutable_get()
// fall back to "unknown". The empty name is the bare hand.
void CItemDefManager::clear()
{
    for (auto& entry : m_itemDefinitions)
        delete entry.second;
    m_itemDefinitions.clear();
    m_aliases.clear();

    auto* hand = new ItemDefinition();
    hand->type = ITEM_NONE;
    hand->name = "";
    hand->wield_image = "wieldhand.png";
    hand->no_tool_capabilities = true;
    m_itemDefinitions[""] = hand;

    for (const char* builtin : {"unknown", "air", "ignore"}) {
        auto* def = new ItemDefinition();
        def->type = ITEM_NODE;
        def->name = builtin;
        m_itemDefinitions[builtin] = def;
    }
}

void CItemDefManager::registerItem(const ItemDefinition& def)
{
    verbosestream << "ItemDefManager: registering \"" << def.name << "\"" << std::endl;
    // An existing definition is assigned over, not replaced by a new object, so pointers and
    // references already handed out see the new data.
    auto it = m_itemDefinitions.find(def.name);
    if (it == m_itemDefinitions.end())
        m_itemDefinitions[def.name] = new ItemDefinition(def);
    else
        *it->second = def;
    // Lookups consult the aliases first, so an alias left under this name would hide the
    // definition just stored.
    if (m_aliases.erase(def.name) > 0)
        verbosestream << "ItemDefManager: erased alias " << def.name << " because item was defined" << std::endl;
}

void CItemDefManager::registerAlias(const std::string& name, const std::string& convert_to)
{
    // A real definition wins over an alias of the same name, the same rule registerItem() keeps
    // from the other side. A repeated alias takes the newer target.
    if (m_itemDefinitions.count(name) != 0)
        return;
    verbosestream << "ItemDefManager: setting alias " << name << " -> " << convert_to << std::endl;
    m_aliases[name] = convert_to;
}

void CItemDefManager::from(const proto::PROTO_ITEMDEFMANAGER* msg)
{
    if (!msg)
        return;
    proto_util::fill(&m_itemDefinitions, &m_aliases, msg);
}

void CItemDefManager::fill(proto::PROTO_ITEMDEFMANAGER* msg) const
{
    proto_util::fill(msg, &m_itemDefinitions, &m_aliases);
}

irr::video::ITexture* CItemDefManager::getInventoryTexture(const std::string& name, IGameDef* gamedef) const
{
    ClientCached* cc = getClientCached(name, gamedef);
    return cc ? cc->inventory_texture : nullptr;
}

irr::scene::IMesh* CItemDefManager::getWieldMesh(const std::string& name, IGameDef* gamedef) const
{
    ClientCached* cc = getClientCached(name, gamedef);
    return cc ? cc->wield_mesh : nullptr;
}

ClientCached* CItemDefManager::createClientCachedDirect(const std::string& name, IGameDef* gamedef) const
{
    infostream << "Lazily creating item texture and mesh for \"" << name << "\"" << std::endl;
    {
        // Looks again although getClientCached() has just missed: processQueue() comes here
        // directly, and several threads may have queued the same name. The second request then
        // gets the first one's entry.
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        auto it = m_clientCached.find(name);
        if (it != m_clientCached.end())
            return it->second.get();
    }
    // Nothing to build with yet: an entry kept now would hide the maker's work for ever.
    if (!m_visualsMaker)
        return &m_dummyCached;
    auto cc = std::make_unique<ClientCached>();
    *cc = m_visualsMaker->makeVisuals(name, get(name), gamedef);
    // The lock is taken only after makeVisuals() has returned, so other threads can read the cache
    // during a slow build. The raw pointer is saved before the move empties cc.
    std::lock_guard<std::mutex> lock(m_cacheMutex);
    ClientCached* raw = cc.get();
    m_clientCached[name] = std::move(cc);
    return raw;
}

void CItemDefManager::setVisualsMaker(IItemVisualsMaker* maker)
{
    if (maker == m_visualsMaker)
        return;
    dropClientCache();
    m_visualsMaker = maker;
}

ClientCached* CItemDefManager::getClientCached(const std::string& name, IGameDef* gamedef) const
{
    {
        std::lock_guard<std::mutex> lock(m_cacheMutex);
        auto it = m_clientCached.find(name);
        if (it != m_clientCached.end())
            return it->second.get();
    }
    // The main thread must not queue a request, since it is the one that serves the queue and
    // would wait for itself until the timeout.
    if (std::this_thread::get_id() == m_mainThread)
        return createClientCachedDirect(name, gamedef);

    // Shared ownership lets the requester give up after the timeout while its request is still
    // queued; processQueue() can then still write the answer into a live object.
    auto dest = std::make_shared<ResultQueue>();
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_requests.push_back(Request{name, dest});
    }
    std::unique_lock<std::mutex> lock(dest->mutex);
    for (;;) {
        if (!dest->cv.wait_for(lock, std::chrono::milliseconds(1000), [&] { return !dest->results.empty(); })) {
            errorstream << "Waiting for clientcached " << name << " timed out." << std::endl;
            return &m_dummyCached;
        }
        while (!dest->results.empty()) {
            auto result = dest->results.front();
            dest->results.pop_front();
            if (result.first == name)
                return result.second;
        }
    }
}

void CItemDefManager::processQueue(IGameDef* gamedef)
{
    // The whole queue is swapped out under the lock and served without it, so other threads can
    // add requests during a build. The loop then looks again and returns only once the queue is
    // empty.
    for (;;) {
        std::deque<Request> pending;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            if (m_requests.empty())
                return;
            pending.swap(m_requests);
        }
        for (Request& req : pending) {
            ClientCached* cc = createClientCachedDirect(req.name, gamedef);
            std::lock_guard<std::mutex> lock(req.dest->mutex);
            req.dest->results.emplace_back(req.name, cc);
            req.dest->cv.notify_all();
        }
    }
}

CItemDefManager* createItemDefManager()
{
    return new CItemDefManager();
}
