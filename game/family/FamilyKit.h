#pragma once
// What the family screens share: the world client and the local player when there
// are some, touch handlers of buttons, the click sound, the family texts of ages and the
// saved family messages.
//
// Threads: GL thread only.
#include "ui/VxButtonTouch.h"

#include <functional>
#include <string>

class Client;
class LocalPlayer;

namespace e2d {
namespace ui {
class Widget;
}
} // namespace e2d

namespace proto {
class PROTO_FAMILY_INFO;
class PROTO_TOCLIENT_FAMILY_LIST;
} // namespace proto

namespace familykit {

// Runs `fn` with the world client; false without one.
bool withClient(const std::function<void(Client&)>& fn);
// The local player, null without one.
LocalPlayer* localPlayer();
// Whether the local player belongs to a family (false without a player).
bool inFamily();
// Whether the controller refuses a typed text (a forbidden part); false without a client.
bool forbiddenText(const std::string& text);
// Buttons acting on release and their click (ui/VxButtonTouch.h).
using uibutton::onRelease;
using uibutton::playButtonSound;

// The saved family list, and its family with that id (null when either is missing).
const proto::PROTO_TOCLIENT_FAMILY_LIST* savedList();
const proto::PROTO_FAMILY_INFO* listedFamily(int fid);

// How long ago a family was founded, for s > 0 seconds: the count in the largest of days,
// hours, minutes and seconds that fits, then the texts of the unit, of "qian" and of
// "create" ("%d%s%s%s"), cut to 255 bytes on a character boundary.
std::string foundedText(int seconds);

} // namespace familykit
