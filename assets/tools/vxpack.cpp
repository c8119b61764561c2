// Builds the resource pack the client runs from: every file stored under a 40-character name
// (the SHA-1 of its bytes, in lower-case hexadecimal) in OUT/data/, and the resource table
// OUT/data/<sha1("resfiletable.bin")>: one 80-byte record per file, the SHA-1 of its
// lower-cased base name, then its stored name. The client finds a file by its base name
// alone, so two files whose lower-cased base names are equal are refused.
//
//   vxpack OUT MANIFEST...
//
// A manifest has one line per file, "<pack path>\t<source file>"; blank lines and lines
// starting with "#" are skipped. OUT/pack-index.txt lists "<pack path> <stored name>" for
// people and tests. Files a previous run left in OUT/data/ are removed.

#include "util/hex.h"
#include "util/sha1.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kTableSource = "resfiletable.bin";

std::string sha1Hex(const std::string& bytes) {
    SHA1 sha;
    sha.addBytes(bytes);
    return hex_encode(sha.getDigest());
}

std::string lowerBaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    for (char& c : base)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return base;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

struct Entry {
    std::string packPath;
    std::string source;
    std::string manifest;
    int line;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vxpack OUT MANIFEST...\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::vector<Entry> entries;
    for (int i = 2; i < argc; ++i) {
        std::ifstream manifest(argv[i]);
        if (!manifest) {
            std::fprintf(stderr, "vxpack: cannot read manifest %s\n", argv[i]);
            return 1;
        }
        std::string text;
        int number = 0;
        while (std::getline(manifest, text)) {
            ++number;
            if (!text.empty() && text.back() == '\r') text.pop_back();
            if (text.empty() || text[0] == '#') continue;
            const size_t tab = text.find('\t');
            if (tab == std::string::npos || tab == 0 || tab + 1 == text.size()) {
                std::fprintf(stderr, "vxpack: %s:%d: expected \"<pack path>\\t<file>\"\n", argv[i], number);
                return 1;
            }
            entries.push_back({text.substr(0, tab), text.substr(tab + 1), argv[i], number});
        }
    }

    // Lookup keys on the lower-cased base name alone: two files may not share one.
    std::map<std::string, const Entry*> byKey;
    bool clash = false;
    for (const Entry& e : entries) {
        const std::string base = lowerBaseName(e.packPath);
        if (base.empty()) {
            std::fprintf(stderr, "vxpack: %s:%d: \"%s\" has no file name\n", e.manifest.c_str(), e.line,
                         e.packPath.c_str());
            return 1;
        }
        auto [it, added] = byKey.emplace(base, &e);
        if (!added) {
            std::fprintf(stderr, "vxpack: \"%s\" and \"%s\" share the base name \"%s\"; the client could "
                                 "find only one of them\n",
                         it->second->packPath.c_str(), e.packPath.c_str(), base.c_str());
            clash = true;
        }
    }
    if (clash) return 1;

    std::error_code ec;
    const fs::path data = out / "data";
    fs::create_directories(data, ec);
    if (ec) {
        std::fprintf(stderr, "vxpack: cannot create %s: %s\n", data.c_str(), ec.message().c_str());
        return 1;
    }

    std::string table;
    std::ostringstream index;
    std::set<std::string> written;
    for (const auto& [base, e] : byKey) {
        std::string bytes;
        if (!readFile(e->source, bytes)) {
            std::fprintf(stderr, "vxpack: %s:%d: cannot read %s\n", e->manifest.c_str(), e->line,
                         e->source.c_str());
            return 1;
        }
        const std::string stored = sha1Hex(bytes);
        if (written.insert(stored).second) {
            std::ofstream file(data / stored, std::ios::binary | std::ios::trunc);
            file << bytes;
            if (!file) {
                std::fprintf(stderr, "vxpack: cannot write %s\n", (data / stored).c_str());
                return 1;
            }
        }
        table += sha1Hex(base) + stored;
        index << e->packPath << " " << stored << "\n";
    }
    const std::string tableName = sha1Hex(kTableSource);
    {
        std::ofstream file(data / tableName, std::ios::binary | std::ios::trunc);
        file << table;
        if (!file) {
            std::fprintf(stderr, "vxpack: cannot write the table\n");
            return 1;
        }
    }
    written.insert(tableName);
    for (const auto& item : fs::directory_iterator(data, ec))
        if (item.is_regular_file() && !written.count(item.path().filename().string()))
            fs::remove(item.path(), ec);
    std::ofstream(out / "pack-index.txt", std::ios::trunc) << index.str();
    std::printf("vxpack: %zu files in %s\n", byKey.size(), data.c_str());
    return 0;
}
