#include "ClientActiveObject.h"

namespace {
ClientActiveObject::Factory& factory()
{
    static ClientActiveObject::Factory f;
    return f;
}
} // namespace

void ClientActiveObject::setFactory(Factory f)
{
    factory() = std::move(f);
}

std::unique_ptr<ClientActiveObject> ClientActiveObject::create(u16 id, u8 type, IGameDef* gamedef,
                                                               ClientEnvironment* env)
{
    if (factory())
        if (auto object = factory()(id, type, gamedef, env))
            return object;
    return std::make_unique<ClientActiveObject>(id, type, gamedef, env);
}
