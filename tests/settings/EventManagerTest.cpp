/*
 * Exercises the event bus: registration by function with a user pointer or by receiver object,
 * delivery order, removal, and ownership of events. Functions append to one global list and
 * receivers keep their own, so each test compares the exact sequence of calls. The later tests
 * change registrations, and put further events, from inside a delivery that is still running.
 */
#include "EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

void record(MtEvent* e, void* data)
{
    // The user pointer is read as a C string, so this function must be registered with one;
    // entries with a null user use the function below instead.
    g_calls.push_back(std::string(e->getType()) + "@" + static_cast<const char*>(data));
}

void other(MtEvent* e, void*)
{
    g_calls.push_back(std::string("other:") + e->getType());
}

// Counts its own destruction, to show that the bus frees every event it is given.
class CountedEvent : public MtEvent
{
public:
    CountedEvent(const char* type, int* deleted) : m_type(type), m_deleted(deleted) {}
    ~CountedEvent() override { ++*m_deleted; }
    const char* getType() const override { return m_type; }

private:
    // Only the pointer is kept, so the type text must outlive the event; the tests pass string
    // literals.
    const char* m_type;
    int* m_deleted;
};

class Receiver : public MtEventReceiver
{
public:
    void onEvent(MtEvent* e) override { got.push_back(e->getType()); }
    std::vector<std::string> got;
};

struct EventManagerTest : ::testing::Test
{
    EventManager bus;
    // Non-const arrays convert to the void* user argument, and their separate addresses tell two
    // registrations of the same function apart.
    char userA[2] = "A";
    char userB[2] = "B";
    // The list is global and would otherwise carry calls over from the previous test.
    void SetUp() override { g_calls.clear(); }
};

TEST_F(EventManagerTest, DeliversInOrderAndNullUserDeregistersAll)
{
    bus.reg("NodeDug", record, userA);
    bus.reg("NodeDug", other, nullptr);
    bus.reg("NodeDug", record, userB);
    // The bus takes ownership and deletes the event, so it must come from new and must not be
    // touched after put.
    bus.put(new SimpleTriggerEvent("NodeDug"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"NodeDug@A", "other:NodeDug", "NodeDug@B"}));

    g_calls.clear();
    // A null user matches any user here, so both the A and B entries go, while the other function
    // stays although it was registered with null.
    bus.dereg("NodeDug", record, nullptr);
    bus.put(new SimpleTriggerEvent("NodeDug"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"other:NodeDug"}));
}

TEST_F(EventManagerTest, DeregByUserAndOverEveryType)
{
    bus.reg("PlayerJump", record, userA);
    bus.reg("PlayerJump", record, userB);
    bus.reg("CameraPunchLeft", record, userA);
    bus.dereg("PlayerJump", record, userA);
    bus.put(new SimpleTriggerEvent("PlayerJump"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"PlayerJump@B"}));

    g_calls.clear();
    // A null type widens the search to every type but the user still has to match, so
    // CameraPunchLeft keeps its entry for A.
    bus.dereg(nullptr, record, userB);  // every type
    bus.put(new SimpleTriggerEvent("PlayerJump"));
    bus.put(new SimpleTriggerEvent("CameraPunchLeft"));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"CameraPunchLeft@A"}));
}

TEST_F(EventManagerTest, EveryPutEventIsDeleted)
{
    int deleted = 0;
    bus.put(new CountedEvent("Nobody", &deleted));  // no entry: freed, nothing else
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(bus.count("Nobody"), 0u);

    bus.reg("Bad", [](MtEvent*, void*) { throw std::runtime_error("receiver failed"); }, nullptr);
    // The exception reaches the caller of put, and the count of 2 below proves that the event was
    // freed on that path as well.
    EXPECT_THROW(bus.put(new CountedEvent("Bad", &deleted)), std::runtime_error);
    EXPECT_EQ(deleted, 2);
}

TEST_F(EventManagerTest, ReceiverForm)
{
    Receiver r1, r2;
    bus.reg(&r1, "PlayerDamage");
    bus.reg(&r2, "PlayerDamage");
    bus.reg(&r1, "ViewBobbingStep");
    bus.put(new SimpleTriggerEvent("PlayerDamage"));
    // Removal covers this one type; r1 stays registered for ViewBobbingStep and still receives it.
    bus.dereg(&r1, "PlayerDamage");
    bus.put(new SimpleTriggerEvent("PlayerDamage"));
    bus.put(new SimpleTriggerEvent("ViewBobbingStep"));
    EXPECT_EQ(r1.got, (std::vector<std::string>{"PlayerDamage", "ViewBobbingStep"}));
    EXPECT_EQ(r2.got, (std::vector<std::string>{"PlayerDamage", "PlayerDamage"}));
}

TEST_F(EventManagerTest, AReceiverRemovedDuringDeliveryIsNotCalledAfterwards)
{
    // The first receiver removes itself and the one after it, and registers a new one;
    // the second time it is called it also puts a nested event of the same type.
    struct Remover : MtEventReceiver
    {
        EventManager* bus = nullptr;
        MtEventReceiver* next = nullptr;
        MtEventReceiver* added = nullptr;
        int calls = 0;
        void onEvent(MtEvent*) override
        {
            ++calls;
            // The receiver's own entry is removed while it is being called, so the bus has to cope
            // with its list changing in the middle of a delivery.
            bus->dereg(this, "PlayerRegainGround");
            bus->dereg(next, "PlayerRegainGround");
            bus->reg(added, "PlayerRegainGround");
        }
    };
    Receiver after, added;
    Remover first;
    first.bus = &bus;
    first.next = &after;
    first.added = &added;
    bus.reg(&first, "PlayerRegainGround");
    bus.reg(&after, "PlayerRegainGround");
    bus.put(new SimpleTriggerEvent("PlayerRegainGround"));
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(after.got.empty()) << "removed before its turn, so never called";
    EXPECT_TRUE(added.got.empty()) << "added during the event: from the next one on";
    // Of the three receivers only the added one remains: first and after were both removed during
    // the event.
    EXPECT_EQ(bus.count("PlayerRegainGround"), 1u);

    bus.put(new SimpleTriggerEvent("PlayerRegainGround"));
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(after.got.empty());
    EXPECT_EQ(added.got.size(), 1u);
}

TEST_F(EventManagerTest, ANestedEventSeesRemovalsAndTheOuterEventToo)
{
    // A receiver that, on the first event, removes by function over every type and puts
    // the same event again from inside the delivery.
    struct Nesting : MtEventReceiver
    {
        EventManager* bus = nullptr;
        int calls = 0;
        void onEvent(MtEvent*) override
        {
            // Only the first call puts another event; without this guard each nested delivery
            // would call the receiver again and recurse without end.
            if (++calls == 1) {
                bus->dereg(nullptr, record, nullptr);
                bus->put(new SimpleTriggerEvent("NodeDug"));
            }
        }
    };
    Nesting nesting;
    nesting.bus = &bus;
    bus.reg(&nesting, "NodeDug");
    bus.reg("NodeDug", record, userA);
    bus.reg("NodeDug", other, nullptr);
    bus.reg("NodeDug", record, userB);
    bus.put(new SimpleTriggerEvent("NodeDug"));
    EXPECT_EQ(nesting.calls, 2);
    // The nested event delivers to the other function once, then the outer event resumes and does
    // so again. Neither record entry appears, since both were removed before their turn in either
    // delivery.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"other:NodeDug", "other:NodeDug"}));
    // What remains is the nesting receiver and the other function.
    EXPECT_EQ(bus.count("NodeDug"), 2u);
}

}  // namespace
