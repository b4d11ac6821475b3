#pragma once
// The form in which one event line of a living's action control is edited: its category
// (one of the living event tags, such as "<Owner>") and its keyword with the keyword's
// arguments in labelled slots. The keywords of every tag are the living tables of
// EventKeywordTables.h. The actions of the living type being edited feed the action picker.
//
// Caller: set m_categoryIn, m_lineIn and m_pLivingDefine, DoModal; on IDOK the category is
// m_target and the text m_resultLine. A line no table lays out comes back as it went in.

#include <vector>

#include "editor/CKeywordTableDlg.h"

class CLivingDefine;

class CLivingControlEventPropertyDlg : public CKeywordTableDlg {
public:
    explicit CLivingControlEventPropertyDlg(CWnd* parent = nullptr);

    // The living type whose actions the action picker lists; none: the picker is empty.
    CLivingDefine* m_pLivingDefine = nullptr;

protected:
    void SetupTargets() override;
    std::span<const EventTarget> Targets() const override;
    void ParseLine() override;
    void BuildLine() override;
    void RefCustom(CString& text) override;
};
