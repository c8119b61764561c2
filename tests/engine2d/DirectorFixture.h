#pragma once
// Puts the director in a fresh state with a manual clock and a running scene, and back again
// afterwards, so tests in one process do not see each other's nodes, timers or listeners.

#include "base/Director.h"
#include "base/Node.h"

#include <gtest/gtest.h>

#include <memory>

namespace e2dtest {

class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director = e2d::Director::getInstance();
        director->reset();
        clock = std::make_shared<e2d::ManualClock>();
        director->setClock(clock);
        scene = e2d::Scene::create();
        director->runWithScene(scene);
    }
    void TearDown() override { director->reset(); }

    // Runs `frames` frames of `dt` seconds each.
    void frames(int count, float dt) {
        for (int i = 0; i < count; ++i) director->advance(dt);
    }

    e2d::Director* director = nullptr;
    std::shared_ptr<e2d::ManualClock> clock;
    std::shared_ptr<e2d::Scene> scene;
};

} // namespace e2dtest
