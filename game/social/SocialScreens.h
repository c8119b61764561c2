#pragma once
// Small pieces the social screens share: the world client when there is one, a panel of
// buttons made touchable or not, the texts of mail times.
//
// Threads: GL thread only.
#include "ui/VxButtonTouch.h"

#include <functional>
#include <string>

class Client;

namespace e2d {
class Node;
namespace ui {
class Widget;
}
} // namespace e2d

namespace social {

// Runs `fn` with the world client; false without one.
bool withClient(const std::function<void(Client&)>& fn);
// The local player's name ("" without a player).
std::string localPlayerName();
// The local player's id from the server's player record (0 without a player).
int localPlayerId();
// The head picture of a player by its number as text: "playerheadid_N.png", or
// "playerhead_1.png" for none, resolved as an icon name.
std::string playerHeadIcon(const std::string& number);
// A panel and every widget in it touchable and bright, or neither and drawn dimmed.
void setPanelEnabled(e2d::Node* panel, bool enabled);
bool isPanelEnabled(e2d::Node* panel);
// A sprite of `icon` (a sprite frame or a picture file) centred on `holder`, scaled to
// `share` of its width, named `name` (a former one replaced); null when there is no picture.
e2d::Node* placeIcon(e2d::Node* holder, const std::string& icon, float share, const std::string& name);
// The controller's resolution of an icon name and of an item's icon (the name itself with
// no controller).
std::string iconByIconName(const std::string& name);
std::string iconByItemName(const std::string& item);
// The picture of a player's head number ("playerheadid_N.png", "playerhead_1.png" for an
// empty number), resolved as an icon name.
std::string headIcon(const std::string& number);
// Buttons acting on release and their click (ui/VxButtonTouch.h).
using uibutton::onRelease;
using uibutton::playButtonSound;

} // namespace social
