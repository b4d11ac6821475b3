#pragma once
// The running missions of the stage and the scenario: enabled, current event and status. The console opens it to look; the pick is not used.

#include "editor/CStringListDlg.h"

class CActiveMissionListDlg : public CStringListDlg {
public:
    explicit CActiveMissionListDlg(CWnd* parent = nullptr);
    ~CActiveMissionListDlg() override;

    void FillList() override;
};
