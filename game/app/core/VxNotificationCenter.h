#pragma once

#include "VxCowList.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// One observer entry: the callback and the object that registered it (or null).
struct VxObserverInfo
{
    std::function<void(void*)> callback;
    void* target = nullptr;
};

// Process-wide publish-and-subscribe bus. A notification is a name and one
// untyped pointer argument; delivery is synchronous on the posting thread, in
// registration order.
//
// Not thread-safe: all posting, adding and removing happens on the GL thread.
// Components on other threads hand their events to the GL thread first.
class VxNotificationCenter
{
public:
    static VxNotificationCenter* getInstance()
    {
        // Lives until process exit: observers may still be removed from static
        // destructors of other translation units. (Inline: every post asks for it.)
        static VxNotificationCenter* instance = create();
        return instance;
    }

    // Registers `callback` under `name`. An existing entry of that name with the
    // same non-null target gets the new callback and keeps its place; otherwise
    // a new entry is appended. Null targets are never merged.
    void addObserver(const std::string& name, std::function<void(void*)> callback, void* target);

    // Removes every entry with this target under every name, keeping the order
    // of the others. Names whose lists become empty stay known.
    void removeObserver(void* target);

    // Calls every observer of `name` with `argument`, over the list as it was when
    // the post began (as if copied, without copying it): observers may add, replace
    // or remove observers while the post runs; an entry removed during the post is
    // still called in it, one added is not, and a callback replaced while it runs
    // finishes as it was. An exception thrown by an observer leaves the post. An
    // unknown name delivers nothing and is not added.
    void postNotification(const std::string& name, void* argument);

    // Where a name's observers were found, for a caller that posts one name over and
    // over (the dispatcher, the socket client): a name's list never moves once it
    // exists, so posts through the same cache look the name up only until it is found.
    class NameCache
    {
        friend class VxNotificationCenter;
        const VxCowList<VxObserverInfo>* list = nullptr;
    };
    // postNotification, with the lookup remembered in `cache` (which must always be
    // used with the same name).
    void postNotification(const std::string& name, void* argument, NameCache& cache)
    {
        if (cache.list)
            deliver(*cache.list, argument);
        else
            postAndRemember(name, argument, cache);
    }

    // Number of entries currently registered under `name` (0 for an unknown name).
    size_t observerCount(const std::string& name) const;
    // Whether `name` has ever been registered (its list may be empty).
    bool hasName(const std::string& name) const;

private:
    VxNotificationCenter();
    static VxNotificationCenter* create();
    static void deliver(const VxCowList<VxObserverInfo>& list, void* argument)
    {
        // The pin keeps the list as it is now; changes made by observers go to a copy.
        VxCowList<VxObserverInfo>::Pin observers(list);
        for (const VxObserverInfo& info : observers)
            if (info.callback)
                info.callback(argument);
    }
    void postAndRemember(const std::string& name, void* argument, NameCache& cache);

    // Names are never removed, so a name's list stays where it is for good.
    std::unordered_map<std::string, VxCowList<VxObserverInfo>> m_observers;
};

void addObserver(const std::string& name, std::function<void(void*)> callback, void* target);
void addObserver2(void* target, const std::string& name, std::function<void(void*)> callback);
void removeObserver(void* target);
void postNotification(const std::string& name, void* argument = nullptr);
// Observers receive the text's character data as a null-terminated C string that
// lives until the post returns; the empty string arrives as "" rather than null.
void postNotification(const std::string& name, const std::string& text);
