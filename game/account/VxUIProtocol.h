#pragma once
// "userprotocol": the user agreement from a text file shipped with the app, split into pages
// at two blank lines in a row, turned with "last" and "next".
//
// GL thread only.

#include "ui/VxUIBase.h"

#include <string>
#include <vector>

class VxUIProtocol : public VxUIBase {
public:
    static constexpr const char* kName = "userprotocol";

    void onInit() override;
    void onShow() override;
    void onHide() override;

    // Shows page n (from 1); nothing outside 1 ..number of pages.
    void settextval(int page);
    // Fills the pages from the file (only while they are empty).
    void readFile(const std::string& path);
    // The pages of an agreement text.
    static std::vector<std::string> splitPages(const std::string& text);

    const std::vector<std::string>& pages() const { return m_pages; }
    int currentPage() const { return m_current; }

private:
    std::vector<std::string> m_pages;
    int m_current = 0;
};
