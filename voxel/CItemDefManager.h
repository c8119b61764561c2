#pragma once
// The item definition store: definitions by name, aliases, the four built-in items,
// the fill from the server's item definition message, and a per-item cache of the
// inventory texture and wield mesh, built lazily on the main thread.
//
// Threads: definitions and aliases are used on the main (GL) thread only. The visuals
// cache is guarded by its own mutex; other threads get visuals through a request queue
// that processQueue() serves on the main thread.
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include "IItemDefManager.h"

namespace proto {
class PROTO_ITEMDEFMANAGER;
}

// The visuals of one item; the mesh is held with a reference.
struct ClientCached {
    irr::video::ITexture* inventory_texture = nullptr;
    irr::scene::IMesh* wield_mesh = nullptr;
};

// Builds an item's visuals on the main thread (the world view supplies it: it owns the
// texture source and the mesh maker). The result's mesh comes with one reference that
// the store takes over.
class IItemVisualsMaker {
public:
    virtual ~IItemVisualsMaker() = default;
    virtual ClientCached makeVisuals(const std::string& name, const ItemDefinition& def, IGameDef* gamedef) = 0;
};

class CItemDefManager : public IItemDefManager {
public:
    CItemDefManager();
    ~CItemDefManager() override;
    CItemDefManager(const CItemDefManager&) = delete;
    CItemDefManager& operator=(const CItemDefManager&) = delete;

    const ItemDefinition& get(const std::string& name) const override;
    const std::string& getAlias(const std::string& name) const override;
    std::set<std::string> getAll() const override;
    const std::map<std::string, ItemDefinition*>& getItemDefNames() const override { return m_itemDefinitions; }
    bool isKnown(const std::string& name) const override;
    irr::video::ITexture* getInventoryTexture(const std::string& name, IGameDef* gamedef) const override;
    irr::scene::IMesh* getWieldMesh(const std::string& name, IGameDef* gamedef) const override;
    u16 getStackMax(const std::string& name) const override;

    // The same definition, changeable; null when not even "unknown" is defined.
    ItemDefinition* mutable_get(const std::string& name);

    void clear();
    void registerItem(const ItemDefinition& def);
    void registerAlias(const std::string& name, const std::string& convert_to);

    void from(const proto::PROTO_ITEMDEFMANAGER* msg);
    void fill(proto::PROTO_ITEMDEFMANAGER* msg) const;

    // Serves the visuals requests of other threads (main thread).
    void processQueue(IGameDef* gamedef);
    // Installs the maker of visuals (main thread). Until one is installed, lookups give
    // empty visuals and keep nothing, so the first lookup after installation builds them;
    // a different maker drops what the previous one built (its textures and meshes belong
    // to a world view that is going).
    void setVisualsMaker(IItemVisualsMaker* maker);

    const std::map<std::string, std::string>& getAliases() const { return m_aliases; }

private:
    struct ResultQueue {
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<std::pair<std::string, ClientCached*>> results;
    };
    struct Request {
        std::string name;
        std::shared_ptr<ResultQueue> dest;
    };

    ClientCached* getClientCached(const std::string& name, IGameDef* gamedef) const;
    ClientCached* createClientCachedDirect(const std::string& name, IGameDef* gamedef) const;
    void dropClientCache();

    std::map<std::string, ItemDefinition*> m_itemDefinitions;
    std::map<std::string, std::string> m_aliases;

    mutable std::mutex m_cacheMutex;
    mutable std::map<std::string, std::unique_ptr<ClientCached>> m_clientCached;
    mutable std::mutex m_queueMutex;
    mutable std::deque<Request> m_requests;
    std::thread::id m_mainThread;
    mutable ClientCached m_dummyCached;
    IItemVisualsMaker* m_visualsMaker = nullptr;
};

CItemDefManager* createItemDefManager();
