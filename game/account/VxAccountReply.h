#pragma once
// The account service's request URLs and replies.
//
// URL: the base address (ending in "/"), the path, "?" and the query: key=value pairs joined
// by "&" in the caller's order, each value percent-encoded; "&lang=<language>" goes last when
// a language is given.
//
// Reply: a JSON array whose element 0 is an object with "ret" (0: success) and "msg" (the text
// to show otherwise); on success element 1 is an object with "name", "accid" and "token".
// Parsing never throws and never recurses deeper than a small limit, whatever the bytes.
//
// A reply holds a few short texts, so its body may hold at most kAccountReplyMaxBytes: the
// requests ask the HTTP client for that limit, which stops reading a longer body on its own
// thread, and such a reply is unreadable, with nothing of it parsed.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace e2d {
class HttpResponse;
}

using VxQuery = std::vector<std::pair<std::string, std::string>>;

std::string vxAccountUrl(const std::string& base, const std::string& path, const VxQuery& query,
                         const std::string& language);

struct VxAccountReply {
    enum class Kind {
        Unreadable, // not JSON (error holds the parser's message)
        Ignored,    // JSON, but not an array whose element 0 holds "ret" and "msg"
        Refused,    // "ret" is not 0: show msg
        Accepted,   // "ret" is 0
    };
    Kind kind = Kind::Unreadable;
    std::string error;
    int ret = 0;
    std::string msg;
    // Element 1 is an object (its three texts follow; a missing or non-text member is empty).
    bool hasRecord = false;
    std::string name;
    std::string accid;
    std::string token;
};

constexpr size_t kAccountReplyMaxBytes = 1u << 20;

// A body over kAccountReplyMaxBytes is unreadable unparsed.
VxAccountReply parseAccountReply(const std::string& body);
// The reply of an exchange: the parsed body of a complete response; unreadable for a body
// over the limit; for a failed exchange, the reading of an empty body (unreadable too).
VxAccountReply readAccountReply(const e2d::HttpResponse& response);
