#pragma once
// One chat line as the world client keeps it for the chat window and the chat store, field by
// field from the server's chat message.
#include <string>
#include "irr_v3d.h"

struct ChatStruct {
    std::string msg;
    int channel = 0;
    std::string fromplayer;
    std::string toplayer;
    int time = 0; // 0 when the message has none
    std::string icon; // the head picture's number in decimal; empty when the message has none
    int frompid = 0;
    int title = 0;
    u8 listChannel = 0;
    int titlecolor = 0;
    std::string titlename;
    int textcolor = 0;
    int robgift = 0; // the gift packet's id; 0 for none
};
