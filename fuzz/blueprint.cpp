// Reads arbitrary bytes as a blueprint string, both as it arrives (a zlib stream) and as
// already inflated text, and meshes whatever it builds for the preview, over node kinds
// of every drawtype named "n0" .. "n17" (facedir, wallmounted and leveled ones among them).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <IMeshBuffer.h>

#include "CNodeDefManager.h"
#include "MeshCollector.h"
#include "PreviewMapBlock.h"
#include "view/VxBlueprint.h"
#include "view/VxPreviewMesher.h"
#include "view/VxPreviewScene.h"

namespace {

const CNodeDefManager& nodes()
{
    static CNodeDefManager* ndef = [] {
        auto* d = new CNodeDefManager();
        for (int t = 0; t <= 17; t++) {
            ContentFeatures f;
            f.name = "n" + std::to_string(t);
            f.drawtype = static_cast<NodeDrawType>(t);
            f.param_type_2 = t % 3 == 0 ? CPT2_FACEDIR : t % 3 == 1 ? CPT2_WALLMOUNTED : CPT2_LEVELED;
            f.liquid_alternative_source = "n2";
            f.liquid_alternative_flowing = "n3";
            f.groups["connect_to_raillike"] = t % 2;
            if (t == NDT_NODEBOX) {
                f.node_box.type = NODEBOX_FIXED;
                f.node_box.fixed.push_back(aabb3f(-5, -5, -5, 5, 0, 5));
                f.node_box.fixed.push_back(aabb3f(-2, 0, -2, 2, 5, 2));
            }
            f.updateSolidness();
            d->set(f.name, f);
        }
        return d;
    }();
    return *ndef;
}

size_t meshed(VxBlueprint& bp)
{
    if (!bp.isBuilt())
        return 0;
    auto block = bp.makeBlock(nullptr, &nodes());
    MeshCollector collector;
    VxPreviewScene::mapblockMeshGenerateSpecial(block.get(), collector, &nodes(), short(bp.size(0)),
                                                short(bp.size(1)), short(bp.size(2)));
    size_t n = 0;
    for (const PreMeshBuffer& p : collector.prebuffers)
        for (u16 i : p.indices)
            n += i < p.vertices.size() ? 0 : 1; // an index past its buffer would be a fault
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t bad = 0;

    std::vector<irr::scene::IMeshBuffer*> buffers;
    VxBlueprint fromString;
    VxPreviewMesher::buildPreviewMesh(bytes, nullptr, &nodes(), fromString, buffers);
    for (irr::scene::IMeshBuffer* b : buffers)
        b->drop();

    VxBlueprint fromText;
    fromText.parseText(bytes);
    bad += meshed(fromText);
    if (bad != 0)
        __builtin_trap();
    return 0;
}
