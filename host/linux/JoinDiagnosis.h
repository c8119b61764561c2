#pragma once
// Why a join of a game server failed, in words for the terminal. The network layer only says
// that a connect failed; the host finds the cause itself: it looks the name up and tries a
// connection of its own (at most `timeoutMs`), and a server that took the connection and then
// refused the login gave its reason as the message the game showed.
#include <string>

namespace joindiagnosis {

// "" when HOST:PORT takes a connection; otherwise the reason ("the name ... does not
// resolve", "... refused the connection", "... did not answer within N s", or the system's
// words for another error).
std::string probe(const std::string& host, int port, int timeoutMs);

// The reason for a join that ended before the world was played: the server's refusal when
// it gave one, else what `probe` finds, else that the server ended the join.
std::string reason(const std::string& host, int port, bool connected, const std::string& refusal, int timeoutMs);

} // namespace joindiagnosis
