// Mail and the chat feature's commands: each role's mail box (kept for the server's run, by
// role name, so a mail to a player who is away waits), a welcome mail with an attachment and
// a plain one at a role's first join, "/mail NAME SLOT text" (the speaker's bag stack in that
// slot, mailed), MAILREAD (read, take, delete, each answered with the list), "/notice S text"
// (a timed notice).
#include "DevServerInternal.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "CItemDefManager.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {
namespace {

double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int DevServer::rolePid(const std::string& name)
{
    // The same role gets the same id in every run, so what a client keeps under it lasts.
    return 10000 + static_cast<int>(fnv1a(name) % 900000u);
}

void DevServer::registerMailHandlers()
{
    on<proto::PROTO_TOSERVER_MAILREAD>(&DevServer::onMailRead);
}

void DevServer::addMail(const std::string& to, const std::string& from, const std::string& title,
                        const std::string& body, const proto::PROTO_DROP* attach)
{
    Mail mail;
    mail.item.set_id(++m_lastMailId);
    mail.item.set_status(proto::MAIL_STATUS_NEW);
    mail.item.set_title(title);
    mail.item.set_body(body);
    mail.item.set_from(from);
    if (attach)
        *mail.item.mutable_attach() = *attach;
    mail.sentAt = nowSeconds();
    m_mailBoxes[to].push_back(mail);
}

void DevServer::welcomeMail(Player& p)
{
    if (m_mailBoxes.count(p.name))
        return;
    m_mailBoxes[p.name];
    proto::PROTO_DROP gift;
    gift.set_gold(100);
    gift.set_coin(50);
    // Items this server defines, so that the mail reader and the bag find their pictures.
    const std::pair<const char*, int> items[] = {{"default:torch", 8}, {"default:tree", 16}, {"default:apple", 4}};
    for (const auto& item : items) {
        proto::PROTO_DROP_ITEM* it = gift.add_items();
        it->set_id(item.first);
        it->set_num(item.second);
    }
    addMail(p.name, "devserver", "[f7c470]Welcome#, " + p.name, "A few things to start building with.", &gift);
    addMail(p.name, "devserver", "News of the world", "The server restarts at noon every day.", nullptr);
}

void DevServer::sendMailList(Player& p)
{
    proto::PROTO_TOCLIENT_MAILLIST list;
    const double now = nowSeconds();
    int fresh = 0;
    for (const Mail& mail : m_mailBoxes[p.name]) {
        proto::PROTO_MAIL_ITEM* item = list.add_mailist();
        *item = mail.item;
        item->set_sendtime(static_cast<int>(now - mail.sentAt));
        fresh += mail.item.status() == proto::MAIL_STATUS_NEW;
    }
    list.set_newnum(fresh);
    send(p, list);
}

void DevServer::onMailRead(Player& p, const google::protobuf::Message& message)
{
    const auto& read = static_cast<const proto::PROTO_TOSERVER_MAILREAD&>(message);
    auto& box = m_mailBoxes[p.name];
    auto find = [&box](int id) -> Mail* {
        for (Mail& m : box)
            if (m.item.id() == id)
                return &m;
        return nullptr;
    };
    for (int id : read.readid())
        if (Mail* m = find(id); m && m->item.status() < proto::MAIL_STATUS_READ)
            m->item.set_status(proto::MAIL_STATUS_READ);
    for (int id : read.getattachid()) {
        Mail* m = find(id);
        if (!m || !m->item.has_attach() || m->item.status() == proto::MAIL_STATUS_RECEIVED)
            continue;
        const proto::PROTO_DROP& attach = m->item.attach();
        std::vector<u32> slots;
        for (const auto& item : attach.items()) {
            int left = std::max(0, item.num());
            const int most = std::max<int>(1, m_items->getStackMax(item.id()));
            for (u32 slot = 0; slot < p.main->getSize() && left > 0; ++slot) {
                ItemStack& there = p.main->getItem(slot);
                if (!there.empty() && there.name != item.id())
                    continue;
                const int room = most - (there.empty() ? 0 : there.count);
                if (room <= 0)
                    continue;
                const int put = std::min(room, left);
                there = ItemStack(item.id(), static_cast<u16>((there.empty() ? 0 : there.count) + put), 0, "",
                                  m_items.get());
                left -= put;
                slots.push_back(slot);
            }
        }
        if (!slots.empty())
            sendInventorySlots(p, slots);
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        p.status.gold += attach.gold();
        p.status.coin += attach.coin();
        update.set_gold(p.status.gold);
        update.set_coin(p.status.coin);
        send(p, update);
        m->item.set_status(proto::MAIL_STATUS_RECEIVED);
    }
    for (int id : read.delid())
        box.erase(std::remove_if(box.begin(), box.end(),
                                 [id](const Mail& m) {
                                     return m.item.id() == id && (!m.item.has_attach() ||
                                                                  m.item.status() == proto::MAIL_STATUS_RECEIVED);
                                 }),
                  box.end());
    sendMailList(p);
}

bool DevServer::onMailCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    words >> command;
    if (command == "/mail") {
        // "/mail NAME SLOT text": the stack in that bag slot goes to NAME with the text.
        std::string to;
        int slot = -1;
        std::string body;
        if (!(words >> to >> slot) || slot < 0 || static_cast<u32>(slot) >= p.main->getSize())
            return true;
        std::getline(words >> std::ws, body);
        ItemStack& stack = p.main->getItem(static_cast<u32>(slot));
        if (stack.empty())
            return true;
        proto::PROTO_DROP attach;
        proto::PROTO_DROP_ITEM* item = attach.add_items();
        item->set_id(stack.name);
        item->set_num(stack.count);
        stack.clear();
        sendInventorySlots(p, {static_cast<u32>(slot)});
        welcomeMailFor(to);
        addMail(to, p.name, "A parcel from " + p.name, body.empty() ? "Here you are." : body, &attach);
        m_log << "client " << p.id << ": mailed " << item->id() << " to " << to << std::endl;
        if (Player* other = playerNamed(to))
            sendMailList(*other);
        return true;
    }
    if (command == "/notice") {
        // "/notice S text": a timed notice of S seconds with its countdown.
        int seconds = 0;
        std::string body;
        if (!(words >> seconds))
            return true;
        std::getline(words >> std::ws, body);
        proto::PROTO_TOCLIENT_CHAT_MESSAGE line;
        line.set_msg(body);
        line.set_channel(proto::CHAT_CHANNEL_TIME);
        line.set_fromplayer("devserver");
        line.set_elapsetime(seconds);
        line.set_showlasttime(true);
        send(p, line);
        m_log << "client " << p.id << ": a notice of " << seconds << " s" << std::endl;
        return true;
    }
    return false;
}

void DevServer::welcomeMailFor(const std::string& name)
{
    // A role that never joined gets its welcome first, as it would at its first join.
    if (m_mailBoxes.count(name))
        return;
    Player stranger;
    stranger.name = name;
    welcomeMail(stranger);
}

int DevServer::headOf(const std::string& name)
{
    return static_cast<int>(fnv1a(name) % 5u);
}

} // namespace devserver
