#pragma once
// The edit-box delegate of a screen: routes the four events of the 2D engine's edit boxes to
// the function stored for each (the screen stores its own handlers there, see
// VxUIBase::initSpecialEventhandler). An event without a stored function does nothing.

#include "ui/EditBox.h"

#include <functional>
#include <string>

class VxUIEditBoxCallback : public e2d::ui::EditBoxDelegate {
public:
    using BoxFunction = std::function<void(e2d::ui::EditBox*)>;
    using ChangeFunction = std::function<void(e2d::ui::EditBox*, const std::string&)>;

    ~VxUIEditBoxCallback() override = default;

    // Each replaces the function stored for its event.
    void addEndCallback(BoxFunction f) { m_end = std::move(f); }
    void addBeginCallback(BoxFunction f) { m_begin = std::move(f); }
    void addReturnCallback(BoxFunction f) { m_return = std::move(f); }
    void addChangeCallback(ChangeFunction f) { m_change = std::move(f); }

    void editBoxEditingDidBegin(e2d::ui::EditBox* box) override;
    void editBoxEditingDidEnd(e2d::ui::EditBox* box) override;
    void editBoxTextChanged(e2d::ui::EditBox* box, const std::string& text) override;
    void editBoxReturn(e2d::ui::EditBox* box) override;

private:
    BoxFunction m_end;
    BoxFunction m_begin;
    ChangeFunction m_change;
    BoxFunction m_return;
};
