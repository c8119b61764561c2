/*
 * Builds the request URLs and sorts replies into four kinds. A reply starts as Unreadable, becomes
 * Ignored once its body parses as JSON, and gets its final kind when the head object proves to
 * hold both members. The size limit is tested first, so a body over it never reaches the parser.
 */
#include "VxAccountReply.h"

#include "VxAccountText.h"
#include "VxJson.h"

#include "services/HttpRequest.h"

namespace {

// A member as text: strings as they are, numbers in decimal, anything else empty.
std::string textOf(const Json::Value& value)
{
    if (value.isString())
        return value.asString();
    // Signed comes first; the unsigned branch is left with values above the signed 64-bit range. A
    // bool, null, array, object or fraction such as 1.5 falls through to empty text.
    if (value.isInt64())
        return std::to_string(value.asInt64());
    if (value.isUInt64())
        return std::to_string(value.asUInt64());
    return std::string();
}

VxAccountReply tooLarge()
{
    VxAccountReply reply;
    reply.error = "reply larger than " + std::to_string(kAccountReplyMaxBytes) + " bytes";
    return reply;
}

} // namespace

std::string vxAccountUrl(const std::string& base, const std::string& path, const VxQuery& query,
                         const std::string& language)
{
    std::string url = base + path + "?";
    bool first = true;
    for (const auto& pair : query) {
        if (!first)
            url += "&";
        first = false;
        // Keys go in as they stand, only values are encoded: the pairs (a, 1) and (b, x y) give
        // "a=1&b=x%20y".
        url += pair.first + "=" + percentEncode(pair.second);
    }
    if (!language.empty())
        url += "&lang=" + percentEncode(language);
    return url;
}

VxAccountReply parseAccountReply(const std::string& body)
{
    if (body.size() > kAccountReplyMaxBytes)
        return tooLarge();
    VxAccountReply reply;
    Json::Value document;
    if (!vxParseJson(body, document, &reply.error))
        return reply;
    reply.kind = VxAccountReply::Kind::Ignored;
    if (!document.isArray() || document.size() < 1 || !document[0].isObject())
        return reply;
    const Json::Value& head = document[0];
    if (!head.isMember("ret") || !head.isMember("msg"))
        return reply;
    const Json::Value& ret = head["ret"];
    // A "ret" that is no whole number in range cannot mean success.
    reply.ret = ret.isInt() ? ret.asInt() : -1;
    reply.msg = textOf(head["msg"]);
    reply.kind = reply.ret == 0 ? VxAccountReply::Kind::Accepted : VxAccountReply::Kind::Refused;
    if (document.size() >= 2 && document[1].isObject()) {
        // The const lookup yields null for a missing member, which textOf turns into empty text.
        const Json::Value& record = document[1];
        reply.hasRecord = true;
        reply.name = textOf(record["name"]);
        reply.accid = textOf(record["accid"]);
        reply.token = textOf(record["token"]);
    }
    return reply;
}

VxAccountReply readAccountReply(const e2d::HttpResponse& response)
{
    if (response.isSucceed())
        return parseAccountReply(response.getResponseDataString());
    return response.isTooLarge() ? tooLarge() : parseAccountReply(std::string());
}
