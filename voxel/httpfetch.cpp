/*
 * Runs HTTP requests on a single worker thread that drives a curl multi handle. A request is
 * copied into a Job and queued under the mutex; the worker sets it up, lets curl transfer it and
 * files the result in its caller's queue, where polling or a blocking wait picks it up. The mutex
 * guards the queues, the caller ids and the worker pointer, while a Job taken by the worker is
 * touched by that thread alone. Stopping detaches the worker under the lock and joins it outside;
 * the next request builds a fresh one.
 */
#include "httpfetch.h"

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "Settings.h"
#include "log.h"

namespace {

// One request as the fetch thread runs it.
struct Job {
    // An own copy, since curl reads a raw POST body straight from it during the transfer and the
    // caller's request may be gone by then.
    HTTPFetchRequest request;
    bool verifyPeer = true;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body; // the url-encoded form fields, when the request has them
    std::string data;
    bool tooLarge = false;
    // Curl writes its message here, and the easy handle also keeps a pointer to the Job itself, so
    // a Job must not move in memory once set up; the queues hold it by unique_ptr for that reason.
    char error[CURL_ERROR_SIZE] = {};

    ~Job()
    {
        // The easy handle must already be out of the multi handle here. The header list goes after
        // it, because the handle refers to the list without owning it.
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }

    static size_t onData(char* ptr, size_t size, size_t count, void* user)
    {
        Job* job = static_cast<Job*>(user);
        const size_t n = size * count;
        // With max_size 100 and 90 bytes held, a chunk of 20 is refused whole, while one of 10
        // still fits. Taking fewer bytes than offered makes curl fail the transfer, and tooLarge
        // lets finish name the real cause.
        if (job->data.size() + n > job->request.max_size) {
            job->tooLarge = true;
            return 0; // ends the transfer
        }
        job->data.append(ptr, n);
        return n;
    }

    // False when curl could not take the request.
    bool setUp()
    {
        easy = curl_easy_init();
        if (!easy)
            return false;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        // Keeps curl from using signals for its time-outs, which would not work well off the main
        // thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, verifyPeer ? 1L : 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, verifyPeer ? 2L : 0L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::onData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_USERAGENT,
                         request.useragent.empty() ? "Voxelheim" : request.useragent.c_str());
        if (request.connect_timeout > 0)
            curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.connect_timeout);
        if (request.timeout > 0) {
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.timeout);
        } else {
            // No bound on the whole exchange, but a transfer that stops moving ends.
            const long stall = request.connect_timeout > 0 ? (request.connect_timeout + 999) / 1000 : 30;
            // Curl counts in whole seconds, so the connect time-out is rounded up: 1500 ms gives 2
            // and 1 ms gives 1, never the 0 that would switch the check off. Less than one byte a
            // second for that long ends the transfer with the same code as a time-out.
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stall);
        }
        if (!request.post_data.empty() || !request.post_fields.empty()) {
            // A raw body wins when both are given; the form fields are then ignored.
            if (request.post_data.empty()) {
                // Fields go out in the map's key order: a = "1 2" and b = "x" become a=1%202&b=x.
                for (const auto& field : request.post_fields) {
                    char* key = curl_easy_escape(easy, field.first.data(), static_cast<int>(field.first.size()));
                    char* value =
                        curl_easy_escape(easy, field.second.data(), static_cast<int>(field.second.size()));
                    if (!body.empty())
                        body += '&';
                    body += std::string(key ? key : "") + "=" + (value ? value : "");
                    curl_free(key);
                    curl_free(value);
                }
            }
            const std::string& payload = request.post_data.empty() ? body : request.post_data;
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            // Curl keeps this pointer and does not copy the bytes, which is why the encoded form
            // lives in the member body and not in a local. The explicit size lets a binary body
            // contain zero bytes.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, payload.data());
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
        }
        for (const std::string& line : request.extra_headers)
            headers = curl_slist_append(headers, line.c_str());
        if (headers)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        return true;
    }

    // Called once curl has ended the transfer and while the easy handle still exists, since the
    // status is read from it. A 404 gives succeeded false with the error "HTTP status 404", yet
    // its body is still handed over. The status stays 0 when no reply came.
    HTTPFetchResult finish(CURLcode code)
    {
        HTTPFetchResult result;
        result.caller = request.caller;
        result.request_id = request.request_id;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result.response_code);
        result.timeout = code == CURLE_OPERATION_TIMEDOUT;
        // The size limit is checked first because curl itself would report no more than a failed
        // write. Curl's detailed message is preferred, with the generic text of the code when the
        // buffer is empty.
        if (code != CURLE_OK)
            result.error = tooLarge ? "the reply is larger than " + std::to_string(request.max_size) + " bytes"
                                    : (error[0] ? error : curl_easy_strerror(code));
        else if (result.response_code < 200 || result.response_code > 299)
            result.error = "HTTP status " + std::to_string(result.response_code);
        result.succeeded = result.error.empty();
        result.data.swap(data);
        return result;
    }
};

