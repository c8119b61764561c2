// Compiled by ExpectCompileErrors.cmake once per CASE: case 0 holds the uses that must
// compile, every other case one use that must not.
#include "app/core/VxNotification.h"

#include <string>
#include <vector>

namespace {

// A payload that is a plain struct with no conversion to int, which is why case 10's int handler
// has nothing it could accept.
struct Progress {
    int percent = 0;
};

inline constexpr VxNote<void> nothing{"t.nothing"};
inline constexpr VxNote<VxText> text{"t.text"};
inline constexpr VxNote<int> number{"t.number"};
inline constexpr VxNote<bool> flag{"t.flag"};
inline constexpr VxNote<std::vector<std::string>> texts{"t.texts"};
inline constexpr VxNote<Progress> progress{"t.progress"};

// Nothing calls this function, hence the attribute; compiling its body is the whole test. The
// preprocessor keeps one branch, so an error in one case can't hide behind another.
[[maybe_unused]] void uses(void* target)
{
#if CASE == 0
    const std::string name = "bag";
    const int percent = 5;
    std::vector<std::string> list{"a", "b"};
    postNotification(nothing);
    postNotification(text);
    postNotification(text, "bag");
    postNotification(text, name);
    // A const variable here and a literal in the next line: both must be taken as an int payload.
    postNotification(number, percent);
    postNotification(number, 7);
    postNotification(flag, true);
    postNotification(texts, list);
    postNotification(progress, Progress{});
    addObserver(nothing, [] {}, target);
    addObserver(text, [](const char*) {}, target);
    addObserver(number, [](int) {}, target);
    addObserver(number, [](const int&) {}, target);
    addObserver(flag, [](bool) {}, target);
    addObserver(texts, [](const std::vector<std::string>&) {}, target);
    addObserver(progress, [](const Progress&) {}, target);
#elif CASE == 1
    // Plain C++ would convert true to 1, so refusing this takes an exact type check.
    postNotification(number, true);
#elif CASE == 2
    addObserver(number, [](bool) {}, target);
#elif CASE == 3
    addObserver(text, [](void*) {}, target);
#elif CASE == 4
    addObserver(texts, [](const std::vector<int>&) {}, target);
#elif CASE == 5
    addObserver(nothing, [](void*) {}, target);
#elif CASE == 6
    postNotification(nothing, 1);
#elif CASE == 7
    postNotification(text, 3);
#elif CASE == 8
    // A std::string could be built from the const char* handed to text handlers, yet this
    // conversion must be refused too.
    addObserver(text, [](const std::string&) {}, target);
#elif CASE == 9
    std::vector<std::string> list;
    postNotification(texts, &list);
#elif CASE == 10
    addObserver(progress, [](int) {}, target);
#elif CASE == 11
    // The reverse of case 2: bool promotes to int implicitly, but the handler must still name
    // bool.
    addObserver(flag, [](int) {}, target);
#endif
}

} // namespace
