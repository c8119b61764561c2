// Effect scripts and material lists: what a good file gives, and the faults that refuse a
// file, each named in the error.
#include <gtest/gtest.h>

#include "scene3d/PUScript.h"

using namespace e2d;

namespace {

// The // line inside the text is part of the test: the reader must accept comments. Smoke names no
// blend, so that the default can be checked.
const char* kMaterials = R"({
  // Two looks.
  "materials": {
    "flame": {"texture": "effects/flame.png", "blend": "additive"},
    "smoke": {"texture": "effects/smoke.png"}
  }
})";

// Uses EXPECT because an ASSERT returns without a value and cannot stand in a function that
// returns one. If parsing fails, the tests still run, with whatever the list holds.
PUMaterialList materials() {
    PUMaterialList list;
    std::string why;
    EXPECT_TRUE(PUScript::parseMaterialList(kMaterials, list, &why)) << why;
    return list;
}

} // namespace

TEST(EffectScript, MaterialListAndScriptReadEveryKey) {
    const PUMaterialList list = materials();
    ASSERT_EQ(list.materials.size(), 2u);
    EXPECT_EQ(list.find("flame")->texture, "effects/flame.png");
    EXPECT_EQ(list.find("flame")->blend, PUBlend::Additive);
    EXPECT_EQ(list.find("smoke")->blend, PUBlend::Alpha) << "alpha by default";
    // An unknown name gives a null pointer, so the lookups above rely on the names being in
    // kMaterials.
    EXPECT_EQ(list.find("dust"), nullptr);

    PUScriptDef script;
    std::string why;
    // The first emitter sets its keys to values that differ from the defaults checked below, and
    // the second gives only a material, so every other field of it must come from the defaults.
    ASSERT_TRUE(PUScript::parseScript(R"({
      "version": 1, "name": "campfire",
      "emitters": [
        {"name": "fire", "material": "flame", "rate": 40, "quota": 64, "delay": 0.5, "duration": 3,
         "lifetime": [0.5, 1.5], "position": [0, 1, 0], "box": [2, 0, 2],
         "velocity": [[-1, 4, -1], [1, 6, 1]], "acceleration": [0, -1, 0], "size": 3, "endScale": 0.25,
         "colour": ["#ffcc33", "#ff330000"]},
        {"material": "smoke"}
      ]})",
                                      list, script, &why))
        << why;
    EXPECT_EQ(script.name, "campfire");
    ASSERT_EQ(script.emitters.size(), 2u);
    const PUEmitterDef& f = script.emitters[0];
    EXPECT_EQ(f.name, "fire");
    EXPECT_EQ(f.material, "flame");
    EXPECT_FLOAT_EQ(f.rate, 40);
    EXPECT_EQ(f.quota, 64u);
    EXPECT_FLOAT_EQ(f.delay, 0.5f);
    EXPECT_FLOAT_EQ(f.duration, 3);
    EXPECT_FLOAT_EQ(f.lifetime.min, 0.5f);
    EXPECT_FLOAT_EQ(f.lifetime.max, 1.5f);
    EXPECT_EQ(f.position, irr::core::vector3df(0, 1, 0));
    EXPECT_EQ(f.box, irr::core::vector3df(2, 0, 2));
    // A pair of vectors is read as the lowest and highest corner of a range, component by
    // component.
    EXPECT_EQ(f.velocity.min, irr::core::vector3df(-1, 4, -1));
    EXPECT_EQ(f.velocity.max, irr::core::vector3df(1, 6, 1));
    EXPECT_EQ(f.acceleration, irr::core::vector3df(0, -1, 0));
    // A single number where a range is allowed fills both ends: size 3 gives min 3 and max 3.
    EXPECT_FLOAT_EQ(f.size.min, 3);
    EXPECT_FLOAT_EQ(f.size.max, 3);
    EXPECT_FLOAT_EQ(f.endScale, 0.25f);
    // Each pair of digits is one channel: ff is 255, cc is 204 and 33 is 51.
    EXPECT_EQ(f.colourStart, Color4B(255, 204, 51, 255)) << "#rrggbb is opaque";
    // With eight digits the last pair is alpha, so #ff330000 is a fully transparent red-orange.
    EXPECT_EQ(f.colourEnd, Color4B(255, 51, 0, 0));
    const PUEmitterDef& s = script.emitters[1];
    EXPECT_FLOAT_EQ(s.rate, 10) << "defaults";
    EXPECT_EQ(s.quota, 100u);
    // Zero does not mean that nothing is emitted: the systems in PUSystemTest that give no
    // duration keep emitting for as long as they are stepped.
    EXPECT_FLOAT_EQ(s.duration, 0);
}

