#pragma once
// One row of the newbie guide, as the server sends it: which widget of which screen a step
// points at, and what the tip box shows for it.

#include <string>

struct LeadStruct {
    int leadId = 0;
    int section = 0;
    std::string uiName;      // the screen the step points into
    std::string conName;     // the widget it points at ("NO_..."/"STORY_..." for steps without one)
    std::string titleName;
    std::string showLabel;
    std::string showBtnLabel;
    std::string effect;
    std::string imageLeft;
    std::string imageRight;
    int timeout = 0;
};
