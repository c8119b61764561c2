/*
 * Reads a script into a list of commands and plays it from the frame loop. HostScript::loadText
 * checks each line's verb and shape up front, and step runs commands from m_next on until one has
 * to wait or a frame has to pass. A waiting command is visited again at each step, timed from
 * m_waitStart. The first failure is kept in m_failed and stops the playing for good. Screenshots
 * are handed to a writer whose failures show up later, so step polls for them and finish must be
 * called at the end to catch the last ones.
 */
#include "HostScript.h"

#include "FrameStats.h"

#include "app/VxAppGame.h"
#include "app/core/VxNotification.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUIBase.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/MeshUpdateThread.h"

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "render/Image.h"
#include "render/ImageFileWriter.h"
#include "text/IMEDispatcher.h"

#include "Settings.h"
#include "packet_toclient.pb.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

// In seconds, as are the other wait limits; a wait fails only when its condition is still unmet
// past the limit.
constexpr double kScreenWait = 30.0;
// Lines the script says go to the world channel, where the server reads its commands.
constexpr int kWorldChannel = 4;
constexpr int kPrivateChannel = 6;
// A line from another player may wait for that player to join first.
constexpr double kChatWait = 120.0;
// The chat lines wait-chat looks through.
constexpr size_t kHeardLines = 500;
constexpr double kWorldWait = 60.0;
// Frames in a row for which the meshed world must stay unchanged.
constexpr int kDrawnFrames = 30;

bool visibleInTree(const e2d::Node* node)
{
    // A node can be visible itself and still not be shown, because a hidden ancestor hides it.
    for (; node; node = node->getParent())
        if (!node->isVisible())
            return false;
    return true;
}

// The first node named `name` under `root` (depth first, the root included) that is shown:
// a list's cells carry their hidden template's name.
e2d::Node* shownNodeNamed(const std::string& name, e2d::Node* root)
{
    // A hidden node ends the search of its whole subtree, which is what passes over hidden
    // templates.
    if (!root || !root->isVisible())
        return nullptr;
    // The search starts at a screen's root, so ancestors above that root are checked here. A match
    // under a hidden one gives null without a look at its children.
    if (root->getName() == name)
        return visibleInTree(root) ? root : nullptr;
    for (const e2d::NodePtr& child : root->getChildren())
        if (e2d::Node* found = shownNodeNamed(name, child.get()))
            return found;
    return nullptr;
}

