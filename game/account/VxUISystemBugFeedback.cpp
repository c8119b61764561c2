/*
 * Sets up edit boxes for three fields in onInit, while each onShow empties the title and the
 * description and leaves the others.
 */
#include "VxUISystemBugFeedback.h"

#include "ui/VxUIMgr.h"


namespace {
const VxUIBaseRegisterInstance s_bug(VxUISystemBugFeedback::kName, vxScreenFactory<VxUISystemBugFeedback>);
} // namespace

void VxUISystemBugFeedback::onInit()
{
    for (const char* field : {"text_tilte", "text_km", "text_mobile"})
        AddEditBox(field, 3, 6);
}

void VxUISystemBugFeedback::onShow()
{
    setValue("text_tilte", "");
    setValue("text_desc", "");
}
