#include "VxNotificationCenter.h"

#include <algorithm>

VxNotificationCenter* VxNotificationCenter::create()
{
    return new VxNotificationCenter();
}

VxNotificationCenter::VxNotificationCenter() : m_observers(10)
{
    m_observers.max_load_factor(1.0f);
}

void VxNotificationCenter::addObserver(const std::string& name, std::function<void(void*)> callback,
                                       void* target)
{
    VxCowList<VxObserverInfo>& list = m_observers[name];
    if (target != nullptr) {
        const std::vector<VxObserverInfo>& items = list.items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].target == target) {
                list.edit()[i].callback = std::move(callback);
                return;
            }
        }
    }
    list.edit().push_back(VxObserverInfo{std::move(callback), target});
}

void VxNotificationCenter::removeObserver(void* target)
{
    auto matches = [target](const VxObserverInfo& info) { return info.target == target; };
    for (auto& entry : m_observers) {
        VxCowList<VxObserverInfo>& list = entry.second;
        const std::vector<VxObserverInfo>& items = list.items();
        if (std::none_of(items.begin(), items.end(), matches))
            continue;
        std::vector<VxObserverInfo>& edited = list.edit();
        edited.erase(std::remove_if(edited.begin(), edited.end(), matches), edited.end());
    }
}

void VxNotificationCenter::postNotification(const std::string& name, void* argument)
{
    auto it = m_observers.find(name);
    if (it != m_observers.end())
        deliver(it->second, argument);
}

void VxNotificationCenter::postAndRemember(const std::string& name, void* argument, NameCache& cache)
{
    auto it = m_observers.find(name);
    if (it == m_observers.end())
        return;
    cache.list = &it->second;
    deliver(it->second, argument);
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
    VxNotificationCenter::getInstance()->postNotification(name, const_cast<char*>(text.c_str()));
}
