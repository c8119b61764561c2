#include "VxUIEditBoxCallback.h"

// Each call works on a copy: a handler may replace the stored functions while it runs.

void VxUIEditBoxCallback::editBoxEditingDidBegin(e2d::ui::EditBox* box)
{
    if (BoxFunction f = m_begin)
        f(box);
}

void VxUIEditBoxCallback::editBoxEditingDidEnd(e2d::ui::EditBox* box)
{
    if (BoxFunction f = m_end)
        f(box);
}

void VxUIEditBoxCallback::editBoxTextChanged(e2d::ui::EditBox* box, const std::string& text)
{
    if (ChangeFunction f = m_change)
        f(box, text);
}

void VxUIEditBoxCallback::editBoxReturn(e2d::ui::EditBox* box)
{
    if (BoxFunction f = m_return)
        f(box);
}
