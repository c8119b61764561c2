#pragma once
// JSON from outside (the account service, the server list, their saved copies) read with
// JsonCpp in strict mode, with a nesting limit, never throwing; and written back compactly.

#include <json/json.h>

#include <string>

// False (with the reader's message in `error`, when given) for text that is not one JSON
// value, or nests deeper than 64 levels.
bool vxParseJson(const std::string& text, Json::Value& out, std::string* error = nullptr);
// One line of compact JSON, without a line end.
std::string vxCompactJson(const Json::Value& value);
