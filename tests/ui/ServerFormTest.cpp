// Server form specs: choosing the screen, the records each element becomes, malformed and
// oversized elements skipped while the rest of the form stands, and the answers sent back.

#include "UIFixture.h"

#include "ui/VxUIServerForm.h"

#include "NodeMetadata.h"

#include "AllocationHooks.h"

#include <cfloat>

using namespace uitest;

namespace {

// The world client's side: records what is sent, serves node metadata.
class FakeFormClient : public VxFormSpecClient {
public:
    // One entry for a call to either send override, in call order. The target is packed into one
    // string so a test checks route, position and form name in a single comparison: node (7, 8, 9)
    // with an empty form name reads "node:7,8,9:", and the last colon stays.
    struct Sent {
        std::string to; // "inventory:<form>" or "node:x,y,z:<form>"
        std::map<std::string, std::string> fields;
    };
    void sendInventoryFields(const std::string& formName,
                             const std::map<std::string, std::string>& fields) override {
        sent.push_back({"inventory:" + formName, fields});
    }
    void sendNodemetaFields(v3s16 p, const std::string& formName,
                            const std::map<std::string, std::string>& fields) override {
        sent.push_back({"node:" + std::to_string(p.X) + "," + std::to_string(p.Y) + "," +
                            std::to_string(p.Z) + ":" + formName,
                        fields});
    }
    // Hands out a borrowed pointer, while the map keeps ownership. It looks up with find rather
    // than operator[], so asking for an unknown position returns null and adds no entry.
    NodeMetadata* getNodeMetadata(v3s16 p) override {
        auto it = metas.find(p);
        return it == metas.end() ? nullptr : it->second.get();
    }
    std::vector<Sent> sent;
    std::map<v3s16, std::unique_ptr<NodeMetadata>, V3s16Less> metas;
};

class FormSpec : public UIFixture {
protected:
    // The form object is a singleton, so it must be pointed at this test's client before anything
    // is shown. The three node events carry a v3s16 pointer instead of text, which is why they get
    // observers of their own and are not in the watched list.
    void SetUp() override {
        UIFixture::SetUp();
        form()->setClient(&client);
        for (const char* n : {"game.ui.show", "game.ui.hide", "game.ui.refreshcommonui.net"}) watch(n);
        addObserver("game.ui.refreshcommonui", [this](void* p) { nodePosts.push_back(*static_cast<v3s16*>(p)); }, this);
        addObserver("game.ui.set.travelnet", [this](void* p) { nodePosts.push_back(*static_cast<v3s16*>(p)); }, this);
        addObserver("game.ui.respawnbox", [this](void* p) { nodePosts.push_back(*static_cast<v3s16*>(p)); }, this);
    }
    // The singleton outlives the fixture, so the client pointer is taken back before the client
    // member is destroyed. Reading the pending text empties it, which keeps a form shown in one
    // test from being handed over in the next. The form name is not reset here.
    void TearDown() override {
        form()->setClient(nullptr);
        std::string text, ui;
        form()->getformspec_string(text, ui);
        UIFixture::TearDown();
    }
    static VxUIFormSpec* form() { return VxUIFormSpec::getInstance(); }
    // Parses text handed in directly, without a node. Both vectors are emptied first, so the sizes
    // and indexes a test checks belong to this text alone.
    void parse(const std::string& text, const NodeMetadata* meta = nullptr) {
        fields.clear();
        lists.clear();
        form()->getFiles(fields, lists, text, meta);
    }
    // For a button the label doubles as the answer's value: button("ok", "Again") is sent as ok =
    // "Again".
    VxFieldSpec button(const std::string& name, const std::string& label) {
        VxFieldSpec f;
        f.kind = VxFieldSpec::KIND_BUTTON;
        f.name = name;
        f.label = label;
        return f;
    }

