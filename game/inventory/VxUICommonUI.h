#pragma once
// "common_ui": the generic form window. A server form (sent without a "uibelongto" element) or
// a node's form (its metadata's "formspec") is parsed by the form bridge into field and list
// records and drawn with this layout's templates: buttons, text fields, labels, images, the
// title, icon lists and the form's inventory lists, on one of two frames ("sizetype" 2 the
// small one, 1 none). Answers go back through the bridge: a pressed button with the typed
// texts, the send button of a form without a size, or "closeui" when the window hides any
// other way.
//
// Inventory lists: touching one slot and then another moves the whole stack (in one list or
// across lists); a list of a node the client holds no metadata for asks the server for it once
// per position per form, and the whole form is drawn again when it arrives. Node metadata
// drawn from is dropped from the client map when the window hides.
//
// Form coordinates: a form point (x, y) lands at (x / fw x Pw, Ph - y / fh x Ph) on the content
// panel (Pw x Ph); a form without a "size" element is scaled by the extent of its elements.
//
// GL thread only.

#include "VxSlotAddress.h"
#include "ui/VxFormField.h"
#include "ui/VxUIScreen.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

class InventoryList;
struct ItemStack;

class VxUICommonUI : public VxUIScreen {
public:
    static constexpr const char* kName = "common_ui";

    VxUICommonUI() : VxUIScreen("VxUICommonUI") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    // A server form's text; null redraws the last form (a node form from its node again).
    void RefreshNetUI(const char* data);
    // The form of the node at `position`.
    void RefreshDate(v3s16 position);
    // One field onto the content panel.
    void RefushUI(const VxFieldSpec& field, e2d::Node* panel);
    // List n of the form onto the content panel; `requested` becomes true when the node's
    // metadata had to be asked for instead.
    void RefushUI(int n, e2d::Node* panel, bool& requested);
    void creatSendBtn(e2d::Node* panel);
    // A copy of the last "main" slot holding `name`, counting every slot that holds it.
    ItemStack getbagitembyName(const std::string& name) const;
    void updatehightlight(e2d::Node* cell);
    // A touch on cell d of list n.
    void touchListCell(int n, int d);
    // A touch ended on the form button `name`.
    void pressButton(const std::string& name);
    void pressSendButton();

    // ----- state, for tests -----
    const std::vector<VxFieldSpec>& formFields() const { return m_formFields; }
    const std::vector<VxFieldSpec>& sendFields() const { return m_sendFields; }
    const std::vector<VxListDrawSpec>& formLists() const { return m_formLists; }
    v2f formSize() const { return m_formSize; }
    bool isServerForm() const { return m_isServerForm; }
    const ItemSpec& selection() const { return m_selection; }
    // The content panel drawn into, or null.
    e2d::Node* contentPanel() const;

private:
    // Parses `text` and draws it into the frame its size type picks.
    void drawForm(const std::string& text);
    void drawNodeForm(v3s16 position);
    void drawLists(e2d::Node* panel);
    bool hideFrames();
    // Form point and size onto the content panel.
    e2d::Vec2 scaledPoint(v2f point) const;
    e2d::Size scaledSize(v2f size) const;
    void drawIconList(const VxFieldSpec& field, e2d::Node* panel);
    void pressIconCell(const VxFieldSpec& field, int a, bool isDouble);
    void fillListCell(int n, int d, e2d::Node* cell);
    // Copies the typed texts into `m_sendFields`; false (and the message) when one holds a
    // forbidden text.
    bool takeTypedTexts();
    void dropNodeMetadata();

    std::vector<VxFieldSpec> m_formFields;
    std::vector<VxFieldSpec> m_sendFields;
    std::vector<VxListDrawSpec> m_formLists;
    v2f m_formSize{0.f, 0.f};
    // The size the drawing divides by: the form's, or the extent of its elements.
    v2f m_scale{1.f, 1.f};
    e2d::Size m_panelSize;
    v3s16 m_formPos{0, 0, 0};
    bool m_isServerForm = false;
    bool m_nodeFormDrawn = false; // the window shows a node's form
    bool m_acceptQuitOnHide = true;
    std::string m_formText;
    ItemSpec m_selection;
    v3s16 m_metaPos{0, 0, 0};
    bool m_dropMetaOnHide = false;
    // Node positions whose metadata this form asked for already.
    std::set<std::tuple<s16, s16, s16>> m_requested;
    int m_iconLists = 0;
};
