#pragma once
// What opens an address for the game (e2d::UrlOpener's handler): in a window a player sits at,
// the desktop's opener ("xdg-open") started with the address as its one argument (no shell in
// between) and reaped by a thread of its own; in a scripted or headless run nothing opens and
// the address is logged. The opener only ever sees addresses that UrlOpener let through
// (http or https to a plain host).
//
// Threads: the handler may run on any thread.
#include <string>
#include <vector>

namespace HostBrowser {

// Installs the handler; `interactive` when a person plays in a window.
void install(bool interactive);
// The argument vector of the opener for an address.
std::vector<std::string> openerCommand(const std::string& url);

} // namespace HostBrowser
