// The message box: plain messages queued one per OK, confirms and notices taking the box over,
// the answer forms (a flag for the eight-entry form, the list for the others, nothing on
// cancel), the colour tags and the clear; and the skeleton's confirm helpers that ask it.

#include "HudFixture.h"

#include "hud/VxUIShowMessage.h"
#include "ui/VxUIScreen.h"

#include "ui/RichText.h"
#include "ui/Text.h"

using namespace hudtest;

namespace {

// Requests go in through notifications and button presses. Results are read back from the widgets,
// from `box`, and from `answered`, which keeps the answers in the order they arrive.
class MessageBox : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        box = screen<VxUIShowMessage>("show_message");
        // A fatal failure in SetUp keeps the test body from running, so the tests use `box`
        // without a null check of their own.
        ASSERT_NE(box, nullptr) << "the box is created at start";
    }
    std::string content() const {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("show_message", "text_content"));
        return label ? label->getString() : "<none>";
    }
    // A missing widget counts as not visible: a true result also proves that the widget exists, a
    // false one does not.
    bool visible(const std::string& widget) const {
        e2d::Node* n = node("show_message", widget);
        return n && n->isVisible();
    }
    std::string label(const std::string& widget) const {
        auto* text = dynamic_cast<e2d::ui::Text*>(node("show_message", widget));
        return text ? text->getString() : "<none>";
    }
    // The notification carries only a pointer to this by-value copy, which dies when the call
    // returns. A receiver that needs the entries later has to copy them during the call.
    void confirmRequest(std::vector<std::string> list) { postNotification("game.ui.showmessage.process", &list); }
    // Records the answers posted under `name`: "true", "false" or the list joined with "|".
    void answers(const std::string& name, bool flag) {
        // `flag` decides how the untyped argument is cast, so it must match the form of the
        // request: true for the eight-entry form, which answers a bool, false for lists. The wrong
        // value would read the argument as the wrong type.
        addObserver(name,
                    [this, flag](void* argument) {
                        // A null argument is recorded as an entry too, so a test that expects no
                        // answer also notices an empty one.
                        if (!argument) {
                            answered.push_back("null");
                        } else if (flag) {
                            answered.push_back(*static_cast<bool*>(argument) ? "true" : "false");
                        } else {
                            std::string joined;
                            // The separator is added only once something has been joined: {"a",
                            // "b"} gives "a|b", while an empty first entry leaves no trace.
                            for (const auto& entry : *static_cast<std::vector<std::string>*>(argument))
                                joined += (joined.empty() ? "" : "|") + entry;
                            answered.push_back(joined);
                        }
                    },
                    this);
    }
    VxUIShowMessage* box = nullptr;
    std::vector<std::string> answered;
};

// A screen that asks through the skeleton's helpers.
class Asker : public VxUIScreen {
public:
    // The name passed here is the prefix of the screen's keys: key("go") comes back as
    // "VxUIAsker_go" in the last test. The using declarations let a test call the two helpers from
    // outside the class.
    Asker() : VxUIScreen("VxUIAsker") {}
    using VxUIScreen::confirm;
    using VxUIScreen::confirmWithData;
};

} // namespace

TEST_F(MessageBox, PlainMessagesShowOneAfterAnotherOnePerOk) {
    for (const char* text : {"first", "second", "third"}) post("game.ui.showmessage", text);
    ASSERT_TRUE(shown("show_message"));
    EXPECT_EQ(content(), "first");
    EXPECT_TRUE(visible("btn_ok_center"));
    EXPECT_FALSE(visible("btn_ok"));
    EXPECT_FALSE(visible("btn_cancel"));
    EXPECT_FALSE(visible("close_node"));
    // The message on display is not counted as waiting: three posted, one shown, two left.
    EXPECT_EQ(box->waiting(), 2u);
    run(0.5f);
    // Each OK takes one message from the queue, and the next text is in place as soon as the press
    // returns, before any more time runs.
    press("show_message", "process");
    EXPECT_EQ(content(), "second");
    run(0.5f);
    press("show_message", "process");
    EXPECT_EQ(content(), "third");
    run(0.5f);
    press("show_message", "process");
    run(0.5f);
    EXPECT_FALSE(box->shown());
    EXPECT_EQ(box->waiting(), 0u);
}

TEST_F(MessageBox, TheEightEntryFormShowsItsButtonTextsAndAnswersAFlagOnBothButtons) {
    answers("BASE::demoCALLBACK", true);
    // The entries are the question, the name the answer is posted under, the OK text and the
    // cancel text. The four blanks bring the list to eight entries, the length that selects this
    // form.
    confirmRequest({"Sell it?", "BASE::demoCALLBACK", "Sell", "Keep", " ", " ", " ", " "});
    EXPECT_EQ(label("text_sure_name"), "Sell");
    EXPECT_EQ(label("text_close_name"), "Keep");
    EXPECT_FALSE(visible("btn_ok_center"));
    EXPECT_TRUE(visible("btn_ok"));
    EXPECT_TRUE(visible("close_node"));
    press("show_message", "process");
    // The first answer ended the first request, so the same list is sent again to try the other
    // button.
    confirmRequest({"Sell it?", "BASE::demoCALLBACK", "Sell", "Keep", " ", " ", " ", " "});
    press("show_message", "cancel");
    EXPECT_EQ(answered, (std::vector<std::string>{"true", "false"}));
    EXPECT_FALSE(box->shown());
}

