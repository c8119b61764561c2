// The developer's rights: "/admin" grants the speaker the privileges "admin" (the HUD's
// developer panel) and "trueeye" (every object on the maps) on top of everyone's. A feature
// that needs an admin calls grantAdmin.
#include "DevServerInternal.h"

#include "packet_toclient.pb.h"

namespace devserver {

void DevServer::grantAdmin(Player& p)
{
    // PRIVILEGES replaces the client's whole set: everyone's come first.
    proto::PROTO_TOCLIENT_PRIVILEGES privileges;
    for (const char* priv : {"interact", "shout", "fly", "admin", "trueeye"})
        privileges.add_privs(priv);
    send(p, privileges);
    p.admin = true;
    m_log << "client " << p.id << ": granted admin and trueeye" << std::endl;
}

bool DevServer::onAdminCommand(Player& p, const std::string& text)
{
    if (text != "/admin")
        return false;
    grantAdmin(p);
    return true;
}

} // namespace devserver
