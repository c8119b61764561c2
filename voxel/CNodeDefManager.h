#pragma once
// The node definition store: content features by content id, a name-to-id mapping
// (with item aliases folded in), the three built-in nodes, and the game's fill from
// the server's node definition message.
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "ContentFeatures.h"
#include "MapNode.h"

class IGameDef;
class IItemDefManager;
namespace proto {
class PROTO_NODEDEF;
}

class INodeDefManager {
public:
    virtual ~INodeDefManager() = default;
    // Features of an id; ids beyond the table read as "unknown".
    virtual const ContentFeatures& get(content_t c) const = 0;
    virtual const ContentFeatures& get(const MapNode& n) const = 0;
    virtual bool getId(const std::string& name, content_t& result) const = 0;
    // CONTENT_IGNORE when the name is not known.
    virtual content_t getId(const std::string& name) const = 0;
    virtual const ContentFeatures& get(const std::string& name) const = 0;
};

class IWritableNodeDefManager : public INodeDefManager {
public:
    virtual void clear() = 0;
    // Stores a definition under its name (a new id for a new name); CONTENT_IGNORE when full.
    virtual content_t set(const std::string& name, const ContentFeatures& def) = 0;
    virtual void updateAliases(IItemDefManager* idef) = 0;
    virtual void setNodeRegistrationStatus(bool completed) = 0;
    virtual void runNodeResolverCallbacks() = 0;
    virtual void updateTextures(IGameDef* gamedef, void (*progress)(void*, unsigned int, unsigned int),
                                void* progressArg) = 0;
    virtual void from(const proto::PROTO_NODEDEF* msg) = 0;
};

class CNodeDefManager : public IWritableNodeDefManager {
public:
    // Size of the table after each fill from the server.
    static constexpr size_t kProtocolTableSize = 1760;

    CNodeDefManager();
    ~CNodeDefManager() override = default;

    const ContentFeatures& get(content_t c) const override;
    const ContentFeatures& get(const MapNode& n) const override;
    bool getId(const std::string& name, content_t& result) const override;
    content_t getId(const std::string& name) const override;
    const ContentFeatures& get(const std::string& name) const override;

    void clear() override;
    content_t set(const std::string& name, const ContentFeatures& def) override;
    void updateAliases(IItemDefManager* idef) override;
    void setNodeRegistrationStatus(bool completed) override { m_registrationComplete = completed; }
    bool getNodeRegistrationStatus() const { return m_registrationComplete; }
    // Callbacks run once by runNodeResolverCallbacks (after all definitions arrived).
    void addNodeResolveCallback(std::function<void()> cb) { m_resolveCallbacks.push_back(std::move(cb)); }
    void runNodeResolverCallbacks() override;
    void updateTextures(IGameDef* gamedef, void (*progress)(void*, unsigned int, unsigned int),
                        void* progressArg) override;
    // The world view installs the step that turns tile definitions into textures.
    void setTextureUpdater(std::function<void(IGameDef*, content_t, ContentFeatures&)> fn) { m_textureUpdater = std::move(fn); }

    void from(const proto::PROTO_NODEDEF* msg) override;

    size_t size() const { return m_features.size(); }

private:
    content_t allocateId();
    void addBuiltins();

    std::vector<ContentFeatures> m_features;
    std::map<std::string, content_t> m_nameId;
    std::map<std::string, content_t> m_nameIdWithAliases;
    bool m_registrationComplete = false;
    std::vector<std::function<void()>> m_resolveCallbacks;
    std::function<void(IGameDef*, content_t, ContentFeatures&)> m_textureUpdater;
    content_t m_nextId = 0;
};

IWritableNodeDefManager* createNodeDefManager();
