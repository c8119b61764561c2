// Reads arbitrary bytes the way the login track reads what comes from outside: as an account
// service reply (the login record fields), as a server-list document (its entries, the chosen
// server's address and port, a lookup by id), and as a user agreement text (its pages), and
// cuts the text as a shown account name. Nothing may crash or read out of range, and a record
// always has its three fields.
#include <cstddef>
#include <cstdint>
#include <string>

#include "account/VxAccountReply.h"
#include "account/VxAccountText.h"
#include "account/VxJson.h"
#include "account/VxServerList.h"
#include "account/VxUIProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t seen = 0;

    const VxAccountReply reply = parseAccountReply(text);
    if (reply.kind == VxAccountReply::Kind::Accepted && reply.ret != 0) __builtin_trap();
    seen += reply.msg.size() + reply.name.size() + reply.accid.size() + reply.token.size();

    Json::Value document;
    if (vxParseJson(text, document)) {
        const std::vector<Json::Value> list = ServerList::getServerList(document);
        for (const Json::Value& entry : list) {
            seen += ServerList::entryAddress(entry).size() + ServerList::entryText(entry, "name").size();
            seen += static_cast<size_t>(ServerList::entryInt(entry, "port") & 1);
            seen += ServerList::entryText(entry, "statscolor").size();
        }
        if (!list.empty() && !ServerList::findEntryById(list, std::to_string(ServerList::entryInt(list.front(), "id"))))
            __builtin_trap();
        seen += vxCompactJson(document).size();
    }

    for (const std::string& page : VxUIProtocol::splitPages(text)) seen += page.size();
    const std::string shown = accountShownName(text);
    if (shown.size() > 8 && text.size() > 6) __builtin_trap();
    seen += static_cast<size_t>(utf8CharCount(text)) + includeChinese(text) + roleNameTooShort(text);
    return seen == static_cast<size_t>(-1);
}
