/*
 * Turns a layout's JSON text into a node tree or, by a separate call, into the action timeline
 * that belongs to it. Both ways parse the text, check its top level and walk the values through
 * LayoutReader objects, which carry the entry's path for error messages. Nodes come from factories
 * looked up by kind, so the registered kinds decide what a layout may hold. A timeline is checked
 * against the node names of the same layout before it is handed out. Errors travel as exceptions
 * up to the two functions that take a string, which log them, keep them in lastError_ and return
 * null.
 */
#include "layout/LayoutLoader.h"

#include "base/Director.h"
#include "layout/LayoutNames.h"
#include "platform/FileUtils.h"
#include "services/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <set>

namespace e2d {

namespace {

using rapidjson::Value;

// Up to this size every frame number is exact as a float, the type in which applyTimelineTrack()
// compares frames.
constexpr int kMaxFrame = 1000000;
// Iterative parsing keeps deeply nested text from exhausting the call stack; the node depth limit
// is tested only after parsing. Invalid UTF-8 is a parse error, and comments are accepted in the
// text.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseCommentsFlag;

std::string describeParseError(const std::string& text, const rapidjson::Document& doc) {
    const size_t offset = std::min(doc.GetErrorOffset(), text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) +
           ": bad JSON: " + rapidjson::GetParseError_En(doc.GetParseError());
}

// Parses and checks the top level; throws LayoutError (without the file name).
void parseDocument(const std::string& text, rapidjson::Document& doc) {
    doc.Parse<kParseFlags>(text.data(), text.size());
    if (doc.HasParseError()) throw LayoutError(describeParseError(text, doc));
    if (!doc.IsObject()) throw LayoutError("the layout must be a JSON object");
    LayoutReader top(&doc, "layout", Size());
    // A layout without a version is taken to be of the current one.
    int version = top.getInt("version", LayoutLoader::kFormatVersion);
    if (version != LayoutLoader::kFormatVersion)
        top.fail("version", "is " + std::to_string(version) + "; only version " +
                                std::to_string(LayoutLoader::kFormatVersion) + " is known");
    // The build functions index doc["root"] without a test of their own and depend on this check.
    auto root = doc.FindMember("root");
    if (root == doc.MemberEnd()) top.fail("missing \"root\"");
    if (!root->value.IsObject()) top.fail("root", "must be an object");
}

// The path of an entry for errors: its parent's path and its name, or its place among the
// parent's children while the name is not known.
std::string entryPath(const Value& v, const std::string& parentPath, int index) {
    // Runs before the entry has been checked, so it must give a usable path for a value of any
    // type. A third child without a name, below "Panel", becomes "Panel/children[2]".
    if (v.IsObject()) {
        auto name = v.FindMember("name");
        if (name != v.MemberEnd() && name->value.IsString()) {
            std::string n(name->value.GetString(), name->value.GetStringLength());
            return parentPath.empty() ? n : parentPath + "/" + n;
        }
    }
    // Only the root is given a negative index.
    if (index < 0) return "root";
    return parentPath + "/children[" + std::to_string(index) + "]";
}

// The names of the layout's tree, to check the node paths of timeline tracks.
struct NameTree {
    std::string name;
    int actionTag = -1;
    std::vector<NameTree> children;
};

// Walks the tree as buildNode() does, with the same depth limit, but makes no nodes, so a timeline
// can be checked without building its layout.
void readNames(const Value& v, NameTree& out, const std::string& path, int depth) {
    if (depth > LayoutLoader::kMaxDepth)
        throw LayoutError(path + ": nodes are nested deeper than " +
                          std::to_string(LayoutLoader::kMaxDepth) + " levels");
    LayoutReader entry(&v, path, Size());
    if (!v.IsObject()) entry.fail("must be an object");
    if (!entry.has("name")) entry.fail("missing \"name\"");
    out.name = entry.getString("name");
    out.actionTag = entry.getInt("actionTag", -1);
    auto children = v.FindMember("children");
    if (children == v.MemberEnd()) return;
    if (!children->value.IsArray()) entry.fail("children", "must be a list of nodes");
    int i = 0;
    for (const auto& c : children->value.GetArray()) {
        // The slot is added first and filled in place. The recursive call adds only to the child's
        // own list, so the reference to the slot stays valid.
        out.children.emplace_back();
        readNames(c, out.children.back(), entryPath(c, path, i), depth + 1);
        ++i;
    }
}

// Mirrors findTimelineNode() on the name tree.
bool hasPath(const NameTree& root, const std::string& path) {
    // Change this together with findTimelineNode() and findChild(): if the rules differ, a path
    // accepted here finds no node in play, or a good path is refused.
    const NameTree* node = &root;
    size_t pos = 0;
    while (node && pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        if (slash > pos) {
            const std::string segment = path.substr(pos, slash - pos);
            const NameTree* found = nullptr;
            for (const auto& c : node->children)
                if (c.name == segment) { found = &c; break; }
            const std::string base = layoutBaseName(segment);
            if (!found && !base.empty())
                for (const auto& c : node->children)
                    if (layoutBaseName(c.name) == base) { found = &c; break; }
            // Stays null when neither the exact nor the cut name matched, which ends the walk with
            // false.
            node = found;
        }
        pos = slash + 1;
    }
    return node != nullptr;
}

// Searches a node before its children, so the first match in document order wins when a tag is
// repeated. Paths leave out the root's name: the root itself gives an empty path, and a Button_ok
// in its child Panel_1 gives "Panel_1/Button_ok".
bool findActionTag(const NameTree& node, int tag, const std::string& path, std::string& out) {
    if (node.actionTag == tag) {
        out = path;
        return true;
    }
    for (const auto& c : node.children)
        if (findActionTag(c, tag, path.empty() ? c.name : path + "/" + c.name, out)) return true;
    return false;
}

// Words are compared exactly, case included. A new property needs an entry here, a case in
// readKeyValue() and one in applyTimelineTrack().
const std::pair<const char*, TimelineProperty> kProperties[] = {
    {"position", TimelineProperty::Position}, {"scale", TimelineProperty::Scale},
    {"rotation", TimelineProperty::Rotation}, {"opacity", TimelineProperty::Opacity},
    {"visible", TimelineProperty::Visible},   {"color", TimelineProperty::Color},
};

// A new ease also needs a case in ease(), which moves linearly for a value it does not handle.
const std::pair<const char*, TimelineEase> kEases[] = {
    {"linear", TimelineEase::Linear},       {"constant", TimelineEase::Constant},
    {"quadIn", TimelineEase::QuadIn},       {"quadOut", TimelineEase::QuadOut},
    {"quadInOut", TimelineEase::QuadInOut}, {"cubicIn", TimelineEase::CubicIn},
    {"cubicOut", TimelineEase::CubicOut},   {"cubicInOut", TimelineEase::CubicInOut},
    {"sineIn", TimelineEase::SineIn},       {"sineOut", TimelineEase::SineOut},
    {"sineInOut", TimelineEase::SineInOut},
};

// Fills the elements of v that the property uses; the others keep their 0. The layout must match
// what applyTimelineTrack() reads back.
void readKeyValue(const LayoutReader& key, TimelineProperty property, TimelineKeyframe& out) {
    if (!key.has("value")) key.fail("missing \"value\"");
    switch (property) {
    case TimelineProperty::Position: {
        Vec2 p = key.getVec2("value", Vec2());
        out.v[0] = p.x;
        out.v[1] = p.y;
        break;
    }
    case TimelineProperty::Scale: {
        Vec2 s = key.getVec2("value", Vec2(), true);
        out.v[0] = s.x;
        out.v[1] = s.y;
        break;
    }
    case TimelineProperty::Rotation: out.v[0] = key.getFloat("value", 0.f); break;
    case TimelineProperty::Opacity: out.v[0] = key.getFloat("value", 0.f, 0.f, 255.f); break;
    // Stored as 1 or 0, which playback turns back into a flag by comparing with 0.5.
    case TimelineProperty::Visible: out.v[0] = key.getBool("value", true) ? 1.f : 0.f; break;
    case TimelineProperty::Color: {
        Color3B c = key.getColor("value", Color3B());
        out.v[0] = c.r;
        out.v[1] = c.g;
        out.v[2] = c.b;
        break;
    }
    }
}

} // namespace

LayoutLoader* LayoutLoader::getInstance() {
    // Made on the first call and kept until the program ends. The constructor registers the
    // built-in kinds, so they are in place before a caller can add or replace one.
    static LayoutLoader instance;
    return &instance;
}

LayoutLoader::LayoutLoader() {
    registerNodeKinds(*this);
    registerWidgetKinds(*this);
}

void LayoutLoader::registerKind(const std::string& kind, Factory factory, ChildAdder addChild) {
    // Registering a known kind replaces it. An empty factory is ignored, so buildNode() may call a
    // stored one without a test; an empty child adder is allowed and means the plain addChild().
    if (factory) kinds_[kind] = Kind{std::move(factory), std::move(addChild)};
}

bool LayoutLoader::hasKind(const std::string& kind) const { return kinds_.count(kind) != 0; }

Size LayoutLoader::getDesignSize() const {
    // While no design size is set the director is asked on each call, so a changed window size is
    // picked up.
    return designSizeSet_ ? designSize_ : Director::getInstance()->getWinSize();
}

void LayoutLoader::report(const std::string& source, const std::string& what) {
    lastError_ = source + ": " + what;
    engineLog("layout: %s", lastError_.c_str());
}

bool LayoutLoader::readFile(const std::string& filename, std::string& text) {
    FileUtils* files = FileUtils::getInstance();
    text = files->getStringFromFile(filename);
    // Empty text can mean a missing file or an empty one; the file system is asked again only to
    // word the message.
    if (!text.empty()) return true;
    report(filename, files->isFileExist(filename) ? "the file is empty" : "file not found");
    return false;
}

NodePtr LayoutLoader::createNode(const std::string& filename) {
    std::string text;
    if (!readFile(filename, text)) return nullptr;
    // The file name goes along as the source name, so errors in the text are reported under it.
    return createNodeFromString(text, filename);
}

ActionTimelinePtr LayoutLoader::createTimeline(const std::string& filename) {
    std::string text;
    if (!readFile(filename, text)) return nullptr;
    return createTimelineFromString(text, filename);
}

NodePtr LayoutLoader::createNodeFromString(const std::string& text, const std::string& sourceName) {
    // Cleared first, so after a null result the message belongs to this call and not to an earlier
    // one.
    lastError_.clear();
    try {
        rapidjson::Document doc;
        parseDocument(text, doc);
        LayoutReader top(&doc, "layout", Size());
        // The layout's own design size wins over the loader's. It acts as the root's parent size,
        // the one its percentages are taken of.
        Size design = top.has("designSize") ? top.getSizeOrPercent("designSize", Size(), Size())
                                            : getDesignSize();
        const Value& root = doc["root"];
        // Readers point into doc, which is destroyed on return, so a factory must copy what it
        // needs from its entry and not keep the reader.
        return buildNode(&root, entryPath(root, std::string(), -1), design, 0);
    } catch (const std::exception& e) {
        // One bad entry gives up the whole tree: the caller gets null, not the part built so far.
        report(sourceName, e.what());
    } catch (...) {
        report(sourceName, "the layout could not be read");
    }
    return nullptr;
}

NodePtr LayoutLoader::buildNode(const void* value, const std::string& path,
                                const Size& parentSize, int depth) {
    // The untyped pointer must be a rapidjson Value of a document that outlives the call.
    const Value& v = *static_cast<const Value*>(value);
    LayoutReader entry(value, path, parentSize);
    // The root is depth 0. Testing this before anything is made bounds the recursion.
    if (depth > kMaxDepth)
        entry.fail("nodes are nested deeper than " + std::to_string(kMaxDepth) + " levels");
    if (!v.IsObject()) entry.fail("must be an object");
    if (!entry.has("name")) entry.fail("missing \"name\"");
    // The result is not used here; applyCommon() reads the name again and sets it.
    entry.getString("name");
    if (!entry.has("kind")) entry.fail("missing \"kind\"");
    const std::string kind = entry.getString("kind");
    auto found = kinds_.find(kind);
    if (found == kinds_.end()) entry.fail("unknown kind \"" + kind + "\"");
    // A copy: a factory may register kinds while it runs.
    const Kind made = found->second;

    NodePtr node;
    try {
        node = made.factory(entry);
    } catch (const LayoutError&) {
        // A LayoutError passes through unchanged. Other exceptions know nothing of the layout, so
        // the next handler adds the entry and its kind to their message.
        throw;
    } catch (const std::exception& e) {
        entry.fail("a " + kind + " could not be made: " + e.what());
    }
    // A factory may also signal failure by returning null, which must be caught before the node is
    // dereferenced below.
    if (!node) entry.fail("a " + kind + " could not be made");
    // Must come before the children: their percentages are taken of this node's content size,
    // which may be set here.
    applyCommon(*node, entry, parentSize);

    auto children = v.FindMember("children");
    if (children != v.MemberEnd()) {
        if (!children->value.IsArray()) entry.fail("children", "must be a list of nodes");
        int index = 0;
        for (const auto& c : children->value.GetArray()) {
            const std::string childPath = entryPath(c, path, index);
            // The content size is read anew for each child, so if adding one child resizes the
            // node, the children after it are measured against the new size.
            NodePtr child = buildNode(&c, childPath, node->getContentSize(), depth + 1);
            // A kind's own adder also gets a reader on the child's entry, so keys there can steer
            // how the child is placed. Otherwise the child goes in with the z order applyCommon()
            // has just given it.
            if (made.addChild)
                made.addChild(*node, child, LayoutReader(&c, childPath, node->getContentSize()));
            else
                node->addChild(child, child->getLocalZOrder());
            ++index;
        }
    }
    return node;
}

// Only the keys present are applied: a kind's own defaults (a widget's anchor) stay.
void LayoutLoader::applyCommon(Node& node, const LayoutReader& entry, const Size& parentSize) {
    // Runs after the kind's factory, so a key given in the entry wins over what the factory set
    // for the same property.
    node.setName(entry.getString("name"));
    if (entry.has("tag")) node.setTag(entry.getInt("tag", 0));
    if (entry.has("size")) node.setContentSize(entry.getSizeOrPercent("size", Size(), parentSize));
    if (entry.has("anchor")) node.setAnchorPoint(entry.getVec2("anchor", Vec2()));
    if (entry.has("ignoreAnchor"))
        node.setIgnoreAnchorPointForPosition(entry.getBool("ignoreAnchor", false));
    // A percentage here is of the parent's size, not of the node's own.
    if (entry.has("position"))
        node.setPosition(entry.getPointOrPercent("position", Vec2(), parentSize));
    if (entry.has("z")) node.setLocalZOrder(entry.getInt("z", 0));
    if (entry.has("scale")) {
        Vec2 scale = entry.getVec2("scale", Vec2(1.f, 1.f), true);
        node.setScale(scale.x, scale.y);
    }
    if (entry.has("rotation")) node.setRotation(entry.getFloat("rotation", 0.f));
    if (entry.has("visible")) node.setVisible(entry.getBool("visible", true));
    // The bounds 0..255 passed to the reader match the range of the byte the value is cast to.
    if (entry.has("opacity"))
        node.setOpacity(static_cast<uint8_t>(entry.getInt("opacity", 255, 0, 255)));
    if (entry.has("color")) node.setColor(entry.getColor("color", Color3B()));
    if (entry.has("cascadeOpacity"))
        node.setCascadeOpacityEnabled(entry.getBool("cascadeOpacity", false));
    if (entry.has("cascadeColor")) node.setCascadeColorEnabled(entry.getBool("cascadeColor", false));
}

ActionTimelinePtr LayoutLoader::createTimelineFromString(const std::string& text,
                                                         const std::string& sourceName) {
    lastError_.clear();
    try {
        rapidjson::Document doc;
        parseDocument(text, doc);
        // A layout without a timeline is no error: the result is null while lastError_ stays
        // empty, which tells this case from a failure.
        if (!doc.HasMember("timeline")) return nullptr;
        return ActionTimeline::create(buildTimeline(&doc));
    } catch (const std::exception& e) {
        report(sourceName, e.what());
    } catch (...) {
        report(sourceName, "the layout could not be read");
    }
    return nullptr;
}

std::shared_ptr<TimelineData> LayoutLoader::buildTimeline(const void* document) {
    const Value& doc = *static_cast<const Value*>(document);
    // Expects a document that parseDocument() has accepted and that has a "timeline" member, as
    // both are indexed without a test. The names are read first because tracks and events are
    // checked against them.
    NameTree names;
    const Value& root = doc["root"];
    readNames(root, names, entryPath(root, std::string(), -1), 0);

    auto data = std::make_shared<TimelineData>();
    const Value& tl = doc["timeline"];
    LayoutReader timeline(&tl, "timeline", Size());
    if (!tl.IsObject()) timeline.fail("must be an object");
    // The lower bound above 0 keeps the rate from stopping the play head. Speed may be 0, and the
    // timeline then stands still until setTimeSpeed() raises it.
    data->frameRate = timeline.getFloat("frameRate", 60.f, 0.001f, 1000.f);
    data->speed = timeline.getFloat("speed", 1.f, 0.f, 100.f);

    // The highest frame used by an animation's end, a key or an event; it becomes the duration
    // when the layout gives none.
    int lastFrame = 0;
    auto list = [&](const char* key) -> const Value* {
        auto m = tl.FindMember(key);
        // A missing list gives null and its section is skipped, while a member of the wrong type
        // is an error and not taken for a missing one.
        if (m == tl.MemberEnd()) return nullptr;
        if (!m->value.IsArray()) timeline.fail(key, "must be a list");
        return &m->value;
    };

    if (const Value* animations = list("animations")) {
        std::set<std::string> seen;
        int i = 0;
        for (const auto& a : animations->GetArray()) {
            LayoutReader entry(&a, "timeline.animations[" + std::to_string(i++) + "]", Size());
            if (!a.IsObject()) entry.fail("must be an object");
            AnimationInfo info;
            info.name = entry.getString("name");
            if (info.name.empty()) entry.fail("missing \"name\"");
            // Asked for explicitly, since a missing frame would otherwise pass as 0 through the
            // default below.
            if (!entry.has("start") || !entry.has("end"))
                entry.fail("animation \"" + info.name + "\" needs \"start\" and \"end\" frames");
            info.startIndex = entry.getInt("start", 0, 0, kMaxFrame);
            info.endIndex = entry.getInt("end", 0, 0, kMaxFrame);
            // An equal start and end is allowed and makes an animation of one frame.
            if (info.startIndex > info.endIndex)
                entry.fail("bad frame range: animation \"" + info.name + "\" starts at frame " +
                           std::to_string(info.startIndex) + ", after its end frame " +
                           std::to_string(info.endIndex));
            // play() takes the first animation of a name, so a second one could not be reached.
            if (!seen.insert(info.name).second)
                entry.fail("animation \"" + info.name + "\" is defined twice");
            lastFrame = std::max(lastFrame, info.endIndex);
            data->animations.push_back(info);
        }
    }

    // A track's node: a path below the root, or the action tag of a node of this layout.
    auto nodePath = [&](const LayoutReader& entry) {
        // "node" wins when both keys are given. Either way the result is a path, so the timeline
        // itself never deals with action tags.
        if (entry.has("node")) {
            std::string path = entry.getString("node");
            // An empty path passes this check and stands for the root.
            if (!hasPath(names, path)) entry.fail("node", "names no node of the layout: \"" + path + "\"");
            return path;
        }
        if (entry.has("actionTag")) {
            int tag = entry.getInt("actionTag", -1);
            std::string path;
            if (!findActionTag(names, tag, std::string(), path))
                entry.fail("actionTag", "matches no node of the layout: " + std::to_string(tag));
            return path;
        }
        entry.fail("needs \"node\" or \"actionTag\"");
    };

    if (const Value* tracks = list("tracks")) {
        int i = 0;
        for (const auto& t : tracks->GetArray()) {
            const std::string trackPath = "timeline.tracks[" + std::to_string(i++) + "]";
            LayoutReader entry(&t, trackPath, Size());
            if (!t.IsObject()) entry.fail("must be an object");
            TimelineTrack track;
            // Node and property are settled before the keys, because the property decides how each
            // key's value is read.
            track.nodePath = nodePath(entry);
            const std::string property = entry.getString("property");
            auto p = std::find_if(std::begin(kProperties), std::end(kProperties),
                                  [&](const auto& e) { return property == e.first; });
            if (p == std::end(kProperties))
                entry.fail("property", property.empty() ? std::string("is missing")
                                                        : "is unknown: \"" + property + "\"");
            track.property = p->second;
            auto keys = t.FindMember("keys");
            // Playback silently does nothing for a track without keys, so an empty list is refused
            // here.
            if (keys == t.MemberEnd() || !keys->value.IsArray() || keys->value.Empty())
                entry.fail("keys", "must be a list of at least one key frame");
            int k = 0;
            for (const auto& kv : keys->value.GetArray()) {
                LayoutReader key(&kv, trackPath + ".keys[" + std::to_string(k++) + "]", Size());
                if (!kv.IsObject()) key.fail("must be an object");
                if (!key.has("frame")) key.fail("missing \"frame\"");
                TimelineKeyframe frame;
                frame.frame = key.getInt("frame", 0, 0, kMaxFrame);
                // Playback finds its keys by binary search, which needs rising frames. Equal
                // frames are refused as well: after a key at 10 the next one can be at 11 at the
                // earliest.
                if (!track.keys.empty() && frame.frame <= track.keys.back().frame)
                    key.fail("frame", "must come after the previous key's frame " +
                                          std::to_string(track.keys.back().frame));
                readKeyValue(key, track.property, frame);
                // The ease shapes the stretch from this key to the next, so on a track's last key
                // it has no effect.
                const std::string easeName = key.getString("ease", "linear");
                auto e = std::find_if(std::begin(kEases), std::end(kEases),
                                      [&](const auto& x) { return easeName == x.first; });
                if (e == std::end(kEases)) key.fail("ease", "is unknown: \"" + easeName + "\"");
                frame.ease = e->second;
                lastFrame = std::max(lastFrame, frame.frame);
                track.keys.push_back(frame);
            }
            data->tracks.push_back(std::move(track));
        }
    }

    if (const Value* events = list("events")) {
        int i = 0;
        for (const auto& ev : events->GetArray()) {
            LayoutReader entry(&ev, "timeline.events[" + std::to_string(i++) + "]", Size());
            if (!ev.IsObject()) entry.fail("must be an object");
            TimelineFrameEvent event;
            if (!entry.has("frame")) entry.fail("missing \"frame\"");
            event.frame = entry.getInt("frame", 0, 0, kMaxFrame);
            event.name = entry.getString("name");
            if (event.name.empty()) entry.fail("missing \"name\"");
            // The node is optional for an event. Without one the path stays empty, which resolves
            // to the root, so the callback is given the root.
            if (entry.has("node") || entry.has("actionTag")) event.nodePath = nodePath(entry);
            lastFrame = std::max(lastFrame, event.frame);
            data->events.push_back(std::move(event));
        }
        // fireEvents() reports in list order, so the list must rise by frame. The stable sort
        // keeps events of the same frame in the order the layout gives them.
        std::stable_sort(data->events.begin(), data->events.end(),
                         [](const auto& a, const auto& b) { return a.frame < b.frame; });
    }

    data->duration = lastFrame;
    // A stated duration replaces the computed one and may cut off keys and events, but not
    // animations. With an animation ending at 40 and a key at 60, a duration of 50 is accepted and
    // one of 30 is refused.
    if (timeline.has("duration")) {
        data->duration = timeline.getInt("duration", 0, 0, kMaxFrame);
        for (const auto& a : data->animations)
            if (a.endIndex > data->duration)
                timeline.fail("bad frame range: animation \"" + a.name + "\" ends at frame " +
                              std::to_string(a.endIndex) + ", after the timeline's duration " +
                              std::to_string(data->duration));
    }
    return data;
}

} // namespace e2d
