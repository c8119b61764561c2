/*
 * Makes a widget act as a button through a touch listener that owns the action and runs it on
 * ENDED alone, so a cancelled touch does nothing.
 */
#include "ui/VxButtonTouch.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxNotification.h"
#include "ui/VxUINotes.h"

#include "ui/Widget.h"

namespace uibutton {

void onRelease(e2d::ui::Widget* widget, std::function<void()> fn)
{
    // A null widget is passed over, so a failed lookup may be handed in.
    if (!widget)
        return;
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([fn = std::move(fn)](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
        if (type != e2d::ui::Widget::TouchEventType::ENDED)
            return;
        postNotification(notes::uiLeadCallback);
        fn();
    });
}

void playButtonSound()
{
    VxGameServices::get().playSound("ui_button", false, 0.1f);
}

} // namespace uibutton
