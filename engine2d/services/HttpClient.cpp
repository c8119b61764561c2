/*
 * Runs HTTP exchanges on one worker thread through a curl multi handle. send() snapshots the
 * request and the client's options into a Job and queues it in incoming_; run() moves it to its
 * own active map, drives the transfer and passes the finished HttpResponse to deliver(), which
 * posts the callback to the GlThreadQueue. A Job owns its easy handle, header list and buffers,
 * and curl holds raw pointers into it, so it must stay at one address until its handle has left
 * the multi handle.
 */
#include "services/HttpClient.h"

#include "services/Log.h"

#include <curl/curl.h>

#include <csignal>
#include <map>
#include <pthread.h>
#include <strings.h>
#include <vector>

namespace e2d {

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<HttpClient>& instancePtr() {
    static std::unique_ptr<HttpClient> p;
    return p;
}

} // namespace

std::string HttpResponse::getResponseHeader(const std::string& name) const {
    for (const std::string& line : headers_) {
        size_t colon = line.find(':');
        // Comparing the colon's position with the name's length rules out partial matches:
        // "content-type" has 12 characters and fits "Content-Type: text/html", whose colon is at
        // index 12; the value then starts at 14. A line without a colon, such as "HTTP/1.1 200
        // OK", is skipped.
        if (colon == std::string::npos || colon != name.size()) continue;
        if (::strncasecmp(line.c_str(), name.c_str(), colon) != 0) continue;
        size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return std::string();
}

// Delivery guard: the recursive mutex lets a reply callback destroy the client it came from.
struct HttpClient::Alive {
    std::recursive_mutex mutex;
    bool alive = true;
};

// One exchange as the worker runs it: a snapshot of the request plus what came back.
struct HttpClient::Job {
    std::shared_ptr<HttpRequest> request;
    HttpRequest::Type type = HttpRequest::Type::GET;
    std::string url;
    std::vector<std::string> headerLines;
    std::string body;
    long connectMs = 0;
    long totalMs = 0;
    std::string caBundle;
    size_t maxSize = 0;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<char> data;
    std::vector<std::string> replyHeaders;
    bool tooLarge = false;

    ~Job() {
        // The easy handle goes first, as it still refers to the header list and the Job's buffers.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }

    static size_t onData(char* ptr, size_t size, size_t count, void* user) {
        Job* job = static_cast<Job*>(user);
        size_t n = size * count;
        // Checked before the bytes are stored, so data never exceeds maxSize: with a limit of 100
        // and 90 held, a chunk of 10 is kept and one of 11 aborts.
        if (job->data.size() + n > job->maxSize) {
            job->tooLarge = true;
            return 0; // aborts the transfer
        }
        job->data.insert(job->data.end(), ptr, ptr + n);
        return n;
    }

    static size_t onHeader(char* ptr, size_t size, size_t count, void* user) {
        Job* job = static_cast<Job*>(user);
        size_t n = size * count;
        std::string line(ptr, n);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        // A new status line starts a new response (after "100 Continue"): keep only the last.
        if (line.compare(0, 5, "HTTP/") == 0) job->replyHeaders.clear();
        if (!line.empty()) job->replyHeaders.push_back(std::move(line));
        return n;
    }

    bool setUp() {
        easy = curl_easy_init();
        if (!easy) return false;
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is handed back as an ordinary reply, so a 302 counts as a success and its
        // Location header can be read.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle.c_str());
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, totalMs);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::onData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Job::onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        for (const std::string& h : headerLines) headers = curl_slist_append(headers, h.c_str());
        if (type == HttpRequest::Type::POST) {
            // Send the body at once instead of waiting for a "100 Continue".
            headers = curl_slist_append(headers, "Expect:");
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // curl keeps only a pointer to the body, so the Job's copy must outlive the transfer;
            // the explicit size lets the body contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        if (headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        return true;
    }

    // Works once per Job, as it moves the headers and data out. Status and headers are filled in
    // on failure too, so a reply cut off by the size limit can show code 200 with isSucceed()
    // false.
    std::shared_ptr<HttpResponse> finish(CURLcode code) {
        auto response = std::make_shared<HttpResponse>(request);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        response->setResponseCode(status);
        response->setResponseHeaders(std::move(replyHeaders));
        if (code == CURLE_OK) {
            response->setSucceed(true);
            response->setResponseData(std::move(data));
        } else {
            std::string error;
            response->setTooLarge(tooLarge);
            // curl sees the size limit only as a write error, so that case is named first; next
            // comes curl's detailed text, then the generic text for the code.
            if (tooLarge) error = "response larger than " + std::to_string(maxSize) + " bytes";
            else if (errorBuffer[0]) error = errorBuffer;
            else error = curl_easy_strerror(code);
            response->setErrorBuffer(std::move(error));
        }
        return response;
    }
};

HttpClient::HttpClient(GlThreadQueue& queue) : queue_(queue), alive_(std::make_shared<Alive>()) {
    initCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) {
        e2d::log("HttpClient: curl_multi_init failed; requests will fail");
    }
    // Started last, since run() reads multi_ at once. It starts even without a multi handle, so
    // that queued requests still get a failed reply.
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        // Waits for a reply callback running on another thread; when the callback itself destroys
        // the client, the recursive mutex lets the same thread through.
        std::lock_guard<std::recursive_mutex> lock(alive_->mutex);
        alive_->alive = false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    // The worker must have ended before the multi handle is freed, as it removes its easy handles
    // from it on the way out.
    if (worker_.joinable()) worker_.join();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient* HttpClient::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& p = instancePtr();
    if (!p) p.reset(new HttpClient());
    return p.get();
}

void HttpClient::destroyInstance() {
    // Destroyed after the lock is released: the destructor joins the worker, and getInstance() on
    // another thread would otherwise wait for that.
    std::unique_ptr<HttpClient> doomed;
    {
        std::lock_guard<std::mutex> lock(instanceMutex());
        doomed = std::move(instancePtr());
    }
}

void HttpClient::send(std::shared_ptr<HttpRequest> request) {
    if (!request) return;
    auto job = std::make_unique<Job>();
    job->type = request->getRequestType();
    job->url = request->getUrl();
    job->headerLines = request->getHeaders();
    job->body.assign(request->getRequestData().begin(), request->getRequestData().end());
    job->request = std::move(request);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) return;
        job->connectMs = static_cast<long>(connectTimeout_.count());
        job->totalMs = static_cast<long>(totalTimeout_.count());
        job->caBundle = caBundle_;
        job->maxSize = maxResponseSize_;
        const size_t own = job->request->getMaxResponseSize();
        // A request can lower the limit but not raise it: with 64 MiB on the client, 1 MiB applies
        // and 100 MiB is ignored.
        if (own > 0 && own < job->maxSize) job->maxSize = own;
        incoming_.push_back(std::move(job));
    }
    // The worker sleeps on wake_ without a multi handle and in curl_multi_poll() with one, so both
    // are signalled. A wakeup sent just before the poll still ends that poll at once, so the job
    // is not left waiting.
    wake_.notify_all();
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::setTimeoutForConnect(std::chrono::milliseconds timeout) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectTimeout_ = timeout;
}
void HttpClient::setTimeoutForRead(std::chrono::milliseconds timeout) {
    std::lock_guard<std::mutex> lock(mutex_);
    totalTimeout_ = timeout;
}
std::chrono::milliseconds HttpClient::getTimeoutForConnect() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connectTimeout_;
}
std::chrono::milliseconds HttpClient::getTimeoutForRead() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return totalTimeout_;
}
void HttpClient::setCaBundlePath(std::string path) {
    std::lock_guard<std::mutex> lock(mutex_);
    caBundle_ = std::move(path);
}
void HttpClient::setMaxResponseSize(size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    maxResponseSize_ = bytes;
}

