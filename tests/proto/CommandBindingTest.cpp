// The command tables of both directions bound to the schema: every command id
// has its message class, named after the command, in its direction's file, and the
// table the code sends and dispatches by says the same.
#include "ProtoCommands.h"
#include "ProtoFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>

using namespace prototest;

namespace {

// One row of the hand-kept tables below. The tests build every longer name from it: with a
// direction's prefix, {2, "HELLO"} stands for the class PROTO_TOCLIENT_HELLO and the command
// TOCLIENT_HELLO.
struct Command {
    int id;
    // The part of the name after the direction, as in "ADDNODE", which is id 33 in both tables. A
    // word must be spelled exactly as in the schema, since messages are looked up by the joined
    // name.
    const char* word;
};

// Server to client: "TOCLIENT_" + word, carried by PROTO_TOCLIENT_ + word.
const Command kToClient[] = {
    {2, "HELLO"}, {3, "AUTH_ACCEPT"}, {10, "ACCESS_DENIED"}, {14, "INIT_NOROLE"},
    {15, "CREATE_ROLE_RESULT"}, {16, "INIT_LEGACY"}, {32, "BLOCKDATA"}, {33, "ADDNODE"},
    {34, "REMOVENODE"}, {35, "PLAYERPOS"}, {36, "PLAYERINFO"}, {37, "OPT_BLOCK_NOT_FOUND"},
    {38, "SECTORMETA"}, {39, "INVENTORY"}, {40, "OBJECTDATA"}, {41, "TIME_OF_DAY"},
    {48, "CHAT_MESSAGE"}, {49, "ACTIVE_OBJECT_REMOVE_ADD"}, {50, "ACTIVE_OBJECT_MESSAGES"},
    {51, "HP"}, {52, "MOVE_PLAYER"}, {54, "PLAYERITEM"}, {55, "DEATHSCREEN"}, {56, "MEDIA"},
    {57, "TOOLDEF"}, {58, "NODEDEF"}, {59, "CRAFTITEMDEF"}, {60, "ANNOUNCE_MEDIA"},
    {61, "ITEMDEF"}, {63, "PLAY_SOUND"}, {64, "STOP_SOUND"}, {65, "PRIVILEGES"},
    {66, "INVENTORY_FORMSPEC"}, {67, "DETACHED_INVENTORY"}, {68, "SHOW_FORMSPEC"},
    {69, "MOVEMENT"}, {70, "SPAWN_PARTICLE"}, {71, "ADD_PARTICLESPAWNER"},
    {72, "DELETE_PARTICLESPAWNER_LEGACY"}, {73, "HUDADD"}, {74, "HUDRM"}, {75, "HUDCHANGE"},
    {76, "HUD_SET_FLAGS"}, {77, "HUD_SET_PARAM"}, {78, "BREATH"}, {79, "SET_SKY"},
    {80, "OVERRIDE_DAY_NIGHT_RATIO"}, {81, "LOCAL_PLAYER_ANIMATIONS"}, {82, "EYE_OFFSET"},
    {83, "DELETE_PARTICLESPAWNER"}, {85, "CRAFT"}, {87, "SHOPINFO"}, {88, "SHOPBUY"},
    {89, "MAILLIST"}, {96, "SHORTITEM"}, {97, "EVERYDAYGIFT"}, {98, "SALEITEM"}, {99, "TASKLIST"},
    {100, "TASK_ACTION"}, {101, "TASKUPDATE"}, {103, "ACHIEVEMENT_LIST"},
    {104, "ACHIEVEMENT_UPDATE"}, {105, "ACHIEVEMENT_GET"}, {106, "LEVUP"}, {107, "PLAYER_UPDATE"},
    {108, "GOBACKHOME"}, {109, "GOBACKHOME_INFO"}, {111, "REGION"}, {112, "LEAD_LIST"},
    {113, "FASTBUILD"}, {114, "FRIEND"}, {115, "NEARFRIEND"}, {116, "FRIENDUPDATE"},
    {117, "SITELIST"}, {118, "HOME"}, {119, "PLAYER_DROP"}, {120, "RANK_LIST"},
    {121, "AUCTION_LIST"}, {122, "AUCTION_ITEM_METADATA"}, {123, "COMMENTS_LIST"},
    {124, "AUCTION_SELL"}, {125, "RANKLIST_AWARD_GET"}, {126, "COMMENTS_UPDATE"},
    {128, "RANKLIST_UPDATE"}, {129, "FARM"}, {130, "POSTNOTIFICATION"}, {131, "FAMILY_INFO"},
    {132, "FAMILY_MEMBER"}, {133, "FAMILY_LIST"}, {134, "FAMILY_NEWS_LIST"},
    {135, "FAMILY_NEWS_ADD"}, {136, "FAMILY_MY"}, {137, "FAMILY_REQUEST_LIST"},
    {138, "FAMILY_MEMBER_UPDATE"}, {144, "FAMILY"}, {145, "FAMILY_REQ"}, {146, "PROGRESS_UI"},
    {147, "APP_POST"}, {148, "NODE_MASK"}, {149, "FAMILY_INVENTORY"},
    {150, "FAMILY_INVENTORY_UPDATE"}, {151, "ITEM_METADATA"}, {152, "BUFF"},
    {153, "INVENTORY_UPDATE"}, {154, "PLAYER_BUFF"}, {155, "TITLE_ALL"}, {156, "TITLE_MY"},
    {157, "ACTIVITY_LIST"}, {158, "POS_METADATA"}, {159, "TREASURE_LIST"}, {160, "TREASURE_DATA"},
    {161, "TREASURE_ADD"}, {162, "OPEN_CRAFT_GROUP"}, {163, "CRAFT_HISTORY"}, {164, "TEAM_INFO"},
    {165, "TEAM_POS"}, {166, "CONFIRM_MSG"}, {167, "HOME_LOG"}, {168, "ITEM_BOOK"},
    {169, "ITEM_BOOK_UPDATE"}, {170, "LOVE_INFO"}, {171, "LOVE_POS"}, {172, "NPC_DIALOG"},
    {173, "OBJ_SAY"}, {174, "ITEM_FIX"}, {175, "BAG_OPEN"}, {176, "INVITE_INFO"},
    {178, "SAVE_FILE"}, {179, "MAGIC_CRAFT"}, {180, "MAGIC_OPEN"}, {181, "RECYCLE_LIST"},
    {182, "RECYCLE_RECOVER"}, {183, "EQUMENTUP_INFO"}, {184, "EQUMENTUP_RESULT"},
    {185, "SKILL_LIST"}, {186, "SKILL_CD"}, {187, "SKILL"}, {188, "SELECT_PROFESS"},
    {189, "SHOP_ITEMLIMIT"}, {190, "PLAY_EFFECT"}, {191, "ROBGIFT_INFO"}, {192, "ITEM_ADDMAGIC"},
    {193, "CHANGE_SERVER"}, {194, "ITEM_PRICE"}, {195, "GIFT_TOPLAYER"}, {196, "ACTION_LIST"},
    {197, "ITEM_ADDPOWER"}, {198, "NODE_EFFECT"}
};

// Client to server: "TOSERVER_" + word, carried by PROTO_TOSERVER_ + word.
const Command kToServer[] = {
    {4, "LOGOUT"}, {15, "CREATE_ROLE"}, {16, "INIT_LEGACY"}, {17, "INIT2"}, {33, "ADDNODE"},
    {34, "REMOVENODE"}, {35, "PLAYERPOS"}, {36, "GOTBLOCKS"}, {37, "DELETEDBLOCKS"},
    {39, "CLICK_OBJECT"}, {40, "GROUND_ACTION"}, {41, "RELEASE"}, {48, "SIGNTEXT"},
    {49, "INVENTORY_ACTION"}, {50, "CHAT_MESSAGE"}, {51, "SIGNNODETEXT"},
    {52, "CLICK_ACTIVEOBJECT"}, {53, "DAMAGE"}, {54, "PASSWORD_LEGACY"}, {55, "PLAYERITEM"},
    {56, "RESPAWN"}, {57, "INTERACT"}, {58, "REMOVED_SOUNDS"}, {59, "NODEMETA_FIELDS"},
    {60, "INVENTORY_FIELDS"}, {61, "PASSWORD"}, {64, "REQUEST_MEDIA"}, {65, "RECEIVED_MEDIA"},
    {66, "BREATH"}, {67, "CLIENT_READY"}, {69, "CRAFT"}, {70, "SHOPBUY"}, {71, "MAILREAD"},
    {72, "SETSHORTITEM"}, {73, "EVERYDAYGIFT_GET"}, {74, "SALEITEM"}, {75, "TASK_ACTION"},
    {76, "ACHIEVEMENT_GET"}, {77, "CHANGEACTION"}, {78, "GOBACKHOME"}, {79, "FEEDBACK"},
    {80, "LEAD_FINISH"}, {81, "NEARFRIEND"}, {82, "ADDFRIEND"}, {83, "DELFRIEND"},
    {84, "GOTOSITE"}, {85, "GOTOFRIENDHOME"}, {86, "RANKLIST_AWARD_GET"}, {87, "AUCTION_LIST"},
    {88, "AUCTION_BUY"}, {89, "AUCTION_SELL"}, {90, "AUCTION_ITEM_METADATA"}, {91, "AUCTION_DEL"},
    {93, "COMMENTS_ADD"}, {94, "COMMENTS_GOOD"}, {95, "COMMENTS_DEL"}, {96, "HOME_SET"},
    {97, "SHARE_OK"}, {98, "FAMILY_LIST"}, {99, "FAMILY_REQ"}, {101, "FAMILY_QUIT"},
    {102, "FAMILY_RESP"}, {103, "FAMILY_MEMBER_OP"}, {104, "FAMILY_CREATE"},
    {105, "FAMILY_ACTION"}, {106, "FAMILY_GUEST"}, {107, "APP_POST"},
    {108, "FAMILY_INVENTORY_OPEN"}, {109, "FAMILY_INVENTORY_CLOSE"}, {110, "FAMILY_INVENTORY_GET"},
    {111, "FAMILY_INVENTORY_ADD"}, {112, "ITEM_SPLIT"}, {113, "GET_ITEM_METADATA"},
    {114, "USE_TITLE"}, {115, "GOTO_ACTIVITY"}, {116, "BUFF_CANCEL"}, {117, "POS_METADATA"},
    {118, "TREASURE_UNLOCK"}, {119, "TREASURE_OPEN"}, {120, "CRAFT_HISTORY"}, {121, "TEAM_OP"},
    {122, "CONFIRM_MSG"}, {123, "HOME_LOG"}, {124, "NPC_DIALOG"}, {125, "ITEM_FIX"},
    {126, "BAG_OPEN"}, {127, "INVITE_GET"}, {128, "BLOCKDATA"}, {129, "MAGIC_CRAFT"},
    {130, "RECYCLE_LIST"}, {131, "RECYCLE_RECOVER"}, {132, "EQUMENTUP_INFO"},
    {133, "EQUMENTUP_UP"}, {134, "EQUMENTUP_CD"}, {135, "SKILL"}, {136, "SKILL_LEARN"},
    {137, "SELECT_PROFESS"}, {138, "OPEN_ROBGIFT"}, {139, "ITEM_ADDMAGIC"}, {140, "ITEM_PRICE"},
    {141, "GIFT_TOPLAYER"}, {142, "ACTION_LIST"}, {143, "MOVE_PLAYER_OK"}, {144, "ITEM_ADDPOWER"}
};

// Pairs one table with the schema file its classes must come from, so that a test can run the same
// checks over both directions. The two tables differ in length, so they are held as pointers, with
// end one past the last row.
struct Direction {
    const char* label;
    const Command* begin;
    const Command* end;
    const FileDescriptor* file;
    // Must begin with "PROTO_": the comparison with the code's table cuts off those six characters
    // to get the command name.
    std::string prefix;
};

// The order matters: TheCodesCommandTableIsTheSchemas pairs these entries by index with its own
// arrays, to-client first. The list is built at each call, so the file descriptors are fetched
// while a test runs and not during static initialization.
std::vector<Direction> directions() {
    return {
        {"to-client", std::begin(kToClient), std::end(kToClient), toClientFile(), "PROTO_TOCLIENT_"},
        {"to-server", std::begin(kToServer), std::end(kToServer), toServerFile(), "PROTO_TOSERVER_"},
    };
}

} // namespace

