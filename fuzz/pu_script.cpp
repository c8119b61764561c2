// Reads arbitrary bytes as a particle-effect material list and as a script over a fixed
// list, and runs what a good script makes for a few steps and one camera pass, as effect
// files that arrive as media are.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scene3d/Camera.h"
#include "scene3d/PUScript.h"
#include "scene3d/PUSystem3D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    e2d::PUMaterialList list;
    std::string why;
    e2d::PUScript::parseMaterialList(text, list, &why);

    static const e2d::PUMaterialList fixed = [] {
        e2d::PUMaterialList l;
        e2d::PUScript::parseMaterialList(
            R"({"materials": {"a": {"blend": "additive"}, "b": {}, "spark": {"blend": "alpha"}}})", l, nullptr);
        return l;
    }();
    e2d::PUScriptDef script;
    if (!e2d::PUScript::parseScript(text, fixed, script, &why)) return 0;
    auto system = e2d::PUSystem3D::createWithDefinitions(script, fixed);
    if (!system) __builtin_trap(); // a script that parsed names only known materials
    system->startParticleSystem();
    for (int i = 0; i < 8; ++i) system->update(0.25f);
    system->setCameraMask(2);
    auto camera = e2d::Camera::createPerspective(72, 1.5f, 1, 20000);
    camera->setCameraFlag(e2d::CameraFlag::USER1);
    auto root = e2d::Node::create();
    root->addChild(camera);
    root->addChild(system);
    camera->renderPass(nullptr);
    if (camera->getLastPass().particlesDrawn != system->getAliveParticleCount()) __builtin_trap();
    return 0;
}
