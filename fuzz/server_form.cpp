// Feeds arbitrary bytes to the server form-spec parser as the server's form texts arrive:
// the screen lookup (which may post "closeui" hides), every record parser with node metadata
// at hand (so "${key}" defaults are followed), the explicit size, and the answer built from
// the records. Nothing observes the notifications and no world client is installed. Inputs
// run up to the length in server_form.options and a seed starts past every record cap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "NodeMetadata.h"
#include "ui/VxUILog.h"
#include "ui/VxUIServerForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NodeMetadata* meta = [] {
        setVxUILogSink([](const std::string&) {});
        auto* m = new NodeMetadata(nullptr);
        m->setString("text", "${other}");
        m->setString("other", "${text}");
        m->setString("formspec", "list[current_name;main;0,0;8,4;]");
        return m;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    VxUIFormSpec* form = VxUIFormSpec::getInstance();

    std::string target;
    form->openUIName(text, target);
    std::vector<VxFieldSpec> fields;
    std::vector<VxListDrawSpec> lists;
    // However long the form, its records stay within the caps.
    auto checkCaps = [&] {
        if (fields.size() + lists.size() > VxUIFormSpec::kMaxFormRecords)
            __builtin_trap();
        for (const VxFieldSpec& field : fields)
            if (field.items.size() > VxUIFormSpec::kMaxIconListEntries)
                __builtin_trap();
    };
    form->getFiles(fields, lists, text, meta);
    checkCaps();
    fields.clear();
    lists.clear();
    form->getFiles(fields, lists, text, nullptr);
    checkCaps();
    v2f formSize;
    int sizeType = 0;
    VxUIFormSpec::isExplicitSize(text, formSize, sizeType);
    for (const VxListDrawSpec& list : lists) {
        if (list.geom.X < 0 || list.geom.Y < 0 || list.startIndex < 0 ||
            long(list.geom.X) * list.geom.Y > VxUIFormSpec::kMaxListSlots)
            __builtin_trap(); // an accepted list must be one a screen can draw
    }
    form->acceptInput(v3s16(1, 2, 3), fields, "", true, false);
    return 0;
}
