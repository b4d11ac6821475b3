#pragma once
// One effect line of a field material's action: the effect kind (the request) and its values
// in the line form the effects read and write themselves (world/CMaterialEffect*). The kinds
// are offered as requests; each lays out its texture or sound, its numbers and, where it has
// one, its additive flag.
//
// The values are read in groups from line in: the strings when the line holds all of them,
// then the numbers when it holds all of them from there on, then the flag when a field is
// left; a group that is not read keeps what the slots held. "[Particle]" takes its texture
// and its velocity (three numbers in plain edits) as its string group.
//
// Caller: m_categoryIn = "(Effect)", m_lineIn = the effect text ("" for a new one), DoModal;
// on IDOK m_resultLine is the effect text.

#include <vector>

#include "editor/CCommonPropertyDlg.h"

class CMaterialEffectPropertyDlg : public CCommonPropertyDlg {
public:
    // One effect kind: its keyword, the labels of its string slots (the first one browses
    // `refType`, the others are numbers typed as text), of its float slots, and whether it
    // ends with the additive flag.
    struct EffectKind {
        const char* keyword;
        std::vector<const char*> strings;
        int refType;
        std::vector<const char*> floats;
        bool check;
    };
    // The kinds in the order the request list offers them.
    static const std::vector<EffectKind>& Kinds();
    static const EffectKind* FindKind(const CString& keyword);

    explicit CMaterialEffectPropertyDlg(CWnd* parent = nullptr);

protected:
    void SetupTargets() override;
    void TargetToType() override;
    void FillRequests() override;
    void ParseLine() override;
    void BuildLine() override;

    // Lays out the current request's slots and fills them from the fields of line in.
    void SetupRequest(const CStringArray& fields);
};