class Fetcher {
public:
    static Fetcher& instance()
    {
        static Fetcher fetcher;
        return fetcher;
    }

    // Runs at static destruction and joins the thread, as destroying a std::thread that is still
    // joinable would terminate the program.
    ~Fetcher() { stop(); }

    unsigned long allocCaller()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first id is 1, so a real caller does not collide with HTTPFETCH_DISCARD.
        const unsigned long id = m_nextCaller++;
        m_callers.insert(id);
        return id;
    }

    void freeCaller(unsigned long caller)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With the id gone, deliver drops results of requests still in flight; the transfers
        // themselves run on.
        m_callers.erase(caller);
        m_results.erase(caller);
    }

    void add(const HTTPFetchRequest& request)
    {
        auto job = std::make_unique<Job>();
        job->request = request;
        // Read on the requesting thread and stored in the Job, so a later change of the setting
        // affects new requests only. Certificates are checked when the settings or the key are
        // absent.
        job->verifyPeer =
            !g_settings || !g_settings->exists("curl_verify_cert") || g_settings->getBool("curl_verify_cert");
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_worker) {
            // Global initialisation must come before the other curl calls and happens once per
            // process, even when the worker is stopped and started again.
            static std::once_flag curlInit;
            std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
            m_worker = std::make_unique<Worker>();
            m_worker->multi = curl_multi_init();
            // The thread gets the plain pointer because stop moves the unique_ptr out of m_worker
            // while the thread is still running; the Worker object itself stays where it is.
            Worker* worker = m_worker.get();
            m_worker->thread = std::thread([this, worker] { run(*worker); });
        }
        m_worker->incoming.push_back(std::move(job));
        // Ends the worker's poll early. A wake-up sent while it is not polling makes its next poll
        // return at once, so a new request does not wait out the one-second limit.
        if (m_worker->multi)
            curl_multi_wakeup(m_worker->multi);
    }

    bool take(unsigned long caller, HTTPFetchResult& result)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return takeLocked(caller, result);
    }

    // Waits for the caller's result; a stop on the way gives a failed result.
    void waitFor(unsigned long caller, HTTPFetchResult& result)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const Worker* worker = m_worker.get();
        // A delivery wakes all waiters, whoever the result is for, so each looks for its own again
        // under the lock. The pointer comparison ends the wait when stop has taken the worker
        // away, as the result may then never come.
        m_delivered.wait(lock, [&] { return hasResult(caller) || m_worker.get() != worker; });
        if (!takeLocked(caller, result)) {
            result = HTTPFetchResult();
            result.error = "the fetch was cancelled";
        }
    }

    void stop()
    {
        std::unique_ptr<Worker> worker;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_worker)
                return;
            // Detaching under the lock lets one stop alone own the shutdown; another one finds no
            // worker and returns.
            worker.swap(m_worker);
            worker->stopping = true;
            if (worker->multi)
                curl_multi_wakeup(worker->multi);
            m_delivered.notify_all();
        }
        // The lock must be released by now: the thread takes m_mutex in its loop and in deliver,
        // so joining while holding it would deadlock. The multi handle is freed after the join
        // because the thread uses it to the end.
        worker->thread.join();
        if (worker->multi)
            curl_multi_cleanup(worker->multi);
    }

