// The newbie guide's side: "/guide" sends the guide 10000 (LEAD_LIST), and with `--guide` a
// role gets it at its first join of the run. Its steps: a fading story with a picture, the
// HUD's button that opens the top panel (where the task button is), a step without a target
// that the bubble's button acknowledges, and the task window. LEAD_FINISH is recorded
// (`leadFinishes`) and logged.
#include "DevServerInternal.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

constexpr int kGuide = 10000;

struct GuideStep {
    int phase;
    const char* ui;
    const char* widget;
    const char* title;
    const char* text;
    const char* button;
    const char* left;
    int timeout;
};

const GuideStep kGuideSteps[] = {
    {1, "main", "STORY_10000_1", "NULL",
     "|2|Long ago the islands were one land.#story_island.png#Build it back, block by block.", "NULL", "NULL", 6500},
    {2, "main", "btn_top", "More buttons", "Tasks, rewards and friends wait behind this button. Tap it.", "NULL",
     "guide_girl.png", 0},
    {3, "main", "NO_10000_3", "Rewards", "Finished tasks pay coins and gold.", "Got it", "guide_girl.png", 0},
    {4, "task", "btn_close", "The task window", "Claim a reward here, then close the window.", "NULL",
     "guide_girl.png", 0},
};

} // namespace

void DevServer::registerGuideHandlers()
{
    on<proto::PROTO_TOSERVER_LEAD_FINISH>([this](Player& p, const google::protobuf::Message& message) {
        const int lead = static_cast<const proto::PROTO_TOSERVER_LEAD_FINISH&>(message).leadid();
        {
            std::lock_guard<std::mutex> lock(m_guideMutex);
            m_leadFinishes.push_back(lead);
        }
        m_log << "client " << p.id << ": finished the guide " << lead << std::endl;
    });
}

std::vector<int> DevServer::leadFinishes() const
{
    std::lock_guard<std::mutex> lock(m_guideMutex);
    return m_leadFinishes;
}

void DevServer::sendGuide(Player& p)
{
    proto::PROTO_TOCLIENT_LEAD_LIST list;
    for (const GuideStep& step : kGuideSteps) {
        proto::PROTO_LEAD_INFO* row = list.add_leadlist();
        row->set_leadid(kGuide);
        row->set_phase(step.phase);
        row->set_uiname(step.ui);
        row->set_con_name(step.widget);
        row->set_titlename(step.title);
        row->set_showlabel(step.text);
        row->set_showbtnlabel(step.button);
        row->set_effect("");
        row->set_image_left(step.left);
        row->set_image_right("NULL");
        row->set_timeout(step.timeout);
    }
    send(p, list);
    m_log << "client " << p.id << ": sent the guide " << kGuide << std::endl;
}

void DevServer::sendGuideJoin(Player& p)
{
    if (!m_options.guide || !m_guidedRoles.insert(p.name).second)
        return;
    sendGuide(p);
}

bool DevServer::onGuideCommand(Player& p, const std::string& text)
{
    if (text != "/guide")
        return false;
    sendGuide(p);
    return true;
}

} // namespace devserver
