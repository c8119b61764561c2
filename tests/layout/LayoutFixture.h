#pragma once
// The shared director fixture with a private layout loader, and the
// engine's log lines captured, for the layout and timeline tests.

#include "EngineFixtures.h"

#include "layout/LayoutLoader.h"
#include "services/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace layouttest {

class LayoutFixture : public vxtest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        e2d::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        e2d::setLogSink(nullptr);
        DirectorFixture::TearDown();
    }

    bool logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    e2d::LayoutLoader loader;
    std::vector<std::string> logLines;
};

} // namespace layouttest