// Goes from the tables to the schema: each row must lead to a class. The opposite way, classes
// without a row, is covered by the two tests on the files' contents.
TEST(CommandBinding, EveryCommandHasItsMessageClassInItsDirectionsFile) {
    for (const Direction& d : directions()) {
        SCOPED_TRACE(d.label);
        std::set<int> ids;
        for (const Command* c = d.begin; c != d.end; ++c) {
            // insert() reports false in second when the id is already in the set. The set is made
            // anew for each direction, because the same id may serve both, as 33 does.
            EXPECT_TRUE(ids.insert(c->id).second) << "duplicate id " << c->id;
            // The allowed ids are 1 to 255. The note reader keeps the same limits: its test
            // further down expects 0 and 256 to be refused.
            EXPECT_GT(c->id, 0);
            EXPECT_LT(c->id, 256);
            const Descriptor* type = findMessage(d.prefix + c->word);
            // A fatal check, because type is dereferenced right after. The first word without a
            // class therefore ends the whole test, and later rows and the other direction are not
            // looked at.
            ASSERT_NE(type, nullptr) << c->id << " " << c->word;
            // Comparing pointers is enough, as a descriptor pool keeps a single FileDescriptor for
            // each schema file. This catches a class that has the right name but is declared in
            // another file.
            EXPECT_EQ(type->file(), d.file) << c->word;
            // The class is usable through the generic interface, as the dispatcher needs.
            std::unique_ptr<Message> fresh = newMessage(type);
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(fresh->GetDescriptor(), type);
        }
    }
}