    FakeFormClient client;
    std::vector<VxFieldSpec> fields;
    std::vector<VxListDrawSpec> lists;
    // Shared by the three node observers, so it holds positions in posting order but not which
    // event brought them.
    std::vector<v3s16> nodePosts;
};

} // namespace

TEST_F(FormSpec, TheScreenComesFromUibelongtoOrIsTheCommonOne) {
    struct Case {
        std::string text;
        std::string shown;
        // True when the text waits to be fetched with getformspec_string, which holds for a screen
        // named by uibelongto. The common screen leaves nothing waiting.
        bool pending;
    };
    // The third case also covers trimming: the element may follow a space, and " chest " names the
    // screen "chest".
    const Case cases[] = {
        {"formspec_version[2]uibelongto[bag]", "bag", true},
        {"uibelongto[bag]", "bag", true},
        {"size[8,9] uibelongto[ chest ]list[current_name;main;0,0;8,4;]", "chest", true},
        {"size[8,9]list[current_name;main;0,0;8,4;]", "common_ui", false},
    };
    for (const Case& c : cases) {
        posted.clear();
        form()->showUImgr(c.text, std::string("form1"));
        ASSERT_EQ(posted.size(), 2u) << c.text;
        // The order of the posts is part of the check: the screen is shown first, then its text is
        // posted.
        EXPECT_EQ(posted[0], std::make_pair(std::string("game.ui.show"), c.shown)) << c.text;
        EXPECT_EQ(posted[1], std::make_pair(std::string("game.ui.refreshcommonui.net"), c.text));
        EXPECT_EQ(form()->getFormName(), "form1");
        std::string text, ui;
        form()->getformspec_string(text, ui);
        EXPECT_EQ(text, c.pending ? c.text : "") << c.text;
        EXPECT_EQ(ui, c.pending ? c.shown : "");
        // The first read clears both the text and the screen name, so a second read without a new
        // form gives an empty text.
        form()->getformspec_string(text, ui);
        EXPECT_EQ(text, "") << "handed over once";
    }
}

TEST_F(FormSpec, CloseuiHidesItsScreenAndShowsNothing) {
    // The uibelongto after closeui is ignored, so the single post is the hide. The form name is
    // stored all the same.
    form()->showUImgr("closeui[bag]uibelongto[shop]", std::string("f2"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_pair(std::string("game.ui.hide"), std::string("bag")));
    EXPECT_EQ(form()->getFormName(), "f2");
    std::string target;
    // Same two elements in the other order. The count stays 1 because posted still holds the hide
    // from the first call and openUIName adds none.
    form()->openUIName("uibelongto[shop]closeui[bag]", target);
    EXPECT_EQ(target, "shop") << "the first identifying element decides";
    EXPECT_EQ(posted.size(), 1u) << "the later closeui is not looked at";
}

TEST_F(FormSpec, NodeFormsPostTheNodePosition) {
    const v3s16 p(3, -4, 5);
    // The singleton may still carry a name from an earlier test, so the test compares with
    // whatever stood before instead of assuming it is empty.
    const std::string formName = form()->getFormName();
    form()->showUImgr(std::string("size[8,9]"), p);
    // The position overload posts the show event but not the watched text refresh, hence one entry
    // here where a named form gives two.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].second, "common_ui");
    ASSERT_EQ(nodePosts.size(), 1u);
    EXPECT_EQ(nodePosts[0], p);
    posted.clear();
    nodePosts.clear();
    form()->showUImgr(std::string("uibelongto[travelnet]"), p);
    EXPECT_EQ(posted[0].second, "travelnet");
    EXPECT_EQ(nodePosts, (std::vector<v3s16>{p, p})) << "travel net and respawn box";
    EXPECT_EQ(form()->getFormName(), formName) << "node forms leave the form name";
}

TEST_F(FormSpec, ListsBecomeListSpecs) {
    const v3s16 node(1, 2, 3);
    client.metas[node] = std::make_unique<NodeMetadata>(nullptr);
    client.metas[node]->setString("formspec", "list[current_name;main;0,1;8,4;]list[player:bob;bag;1.5,2;4,2;3]");
    // This overload takes the text from the node's "formspec" metadata, fetched through the
    // client. It also makes the node the form's position, which is what current_name resolves to
    // below.
    form()->getFiles(fields, lists, node);
    EXPECT_EQ(form()->getNodePos(), node);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].location.type, InventoryLocation::NODEMETA);
    EXPECT_EQ(lists[0].location.p, node);
    EXPECT_EQ(lists[0].location.name, "");
    EXPECT_EQ(lists[0].listName, "main");
    EXPECT_EQ(lists[0].pos, v2f(0, 1));
    EXPECT_EQ(lists[0].geom, v2s16(8, 4));
    EXPECT_EQ(lists[0].startIndex, 0);
    EXPECT_EQ(lists[1].location.type, InventoryLocation::PLAYER);
    EXPECT_EQ(lists[1].location.name, "bob");
    EXPECT_EQ(lists[1].pos, v2f(1.5f, 2));
    EXPECT_EQ(lists[1].startIndex, 3);

    // The two parts after the spacing are accepted in either order: "10;2,1" and "2,1;7" both give
    // a view of 2 by 1, with starts 10 and 7. The part with a comma is the view size.
    parse("boxlist[context;main;0,0;4,3;5,6;10;2,1]boxlist[context;main;0,0;4,3;5,6;2,1;7]");
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].location.type, InventoryLocation::UNDEFINED);
    EXPECT_EQ(lists[0].spacing, v2s32(5, 6));
    EXPECT_EQ(lists[0].startIndex, 10);
    EXPECT_EQ(lists[0].viewSize, v2s16(2, 1));
    EXPECT_EQ(lists[1].startIndex, 7);
    EXPECT_EQ(lists[1].viewSize, v2s16(2, 1));
}

