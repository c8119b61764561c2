/*
 * Builds the objects a world client depends on, creating a null-driver device when the caller
 * gives none, and wires them into the client in makeClient().
 */
#include "ClientParts.h"

#include <irrlicht.h>

#include "world/Client.h"

namespace vxtest {

IMoveAction* bagMove(u16 count, s16 from, s16 to)
{
    auto* move = new IMoveAction();
    move->count = count;
    move->from_inv.setCurrentPlayer();
    move->from_list = "main";
    move->from_i = from;
    move->to_inv.setCurrentPlayer();
    move->to_list = "main";
    move->to_i = to;
    return move;
}

ClientParts::ClientParts(const std::string& userFolder, irr::IrrlichtDevice* givenDevice) : device(givenDevice)
{
    if (!device) {
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.LoggingLevel = irr::ELL_NONE;
        device = irr::createDeviceEx(params);
        m_ownDevice = true;
    }
    tsrc = std::make_unique<TextureSource>(device);
    shsrc = std::make_unique<ShaderSource>(device);
    host.userFolder = userFolder;
}

ClientParts::~ClientParts()
{
    // Members are destroyed only after this body, so the sources built on the device are released
    // by hand before it is dropped. A device given by the caller is not dropped.
    tsrc.reset();
    shsrc.reset();
    if (m_ownDevice && device)
        device->drop();
}

std::unique_ptr<Client> ClientParts::makeClient(const std::string& name, const std::string& token)
{
    // The client receives raw pointers to these members, so the parts must outlive it.
    return std::make_unique<Client>(device, name.c_str(), token, drawControl, tsrc.get(), shsrc.get(), &itemdef,
                                    &nodedef, &sound, &events, false, &host);
}

} // namespace vxtest
