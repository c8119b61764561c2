// The newbie guide's data and stepping: the steps the server sent, the anchors screens report
// for the widgets the steps point at, and the walk from step to step, whose progress lives in
// the user defaults "newbie_lead" and "section_lead" (decimal text; "-1" in both: finished).
//
// What the guide's screens receive (each argument valid during the post):
//   "game.ui.lead.pos.size"  std::vector<int>          [x, y, width, height] of the target
//   "game.ui.lead.label"     std::vector<std::string>  [title, label, button label, left
//                                                       image, right image]
//   "game.ui.lead.store"     std::vector<std::string>  [title, story, button label, timeout]
//   "game.ui.showeffects"    std::vector<std::string>  [effect, x, y]
//   "game.ui.lead.skip"      null
#include "VxGameLead.h"

#include "VxAppGame.h"

#include "app/core/VxNotificationCenter.h"
#include "app/core/VxStringUtil.h"
#include "ui/VxUINotes.h"

#include "ISoundManager.h"

#include "base/Director.h"
#include "base/Scheduler.h"
#include "services/UserDefault.h"

#include <cstdlib>

namespace {

const char* const kLeadKey = "newbie_lead";
const char* const kSectionKey = "section_lead";
const char* const kLeadUpdateKey = "appgame.leadupdate";
constexpr float kLeadUpdateDelay = 0.8f;
// A step whose button label is shown highlights a rectangle this much larger.
constexpr float kButtonMargin = 40.f;
// The guide whose steps can always be skipped.
constexpr int kSkippableLead = 10000;

// A user default's decimal text as the C library's atoi reads it ("" reads as 0).
int readStep(const char* key)
{
    return std::atoi(e2d::UserDefault::getInstance()->getStringForKey(key).c_str());
}

void writeStep(int lead, int section)
{
    e2d::UserDefault* ud = e2d::UserDefault::getInstance();
    ud->setStringForKey(kLeadKey, std::to_string(lead));
    ud->setStringForKey(kSectionKey, std::to_string(section));
}

bool hasRow(const std::vector<LeadStruct>& rows, int lead, int section)
{
    for (const LeadStruct& row : rows)
        if (row.leadId == lead && row.section == section)
            return true;
    return false;
}

} // namespace

VxGameLead::~VxGameLead()
{
    e2d::Director::getInstance()->getScheduler()->unschedule(kLeadUpdateKey, this);
}

void VxGameLead::setLeadList(const std::vector<LeadStruct>& rows)
{
    clearLeadCsvList();
    if (!rows.empty()) {
        m_running = true;
        m_refreshPending = true;
    }
    for (const LeadStruct& row : rows)
        saveLeadCsvList(row);
}

void VxGameLead::saveUIPoint(std::string name, v2f position, v2f size)
{
    m_anchors[std::move(name)] = Anchor{position, size};
}

void VxGameLead::refreshLeadPos()
{
    if (m_running && m_shownLead != -1 && m_shownSection != -1)
        postUIPos(m_shownLead, m_shownSection);
}

void VxGameLead::postUIPos(int lead, int section)
{
    // Observers may end the guide (and so empty the rows) while a step is posted.
    const std::vector<LeadStruct> rows = m_rows;
    for (const LeadStruct& row : rows) {
        if (row.leadId != lead || row.section != section)
            continue;
        auto found = m_anchors.find(row.uiName + row.conName);
        const bool anchored = found != m_anchors.end();
        bool story = false;
        if (anchored && row.conName.find_first_of("STORY_") != std::string::npos) {
            std::vector<std::string> tokens;
            splitAllChar(tokens, row.conName, "_");
            story = !tokens.empty() && tokens[0] == "STORY";
            if (story) {
                const int number = tokens.size() > 2 ? std::atoi(tokens[2].c_str()) : 0;
                if (number == m_currentStory)
                    return;
                m_currentStory = number;
                std::vector<std::string> page{row.titleName, row.showLabel, row.showBtnLabel,
                                              std::to_string(row.timeout)};
                postNotification(notes::uiLeadStore, page);
                if (ISoundManager* sound = m_game.getSoundManager())
                    sound->pauseAll();
            }
        }
        if (anchored && !story) {
            const Anchor anchor = found->second;
            v2f size = anchor.size;
            if (!row.showBtnLabel.empty() && size.X != 0) {
                size.X += kButtonMargin;
                size.Y += kButtonMargin;
            }
            std::vector<int> rect{static_cast<int>(anchor.position.X), static_cast<int>(anchor.position.Y),
                                  static_cast<int>(size.X), static_cast<int>(size.Y)};
            postNotification(notes::uiLeadPosSize, rect);
            std::vector<std::string> label{row.titleName, row.showLabel, row.showBtnLabel, row.imageLeft,
                                           row.imageRight};
            postNotification(notes::uiLeadLabel, label);
            if (ISoundManager* sound = m_game.getSoundManager())
                sound->resumeAll();
        }
        m_shownLead = lead;
        m_shownSection = section;
        if (!anchored)
            postNotification(notes::uiLeadSkip);
        if (row.leadId == kSkippableLead)
            postNotification(notes::uiLeadSkip);
    }
}

void VxGameLead::changeLead(int lead, int section)
{
    int nextLead = -1, nextSection = -1;
    if (hasRow(m_rows, lead, section + 1)) {
        nextLead = lead;
        nextSection = section + 1;
    } else if (hasRow(m_rows, lead + 1, section)) {
        nextLead = lead + 1;
        nextSection = section;
    }
    writeStep(nextLead, nextSection);
    postUIPos(lead, section);

    const e2d::Size window = e2d::Director::getInstance()->getWinSize();
    const std::string x = std::to_string(static_cast<int>(window.width / 3 * 2));
    const std::string y = std::to_string(static_cast<int>(window.height * 0.5f));
    const std::vector<LeadStruct> rows = m_rows;
    for (const LeadStruct& row : rows) {
        if (row.leadId != lead || row.section != section || row.effect.empty())
            continue;
        std::vector<std::string> effect{row.effect, x, y};
        postNotification(notes::uiShowEffects, effect);
    }
}

void VxGameLead::NextLead()
{
    e2d::Scheduler* scheduler = e2d::Director::getInstance()->getScheduler();
    m_shownLead = m_shownSection = -1;
    m_storedLead = readStep(kLeadKey);
    m_storedSection = readStep(kSectionKey);
    if (m_storedLead == -1 && m_storedSection == -1) {
        if (!m_rows.empty() && m_game.getClient())
            m_game.getClient()->sendLeadFinish(m_rows.front().leadId);
        clearLeadCsvList();
        clearUIPoint();
        m_running = false;
        scheduler->unschedule(kLeadUpdateKey, this);
    }
    scheduler->schedule([this](float) { leadUpdate(); }, this, kLeadUpdateDelay, 0, 0.f, false, kLeadUpdateKey);
}

void VxGameLead::leadUpdate()
{
    e2d::Director::getInstance()->getScheduler()->unschedule(kLeadUpdateKey, this);
    if (m_storedLead == -1 && m_storedSection == -1)
        postNotification(notes::uiHide, "lead_tipbox");
    const int section = m_storedSection == -1 ? 1 : m_storedSection;
    if (hasRow(m_rows, m_storedLead, section))
        changeLead(m_storedLead, section);
}

void VxGameLead::closeLead()
{
    writeStep(-1, -1);
    clearLeadCsvList();
    clearUIPoint();
    m_running = false;
    // A later guide starts with no story shown, so its first story page is not taken for
    // one already on screen.
    m_currentStory = -1;
    postNotification(notes::uiHide, "lead_tipbox");
}
