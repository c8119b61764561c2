#pragma once
// VxGameLead: the newbie guide's data and stepping. It keeps the steps the server sent (in
// its order), the anchors screens report for the widgets the steps point at (screen name +
// widget name to centre and size, design points) and the walk from step to step, whose
// progress lives in the user defaults "newbie_lead" and "section_lead" (decimal text; "-1" in
// both: finished). It drives the guide's screens through notifications.
//
// Threads: the GL thread.
#include "app/core/LeadStruct.h"
#include "irr_v3d.h"

#include <map>
#include <string>
#include <vector>

class VxAppGame;

class VxGameLead
{
public:
    struct Anchor
    {
        v2f position, size;
    };

    explicit VxGameLead(VxAppGame& game) : m_game(game) {}
    // Cancels a pending step update.
    ~VxGameLead();
    VxGameLead(const VxGameLead&) = delete;
    VxGameLead& operator=(const VxGameLead&) = delete;

    // The guide steps the server sent, in its order.
    void saveLeadCsvList(const LeadStruct& row) { m_rows.push_back(row); }
    void clearLeadCsvList() { m_rows.clear(); }
    const std::vector<LeadStruct>& rows() const { return m_rows; }
    // A new guide list from the server: replaces the steps; a non-empty one starts the guide
    // (the guide-running and refresh-pending flags).
    void setLeadList(const std::vector<LeadStruct>& rows);
    // Inserts or replaces the anchor `name` (screen name + widget name).
    void saveUIPoint(std::string name, v2f position, v2f size);
    void clearUIPoint() { m_anchors.clear(); }
    const std::map<std::string, Anchor>& anchors() const { return m_anchors; }
    // Shows the step on screen again while the guide runs and a step is shown.
    void refreshLeadPos();
    // Shows every step row of (lead, section): a story page ("game.ui.lead.store", sounds
    // paused; nothing at all when the story was the last one shown), or the target's
    // rectangle and texts ("game.ui.lead.pos.size", "game.ui.lead.label", sounds resumed);
    // "game.ui.lead.skip" when the target was never reported and for the skippable guide.
    void postUIPos(int lead, int section);
    // Stores the step after (lead, section) in the user defaults and shows this one, with its
    // effects.
    void changeLead(int lead, int section);
    // Advances the guide: reads the next step from the user defaults ("-1" in both: the guide
    // is over and the server hears of it) and shows it 0.8 s later.
    void NextLead();
    // Ends the guide: both user defaults "-1", steps and anchors emptied, flag cleared, the
    // tip box hidden.
    void closeLead();
    int getShownLead() const { return m_shownLead; }
    int getShownSection() const { return m_shownSection; }

    // Whether the guide runs (set by a new non-empty list, cleared when the guide ends).
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }
    // Set with a new guide; the tip box clears it once it has placed itself.
    bool isRefreshPending() const { return m_refreshPending; }
    void setRefreshPending(bool pending) { m_refreshPending = pending; }

private:
    // The guide's update 0.8 s after NextLead.
    void leadUpdate();

    VxAppGame& m_game;
    bool m_running = false;
    bool m_refreshPending = false;
    std::vector<LeadStruct> m_rows;
    std::map<std::string, Anchor> m_anchors;
    // The shown step, the step stored in the user defaults as last read, and the story page
    // shown last (-1: none).
    int m_shownLead = -1;
    int m_shownSection = -1;
    int m_storedLead = -1;
    int m_storedSection = -1;
    int m_currentStory = -1;
};
