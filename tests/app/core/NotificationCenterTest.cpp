/*
 * Exercises the process-wide notification centre: callbacks are registered under a name with a
 * target pointer, a post runs those of its name in order, and removal goes by target across names.
 * The callbacks put labels into a shared list, which is compared with the expected order of calls.
 * Several tests change the registrations from inside a callback to show that a running post keeps
 * to the list it started with.
 */
#include "app/core/VxNotificationCenter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each test uses its own notification names and targets and removes them at the end,
// since the centre is process-wide.
struct NotificationCenterTest : ::testing::Test
{
    // Only the addresses of these ints matter: they are three distinct targets, and their values
    // are not read.
    int a = 0, b = 0, c = 0;
    std::vector<std::string> calls;

    // The centre outlives the test and many callbacks capture this, so one left behind would later
    // write into a destroyed fixture. The three targets and null cover every registration made in
    // these tests, under any name.
    void TearDown() override
    {
        removeObserver(&a);
        removeObserver(&b);
        removeObserver(&c);
        removeObserver(nullptr);
    }

    std::function<void(void*)> record(const std::string& label)
    {
        // The label is captured by value, because the callback runs after the caller's temporary
        // string is gone.
        return [this, label](void*) { calls.push_back(label); };
    }
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderWithArgument)
{
    std::vector<void*> args;
    addObserver("t.order", [&](void* p) { calls.push_back("a"); args.push_back(p); }, &a);
    // addObserver2 takes the target first but adds to the same list, so b runs between the two
    // observers added the other way.
    addObserver2(&b, "t.order", [&](void* p) { calls.push_back("b"); args.push_back(p); });
    addObserver("t.order", [&](void* p) { calls.push_back("c"); args.push_back(p); }, &c);

    int payload = 7;
    postNotification("t.order", &payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(args, (std::vector<void*>{&payload, &payload, &payload}));

    // Names are exact and case-sensitive.
    postNotification("T.ORDER");
    postNotification("t.order ");
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(NotificationCenterTest, UnknownNameDeliversNothingAndIsNotAdded)
{
    postNotification("t.nobody.listens");
    // A post must look the name up without creating an entry, or posts nobody listens to would
    // fill the centre with names.
    EXPECT_FALSE(VxNotificationCenter::getInstance()->hasName("t.nobody.listens"));
}

TEST_F(NotificationCenterTest, SameTargetReplacesCallbackInPlace)
{
    addObserver("t.replace", record("a1"), &a);
    addObserver("t.replace", record("b"), &b);
    addObserver("t.replace", record("a2"), &a);  // replaces a1, keeps first place
    addObserver("t.replace.other", record("a-other"), &a);  // different name: own entry

    postNotification("t.replace");
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b"}));
    // The count is 2 after three calls for this name, since the third changed an entry and added
    // none.
    EXPECT_EQ(VxNotificationCenter::getInstance()->observerCount("t.replace"), 2u);

    calls.clear();
    postNotification("t.replace.other");
    EXPECT_EQ(calls, (std::vector<std::string>{"a-other"}));
}

TEST_F(NotificationCenterTest, NullTargetsAreNeverMergedAndRemovedTogether)
{
    addObserver("t.null", record("n1"), nullptr);
    addObserver("t.null", record("a"), &a);
    addObserver("t.null", record("n2"), nullptr);
    addObserver("t.null.second", record("n3"), nullptr);

    postNotification("t.null");
    EXPECT_EQ(calls, (std::vector<std::string>{"n1", "a", "n2"}));

    // Null does not identify an observer when adding, so n2 did not replace n1; when removing, it
    // matches all null entries, here under both names.
    removeObserver(nullptr);
    calls.clear();
    postNotification("t.null");
    postNotification("t.null.second");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(NotificationCenterTest, RemoveByTargetCoversEveryNameAndKeepsOrder)
{
    addObserver("t.rm.one", record("a1"), &a);
    addObserver("t.rm.one", record("b1"), &b);
    addObserver("t.rm.one", record("c1"), &c);
    addObserver("t.rm.two", record("a2"), &a);

    removeObserver(&a);
    postNotification("t.rm.one");
    postNotification("t.rm.two");
    EXPECT_EQ(calls, (std::vector<std::string>{"b1", "c1"}));
    // Emptied lists keep their name.
    EXPECT_TRUE(VxNotificationCenter::getInstance()->hasName("t.rm.two"));
    EXPECT_EQ(VxNotificationCenter::getInstance()->observerCount("t.rm.two"), 0u);
}

TEST_F(NotificationCenterTest, ChangesDuringDeliveryApplyToLaterPostsOnly)
{
    // a removes itself and b; c adds a new observer under the same name.
    addObserver("t.reentrant", [this](void*) {
        calls.push_back("a");
        removeObserver(&a);
        removeObserver(&b);
    }, &a);
    addObserver("t.reentrant", record("b"), &b);
    addObserver("t.reentrant", [this](void*) {
        calls.push_back("c");
        addObserver("t.reentrant", record("late"), nullptr);
    }, &c);

    postNotification("t.reentrant");
    // The post still reaches b, which a has already removed, and passes over the observer that c
    // has just added.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));

    calls.clear();
    postNotification("t.reentrant");
    // c registers one more null-target observer during this post too, but again it would only run
    // in a later one, so "late" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "late"}));
}

TEST_F(NotificationCenterTest, ObserverReplacingItsOwnCallbackMidPostIsSafe)
{
    // Replacing the callback that is running must not destroy the running one.
    std::string captured = "first";
    addObserver("t.selfreplace", [this, captured](void*) {
        addObserver("t.selfreplace", record("second"), &a);
        calls.push_back(captured);  // uses captured state after the replacement
    }, &a);
    postNotification("t.selfreplace");
    postNotification("t.selfreplace");
    // The new callback first runs in the second post, and "first" does not come again.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(NotificationCenterTest, PostingFromAnObserverDeliversNestedPostFirst)
{
    addObserver("t.outer", [this](void*) {
        calls.push_back("outer-a");
        // Posts are synchronous: both nested ones finish before this callback returns, so "inner"
        // and "again" come ahead of "outer-b".
        postNotification("t.inner");
        postNotification("t.outer.again");
    }, &a);
    addObserver("t.outer", record("outer-b"), &b);
    addObserver("t.inner", record("inner"), &c);
    // Registering a brand new name mid-post may rehash the map.
    addObserver("t.outer.again", [this](void*) {
        // The 64 new names arrive while the posts of t.outer and t.outer.again are both still
        // running, so neither may hold on to map iterators, which a rehash invalidates.
        for (int i = 0; i < 64; ++i)
            addObserver("t.filler." + std::to_string(i), record("x"), &c);
        calls.push_back("again");
    }, &c);

    postNotification("t.outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer-a", "inner", "again", "outer-b"}));
}

TEST_F(NotificationCenterTest, ANestedPostOfTheSameNameSeesTheChangesMadeBeforeIt)
{
    // a adds c and removes b, then posts the same name again from inside the post: the
    // nested post sees the list as changed, the outer one goes on over the old list.
    int depth = 0;
    addObserver("t.nested.same", [&](void*) {
        calls.push_back("a" + std::to_string(depth));
        // The label uses depth before it is raised. The first call sees 0 and goes on to post
        // again; later calls return here, which ends the recursion.
        if (depth++ > 0)
            return;
        addObserver("t.nested.same", record("c"), &c);
        removeObserver(&b);
        postNotification("t.nested.same");
    }, &a);
    addObserver("t.nested.same", record("b"), &b);
    postNotification("t.nested.same");
    // a0 runs over the list a, b. The nested post runs over a, c and gives a1 and c. Then the
    // outer post goes on to b and does not call c itself.
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "c", "b"}));

    calls.clear();
    // depth is 2 by now, so a records "a2" and leaves the list as it is.
    postNotification("t.nested.same");
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "c"}));
}

TEST_F(NotificationCenterTest, StringFormPassesCString)
{
    std::vector<std::string> seen;
    addObserver("t.text", [&](void* p) {
        ASSERT_NE(p, nullptr);
        // The text is copied inside the callback, since both posts pass temporary strings that are
        // gone when the statement ends.
        seen.emplace_back(static_cast<const char*>(p));
    }, &a);
    postNotification("t.text", std::string("hello world"));
    // An empty string arrives as a pointer to an empty text, not as null.
    postNotification("t.text", std::string());
    EXPECT_EQ(seen, (std::vector<std::string>{"hello world", ""}));
}

TEST_F(NotificationCenterTest, ThrowingObserverLeavesThePost)
{
    addObserver("t.throw", record("a"), &a);
    addObserver("t.throw", [](void*) { throw std::runtime_error("bad"); }, &b);
    addObserver("t.throw", record("c"), &c);
    // The exception passes through the post to its caller, and c, registered behind the throwing
    // observer, is not called.
    EXPECT_THROW(postNotification("t.throw"), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

}  // namespace