TEST_F(MessageBox, OtherListsGetTheDefaultButtonsTheirListBackOnOkAndNothingOnCancel) {
    answers("VxUIAreaTransfer_sendAreaTransferId", false);
    // Three entries are not the eight-entry form, so the button texts come from the string table
    // and the answer is the list itself.
    confirmRequest({"Travel there?", "VxUIAreaTransfer_sendAreaTransferId", "12"});
    EXPECT_EQ(label("text_sure_name"), getStrData("btn_shre"));
    EXPECT_EQ(label("text_close_name"), getStrData("btn_canel"));
    press("show_message", "cancel");
    // Cancel must post nothing at all; even a null answer would have left "null" here.
    EXPECT_TRUE(answered.empty());
    confirmRequest({"Travel there?", "VxUIAreaTransfer_sendAreaTransferId", "12"});
    press("show_message", "process");
    // The whole list returns, with the question and the answer's name still in it, so the asker
    // finds its own data ("12") at the index where it put it.
    EXPECT_EQ(answered, (std::vector<std::string>{"Travel there?|VxUIAreaTransfer_sendAreaTransferId|12"}));

    // A notice: one OK, answered as a confirm with the same list would be.
    post("game.ui.showmessage", "queued behind nothing");
    press("show_message", "process");
    // The notice is a named local because its address is posted and it has to live through the
    // call.
    std::vector<std::string> notice{"Noted", "VxUIAreaTransfer_sendAreaTransferId", "7"};
    postNotification("game.ui.showmessage.notify", &notice);
    EXPECT_TRUE(visible("btn_ok_center"));
    EXPECT_FALSE(visible("btn_cancel"));
    press("show_message", "process");
    // The confirm's answer is already in `answered`, so the notice's answer is the last entry.
    EXPECT_EQ(answered.back(), "Noted|VxUIAreaTransfer_sendAreaTransferId|7");
}

TEST_F(MessageBox, AConfirmWithAPlainMessageWaitingIsAnsweredAndThenTheMessageShows) {
    answers("BASE::demoCALLBACK", true);
    confirmRequest({"Sure?", "BASE::demoCALLBACK", "Yes", "No", " ", " ", " ", " "});
    post("game.ui.showmessage", "meanwhile");
    EXPECT_EQ(content(), "Sure?") << "a plain message waits behind a request";
    press("show_message", "process");
    EXPECT_EQ(answered, (std::vector<std::string>{"true"})) << "the player's OK is not lost";
    EXPECT_TRUE(box->shown());
    EXPECT_EQ(content(), "meanwhile");
    // The first OK used up the pending answer. The next OK only dismisses "meanwhile", and the
    // count of answers stays at one.
    EXPECT_FALSE(box->answerPending());
    press("show_message", "process");
    EXPECT_EQ(answered.size(), 1u);
}

TEST_F(MessageBox, ColourTagsColourTheRichTextAndTheLabelHoldsThePlainText) {
    post("game.ui.showmessage", "Lost [ff0000]everything# today");
    EXPECT_EQ(content().find("[ff0000]"), std::string::npos) << "the label holds the text without its tag";
    auto* rich = dynamic_cast<e2d::ui::RichText*>(node("show_message", "text_content_richText"));
    ASSERT_NE(rich, nullptr);
    EXPECT_TRUE(rich->isVisible());
    bool red = false;
    // The tagged word has to be an element of its own, without its neighbours or the closing "#".
    // Elements that are not text fail the cast and are passed over.
    for (const auto& element : rich->getElements()) {
        auto* run = dynamic_cast<e2d::ui::RichElementText*>(element.get());
        red = red || (run && run->getText() == "everything" && run->getColor() == e2d::Color3B(255, 0, 0));
    }
    EXPECT_TRUE(red) << "the tagged word is red";
}

TEST_F(MessageBox, ClearClosesTheBoxAndDropsWhatWaits) {
    // "a" is on display while "b" and "c" wait, so the clear has both a shown message and a queue
    // to remove.
    for (const char* text : {"a", "b", "c"}) post("game.ui.showmessage", text);
    postNotification("game.ui.clear.showmessage", nullptr);
    run(0.5f);
    EXPECT_FALSE(box->shown());
    EXPECT_EQ(box->waiting(), 0u);
    // A new message shows at once and a single OK closes the box, which could not happen if "b" or
    // "c" were still queued.
    post("game.ui.showmessage", "alone");
    EXPECT_EQ(content(), "alone");
    press("show_message", "process");
    run(0.5f);
    EXPECT_FALSE(box->shown());
}

TEST_F(MessageBox, TheSkeletonsConfirmAlwaysAnswersAFlagAndItsDataFormTheList) {
    // The module is registered under its name before show() asks for it by that name.
    mgr()->registerModule("asker", vxScreenFactory<Asker>);
    mgr()->show("asker");
    auto* asker = screen<Asker>("asker");
    ASSERT_NE(asker, nullptr);
    std::vector<bool> flags;
    // The callback holds `flags` by reference, so the request has to be answered while this test's
    // locals are alive. Unlike a plain three-entry list, cancel calls back here, with false.
    asker->confirm("Drop it?", [&](bool yes) { flags.push_back(yes); });
    EXPECT_EQ(label("text_sure_name"), getStrData("btn_shre"));
    press("show_message", "cancel");
    asker->confirm("Drop it?", [&](bool yes) { flags.push_back(yes); });
    press("show_message", "process");
    EXPECT_EQ(flags, (std::vector<bool>{false, true}));

    std::vector<std::string> back;
    // The data form hands back the list as it was sent, with the key already expanded to
    // "VxUIAsker_go".
    asker->confirmWithData({"Go?", asker->key("go"), "42"}, [&](const std::vector<std::string>& list) { back = list; });
    press("show_message", "process");
    EXPECT_EQ(back, (std::vector<std::string>{"Go?", "VxUIAsker_go", "42"}));
}
