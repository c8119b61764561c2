/*
 * Turns the Mermaid flowchart in a Markdown text into layering rules and holds the source tree
 * under game/ against them. parse fills the folders, groups, arrows and named upward calls, and
 * the other functions read that result without changing it. checkIncludes assigns a file to its
 * diagram node by folder, resolves its quoted includes to files under game/, and asks reaches
 * whether the arrows lead from includer to included. An include they do not cover passes if an
 * upward call matches it. missingFolders checks the opposite direction, from diagram to disk.
 */
#include "IncludeRules.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace vxtest {

namespace {

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

// Problems are appended to errors and parsing goes on, so one run reports them together. The rules
// are returned even then; a caller has to look at errors before relying on them.
IncludeRules IncludeRules::parse(const std::string& markdown, std::vector<std::string>& errors)
{
    static const std::regex node(R"re(^(\w+)\["([^"]+)"\]$)re");
    static const std::regex group(R"re(^subgraph (\w+)\["([^"]+)"\]$)re");
    static const std::regex solid(R"re(^(\w+) --> (\w+)$)re");
    // Reads a line such as a -.->|"open: ui/Tips.h"| b as from a, symbol open, header ui/Tips.h
    // and to b.
    static const std::regex dotted(R"re(^(\w+) -\.->\|"([^:"]+): ([^"]+)"\| (\w+)$)re");

    IncludeRules rules;
    std::istringstream in(markdown);
    std::string line;
    bool inBlock = false;
    bool done = false;
    std::string openGroup;
    while (!done && std::getline(in, line)) {
        const std::string t = trim(line);
        if (!inBlock) {
            inBlock = t == "```mermaid";
            continue;
        }
        std::smatch m;
        if (t == "```") {
            done = true;
        } else if (t.empty() || t == "flowchart TD" || t.rfind("%%", 0) == 0) {
        } else if (std::regex_match(t, m, group)) {
            openGroup = m[1];
            // Creates the entry at once, so a group without nodes still counts as known in the
            // checks below.
            rules.groups[openGroup];
        } else if (t == "end") {
            openGroup.clear();
        } else if (std::regex_match(t, m, node)) {
            rules.folders[m[1]] = m[2];
            if (!openGroup.empty())
                rules.groups[openGroup].push_back(m[1]);
        } else if (std::regex_match(t, m, solid)) {
            rules.arrows.emplace_back(m[1], m[2]);
        } else if (std::regex_match(t, m, dotted)) {
            rules.upwardCalls.push_back({m[1], m[4], m[2], m[3]});
        } else {
            errors.push_back("unreadable diagram line: " + t);
        }
    }
    if (!done)
        errors.push_back("no closed mermaid block");
    // Ids are checked after the whole block, because an arrow may stand above the nodes it names.
    auto known = [&](const std::string& id) { return rules.folders.count(id) || rules.groups.count(id); };
    for (const auto& [from, to] : rules.arrows)
        if (!known(from) || !known(to))
            errors.push_back("arrow between unknown ids: " + from + " --> " + to);
    // The target of an upward call must be a single folder, since checkIncludes compares it
    // directly and expands just the source.
    for (const UpwardCall& up : rules.upwardCalls)
        if (!known(up.from) || !rules.folders.count(up.to))
            errors.push_back("upward call between unknown ids: " + up.from + " -.-> " + up.to);
    return rules;
}

std::vector<std::string> IncludeRules::nodesOf(const std::string& id) const
{
    auto g = groups.find(id);
    if (g != groups.end())
        return g->second;
    return {id};
}

// A depth-first walk, so permission is transitive: with a --> b and b --> c, a file in a may
// include one in c. Equal ids pass at once, which allows includes within one node, and seen keeps
// a cycle from running for ever.
bool IncludeRules::reaches(const std::string& from, const std::string& to) const
{
    if (from == to)
        return true;
    std::set<std::string> seen{from};
    std::vector<std::string> todo{from};
    while (!todo.empty()) {
        const std::string at = todo.back();
        todo.pop_back();
        for (const auto& [a, b] : arrows) {
            const std::vector<std::string> sources = nodesOf(a);
            if (std::find(sources.begin(), sources.end(), at) == sources.end())
                continue;
            for (const std::string& next : nodesOf(b)) {
                if (next == to)
                    return true;
                if (seen.insert(next).second)
                    todo.push_back(next);
            }
        }
    }
    return false;
}

std::string IncludeRules::nodeOfFile(const std::string& relativePath) const
{
    std::string best;
    size_t bestLength = 0;
    for (const auto& [id, folder] : folders) {
        // The added slash keeps uikit/A.h out of folder ui, and the longest match wins: with ui
        // and ui/items, ui/items/A.h belongs to ui/items.
        if (relativePath.rfind(folder + "/", 0) == 0 && folder.size() > bestLength) {
            best = id;
            bestLength = folder.size();
        }
    }
    return best;
}

std::vector<IncludeViolation> checkIncludes(const std::string& root, const IncludeRules& rules)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    const fs::path game = fs::path(root) / "game";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(game)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());

    std::vector<IncludeViolation> violations;
    for (const fs::path& path : files) {
        const std::string shown = "game/" + fs::relative(path, game).generic_string();
        const std::string from = rules.nodeOfFile(fs::relative(path, game).generic_string());
        if (from.empty()) {
            violations.push_back({shown, 0, "in a folder the diagram does not name"});
            continue;
        }
        const std::string text = readFile(path);
        std::istringstream in(text);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            const std::string written = m[1];
            // As the compiler looks: beside the file, then from game/ (the game's include root).
            fs::path target;
            for (const fs::path& candidate : {path.parent_path() / written, game / written}) {
                std::error_code ec;
                if (fs::is_regular_file(candidate, ec)) {
                    // Resolves ".." and links, which is why game is made canonical too before the
                    // relative path is taken.
                    target = fs::weakly_canonical(candidate);
                    break;
                }
            }
            if (target.empty())
                continue; // another layer's file
            const fs::path targetRelative = fs::relative(target, fs::weakly_canonical(game));
            const std::string relative = targetRelative.generic_string();
            if (relative.rfind("..", 0) == 0)
                continue;
            const std::string to = rules.nodeOfFile(relative);
            // A target in an unnamed folder is passed over here, since a .h or .cpp file there is
            // reported on its own turn.
            if (to.empty() || rules.reaches(from, to))
                continue;
            bool upward = false;
            for (const IncludeRules::UpwardCall& up : rules.upwardCalls) {
                const std::vector<std::string> sources = rules.nodesOf(up.from);
                // The exception needs the matching source, target and header as written, plus the
                // symbol somewhere in the file's text, so an include left behind after the call is
                // gone gets reported.
                upward = upward || (std::find(sources.begin(), sources.end(), from) != sources.end() &&
                                    up.to == to && written == up.header &&
                                    text.find(up.symbol) != std::string::npos);
            }
            if (!upward)
                violations.push_back({shown, number, rules.folders.at(from) + " -> " + rules.folders.at(to) + " (" +
                                                          written + ")"});
        }
    }
    return violations;
}

std::vector<std::string> missingFolders(const std::string& root, const IncludeRules& rules)
{
    std::vector<std::string> missing;
    for (const auto& [id, folder] : rules.folders) {
        const fs::path dir = fs::path(root) / "game" / folder;
        // A missing folder gives one entry, without a second one for its README.
        if (!fs::is_directory(dir))
            missing.push_back("game/" + folder);
        else if (!fs::is_regular_file(dir / "README.md"))
            missing.push_back("game/" + folder + "/README.md");
    }
    return missing;
}

} // namespace vxtest
