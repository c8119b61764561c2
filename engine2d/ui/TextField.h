#pragma once
// An editable text widget fed by the keyboard: a string with a placeholder shown (in its own
// colour) while the string is empty, an optional maximum length in characters, and a password
// mode that shows one mask character per character.
//
// Editing: a release on the field, or attachWithIME(), attaches it to the text input
// (IMEDispatcher); typed text then arrives through insertText, backspace through
// deleteBackward, and the return key (or a "\n" in the typed text) detaches it. Each step
// raises its event, after the string has changed: ATTACH_WITH_IME (0), DETACH_WITH_IME (1),
// INSERT_TEXT (2), DELETE_BACKWARD (3). Typing into a full field, or backspace on an empty
// one, changes nothing and raises nothing. The maximum length also cuts setString.
//
// Size and drawing are those of Text, for the string shown (placeholder or masked text).
//
// Threads: GL thread only.

#include "text/IMEDispatcher.h"
#include "ui/TextRenderer.h"
#include "ui/Widget.h"

#include <functional>
#include <memory>
#include <string>

namespace e2d::ui {

class TextField;
using TextFieldPtr = std::shared_ptr<TextField>;

class TextField : public Widget, public IMEDelegate {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using EventCallback = std::function<void(TextField* sender, EventType type)>;

    static TextFieldPtr create();
    static TextFieldPtr create(const std::string& placeholder, const std::string& fontName,
                               float fontSize);

    TextField();
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const;

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color3B& colour) { setPlaceHolderColor(Color4B(colour, 255)); }
    void setPlaceHolderColor(const Color4B& colour) { placeholderColour_ = colour; }
    const Color4B& getPlaceHolderColor() const { return placeholderColour_; }
    void setTextColor(const Color4B& colour) { textColour_ = colour; }
    const Color4B& getTextColor() const { return textColour_; }

    void setFontName(const std::string& name);
    const std::string& getFontName() const { return renderer_.getFontName(); }
    void setFontSize(float size);
    float getFontSize() const { return renderer_.getFontSize(); }

    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    // In characters; applies while the maximum length is enabled.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }

    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return passwordEnabled_; }
    // The mask character (the first character of `style`; "*" by default).
    void setPasswordStyleText(const std::string& style);
    const std::string& getPasswordStyleText() const { return passwordChar_; }

    void setTextAreaSize(const Size& size);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);

    // What is drawn: the placeholder, the string or its mask.
    std::string getDisplayedString() const;

    void addEventListener(EventCallback callback) { callback_ = std::move(callback); }

    void attachWithIME();
    void detachWithIME();
    bool isAttachedWithIME() const { return attached_; }

    // IMEDelegate
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void onReturn() override { detachWithIME(); }
    void didDetachWithIME() override;

    Size getVirtualRendererSize() const override;
    std::string getDescription() const override { return "TextField"; }
    void draw(Renderer& renderer, const AffineTransform& world) override;
    void cleanup() override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<TextField>(); }
    void copySpecialProperties(const Node& source) override;
    void releaseUpEvent() override;

private:
    void refresh();
    void raise(EventType type);
    std::string limited(const std::string& text, size_t room) const;
    float wrapWidth() const;

    std::string text_;
    std::string placeholder_;
    Color4B placeholderColour_{166, 166, 166, 255};
    Color4B textColour_{255, 255, 255, 255};
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool passwordEnabled_ = false;
    std::string passwordChar_ = "*";
    bool attached_ = false;
    Size areaSize_;
    EventCallback callback_;
    TextRenderer renderer_;
};

} // namespace e2d::ui
