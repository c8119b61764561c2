#pragma once
// The bridge from server form specs to the game's own screens. The server describes some of
// its forms in the form description text ("size[8,9]list[current_name;main;0,1;8,4;]...");
// VxUIFormSpec finds the screen that draws the form (the element "uibelongto", or the generic
// "common_ui"), opens it, and gives it parsers that turn the elements into plain records
// (VxFieldSpec, VxListDrawSpec). When the user answers, the screen hands the records back and
// the field values go to the server through the world client.
//
// Syntax: the text is cut into elements at every "]"; a backslash makes the next character
// ordinary for every cut (and stays in the piece). An element is a type, "[" and arguments
// separated by ";" (pairs by ","). A first element "formspec_version[N]" sets the version
// (0 otherwise), which lets some elements take more arguments.
//
// The text comes from the server: every element is checked on its own, and one that does not
// fit (a wrong number of arguments, a bad inventory location, a negative or oversized list) is
// skipped with a diagnostic line while the rest of the form stands. Numbers are read without
// overflow: out-of-range values are clamped to their field's type.
//
// Threads: GL thread only.

#include "VxFormField.h"

#include "irr_v3d.h"

#include <map>
#include <string>
#include <vector>

class NodeMetadata;

// What the form bridge asks of the world client: the two senders and the client map's node
// metadata. The world client installs itself while it exists (VxUIFormSpec::setClient).
class VxFormSpecClient {
public:
    virtual ~VxFormSpecClient() = default;
    virtual void sendInventoryFields(const std::string& formName,
                                     const std::map<std::string, std::string>& fields) = 0;
    virtual void sendNodemetaFields(v3s16 position, const std::string& formName,
                                    const std::map<std::string, std::string>& fields) = 0;
    // The metadata of the node at `position` in the client map, or null.
    virtual NodeMetadata* getNodeMetadata(v3s16 position) = 0;
};

class VxUIFormSpec {
public:
    // More slots than this in one inventory list make the list invalid: the screens create a
    // cell per slot, and 16-bit columns and rows would otherwise allow a billion.
    static constexpr int kMaxListSlots = 4096;
    // A record takes far more memory than the few bytes of text that can make one (a line of
    // a label is one byte), so one form makes at most kMaxFormRecords records (field and list
    // specs together; later elements make none but are still read for "closeui"), a label at
    // most kMaxLabelLines lines and an icon list at most kMaxIconListEntries entries. The text
    // is walked one element at a time, never cut into a string per delimiter.
    static constexpr size_t kMaxFormRecords = 1024;
    static constexpr size_t kMaxLabelLines = 256;
    static constexpr size_t kMaxIconListEntries = 256;

    static VxUIFormSpec* getInstance();

    // Not owned; null while no world client exists (nothing is sent then).
    void setClient(VxFormSpecClient* client) { m_client = client; }
    VxFormSpecClient* getClient() const { return m_client; }

    // A form sent by the server under `formName`.
    void showUImgr(const std::string& formText, const std::string& formName);
    // The form of the node at `nodePos` (its metadata's "formspec").
    void showUImgr(const std::string& formText, v3s16 nodePos);
    // The screen named by the form's first "uibelongto" (or "closeui", which also hides the
    // screen it names at once); "" when neither comes first.
    void openUIName(const std::string& formText, std::string& target);
    void parseTypeDirect(const std::string& element, std::string& text, int& number);
    static bool parseVersionDirect(const std::string& element);

    // Appends one record per drawable element; `nodeMetadata` (may be null) resolves "${key}"
    // defaults of input fields.
    void getFiles(std::vector<VxFieldSpec>& fields, std::vector<VxListDrawSpec>& lists,
                  const std::string& formText, const NodeMetadata* nodeMetadata);
    // The same for the form in the node metadata at `nodePos`.
    void getFiles(std::vector<VxFieldSpec>& fields, std::vector<VxListDrawSpec>& lists, v3s16 nodePos);
    // The last "size[w,h]" and "sizetype[n]" of the form; false without a size.
    static bool isExplicitSize(const std::string& formText, v2f& size, int& sizeType);
    // Hands over the form waiting for its screen and forgets it.
    void getformspec_string(std::string& formText, std::string& uiName);

    // Sends the answer: buttons with their labels and input fields with their texts ("quit"
    // first when `quit`), to the server form or to the node; a non-empty `text` is sent alone.
    void acceptInput(v3s16 nodePos, const std::vector<VxFieldSpec>& fields, const std::string& text,
                     bool quit, bool isInventoryForm);
    // Sends "closeui" = "true" the same two ways.
    void acceptQuit(v3s16 nodePos, bool isInventoryForm);

    const std::string& getFormName() const { return m_formName; }
    v3s16 getNodePos() const { return m_nodePos; }

    // Helpers of the syntax.
    static std::string trim(const std::string& text);
    static bool is_number(const std::string& text);
    static std::vector<std::string> vxsplit(const std::string& text, char delimiter);
    // The first `most` pieces vxsplit would give (all when there are fewer); `count` becomes
    // the number of pieces it would give. Only the pieces handed back are made.
    static std::vector<std::string> vxsplitFirst(const std::string& text, char delimiter, size_t most,
                                                 size_t& count);
    static std::string unescape_string(const std::string& text);

private:
    // The records one form may still make, and those it could not.
    struct RecordRoom {
        size_t left = kMaxFormRecords;
        size_t dropped = 0;
        bool take()
        {
            if (left == 0) {
                ++dropped;
                return false;
            }
            --left;
            return true;
        }
    };

    VxUIFormSpec() = default;
    void parseElement(const std::string& element, int version, std::vector<VxFieldSpec>& fields,
                      std::vector<VxListDrawSpec>& lists, const NodeMetadata* meta, RecordRoom& room);
    bool readLocation(const std::string& text, InventoryLocation& location) const;

    std::string m_formName;
    v3s16 m_nodePos;
    std::string m_pendingFormspec;
    std::string m_pendingUIName;
    VxFormSpecClient* m_client = nullptr;
};
