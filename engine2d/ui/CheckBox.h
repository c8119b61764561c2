#pragma once
// A check box: a background (normal, pressed, disabled) and a cross shown while selected.
// A release inside toggles the selection and then reports SELECTED or UNSELECTED (after the
// touch callback's ENDED and the click callback). setSelected() reports nothing.
//
// Touch is enabled from the start; the size follows the background picture unless a custom
// size is used.
//
// Threads: GL thread only.

#include "ui/NineSlice.h"
#include "ui/Widget.h"

#include <functional>
#include <string>

namespace e2d::ui {

class CheckBox;
using CheckBoxPtr = std::shared_ptr<CheckBox>;

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using EventCallback = std::function<void(CheckBox* sender, EventType type)>;

    static CheckBoxPtr create();
    static CheckBoxPtr create(const std::string& background, const std::string& cross,
                              TextureResType type = TextureResType::LOCAL);

    CheckBox();

    // Empty names leave those looks without a picture.
    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGround(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundSelected(const std::string& name,
                                       TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureBackGroundDisabled(const std::string& name,
                                       TextureResType type = TextureResType::LOCAL);
    void loadTextureFrontCrossDisabled(const std::string& name,
                                       TextureResType type = TextureResType::LOCAL);

    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    // Replaces the event callback (an empty function removes it).
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // The pictures drawn now, background first (for tests and debugging).
    const NineSlice* getCurrentBackground() const;
    const NineSlice* getCurrentCross() const;

    Size getVirtualRendererSize() const override { return background_.getOriginalSize(); }
    std::string getDescription() const override { return "CheckBox"; }
    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<CheckBox>(); }
    void copySpecialProperties(const Node& source) override;
    void releaseUpEvent() override;

private:

    NineSlice background_, backgroundSelected_, backgroundDisabled_, cross_, crossDisabled_;
    bool selected_ = false;
    EventCallback eventCallback_;
};

} // namespace e2d::ui
