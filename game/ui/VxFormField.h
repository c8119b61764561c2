#pragma once
// The records a server form spec is parsed into (VxUIFormSpec::getFiles): one VxFieldSpec per
// drawable or editable element, one VxListDrawSpec per inventory list. Form screens build
// their widgets from them and hand the field specs back when the user answers.

#include "InventoryLocation.h"
#include "irr_v3d.h"

#include <cstdint>
#include <string>
#include <vector>

struct VxFieldSpec {
    // Element kinds.
    enum Kind : int32_t {
        KIND_BUTTON = 0,     // "button", "button_exit", "button_disable"
        KIND_FIELD = 6,      // "field", "textarea"
        KIND_LABEL = 7,      // one line of "label" or "label_plus"
        KIND_ICONLIST = 8,   // "iconlist"
        KIND_TITLE = 9,      // "uititle"
        KIND_IMAGEBG = 10,   // "imagebg"
        KIND_LOADINGBAR = 11, // "loadingbar"
        KIND_NONE = 12,
    };

    struct VxItemdef {
        std::string name;
        int32_t count = 0;
    };

    std::string name;        // field or button name (the key sent back); a background's texture
    std::string label;       // label or button text; a title; one line of a label
    std::string defaultText; // an input field's text; the screen stores what was typed here
    int32_t id = 0;          // 258 + the number of field specs before it in the output list
    int32_t kind = KIND_NONE;
    v2f pos;                 // form units
    v2f size;                // form units; 0 x 0 when not given
    uint32_t textColor = 0;  // 0xRRGGBB; 0 keeps the screen's colour
    int16_t fontSize = -1;   // -1 keeps the screen's size
    bool isExit = false;
    bool isDisabled = false;
    bool iconFlag = false;   // the icon list's third argument was a non-zero number
    std::vector<VxItemdef> items;
    float value = 0.f;       // the loading bar's value; the icon list's cell width
};

struct VxListDrawSpec {
    InventoryLocation location;
    std::string listName;
    v2f pos;
    v2s16 geom;     // columns, rows
    v2s16 viewSize; // visible size of a scrolled box list; 0 x 0 otherwise
    int32_t startIndex = 0;
    v2s32 spacing;  // gap between slots of a box list; 0 x 0 otherwise
};
