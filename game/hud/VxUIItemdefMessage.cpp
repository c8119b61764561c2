/*
 * Turns a notification text into a banner: the text is split at "^", the first part becomes the
 * label, the third picks the colour, and the backdrop is fitted to the label before the screen is
 * shown.
 */
#include "VxUIItemdefMessage.h"

#include "app/core/VxStringUtil.h"
#include "ui/VxUIMgr.h"

#include "ui/Text.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIItemdefMessage::kName, vxScreenFactory<VxUIItemdefMessage>);

} // namespace

void VxUIItemdefMessage::onInit()
{
    observeText(notes::uiItemDefMessage, [this](const std::string& text, bool isNull) {
        if (!isNull)
            notifyMessage(text);
    });
}

void VxUIItemdefMessage::notifyMessage(const std::string& argument)
{
    e2d::Node* backdrop = getNodeByName("message_image_bg");
    auto* label = find<e2d::ui::Text>("eff_itemname");
    if (!backdrop || !label)
        return;
    std::vector<std::string> tokens;
    splitAllChar(tokens, argument, "^");
    const std::string text = tokens.empty() ? std::string() : tokens[0];
    const int colour = tokens.size() >= 3 ? std::atoi(tokens[2].c_str()) : 0;
    label->setTextColor(colour == 1 ? e2d::Color4B(255, 0, 0, 255) : e2d::Color4B(255, 127, 0, 255));
    setTaggedText(label, text);
    // Measured only after the text is set, as the label's width depends on it: 350 gives a
    // backdrop of 550, 120 gives 400.
    const e2d::Size size = backdrop->getContentSize();
    backdrop->setContentSize(e2d::Size(backdropWidth(label->getContentSize().width), size.height));
    show();
}
