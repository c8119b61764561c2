#pragma once
// "chat_backlist": the blacklist of the chat store, a name a row, refreshed each time it is
// shown. Rows do nothing when tapped; players are added and removed in the friends window.
//
// GL thread only.
#include "ui/VxUIScreen.h"

class VxUIChatBacklist : public VxUIScreen {
public:
    static constexpr const char* kName = "chat_backlist";

    VxUIChatBacklist() : VxUIScreen("VxUIChatBacklist") {}

    void onInit() override { refresh(); }
    void onShow() override { refresh(); }

private:
    void refresh();
};
