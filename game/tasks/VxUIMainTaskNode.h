#pragma once
// "main_taskdesc": the small box over the HUD that follows the task the player traces (the
// first task of the cached TASKLIST marked traced): its trace text, its progress, a button that
// opens the task window at the task's type and, once complete, one that claims the reward.
// The HUD shows and hides it by the switch "gameset_open_maintask_desc" (on by default); its
// observers run while it is hidden too, so a task update can bring it back or blank it.
//
// GL thread only.

#include "ui/VxUIScreen.h"

namespace proto {
class PROTO_TASK_ITEM;
}

class VxUIMainTaskNode : public VxUIScreen {
public:
    static constexpr const char* kName = "main_taskdesc";
    static constexpr const char* kSwitch = "gameset_open_maintask_desc";

    VxUIMainTaskNode() : VxUIScreen("VxUIMainTaskNode") {}

    void onInit() override;
    void onShow() override;

    // Redraws from the cached list, or makes the layout invisible when there is nothing to
    // trace or the switch is off.
    void RegionEffCallback();
    // The layout events: claim the traced task, open the task window at its type.
    void finish();
    void look();

    // The first traced task of the cached list, or null.
    static const proto::PROTO_TASK_ITEM* tracedTask();
};
