#include "VxUIProtocol.h"

#include "app/core/VxCsvHelper.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxStringUtil.h"
#include "ui/VxUIMgr.h"

#include "platform/FileUtils.h"
#include "services/Log.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace ui = e2d::ui;

namespace {

const VxUIBaseRegisterInstance s_protocol(VxUIProtocol::kName, vxScreenFactory<VxUIProtocol>);

void setBright(ui::Widget* button, bool bright)
{
    if (button)
        button->setBright(bright);
}

} // namespace

std::vector<std::string> VxUIProtocol::splitPages(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::vector<std::string> pages;
    std::string page;
    bool blankBefore = false;
    for (std::string line : lines) {
        // CR, LF and tabs at either end go; a line of nothing else stays as it is.
        strTrimWithSpace(line);
        if (line == "\r") {
            page += "\n";
            if (blankBefore) {
                pages.push_back(page);
                page.clear();
                blankBefore = false;
            } else {
                blankBefore = true;
            }
            continue;
        }
        blankBefore = false;
        page += line + "\n";
    }
    // The text after the last page break is a page too, when it holds more than blank lines.
    bool hasText = false;
    for (char c : page)
        if (c != '\n' && c != '\r' && c != '\t' && c != ' ')
            hasText = true;
    if (hasText)
        pages.push_back(page);
    return pages;
}

void VxUIProtocol::onInit()
{
    addEventHandler("last", [this](void*) { settextval(m_current - 1); });
    addEventHandler("next", [this](void*) { settextval(m_current + 1); });
}

void VxUIProtocol::readFile(const std::string& path)
{
    if (!m_pages.empty())
        return;
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    if (!files->isFileExist(path))
        return;
    m_pages = splitPages(files->getStringFromFile(path));
}

void VxUIProtocol::onShow()
{
    readFile(VxCsvHelper::localizedFileName("_userprotocol.csv", "userprotocol.csv"));
    if (!m_pages.empty())
        settextval(1);
}

void VxUIProtocol::onHide()
{
    m_pages.clear();
}

void VxUIProtocol::settextval(int page)
{
    const int count = static_cast<int>(m_pages.size());
    if (page < 1 || page > count)
        return;
    m_current = page;
    setValue("textfield_page", intToString(page) + "/" + intToString(count));
    ui::Widget* last = getWidgetByName("btn_last");
    ui::Widget* next = getWidgetByName("btn_next");
    ui::Widget* done = getWidgetByName("btn_iknow");
    if (!last || !next || !done)
        return;
    setBright(last, true);
    setBright(next, true);
    done->setVisible(false);
    if (page == 1) {
        setBright(last, false);
    } else if (page == count) {
        setBright(next, false);
        done->setVisible(true);
    }
    auto* view = dynamic_cast<ui::ScrollView*>(getNodeByName("scrollview_text"));
    auto* text = dynamic_cast<ui::Text*>(getNodeByName("textuserprotocol"));
    if (!view || !text)
        return;
    const e2d::Size viewSize = view->getContentSize();
    text->setString(m_pages[static_cast<size_t>(page - 1)]);
    text->setTextAreaSize(e2d::Size(viewSize.width - 12, 0));
    const e2d::Size rendered = text->getVirtualRendererSize();
    text->setContentSize(rendered);
    view->setInnerContainerSize(e2d::Size(viewSize.width, rendered.height + 10));
    view->jumpToTop();
    const float y = rendered.height > viewSize.height ? 0 : viewSize.height - rendered.height;
    text->setAnchorPoint(e2d::Vec2(0, 0));
    text->setPosition(text->getPosition().x, y);
}