private:
    // One run of the fetch thread, from the first request to a stop.
    struct Worker {
        CURLM* multi = nullptr;
        bool stopping = false; // under m_mutex
        std::deque<std::unique_ptr<Job>> incoming; // under m_mutex
        std::thread thread;
    };

    Fetcher() = default;

    bool hasResult(unsigned long caller) const
    {
        auto it = m_results.find(caller);
        return it != m_results.end() && !it->second.empty();
    }

    bool takeLocked(unsigned long caller, HTTPFetchResult& result)
    {
        auto it = m_results.find(caller);
        if (it == m_results.end() || it->second.empty())
            return false;
        result = std::move(it->second.front());
        it->second.pop_front();
        return true;
    }

    void deliver(HTTPFetchResult result)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked under the same lock as the push, so a caller freed in the meantime does not get
        // a new queue that nobody would empty.
        if (result.caller == HTTPFETCH_DISCARD || m_callers.count(result.caller) == 0)
            return;
        m_results[result.caller].push_back(std::move(result));
        m_delivered.notify_all();
    }

    void run(Worker& worker)
    {
        CURLM* multi = worker.multi;
        std::list<std::unique_ptr<Job>> running;
        for (;;) {
            std::deque<std::unique_ptr<Job>> fresh;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (worker.stopping)
                    break;
                // Takes the whole batch in one swap, so that curl set-up runs without the lock and
                // callers are not held up.
                fresh.swap(worker.incoming);
            }
            for (auto& job : fresh) {
                // Whatever step fails, the caller still gets a result and is not left waiting. The
                // Job stays in fresh and is freed at the end of this pass.
                if (!multi || !job->setUp() || curl_multi_add_handle(multi, job->easy) != CURLM_OK) {
                    HTTPFetchResult failed;
                    failed.caller = job->request.caller;
                    failed.request_id = job->request.request_id;
                    failed.error = "the request could not be started";
                    deliver(std::move(failed));
                    continue;
                }
                running.push_back(std::move(job));
            }
            if (!multi) {
                // Without a multi handle every request fails at once; wait for more.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                // Both values are copied out first, because the message is no longer valid once
                // its handle is removed. The removal in turn must come before the Job is erased,
                // as that cleans the handle up.
                CURL* easy = msg->easy_handle;
                const CURLcode code = msg->data.result;
                curl_multi_remove_handle(multi, easy);
                for (auto it = running.begin(); it != running.end(); ++it) {
                    if ((*it)->easy != easy)
                        continue;
                    HTTPFetchResult result = (*it)->finish(code);
                    running.erase(it);
                    deliver(std::move(result));
                    break;
                }
            }
            // Sleeps until a socket is ready, a curl timer is due or a wake-up arrives, for at
            // most one second.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Transfers cut off by a stop deliver no result. Their handles leave the multi handle
        // here, before the list destroys the Jobs.
        for (auto& job : running)
            curl_multi_remove_handle(multi, job->easy);
    }

    std::mutex m_mutex;
    std::condition_variable m_delivered;
    std::map<unsigned long, std::deque<HTTPFetchResult>> m_results;
    std::set<unsigned long> m_callers;
    unsigned long m_nextCaller = HTTPFETCH_DISCARD + 1;
    std::unique_ptr<Worker> m_worker;
};

} // namespace

unsigned long httpfetch_caller_alloc()
{
    return Fetcher::instance().allocCaller();
}

void httpfetch_caller_free(unsigned long caller)
{
    Fetcher::instance().freeCaller(caller);
}

void httpfetch_async(const HTTPFetchRequest& request)
{
    Fetcher::instance().add(request);
}

bool httpfetch_async_get(unsigned long caller, HTTPFetchResult& result)
{
    return Fetcher::instance().take(caller, result);
}

void httpfetch_sync(const HTTPFetchRequest& request, HTTPFetchResult& result)
{
    Fetcher& fetcher = Fetcher::instance();
    // A private caller id keeps this result out of the queue of the caller named in the request.
    HTTPFetchRequest own = request;
    own.caller = fetcher.allocCaller();
    fetcher.add(own);
    fetcher.waitFor(own.caller, result);
    fetcher.freeCaller(own.caller);
}

void httpfetch_cleanup()
{
    Fetcher::instance().stop();
}
