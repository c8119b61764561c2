#pragma once
// The newbie guide's story source: the text a story step carries, cut into the pages the tip
// box shows and the way it plays them.
//
// A source without "|" and "#" is one text page. Otherwise it is cut at every "|" and "#" into
// trimmed, non-empty pieces, each delimiter a piece of its own:
// - two pieces or fewer: the whole source is one text page;
// - exactly three: "|", n, "|" sets the play kind n (no page); "#", name, "#" is one picture
//   page; anything else makes no page;
// - four or more: a leading "|", n, "|" sets the play kind and is skipped; then "#" followed by a
//   name is a picture page (the name and the piece closing it are skipped) and any other piece
//   is a text page; a "#" with no name after it adds nothing.
// The play kind is 1 (scrolling up) unless the source sets it; 2 fades the pages in and out.
//
// Pure: no engine, no state; any byte string is a valid input.

#include <string>
#include <vector>

namespace leadstory {

constexpr int kScrollKind = 1;
constexpr int kFadeKind = 2;

struct Page {
    std::string text;  // empty for a picture page
    std::string image; // a picture file name; empty for a text page
};

struct Story {
    int kind = kScrollKind;
    std::vector<Page> pages;
};

// The pieces of a source: delimiters "|" and "#" as pieces of their own, the text between
// them trimmed of white space, empty pieces dropped.
std::vector<std::string> pieces(const std::string& source);

// The pages and the play kind of a source.
Story parse(const std::string& source);

} // namespace leadstory
