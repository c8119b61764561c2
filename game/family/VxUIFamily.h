#pragma once
// "family": the window of a player who belongs to a family. The family's panel (name, levels,
// experience, member limit, introduction and notice, the two editable by the player's right),
// two tabs in one list (the members and, for the chief and admins, the join requests with
// their red point), the family's news, and the buttons for raising the area's level, the
// storage, the family list and leaving.
//
// Member rows slide to the left to uncover the operations the player's right allows on that
// member (admin right, chief's post, removal, building right); each asks for confirmation and
// sends the member operation. A row keeps the member or request it was built for, so a press
// always acts on the player the row shows, whatever the lists became meanwhile.
//
// The window keeps no model of its own: it reads the family messages kept in the saved-packet
// cache and redraws on their notifications, also while hidden.
//
// GL thread only.
#include "ui/VxSwipeRow.h"
#include "ui/VxUIScreen.h"

#include "packet_common.pb.h"

#include <memory>
#include <string>
#include <vector>

namespace e2d::ui {
class ListView;
}

class VxUIFamily : public VxUIScreen {
public:
    static constexpr const char* kName = "family";
    static constexpr const char* kListLoadKey = "VxUIFamily_scheduleScrollListLoad";
    // Right ids of the family.
    static constexpr int kChief = 10;
    static constexpr int kAdmin = 5;
    static constexpr int kMember = 2;
    static constexpr int kClosedMember = 1;
    // The news a full refill shows at most (the newest ones).
    static constexpr int kNewsShown = 50;
    // A press on an operation button that drags this far to the right shuts its row (points).
    static constexpr float kButtonDragCloses = 80.f;
    // Room kept beside a member's name before the name scrolls (points).
    static constexpr float kNameMargin = 15.f;

    enum Tab { MembersTab = 1, RequestsTab = 2 };

    // The operation buttons of a member row, by the layout's order.
    enum OpButton { SetAdmin = 0, TransferChief = 1, Remove = 2, Building = 3 };
    struct Offers {
        bool shown[4] = {false, false, false, false};
        // Whether the panel keeps its layout state (the chief's own row): nothing hidden.
        bool asLaidOut = false;
    };

    VxUIFamily() : VxUIScreen("VxUIFamily") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void refreshFarmilyInfo();
    void refreshFarmilyMy();
    void refreshFarmilyMember();
    void refreshFarmilyRequestList();
    void refreshFarmilyNewsList();
    void refreshFarmilyNewsAdd();
    void RefreshMemberList(int tab);
    void addNews(const proto::PROTO_FAMILY_NEWS& news, e2d::ui::ListView* list, e2d::Node* templ);
    // The right record of `right` in the kept family information, or null.
    const proto::PROTO_FAMILY_RIGHT* getTitlesbyTitle(int right) const;

    // The row's touch listener and the shutting of an open row of the row's list.
    void touchAction(e2d::ui::Widget* row, e2d::ui::Widget::TouchEventType type, float revealWidth);
    void closeDelUI(e2d::Node* row, float revealWidth);

    // ----- rules, for the screen and its tests -----
    // "3 minutes ago": the largest unit that fits (years of 360 days, months of 30 days, days,
    // hours, minutes, seconds), cut to 15 bytes.
    static std::string time_diff(int seconds);
    // The members in the window's order: the local player first, then online before offline,
    // the higher right, contribution and level first.
    static std::vector<proto::PROTO_FAMILY_MEMBER> sortedMembers(const std::vector<proto::PROTO_FAMILY_MEMBER>& members,
                                                                 int localPid);
    // The experience bar's percent: 0 without a next level's experience, within 0..100.
    static int expPercent(int exp, int expmax);
    // The operations a player of right `myright` is offered on a member of right `memberRight`.
    static Offers offersFor(int myright, int memberRight, bool isSelf);

    // ----- state, for the tests -----
    int tab() const { return currentTab; }
    const std::vector<proto::PROTO_FAMILY_MEMBER>& members() const { return shownMembers; }
    const VxSwipeRow& swipeState() const { return swipe; }

private:
    // Everything a row's handlers need, kept with the row when it is built.
    struct RowContext {
        int tab = MembersTab;
        proto::PROTO_FAMILY_MEMBER member;
        proto::PROTO_FAMILY_REQUEST request;
        std::weak_ptr<e2d::Node> row;
        float revealWidth = 0.f;
    };

    void fillRow(int index, e2d::ui::Widget* row, int tab, const std::vector<proto::PROTO_FAMILY_MEMBER>& members);
    void fillMemberRow(e2d::ui::Widget* row, const proto::PROTO_FAMILY_MEMBER& m);
    void fillRequestRow(e2d::ui::Widget* row, const proto::PROTO_FAMILY_REQUEST& q);
    void wireOperations(e2d::ui::Widget* row, const std::shared_ptr<RowContext>& ctx);
    void operate(OpButton button, const std::shared_ptr<RowContext>& ctx);
    void memberOp(const std::shared_ptr<RowContext>& ctx, const std::string& question, int newRight, bool kick);
    void openChat(const std::string& name, int icon, int pid);
    void placeHead(e2d::Node* row, int icon);
    void scrollLongName(e2d::Node* row);
    void wireTextField(const std::string& name, bool editable, bool isIntro);
    void confirmAreaLevelUp();
    void confirmLeave();

    int currentTab = MembersTab;
    int newsCounter = 0;
    // The leave button's label as laid out (the chief's is "farmily_break").
    std::string leaveLabel;
    std::vector<proto::PROTO_FAMILY_MEMBER> shownMembers;
    std::vector<std::string> tabButtons;
    VxSwipeRow swipe;
};
