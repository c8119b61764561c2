/*
 * Registers one of two handlers with UrlOpener: one that refuses and prints the address, and one
 * that spawns the opener's command and reports whether it started.
 */
#include "HostBrowser.h"

#include "services/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <thread>

extern char** environ;

namespace HostBrowser {

std::vector<std::string> openerCommand(const std::string& url)
{
    return {"xdg-open", url};
}

void install(bool interactive)
{
    if (!interactive) {
        e2d::UrlOpener::setHandler([](const std::string& url) {
            std::printf("voxelheim: not opening %s (no window a person sits at)\n", url.c_str());
            std::fflush(stdout);
            return false;
        });
        return;
    }
    e2d::UrlOpener::setHandler([](const std::string& url) {
        std::vector<std::string> words = openerCommand(url);
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        // posix_spawnp finds the end of the arguments by this null; the other pointers lead into
        // words, which must outlive the spawn.
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        std::thread([pid] {
            // Without a waitpid the finished opener would stay a zombie.
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
        return true;
    });
}

} // namespace HostBrowser
