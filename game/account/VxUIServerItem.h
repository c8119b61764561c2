#pragma once
// The server list window "server_item": loads the server list (the shipped list at once, then
// the online list on a worker thread, falling back to the saved copy and the shipped list),
// hands it to the game controller for the login screen, shows it as a grid of server buttons
// and stores the server the player picks.
//
// The window may be released while a fetch runs (the screen manager releases most screens
// when the player leaves a world). The completion therefore never holds the window: it hands
// the list to the controller and the login screen whatever happens, and fills the grid of the
// window loaded under "server_item" at that moment, if any.
//
// Threads: GL thread, except the fetch (a detached thread that touches only the network and
// the saved copy's file).

#include "ui/VxUIBase.h"

#include <json/value.h>

#include <vector>

class VxUIServerItem : public VxUIBase {
public:
    static constexpr const char* kName = "server_item";

    void onInit() override;
    void onShow() override;

    // The shipped list at once, then the online fetch.
    void refreshServerList();
    // The window's label and grid for `list`.
    void RefreshUIlist(const std::vector<Json::Value>& list);

    // The fetch's completion, on the GL thread, with the fetched document (null when the
    // fetch gave nothing).
    static void completeFetch(const Json::Value& fetched);
    // Opens the system notice once per run, unless the game is being entered without a touch.
    static void showSystemNotice();

private:
    void fillCell(int index, e2d::ui::Widget* cell);
    void onPick(int index);

    std::vector<Json::Value> m_entries;
};
