/*
 * Joins two localised texts into one question and gives the asker's message box the action to run
 * on confirming.
 */
#include "VxShopOffer.h"

#include "VxUIBase.h"
#include "VxUINotes.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"

#include <string>

namespace shopoffer {

void offerShop(VxUIBase& asker, const char* lackKey)
{
    const std::string text =
        formatPrintf("%s,%s", {std::string(getStrData(lackKey)), std::string(getStrData("goto_shop_getmoney"))});
    // Captured as a plain pointer: the asker must still exist when the action runs.
    VxUIBase* screen = &asker;
    asker.showMessageProcess(text, [screen](void*) {
        screen->hide();
        postNotification(notes::uiShow, "shop");
    });
}

} // namespace shopoffer
