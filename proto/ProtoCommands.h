#pragma once
// The command id of every message type, known from the type itself. The ids come from
// the "// command N" notes of the two direction files, read at build time into
// packet_commands.h; nothing else in the code base writes a command id down.
//
//   proto::PROTO_TOSERVER_INTERACT msg;
//   proto::toServerCommand<proto::PROTO_TOSERVER_INTERACT>()   // 57, at compile time
//   proto::Command<proto::PROTO_TOCLIENT_HELLO>::name          // "TOCLIENT_HELLO"
//
// Naming a message that travels under no command, or one of the other direction where
// toServerCommand/toClientCommand is asked, does not compile. `commands(direction)` lists
// a direction's commands with an empty message of each class, for code that builds
// tables at run time (the dispatcher, a server reading frames).
//
// Only declarations of the message classes are needed here: include the .pb.h of a
// message where its fields are used.
#include "packet_commands.h"

#include <cstddef>

namespace google {
namespace protobuf {
class Message;
}
} // namespace google

namespace proto {

enum class Direction { ToClient, ToServer };

#define PROTO_DECLARE_TOCLIENT(id, word) class PROTO_TOCLIENT_##word;
#define PROTO_DECLARE_TOSERVER(id, word) class PROTO_TOSERVER_##word;
PROTO_TOCLIENT_COMMANDS(PROTO_DECLARE_TOCLIENT)
PROTO_TOSERVER_COMMANDS(PROTO_DECLARE_TOSERVER)
#undef PROTO_DECLARE_TOCLIENT
#undef PROTO_DECLARE_TOSERVER

// The command a message class travels under: `id`, `direction` and `name`. Declared only,
// so a message class that no command carries has none.
template <class M>
struct Command;

#define PROTO_COMMAND_OF(dir, prefix, id_, word)                 \
    template <>                                                  \
    struct Command<PROTO_##prefix##_##word> {                    \
        static constexpr int id = id_;                           \
        static constexpr Direction direction = Direction::dir;   \
        static constexpr const char* name = #prefix "_" #word;   \
    };
#define PROTO_COMMAND_TOCLIENT(id, word) PROTO_COMMAND_OF(ToClient, TOCLIENT, id, word)
#define PROTO_COMMAND_TOSERVER(id, word) PROTO_COMMAND_OF(ToServer, TOSERVER, id, word)
PROTO_TOCLIENT_COMMANDS(PROTO_COMMAND_TOCLIENT)
PROTO_TOSERVER_COMMANDS(PROTO_COMMAND_TOSERVER)
#undef PROTO_COMMAND_TOCLIENT
#undef PROTO_COMMAND_TOSERVER
#undef PROTO_COMMAND_OF

// The id of a client-to-server message; a server-to-client message does not compile.
template <class M>
constexpr int toServerCommand()
{
    static_assert(Command<M>::direction == Direction::ToServer, "not a message the client sends");
    return Command<M>::id;
}

// The id of a server-to-client message; a client-to-server message does not compile.
template <class M>
constexpr int toClientCommand()
{
    static_assert(Command<M>::direction == Direction::ToClient, "not a message the server sends");
    return Command<M>::id;
}

// One command of the run-time lists.
struct CommandInfo {
    int id;
    const char* name; // "TOCLIENT_" or "TOSERVER_" and the word
    const google::protobuf::Message& (*prototype)(); // the class's default instance
};

struct CommandList {
    const CommandInfo* first;
    size_t count;
    const CommandInfo* begin() const { return first; }
    const CommandInfo* end() const { return first + count; }
    size_t size() const { return count; }
};

// Every command of a direction, in the order of its schema file (which is id order).
CommandList commands(Direction direction);
// The command of an id in a direction, or null.
const CommandInfo* findCommand(Direction direction, int id);

} // namespace proto
