#pragma once
// Builds node trees and action timelines from layout files (our JSON layout format, described
// in engine2d/README.md, "Layouts"). Files are read through FileUtils, so a layout is found by
// the name the game asks for ("bag.csb") under every lookup the file utilities apply.
//
// Kinds: every node entry names its kind; the loader creates it through the factory
// registered under that kind name. The plain nodes (Node, Layer, Scene, Sprite) and the
// widgets of ui/ are registered by the constructor; more can be added with registerKind().
// A factory creates the node and reads the keys of its kind; the loader then applies the
// common keys (name, tag, geometry, z-order, look) and builds the children.
//
// Errors: a malformed layout (bad JSON, a key of the wrong type or out of range, an unknown
// kind, a missing name, a bad frame range, ...) gives null and an error text naming the file,
// the path in the tree and what is wrong; the text is kept in getLastError() and logged.
// Nothing thrown while loading escapes the loader, factories included.
//
// Threads: GL thread only (the process-wide instance is not locked).

#include "base/Node.h"
#include "layout/ActionTimeline.h"
#include "layout/LayoutReader.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace e2d {

class LayoutLoader {
public:
    // Creates the node of one kind from its entry (and reads the keys only that kind has).
    using Factory = std::function<NodePtr(const LayoutReader& entry)>;
    // Adds a built child to a node of this kind (pages of a page view); by default
    // parent.addChild(child, child's z-order). `childEntry` is the child's entry, for errors.
    using ChildAdder = std::function<void(Node& parent, const NodePtr& child,
                                          const LayoutReader& childEntry)>;

    static constexpr int kFormatVersion = 1;
    // Deeper trees are refused as malformed.
    static constexpr int kMaxDepth = 64;

    // The process-wide loader.
    static LayoutLoader* getInstance();

    LayoutLoader();

    // Replaces any factory of the same kind name.
    void registerKind(const std::string& kind, Factory factory, ChildAdder addChild = nullptr);
    bool hasKind(const std::string& kind) const;

    // The root of a new tree read from the file (not added anywhere); null on error.
    NodePtr createNode(const std::string& filename);
    // The same from the layout's text; `sourceName` names it in errors.
    NodePtr createNodeFromString(const std::string& text,
                                 const std::string& sourceName = "<memory>");

    // The layout's timeline, idle (run it on the layout's root and play an animation). Null
    // on error, and also, with an empty error text, when the layout has no "timeline".
    ActionTimelinePtr createTimeline(const std::string& filename);
    ActionTimelinePtr createTimelineFromString(const std::string& text,
                                               const std::string& sourceName = "<memory>");

    // The error of the last create call; empty after a success.
    const std::string& getLastError() const { return lastError_; }

    // Used for percent sizes of the root; the director's window size by default.
    void setDesignSize(const Size& size) { designSize_ = size; designSizeSet_ = true; }
    Size getDesignSize() const;

private:
    struct Kind {
        Factory factory;
        ChildAdder addChild;
    };

    bool readFile(const std::string& filename, std::string& text);
    NodePtr buildNode(const void* value, const std::string& path, const Size& parentSize,
                      int depth);
    void applyCommon(Node& node, const LayoutReader& entry, const Size& parentSize);
    std::shared_ptr<TimelineData> buildTimeline(const void* document);
    void report(const std::string& source, const std::string& what);

    std::map<std::string, Kind> kinds_;
    std::string lastError_;
    Size designSize_;
    bool designSizeSet_ = false;
};

// Registers the kinds of base/ and render/ (Node, Layer, Scene, Sprite) and of ui/.
void registerNodeKinds(LayoutLoader& loader);
void registerWidgetKinds(LayoutLoader& loader);

} // namespace e2d
