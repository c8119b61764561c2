/*
 * Turns a story source into pages in two passes: pieces cuts the string into non-empty tokens,
 * then parse reads those tokens by position. Both work on locals only, and parse relies on no
 * token being empty when it looks at a token's first character.
 */
#include "VxLeadStory.h"

#include <cstdlib>

namespace leadstory {

namespace {

bool isDelimiter(char c) { return c == '|' || c == '#'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void addTrimmed(std::vector<std::string>& out, const std::string& source, size_t begin, size_t end)
{
    while (begin < end && isSpace(source[begin]))
        ++begin;
    while (end > begin && isSpace(source[end - 1]))
        --end;
    if (end > begin)
        out.push_back(source.substr(begin, end - begin));
}

// "|", n, "|" at `at`: the kind n (the C library's reading of it).
bool kindAt(const std::vector<std::string>& p, size_t at, int& kind)
{
    if (at + 2 >= p.size())
        return false;
    if (p[at] != "|" || p[at + 2] != "|" || isDelimiter(p[at + 1][0]))
        return false;
    // atoi yields 0 for text that is no number. The kind is written only on success, so the
    // caller's default stays otherwise.
    kind = std::atoi(p[at + 1].c_str());
    return true;
}

} // namespace

std::vector<std::string> pieces(const std::string& source)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        if (!isDelimiter(source[i]))
            continue;
        addTrimmed(out, source, start, i);
        out.emplace_back(1, source[i]);
        start = i + 1;
    }
    addTrimmed(out, source, start, source.size());
    return out;
}

Story parse(const std::string& source)
{
    Story story;
    if (source.empty())
        return story;
    if (source.find_first_of("|#") == std::string::npos) {
        story.pages.push_back({source, ""});
        return story;
    }
    const std::vector<std::string> p = pieces(source);
    if (p.size() <= 2) {
        story.pages.push_back({source, ""});
        return story;
    }
    if (p.size() == 3) {
        if (!kindAt(p, 0, story.kind) && p[0] == "#" && p[2] == "#" && !isDelimiter(p[1][0]))
            story.pages.push_back({"", p[1]});
        return story;
    }
    size_t i = kindAt(p, 0, story.kind) ? 3 : 0;
    while (i < p.size()) {
        if (p[i] == "#") {
            if (i + 1 < p.size() && !isDelimiter(p[i + 1][0])) {
                story.pages.push_back({"", p[i + 1]});
                // Steps over "#", the name and whatever piece follows, without checking that it is
                // a "#"; i may pass the end, which the loop condition catches. In "|2|#a.png#Hi"
                // the kind takes pieces 0 to 2, the picture 3 to 5, and "Hi" becomes a text page.
                i += 3;
            } else {
                ++i;
            }
            continue;
        }
        story.pages.push_back({p[i], ""});
        ++i;
    }
    return story;
}

} // namespace leadstory