// The resident memory of this process in kB (0 when it cannot be read).
long residentKb()
{
    // The first two fields of statm are the total and the resident size in pages: 5000 resident
    // pages of 4096 bytes give 5000 * 4 = 20000 kB.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident))
        return 0;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

HostScript::HostScript() : m_shots(std::make_unique<e2d::ImageFileWriter>()) {}

HostScript::~HostScript()
{
    // The observer's closure holds this, so it must not outlive the object.
    if (m_listening)
        removeObserver(this);
}

void HostScript::listenToChat()
{
    // step calls this every frame, and the flag keeps it to one registration.
    if (m_listening)
        return;
    m_listening = true;
    // The dispatcher posts the message's name once the world client has taken it, and the
    // saved-packet cache holds it by then.
    addObserver(
        notes::toClientChatMessage,
        [this] {
            const auto* line = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CHAT_MESSAGE>();
            if (!line)
                return;
            // Drops the oldest line to keep the list at its limit.
            if (m_heard.size() >= kHeardLines)
                m_heard.erase(m_heard.begin());
            m_heard.push_back(line->msg());
        },
        this);
}

bool HostScript::heard(const std::string& text) const
{
    // Matches any part of a line, case-sensitively. Lines are not used up by a match, so wait-chat
    // is also met by one that arrived before the command began.
    for (const std::string& line : m_heard)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

void HostScript::setServer(const std::string& host, int port, const std::string& name, const std::string& token)
{
    m_server = Server{host, port, name, token};
}

bool HostScript::load(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return loadText(text.str(), error);
}

// Adds to the commands already loaded and stops at the first bad line; the good lines before it
// stay in the list.
bool HostScript::loadText(const std::string& text, std::string& error)
{
    // A new verb needs three places: this list, the shape test below and a branch in step. Without
    // the branch it would count as done and do nothing.
    static const std::vector<std::string> verbs{"tap", "down", "move", "up", "key", "type", "return", "wait",
                                                "wait-shown", "wait-hidden", "wait-playing", "wait-drawn", "shot",
                                                "rejoin", "frame-stats", "memory", "chat", "tell", "reply",
                                                "wait-chat"};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so messages give the line as an editor shows
        // it.
        ++number;
        // Removes the carriage return of a file with Windows line ends, which would otherwise
        // become part of a typed text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        Command c;
        c.line = number;
        std::istringstream words(line.substr(first));
        words >> c.verb;
        // What follows the verb and one run of blanks, as typed.
        const size_t afterVerb = first + c.verb.size();
        const size_t restAt = line.find_first_not_of(" \t", afterVerb);
        // For "tell Ann  hi there" the rest is "Ann  hi there" with both blanks kept, while words
        // holds "Ann", "hi" and "there".
        c.rest = restAt == std::string::npos ? std::string() : line.substr(restAt);
        for (std::string w; words >> w;)
            c.words.push_back(w);
        bool known = false;
        for (const std::string& v : verbs)
            known = known || v == c.verb;
        // Guarantees the word counts that step and its helpers index without checking. Key names
        // are settled here as well, but whether a point is made of numbers shows only when the
        // command runs.
        const bool shaped = c.verb == "return" || c.verb == "wait-playing" || c.verb == "wait-drawn" ||
                            c.verb == "type" || (c.verb == "chat" && !c.rest.empty()) ||
                            ((c.verb == "reply" || c.verb == "wait-chat") && !c.rest.empty()) ||
                            (c.verb == "tell" && c.words.size() >= 2) ||
                            ((c.verb == "rejoin" || c.verb == "frame-stats") && c.words.empty()) ||
                            (c.verb == "memory" && c.words.size() == 1) ||
                            ((c.verb == "tap" || c.verb == "down" || c.verb == "move" || c.verb == "up") &&
                             c.words.size() == 2) ||
                            (c.verb == "key" && c.words.size() == 2 && keyOf(c.words[0]) != e2d::KeyCode::NONE &&
                             (c.words[1] == "down" || c.words[1] == "up")) ||
                            ((c.verb == "wait" || c.verb == "wait-shown" || c.verb == "wait-hidden" || c.verb == "shot") &&
                             c.words.size() == 1);
        if (!known || !shaped) {
            error = "script line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        m_commands.push_back(c);
    }
    return true;
}

e2d::KeyCode HostScript::keyOf(const std::string& name)
{
    if (name == "space")
        return e2d::KeyCode::SPACE;
    if (name == "shift")
        return e2d::KeyCode::SHIFT;
    // Needs the key codes of the letters to be consecutive: "c" becomes KEY_A + 2. Capitals give
    // NONE.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<e2d::KeyCode>(static_cast<int>(e2d::KeyCode::KEY_A) + (name[0] - 'a'));
    return e2d::KeyCode::NONE;
}

bool HostScript::playing()
{
    // The state alone is not enough, as the client must also have received the player's info.
    return VxAppGame::s_instance && VxAppGame::s_instance->getState() == VxAppGame::STATE_PLAYING &&
           Client::s_instance && Client::s_instance->playerInfoReceived();
}

// Gives the block count and the draw list's size once no mesh work is pending, else nullopt.
// wait-drawn compares the pairs of successive frames to see whether the world has settled.
std::optional<std::pair<size_t, size_t>> HostScript::meshedWorld()
{
    if (!playing())
        return std::nullopt;
    MeshUpdateThread& meshes = Client::s_instance->getMeshUpdateThread();
    // Work can sit in either place: blocks still to be meshed, or finished meshes not yet taken
    // over.
    if (meshes.m_queue_in.size() > 0 || meshes.resultCount() > 0)
        return std::nullopt;
    ClientMap& map = Client::s_instance->getClientMap();
    if (map.getDrawListSize() == 0)
        return std::nullopt;
    return std::make_pair(map.blockCount(), map.getDrawListSize());
}

// Returns false so that a caller can report and leave in one statement.
bool HostScript::fail(const Command& c, const std::string& why)
{
    m_error = "script line " + std::to_string(c.line) + ": " + why;
    m_failed = true;
    return false;
}

bool HostScript::tap(const Command& c)
{
    e2d::Vec2 point;
    char* endX = nullptr;
    char* endY = nullptr;
    const float x = std::strtof(c.words[0].c_str(), &endX);
    const float y = std::strtof(c.words[1].c_str(), &endY);
    // Both words must be numbers from end to end to make a point, as in "tap 100 200". If either
    // has anything left over, the two are taken as a screen and a widget.
    if (*endX == '\0' && *endY == '\0') {
        point = e2d::Vec2(x, y);
    } else {
        const UINodeInfo* screen = VxUIMgr::getInstance()->findLoaded(c.words[0]);
        if (!screen || !screen->pUINode)
            return fail(c, "no screen " + c.words[0] + " is loaded");
        e2d::Node* widget = shownNodeNamed(c.words[1], screen->pUINode);
        if (!widget)
            return fail(c, "no widget " + c.words[1] + " is shown on " + c.words[0]);
        const e2d::Size size = widget->getContentSize();
        // Touches the widget's middle: a size of 200 by 80 gives the local point (100, 40), which
        // is then converted to world space.
        point = widget->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2));
    }
    e2d::EventDispatcher* events = e2d::Director::getInstance()->getEventDispatcher();
    // Both phases go out within one frame, so a hold has to be written as down, a wait and up.
    events->dispatchTouch(e2d::TouchPhase::Began, 0, point);
    events->dispatchTouch(e2d::TouchPhase::Ended, 0, point);
    return true;
}