TEST_F(FormSpec, BadListsAreRejectedAndTheRestOfTheFormStands) {
    struct Case {
        std::string element;
        bool logged;
    };
    // Columns are stored in 16 signed bits. If 99999 were narrowed without a check it would become
    // 99999 - 65536 - 65536 = -31073, so the range has to be tested on the wide value.
    const Case cases[] = {
        {"list[context;main;0,0;-1,4]", true},                  // negative columns
        {"list[context;main;0,0;4,4;-2]", true},                // negative start
        {"list[nodemeta:1,2;main;0,0;4,4]", true},              // not an inventory location
        {"list[context;main;0,0;1000,1000;]", true},            // a million slots
        {"list[context;main;0,0;99999,2;]", true},              // columns beyond 16 bits
        {"list[context;main;0,0;4,4;0;x]", true},               // too many parts for version 0
        {"list[context;main;0,0]", true},                       // too few
        {"boxlist[context;main;0,0;4,4]", true},
    };
    for (const Case& c : cases) {
        logLines.clear();
        // The element already ends in "]", so the one added here leaves an empty element before
        // the button. That must be passed over without a record, or the count of one field would
        // not hold.
        parse(c.element + "]button[1,1;2,1;ok;OK]");
        EXPECT_TRUE(lists.empty()) << c.element;
        EXPECT_EQ(fields.size(), 1u) << c.element << ": the button still stands";
        // Elements are cut at "]", so the line shows the element without it.
        EXPECT_EQ(logged("element: '" + c.element.substr(0, c.element.size() - 1) + "'"), c.logged)
            << c.element;
    }
    parse("list[context;main;0,0;-1,4]");
    EXPECT_TRUE(logged("Invalid list element: 'list[context;main;0,0;-1,4'"));
    // The same six parts that version 0 rejects in the table above; the version element has to
    // come first for the list to be read under the looser rule.
    parse("formspec_version[2]list[context;main;0,0;4,4;0;x]");
    EXPECT_EQ(lists.size(), 1u) << "later versions may carry more parts";
    // 64 * 64 = 4096 slots, against the 1000 * 1000 rejected above.
    parse("list[context;main;0,0;64,64;]");
    EXPECT_EQ(lists.size(), 1u) << "4096 slots are allowed";
}

