#pragma once
// A native-style edit box: a box showing its text (or a placeholder), edited through the
// text input (IMEDispatcher) with the rules of a device keyboard: the input mode limits which
// characters are accepted, the maximum length limits how many, the input flag may mask the
// text (password), the return type names the return key.
//
// Editing: attachWithIME() (or a release on the box) begins editing and calls the delegate's
// editBoxEditingDidBegin. Every accepted insertText/deleteBackward calls editBoxTextChanged
// with the new text. The return key (onReturn, or "\n" typed in a single-line mode) calls
// editBoxReturn and then ends editing; detachWithIME() ends editing without it. Ending calls
// editBoxEditingDidEnd. Typed text that is refused entirely changes nothing and calls nothing.
//
// Input modes: NUMERIC accepts the digits 0-9 only; DECIMAL digits, "." and "-"; PHONE_NUMBER
// digits and "+*#-(),./;N " ; SINGLE_LINE, EMAIL_ADDRESS and URL anything but line breaks
// (a "\n" is the return key); ANY accepts everything, line breaks included. Refused
// characters are dropped one by one, the others kept. The capitalisation flags are keyboard
// hints only: what is typed is kept as typed.
//
// The delegate is not owned; it must outlive the box or be cleared first (setDelegate(null)).
//
// Threads: GL thread only.

#include "text/IMEDispatcher.h"
#include "ui/TextRenderer.h"
#include "ui/Widget.h"

#include <memory>
#include <string>

namespace e2d::ui {

class EditBox;
using EditBoxPtr = std::shared_ptr<EditBox>;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
};

class EditBox : public Widget, public IMEDelegate {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS,
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    // A box of `size` drawn over `background` (a node stretched to the box, e.g. a nine-slice
    // sprite; null for none).
    static EditBoxPtr create(const Size& size, const NodePtr& background = nullptr);

    EditBox();
    ~EditBox() override;

    // Sets the text as it is given, cut to the maximum length; no delegate call.
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }

    void setPlaceHolder(const std::string& text) { placeholder_ = text; }
    const std::string& getPlaceHolder() const { return placeholder_; }

    void setFontName(const std::string& name) { textRenderer_.setFontName(name); }
    const std::string& getFontName() const { return textRenderer_.getFontName(); }
    void setFontSize(float size) { textRenderer_.setFontSize(size); }
    float getFontSize() const { return textRenderer_.getFontSize(); }
    void setFontColor(const Color3B& colour) { fontColour_ = Color4B(colour, 255); }
    void setFontColor(const Color4B& colour) { fontColour_ = colour; }
    const Color4B& getFontColor() const { return fontColour_; }

    void setPlaceholderFontName(const std::string& name) { placeholderRenderer_.setFontName(name); }
    const std::string& getPlaceholderFontName() const { return placeholderRenderer_.getFontName(); }
    void setPlaceholderFontSize(float size) { placeholderRenderer_.setFontSize(size); }
    float getPlaceholderFontSize() const { return placeholderRenderer_.getFontSize(); }
    void setPlaceholderFontColor(const Color3B& colour) { placeholderColour_ = Color4B(colour, 255); }
    void setPlaceholderFontColor(const Color4B& colour) { placeholderColour_ = colour; }
    const Color4B& getPlaceholderFontColor() const { return placeholderColour_; }

    // In characters; 0 or less: no limit (the default).
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }

    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag) { inputFlag_ = flag; }
    InputFlag getInputFlag() const { return inputFlag_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }

    void setTextHorizontalAlignment(TextHAlignment alignment);

    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    Node* getBackground() const { return background_.get(); }

    // Begins editing (the keyboard opens).
    void attachWithIME();
    // Ends editing (the keyboard closes).
    void detachWithIME();
    bool isEditing() const { return editing_; }
    void openKeyboard() { attachWithIME(); }
    void closeKeyboard() { detachWithIME(); }

    // IMEDelegate: what the keyboard sends while editing.
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void onReturn() override;
    void didDetachWithIME() override;

    // What the box shows: the placeholder, the text, or its mask for a password.
    std::string getDisplayedString() const;

    void setContentSize(const Size& size) override;
    std::string getDescription() const override { return "EditBox"; }
    void draw(Renderer& renderer, const AffineTransform& world) override;
    void cleanup() override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<EditBox>(); }
    void copySpecialProperties(const Node& source) override;
    bool cloneChildren() const override { return false; }
    void releaseUpEvent() override;

private:
    bool accepts(char32_t cp) const;
    void endEditing();
    void setBackground(const NodePtr& background);

    std::string text_;
    std::string placeholder_;
    Color4B fontColour_{255, 255, 255, 255};
    Color4B placeholderColour_{166, 166, 166, 255};
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::SINGLE_LINE;
    InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* delegate_ = nullptr;
    NodePtr background_;
    bool editing_ = false;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextRenderer textRenderer_;
    TextRenderer placeholderRenderer_;
};

} // namespace e2d::ui