bool HostScript::rejoin(const Command& c)
{
    VxAppGame* game = VxAppGame::s_instance;
    if (!game)
        return fail(c, "there is no game to rejoin");
    // Works on a copy, so the settings read below do not replace what setServer stored.
    Server server = m_server;
    if (server.host.empty() && g_settings) {
        server.host = g_settings->get("address");
        server.port = std::atoi(g_settings->get("port").c_str());
        server.name = g_settings->get("login_accid");
        server.token = g_settings->get("login_token");
    }
    // atoi gives 0 for a text that is no number, and this test catches that too.
    if (server.host.empty() || server.port <= 0)
        return fail(c, "no server was joined to rejoin");
    // The old world is cleared before the new connection starts.
    game->clientClear(false);
    game->connectServer(server.host.c_str(), server.port, server.name.c_str(), server.token.c_str());
    return true;
}

bool HostScript::checkShots()
{
    // The writer knows a shot by its script line alone; finding the command again gives the file's
    // name for the message.
    for (int line : m_shots->failed()) {
        for (const Command& c : m_commands)
            if (c.line == line)
                return fail(c, "cannot write " + c.words[0]);
    }
    return true;
}

bool HostScript::finish()
{
    // Must come before the check, so that a failure of the last shot is counted.
    m_shots->finish();
    return checkShots() && !m_failed;
}

