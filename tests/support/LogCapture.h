/*
 * Registers itself with the logger for its own lifetime and keeps each line for searching.
 */
#pragma once
// Collects the log lines written while it lives.
#include <mutex>
#include <string>
#include <vector>

#include "log.h"

class LogCapture : public ILogOutput {
public:
    LogCapture() { log_add_output_all_levs(this); }
    ~LogCapture() override { log_remove_output(this); }
    void printLog(const std::string& line) override { lines.push_back(line); }
    // Matches within a single line; with no lines collected, even an empty text gives false.
    bool contains(const std::string& text) const
    {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;
};
