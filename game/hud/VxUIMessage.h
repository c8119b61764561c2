#pragma once
// "textmessage": floating texts ("game.ui.message"). Each request is the text, optionally "^"
// and a position "x,y", then "^" and a colour kind (0 yellow, 1 red, 2 blue, 3 green, other:
// the layout's colour), or "^" and a fourth field for the variant with a background. Requests
// posted together appear 0.2 s apart; each is a fresh copy of the layout that plays its
// "show" (or "show_bg") animation among the screens and removes itself at the animation's end.
// A position that is not two numbers around a comma puts the text at the window centre.
//
// GL thread only. Created at start and never released.

#include "ui/VxUIScreen.h"

#include "base/Color.h"

#include <string>

class VxUIMessage : public VxUIScreen {
public:
    static constexpr const char* kName = "textmessage";
    static constexpr float kSpacing = 0.2f;
    static constexpr float kBackgroundMargin = 180.f;

    // One parsed request.
    struct Request {
        std::string text;
        bool background = false;
        float x = 0.f;
        float y = 0.f;
        int colour = 0;
    };
    static Request parse(const std::string& argument);
    // The text colour of a colour kind; false for a kind that keeps the layout's colour.
    static bool colourOf(int kind, e2d::Color4B& colour);

    VxUIMessage() : VxUIScreen("VxUIMessage") {}
    void onInit() override;

    float pendingDelay() const { return m_pendingDelay; }

private:
    void notifyMessage(const std::string& argument);
    void place(const Request& request);

    float m_pendingDelay = 0.f;
    int m_counter = 0;
};
