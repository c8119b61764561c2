#pragma once
// "visit_loading": the panel in the top-right corner with the name of the area being entered,
// shown by "game.ui.visit.loading" (each new text replaces the old and restarts the
// "loading" loop) until "game.ui.close.visit.loading".
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include <string>

class VxUIVisitLoading : public VxUIScreen {
public:
    static constexpr const char* kName = "visit_loading";

    VxUIVisitLoading() : VxUIScreen("VxUIVisitLoading") {}
    void onInit() override;
    void onHide() override;

    void showText(const std::string& text);
};
