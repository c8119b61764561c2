#pragma once
// "friends": the friends window. Six tabs of players on the left (recent private chats, the
// players the player follows, the fans, the players nearby, the team, the server's requests),
// the selected player on the right with the private conversation and the social actions
// (follow, unfollow, blacklist, report, visit, invite into the team), or, on the team tab, the
// team's own actions (kick, leave or disband, the home and digging switches of the player's
// own row). Lists come from the saved server messages and from the chat store; requests go
// out through the world client. The window exists from the HUD's set-up, so it follows private
// lines and requests while hidden.
//
// GL thread only.
#include "ui/VxSwipeRow.h"
#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"
#include "packet_toclient.pb.h"

#include <memory>
#include <string>
#include <vector>

namespace e2d::ui {
class ScrollView;
}
struct ChatdbStruct;

class VxUIFriend : public VxUIScreen {
public:
    static constexpr const char* kName = "friends";
    static constexpr const char* kListLoadKey = "VxUIFriend_scheduleScrollListLoad";
    // Rows of the conversation kept at most (a line or a time row each).
    static constexpr int kMaxChatRows = 75;
    // Seconds between two lines beyond which a time row goes between them.
    static constexpr int kTimeRowGap = 120;

    enum Friendtype { Newchat = 0, Friend = 1, Fans = 2, Nearby = 3, Team = 4, Request = 5 };
    // A drawn row's player and its mark of unread messages.
    struct uiStruct {
        std::string name;
        std::weak_ptr<e2d::Node> redPoint;
    };

    VxUIFriend() : VxUIScreen("VxUIFriend") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void onExit() override;
    void handleEditBoxReturnEvent(e2d::ui::EditBox* editBox) override;

    // ----- the player tabs -----
    void RefreshUI(int tab);
    int refreshUIStation(int tab);
    void Creatlist(const std::vector<proto::PROTO_FRIEND_PLAYER_INFO>& players, int selected);
    std::vector<proto::PROTO_FRIEND_PLAYER_INFO> SplitPlayerInfo() const;
    void updateHighLight(int row);
    void setPlayerInfo(const proto::PROTO_FRIEND_PLAYER_INFO& player);
    void sendaddfriend();
    void visit();

    // ----- the conversation -----
    void RefreshMsg(const proto::PROTO_FRIEND_PLAYER_INFO& player);
    void refreshUnreadMsg(const std::string& name);
    void removeMaxChatMsg(e2d::Node* panel, e2d::ui::ScrollView* view);
    void sendchatmsg();

    // ----- the team and the requests -----
    void setMyTeamStatus();
    void setTeamPlayerInfo(const proto::PROTO_TEAM_INFO& member, int row);
    void CreatTeamlist(const std::vector<proto::PROTO_TEAM_INFO>& members, int selected);
    void switchEvent(const std::string& button, const std::string& knob, bool& flag);
    void RequestList();
    void RequestPoint();
    void answerRequest(size_t index, bool result);

    // ----- state, for the tests -----
    int tab() const { return currentTab; }
    const proto::PROTO_FRIEND_PLAYER_INFO& selected() const { return selectedPlayer; }
    const std::vector<proto::PROTO_FRIEND_PLAYER_INFO>& players() const { return shownPlayers; }
    const std::vector<proto::PROTO_TEAM_INFO>& members() const { return teamMembers; }
    int teamPosition() const { return myTeamPosition; }
    int visitId() const { return visitTarget; }
    const std::vector<proto::PROTO_TOCLIENT_CONFIRM_MSG>& requests() const { return pendingRequests; }
    const std::string& partner() const { return chatPartner; }
    float conversationHeight() const { return chatHeight; }
    bool homeSwitch() const { return homeOpen; }
    bool digSwitch() const { return digHomeOpen; }

private:
    void fillPlayerRow(int index, e2d::ui::Widget* row, const proto::PROTO_FRIEND_PLAYER_INFO& player);
    void fillTeamRow(int index, e2d::ui::Widget* row, const proto::PROTO_TEAM_INFO& member, int selected);
    void fillRequestRow(int index, e2d::ui::Widget* row);
    void selectRow(int index, const proto::PROTO_FRIEND_PLAYER_INFO& player);
    // A node this window made (a row, the highlight's clone): not a name of the layout.
    e2d::Node* madeNode(const std::string& name) const;
    // The head picture and the unread mark of a player or team row.
    void placeHeadAndMark(e2d::Node* row, const std::string& headNumber, const std::string& name);
    void chatArrived();
    void requestArrived();
    void follow();
    void unfollow();
    void toggleBlacklist();
    void viewSwitch();
    void buildSwitch();
    void teamOp(int op, int target);
    // Draws one line of the conversation; false when a template is missing.
    bool drawLine(const ChatdbStruct& line, const proto::PROTO_FRIEND_PLAYER_INFO& partner);

    int currentTab = Newchat;
    proto::PROTO_FRIEND_PLAYER_INFO selectedPlayer;
    std::vector<proto::PROTO_FRIEND_PLAYER_INFO> shownPlayers;
    std::vector<proto::PROTO_TEAM_INFO> teamMembers;
    int myTeamPosition = 0;
    std::vector<uiStruct> redPointRows;
    std::vector<std::string> tabButtons;
    int visitTarget = 0;
    // The row to highlight once the loading list makes it (-1: none).
    int highlightWhenMade = -1;
    VxSwipeRow swipe;

    std::string chatPartner;
    float chatHeight = 0.f;
    int32_t lastChatTime = 0;
    int chatRowTag = 0;

    std::vector<proto::PROTO_TOCLIENT_CONFIRM_MSG> pendingRequests;
    bool homeOpen = false;
    bool digHomeOpen = false;
};
