#include "VxJson.h"

#include <memory>

bool vxParseJson(const std::string& text, Json::Value& out, std::string* error)
{
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    builder["stackLimit"] = 64;
    builder["rejectDupKeys"] = false;
    // Any value may stand at the top; callers judge its shape.
    builder["strictRoot"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string message;
    out = Json::Value();
    bool ok = false;
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &out, &message);
    } catch (const std::exception& e) {
        ok = false;
        message = e.what();
    }
    if (!ok) {
        out = Json::Value();
        if (error)
            *error = message.empty() ? "not JSON" : message;
    }
    return ok;
}

std::string vxCompactJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}
