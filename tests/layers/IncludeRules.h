#pragma once
// The arrows allowed between the game's folders, read from the diagram of
// docs/architecture.md, and the check of every #include line of a game tree against them.
//
// The diagram is a mermaid flowchart: nodes `id["folder"]` (a folder below game/), groups
// `subgraph id["name"] ... end` whose arrows stand for each member, solid arrows `a --> b`
// (a may use b and everything b reaches) and dotted arrows `a -.->|"header: symbol"| b` (a file
// of a may include that one header of b, and only when it uses the symbol).
//
// An include names a game file when it resolves, as the compiler resolves it, to a file below
// game/: next to the including file first, then from game/ itself. Anything else belongs to
// another layer (the 2D engine's "base/", "ui/", "render/" ..., the voxel engine, protobuf)
// and is not the game's concern here.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vxtest {

struct IncludeRules {
    struct UpwardCall {
        std::string from;   // node or group id
        std::string to;     // node id
        std::string header; // the include as written, e.g. "app/VxAppGame.h"
        std::string symbol; // what the including file must use, e.g. "VxAppGame::s_instance"
    };

    // Node id -> folder below game/ ("app/core").
    std::map<std::string, std::string> folders;
    // Group id -> member node ids.
    std::map<std::string, std::vector<std::string>> groups;
    // Solid arrows as written (ids of nodes or groups).
    std::vector<std::pair<std::string, std::string>> arrows;
    std::vector<UpwardCall> upwardCalls;

    // Parses the first mermaid block of a markdown text; `errors` gets each line it cannot read.
    static IncludeRules parse(const std::string& markdown, std::vector<std::string>& errors);

    // The node ids an id stands for (a group's members, or the node itself).
    std::vector<std::string> nodesOf(const std::string& id) const;
    // Whether files of node `from` may include files of node `to` along the solid arrows.
    bool reaches(const std::string& from, const std::string& to) const;
    // The node whose folder holds `relativePath` (below game/), the deepest one; "" for none.
    std::string nodeOfFile(const std::string& relativePath) const;
};

// One include the diagram does not allow: "game/items/X.cpp:3: items -> app (app/Y.h)".
struct IncludeViolation {
    std::string file; // relative to the tree's root, e.g. "game/items/X.cpp"
    int line = 0;
    std::string text;
};

// Checks every .h and .cpp below <root>/game. A file in a folder the diagram names no node for
// is a violation too (at line 0).
std::vector<IncludeViolation> checkIncludes(const std::string& root, const IncludeRules& rules);

// The folders the diagram names that are missing below <root>/game, or have no README.md.
std::vector<std::string> missingFolders(const std::string& root, const IncludeRules& rules);

} // namespace vxtest
