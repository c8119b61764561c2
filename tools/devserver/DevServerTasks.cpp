// Tasks, per role for the server's run.
//   At the join: TASKLIST with the categories 0 "All", 1 "Main" and 2 "Daily" and the tasks
//   501 "Dig 5 blocks" (traced, with a place on the map), 502 "Place 5 blocks" (traced too),
//   503 "Gather ten apples" (done), 504 "Say something", 505 "Clear the weeds" (skippable for
//   10 gold), 506 "Visit the lake shore" (travel for 5 coins) and 507 "Back to the square"
//   (free travel). A chief of a family also gets the tasks the family can publish, one of
//   them cooling down (unstamped), and the family's task points.
//   Progress: a completed dig, a place and a chat line that is no command each count one for
//   the tasks of that kind (TASKUPDATE). A player who becomes or stops being a chief gets a
//   fresh TASKLIST with its FAMILY_INFO.
//   TASK_ACTION, each answered with TASK_ACTION (ret 0 a toast, else a box): `get` of a
//   finished task pays its coins and replaces it with a fresh one of its kind (a fresh
//   TASKLIST); `skip` charges the task's gold and finishes it; `teleport` charges the task's
//   coin and moves the player there (MOVE_PLAYER); `publish_family_taskid` (a chief only)
//   spends the family's task points (100 at first, kept per family) and cools the task down
//   for 600 s (a news line for the family).
#include "DevServerInternal.h"