TEST_F(FormSpec, ButtonsFieldsLabelsAndTheOtherDrawnElements) {
    // Nine records come from ten elements: the two-line label gives two, while the button with the
    // bare "[" and the checkbox give none.
    parse("button_exit[1,2;3,1;ok;OK]button_disable[0,0;1,1;no;No]button[0,0;1,1;b;a[b]"
          "button[0,0;1,1;esc;a\\[b]label[1,1;a\nb]label_plus[2,3;hi;18;ff8800]uititle[My Title]"
          "loadingbar[2.5]imagebg[0,0;8,9;bg\\_x.png]checkbox[0,0;c;C;true]");
    ASSERT_EQ(fields.size(), 9u) << "the checkbox draws nothing here";
    const VxFieldSpec& ok = fields[0];
    EXPECT_EQ(ok.kind, VxFieldSpec::KIND_BUTTON);
    EXPECT_EQ(ok.name, "ok");
    EXPECT_EQ(ok.label, "OK");
    EXPECT_EQ(ok.pos, v2f(1, 2));
    EXPECT_EQ(ok.size, v2f(3, 1));
    EXPECT_TRUE(ok.isExit);
    EXPECT_FALSE(ok.isDisabled);
    // Ids start at 258 and rise by one with each field record, so the second record has 259.
    EXPECT_EQ(ok.id, 258);
    EXPECT_TRUE(fields[1].isDisabled);
    EXPECT_EQ(fields[1].id, 259);
    EXPECT_EQ(fields[2].name, "esc") << "an unescaped \"[\" in a label drops that button";
    EXPECT_EQ(fields[2].label, "a[b");
    EXPECT_EQ(fields[3].kind, VxFieldSpec::KIND_LABEL);
    EXPECT_EQ(fields[3].label, "a");
    EXPECT_EQ(fields[4].label, "b");
    EXPECT_EQ(fields[4].pos, v2f(1, 1)) << "every line at the element's position";
    EXPECT_EQ(fields[5].fontSize, 18);
    EXPECT_EQ(fields[5].textColor, 0xff8800u);
    // A plain label carries no size, and -1 marks that; label_plus sets its own, 18 above.
    EXPECT_EQ(fields[3].fontSize, -1);
    EXPECT_EQ(fields[6].kind, VxFieldSpec::KIND_TITLE);
    EXPECT_EQ(fields[6].label, "My Title");
    EXPECT_EQ(fields[7].kind, VxFieldSpec::KIND_LOADINGBAR);
    EXPECT_FLOAT_EQ(fields[7].value, 2.5f);
    EXPECT_EQ(fields[8].kind, VxFieldSpec::KIND_IMAGEBG);
    EXPECT_EQ(fields[8].name, "bg_x.png");
    EXPECT_EQ(fields[8].size, v2f(8, 9));
}

