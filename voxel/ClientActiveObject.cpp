#include "ClientActiveObject.h"

#include <map>

#include "log.h"

// Each object type registers from a file-static object in its own file; these flags, set by
// those registrations, are read below so that a static link keeps the files.
extern const bool g_genericCAORegistered;
extern const bool g_simpleCAOsRegistered;

namespace {
std::map<u16, ClientActiveObject::Factory>& registry()
{
    static std::map<u16, ClientActiveObject::Factory> types;
    return types;
}

ClientActiveObject::Override& override()
{
    static ClientActiveObject::Override f;
    return f;
}
} // namespace

void ClientActiveObject::registerType(u16 type, Factory factory)
{
    registry().emplace(type, std::move(factory));
}

void ClientActiveObject::setFactory(Override factory)
{
    override() = std::move(factory);
}

std::unique_ptr<ClientActiveObject> ClientActiveObject::create(u16 type, IGameDef* gamedef, ClientEnvironment* env)
{
    if (!g_genericCAORegistered || !g_simpleCAOsRegistered)
        errorstream << "ClientActiveObject: object types missing from the registry" << std::endl;
    if (override())
        if (auto object = override()(type, gamedef, env))
            return object;
    auto it = registry().find(type);
    if (it == registry().end()) {
        dstream << "WARNING: ClientActiveObject: No factory for type=" << type << std::endl;
        return nullptr;
    }
    return it->second(gamedef, env);
}