#include <ctime>

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {

namespace {

enum TaskKind { kDigs, kPlaces, kChat, kNoCount };

struct TaskDef {
    int id;
    TaskKind kind;
    int category;
    const char* name;
    const char* descript;
    const char* tracemsg;
    int num;
    int progress;
    int awardCoin;
    int needgold;
    const char* teleport;
    int teleportCoin;
    bool trace;
    const char* tracepos;
    float x, z; // the travel's destination, nodes
};

const TaskDef kTaskDefs[] = {
    {501, kDigs, 1, "Dig 5 blocks", "Break [ffd36b]5 blocks# of any kind", "[ffd36b]Dig# 5 blocks of any kind", 5, 0,
     20, 0, "", 0, true, "20,10,-4", 0, 0},
    {502, kPlaces, 1, "Place 5 blocks", "Build with [ffd36b]5 blocks# from the bag", "", 5, 0, 20, 0, "", 0, true,
     "44,10,12", 0, 0},
    {503, kNoCount, 2, "Gather ten apples", "Pick [8fe07a]ten apples# from the trees", "", 10, 10, 30, 0, "", 0,
     false, "", 0, 0},
    {504, kChat, 2, "Say something", "Say hello to everyone in the chat", "", 1, 0, 10, 0, "", 0, false, "", 0, 0},
    {505, kNoCount, 2, "Clear the weeds", "Clear the weeds by the old lodge", "", 3, 0, 15, 10, "", 0, false, "", 0,
     0},
    {506, kNoCount, 1, "Visit the lake shore", "Look for the fisher at the [8fe07a]lake shore#", "", 1, 0, 25, 0,
     "Lake shore", 5, false, "", -30, 30},
    {507, kNoCount, 2, "Back to the square", "Meet the others in the town square", "", 1, 0, 5, 0, "Town square", 0,
     false, "", 8, 8},
};

const std::pair<int, const char*> kTaskCategories[] = {{0, "All"}, {1, "Main"}, {2, "Daily"}};

struct FamilyTaskDef {
    int id;
    const char* name;
    const char* descript;
    const char* award;
    int needPoint;
    int lasttime; // cooling down at the join (unstamped), seconds
};

const FamilyTaskDef kFamilyTaskDefs[] = {
    {901, "Family harvest", "Every member brings [8fe07a]ten apples#", "Family exp +50", 30, 0},
    {902, "Raise the hall", "Members place [ffd36b]100 blocks# together", "Family exp +120", 50, 0},
    {903, "Night watch", "Guard the family's home till dawn", "Family exp +30", 20, 3700},
};

constexpr int kPublishCooldown = 600;
constexpr int kFirstFreshId = 601;

int unixNow() { return static_cast<int>(std::time(nullptr)); }

const TaskDef* defOf(int templateId)
{
    for (const TaskDef& def : kTaskDefs)
        if (def.id == templateId)
            return &def;
    return nullptr;
}

void fillTask(proto::PROTO_TASK_ITEM& task, const TaskDef& def, int id, int progress)
{
    task.set_taskid(id);
    task.set_name(def.name);
    task.set_descript(def.descript);
    task.set_award_descript("[ffd36b]" + std::to_string(def.awardCoin) + " coins#");
    task.mutable_award()->set_coin(def.awardCoin);
    task.set_category(def.category);
    task.set_needgold(def.needgold);
    task.set_num(def.num);
    task.set_progress(progress);
    task.set_teleport(def.teleport);
    task.set_teleport_coin(def.teleportCoin);
    task.set_tracemsg(def.tracemsg);
    task.set_istrace(def.trace);
    if (*def.tracepos)
        task.set_tracepos(def.tracepos);
}

} // namespace

DevServer::TaskBook& DevServer::taskBook(Player& p)
{
    auto found = m_taskBooks.find(p.name);
    if (found != m_taskBooks.end())
        return found->second;
    TaskBook& book = m_taskBooks[p.name];
    book.nextId = kFirstFreshId;
    for (const TaskDef& def : kTaskDefs)
        book.tasks.push_back({def.id, def.id, def.progress});
    return book;
}

DevServer::FamilyTasks& DevServer::familyTasks(int fid)
{
    auto found = m_familyTasks.find(fid);
    if (found != m_familyTasks.end())
        return found->second;
    FamilyTasks& tasks = m_familyTasks[fid];
    for (const FamilyTaskDef& def : kFamilyTaskDefs)
        tasks.cooldowns[def.id] = {def.lasttime, unixNow(), true};
    return tasks;
}

Family* DevServer::taskFamily(Player& p)
{
    const int pid = rolePid(p.name);
    return familyRight(pid) == kFamilyChief ? familyOf(pid) : nullptr;
}

void DevServer::registerTasksHandlers()
{
    on<proto::PROTO_TOSERVER_TASK_ACTION>(
        [this](Player& p, const google::protobuf::Message& message) {
            onTaskAction(p, static_cast<const proto::PROTO_TOSERVER_TASK_ACTION&>(message));
        });
}

void DevServer::sendTasksJoin(Player& p) { sendTaskList(p); }

void DevServer::sendTaskList(Player& p)
{
    TaskBook& book = taskBook(p);
    proto::PROTO_TOCLIENT_TASKLIST list;
    for (const auto& [id, name] : kTaskCategories) {
        auto* category = list.add_catelist();
        category->set_id(id);
        category->set_name(name);
    }
    for (const TaskBook::Task& task : book.tasks)
        if (const TaskDef* def = defOf(task.templateId))
            fillTask(*list.add_tasklist(), *def, task.id, task.progress);
    Family* family = taskFamily(p);
    book.chiefListed = family != nullptr;
    if (family) {
        FamilyTasks& tasks = familyTasks(family->fid);
        const int now = unixNow();
        for (const FamilyTaskDef& def : kFamilyTaskDefs) {
            const FamilyTasks::Cooldown& cooldown = tasks.cooldowns[def.id];
            auto* task = list.add_family_can_publish();
            task->set_taskid(def.id);
            task->set_name(def.name);
            task->set_descript(def.descript);
            task->set_award_descript(def.award);
            task->set_publish_need_point(def.needPoint);
            // The cooldown the family started with is sent unstamped: the client counts from
            // when it first shows the task.
            const int left = cooldown.since + cooldown.seconds - now;
            task->set_lasttime(left > 0 ? left : 0);
            task->set_unixtime(left > 0 && !cooldown.unstamped ? now : 0);
        }
        list.set_family_task_point(tasks.points);
    }
    send(p, list);
}

void DevServer::answerTask(Player& p, int ret, const std::string& text)
{
    proto::PROTO_TOCLIENT_TASK_ACTION answer;
    answer.set_ret(ret);
    answer.set_errmsg(text);
    send(p, answer);
}

void DevServer::onTaskAction(Player& p, const proto::PROTO_TOSERVER_TASK_ACTION& action)
{
    TaskBook& book = taskBook(p);
    if (action.has_publish_family_taskid()) {
        onTaskPublish(p, action.publish_family_taskid());
        return;
    }
    const int id = action.has_get() ? action.get() : action.has_skip() ? action.skip() : action.has_teleport()
                                                                                           ? action.teleport()
                                                                                           : -1;
    TaskBook::Task* task = nullptr;
    for (TaskBook::Task& t : book.tasks)
        if (t.id == id)
            task = &t;
    const TaskDef* def = task ? defOf(task->templateId) : nullptr;
    if (!def) {
        answerTask(p, 1, "There is no such task.");
        return;
    }
    Player::Status& s = p.status;
    proto::PROTO_TOCLIENT_PLAYER_UPDATE money;
    if (action.has_get()) {
        if (task->progress < def->num) {
            answerTask(p, 1, "The task is not finished yet.");
            return;
        }
        s.coin += def->awardCoin;
        money.set_coin(s.coin);
        send(p, money);
        task->id = book.nextId++;
        task->progress = 0;
        sendTaskList(p);
        answerTask(p, 0, std::string("Reward taken: ") + std::to_string(def->awardCoin) + " coins");
    } else if (action.has_skip()) {
        if (def->needgold == 0 || task->progress >= def->num) {
            answerTask(p, 1, "This task cannot be skipped.");
            return;
        }
        if (s.gold < def->needgold) {
            answerTask(p, 1, "Not enough gold.");
            return;
        }
        s.gold -= def->needgold;
        money.set_gold(s.gold);
        send(p, money);
        task->progress = def->num;
        sendTaskUpdate(p, *task, def->num);
        answerTask(p, 0, std::string("Skipped: ") + def->name);
    } else {
        if (!*def->teleport) {
            answerTask(p, 1, "This task has no place to travel to.");
            return;
        }
        if (s.coin < def->teleportCoin) {
            answerTask(p, 1, "Not enough coins.");
            return;
        }
        if (def->teleportCoin != 0) {
            s.coin -= def->teleportCoin;
            money.set_coin(s.coin);
            send(p, money);
        }
        const int ground = m_world.groundHeight(static_cast<int>(def->x), static_cast<int>(def->z));
        p.position = v3f(def->x * BS, (ground + 1) * BS, def->z * BS);
        sendMovePlayer(p);
        sendBlocksAround(p);
        answerTask(p, 0, std::string("Arrived at ") + def->teleport);
    }
}

void DevServer::onTaskPublish(Player& p, int taskid)
{
    Family* family = taskFamily(p);
    if (!family) {
        answerTask(p, 1, "Only the family's chief publishes its tasks.");
        return;
    }
    const FamilyTaskDef* def = nullptr;
    for (const FamilyTaskDef& d : kFamilyTaskDefs)
        if (d.id == taskid)
            def = &d;
    if (!def) {
        answerTask(p, 1, "There is no such family task.");
        return;
    }
    FamilyTasks& tasks = familyTasks(family->fid);
    FamilyTasks::Cooldown& cooldown = tasks.cooldowns[def->id];
    const int now = unixNow();
    if (cooldown.since + cooldown.seconds > now) {
        answerTask(p, 1, "The task is cooling down.");
        return;
    }
    if (tasks.points < def->needPoint) {
        answerTask(p, 1, "The family has too few task points.");
        return;
    }
    tasks.points -= def->needPoint;
    cooldown = {kPublishCooldown, now, false};
    // Every chief who plays sees the family's points and cooldowns change.
    forEachFamilyPlayer(*family, [this, family](Player& member) {
        if (taskFamily(member) == family)
            sendTaskList(member);
    });
    addFamilyNews(*family, p.name + " published the task \"" + def->name + "\"");
    answerTask(p, 0, std::string("Published: ") + def->name);
}

void DevServer::sendTaskUpdate(Player& p, const TaskBook::Task& task, int num)
{
    proto::PROTO_TOCLIENT_TASKUPDATE update;
    auto* status = update.add_tasklist();
    status->set_taskid(task.id);
    status->set_num(num);
    status->set_progress(task.progress);
    send(p, update);
}

void DevServer::onTaskProgress(Player& p, int kind)
{
    TaskBook& book = taskBook(p);
    for (TaskBook::Task& task : book.tasks) {
        const TaskDef* def = defOf(task.templateId);
        if (!def || def->kind != kind || task.progress >= def->num)
            continue;
        ++task.progress;
        sendTaskUpdate(p, task, def->num);
    }
}

void DevServer::onTaskDig(Player& p) { onTaskProgress(p, kDigs); }
void DevServer::onTaskPlace(Player& p) { onTaskProgress(p, kPlaces); }
void DevServer::onTaskChat(Player& p) { onTaskProgress(p, kChat); }

void DevServer::onTaskFamilyChanged(Player& p)
{
    if (p.stage != Player::Playing)
        return;
    if ((taskFamily(p) != nullptr) != taskBook(p).chiefListed)
        sendTaskList(p);
}

} // namespace devserver