TEST_F(FormSpec, InputFieldsResolveMetadataThenUnescape) {
    NodeMetadata meta(nullptr);
    meta.setString("text", "${inner}");
    meta.setString("inner", "hello\\;there");
    meta.setString("deep", "${deeper}");
    meta.setString("deeper", "${deepest}");
    meta.setString("deepest", "too far");
    // A field has a short shape, name;label;default, and a long one with position and size in
    // front. The short shape tolerates a fourth part, while two parts are too few, so four of
    // these five elements give a record.
    parse("field[name;Your \\[name\\];${text}]field[1,2;3,1;pw;Pass;x]field[a;b;${deep};4th]field[a;b]"
          "textarea[0,0;4,2;note;Note;${missing}]",
          &meta);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].kind, VxFieldSpec::KIND_FIELD);
    EXPECT_EQ(fields[0].name, "name");
    EXPECT_EQ(fields[0].label, "Your [name]");
    // "${text}" gives "${inner}", which gives "hello\;there". Unescaping comes last, so the
    // escaped semicolon inside the metadata ends up as plain text and does not split the element.
    EXPECT_EQ(fields[0].defaultText, "hello;there") << "followed twice, then unescaped";
    EXPECT_EQ(fields[0].size, v2f(0, 0));
    EXPECT_EQ(fields[1].pos, v2f(1, 2));
    EXPECT_EQ(fields[1].name, "pw");
    // "${deep}" gives "${deeper}", which gives "${deepest}", and there it stops. The limit also
    // keeps values that refer to each other from looping.
    EXPECT_EQ(fields[2].defaultText, "${deepest}") << "at most twice";
    EXPECT_EQ(fields[3].name, "note");
    EXPECT_EQ(fields[3].defaultText, "");
    EXPECT_TRUE(logged("Invalid field element: 'field[a;b'"));
}

TEST_F(FormSpec, IconListsAndNumbersOutOfRange) {
    // Entries are separated by "^", so "^^" holds an empty one and x=1 behind it is not read. The
    // second list leaves out the last part, and its value falls back to 0.
    parse("iconlist[0,0;4,1;1;default:dirt=3^default:stone=5^^x=1;1.5]iconlist[1,1;2,2;0;a=1]");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].kind, VxFieldSpec::KIND_ICONLIST);
    EXPECT_TRUE(fields[0].iconFlag);
    ASSERT_EQ(fields[0].items.size(), 2u) << "reading stops at the empty entry";
    EXPECT_EQ(fields[0].items[1].name, "default:stone");
    EXPECT_EQ(fields[0].items[1].count, 5);
    EXPECT_FLOAT_EQ(fields[0].value, 1.5f);
    EXPECT_FALSE(fields[1].iconFlag);
    EXPECT_FLOAT_EQ(fields[1].value, 0.f);

    // Numbers outside their type's range are clamped to its nearest end instead of wrapping: the
    // nine-digit colour 1ffffffff becomes ffffffff, and the font size stops at 32767.
    parse("button[1e300,-1e300;nan,inf;b;B]label_plus[0,0;t;99999999999;1ffffffff]"
          "list[context;m;0,0;2,2;99999999999]");
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].pos, v2f(FLT_MAX, -FLT_MAX));
    EXPECT_EQ(fields[0].size.X, 0.f) << "not a number reads 0";
    EXPECT_EQ(fields[1].fontSize, 32767);
    EXPECT_EQ(fields[1].textColor, 0xffffffffu);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].startIndex, INT32_MAX);

    // The first three texts need only be walked to the end. Since parse empties the vectors, the
    // two checks below look at the result of the last one.
    parse("");
    parse("]]]");
    parse("[[[");
    parse("unknown[1;2;3]size[");
    EXPECT_TRUE(fields.empty());
    EXPECT_TRUE(lists.empty());
}