TEST(EffectScript, FaultsRefuseTheFileAndSayWhere) {
    const PUMaterialList list = materials();
    // Each error is a fragment that must occur in the message. Where it holds a path such as
    // emitters[0].rate, the message must lead the reader to the faulty value. Apart from the first
    // few, the cases use a material that exists, or break just that, so that one fault is tried at
    // a time.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "bad JSON"},
        {"[1]", "not an object"},
        {R"({"emitters": []})", "emitters: empty"},
        {R"({"version": 2, "emitters": [{"material": "flame"}]})", "version"},
        {R"({"emitters": [{"rate": 3}]})", "emitters[0]: missing \"material\""},
        {R"({"emitters": [{"material": "dust"}]})", "no material \"dust\""},
        {R"({"emitters": [{"material": "flame", "rate": -1}]})", "emitters[0].rate"},
        {R"({"emitters": [{"material": "flame", "rate": "fast"}]})", "emitters[0].rate: not a number"},
        {R"({"emitters": [{"material": "flame", "quota": 1e9}]})", "emitters[0].quota"},
        {R"({"emitters": [{"material": "flame", "lifetime": [2, 1]}]})", "lifetime: min above max"},
        {R"({"emitters": [{"material": "flame", "lifetime": 0}]})", "lifetime"},
        {R"({"emitters": [{"material": "flame", "position": [1, 2]}]})", "position: not [x, y, z]"},
        {R"({"emitters": [{"material": "flame", "velocity": [[0, 1, 0], [0, 0, 0]]}]})", "velocity: min above max"},
        {R"({"emitters": [{"material": "flame", "size": 1e30}]})", "emitters[0].size"},
        {R"({"emitters": [{"material": "flame", "colour": "red"}]})", "colour: not #rrggbb"},
        {R"({"emitters": [{"material": "flame", "colour": "#ff00zz"}]})", "not a hexadecimal colour"},
    };
    for (const Case& c : cases) {
        // A new definition and message for each case, so that nothing left by the one before can
        // satisfy the checks.
        PUScriptDef script;
        std::string why;
        EXPECT_FALSE(PUScript::parseScript(c.text, list, script, &why)) << c.text;
        EXPECT_NE(why.find(c.error), std::string::npos) << c.text << " gave: " << why;
    }

    std::string many = R"({"emitters": [)";
    // The <= makes one emitter more than the limit allows, and the comma goes before every entry
    // but the first. The closing brackets are added in the call, so the text is valid JSON and
    // only the count is at fault.
    for (size_t i = 0; i <= PUScript::MAX_EMITTERS; ++i) many += std::string(i ? "," : "") + R"({"material": "flame"})";
    PUScriptDef script;
    std::string why;
    EXPECT_FALSE(PUScript::parseScript(many + "]}", list, script, &why));
    EXPECT_NE(why.find("more than"), std::string::npos);
    // Blank text would also fail as JSON. Expecting exactly this message shows that the size is
    // what gets reported, at one byte over the limit.
    EXPECT_FALSE(PUScript::parseScript(std::string(PUScript::MAX_FILE_BYTES + 1, ' '), list, script, &why));
    EXPECT_EQ(why, "file too large");

    // Here the path runs through the material's name, so a fault in the blend of "a" is reported
    // as materials.a.blend.
    struct MatCase {
        const char* text;
        const char* error;
    } matCases[] = {
        {R"({})", "materials: missing"},
        {R"({"materials": {"a": 3}})", "materials.a: not an object"},
        {R"({"materials": {"a": {"blend": "multiply"}}})", "materials.a.blend"},
        {R"({"materials": {"a": {"texture": 7}}})", "materials.a.texture: not a string"},
    };
    for (const MatCase& c : matCases) {
        PUMaterialList out;
        EXPECT_FALSE(PUScript::parseMaterialList(c.text, out, &why)) << c.text;
        EXPECT_NE(why.find(c.error), std::string::npos) << c.text << " gave: " << why;
    }
}
