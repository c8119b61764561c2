/*
 * Stops at the first failed check, so one call posts at most one message; an empty list passes.
 */
#include "VxAccountChecks.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUINotes.h"

#include <string>

bool vxPassChecks(std::initializer_list<VxCheck> checks)
{
    for (const VxCheck& check : checks) {
        if (check.failed) {
            postNotification(notes::uiShowMessage, std::string(getStrData(check.key)));
            return false;
        }
    }
    return true;
}
