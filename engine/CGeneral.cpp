#include "engine/CGeneral.h"

#include "engine/CCheat.h"
#include "engine/DataLine.h"
#include "engine/MathUtil.h"
#include "platform/mfc/CArchive.h"
#include "render/CTextFont.h"

CGeneral* CGeneral::GetInstance()
{
    static CGeneral instance;
    return &instance;
}

CGeneral::CGeneral() = default;

CGeneral::~CGeneral() = default;

BOOL CGeneral::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (D3DXVECTOR4& v : m_vecSaved) {
            SerializeVector4(ar, v);
        }
        ar << static_cast<uint32_t>(m_dwReserved);
        ar << m_fGameClock;
        ar << static_cast<uint32_t>(m_dwReserved2[0]) << static_cast<uint32_t>(m_dwReserved2[1]);
        ar << m_strScenarioFolder;
        ar << m_strMapFolder;
        return TRUE;
    }

    // Read everything first, so a broken save leaves the holder as it was.
    D3DXVECTOR4 vectors[3];
    for (D3DXVECTOR4& v : vectors) {
        SerializeVector4(ar, v);
    }
    uint32_t reserved = 0;
    float clock = 0.0f;
    uint32_t reserved2[2] = {0, 0};
    CString scenario;
    CString map;
    ar >> reserved >> clock >> reserved2[0] >> reserved2[1] >> scenario >> map;
    if (ar.IsFailed()) {
        return FALSE;
    }
    for (int i = 0; i < 3; ++i) {
        m_vecSaved[i] = vectors[i];
    }
    m_dwReserved = reserved;
    m_fGameClock = clock;
    m_dwReserved2[0] = reserved2[0];
    m_dwReserved2[1] = reserved2[1];
    m_strScenarioFolder = scenario;
    m_strMapFolder = map;
    return TRUE;
}

void CGeneral::AddMessage(const char* text)
{
    m_messages.Add(CString(text));
}

void CGeneral::DrawMessages() const
{
    if (m_messages.IsEmpty()) {
        return;
    }
    CString text;
    for (int i = 0; i < m_messages.GetSize(); ++i) {
        text += m_messages[i];
        text += "\n";
    }
    const TTextFont box(0.0f, 1.0f, 0.0f, 1.0f, text, TTextFont::ALIGN_LEFT, 0x80FF, 0.03f);
    const float lineSpacing = 0.1f;
    const float annotationRatio = 1.0f;
    CTextFont::GetInstance()->DrawTextBox(box, &lineSpacing, &annotationRatio);
}

CString CGeneral::GetBuildDate()
{
    return FormatBuildDate(__DATE__);
}

CString CGeneral::FormatBuildDate(const char* dateText)
{
    int year = 0;
    int month = 0;
    int day = 0;
    CStringArray fields;
    if (SplitFields(CString(dateText), fields, ": ", TRUE) >= 3) {
        month = MonthFromName(fields[0]);
        day = ParseInt(fields[1]);
        year = ParseInt(fields[2]);
    }
    CString result;
    result.Format("%04d%02d%02d", year, month, day);
    return result;
}

double CGeneral::GetFov()
{
    // pi as the float the camera always used, widened.
    constexpr double pi = static_cast<double>(3.14159265358979323846f);
    const double divisor = CCheat::GetInstance()->GetValue(CheatId::VISIBLEFOV) * 0.01;
    return SafeDivide(pi, divisor);
}
