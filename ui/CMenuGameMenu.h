#pragma once
// The menu the player pauses into: rings from the stage's menu file, whose items open the
// settings and load menus, leave for the title, the editor or another stage, end the
// program, or are used on the player.

#include "ui/CMenuBaseMenu.h"

#include "platform/mfc/CString.h"

class CMenuGameMenu : public CMenuBaseMenu {
public:
    CMenuGameMenu();
    ~CMenuGameMenu() override;

    void Render() override;
    // The child menu's answer while there is one, else the rings'.
    BOOL CoversScreen() const override;
    // The child menu while there is one (its close closes this menu too), else the rings,
    // "apply" decides and "cancel" closes. Answers 1 once finished.
    int Update(float step) override;
    WORD GetResult() const override { return m_nResult; }
    // Acts on the selected item; 1 when the menu is to close.
    int Decide();

    CMenuBaseMenu* GetChild() const { return m_pChild; }

private:
    void DeleteChild();
    // The selected item opens the scenario editor, whose first dialog is then one press
    // away: the dialogs get ready meanwhile.
    void PrepareEditorWhenSelected();

    CMenuBaseMenu* m_pChild = nullptr;
    CString m_selected;   // the item selected when the rings last turned
    WORD m_nResult = 0;
};
