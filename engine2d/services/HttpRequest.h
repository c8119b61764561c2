#pragma once
// One HTTP exchange as the caller describes it (HttpRequest) and as it ended (HttpResponse).
// Requests are shared: the HTTP client keeps a request alive until its reply callback has run,
// so a caller may build one, send it and drop its own reference.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2d {

class HttpClient;
class HttpResponse;

class HttpRequest {
public:
    enum class Type { GET, POST };
    // Runs on the GL thread (the thread that drains the client's GlThreadQueue).
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    static std::shared_ptr<HttpRequest> create() { return std::make_shared<HttpRequest>(); }

    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }
    // Header lines in the form "Name: value".
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    // The body sent with POST (ignored for GET).
    void setRequestData(const char* data, size_t size) { data_.assign(data, data + size); }
    void setRequestData(const std::string& data) { data_.assign(data.begin(), data.end()); }
    const std::vector<char>& getRequestData() const { return data_; }
    // A caller's label for the exchange, handed back with the reply.
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }
    void setResponseCallback(Callback callback) { callback_ = std::move(callback); }
    const Callback& getResponseCallback() const { return callback_; }
    // The most bytes this exchange's reply body may hold, below the client's own limit (0
    // leaves the client's limit). The client stops reading a longer body on its own thread:
    // the exchange fails and the response says isTooLarge, with no body.
    void setMaxResponseSize(size_t bytes) { maxResponseSize_ = bytes; }
    size_t getMaxResponseSize() const { return maxResponseSize_; }

private:
    Type type_ = Type::GET;
    std::string url_;
    std::vector<std::string> headers_;
    std::vector<char> data_;
    std::string tag_;
    Callback callback_;
    size_t maxResponseSize_ = 0;
};

class HttpResponse {
public:
    explicit HttpResponse(std::shared_ptr<HttpRequest> request) : request_(std::move(request)) {}

    // The request this answers; sending it again repeats the exchange.
    const std::shared_ptr<HttpRequest>& getHttpRequest() const { return request_; }
    const std::string& getTag() const { return request_->getTag(); }

    // True when a complete HTTP response arrived, whatever its status code. False when the
    // exchange failed: no connection, time-out, TLS failure, a broken or oversized reply.
    bool isSucceed() const { return succeed_; }
    // The HTTP status code, or 0 when no response arrived.
    long getResponseCode() const { return code_; }
    const std::vector<char>& getResponseData() const { return data_; }
    std::string getResponseDataString() const { return std::string(data_.begin(), data_.end()); }
    // Header lines of the final response, without line ends, status line first.
    const std::vector<std::string>& getResponseHeaders() const { return headers_; }
    // The value of the first header of that name (compared case-insensitively), or "".
    std::string getResponseHeader(const std::string& name) const;
    // Why the exchange failed; empty on success.
    const std::string& getErrorBuffer() const { return error_; }
    // The exchange failed because the reply body was over the limit (the request's or the
    // client's); nothing of the body is kept.
    bool isTooLarge() const { return tooLarge_; }

    // Filled in by the HTTP client.
    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { code_ = code; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setResponseHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    void setErrorBuffer(std::string error) { error_ = std::move(error); }
    void setTooLarge(bool tooLarge) { tooLarge_ = tooLarge; }

private:
    std::shared_ptr<HttpRequest> request_;
    bool succeed_ = false;
    long code_ = 0;
    std::vector<char> data_;
    std::vector<std::string> headers_;
    std::string error_;
    bool tooLarge_ = false;
};

} // namespace e2d
