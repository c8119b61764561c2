/*
 * Turns the "news2" object of the server-list document held by VxAccountHost into a notice window.
 * The notification starts openNotice, which fills the title, the link and the scrolled body and
 * shows the window only at the end. The link address passes through g_settings, where the touch
 * handler reads it.
 */
#include "VxUISystemNotice.h"

#include "VxAccountHost.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"
#include "world/VxWorldNotes.h"

#include "Settings.h"
#include "services/Log.h"
#include "services/UrlOpener.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace ui = e2d::ui;

namespace {
const VxUIBaseRegisterInstance s_notice(VxUISystemNotice::kName, vxScreenFactory<VxUISystemNotice>);
} // namespace

void VxUISystemNotice::onInit()
{
    addObserver(notes::uiOpenSystemNotice, [this] { openNotice(); }, this);
    addEventHandler("goto_url", [](void*) { e2d::UrlOpener::openURL(g_settings->get("webview_sys_notice_url")); });
}

void VxUISystemNotice::openNotice()
{
    ui::Widget* link = dynamic_cast<ui::Widget*>(getNodeByName("url_btn"));
    if (!link)
        return;
    // Hidden first, so a link from an earlier notice does not stay visible when this one has no
    // address.
    link->setVisible(false);
    const Json::Value& document = VxAccountHost::get().getJsonValueList();
    const Json::Value news = document.isObject() ? document["news2"] : Json::Value();
    if (!news.isObject())
        return;
    // A member that is missing or not a string reads as empty text, so asString is never called on
    // another type.
    auto text = [&news](const char* member) { return news[member].isString() ? news[member].asString() : std::string(); };
    const std::string url = text("news_url");
    if (!url.empty()) {
        g_settings->set("webview_sys_notice_url", url);
        link->setVisible(true);
    }
    setValueRichText("news_title", text("news_title"), false);
    auto* view = dynamic_cast<ui::ScrollView*>(getNodeByName("scrollview_text"));
    auto* body = dynamic_cast<ui::Text*>(getNodeByName("news_body"));
    if (!view || !body)
        return;
    const float width = view->getContentSize().width;
    // Height 0 leaves the text free to grow downwards: at view width 600 it wraps at 570, and the
    // height it then needs is read back below.
    body->setTextAreaSize(e2d::Size(width - 30, 0));
    body->setString(text("news_body"));
    const e2d::Size rendered = body->getVirtualRendererSize();
    body->setContentSize(e2d::Size(body->getContentSize().width, rendered.height));
    view->setInnerContainerSize(e2d::Size(width, rendered.height + 10));
    view->jumpToTop();
    const float containerHeight = view->getInnerContainer()->getContentSize().height;
    // Puts the top edge of the text at the top of the container. With container height 410, text
    // height 400 and anchor 0.5, y is 410 - 0.5 * 400 = 210, and the top edge is 210 + 200 = 410.
    body->setPosition(body->getPosition().x, containerHeight - (1 - body->getAnchorPoint().y) * rendered.height);
    createRichText(body, text("news_body"), false);
    show();
}
