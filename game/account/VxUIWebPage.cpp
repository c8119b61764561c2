/*
 * Creates a hidden web view inside "view_area" at set-up and loads the derived screen's address
 * into it each time the screen is shown. The derived class supplies the view's name and address,
 * and the view is found again by that name instead of through a stored pointer. Load results are
 * reported as uiLoadNotifSuccess or uiLoadNotifFail.
 */
#include "VxUIWebPage.h"

#include "app/core/VxNotificationCenter.h"
#include "net/clientPacketMgr.h"
#include "VxAccountNotes.h"
#include "ui/VxUINotes.h"

#include "packet_toclient.pb.h"

#include "services/Log.h"
#include "services/UrlOpener.h"
#include "services/WebView.h"

namespace {

// The empty address the view starts on, or a web address.
bool mayNavigate(const std::string& url)
{
    return url.empty() || url == "about:blank" || e2d::UrlOpener::isOpenable(url);
}

} // namespace

const proto::PROTO_TOCLIENT_PLAYERINFO* VxUIWebPage::savedPlayerInfo()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>();
}

void VxUIWebPage::onInit()
{
    e2d::Node* area = getNodeByName("view_area");
    // Without the area no view is made; webView() then finds nothing and onShow ends without
    // loading.
    if (!area) {
        postNotification(notes::uiLoadNotifFail);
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
    // Stays hidden until onShow has an address that passed its test.
    view->setVisible(false);
    // onShow tests only the first address; this handler also covers where the page itself leads,
    // such as links and redirects.
    view->setOnShouldStartLoading([](e2d::WebView*, const std::string& url) {
        if (mayNavigate(url))
            return true;
        e2d::log("web page: refused to open a non-web address");
        return false;
    });
    view->setOnDidFailLoading([](e2d::WebView*, const std::string&) { postNotification(notes::uiLoadNotifFail); });
    view->setOnDidFinishLoading([](e2d::WebView*, const std::string&) { postNotification(notes::uiLoadNotifSuccess); });
    area->addChild(view);
}

e2d::WebView* VxUIWebPage::webView() const
{
    return dynamic_cast<e2d::WebView*>(getNodeByName(viewName()));
}

void VxUIWebPage::onShow()
{
    // No record yet means no report at all, whereas a record with an empty address is a failed
    // load if the derived page says so.
    if (!savedPlayerInfo())
        return;
    const std::string url = address();
    if (url.empty()) {
        if (failsWithoutAddress())
            postNotification(notes::uiLoadNotifFail);
        return;
    }
    e2d::WebView* view = webView();
    if (!view)
        return;
    if (!e2d::UrlOpener::isOpenable(url)) {
        e2d::log("web page: the address is not a web address; nothing is loaded");
        postNotification(notes::uiLoadNotifFail);
        return;
    }
    view->setVisible(true);
    view->loadURL(url);
}

// Hides the view as well as the screen, then asks for "main", so the player returns to the main
// screen.
void VxUIWebPage::close()
{
    if (e2d::WebView* view = webView())
        view->setVisible(false);
    hide();
    postNotification(notes::uiShow, "main");
}
