// Feeds arbitrary bytes to the layout loader and the timeline loader, as layouts that arrive as
// media are read. A layout that loads is cloned (screens clone parts of their layouts) and
// drawn through the recording renderer, and its timeline is run on its tree: every animation
// is played once and looped for a few frames, so track binding and interpolation see the input
// too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "layout/ActionTimeline.h"
#include "layout/LayoutLoader.h"
#include "render/NullRenderer.h"
#include "services/Log.h"

namespace {

int run(const std::string& text);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return run(std::string(reinterpret_cast<const char*>(data), size));
}

namespace {

int run(const std::string& text) {
    static e2d::LayoutLoader* loader = [] {
        e2d::setLogSink([](const std::string&) {});
        return new e2d::LayoutLoader();
    }();

    e2d::NodePtr root = loader->createNodeFromString(text, "fuzz.csb");
    e2d::ActionTimelinePtr timeline = loader->createTimelineFromString(text, "fuzz.csb");
    if (!root) return 0;
    e2d::NodePtr copy = root->clone();
    e2d::NullRenderer renderer;
    renderer.setCountOnly(true);
    renderer.beginFrame();
    copy->visit(renderer, e2d::AffineTransform::identity());
    renderer.endFrame();
    if (!timeline) return 0;

    timeline->startWithTarget(root.get());
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    timeline->setFrameEventCallFunc([&](const e2d::TimelineFrameEvent&, e2d::Node*) { ++calls; });
    for (const auto& info : timeline->getAnimationInfos()) {
        for (bool loop : {false, true}) {
            timeline->play(info.name, loop);
            for (int i = 0; i < 4; ++i) timeline->step(1.f / 7.f);
        }
    }
    timeline->gotoFrameAndPause(timeline->getDuration());
    return calls < 0;
}

} // namespace
