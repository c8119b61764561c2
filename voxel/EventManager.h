#pragma once

#include <map>
#include <string>
#include <vector>

// The voxel engine's own event bus, separate from the game's notification centre:
// small gameplay moments (footsteps, jumps, punches, dug nodes, damage) go from the
// camera, the player and the world client to the sound maker. GL thread only, no lock.

class MtEvent
{
public:
    virtual ~MtEvent() = default;
    // The event's type name; the bus routes by it.
    virtual const char* getType() const = 0;
};

// An event that carries nothing but its type name (which must outlive the event;
// callers pass string literals).
class SimpleTriggerEvent : public MtEvent
{
public:
    explicit SimpleTriggerEvent(const char* type) : m_type(type) {}
    const char* getType() const override { return m_type; }

private:
    const char* m_type;
};

class MtEventReceiver
{
public:
    virtual ~MtEventReceiver() = default;
    virtual void onEvent(MtEvent* e) = 0;
};

typedef void (*event_receive_func)(MtEvent* e, void* data);

class MtEventManager
{
public:
    virtual ~MtEventManager() = default;
    // Takes ownership of the event.
    virtual void put(MtEvent* e) = 0;
    virtual void reg(const char* type, event_receive_func f, void* data) = 0;
    // A null data pointer matches every entry of the function; a null type, every type.
    virtual void dereg(const char* type, event_receive_func f, void* data) = 0;
    virtual void reg(MtEventReceiver* r, const char* type) = 0;
    virtual void dereg(MtEventReceiver* r, const char* type) = 0;
};

class EventManager : public MtEventManager
{
public:
    // Calls every entry registered under the event's type, in registration order, with
    // the event and the entry's data, then deletes the event. An entry removed while the
    // event is delivered is not called from then on, also not by the event under way (its
    // receiver may be gone); an entry added meanwhile is called from the next event on.
    // The event is deleted even when a receiver throws.
    void put(MtEvent* e) override;
    // Appends an entry to the type's list.
    void reg(const char* type, event_receive_func f, void* data) override;
    // Removes every entry of the type whose function is f and whose data matches.
    void dereg(const char* type, event_receive_func f, void* data) override;
    // The receiver forms: the entry forwards to the receiver's onEvent.
    void reg(MtEventReceiver* r, const char* type) override;
    void dereg(MtEventReceiver* r, const char* type) override;

    // Number of entries under the type.
    size_t count(const char* type) const;

private:
    struct Dest
    {
        event_receive_func f; // null once removed while events are delivered
        void* data;
    };
    static void receiverFunc(MtEvent* e, void* data);
    void removeMatching(std::vector<Dest>& dests, event_receive_func f, void* data);
    void compact();

    // Lists are walked in place by index while events are delivered: removals then only
    // blank their entries, which are dropped once the outermost delivery ends.
    std::map<std::string, std::vector<Dest>> m_dests;
    int m_delivering = 0;
    bool m_blanked = false;
};
