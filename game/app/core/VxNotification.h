#pragma once
// Typed notifications over the notification centre's name-and-pointer interface.
//
// Every notification name is declared once, with the type of its argument:
//
//   inline constexpr VxNote<void>                     uiExit{"game.ui.exit"};      // nothing
//   inline constexpr VxNote<VxText>                   uiShow{"game.ui.show"};      // a text
//   inline constexpr VxNote<int>                      playerDigProgress{...};      // any type
//   inline constexpr VxNote<std::vector<std::string>> uiShowMessageProcess{...};   // a list
//
// and is posted and observed through these overloads, which take the declaration instead of
// the name:
//
//   postNotification(notes::uiExit);
//   postNotification(notes::uiShow, "bag");                          // std::string or C string
//   postNotification(notes::playerDigProgress, percent);             // exactly an int
//   addObserver(notes::uiExit, [this] { exit(); }, this);
//   addObserver(notes::uiShow, [this](const char* name) { ... }, this);
//   addObserver(notes::playerDigProgress, [this](int percent) { ... }, this);
//
// An argument or a callback parameter of another type does not compile (a bool for an int, a
// void* for anything): the centre's pointer is cast in one place, here, to the declared type.
//
// What observers receive:
//   VxNote<void>    nothing (whatever pointer came with the post is ignored);
//   VxNote<VxText>  `const char*`, the text's characters, valid during the post, as the centre's
//                   string form hands them (so a name the server posts arrives the same way);
//                   null only when the text note was posted with no text at all
//                   (`postNotification(note)`), which a few names use for "nothing to show";
//   VxNote<T>       `const T&` (or a T by value), valid during the post; a raw post of a null
//                   pointer under a typed name reaches no typed observer.
//
// The centre's own `addObserver`/`postNotification` with a name stay for names made at run
// time (the dispatcher's command names, a confirmation's answer, a layout's "#name").

#include "VxNotificationCenter.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The argument kind of a notification whose argument is a text.
struct VxText {};

template <typename Arg>
struct VxNote
{
    const char* name;
    constexpr explicit VxNote(const char* text) : name(text) {}
};

namespace vxnote_detail {

// Converts to `const T&` (or T) only, never to anything T itself converts to: a callback that
// takes an int cannot be handed one of these for a bool.
template <typename T>
struct Exactly
{
    template <typename U, std::enable_if_t<std::is_same_v<std::remove_cv_t<U>, T>, int> = 0>
    operator U&() const;
};

template <typename Arg>
struct Traits
{
    using Observed = Arg;
};
template <>
struct Traits<VxText>
{
    using Observed = const char*;
};

} // namespace vxnote_detail

// Posts a notification that takes nothing.
inline void postNotification(const VxNote<void>& note)
{
    VxNotificationCenter::getInstance()->postNotification(note.name, nullptr);
}

// Posts a text notification with no text (observers receive null).
inline void postNotification(const VxNote<VxText>& note)
{
    VxNotificationCenter::getInstance()->postNotification(note.name, nullptr);
}

template <typename Arg, typename A>
void postNotification(const VxNote<Arg>& note, A&& argument)
{
    static_assert(!std::is_void_v<Arg>, "this notification takes no argument");
    if constexpr (std::is_same_v<Arg, VxText>) {
        using Given = std::remove_cv_t<std::remove_reference_t<A>>;
        static_assert(std::is_same_v<Given, std::string> || std::is_convertible_v<A, const char*>,
                      "this notification takes a text");
        if constexpr (std::is_same_v<Given, std::string>)
            postNotification(std::string(note.name), argument);
        else
            postNotification(std::string(note.name), std::string(argument));
    } else {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_reference_t<A>>, Arg>,
                      "the argument's type is not the one this notification is declared with");
        using Plain = std::remove_reference_t<A>;
        void* pointer = const_cast<std::remove_cv_t<Plain>*>(&argument);
        VxNotificationCenter::getInstance()->postNotification(note.name, pointer);
    }
}

// Observes a notification with a callback of its declared argument type (see the top).
template <typename Arg, typename F>
void addObserver(const VxNote<Arg>& note, F callback, void* target)
{
    if constexpr (std::is_void_v<Arg>) {
        static_assert(std::is_invocable_v<F&>, "this notification takes no argument: observe it with a callback "
                                               "that takes none");
        VxNotificationCenter::getInstance()->addObserver(
            note.name, [callback = std::move(callback)](void*) mutable { callback(); }, target);
    } else {
        using Observed = typename vxnote_detail::Traits<Arg>::Observed;
        static_assert(std::is_invocable_v<F&, vxnote_detail::Exactly<Observed>>,
                      "the callback's parameter is not the type this notification is declared with");
        if constexpr (std::is_same_v<Arg, VxText>) {
            VxNotificationCenter::getInstance()->addObserver(
                note.name,
                [callback = std::move(callback)](void* argument) mutable {
                    callback(static_cast<const char*>(argument));
                },
                target);
        } else {
            VxNotificationCenter::getInstance()->addObserver(
                note.name,
                [callback = std::move(callback)](void* argument) mutable {
                    if (argument)
                        callback(*static_cast<const Arg*>(argument));
                },
                target);
        }
    }
}
