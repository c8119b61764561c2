#pragma once
// A push button: pictures for the normal, pressed and disabled looks, an optional title
// (14 points by default), and nine-slice stretching with cap insets.
//
// Looks: highlighted (pressed) shows the pressed picture, or the normal one when there is none;
// not bright shows the disabled picture, or the normal one. While pressed the picture (and the
// title) zoom about the centre by 1 + zoom scale when the pressed action is enabled, and always
// when there is no pressed picture. The zoom changes only the drawing, never the hit area.
//
// Size: by default the button takes the normal picture's size; with a custom size (the size is
// no longer ignored, which nine-slice implies) the pictures stretch to it.
//
// Touch is enabled from the start.
//
// Threads: GL thread only.

#include "ui/NineSlice.h"
#include "ui/TextRenderer.h"
#include "ui/Widget.h"

#include <string>

namespace e2d::ui {

class Button;
using ButtonPtr = std::shared_ptr<Button>;

class Button : public Widget {
public:
    static ButtonPtr create();
    static ButtonPtr create(const std::string& normal, const std::string& pressed = "",
                            const std::string& disabled = "",
                            TextureResType type = TextureResType::LOCAL);

    Button();

    // An empty name leaves that look without a picture.
    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool isNormalTextureLoaded() const { return normal_.hasPicture(); }
    bool isPressedTextureLoaded() const { return pressed_.hasPicture(); }
    bool isDisabledTextureLoaded() const { return disabled_.hasPicture(); }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets);
    void setCapInsetsNormalRenderer(const Rect& insets) { normal_.setCapInsets(insets); }
    void setCapInsetsPressedRenderer(const Rect& insets) { pressed_.setCapInsets(insets); }
    void setCapInsetsDisabledRenderer(const Rect& insets) { disabled_.setCapInsets(insets); }
    const Rect& getCapInsetsNormalRenderer() const { return normal_.getCapInsets(); }

    void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }
    // The scale the pictures are drawn at now (1, or 1 + zoom scale while pressed).
    float getRendererScale() const;

    // The title, drawn centred over the picture (and zoomed with it) in its own font, size and
    // colour; an empty font name means the default font.
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return title_.getText(); }
    void setTitleColor(const Color3B& colour);
    const Color3B& getTitleColor() const { return titleColor_; }
    void setTitleFontSize(float size) { title_.setFontSize(size); }
    float getTitleFontSize() const { return title_.getFontSize(); }
    void setTitleFontName(const std::string& name) { title_.setFontName(name); }
    const std::string& getTitleFontName() const { return title_.getFontName(); }
    // The size the title takes unwrapped (zero without a title).
    Size getTitleSize() const;
    const TextRenderer& getTitleRenderer() const { return title_; }

    // Which picture the button shows now (for tests and debugging).
    const NineSlice& getCurrentSlice() const;

    Size getVirtualRendererSize() const override;
    void ignoreContentAdaptWithSize(bool ignore) override;
    std::string getDescription() const override { return "Button"; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<Button>(); }
    void copySpecialProperties(const Node& source) override;

private:
    AffineTransform zoomTransform() const;

    NineSlice normal_, pressed_, disabled_;
    bool scale9_ = false;
    bool pressedActionEnabled_ = false;
    float zoomScale_ = 0.1f;
    TextRenderer title_;
    Color3B titleColor_ = Color3B::white();
};

} // namespace e2d::ui
