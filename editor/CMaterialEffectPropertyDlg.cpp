/*
 * Turns one effect line into dialog slots and back, driven by a single table of kinds. The table
 * fills the request list; on parsing, the row that matches the request decides which slots are
 * laid out and how many fields each group takes; on building, the same row writes the groups in
 * the same order. A change to a row therefore changes what is read and what is written together.
 */
#include "editor/CMaterialEffectPropertyDlg.h"

#include "core/DataLine.h"

namespace {

constexpr const char* kEffectTarget = "(Effect)";

// The labels stand in the order of the line's numbers: label i names float slot i, which is read
// from and written to the i-th number.
const std::vector<const char*> kBurstFloats = {"Scale", "Speed", "LifeTime", "Density", "R", "Diffuse"};
const std::vector<const char*> kSplashFloats = {"Scale", "Speed", "LifeTime", "Diffuse"};

}  // namespace

// Built once on the first call and constant afterwards, so the pointers FindKind hands out stay
// valid.
const std::vector<CMaterialEffectPropertyDlg::EffectKind>& CMaterialEffectPropertyDlg::Kinds()
{
    static const std::vector<EffectKind> kinds = {
        {"[WaterColumn]", {"Texture"}, kRefTexture, kBurstFloats, true},
        {"[Splash]", {"Texture"}, kRefTexture, kSplashFloats, true},
        {"[DustCloud]", {"Texture"}, kRefTexture, kBurstFloats, true},
        {"[Ripple]", {"Texture"}, kRefTexture, kSplashFloats, true},
        {"[Tinkerbell]", {"Texture"}, kRefTexture, kBurstFloats, true},
        // The particle effect's line: texture, velocity, then start scale, start jitter,
        // direction jitter, in / live / out scale and in / live / out time span.
        {"[Particle]",
         {"Texture", "DirX", "DirY", "DirZ"},
         kRefTexture,
         {"fStartScale", "fR", "fDiffuse", "fInScale", "fLiveScale", "fOutScale", "fInTimeSpan", "fLiveTimeSpan",
          "fOutTimeSpan"},
         true},
        {"[Play3D]", {"Sound"}, kRefSound, {}, false},
        {"[Play3DLoop]", {"Sound"}, kRefSound, {}, false},
        {"[ForceFeedBack]", {"strFile"}, kRefSound, {}, false},
    };
    return kinds;
}

const CMaterialEffectPropertyDlg::EffectKind* CMaterialEffectPropertyDlg::FindKind(const CString& keyword)
{
    for (const EffectKind& kind : Kinds()) {
        if (keyword == kind.keyword)
            return &kind;
    }
    return nullptr;
}

CMaterialEffectPropertyDlg::CMaterialEffectPropertyDlg(CWnd* parent) : CCommonPropertyDlg(parent) {}

void CMaterialEffectPropertyDlg::SetupTargets()
{
    SetWindowText("FieldMaterial Effect Property");
    m_targetCombo.ResetContent();
    m_targetCombo.AddString(kEffectTarget);
    m_target = m_categoryIn;
    TakeLineIn();
}

void CMaterialEffectPropertyDlg::TargetToType()
{
    // There is one target, so the type is fixed. With the request emptied FindKind matches no row,
    // and SetupRequest lays out nothing until the request holds a keyword again.
    m_type = kEffectTarget;
    m_request.Empty();
}

void CMaterialEffectPropertyDlg::FillRequests()
{
    m_requestCombo.ResetContent();
    for (const EffectKind& kind : Kinds())
        m_requestCombo.AddString(kind.keyword);
}

void CMaterialEffectPropertyDlg::ParseLine()
{
    CStringArray fields;
    SplitLineIn(fields);
    ClearParams();
    SetupRequest(fields);
}

void CMaterialEffectPropertyDlg::SetupRequest(const CStringArray& fields)
{
    const EffectKind* kind = FindKind(m_request);
    if (!kind)
        return;
    const int count = fields.GetSize();
    // Field 0 is the keyword, so the values start at 1. A full "[Splash]" line has 7 fields: the
    // texture at 1, four numbers at 2 to 5 and the flag at 6.
    int at = 1;

    const int strings = static_cast<int>(kind->strings.size());
    for (int i = 0; i < strings; ++i) {
        UseString(i, kind->strings[static_cast<size_t>(i)], i == 0 ? kind->refType : kRefNone);
        // Only the texture or sound has something to browse.
        if (i > 0) {
            if (CWnd* ref = GetDlgItem(kStringRefIds[i]))
                ref->EnableWindow(FALSE);
        }
    }
    if (at + strings <= count) {
        for (int i = 0; i < strings; ++i)
            m_strings[i] = fields[at + i];
        at += strings;
    }

    const int floats = static_cast<int>(kind->floats.size());
    for (int i = 0; i < floats; ++i)
        UseFloat(i, kind->floats[static_cast<size_t>(i)]);
    if (floats > 0 && at + floats <= count) {
        for (int i = 0; i < floats; ++i)
            m_floats[i] = ParseFloat(fields[at + i]);
        at += floats;
    }

    if (kind->check) {
        UseCheck(0, "AddMarge");
        if (at < count)
            m_checks[0] = ParseBool(fields[at]);
    }
}

void CMaterialEffectPropertyDlg::BuildLine()
{
    // Without a known kind m_resultLine keeps what it held.
    const EffectKind* kind = FindKind(m_request);
    if (!kind)
        return;
    CString line = kind->keyword;
    // The first string is a name and goes out quoted; the fields after it follow in the order
    // SetupRequest reads them.
    line += ", " + QuoteString(m_strings[0]);
    // The velocity of "[Particle]" is typed as text but written as numbers.
    for (size_t i = 1; i < kind->strings.size(); ++i)
        line += ", " + FormatFloat(ParseFloat(m_strings[i]));
    for (size_t i = 0; i < kind->floats.size(); ++i)
        line += ", " + FormatFloat(m_floats[i]);
    if (kind->check)
        line += ", " + FormatBool(m_checks[0]);
    m_resultLine = line;
}
