#pragma once
// One chat line as the world client keeps it for the chat window and the chat store.
#include <string>
#include "irr_v3d.h"

struct ChatStruct {
    std::string text;
    int channel = 0;
    std::string sender;
    std::string receiver;
    int time = 0;
    std::string icon;
    int senderId = 0;
    int title = 0;
    u8 listChannel = 0;
    int titleColor = 0;
    std::string titleName;
    int textColor = 0;
    int giftPacketId = 0;
};