// Adding a to-client message to the schema makes this test fail until it gets a row in kToClient,
// where the count below changes too, or a place in the list of messages without a command.
TEST(CommandBinding, ToClientFileHoldsTheBoundMessagesAndElevenOthers) {
    std::set<std::string> bound;
    for (const Command& c : kToClient) bound.insert(std::string("PROTO_TOCLIENT_") + c.word);
    // The names are gathered in a set, so a word entered twice under two ids would leave fewer
    // than 148 names. The check on ids in the first test would not notice that.
    EXPECT_EQ(bound.size(), 148u);

    std::set<std::string> unbound;
    const FileDescriptor* file = toClientFile();
    for (int i = 0; i < file->message_type_count(); ++i) {
        // message_type() covers top-level messages only, so a message nested in another would not
        // show up here. A bound name missing from the file goes unnoticed in this loop as well;
        // the first test finds it.
        if (!bound.count(file->message_type(i)->name())) unbound.insert(file->message_type(i)->name());
    }
    // Six records that serve a single message, and five messages no command carries.
    EXPECT_EQ(unbound, (std::set<std::string>{"PROTO_INIT_ROLE", "PROTO_NAME_DATA", "PROTO_NAME_DIGEST",
                                              "PROTO_SHORTITEM", "PROTO_NODEDEF", "PROTO_ITEMDEF",
                                              "PROTO_TOCLIENT_FAMILY_GUEST", "PROTO_TOCLIENT_GOTOSITE",
                                              "PROTO_TOCLIENT_GOTOFRIENDHOME", "PROTO_TOCLIENT_RESPAWN",
                                              "PROTO_TOCLIENT_TASK_ARROW"}));
}

