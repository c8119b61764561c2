/*
 * Turns the form text of a server or a node into drawable records and sends the player's answers
 * back through the client. showUImgr scans the text for its target screen, keeps the text and
 * target as a pending pair for a named screen, and posts the notifications that open it;
 * getformspec_string then hands that pair over once. getFiles cuts the text at each unescaped "]"
 * and parseElement appends fields and lists. The form name kept by showUImgr and the node position
 * kept by getFiles are shared state that later calls read, so they must be set first.
 */
#include "VxUIServerForm.h"

#include "VxUILog.h"

#include "app/core/VxNotificationCenter.h"
#include "VxUINotes.h"

#include "NodeMetadata.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

// A diagnostic line names the element; a long or binary one is cut and made printable.
std::string printable(const std::string& text)
{
    constexpr size_t kMax = 200;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kMax; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
    }
    if (text.size() > kMax)
        out += "...";
    return out;
}

void invalid(const std::string& type, const std::string& element)
{
    vxUILog("Invalid %s element: '%s'", type.c_str(), printable(element).c_str());
}

// Decimal floating-point, as written; out of range or not a number reads as the nearest
// float or 0.
float readFloat(const std::string& text)
{
    // strtod stops at the first character that does not fit, so "1.5abc" reads 1.5 and "abc" reads
    // 0. NaN needs its own test because it compares false with both limits below, and those limits
    // keep the cast to float in range.
    const double v = std::strtod(text.c_str(), nullptr);
    if (std::isnan(v))
        return 0.f;
    if (v > FLT_MAX)
        return FLT_MAX;
    if (v < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(v);
}

// Read like a float and cut to 16 bits (toward zero), clamped.
int16_t readFloatS16(const std::string& text)
{
    const double v = std::strtod(text.c_str(), nullptr);
    if (std::isnan(v))
        return 0;
    // Clamped before the cast, since converting an out-of-range double to int16_t is undefined.
    // "40000" gives 32767, "2.9" gives 2 and "-2.9" gives -2.
    if (v >= 32767.0)
        return 32767;
    if (v <= -32768.0)
        return -32768;
    return static_cast<int16_t>(v);
}

// Decimal integer as atoi reads it (blanks, sign, digits), clamped to 32 bits.
int32_t readInt(const std::string& text)
{
    errno = 0;
    // strtoll stops at its own 64-bit limits when there are too many digits, so even a very long
    // number ends up at the 32-bit limit below. "12abc" reads 12 and an empty text reads 0.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

int16_t readIntS16(const std::string& text)
{
    const int32_t v = readInt(text);
    return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

uint32_t readHex(const std::string& text)
{
    // Keeps the low 32 bits of a longer number: "1FF00FF00" gives FF00FF00.
    return static_cast<uint32_t>(std::strtoull(text.c_str(), nullptr, 16));
}

// Where the piece that starts at `at` ends: at the next delimiter that no backslash makes
// ordinary, or at the end of the text. A piece is the text between, backslashes included.
size_t pieceEnd(const std::string& text, size_t at, char delimiter)
{
    for (size_t i = at; i < text.size(); ++i) {
        // Steps over the character after a backslash, whatever it is. In "a\]b]c" a search for ']'
        // from 0 passes the one at index 2 and returns 4. A backslash at the very end runs the
        // loop out, and the size of the text is returned.
        if (text[i] == '\\')
            ++i;
        else if (text[i] == delimiter)
            return i;
    }
    return text.size();
}

// The piece at `at`; `at` moves to the next piece, or to npos after the last. Walking a text
// this way holds one piece at a time, however many delimiters it has.
std::string nextPiece(const std::string& text, size_t& at, char delimiter)
{
    const size_t end = pieceEnd(text, at, delimiter);
    std::string piece = text.substr(at, end - at);
    // A delimiter at the end leaves `at` equal to the size, which is not npos, so the walk yields
    // one more, empty piece: "a,b," gives "a", "b" and "". An empty text gives one empty piece.
    // Callers must stop at npos, as substr would throw on it.
    at = end < text.size() ? end + 1 : std::string::npos;
    return piece;
}

// The two halves of "a,b"; a missing half is empty.
std::pair<std::string, std::string> pairOf(const std::string& text)
{
    size_t count = 0;
    // Pieces after the second are ignored: "1,2,3" gives "1" and "2". The split returns at least
    // one piece, even for an empty text, so pieces[0] exists.
    std::vector<std::string> pieces = VxUIFormSpec::vxsplitFirst(text, ',', 2, count);
    return {pieces[0], pieces.size() > 1 ? pieces[1] : std::string()};
}

v2f readV2f(const std::string& text)
{
    const auto [x, y] = pairOf(text);
    return v2f(readFloat(x), readFloat(y));
}

v2s16 readGeom(const std::string& text)
{
    const auto [x, y] = pairOf(text);
    // Read through the float form, so a fraction is cut and not refused: "8.9,4" gives 8 by 4.
    return v2s16(readFloatS16(x), readFloatS16(y));
}

// What follows the element's "[" in its first ";"-part.
std::string afterBracket(const std::string& part)
{
    const size_t bracket = part.find('[');
    // The first part still carries the type: "list[context" gives "context". A part without a
    // bracket comes back whole.
    return bracket == std::string::npos ? part : part.substr(bracket + 1);
}

// "${key}" stands for the metadata string of key, followed at most twice.
std::string resolveMeta(std::string text, const NodeMetadata* meta)
{
    if (!meta)
        return text;
    // A key's string may itself be "${other}", which the second round looks up; a third level
    // stays as written. The fixed bound also ends the walk when a key refers to itself.
    for (int i = 0; i < 2; ++i) {
        // The length test comes first so that back() never sees an empty text and size() - 3 below
        // cannot wrap around.
        if (text.size() < 3 || text.compare(0, 2, "${") != 0 || text.back() != '}')
            break;
        text = meta->getString(text.substr(2, text.size() - 3));
    }
    return text;
}

// The first `most` lines of a text (cut at line breaks).
std::vector<std::string> lines(const std::string& text, size_t most)
{
    std::vector<std::string> out;
    // An empty text still gives one empty line, and a break at the end adds an empty last line.
    // Stopping at `most` bounds the work as well as the result.
    for (size_t at = 0; at != std::string::npos && out.size() < most;) {
        const size_t end = text.find('\n', at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : end + 1;
    }
    return out;
}

} // namespace

VxUIFormSpec* VxUIFormSpec::getInstance()
{
    // Created on first use and never deleted, so the pointer stays valid until the process ends.
    static VxUIFormSpec* instance = new VxUIFormSpec();
    return instance;
}

// ---- Helpers ----------------------------------------------------------------------------

std::string VxUIFormSpec::trim(const std::string& text)
{
    const char* space = " \t\n\r\f\v";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

bool VxUIFormSpec::is_number(const std::string& text)
{
    // Accepts digits only, so "", "-1" and "1.5" are not numbers. There is no limit on length;
    // readInt clamps what passes.
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::vector<std::string> VxUIFormSpec::vxsplit(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    for (size_t at = 0; at != std::string::npos;)
        pieces.push_back(nextPiece(text, at, delimiter));
    return pieces;
}

std::vector<std::string> VxUIFormSpec::vxsplitFirst(const std::string& text, char delimiter, size_t most,
                                                    size_t& count)
{
    std::vector<std::string> pieces;
    count = 0;
    for (size_t at = 0; at != std::string::npos; ++count) {
        // Past `most` pieces the walk goes on only to count, without copying text. "a;b;c" with
        // most 2 gives {"a", "b"} and count 3, which lets callers check the real number of parts.
        if (pieces.size() < most) {
            pieces.push_back(nextPiece(text, at, delimiter));
        } else {
            const size_t end = pieceEnd(text, at, delimiter);
            at = end < text.size() ? end + 1 : std::string::npos;
        }
    }
    return pieces;
}

std::string VxUIFormSpec::unescape_string(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Drops one backslash and keeps the next character as it is, so "a\;b" becomes "a;b"
            // and a doubled backslash becomes one. A lone backslash at the end disappears.
            if (i + 1 < text.size())
                out += text[++i];
        } else {
            out += text[i];
        }
    }
    return out;
}

bool VxUIFormSpec::parseVersionDirect(const std::string& element)
{
    size_t count = 0;
    std::vector<std::string> pieces = vxsplitFirst(element, '[', 2, count);
    // The count is tested first, so pieces[1] exists when it is read. "formspec_version[2" passes;
    // a second bracket or a non-digit in the number makes it an ordinary element.
    return count == 2 && trim(pieces[0]) == "formspec_version" && is_number(pieces[1]);
}

// ---- Finding the screen -----------------------------------------------------------------

void VxUIFormSpec::parseTypeDirect(const std::string& element, std::string& text, int& number)
{
    if (element.empty() || element.find('[') == std::string::npos) {
        text.clear();
        number = 0;
        return;
    }
    size_t count = 0;
    std::vector<std::string> pieces = vxsplitFirst(element, '[', 3, count);
    const std::string type = trim(pieces[0]);
    const std::string argument = pieces.size() > 1 ? trim(pieces[1]) : std::string();
    // `number` changes only when there is a numeric third piece, otherwise the caller's value
    // stays. "uibelongto[shop[3" gives the text "shop" and the number 3.
    if (pieces.size() > 2 && is_number(trim(pieces[2])))
        number = readInt(trim(pieces[2]));
    if (type == "uibelongto") {
        text = argument;
    } else if (type == "closeui") {
        text = "closeui";
        // The hide is posted during the scan itself. The returned "closeui" only tells showUImgr
        // that there is nothing left to open.
        postNotification(notes::uiHide, argument);
    } else {
        text.clear();
    }
}

void VxUIFormSpec::openUIName(const std::string& formText, std::string& target)
{
    target.clear();
    size_t at = 0;
    for (bool first = true; at != std::string::npos; first = false) {
        const std::string element = nextPiece(formText, at, ']');
        // The version header counts only as the first element. It names no screen, so the scan
        // goes on to the next one.
        if (first && parseVersionDirect(element))
            continue;
        std::string text;
        int number = 0;
        parseTypeDirect(element, text, number);
        // The first element that names a target ends the scan, so a "closeui" placed after a
        // "uibelongto" is not carried out here.
        if (!text.empty()) {
            target = text;
            return;
        }
    }
}

void VxUIFormSpec::showUImgr(const std::string& formText, const std::string& formName)
{
    std::string target;
    openUIName(formText, target);
    // Kept even for a closing form. acceptInput and acceptQuit use it to address the answer to an
    // inventory form.
    m_formName = formName;
    if (target == "closeui")
        return;
    if (!target.empty()) {
        // The pair is stored before the post, so code that reacts to the opening can already
        // collect it with getformspec_string. A form without a target goes to "common_ui" and
        // leaves the pair as it was.
        m_pendingFormspec = formText;
        m_pendingUIName = target;
        postNotification(notes::uiShow, target);
    } else {
        postNotification(notes::uiShow, "common_ui");
    }
    postNotification(notes::uiRefreshCommonUiNet, formText);
}

void VxUIFormSpec::showUImgr(const std::string& formText, v3s16 nodePos)
{
    std::string target;
    openUIName(formText, target);
    // A node's form is passed on by position, not by text: the pending pair and the form name stay
    // untouched.
    if (target.empty()) {
        postNotification(notes::uiShow, "common_ui");
        postNotification(notes::uiRefreshCommonUi, nodePos);
    } else if (target != "closeui") {
        postNotification(notes::uiShow, target);
        // Both notifications go out whatever the target is, each with the same position.
        postNotification(notes::uiSetTravelnet, nodePos);
        postNotification(notes::uiRespawnBox, nodePos);
    }
}

void VxUIFormSpec::getformspec_string(std::string& formText, std::string& uiName)
{
    // Swapping moves the text out without a copy, and the clears then drop what the caller's
    // strings held before. A second call without a new form therefore returns two empty strings.
    formText.swap(m_pendingFormspec);
    uiName.swap(m_pendingUIName);
    m_pendingFormspec.clear();
    m_pendingUIName.clear();
}

// ---- Parsing ----------------------------------------------------------------------------

bool VxUIFormSpec::readLocation(const std::string& text, InventoryLocation& location) const
{
    if (text == "context") {
        location = InventoryLocation();
        return true;
    }
    if (text == "current_name") {
        location = InventoryLocation();
        // Uses the position that the node overload of getFiles stores before it parses.
        location.setNodeMeta(m_nodePos);
        return true;
    }
    // An exception from deSerialize becomes false, so a bad location costs the form one list and
    // parsing goes on.
    try {
        location.deSerialize(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void VxUIFormSpec::getFiles(std::vector<VxFieldSpec>& fields, std::vector<VxListDrawSpec>& lists,
                            const std::string& formText, const NodeMetadata* nodeMetadata)
{
    int version = 0;
    // One room serves the whole call, fields and lists together, so the limit applies to the form
    // and not to each kind of record.
    RecordRoom room;
    size_t at = 0;
    for (bool first = true; at != std::string::npos; first = false) {
        const std::string element = nextPiece(formText, at, ']');
        if (first && parseVersionDirect(element)) {
            // parseVersionDirect has checked the digits already. "formspec_version[3" gives 3; a
            // form without the header stays at 0.
            version = readInt(element.substr(element.find('[') + 1));
            continue;
        }
        if (!element.empty())
            parseElement(element, version, fields, lists, nodeMetadata, room);
    }
    if (room.dropped > 0)
        vxUILog("Form has more than %zu records: %zu dropped", kMaxFormRecords, room.dropped);
}

void VxUIFormSpec::getFiles(std::vector<VxFieldSpec>& fields, std::vector<VxListDrawSpec>& lists,
                            v3s16 nodePos)
{
    // Stored before parsing because readLocation needs it for "current_name". Without a client,
    // metadata or form text, both vectors are left as they were.
    m_nodePos = nodePos;
    const NodeMetadata* meta = m_client ? m_client->getNodeMetadata(nodePos) : nullptr;
    if (!meta)
        return;
    const std::string form = meta->getString("formspec");
    if (!form.empty())
        getFiles(fields, lists, form, meta);
}

void VxUIFormSpec::parseElement(const std::string& element, int version,
                                std::vector<VxFieldSpec>& fields, std::vector<VxListDrawSpec>& lists,
                                const NodeMetadata* meta, RecordRoom& room)
{
    size_t pieces = 0;
    // Only unescaped brackets count, so a label may contain "\[" and the element still has its two
    // pieces.
    std::vector<std::string> brackets = vxsplitFirst(element, '[', 2, pieces);
    if (pieces != 2)
        return; // no "[" or more than one: no record
    const std::string type = trim(brackets[0]);
    const std::string argument = brackets[1];
    // No element reads past its seventh part; n counts them all.
    size_t n = 0;
    // The whole element is split, not the argument, so parts[0] keeps its prefix.
    // "list[context;main;0,1;8,4" gives n = 4 with "list[context" first, which afterBracket then
    // strips.
    const std::vector<std::string> parts = vxsplitFirst(element, ';', 7, n);
    // From version 2 on, most types also accept more parts than they read, and the extra ones are
    // ignored.
    const bool extended = version > 1;

    // A record of `kind` placed by the first two parts (position, size).
    auto placed = [&parts](int32_t kind) {
        // Reads parts[0] and parts[1] unchecked, so the number of parts must be checked before
        // this is called.
        VxFieldSpec spec;
        spec.kind = kind;
        spec.pos = readV2f(afterBracket(parts[0]));
        spec.size = readV2f(parts[1]);
        return spec;
    };
    // Whether the element has a number of parts its type accepts (logged when not).
    auto accepted = [&](bool ok) {
        if (!ok)
            invalid(type, element);
        return ok;
    };
    auto addField = [&fields, &room](VxFieldSpec spec) {
        if (!room.take())
            return;
        // The id follows from the position in `fields`: starting from an empty vector, the first
        // record gets 258 and the third 260. It is taken before the push, and a record refused for
        // lack of room uses up no id. Records already in the vector shift the ids.
        spec.id = 258 + static_cast<int32_t>(fields.size());
        fields.push_back(std::move(spec));
    };

    if (type == "list" || type == "boxlist") {
        const bool box = type == "boxlist";
        const bool countOk = box ? ((n >= 5 && n <= 7) || (n > 7 && extended))
                                 : (n == 4 || n == 5 || (n > 5 && extended));
        VxListDrawSpec spec;
        // The count is tested first: the fixed parts below are read without further checks, up to
        // parts[3] for a list and parts[4] for a boxlist.
        if (!countOk || !readLocation(afterBracket(parts[0]), spec.location)) {
            invalid(type, element);
            return;
        }
        spec.listName = parts[1];
        spec.pos = readV2f(parts[2]);
        spec.geom = readGeom(parts[3]);
        if (box) {
            const auto [sx, sy] = pairOf(parts[4]);
            spec.spacing = v2s32(readInt(sx), readInt(sy));
            for (size_t i = 5; i < 7 && i < n; ++i) {
                // The two optional parts may come in either order, as a comma tells them apart.
                // "4,2" sets the view size and "8" the start index; if both are of one kind, the
                // later wins.
                if (parts[i].find(',') == std::string::npos) {
                    spec.startIndex = readInt(parts[i]);
                } else {
                    spec.viewSize = readGeom(parts[i]);
                }
            }
        } else if (n > 4) {
            spec.startIndex = readInt(parts[4]);
        }
        // Each side fits in 16 bits, so the product is at most 32768 * 32768 = 1073741824 and fits
        // a 32-bit long. Two negative sides would give a positive product, hence the separate sign
        // tests. A side of zero passes.
        const long slots = static_cast<long>(spec.geom.X) * spec.geom.Y;
        if (spec.geom.X < 0 || spec.geom.Y < 0 || spec.startIndex < 0 || slots > kMaxListSlots) {
            vxUILog("Invalid list element: '%s'", printable(element).c_str());
            return;
        }
        if (room.take())
            lists.push_back(std::move(spec));
    } else if (type == "iconlist") {
        if (!accepted(n == 4 || n == 5 || (n > 5 && extended)))
            return;
        VxFieldSpec spec = placed(VxFieldSpec::KIND_ICONLIST);
        spec.iconFlag = readInt(parts[2]) != 0;
        for (size_t at = 0; at != std::string::npos && spec.items.size() < kMaxIconListEntries;) {
            const std::string entry = nextPiece(parts[3], at, '^');
            // An empty entry ends the list, so a '^' at the end adds nothing, while anything after
            // "^^" is not read.
            if (entry.empty())
                break;
            size_t count = 0;
            const std::vector<std::string> item = vxsplitFirst(entry, '=', 2, count);
            // "apple=3^stone" gives apple with 3 and stone with 0, since a missing count reads as
            // 0.
            spec.items.push_back({item[0], readInt(item.size() > 1 ? item[1] : std::string())});
        }
        spec.value = n > 4 ? readFloat(parts[4]) : 0.f;
        addField(std::move(spec));
    } else if (type == "uititle") {
        VxFieldSpec spec;
        spec.kind = VxFieldSpec::KIND_TITLE;
        spec.label = argument;
        addField(std::move(spec));
    } else if (type == "loadingbar") {
        VxFieldSpec spec;
        spec.kind = VxFieldSpec::KIND_LOADINGBAR;
        spec.value = readFloat(argument);
        addField(std::move(spec));
    } else if (type == "closeui") {
        // Acts while parsing and adds no record, so parsing the same text twice posts the hide
        // twice.
        postNotification(notes::uiHide, trim(argument));
    } else if (type == "imagebg") {
        if (!accepted(n == 3))
            return;
        VxFieldSpec spec = placed(VxFieldSpec::KIND_IMAGEBG);
        spec.name = unescape_string(parts[2]);
        addField(std::move(spec));
    } else if (type == "button" || type == "button_exit" || type == "button_disable") {
        if (!accepted(n == 4 || (n > 4 && extended)))
            return;
        VxFieldSpec spec = placed(VxFieldSpec::KIND_BUTTON);
        // The name stays as written, backslashes included, while the label is unescaped.
        // acceptInput sends both back as key and value.
        spec.name = parts[2];
        spec.label = unescape_string(parts[3]);
        spec.isExit = type == "button_exit";
        spec.isDisabled = type == "button_disable";
        addField(std::move(spec));
    } else if (type == "field" || type == "textarea") {
        VxFieldSpec spec;
        // The short form has no position or size: "field[name;label;default" starts with the name,
        // so `spec` keeps its default place.
        if (n == 3 || n == 4) {
            spec.kind = VxFieldSpec::KIND_FIELD;
            spec.name = afterBracket(parts[0]);
            spec.label = unescape_string(parts[1]);
            // The metadata is looked up before unescaping, so the key is matched as written and
            // the string found is unescaped in its turn.
            spec.defaultText = unescape_string(resolveMeta(parts[2], meta));
        } else if (n == 5 || (n > 5 && extended)) {
            spec = placed(VxFieldSpec::KIND_FIELD);
            spec.name = parts[2];
            spec.label = unescape_string(parts[3]);
            spec.defaultText = unescape_string(resolveMeta(parts[4], meta));
        } else {
            invalid(type, element);
            return;
        }
        addField(std::move(spec));
    } else if (type == "label" || type == "label_plus") {
        const bool plus = type == "label_plus";
        if (!accepted(plus ? n == 4 : (n == 2 || (n > 2 && extended))))
            return;
        const v2f pos = readV2f(afterBracket(parts[0]));
        // Unescaped first and split afterwards. Each line becomes a record of its own with the
        // same position, and takes its own id and its own share of the form's room.
        for (const std::string& line : lines(unescape_string(parts[1]), kMaxLabelLines)) {
            VxFieldSpec spec;
            spec.kind = VxFieldSpec::KIND_LABEL;
            spec.pos = pos;
            spec.label = line;
            if (plus) {
                spec.fontSize = readIntS16(parts[2]);
                spec.textColor = readHex(parts[3]);
            }
            addField(std::move(spec));
        }
    }
    // Every other element (size, checkbox, image, table, ...) draws nothing here.
}

bool VxUIFormSpec::isExplicitSize(const std::string& formText, v2f& size, int& sizeType)
{
    // Reset on every call, unlike `size`, which keeps the caller's value unless a valid size
    // element is found.
    sizeType = 0;
    bool found = false;
    for (size_t at = 0; at != std::string::npos;) {
        const std::string element = nextPiece(formText, at, ']');
        size_t count = 0;
        std::vector<std::string> pieces = vxsplitFirst(element, '[', 2, count);
        if (count != 2)
            continue;
        const std::string type = trim(pieces[0]);
        if (type == "size") {
            std::vector<std::string> wh = vxsplitFirst(pieces[1], ',', 2, count);
            // Exactly two numbers are needed, so "size[8,9,true" is skipped. The scan runs to the
            // end of the text, so the last valid size wins, and so does the last sizetype.
            if (count != 2)
                continue;
            size = v2f(readFloat(wh[0]), readFloat(wh[1]));
            found = true;
        } else if (type == "sizetype") {
            sizeType = readInt(pieces[1]);
        }
    }
    return found;
}

// ---- Answers ----------------------------------------------------------------------------

void VxUIFormSpec::acceptInput(v3s16 nodePos, const std::vector<VxFieldSpec>& fields,
                               const std::string& text, bool quit, bool isInventoryForm)
{
    std::map<std::string, std::string> values;
    if (quit)
        values["quit"] = "true";
    // Every button in `fields` is reported, so the caller chooses what counts as pressed by what
    // it passes in. Other kinds are skipped, and of two records with the same name the later one
    // wins.
    for (const VxFieldSpec& field : fields) {
        if (field.kind == VxFieldSpec::KIND_BUTTON)
            values[field.name] = field.label;
        else if (field.kind == VxFieldSpec::KIND_FIELD)
            values[field.name] = field.defaultText;
    }
    if (!m_client)
        return;
    if (isInventoryForm) {
        // An inventory form is addressed by name alone, so without one nothing is sent. `text`
        // plays no part here.
        if (!m_formName.empty())
            m_client->sendInventoryFields(m_formName, values);
        return;
    }
    // A text that is not empty goes out alone under "text"; the collected values are sent only
    // when it is empty.
    if (text.empty())
        m_client->sendNodemetaFields(nodePos, "", values);
    else
        m_client->sendNodemetaFields(nodePos, "", {{"text", text}});
}

void VxUIFormSpec::acceptQuit(v3s16 nodePos, bool isInventoryForm)
{
    if (!m_client)
        return;
    const std::map<std::string, std::string> values{{"closeui", "true"}};
    // The form name is used only when the flag is set and a name is kept; every other case is
    // answered to the node position.
    if (isInventoryForm && !m_formName.empty())
        m_client->sendInventoryFields(m_formName, values);
    else
        m_client->sendNodemetaFields(nodePos, "", values);
}
