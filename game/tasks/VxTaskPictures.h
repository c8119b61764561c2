#pragma once
// Pictures the server names for the treasure and activity screens: an icon name resolved as
// the controller does (a loaded sprite frame, else the file's path, else "unknown.png") and
// put on a sprite, an image view or a button's three states, as a frame when the frame cache
// has one of that name and as a file otherwise. GL thread only.

#include <string>

namespace e2d {
class Sprite;
namespace ui {
class Button;
class ImageView;
} // namespace ui
} // namespace e2d

namespace taskpictures {

// The controller's resolution of `icon` (the name itself without a controller).
std::string resolve(const std::string& icon);
bool isFrame(const std::string& name);

// Each returns false, leaving the widget as it was, when the picture cannot be loaded.
bool show(e2d::Sprite* sprite, const std::string& name);
bool show(e2d::ui::ImageView* image, const std::string& name);
bool show(e2d::ui::Button* button, const std::string& name);

} // namespace taskpictures
