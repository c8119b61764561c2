#include "EventManager.h"

#include <algorithm>
#include <memory>

void EventManager::put(MtEvent* e)
{
    std::unique_ptr<MtEvent> owned(e);
    if (!owned)
        return;
    const char* type = owned->getType();
    if (type == nullptr)
        return;
    auto it = m_dests.find(type);
    if (it == m_dests.end())
        return;
    const std::vector<Dest> dests = it->second;
    for (const Dest& d : dests)
        d.f(owned.get(), d.data);
}

void EventManager::reg(const char* type, event_receive_func f, void* data)
{
    if (type == nullptr || f == nullptr)
        return;
    m_dests[type].push_back(Dest{f, data});
}

void EventManager::dereg(const char* type, event_receive_func f, void* data)
{
    auto matches = [f, data](const Dest& d) { return d.f == f && (data == nullptr || d.data == data); };
    if (type == nullptr) {
        for (auto& entry : m_dests)
            entry.second.erase(std::remove_if(entry.second.begin(), entry.second.end(), matches),
                               entry.second.end());
        return;
    }
    auto it = m_dests.find(type);
    if (it != m_dests.end())
        it->second.erase(std::remove_if(it->second.begin(), it->second.end(), matches), it->second.end());
}

void EventManager::receiverFunc(MtEvent* e, void* data)
{
    static_cast<MtEventReceiver*>(data)->onEvent(e);
}

void EventManager::reg(MtEventReceiver* r, const char* type)
{
    if (r == nullptr)
        return;
    reg(type, &EventManager::receiverFunc, r);
}

void EventManager::dereg(MtEventReceiver* r, const char* type)
{
    if (r == nullptr)
        return;
    dereg(type, &EventManager::receiverFunc, r);
}

size_t EventManager::count(const char* type) const
{
    if (type == nullptr)
        return 0;
    auto it = m_dests.find(type);
    return it == m_dests.end() ? 0 : it->second.size();
}
