// Cuts arbitrary bytes as a newbie guide's story source (the server's text of a story step)
// into its pages and checks what the tip box relies on: every page is a text page or a picture
// page, never both nor neither; a picture's name and a text cut from a marked source are
// trimmed pieces without delimiters; an unmarked source is one page holding it whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tasks/VxLeadStory.h"

namespace {

bool trimmedPiece(const std::string& s)
{
    if (s.empty() || s.find_first_of("|#") != std::string::npos)
        return false;
    const std::string space = " \t\n\r\f\v";
    return space.find(s.front()) == std::string::npos && space.find(s.back()) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source(reinterpret_cast<const char*>(data), size);
    const leadstory::Story story = leadstory::parse(source);
    const std::vector<std::string> pieces = leadstory::pieces(source);
    const bool marked = source.find_first_of("|#") != std::string::npos;
    for (const std::string& piece : pieces)
        if (piece.empty() || (piece.size() > 1 && !trimmedPiece(piece)))
            __builtin_trap();
    if (story.pages.size() > pieces.size() + 1)
        __builtin_trap();
    for (const leadstory::Page& page : story.pages) {
        if (page.text.empty() == page.image.empty())
            __builtin_trap();
        if (!page.image.empty() && !trimmedPiece(page.image))
            __builtin_trap();
        // Only a whole source (unmarked, or of two pieces or fewer) is a page as it came.
        if (!page.text.empty() && page.text != source && marked && pieces.size() > 2 &&
            page.text.size() > 1 && !trimmedPiece(page.text))
            __builtin_trap();
    }
    if (!source.empty() && (!marked || pieces.size() <= 2) &&
        (story.pages.size() != 1 || story.pages.front().text != source))
        __builtin_trap();
    return 0;
}
