#pragma once
// Set-up for the account tests: the director on a manual clock, a private user-default store
// in a temporary folder, a real local HTTP server standing for the account service (the
// setting "voxelheim_url" points at it), and a recorder of the notifications the account code
// posts. Replies of the real HTTP client arrive on the GL thread when a frame drains its
// queue; pump() runs zero-length frames until a condition holds.

#include "EngineFixtures.h"
#include "HttpStub.h"
#include "Loopback.h"
#include "ScriptedServer.h"
#include "TempDir.h"

#include "account/VxAccountHost.h"
#include "account/VxSdkConnect.h"
#include "app/core/VxNotificationCenter.h"

#include "Settings.h"
#include "services/HttpClient.h"
#include "services/Log.h"
#include "services/UserDefault.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace accounttest {

// One recorded post: its name, the text argument (when the poster passes a C string) or the
// login record (for the two login notifications).
struct Post {
    std::string name;
    std::string text;
    std::vector<std::string> record;
};

class PostRecorder {
public:
    // Text arguments: "game.ui.show", "game.ui.hide", "game.ui.showmessage", ...; records:
    // "game.ui.login.state", "game.ui.login.register.call"; names without argument.
    void watchText(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            addObserver(name, [this, name](void* a) { posts.push_back({name, a ? static_cast<const char*>(a) : "", {}}); }, this);
    }
    void watchRecords(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            addObserver(name, [this, name](void* a) {
                posts.push_back({name, "", a ? *static_cast<std::vector<std::string>*>(a) : std::vector<std::string>{}});
            }, this);
    }
    void watchBare(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            addObserver(name, [this, name](void*) { posts.push_back({name, "", {}}); }, this);
    }
    ~PostRecorder() { removeObserver(this); }

    int count(const std::string& name) const {
        int n = 0;
        for (const Post& p : posts) n += p.name == name;
        return n;
    }
    int count(const std::string& name, const std::string& text) const {
        int n = 0;
        for (const Post& p : posts) n += p.name == name && p.text == text;
        return n;
    }
    const Post* last(const std::string& name) const {
        for (auto it = posts.rbegin(); it != posts.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }
    std::vector<Post> posts;
};

// A loopback port that takes each connection and closes it at once, so every HTTP exchange
// with it fails without a response; it counts the connections.
class DroppingServer {
public:
    DroppingServer() {
        thread_ = std::thread([this] {
            for (;;) {
                const int fd = ::accept(listener_.fd(), nullptr, nullptr);
                if (fd < 0 || stop_) {
                    if (fd >= 0) ::close(fd);
                    return;
                }
                ++connections_;
                ::close(fd);
            }
        });
    }
    ~DroppingServer() {
        stop_ = true;
        ::shutdown(listener_.fd(), SHUT_RDWR);
        thread_.join();
    }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(listener_.port()) + "/"; }
    int connections() const { return connections_; }

private:
    vxtest::LoopbackListener listener_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

// The account side of a test: user defaults in a temporary folder, the HTTP server behind
// "voxelheim_url", the settings the account code writes (put back afterwards), the post
// recorder and the 2D engine's log lines.
class AccountParts {
protected:
    void setUpAccount() {
        e2d::UserDefault::destroyInstance();
        e2d::UserDefault::setDirectory(user.path());
        for (const char* key : kSettings) saved[key] = g_settings->get(key);
        g_settings->set("voxelheim_url", stub.baseUrl());
        g_settings->set("login_dev", "dev-1");
        g_settings->set("game_language", "");
        e2d::setLogSink([this](const std::string& line) { engineLines.push_back(line); });
    }
    void tearDownAccount() {
        e2d::HttpClient::destroyInstance();
        e2d::setLogSink(nullptr);
        for (const auto& [key, value] : saved) g_settings->set(key, value);
        e2d::UserDefault::destroyInstance();
        e2d::UserDefault::setDirectory("");
    }

    static e2d::UserDefault* defaults() { return e2d::UserDefault::getInstance(); }

    // Runs frames of no time until `condition` holds (false after ten seconds).
    bool pump(const std::function<bool()>& condition) {
        return waitUntil(condition, std::chrono::milliseconds(10000),
                         [] { e2d::Director::getInstance()->advance(0.f); });
    }
    // Makes one request and waits until its reply has been handled (the wait screen closed).
    bool answered(const std::function<void()>& request) {
        const int hides = recorder.count("game.ui.hide", "network_bad");
        request();
        return pump([&] { return recorder.count("game.ui.hide", "network_bad") > hides; });
    }

    bool engineLogged(const std::string& part) const {
        for (const auto& l : engineLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string engineLog() const {
        std::string all;
        for (const auto& l : engineLines) all += l + "\n";
        return all;
    }

    static constexpr const char* kSettings[] = {"voxelheim_url", "login_dev",    "game_language", "login_name",
                                                "login_accid",   "login_token",  "login_model",   "serverlist_url",
                                                "address",       "port",         "serverlist_id", "server_name",
                                                "qh_name",       "webview_sys_notice", "webview_sys_notice_url",
                                                "local_serverlist_file"};
    std::map<std::string, std::string> saved;
    vxtest::TempDir user{"account-user-"};
    HttpStub stub;
    PostRecorder recorder;
    std::vector<std::string> engineLines;
};

class AccountFixture : public vxtest::DirectorFixture, public AccountParts {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        setUpAccount();
    }
    void TearDown() override {
        tearDownAccount();
        DirectorFixture::TearDown();
    }
};

} // namespace accounttest