// Stricter than the to-client test: the set of declared names must equal the set from the table,
// so both a class without a command and a command without a class fail here. A helper record for
// to-server messages cannot be put in this file without changing the test.
TEST(CommandBinding, ToServerFileHoldsOneMessagePerCommandAndNothingElse) {
    std::set<std::string> bound;
    for (const Command& c : kToServer) bound.insert(std::string("PROTO_TOSERVER_") + c.word);
    EXPECT_EQ(bound.size(), 104u);
    const FileDescriptor* file = toServerFile();
    std::set<std::string> declared;
    for (int i = 0; i < file->message_type_count(); ++i) declared.insert(file->message_type(i)->name());
    EXPECT_EQ(declared, bound);
}

// The schema files note the command id above each bound message; the notes must
// agree with the tables, since readers of the schema rely on them.
TEST(CommandBinding, CommandNotesInTheSchemaFilesAgreeWithTheTables) {
    // The schema sources are read from the source tree at run time, so their place has to come
    // from the environment. Without it the test is reported as skipped, not as passed.
    const char* root = std::getenv("VX_SOURCE_DIR");
    if (!root) GTEST_SKIP() << "VX_SOURCE_DIR is not set";
    for (const Direction& d : directions()) {
        SCOPED_TRACE(d.label);
        // The notes are comments, and the descriptors compiled into the program do not keep those,
        // so the schema is read as text. The file's name in its descriptor serves as its path
        // below proto/.
        std::ifstream in(std::string(root) + "/proto/" + d.file->name());
        ASSERT_TRUE(in.good());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();

        std::map<std::string, int> noted;
        // The note must stand directly above its message, with single spaces as written here. "//
        // command 2", then "message PROTO_TOCLIENT_HELLO {" on the next line, gives group 1 "2"
        // and group 2 the class name. A note in another form is not matched, and its command is
        // then missing from noted.
        const std::regex note(R"(// command (\d+)\nmessage (\w+) \{)");
        // The iterator refers to source and note without copying them, which is why both are named
        // variables that outlive the loop.
        for (auto it = std::sregex_iterator(source.begin(), source.end(), note); it != std::sregex_iterator(); ++it) {
            noted[(*it)[2].str()] = std::stoi((*it)[1].str());
        }
        // Keyed by class name like noted, so the comparison shows a wrong id, a missing note and a
        // note on a message without a row alike.
        std::map<std::string, int> expected;
        for (const Command* c = d.begin; c != d.end; ++c) expected[d.prefix + c->word] = c->id;
        EXPECT_EQ(noted, expected);
    }
}

