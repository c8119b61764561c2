#include "VxUIAccountForms.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIBase.h"
#include "ui/VxUINotes.h"

#include "ui/Widget.h"

namespace accountform {

void emptyFields(VxUIBase& screen, std::initializer_list<const char*> fields)
{
    for (const char* field : fields)
        screen.setValue(field, "");
}

void brightenConfirm(VxUIBase& screen)
{
    if (e2d::ui::Widget* button = screen.getWidgetByName("reg_ok")) {
        button->setEnabled(true);
        button->setBright(true);
    }
}

// The accepted request: fields emptied, the screen closed, the player told.
void accepted(VxUIBase& screen, std::initializer_list<const char*> fields, const char* key)
{
    emptyFields(screen, fields);
    screen.hide();
    postNotification(notes::uiShowMessage, std::string(getStrData(key)));
}

} // namespace accountform