TEST_F(FormSpec, AFormMakesABoundedNumberOfRecordsWhateverItsLength) {
    const size_t most = VxUIFormSpec::kMaxFormRecords;
    auto repeat = [](const std::string& piece, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += piece;
        return out;
    };
    // One label of many lines: the first lines only, and the element after it still counts.
    parse("label[1,2;" + repeat("l\n", 5000) + "]button[0,0;1,1;b;B]");
    // The label stops at its own line limit, well before the form's, which leaves room for the
    // button: the limit plus one.
    ASSERT_EQ(fields.size(), VxUIFormSpec::kMaxLabelLines + 1);
    EXPECT_EQ(fields[0].label, "l");
    EXPECT_EQ(fields[0].pos, v2f(1, 2));
    EXPECT_EQ(fields.back().kind, VxFieldSpec::KIND_BUTTON);

    // Records past the form's limit are dropped, fields and lists together, and said once;
    // a later "closeui" still hides its screen.
    posted.clear();
    // With the limit at 1024 this makes 924 buttons and 100 lists. The other 200 lists and the 50
    // labels go over it, which is the 250 in the log line.
    parse(repeat("button[0,0;1,1;b;B]", most - 100) + repeat("list[context;main;0,0;1,1;]", 300) +
          repeat("label[0,0;x]", 50) + "closeui[bag]");
    EXPECT_EQ(fields.size() + lists.size(), most);
    EXPECT_EQ(lists.size(), 100u);
    // Lists take no ids: 924 fields end at 258 + 924 - 1 = 1181.
    EXPECT_EQ(fields.back().id, 258 + static_cast<int32_t>(fields.size()) - 1);
    EXPECT_TRUE(logged("Form has more than 1024 records: 250 dropped"));
    EXPECT_EQ(postsOf("game.ui.hide"), 1);
    // Each call is a form of its own.
    parse("button[0,0;1,1;b;B]");
    EXPECT_EQ(fields.size(), 1u);

    parse("iconlist[0,0;1,1;0;" + repeat("a=1^", 1000) + ";1]");
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].items.size(), VxUIFormSpec::kMaxIconListEntries);

    // Long runs of delimiters are walked, never cut into a string object per byte.
    const size_t length = 1u << 20;
    // One text of about a mebibyte for each delimiter the parser cuts at: "]", newline, ";", "[",
    // and the "=" and "^" of icon entries.
    for (const std::string& text : {std::string(length, ']'), "label[0,0;" + std::string(length, '\n') + "]",
                                    "button[" + std::string(length, ';') + "]", "x[" + std::string(length, '[') + "]",
                                    "iconlist[0,0;1,1;0;" + repeat("=^", length / 2) + ";1]"}) {
        // Names the case by its first 12 bytes, so a failure does not print a mebibyte of text.
        SCOPED_TRACE(text.substr(0, 12));
        v2f size;
        int sizeType = 0;
        // Covers the three functions that walk a whole form text. It is stopped before the
        // expectations so their own allocations are not counted.
        vxtest::AllocationWatch watch;
        parse(text);
        VxUIFormSpec::isExplicitSize(text, size, sizeType);
        std::string target;
        form()->openUIName(text, target);
        watch.stop();
        EXPECT_LE(fields.size(), most);
        // A std::string object commonly takes 24 or 32 bytes, so a vector with one per delimiter
        // would need 24 MiB or more for the single-delimiter texts, far above this limit of about
        // 2 MiB.
        EXPECT_LT(watch.largest(), 2 * text.size()) << "no allocation far beyond the text itself";
    }
}