// The table the code takes its ids from (read from the notes at build time) holds exactly
// the bound commands above, each with an empty message of its class from the right file,
// and the type-level ids say the same.
TEST(CommandBinding, TheCodesCommandTableIsTheSchemas) {
    // In the order of directions(), since the loop below uses one index for all three arrays.
    const proto::Direction codeDirections[] = {proto::Direction::ToClient, proto::Direction::ToServer};
    // One gap from each table: 84 lies between to-client 83 and 85, 92 between to-server 91 and
    // 93. If a command takes one of them, another gap has to replace it, such as 86 to the client
    // or 100 to the server.
    const int unusedIds[] = {84, 92};
    const std::vector<Direction> dirs = directions();
    for (size_t i = 0; i < dirs.size(); ++i) {
        const Direction& d = dirs[i];
        const proto::Direction which = codeDirections[i];
        SCOPED_TRACE(d.label);
        std::map<int, std::string> expected;
        // substr(6) drops "PROTO_", as the code's table names commands without it:
        // "PROTO_TOCLIENT_" and "HELLO" become "TOCLIENT_HELLO".
        for (const Command* c = d.begin; c != d.end; ++c) expected[c->id] = d.prefix.substr(6) + c->word;

        std::map<int, std::string> table;
        int last = 0;
        // c has to be a reference: the last check in the loop compares its address with what
        // findCommand returns, and a copy would have an address of its own.
        for (const proto::CommandInfo& c : proto::commands(which)) {
            // With last starting at 0, the first row must already have an id above 0, and an equal
            // or smaller id later on fails as well.
            EXPECT_GT(c.id, last) << "ids in ascending order: " << c.name;
            last = c.id;
            EXPECT_TRUE(table.emplace(c.id, c.name).second) << "duplicate id " << c.id;
            const Descriptor* type = c.prototype().GetDescriptor();
            EXPECT_EQ(type, findMessage(std::string("PROTO_") + c.name)) << c.name;
            EXPECT_EQ(type->file(), d.file) << c.name;
            // Looking up an id must give this very row of the table, not just one with equal
            // contents.
            EXPECT_EQ(proto::findCommand(which, c.id), &c);
        }
        EXPECT_EQ(table, expected);
        // Ids the direction does not use.
        EXPECT_EQ(proto::findCommand(which, 0), nullptr);
        EXPECT_EQ(proto::findCommand(which, unusedIds[i]), nullptr);
    }
    // The same ids at compile time, and a command's direction in its type.
    static_assert(proto::toClientCommand<proto::PROTO_TOCLIENT_HELLO>() == 2);
    // These checks fail the build, not the test run. For each direction they take the lowest id,
    // one from the middle and the highest, so a shift anywhere along the table is likely to show.
    static_assert(proto::toClientCommand<proto::PROTO_TOCLIENT_MOVE_PLAYER>() == 52);
    static_assert(proto::toClientCommand<proto::PROTO_TOCLIENT_NODE_EFFECT>() == 198);
    static_assert(proto::toServerCommand<proto::PROTO_TOSERVER_LOGOUT>() == 4);
    static_assert(proto::toServerCommand<proto::PROTO_TOSERVER_INTERACT>() == 57);
    static_assert(proto::toServerCommand<proto::PROTO_TOSERVER_ITEM_ADDPOWER>() == 144);
    static_assert(proto::Command<proto::PROTO_TOSERVER_PLAYERPOS>::direction == proto::Direction::ToServer);
    // CHAT_MESSAGE exists in both directions, under id 48 to the client and 50 to the server. The
    // name keeps its direction, so the two cannot be confused.
    EXPECT_STREQ(proto::Command<proto::PROTO_TOCLIENT_CHAT_MESSAGE>::name, "TOCLIENT_CHAT_MESSAGE");
    EXPECT_STREQ(proto::Command<proto::PROTO_TOSERVER_CHAT_MESSAGE>::name, "TOSERVER_CHAT_MESSAGE");
    // Each class's type-level id finds that class in the run-time table.
#define EXPECT_TYPE_AGREES(dir, prefix, n, word)                                                \
    {                                                                                           \
        using M = proto::PROTO_##prefix##_##word;                                               \
        const proto::CommandInfo* info = proto::findCommand(proto::Direction::dir, proto::Command<M>::id); \
        ASSERT_NE(info, nullptr) << #word;                                                      \
        EXPECT_EQ(&info->prototype(), &M::default_instance()) << #word;                         \
        EXPECT_STREQ(info->name, proto::Command<M>::name);                                      \
    }
// The generated lists call their argument once per command with id and word, so X(2, HELLO)
// becomes a check of proto::PROTO_TOCLIENT_HELLO. The id looked up is Command<M>::id, not n. The
// braces in the check give each expansion its own M and info.
#define EXPECT_TOCLIENT(n, word) EXPECT_TYPE_AGREES(ToClient, TOCLIENT, n, word)
#define EXPECT_TOSERVER(n, word) EXPECT_TYPE_AGREES(ToServer, TOSERVER, n, word)
    // Expands to one block per command, all in this test's body, so the fatal check on info ends
    // the test at the first id the table does not know. The prototype is compared by address: it
    // must be the class's own default instance.
    PROTO_TOCLIENT_COMMANDS(EXPECT_TOCLIENT)
    PROTO_TOSERVER_COMMANDS(EXPECT_TOSERVER)
#undef EXPECT_TOCLIENT
#undef EXPECT_TOSERVER
#undef EXPECT_TYPE_AGREES
}

