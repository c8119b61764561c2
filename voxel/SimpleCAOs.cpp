// The engine's own two simple objects: the test object (type 1) and the dropped item (type
// 2). The game server sends neither (its dropped items are generic objects with the
// "wielditem" visual); they keep their init data and position and show nothing.
#include <cstdio>
#include <memory>

#include "ClientActiveObject.h"
#include "util/serialize.h"

namespace {

class TestCAO : public ClientActiveObject {
public:
    TestCAO(IGameDef* gamedef, ClientEnvironment* env) : ClientActiveObject(0, gamedef, env) {}
    u16 getType() const override { return ACTIVEOBJECT_TYPE_TEST; }
    void initialize(const std::string& data) override { processMessage(data); }
    // "0 x y z": a position in nodes, as text.
    void processMessage(const std::string& data) override
    {
        int cmd = -1;
        float x = 0, y = 0, z = 0;
        if (std::sscanf(data.c_str(), "%d %f %f %f", &cmd, &x, &y, &z) == 4 && cmd == 0)
            m_position = v3f(x, y, z) * 10.f;
    }
    v3f getPosition() const override { return m_position; }

private:
    v3f m_position;
};

class ItemCAO : public ClientActiveObject {
public:
    ItemCAO(IGameDef* gamedef, ClientEnvironment* env) : ClientActiveObject(0, gamedef, env) {}
    u16 getType() const override { return ACTIVEOBJECT_TYPE_ITEM; }
    // Version 0: a fixed-point position and the item string.
    void initialize(const std::string& data) override
    {
        BufReader r(data);
        try {
            if (r.getU8() != 0)
                return;
            m_position = r.getV3F1000();
            m_item = r.getLongString();
        } catch (const SerializationError&) {
        }
    }
    // Command 0: a new position.
    void processMessage(const std::string& data) override
    {
        BufReader r(data);
        if (r.getU8() == 0)
            m_position = r.getV3F1000();
    }
    v3f getPosition() const override { return m_position; }

private:
    v3f m_position;
    std::string m_item;
};

} // namespace

extern const bool g_simpleCAOsRegistered;
const bool g_simpleCAOsRegistered = [] {
        ClientActiveObject::registerType(ACTIVEOBJECT_TYPE_TEST, [](IGameDef* g, ClientEnvironment* e) {
            return std::unique_ptr<ClientActiveObject>(new TestCAO(g, e));
        });
        ClientActiveObject::registerType(ACTIVEOBJECT_TYPE_ITEM, [](IGameDef* g, ClientEnvironment* e) {
            return std::unique_ptr<ClientActiveObject>(new ItemCAO(g, e));
        });
        return true;
}();
