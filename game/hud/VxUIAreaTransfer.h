#pragma once
// "area_transfer": the teleport sites of the saved SITELIST, a row each (added one per
// 0.05 s, the first ten sliding in), and the way to one. A chosen site is checked against the
// player's level, gold and coin (the saved PLAYER_UPDATE); money short offers the shop; else
// the player's position is saved, the HUD shown over the list and GOTOSITE sent with ready.
// The server's go signal ("VxUIAreaTransfer_sendId", a text) then sends GOTOSITE again: with
// ready false for an empty text, without ready (and the list closed) for any other text when
// the player has not moved meanwhile, nothing but a message when it has. A go signal with no
// choice pending is ignored. While the list shows the player stands still.
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include <string>
#include <vector>

class VxUIAreaTransfer : public VxUIScreen {
public:
    static constexpr const char* kName = "area_transfer";
    static constexpr const char* kLoadKey = "schedule_areatransfer_load";
    static constexpr const char* kAnswer = "VxUIAreaTransfer_sendAreaTransferId";
    static constexpr float kRowInterval = 0.05f;
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr int kSlidingRows = 10;
    static constexpr float kSpacing = 5.f;
    static constexpr size_t kMaxText = 255;
    static constexpr float kUnmoved = 0.000001f;

    VxUIAreaTransfer() : VxUIScreen("VxUIAreaTransfer") {}

    void onInit() override;
    void initResolutionSize() override;
    void onShow() override;
    void onHide() override;

    void refreshList();
    // The confirmation's text of site `index` of the saved SITELIST (empty without one).
    static std::string confirmText(int index);
    void confirmSite(int index);
    void sendAreaTransferId(const std::vector<std::string>& list);
    void sendId(const std::string& text);

    int siteId() const { return m_siteId; }
    bool pending() const { return m_pending; }
    int rowCounter() const { return m_rowCounter; }

private:
    void fillList(int rows);
    void addRow();
    void rowCreated(int index, e2d::Node* row);
    void rowAdded(int index);

    int m_siteId = -1;
    bool m_pending = false;
    // The player's position (world units) when the choice was sent.
    float m_saved[3] = {0.f, 0.f, 0.f};
    int m_rowCounter = -1;
    int m_rows = 0;
};
