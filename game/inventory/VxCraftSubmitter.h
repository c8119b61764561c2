#pragma once
// What happens between a press on a crafting window's craft button and the craft request to
// the server, for any window that names its widgets and timer keys (the workbench, the
// advanced table, the magic box):
//
// - a full bag refuses the craft with the message box's "baglist_is_full" (a missing bag list
//   counts as full, so nothing is sent for it);
// - the craft button is locked and the shield shown for 3 s; the lock ends only while the
//   window is visible, and a show or hide of the window resets it;
// - a progress bar runs for the recipe's time in 0.1 s ticks (the percent shown is taken
//   before the tick's time is added), with the stove and its fire bar above 1.0 s; a time of
//   0 or less sends at once;
// - the recipe's id, time and the count are taken at the submit that starts the progress, so
//   a recipe picked or a dialog cancelled meanwhile changes nothing of the request; only a
//   finished progress sets the elapsed time back to 0;
// - the multi-craft dialog opens at the largest count and clamps what is typed.
//
// The window owns the component and forwards its layout events to it. Threads: GL thread.

#include <functional>
#include <string>

class VxCraftDefinition;
class VxUIBase;
class VxUIScreen;
class InventoryList;

class VxCraftSubmitter {
public:
    // The widgets and timer keys of one window.
    struct Names {
        std::string button = "button_config";
        std::string shield = "panel_effect_over";
        std::string barNode = "loading_bar_node";
        std::string bar = "loading_bar";
        std::string fireBar = "loading_fire_bar";
        std::string stove = "loading_bar_stove";
        std::string percentText = "loading_text";
        std::string cdText = "cd_time_text";
        std::string stoveAnimation = "stove";
        std::string multiPanel = "panel_multicom";
        std::string multiMaxText = "max_num_multicom_text";
        std::string multiInput = "text_multicom_set_input";
        // Timer keys on the window's root.
        std::string lockKey;
        std::string multiLockKey;
        std::string tickKey;
        std::string multiTickKey;
    };
    // The names of the advanced table's layout on `window` (the magic box's layout uses the
    // same): its button, count input and "high_" timer keys.
    static Names highNames(const VxUIScreen& window);
    // The world client's craft request for `count` of recipe `id`; nothing without a world
    // client.
    static void sendToServer(int id, int count);

    static constexpr float kLockSeconds = 3.0f;
    static constexpr float kTickSeconds = 0.1f;
    static constexpr float kStoveAbove = 1.0f;

    // `recipe` gives the recipe in the window's panel (null for none); `sendCraft` sends the
    // request (the world client's sendCraftOutPut); `onUnlock` refreshes the window when the
    // lock ends.
    VxCraftSubmitter(VxUIBase& window, Names names, std::function<const VxCraftDefinition*()> recipe,
                     std::function<void(int id, int count)> sendCraft, std::function<void()> onUnlock);

    // "submit": crafts once.
    void submit();
    // "multicom_set": opens the dialog at `maxCount`.
    void openMulti(int maxCount);
    // "multicom_cancel".
    void cancelMulti();
    // The end of editing the count: v > max gives max, v > 0 gives v, anything else "1".
    void clampCount();
    // "multicom_submit": crafts the dialog's count in one request.
    void submitMulti();
    // The window was shown or hidden: the button unlocked and the shield taken away (the
    // elapsed time is kept).
    void resetLock();
    // Drops a running progress without a request: its ticks stop and the elapsed time goes back
    // to 0 (a window that wants its next craft to start afresh calls it when it closes; the
    // workbench keeps the time).
    void stopProgress();

    float elapsed() const { return m_elapsed; }
    int count() const { return m_count; }
    int maxCount() const { return m_maxCount; }
    bool running() const;

    // Whether a list is full for an output: fewer free slots than `count` for an item that
    // does not stack, no free slot at all otherwise; a missing list is full.
    static bool bagFull(const InventoryList* main, int stackMax, int count);

private:
    bool lock(const std::string& lockKey);
    void endLock(const std::string& lockKey);
    void tick(float dt, bool multi);
    const InventoryList* bag() const;

    VxUIBase& m_window;
    Names m_names;
    std::function<const VxCraftDefinition*()> m_recipe;
    std::function<void(int, int)> m_send;
    std::function<void()> m_onUnlock;
    float m_elapsed = 0.f;
    int m_count = 0;
    int m_maxCount = 0;
    // Captured by the submit that starts a progress.
    int m_runId = 0;
    float m_runTime = 0.f;
    int m_runCount = 1;
};
