#pragma once
// An object of the world that the server adds and removes by id: its type, the data it
// was made with and the messages it has received. This least form keeps them as they
// came; the world view's object types (models, animations, labels) replace it through
// ClientActiveObject::setFactory.
#include <functional>
#include <memory>
#include <string>
#include "irr_v3d.h"

#include <aabbox3d.h>

class IGameDef;
class ClientEnvironment;

class ClientActiveObject {
public:
    ClientActiveObject(u16 id, u8 type, IGameDef* gamedef, ClientEnvironment* env)
        : m_id(id), m_type(type), m_gamedef(gamedef), m_env(env)
    {
    }
    virtual ~ClientActiveObject() = default;

    u16 getId() const { return m_id; }
    u8 getType() const { return m_type; }
    IGameDef* getGameDef() const { return m_gamedef; }
    ClientEnvironment* getEnvironment() const { return m_env; }

    virtual void initialize(const std::string& data) { m_initData = data; }
    virtual void processMessage(const std::string& data)
    {
        m_lastMessage = data;
        ++m_messageCount;
    }
    virtual void step(float dtime) {}
    virtual v3f getPosition() const { return v3f(); }
    virtual bool isLocalPlayer() const { return false; }
    // The box the player selects the object by, relative to its position; null when the
    // object cannot be selected.
    virtual const irr::core::aabbox3d<f32>* getSelectionBox() const { return nullptr; }
    // Visual flags: bit 0 invisible, bit 1 title hidden, bit 2 hit-point bar hidden.
    virtual int getVisualdata() const { return 0; }

    const std::string& getInitData() const { return m_initData; }
    const std::string& getLastMessage() const { return m_lastMessage; }
    int getMessageCount() const { return m_messageCount; }

    // Makes the object of a type; without a factory every type is this plain record.
    using Factory = std::function<std::unique_ptr<ClientActiveObject>(u16 id, u8 type, IGameDef*, ClientEnvironment*)>;
    static void setFactory(Factory factory);
    static std::unique_ptr<ClientActiveObject> create(u16 id, u8 type, IGameDef* gamedef, ClientEnvironment* env);

private:
    u16 m_id;
    u8 m_type;
    IGameDef* m_gamedef;
    ClientEnvironment* m_env;
    std::string m_initData;
    std::string m_lastMessage;
    int m_messageCount = 0;
};
