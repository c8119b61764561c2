#include "DevServerAccounts.h"

#include "DevServerInternal.h"

namespace devserver {

namespace {

struct RoleTemplate {
    int id;
    int sex;
    const char* model;
    const char* name;
    const char* description;
};

// The two figures the resource pack holds ("role/<model>.c3b").
const RoleTemplate kTemplates[] = {
    {1, 1, "role_m", "Builder", "Sturdy and patient: a wall goes up stone by stone."},
    {2, 2, "role_f", "Explorer", "Quick and curious: there is always another cave to see."},
};

} // namespace

AccountAdmission admitAccount(AccountStore& accounts, const std::string& accid, const std::string& token)
{
    AccountAdmission out;
    if (!accounts.checkToken(accid, token)) {
        out.kind = AccountAdmission::Refused;
        out.denied.set_reason(10);
        out.denied.set_custom_reason("Your login has expired. Please log in again.");
        return out;
    }
    if (std::optional<RoleRecord> role = accounts.role(accid)) {
        out.kind = AccountAdmission::Admitted;
        out.playerName = role->name;
        return out;
    }
    out.kind = AccountAdmission::NeedsRole;
    for (const RoleTemplate& t : kTemplates) {
        proto::PROTO_INIT_ROLE* r = out.noRole.add_initrolelist();
        r->set_id(t.id);
        r->set_sex(t.sex);
        r->set_model(t.model);
        r->set_texture(t.model);
        r->set_name(t.name);
        r->set_description(t.description);
        r->set_icon(std::string(t.model) + "_icon.png");
    }
    return out;
}

RoleCreation createRole(AccountStore& accounts, const std::string& accid, const proto::PROTO_TOSERVER_CREATE_ROLE& request)
{
    RoleCreation out;
    bool known = false;
    for (const RoleTemplate& t : kTemplates)
        known = known || t.id == request.select_modelid();
    std::string error = known ? "" : "There is no such character.";
    if (known && accounts.createRole(accid, request.select_modelid(), request.name(), error)) {
        out.created = true;
        out.playerName = request.name();
        out.result.set_ret(0);
        return out;
    }
    out.result.set_ret(1);
    out.result.set_errmsg(error);
    return out;
}

void DevServer::registerAccountHandlers()
{
    on<proto::PROTO_TOSERVER_CREATE_ROLE>(&DevServer::onCreateRole);
}

bool DevServer::admit(Player& p, const std::string& token)
{
    AccountAdmission admission = admitAccount(*m_options.accounts, p.accid, token);
    switch (admission.kind) {
    case AccountAdmission::Refused:
        m_log << "client " << p.id << ": refused, no valid login" << std::endl;
        send(p, admission.denied);
        p.stage = Player::Denied;
        return false;
    case AccountAdmission::NeedsRole:
        send(p, admission.noRole);
        p.stage = Player::AwaitRole;
        return false;
    case AccountAdmission::Admitted:
        p.name = admission.playerName;
        return true;
    }
    return false;
}

void DevServer::onCreateRole(Player& p, const google::protobuf::Message& message)
{
    if (p.stage != Player::AwaitRole || !m_options.accounts)
        return;
    RoleCreation made =
        createRole(*m_options.accounts, p.accid, static_cast<const proto::PROTO_TOSERVER_CREATE_ROLE&>(message));
    send(p, made.result);
    if (!made.created)
        return;
    p.name = made.playerName;
    m_log << "client " << p.id << ": created the role " << p.name << std::endl;
    acceptInit(p);
}

} // namespace devserver
