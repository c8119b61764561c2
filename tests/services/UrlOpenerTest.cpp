/*
 * Checks which addresses the opener hands to its installed handler and what it returns when the
 * handler is absent, refuses or throws. The handler and the log sink are set through static or
 * free functions, so they outlast a single test; the fixture installs a capturing sink before each
 * test and clears both afterwards.
 */
#include "services/Log.h"
#include "services/UrlOpener.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace e2d;

namespace {

struct Fixture : ::testing::Test {
    std::vector<std::string> logged;
    void SetUp() override {
        // The sink captures this, so it must not stay installed once the fixture is gone.
        setLogSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        UrlOpener::resetHandler();
        setLogSink(nullptr);
    }
};

} // namespace

using UrlOpenerTest = Fixture;

TEST_F(UrlOpenerTest, WithoutAHandlerEveryAddressIsRefusedAndLogged) {
    EXPECT_FALSE(UrlOpener::openURL("https://forum.example/"));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no handler"), std::string::npos);
}

TEST_F(UrlOpenerTest, InstalledHandlerReceivesWebAddressesOnly) {
    std::vector<std::string> opened;
    UrlOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return url.find("fail") == std::string::npos;
    });
    struct Case {
        const char* url;
        bool passed;
        bool result;
    } cases[] = {
        {"https://forum.example/t?id=1", true, true},
        {"HTTP://upper.example/", true, true},
        {"https://fail.example/", true, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"intent://scan/#Intent;end", false, false},
        {"http://", false, false},
        {" https://leading-space.example/", false, false},
        {"", false, false},
        // Only a plain host name (and port) is passed on.
        {"https://forum.example:8443/a b", false, false},
        {"https://forum.example:8443/path?q=1#top", true, true},
        {"https://trusted.example@elsewhere.example/", false, false},
        {"https://forum.example:/", false, false},
        {"https://-option.example/", false, false},
        {"https://fo\"rum.example/", false, false},
        {"https:///path-only", false, false},
        {"https://a..b.example/", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The list grows over all cases, so only the difference shows whether this one reached the
        // handler.
        size_t before = opened.size();
        EXPECT_EQ(UrlOpener::openURL(c.url), c.result);
        EXPECT_EQ(opened.size() - before, c.passed ? 1u : 0u);
    }

    // A throwing handler is contained; a reset returns to refusing.
    UrlOpener::setHandler([](const std::string&) -> bool { throw std::runtime_error("no browser"); });
    EXPECT_FALSE(UrlOpener::openURL("https://a.example/"));
    UrlOpener::resetHandler();
    // The throwing handler records nothing, so an unchanged size here shows that the reset did not
    // bring the earlier recording handler back.
    size_t before = opened.size();
    EXPECT_FALSE(UrlOpener::openURL("https://a.example/"));
    EXPECT_EQ(opened.size(), before);
}
