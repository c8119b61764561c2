/*
 * Turns the JSON text of material lists and effect scripts into checked definitions. Both entry
 * points run the same way: parseDocument refuses oversized or malformed text, then small typed
 * readers convert the values and throw Bad at the first fault. The entry point catches Bad, hands
 * its text to the caller's error string and returns false. Results are built in a local and moved
 * to the output at the end, so a refused file leaves the output as it was. A material list has to
 * be parsed before the scripts that name its materials.
 */
#include "scene3d/PUScript.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <stdexcept>

namespace e2d {

namespace {

using rapidjson::Value;

// Iterative parsing keeps deeply nested input from using up the call stack, and encoding
// validation turns broken UTF-8 into a parse error.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseCommentsFlag;

// Every coordinate, speed and size is kept within this, so sums and products stay finite.
constexpr float kMaxMagnitude = 1e6f;

// Carries a fault from a nested reader to parseMaterialList or parseScript. Its text starts with
// the place, as in "emitters[2].lifetime: min above max".
struct Bad : std::runtime_error {
    explicit Bad(const std::string& what) : std::runtime_error(what) {}
};

// The size limit comes first, so an oversized text is never parsed; exactly MAX_FILE_BYTES still
// passes. The root must be an object because member() calls FindMember on it, which RapidJSON
// allows on objects alone. `error` may be null.
bool parseDocument(const std::string& text, rapidjson::Document& doc, std::string* error) {
    if (text.size() > PUScript::MAX_FILE_BYTES) {
        if (error) *error = "file too large";
        return false;
    }
    doc.Parse<kParseFlags>(text.data(), text.size());
    if (doc.HasParseError()) {
        if (error)
            *error = std::string("bad JSON at offset ") + std::to_string(doc.GetErrorOffset()) + ": " +
                     rapidjson::GetParseError_En(doc.GetParseError());
        return false;
    }
    if (!doc.IsObject()) {
        if (error) *error = "the document is not an object";
        return false;
    }
    return true;
}

// Bounds are inclusive and compared as doubles before narrowing, so a huge value such as 1e300 is
// refused and never reaches the float cast. `where` is the path shown in the message.
float number(const Value& v, const std::string& where, float lo, float hi) {
    if (!v.IsNumber()) throw Bad(where + ": not a number");
    const double d = v.GetDouble();
    if (!std::isfinite(d) || d < lo || d > hi)
        throw Bad(where + ": " + std::to_string(d) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<float>(d);
}

// Null means the key is absent, which callers treat as "keep the default" or as a fault. Of
// duplicate keys the first is found. `obj` must be an object, and the pointer is valid no longer
// than its document.
const Value* member(const Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    return it == obj.MemberEnd() ? nullptr : &it->value;
}

std::string string(const Value& v, const std::string& where) {
    if (!v.IsString()) throw Bad(where + ": not a string");
    return std::string(v.GetString(), v.GetStringLength());
}

irr::core::vector3df vec3(const Value& v, const std::string& where) {
    if (!v.IsArray() || v.Size() != 3) throw Bad(where + ": not [x, y, z]");
    return irr::core::vector3df(number(v[0], where + "[0]", -kMaxMagnitude, kMaxMagnitude),
                                number(v[1], where + "[1]", -kMaxMagnitude, kMaxMagnitude),
                                number(v[2], where + "[2]", -kMaxMagnitude, kMaxMagnitude));
}

// A number, or [min, max] with min <= max.
PURange range(const Value& v, const std::string& where, float lo, float hi) {
    // A single number becomes a range of no width: 3 gives {3, 3}, which uniform() in
    // PUSystem3D.cpp returns unchanged.
    if (v.IsNumber()) {
        const float x = number(v, where, lo, hi);
        return {x, x};
    }
    if (!v.IsArray() || v.Size() != 2) throw Bad(where + ": not a number or [min, max]");
    PURange r{number(v[0], where + "[0]", lo, hi), number(v[1], where + "[1]", lo, hi)};
    if (r.min > r.max) throw Bad(where + ": min above max");
    return r;
}

// [x, y, z], or [[x, y, z], [x, y, z]] as per-axis minimum and maximum.
PUVecRange vecRange(const Value& v, const std::string& where) {
    // The type of the first element tells the two forms apart: [[0, 1, 0], [0, 2, 0]] is a range,
    // while [0, 1] falls through to vec3 and is refused for not having three elements.
    if (v.IsArray() && v.Size() == 2 && v[0].IsArray()) {
        PUVecRange r{vec3(v[0], where + "[0]"), vec3(v[1], where + "[1]")};
        // One reversed axis is enough to refuse the range, even when the other two are in order.
        if (r.min.X > r.max.X || r.min.Y > r.max.Y || r.min.Z > r.max.Z) throw Bad(where + ": min above max");
        return r;
    }
    const irr::core::vector3df x = vec3(v, where);
    return {x, x};
}

// Returns 0 to 15, or -1 for a character that is no hexadecimal digit; colour() has to test for
// that before combining digits.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb" or "#rrggbbaa".
Color4B colour(const Value& v, const std::string& where) {
    const std::string s = string(v, where);
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') throw Bad(where + ": not #rrggbb or #rrggbbaa");
    // Alpha starts opaque and is overwritten by the nine-character form alone.
    uint8_t c[4] = {0, 0, 0, 255};
    // Takes two digits a turn, skipping the '#'. For "#ff8000" i runs 0, 2, 4 and gives 255, 128
    // (8 * 16 + 0) and 0; at i = 6 the test 7 < 7 ends the loop. With nine characters i = 6 also
    // runs and fills alpha.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) throw Bad(where + ": not a hexadecimal colour");
        c[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Color4B(c[0], c[1], c[2], c[3]);
}

// Material is the one required key. Other absent keys keep the defaults of PUEmitterDef, and keys
// not looked up here are ignored.
PUEmitterDef emitter(const Value& v, const std::string& where, const PUMaterialList& materials) {
    if (!v.IsObject()) throw Bad(where + ": not an object");
    PUEmitterDef e;
    const Value* m = member(v, "material");
    if (!m) throw Bad(where + ": missing \"material\"");
    e.material = string(*m, where + ".material");
    // Checked here so that createWithDefinitions, given the same list, finds the material of each
    // parsed emitter.
    if (!materials.find(e.material)) throw Bad(where + ".material: no material \"" + e.material + "\"");
    if (const Value* x = member(v, "name")) e.name = string(*x, where + ".name");
    if (const Value* x = member(v, "rate")) e.rate = number(*x, where + ".rate", 0, PUScript::MAX_RATE);
    // The cast drops a fraction, so 2.7 becomes 2; the lower bound of 1 keeps the result from
    // becoming 0.
    if (const Value* x = member(v, "quota"))
        e.quota = static_cast<unsigned>(number(*x, where + ".quota", 1, PUScript::MAX_QUOTA));
    if (const Value* x = member(v, "delay")) e.delay = number(*x, where + ".delay", 0, kMaxMagnitude);
    if (const Value* x = member(v, "duration")) e.duration = number(*x, where + ".duration", 0, kMaxMagnitude);
    // The lower bound is above zero because draw3D divides a particle's age by its life.
    if (const Value* x = member(v, "lifetime")) e.lifetime = range(*x, where + ".lifetime", 0.001f, 3600);
    if (const Value* x = member(v, "position")) e.position = vec3(*x, where + ".position");
    if (const Value* x = member(v, "box")) e.box = vec3(*x, where + ".box");
    if (const Value* x = member(v, "velocity")) e.velocity = vecRange(*x, where + ".velocity");
    if (const Value* x = member(v, "acceleration")) e.acceleration = vec3(*x, where + ".acceleration");
    if (const Value* x = member(v, "size")) e.size = range(*x, where + ".size", 0, kMaxMagnitude);
    if (const Value* x = member(v, "endScale")) e.endScale = number(*x, where + ".endScale", 0, 1000);
    // An array holds the start and end colours; a lone string sets both, so the colour stays
    // constant over a particle's life.
    if (const Value* x = member(v, "colour")) {
        if (x->IsArray()) {
            if (x->Size() != 2) throw Bad(where + ".colour: not a colour or [start, end]");
            e.colourStart = colour((*x)[0], where + ".colour[0]");
            e.colourEnd = colour((*x)[1], where + ".colour[1]");
        } else {
            e.colourStart = e.colourEnd = colour(*x, where + ".colour");
        }
    }
    return e;
}

} // namespace

// The pointer refers into the map and is good until that entry is removed; null when the name is
// unknown.
const PUMaterial* PUMaterialList::find(const std::string& name) const {
    auto it = materials.find(name);
    return it == materials.end() ? nullptr : &it->second;
}

bool PUScript::parseMaterialList(const std::string& text, PUMaterialList& out, std::string* error) {
    rapidjson::Document doc;
    if (!parseDocument(text, doc, error)) return false;
    try {
        const Value* list = member(doc, "materials");
        // An empty object is accepted and gives an empty list, unlike the emitter list of a
        // script, which must hold something.
        if (!list || !list->IsObject()) throw Bad("materials: missing or not an object");
        PUMaterialList result;
        for (auto it = list->MemberBegin(); it != list->MemberEnd(); ++it) {
            PUMaterial m;
            m.name = std::string(it->name.GetString(), it->name.GetStringLength());
            const std::string where = "materials." + m.name;
            if (!it->value.IsObject()) throw Bad(where + ": not an object");
            // Without a texture key the name stays empty, and createWithDefinitions then loads no
            // image.
            if (const Value* t = member(it->value, "texture")) m.texture = string(*t, where + ".texture");
            if (const Value* b = member(it->value, "blend")) {
                const std::string blend = string(*b, where + ".blend");
                if (blend == "alpha")
                    m.blend = PUBlend::Alpha;
                else if (blend == "additive")
                    m.blend = PUBlend::Additive;
                else
                    throw Bad(where + ".blend: \"" + blend + "\" is neither \"alpha\" nor \"additive\"");
            }
            // A name that occurs twice keeps its last definition.
            result.materials[m.name] = m;
        }
        out = std::move(result);
        return true;
    } catch (const Bad& e) {
        if (error) *error = e.what();
        return false;
    }
}

bool PUScript::parseScript(const std::string& text, const PUMaterialList& materials, PUScriptDef& out,
                           std::string* error) {
    rapidjson::Document doc;
    if (!parseDocument(text, doc, error)) return false;
    try {
        PUScriptDef result;
        // A file without a version is accepted. The value has to be the integer 1: 1.0 is read as
        // a double and refused.
        if (const Value* v = member(doc, "version"))
            if (!v->IsInt() || v->GetInt() != 1) throw Bad("version: only 1 is known");
        if (const Value* n = member(doc, "name")) result.name = string(*n, "name");
        const Value* list = member(doc, "emitters");
        if (!list || !list->IsArray()) throw Bad("emitters: missing or not a list");
        if (list->Size() == 0) throw Bad("emitters: empty");
        // Refused before any emitter is read, so the work is bounded by MAX_EMITTERS.
        if (list->Size() > MAX_EMITTERS) throw Bad("emitters: more than " + std::to_string(MAX_EMITTERS));
        for (rapidjson::SizeType i = 0; i < list->Size(); ++i)
            result.emitters.push_back(emitter((*list)[i], "emitters[" + std::to_string(i) + "]", materials));
        // Reached once all emitters have passed; one bad emitter drops the whole script.
        out = std::move(result);
        return true;
    } catch (const Bad& e) {
        if (error) *error = e.what();
        return false;
    }
}

} // namespace e2d
