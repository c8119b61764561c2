#pragma once
// A renderer backend for tests: every backend call becomes one line in a log that the test can
// share with its own callbacks, so the order of clear, updates and draws can be checked.

#include "base/Renderer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace e2dtest {

class RecordingRenderer : public e2d::Renderer {
public:
    explicit RecordingRenderer(std::vector<std::string>* log) : log_(log) {}

    std::vector<size_t> drawSizes; // quads per backend draw call
    std::vector<e2d::Texture*> drawTextures;
    std::vector<e2d::Quad> drawnQuads;
    std::vector<std::string> scissors; // "x,y,w,h" or "off"
    std::vector<std::string> drawScissors; // the clip in force at each draw, as above
    std::vector<size_t> stateLosses;       // draws made before each onStateLost()
    bool depthTest = false;

protected:
    void onBeginFrame() override { add("begin"); }
    void onEndFrame() override { add("end"); }
    void onClear(const e2d::Color4F&, bool depth) override { add(depth ? "clear colour+depth" : "clear colour"); }
    void onSetDepthTest(bool on) override { depthTest = on; }
    void onDrawQuads(e2d::Texture* texture, const e2d::Quad* quads, size_t count,
                     const e2d::BlendFunc&) override {
        drawSizes.push_back(count);
        drawTextures.push_back(texture);
        drawnQuads.insert(drawnQuads.end(), quads, quads + count);
        drawScissors.push_back(clip_);
        add("quads " + std::to_string(count));
    }
    void onStateLost() override { stateLosses.push_back(drawSizes.size()); }
    void onSetScissor(const e2d::Rect* r) override {
        if (!r) {
            clip_ = "off";
        } else {
            char buf[96];
            std::snprintf(buf, sizeof buf, "%g,%g,%g,%g", r->origin.x, r->origin.y, r->size.width,
                          r->size.height);
            clip_ = buf;
        }
        scissors.push_back(clip_);
    }

private:
    void add(const std::string& s) {
        if (log_) log_->push_back(s);
    }
    std::vector<std::string>* log_;
    std::string clip_ = "off";
};

} // namespace e2dtest
