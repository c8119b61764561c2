#include "VxUIHelpPages.h"

#include "app/core/VxCsvHelper.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxStringUtil.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"

#include "packet_toclient.pb.h"

#include "platform/FileUtils.h"
#include "services/Log.h"
#include "services/UrlOpener.h"
#include "services/WebView.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace ui = e2d::ui;

namespace {

const VxUIBaseRegisterInstance s_wiki(VxUISystemWiKi::kName, vxScreenFactory<VxUISystemWiKi>);
const VxUIBaseRegisterInstance s_help(VxUISystemHelp::kName, vxScreenFactory<VxUISystemHelp>);
const VxUIBaseRegisterInstance s_protocol(VxUIProtocol::kName, vxScreenFactory<VxUIProtocol>);

const proto::PROTO_TOCLIENT_PLAYERINFO* savedPlayerInfo()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>(36);
}

// The empty address the view starts on, or a web address.
bool mayNavigate(const std::string& url)
{
    return url.empty() || url == "about:blank" || e2d::UrlOpener::isOpenable(url);
}

void setBright(ui::Widget* button, bool bright)
{
    if (button)
        button->setBright(bright);
}

} // namespace

// ---- the web pages ----------------------------------------------------------------------

void VxUIWebPage::onInit()
{
    e2d::Node* area = getNodeByName("view_area");
    if (!area) {
        postNotification("game.ui.loadnotif.fail");
        return;
    }
    auto view = e2d::WebView::create();
    const e2d::Size size = area->getContentSize();
    view->setContentSize(size);
    view->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
    view->setPosition(size.width / 2, size.height / 2);
    view->loadURL("");
    view->setScalesPageToFit(true);
    view->setName(viewName());
    view->setVisible(false);
    view->setOnShouldStartLoading([](e2d::WebView*, const std::string& url) {
        if (mayNavigate(url))
            return true;
        e2d::log("web page: refused to open a non-web address");
        return false;
    });
    view->setOnDidFailLoading([](e2d::WebView*, const std::string&) { postNotification("game.ui.loadnotif.fail"); });
    view->setOnDidFinishLoading([](e2d::WebView*, const std::string&) { postNotification("game.ui.loadnotif.success"); });
    area->addChild(view);
}

e2d::WebView* VxUIWebPage::webView() const
{
    return dynamic_cast<e2d::WebView*>(getNodeByName(viewName()));
}

void VxUIWebPage::onShow()
{
    if (!savedPlayerInfo())
        return;
    const std::string url = address();
    if (url.empty()) {
        if (failsWithoutAddress())
            postNotification("game.ui.loadnotif.fail");
        return;
    }
    e2d::WebView* view = webView();
    if (!view)
        return;
    if (!e2d::UrlOpener::isOpenable(url)) {
        e2d::log("web page: the address is not a web address; nothing is loaded");
        postNotification("game.ui.loadnotif.fail");
        return;
    }
    view->setVisible(true);
    view->loadURL(url);
}

void VxUIWebPage::close()
{
    if (e2d::WebView* view = webView())
        view->setVisible(false);
    hide();
    postNotification("game.ui.show", std::string("main"));
}

void VxUISystemWiKi::onInit()
{
    VxUIWebPage::onInit();
    addEventHandler("notice_ok", [this](void*) { close(); });
}

std::string VxUISystemWiKi::address() const
{
    const auto* info = savedPlayerInfo();
    return info ? info->wikiurl() : std::string();
}

void VxUISystemHelp::onInit()
{
    VxUIWebPage::onInit();
    addEventHandler("notice_ok", [this](void*) {
        if (webView())
            close();
    });
}

std::string VxUISystemHelp::address() const
{
    const auto* info = savedPlayerInfo();
    return info ? info->helpurl() : std::string();
}

// ---- the user agreement -------------------------------------------------------------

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
