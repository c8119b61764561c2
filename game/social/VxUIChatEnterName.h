#pragma once
// "chat_enter_name": the name of a player to chat with privately, typed or picked from up to
// five suggestions (the recent chat partners, most recent first, offered when the screen
// shows). A pick or a finished non-empty entry closes the screen; every hide posts
// "game.ui.chat.refreshname" with the entered text (possibly empty).
//
// GL thread only.
#include "ui/VxUIScreen.h"

#include <string>
#include <vector>

class VxUIChatEnterName : public VxUIScreen {
public:
    static constexpr const char* kName = "chat_enter_name";
    static constexpr int kSuggestions = 5;

    VxUIChatEnterName() : VxUIScreen("VxUIChatEnterName") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void handleEditBoxEndEvent(e2d::ui::EditBox* editBox) override;

private:
    void refreshNameList(const std::vector<std::string>& names);
    void pick(int index);
};
