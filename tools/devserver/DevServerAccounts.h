#pragma once
// The game server's side of accounts: the init's login token is checked, an account without a
// role is sent the role templates first, and the role it creates names its player. The
// DevServer's own part (the token check of the join and the CREATE_ROLE handler) is defined
// in DevServerAccounts.cpp too.
#include "AccountStore.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <string>

namespace devserver {

struct AccountAdmission {
    enum Kind { Refused, NeedsRole, Admitted };
    Kind kind = Refused;
    std::string playerName;                 // Admitted
    proto::PROTO_TOCLIENT_ACCESS_DENIED denied; // Refused: send it
    proto::PROTO_TOCLIENT_INIT_NOROLE noRole;   // NeedsRole: send it
};
AccountAdmission admitAccount(AccountStore& accounts, const std::string& accid, const std::string& token);

struct RoleCreation {
    bool created = false;
    std::string playerName;
    proto::PROTO_TOCLIENT_CREATE_ROLE_RESULT result; // send it
};
RoleCreation createRole(AccountStore& accounts, const std::string& accid,
                        const proto::PROTO_TOSERVER_CREATE_ROLE& request);

} // namespace devserver