namespace {

// Whether a message class travels under a command.
template <class M, class = void>
struct HasCommand : std::false_type {};
// Chosen only when Command<M>::id is a valid expression; otherwise the substitution fails quietly
// and the false_type above applies. This relies on Command having no id for a message that is not
// bound.
template <class M>
struct HasCommand<M, std::void_t<decltype(proto::Command<M>::id)>> : std::true_type {};

} // namespace

// The records and the messages no command carries have no id to be sent under.
static_assert(HasCommand<proto::PROTO_TOCLIENT_HELLO>::value);
// RESPAWN is a command to the server only, under id 56. The to-client message of that name must
// not pick up an id from it.
static_assert(!HasCommand<proto::PROTO_TOCLIENT_RESPAWN>::value);
static_assert(!HasCommand<proto::PROTO_TOCLIENT_TASK_ARROW>::value);
static_assert(!HasCommand<proto::PROTO_INIT_ROLE>::value);
// PROTO_V3S32 stands in neither direction's list above, so this covers a message from outside both
// sets.
static_assert(!HasCommand<proto::PROTO_V3S32>::value);

// The build reads the notes with proto/CommandTable.cmake; notes it cannot bind to one
// message of the file's direction stop the build rather than give a wrong table.
TEST(CommandBinding, TheNoteReaderRefusesNotesItCannotBind) {
    // The script is run from the source tree, so this test too is skipped when the variable is not
    // set.
    const char* root = std::getenv("VX_SOURCE_DIR");
    if (!root) GTEST_SKIP() << "VX_SOURCE_DIR is not set";
    // The same valid to-server text goes into every case, so a refusal can only come from the
    // to-client text.
    const std::string server = "// command 4\nmessage PROTO_TOSERVER_LOGOUT {\n}\n";
    struct Case {
        const char* what;
        std::string toClient;
        bool accepted;
    };
    // The accepted case also proves that the script runs at all; without it, the refusals could
    // come from a command that never started. Its record has no note and must be passed over
    // without an error. Each refused case breaks a single rule.
    const Case cases[] = {
        {"two bound messages and a record",
         "// command 2\nmessage PROTO_TOCLIENT_HELLO {\n}\n"
         "message PROTO_NAME_DATA {\n}\n"
         "// command 198\nmessage PROTO_TOCLIENT_NODE_EFFECT {\n}\n",
         true},
        {"a note over an enum", "// command 2\nenum HELLO {\n}\n", false},
        {"a note away from its message", "// command 2\n\nmessage PROTO_TOCLIENT_HELLO {\n}\n", false},
        {"a message of the other direction", "// command 2\nmessage PROTO_TOSERVER_HELLO {\n}\n", false},
        {"an id given twice", "// command 2\nmessage PROTO_TOCLIENT_HELLO {\n}\n"
                              "// command 2\nmessage PROTO_TOCLIENT_AUTH_ACCEPT {\n}\n", false},
        {"an id beyond the tables' 256 entries", "// command 256\nmessage PROTO_TOCLIENT_HELLO {\n}\n", false},
        {"id 0", "// command 0\nmessage PROTO_TOCLIENT_HELLO {\n}\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::TempDir dir("vx-commands-");
        const std::string toClient = dir.write("c.proto", c.toClient);
        const std::string toServer = dir.write("s.proto", server);
        const std::string out = dir.file("packet_commands.h");
        // CMake needs the -D definitions before -P, or the script does not see them. Both output
        // streams go to the log, which is shown when the result is not the expected one.
        const std::string command = std::string(VX_CMAKE_COMMAND) + " -DTOCLIENT=" + toClient +
                                    " -DTOSERVER=" + toServer + " -DOUT=" + out + " -P " + root +
                                    "/proto/CommandTable.cmake >" + dir.file("log") + " 2>&1";
        // Only zero or not zero is used, as the exact value std::system returns depends on the
        // platform.
        const int status = std::system(command.c_str());
        EXPECT_EQ(status == 0, c.accepted) << dir.read("log");
        if (c.accepted) {
            const std::string header = dir.read(out);
            // Entries carry the word without its prefix. Every entry ends in a backslash, so the
            // empty line at the end is what closes the macro. As the text must match in one piece,
            // an entry for PROTO_NAME_DATA between the two would fail the check.
            const std::string toClientList =
                "#define PROTO_TOCLIENT_COMMANDS(X) \\\n    X(2, HELLO) \\\n    X(198, NODE_EFFECT) \\\n\n";
            const std::string toServerList = "#define PROTO_TOSERVER_COMMANDS(X) \\\n    X(4, LOGOUT) \\\n\n";
            // Searches for the lists inside the header instead of comparing all of it, so the rest
            // of the generated text may change freely.
            EXPECT_NE(header.find(toClientList), std::string::npos) << header;
            EXPECT_NE(header.find(toServerList), std::string::npos) << header;
        }
    }
}
