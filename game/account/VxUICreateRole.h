#pragma once
// The role creation screen "create_role": the role templates of the server's INIT_NOROLE as
// turning 3D figures in a page view, a list of template buttons, a grid of template icons, the
// template's name, description and sex, a name box with a random-name button, and the create
// button that sends CREATE_ROLE (15). The server's CREATE_ROLE_RESULT re-enables the button.
//
// Random names come from the names table, three parts each from its own random row (row =
// random number modulo the row count, so a pick never falls outside the table).
//
// GL thread only.

#include "app/core/VxCsvHelper.h"
#include "ui/VxUIBase.h"

#include <string>
#include <vector>

struct CREATEROLEINFO {
    int index = 0;
    int id = 0;
    bool female = false;
    std::string model;
    std::string texture;
    std::string name;
    std::string description;
    std::string icon;
};

class VxUICreateRole : public VxUIBase {
public:
    static constexpr const char* kName = "create_role";
    static constexpr float kTurn = 22.f;

    VxUICreateRole();
    void initResolutionSize() override;
    void onInit() override;
    void onShow() override;
    void onClear() override;
    virtual void setGotoGameEnable();

    void selectRoleEvent(int index);
    void randomRoleName();
    void createRequest();
    // The figure of template i on a page; false (the page left empty) when the model does not
    // load.
    bool createRole(int index, e2d::Node* page, float turn);

    const std::vector<CREATEROLEINFO>& templates() const { return m_roles; }
    int selectedIndex() const { return m_selected; }
    int selectedId() const { return m_selectedId; }
    bool selectedFemale() const { return m_female; }

private:
    void onSwipe(e2d::ui::Widget* page, int type);
    void fillIcon(int index, e2d::ui::Widget* cell);
    // A random part from one column: empty when the table has no rows or the row is short.
    std::string namePart(int column, bool discardOne);

    std::vector<CREATEROLEINFO> m_roles;
    int m_selected = 0;
    int m_selectedId = 0;
    bool m_female = false;
    std::string m_enteredName;
    bool m_randomNameMark = false;
    e2d::Vec2 m_touchStart;
    VxCsvHelper m_names;
};
