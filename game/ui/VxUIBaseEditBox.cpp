// The screen base's edit boxes: a layout's text field replaced at run time by a native edit
// box "<field>_editbox" beside it; the field stays, hidden, as the holder of the value, and
// gets the typed text back at the return key and when editing ends. The touch shield is up
// while the user edits.

#include "VxUIBase.h"

#include "VxUILog.h"

#include "app/core/VxStringUtil.h"

#include "base/Actions.h"
#include "ui/Scale9Sprite.h"
#include "ui/TextField.h"

using e2d::Node;
namespace ui = e2d::ui;

namespace {

const char* const kEditBoxSuffix = "_editbox";

// Writes a box's text into the hidden field it stands for, if its name marks it as one.
void syncEditBoxField(VxUIBase& screen, ui::EditBox* box)
{
    const std::string name = box->getName();
    std::string field;
    // Any of the suffix's characters marks a box that may belong to a field.
    if (findStrAllChar(name.c_str(), kEditBoxSuffix)) {
        const size_t cut = name.find(kEditBoxSuffix);
        field = cut == std::string::npos ? name : name.substr(0, cut);
        strTrim(field);
    }
    if (!field.empty())
        screen.setValue(field, box->getText());
}

} // namespace

void VxUIBase::initSpecialEventhandler()
{
    m_editBoxCallback.addEndCallback([this](ui::EditBox* box) {
        syncEditBoxField(*this, box);
        handleEditBoxEndEvent(box);
    });
    m_editBoxCallback.addBeginCallback([this](ui::EditBox* box) { handleEditBoxBeginEvent(box); });
    // The return key comes before editing ends: the field takes the text first, so that a
    // screen sending on return sends what was typed.
    m_editBoxCallback.addReturnCallback([this](ui::EditBox* box) {
        syncEditBoxField(*this, box);
        handleEditBoxReturnEvent(box);
    });
    m_editBoxCallback.addChangeCallback(
        [this](ui::EditBox* box, const std::string& text) { handleEditBoxChangeEvent(box, text); });
}

void VxUIBase::handleEditBoxBeginEvent(ui::EditBox* editBox)
{
    SetTouchEnable(false, true);
}

void VxUIBase::handleEditBoxEndEvent(ui::EditBox* editBox)
{
    editBox->stopAllActions();
    editBox->runAction(e2d::Sequence::create(
        e2d::DelayTime::create(0.1f), e2d::CallFunc::create([this] { SetTouchEnable(true, true); })));
}

ui::EditBox* VxUIBase::AddEditBox(const std::string& name, ui::EditBox::InputFlag inputFlag,
                                  ui::EditBox::InputMode inputMode)
{
    const std::string boxName = name + kEditBoxSuffix;
    if (Node* existing = _getNodeByName(boxName, m_pUINode)) {
        vxUILog("%s EditBox has Create", name.c_str());
        auto* box = dynamic_cast<ui::EditBox*>(existing);
        if (Node* field = _getNodeByName(name, m_pUINode)) {
            if (box)
                box->setText(getNodeValue(field));
            field->setVisible(false);
        }
        return box;
    }

    Node* fieldNode = getNodeByName(name);
    if (!fieldNode || !fieldNode->getParent())
        return nullptr;
    auto* field = dynamic_cast<ui::TextField*>(fieldNode);
    if (!field) {
        vxUILog("No Found %s TextField", name.c_str());
        return nullptr;
    }

    ui::EditBoxPtr box = ui::EditBox::create(field->getContentSize(), ui::Scale9Sprite::create());
    box->setPlaceholderFontName(field->getFontName());
    box->setPlaceholderFontSize(field->getFontSize());
    box->setPlaceholderFontColor(field->getPlaceHolderColor());
    box->setName(boxName);
    box->setFontName(field->getFontName());
    box->setFontSize(field->getFontSize());
    // The colour the field's text shows in: its text colour tinted by the node's colour.
    const e2d::Color4B text = field->getTextColor();
    const e2d::Color3B tint = field->getColor();
    box->setFontColor(e2d::Color4B(static_cast<uint8_t>(text.r * tint.r / 255),
                                   static_cast<uint8_t>(text.g * tint.g / 255),
                                   static_cast<uint8_t>(text.b * tint.b / 255), text.a));
    box->setPosition(field->getPosition());
    box->setAnchorPoint(field->getAnchorPoint());
    if (field->getMaxLength() > 0)
        box->setMaxLength(field->getMaxLength());
    box->setPlaceHolder(field->getPlaceHolder());
    box->setInputFlag(field->isPasswordEnabled() ? ui::EditBox::InputFlag::PASSWORD : inputFlag);
    box->setInputMode(inputMode);
    box->setReturnType(ui::EditBox::KeyboardReturnType::DEFAULT);
    box->setDelegate(&m_editBoxCallback);
    field->getParent()->addChild(box);
    field->setVisible(false);
    return box.get();
}

ui::EditBox* VxUIBase::AddEditBox(const std::string& name, int inputFlag, int inputMode)
{
    const bool flagOk = inputFlag >= 0 && inputFlag <= static_cast<int>(ui::EditBox::InputFlag::LOWERCASE_ALL_CHARACTERS);
    const bool modeOk = inputMode >= 0 && inputMode <= static_cast<int>(ui::EditBox::InputMode::SINGLE_LINE);
    return AddEditBox(name,
                      flagOk ? static_cast<ui::EditBox::InputFlag>(inputFlag)
                             : ui::EditBox::InputFlag::INITIAL_CAPS_ALL_CHARACTERS,
                      modeOk ? static_cast<ui::EditBox::InputMode>(inputMode) : ui::EditBox::InputMode::SINGLE_LINE);
}