void HttpClient::deliver(std::shared_ptr<HttpResponse> response) {
    // The task holds its own reference to Alive because the client may be gone when it runs. The
    // flag is read before `this` is used, and keeping the lock through the callback makes a
    // destructor on another thread wait.
    std::shared_ptr<Alive> alive = alive_;
    queue_.post([this, alive, response] {
        std::lock_guard<std::recursive_mutex> lock(alive->mutex);
        if (!alive->alive) return;
        // Copy the callback: it may resend or replace the request it belongs to.
        HttpRequest::Callback callback = response->getHttpRequest()->getResponseCallback();
        if (callback) callback(this, response.get());
    });
}

void HttpClient::run() {
    // A peer closing its socket must not kill the process: with SIGPIPE blocked on this thread
    // the failing write reports EPIPE and the exchange fails instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    CURLM* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Job>> active;
    for (;;) {
        std::deque<std::unique_ptr<Job>> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) break;
            fresh.swap(incoming_);
        }
        for (auto& job : fresh) {
            if (!multi || !job->setUp() || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                auto response = std::make_shared<HttpResponse>(job->request);
                response->setErrorBuffer("cannot start the exchange");
                deliver(std::move(response));
                continue;
            }
            CURL* easy = job->easy;
            active[easy] = std::move(job);
        }
        if (!multi) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !incoming_.empty(); });
            continue;
        }
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Both fields are copied first, as msg is no longer valid once its handle is removed.
            // The handle is removed before erase() destroys the Job, which frees it.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = active.find(easy);
            curl_multi_remove_handle(multi, easy);
            if (it == active.end()) continue;
            deliver(it->second->finish(code));
            active.erase(it);
        }
        // Sleeps until a socket is ready, curl_multi_wakeup() is called or at most 1000 ms pass;
        // it sleeps with no transfer active too, so an idle worker does not spin.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutdown: cancel whatever is still in flight, without callbacks.
    for (auto& kv : active) curl_multi_remove_handle(multi, kv.first);
    active.clear();
}

} // namespace e2d
