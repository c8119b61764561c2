#pragma once
// A fresh director on a manual clock with a running scene, a private layout loader, and the
// engine's log lines captured, for the layout and timeline tests.

#include "base/Director.h"
#include "base/Node.h"
#include "layout/LayoutLoader.h"
#include "services/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace layouttest {

class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director = e2d::Director::getInstance();
        director->reset();
        clock = std::make_shared<e2d::ManualClock>();
        director->setClock(clock);
        scene = e2d::Scene::create();
        director->runWithScene(scene);
        e2d::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        e2d::setLogSink(nullptr);
        director->reset();
    }

    // Runs `count` frames of `dt` seconds.
    void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) director->advance(dt);
    }

    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    e2d::Director* director = nullptr;
    std::shared_ptr<e2d::ManualClock> clock;
    std::shared_ptr<e2d::Scene> scene;
    e2d::LayoutLoader loader;
    std::vector<std::string> logLines;
};

} // namespace layouttest
