#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

// A private temporary folder for one test, removed with its contents afterwards.
struct AppTempDir
{
    std::string path;

    AppTempDir()
    {
        char tmpl[] = "/tmp/vx_app_test_XXXXXX";
        const char* made = mkdtemp(tmpl);
        path = made ? made : "";
    }
    ~AppTempDir()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }

    // Writes a file below the folder, creating the folders on its way.
    void write(const std::string& relative, const std::string& content) const
    {
        std::string dir;
        for (size_t pos = relative.find('/'); pos != std::string::npos; pos = relative.find('/', pos + 1))
            mkdir((path + "/" + relative.substr(0, pos)).c_str(), 0700);
        std::ofstream out(path + "/" + relative, std::ios::binary);
        out << content;
    }

    std::string read(const std::string& relative) const
    {
        std::ifstream in(path + "/" + relative, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};