HostScript::Status HostScript::step(const Frames& frames)
{
    // The result can be ignored because a failed shot sets m_failed, which the loop tests before
    // it runs anything.
    checkShots();
    listenToChat();
    while (!m_failed && m_next < m_commands.size()) {
        const Command& c = m_commands[m_next];
        const auto now = std::chrono::steady_clock::now();
        // The clock starts when a command is first visited, not when the one before it was
        // reached, so waited is exactly 0 on that visit.
        if (!m_waiting) {
            m_waiting = true;
            m_waitStart = now;
        }
        const double waited = std::chrono::duration<double>(now - m_waitStart).count();
        bool done = true;
        if (c.verb == "tap") {
            if (!tap(c))
                break;
        } else if (c.verb == "down" || c.verb == "move" || c.verb == "up") {
            char* endX = nullptr;
            char* endY = nullptr;
            const float x = std::strtof(c.words[0].c_str(), &endX);
            const float y = std::strtof(c.words[1].c_str(), &endY);
            if (*endX != '\0' || *endY != '\0') {
                fail(c, "a point is two numbers");
                break;
            }
            const e2d::TouchPhase phase = c.verb == "down"   ? e2d::TouchPhase::Began
                                          : c.verb == "move" ? e2d::TouchPhase::Moved
                                                             : e2d::TouchPhase::Ended;
            e2d::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 0, e2d::Vec2(x, y));
        } else if (c.verb == "key") {
            e2d::Director::getInstance()->getEventDispatcher()->dispatchKey(keyOf(c.words[0]), c.words[1] == "down");
        } else if (c.verb == "type") {
            e2d::IMEDispatcher::instance().dispatchInsertText(c.rest);
        } else if (c.verb == "return") {
            e2d::IMEDispatcher::instance().dispatchReturn();
        } else if (c.verb == "chat") {
            if (!Client::s_instance) {
                fail(c, "chat needs a world");
                break;
            }
            Client::s_instance->sendChatMessage(c.rest, kWorldChannel, "");
        } else if (c.verb == "tell" || c.verb == "reply") {
            if (!Client::s_instance) {
                fail(c, "a private line needs a world");
                break;
            }
            std::string to;
            std::string text = c.rest;
            if (c.verb == "tell") {
                to = c.words[0];
                // Cuts the name and the blanks behind it: with "Ann  hi there" the search starts
                // at 3 and finds the h at 5. A text always follows, because loadText asks for two
                // words.
                text = text.substr(text.find_first_not_of(" \t", to.size()));
            } else {
                const std::vector<ChatdbStruct> recent = VxChatMgr::getInstance()->getLastChatList();
                if (recent.empty()) {
                    fail(c, "no recent partner to reply to");
                    break;
                }
                to = recent.front().playername;
            }
            Client::s_instance->sendChatMessage(text, kPrivateChannel, to);
        } else if (c.verb == "wait-chat") {
            done = heard(c.rest);
            if (!done && waited > kChatWait) {
                fail(c, "no chat line with \"" + c.rest + "\" arrived");
                break;
            }
        } else if (c.verb == "wait") {
            // A word that is no number reads as 0 and ends the wait at once.
            done = waited >= std::atof(c.words[0].c_str());
        } else if (c.verb == "wait-shown" || c.verb == "wait-hidden") {
            const bool shown = VxUIMgr::getInstance()->isShow(c.words[0]);

            done = c.verb == "wait-shown" ? shown : !shown;
            if (!done && waited > kScreenWait) {
                fail(c, c.words[0] + (c.verb == "wait-shown" ? " never showed" : " never went"));
                break;
            }
        } else if (c.verb == "wait-playing") {
            done = playing();
            if (!done && waited > kWorldWait) {
                fail(c, "the player never reached the world");
                break;
            }
        } else if (c.verb == "wait-drawn") {
            // A block that arrives or finishes its mesh starts the count again.
            const std::optional<std::pair<size_t, size_t>> meshed = meshedWorld();
            // The first settled frame counts as 0, so the wait ends on the 31st visit in a row
            // with the same pair. Testing meshed itself keeps two empty results from counting as
            // equal.
            m_stableFrames = meshed && meshed == m_lastMeshed ? m_stableFrames + 1 : 0;
            m_lastMeshed = meshed;
            done = m_stableFrames >= kDrawnFrames;
            if (done) {
                // Cleared so that a later wait-drawn counts from the start again.
                m_stableFrames = 0;
                m_lastMeshed.reset();
            } else if (waited > kWorldWait) {
                fail(c, "the world around the player was never drawn");
                break;
            }
        } else if (c.verb == "shot") {
            // The frame drawn after the commands before it: ask for its read-back, wait one
            // frame, then hand its pixels to the writer.
            done = waited > 0.0;
            // False only on the first visit, where waited is 0; that visit asks for the capture
            // and a later step grabs the frame.
            if (done) {
                e2d::Image frame;
                if (!frames.grab(frame)) {
                    fail(c, "cannot write " + c.words[0] + ": the frame could not be read back");
                    break;
                }
                // The line number goes along so that checkShots can trace a failed write back to
                // this command.
                m_shots->write(std::move(frame), c.words[0], c.line);
            } else {
                frames.captureNext();
                return Status::Running;
            }
        } else if (c.verb == "rejoin") {
            if (!rejoin(c))
                break;
        } else if (c.verb == "frame-stats") {
            // Statistics exist only when the run was started with them.
            if (!m_stats) {
                fail(c, "frame-stats needs --frame-stats FILE");
                break;
            }
            std::printf("voxelheim: frame stats: %s\n", m_stats->summaryLine().c_str());
            std::fflush(stdout);
            m_stats->restart();
        } else if (c.verb == "memory") {
            std::printf("voxelheim: memory %s: resident %ld kB\n", c.words[0].c_str(), residentKb());
            std::fflush(stdout);
        }
        // m_waiting stays set here, so the next step goes on with the same start time.
        if (!done)
            return Status::Running;
        // Lets the next command start its own clock. Finished waits, shots and printing commands
        // go straight on to that command in the same step.
        m_waiting = false;
        ++m_next;
        // One touch or key a frame, so every screen sees what came before it.
        if (c.verb == "tap" || c.verb == "type" || c.verb == "return" || c.verb == "down" || c.verb == "move" ||
            c.verb == "up" || c.verb == "key" || c.verb == "rejoin" || c.verb == "chat" || c.verb == "tell" ||
            c.verb == "reply")
            return Status::Running;
    }
    if (m_failed)
        return Status::Failed;
    // Reached when no command is left, so an empty script is done at its first step.
    return Status::Done;
}
