/*
 * Delivers named notifications to registered callbacks in the order of their registration. One
 * process-wide instance maps each name to a list of callback and target pairs, and the free
 * functions forward to it. The target is only compared, to replace or remove an observer, and
 * never dereferenced. Nothing here locks, so calls must not overlap on different threads.
 */
#include "VxNotificationCenter.h"

#include <algorithm>

VxNotificationCenter* VxNotificationCenter::getInstance()
{
    // Lives until process exit: observers may still be removed from static
    // destructors of other translation units.
    static VxNotificationCenter* instance = new VxNotificationCenter();
    return instance;
}

VxNotificationCenter::VxNotificationCenter() : m_observers(10)
{
    m_observers.max_load_factor(1.0f);
}

// A second registration of the same name and target replaces the callback in its old place, so the
// target is called once per post. Null targets are not matched and add up.
void VxNotificationCenter::addObserver(const std::string& name, std::function<void(void*)> callback,
                                       void* target)
{
    std::vector<VxObserverInfo>& list = m_observers[name];
    if (target != nullptr) {
        for (VxObserverInfo& info : list) {
            if (info.target == target) {
                info.callback = std::move(callback);
                return;
            }
        }
    }
    list.push_back(VxObserverInfo{std::move(callback), target});
}

// Works across all names; a null target removes every observer registered without one. An emptied
// list stays in the map, so hasName is still true while observerCount gives 0.
void VxNotificationCenter::removeObserver(void* target)
{
    for (auto& entry : m_observers) {
        std::vector<VxObserverInfo>& list = entry.second;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [target](const VxObserverInfo& info) { return info.target == target; }),
                   list.end());
    }
}

void VxNotificationCenter::postNotification(const std::string& name, void* argument)
{
    auto it = m_observers.find(name);
    if (it == m_observers.end())
        return;
    // Observers may change the map (even rehash it) while we deliver, so work on a copy.
    const std::vector<VxObserverInfo> snapshot = it->second;
    // An observer removed during delivery is therefore still called this once, and one added waits
    // for the next post.
    for (const VxObserverInfo& info : snapshot) {
        std::function<void(void*)> callback = info.callback;
        if (callback)
            callback(argument);
    }
}

size_t VxNotificationCenter::observerCount(const std::string& name) const
{
    auto it = m_observers.find(name);
    return it == m_observers.end() ? 0 : it->second.size();
}

bool VxNotificationCenter::hasName(const std::string& name) const
{
    return m_observers.count(name) != 0;
}

void addObserver(const std::string& name, std::function<void(void*)> callback, void* target)
{
    VxNotificationCenter::getInstance()->addObserver(name, std::move(callback), target);
}

void addObserver2(void* target, const std::string& name, std::function<void(void*)> callback)
{
    VxNotificationCenter::getInstance()->addObserver(name, std::move(callback), target);
}

void removeObserver(void* target)
{
    VxNotificationCenter::getInstance()->removeObserver(target);
}

void postNotification(const std::string& name, void* argument)
{
    VxNotificationCenter::getInstance()->postNotification(name, argument);
}

void postNotification(const std::string& name, const std::string& text)
{
    // Observers get a pointer to the text's characters; it is theirs to read during the call only,
    // and they must not write through it.
    VxNotificationCenter::getInstance()->postNotification(name, const_cast<char*>(text.c_str()));
}
