// The host's opener of addresses: nothing opens in a run without a person at a window, and
// the desktop's opener gets the address as one argument of its own.
#include "HostBrowser.h"

#include "services/UrlOpener.h"

#include <gtest/gtest.h>

TEST(HostBrowser, ScriptedRunsOpenNothingAndTheOpenerTakesTheAddressAsOneArgument) {
    HostBrowser::install(false);
    EXPECT_FALSE(e2d::UrlOpener::openURL("https://forum.example/t?id=1"));
    e2d::UrlOpener::resetHandler();
    const std::vector<std::string> command = HostBrowser::openerCommand("https://forum.example/a;b&c=$(x)");
    EXPECT_EQ(command, (std::vector<std::string>{"xdg-open", "https://forum.example/a;b&c=$(x)"}));
}
