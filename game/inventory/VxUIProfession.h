#pragma once
// "profession": the professions the server offers (its saved SELECT_PROFESS), one row each,
// named by the profession's id. Pressing a row lights it; releasing on it asks whether to take
// that profession (its name as the question); a confirmation sends the choice
// (SELECT_PROFESS) and closes the screen. A row whose icon is missing cannot be chosen. The
// world client opens the screen when an offer with at least one profession arrives; what the
// choice brings (profession, skills) comes with the server's next messages.
//
// Threads: GL thread only.

#include "ui/VxUIScreen.h"

namespace proto {
class PROFESS_INFO;
}

class VxUIProfession : public VxUIScreen {
public:
    static constexpr const char* kName = "profession";
    // The longest question the box is given, in bytes.
    static constexpr size_t kMaxQuestion = 255;

    VxUIProfession() : VxUIScreen("VxUIProfession") {}

    void onShow() override;

    // The touch on a row's area, as the row's handler gets it (for tests without a pointer).
    void touchRow(int id, e2d::ui::Widget::TouchEventType type);

private:
    void fillRow(int r, e2d::ui::Widget* row);
    void choose(const proto::PROFESS_INFO& profession);
};