TEST_F(FormSpec, ExplicitSizeAndTheSyntaxHelpers) {
    v2f size;
    int type = -1;
    EXPECT_TRUE(VxUIFormSpec::isExplicitSize("size[8,9]sizetype[2]size[10,11.5]", size, type));
    EXPECT_EQ(size, v2f(10, 11.5f)) << "the last wins";
    EXPECT_EQ(type, 2);
    // The type still holds 2 from the call before, so reading 0 shows that a text without sizetype
    // resets it. An empty height reads 0.
    EXPECT_TRUE(VxUIFormSpec::isExplicitSize("size[7,]", size, type));
    EXPECT_EQ(size, v2f(7, 0));
    EXPECT_EQ(type, 0);
    // Without a comma the element does not count as a size.
    EXPECT_FALSE(VxUIFormSpec::isExplicitSize("size[7]label[0,0;x]", size, type));

    // Splitting leaves the backslash in place and does not cut at the delimiter after it;
    // unescaping is a later step. A delimiter at the end yields a last empty piece, and an empty
    // text yields one empty piece rather than none.
    EXPECT_EQ(VxUIFormSpec::vxsplit("a]b\\]c]", ']'), (std::vector<std::string>{"a", "b\\]c", ""}));
    EXPECT_EQ(VxUIFormSpec::vxsplit("", ';'), std::vector<std::string>{""});
    size_t count = 0;
    // At most two pieces are returned, but the count covers the whole text: "a", "b\;c", "" and
    // "d\" make 4. A caller can thus check the number of parts without storing them.
    EXPECT_EQ(VxUIFormSpec::vxsplitFirst("a;b\\;c;;d\\", ';', 2, count), (std::vector<std::string>{"a", "b\\;c"}));
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(VxUIFormSpec::vxsplitFirst("a;b", ';', 5, count), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(count, 2u);
    // An escaped backslash becomes one, and a lone backslash at the end is dropped.
    EXPECT_EQ(VxUIFormSpec::unescape_string("a\\\\b\\"), "a\\b");
    EXPECT_TRUE(VxUIFormSpec::is_number("0123"));
    EXPECT_FALSE(VxUIFormSpec::is_number("-1"));
    EXPECT_FALSE(VxUIFormSpec::is_number(""));
    EXPECT_EQ(VxUIFormSpec::trim(" \t x y \n"), "x y");
    // Takes the element as it stands after cutting at "]", so no closing bracket is expected, and
    // at least one digit must follow the "[".
    EXPECT_TRUE(VxUIFormSpec::parseVersionDirect("formspec_version[12"));
    EXPECT_FALSE(VxUIFormSpec::parseVersionDirect("formspec_version["));
    EXPECT_FALSE(VxUIFormSpec::parseVersionDirect("formspec_version[2a"));
}

TEST_F(FormSpec, AnswersGoToTheServerFormOrToTheNode) {
    const v3s16 node(7, 8, 9);
    VxFieldSpec field;
    field.kind = VxFieldSpec::KIND_FIELD;
    field.name = "name";
    field.defaultText = "typed";
    VxFieldSpec label;
    label.kind = VxFieldSpec::KIND_LABEL;
    label.name = "ignored";
    const std::vector<VxFieldSpec> answer{button("ok", "OK"), field, label, button("ok", "Again")};

    // The fourth argument adds quit = "true" and the fifth picks the inventory route over the
    // node. Buttons answer with their label, fields with their default text.
    form()->acceptInput(node, answer, "", true, false);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].to, "node:7,8,9:");
    EXPECT_EQ(client.sent[0].fields, (std::map<std::string, std::string>{
                                         {"quit", "true"}, {"ok", "Again"}, {"name", "typed"}}))
        << "a later field of the same name wins; labels send nothing";

    form()->acceptInput(node, answer, "/say hi", false, false);
    EXPECT_EQ(client.sent[1].fields, (std::map<std::string, std::string>{{"text", "/say hi"}}))
        << "a text is sent alone";

    // Showing a form by name is what sets the target of the inventory answers below. The node is
    // still passed in but goes unused while a name is set.
    form()->showUImgr(std::string("uibelongto[bag]"), std::string("bagform"));
    form()->acceptInput(node, answer, "", false, true);
    EXPECT_EQ(client.sent[2].to, "inventory:bagform");
    form()->acceptQuit(node, true);
    EXPECT_EQ(client.sent[3].to, "inventory:bagform");
    // Quitting sends closeui, a different key from the quit that acceptInput adds.
    EXPECT_EQ(client.sent[3].fields, (std::map<std::string, std::string>{{"closeui", "true"}}));
    form()->acceptQuit(node, false);
    EXPECT_EQ(client.sent[4].to, "node:7,8,9:");

    // Replaces "bagform" with an empty name, so the inventory route has no target any more.
    form()->showUImgr(std::string("size[1,1]"), std::string(""));
    form()->acceptInput(node, answer, "", false, true);
    // Entries 0 to 4 come from the calls above, so a count of 5 means this one added nothing.
    EXPECT_EQ(client.sent.size(), 5u) << "an inventory form without a name sends nothing";
    form()->acceptQuit(node, true);
    EXPECT_EQ(client.sent[5].to, "node:7,8,9:") << "quitting falls back to the node";
}
