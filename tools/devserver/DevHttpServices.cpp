/*
 * Runs a small loopback HTTP server that turns GET queries into calls on the shared account store
 * and sends the results back as JSON. The constructor registers the handlers, start() binds the
 * port and moves the accept loop to a thread, and stop(), which the destructor also calls, ends
 * and joins it. Handlers run on the library's worker threads, so log lines go through one mutex. A
 * refusal is carried by "ret" in the body, while the HTTP status keeps its default.
 */
#include "DevHttpServices.h"

#include <httplib.h>
#include <json/json.h>

#include <chrono>
#include <mutex>

namespace devserver {

namespace {

std::mutex g_logMutex;

// Without a record the array holds the head alone: replyJson(3, "taken") gives
// [{"msg":"taken","ret":3}]. A successful logout or bonus reply is therefore one element too, and
// a client can't rely on a second one being there.
std::string replyJson(int ret, const std::string& msg, const AccountRecord* record = nullptr)
{
    Json::Value doc(Json::arrayValue);
    Json::Value head;
    head["ret"] = ret;
    head["msg"] = msg;
    doc.append(head);
    if (record) {
        Json::Value r;
        r["name"] = record->name;
        r["accid"] = record->accid;
        r["token"] = record->token;
        doc.append(r);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, doc);
}

} // namespace

// The stream is kept by reference and must outlive this object.
DevHttpServices::DevHttpServices(DevHttpOptions options, std::shared_ptr<AccountStore> accounts, std::ostream& log)
    : m_options(std::move(options)), m_accounts(std::move(accounts)), m_log(log),
      m_server(std::make_unique<httplib::Server>())
{
    // One request a connection: a client that keeps its connection idle never holds a worker.
    m_server->set_keep_alive_max_count(1);
    routes();
}

DevHttpServices::~DevHttpServices()
{
    stop();
}

bool DevHttpServices::start(std::string& error)
{
    // Both branches end in one convention, a positive port or -1. With port 8080 already in use,
    // m_port becomes -1, the error names 8080 and no thread is started.
    if (m_options.port == 0)
        m_port = m_server->bind_to_any_port("127.0.0.1");
    else
        m_port = m_server->bind_to_port("127.0.0.1", m_options.port) ? m_options.port : -1;
    if (m_port <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(m_options.port);
        return false;
    }
    // Binding is already done on the caller's thread, so its failure could be returned; only the
    // accept loop runs here. The wait, at most 2000 sleeps of 1 ms, lets the loop come up before
    // the caller goes on.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    for (int i = 0; i < 2000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void DevHttpServices::stop()
{
    // Not joinable before start(), after a failed start() or after an earlier stop(), so repeated
    // calls do nothing. The server must be stopped before the join, which otherwise waits on a
    // loop that doesn't end.
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

void DevHttpServices::routes()
{
    // The handlers outlive routes(), so they capture these local helpers by value; capturing by
    // reference would leave them dangling.
    auto log = [this](const std::string& line) {
        std::lock_guard<std::mutex> lock(g_logMutex);
        m_log << "http: " << line << std::endl;
    };
    auto json = [](httplib::Response& res, const std::string& body) { res.set_content(body, "application/json"); };
    auto param = [](const httplib::Request& req, const char* key) {
        // A missing parameter and an empty one look the same to the handlers.
        return req.has_param(key) ? req.get_param_value(key) : std::string();
    };

    m_server->Get("/login/", [=](const httplib::Request& req, httplib::Response& res) {
        const std::string platform = param(req, "platform");
        const std::string user = param(req, "user");
        AccountRecord record;
        // Tested first, so a "vx" request with an empty user still goes to the store and is
        // refused with its error, whereas another platform without a user gets ret 2.
        if (platform == "vx") {
            std::string error;
            if (!m_accounts->login(user, param(req, "code"), record, error)) {
                log("login refused");
                json(res, replyJson(1, error));
                return;
            }
        } else if (!platform.empty() && !user.empty()) {
            record = m_accounts->channelLogin(platform, user);
        } else {
            json(res, replyJson(2, "This login is not known here."));
            return;
        }
        log("login of account " + record.accid);
        json(res, replyJson(0, "", &record));
    });
    m_server->Get("/reg/", [=](const httplib::Request& req, httplib::Response& res) {
        AccountRecord record;
        // Only the exact text "1" selects a guest; "guest=true" is handled as a named
        // registration.
        if (param(req, "guest") == "1") {
            record = m_accounts->registerGuest();
        } else {
            std::string error;
            if (!m_accounts->registerNamed(param(req, "user"), param(req, "pwd"), record, error)) {
                log("registration refused");
                json(res, replyJson(3, error));
                return;
            }
        }
        log("registered account " + record.accid);
        json(res, replyJson(0, "", &record));
    });
    m_server->Get("/logout/", [=](const httplib::Request&, httplib::Response& res) {
        log("logout");
        json(res, replyJson(0, ""));
    });
    m_server->Get("/newpwd/", [=](const httplib::Request& req, httplib::Response& res) {
        AccountRecord record;
        std::string error;
        if (!m_accounts->changePassword(param(req, "user"), param(req, "code"), param(req, "newpwd"), record, error)) {
            log("password change refused");
            json(res, replyJson(4, error));
            return;
        }
        log("password changed for account " + record.accid);
        json(res, replyJson(0, "", &record));
    });
    m_server->Get("/guestbind/", [=](const httplib::Request& req, httplib::Response& res) {
        AccountRecord record;
        std::string error;
        if (!m_accounts->bindGuest(param(req, "accid"), param(req, "token"), param(req, "user"), param(req, "pwd"),
                                   record, error)) {
            log("binding refused");
            json(res, replyJson(5, error));
            return;
        }
        log("guest account " + record.accid + " bound");
        json(res, replyJson(0, "", &record));
    });
    m_server->Get("/bonus/", [=](const httplib::Request& req, httplib::Response& res) {
        // The match is case-sensitive, and no account is read or changed here.
        if (param(req, "code") == "WELCOME") {
            json(res, replyJson(0, "You got 10 gold."));
            return;
        }
        json(res, replyJson(1, "That code is not valid."));
    });
    m_server->Get("/serverlist/", [=](const httplib::Request&, httplib::Response& res) {
        // Unlike the other routes, this one answers with an object and no "ret" head; the null
        // value becomes an object at its first string key.
        Json::Value doc;
        Json::Value entry;
        entry["id"] = 1;
        entry["name"] = m_options.serverName;
        entry["address"] = "127.0.0.1";
        entry["address2"] = "";
        // Taken from the options given at construction, so the game port must be known before this
        // object is made.
        entry["port"] = m_options.gamePort;
        entry["mylike"] = 1;
        entry["statstext"] = "Local";
        entry["statscolor"] = "ffffff";
        entry["tagcolor"] = "4fb3e8";
        doc["list"].append(entry);
        doc["news2"]["news_title"] = "Welcome to the devserver";
        doc["news2"]["news_body"] = "This world runs on your own machine. Build, dig and explore.";
        doc["news2"]["news_url"] = "";
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        json(res, Json::writeString(writer, doc));
    });
}

} // namespace devserver
