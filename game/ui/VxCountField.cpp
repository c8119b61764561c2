#include "VxCountField.h"

#include "VxUIBase.h"
#include "VxUINotes.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotification.h"

#include "ui/TextField.h"

#include <cstdint>
#include <cstdlib>

namespace countfield {

int typedCount(const std::string& text)
{
    // A count above what an int holds reads as 0 like any other text that is no count.
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || n < INT32_MIN || n > INT32_MAX)
        return 0;
    return static_cast<int>(n);
}

void showRefusal()
{
    postNotification(notes::uiShow, "show_hidemsg");
    postNotification(notes::uiItemDefMessage, std::string(getStrData("bagsale numError")));
}

bool wireCheckedField(VxUIBase& screen, const std::string& fieldName, std::function<bool(int)> check,
                      std::function<void()> refused)
{
    auto* field = dynamic_cast<e2d::ui::TextField*>(screen.getNodeByName(fieldName));
    if (!field)
        return false;
    using Event = e2d::ui::TextField::EventType;
    field->addEventListener([&screen, check = std::move(check),
                             refused = std::move(refused)](e2d::ui::TextField* sender, Event type) {
        if (type == Event::ATTACH_WITH_IME) {
            sender->setString("");
        } else if (type == Event::DETACH_WITH_IME) {
            // A dialog closed with its keyboard still open loses it when another field takes
            // the keyboard: its count is no longer asked for, and what it would be checked
            // against is another dialog's.
            if (!screen.UIisVisible())
                return;
            if (check(typedCount(sender->getString())))
                return;
            sender->setString("");
            if (refused)
                refused();
            showRefusal();
        }
    });
    return true;
}

bool wireCountField(VxUIBase& screen, const std::string& fieldName, std::function<int()> limit,
                    std::function<void(int)> accepted, std::function<void()> refused)
{
    return wireCheckedField(
        screen, fieldName,
        [limit = std::move(limit), accepted = std::move(accepted)](int n) {
            if (!countFits(n, limit()))
                return false;
            accepted(n);
            return true;
        },
        std::move(refused));
}

} // namespace countfield
