/*
 * Draws one text through the shared text font and manages the font file behind it. A file is added
 * with AddFontFile, or with RestoreFontFile after a load, and its path is kept for RemoveFontFile.
 * Render uses whatever face the text font has, so the drawing belongs between BeginFont and
 * EndFont.
 */
#include "mission/TPrivateFontMessage.h"

#include "core/DataPath.h"
#include "engine/CGeneral.h"
#include "render/CTextFont.h"
#include "render/TTextFont.h"

#include "platform/fs/HostPath.h"
#include "platform/gdi/WinGdi.h"
#include "platform/mfc/CArchive.h"

TPrivateFontMessage::~TPrivateFontMessage() = default;

BOOL TPrivateFontMessage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strText << m_fLeft << m_fWidth << m_fTop << m_fHeight << m_fSmallFontScale
           << m_dwColor << m_strAlign << m_bBold << m_bItalic;
        return !ar.IsFailed();
    }
    TPrivateFontMessage in;
    ar >> in.m_strText >> in.m_fLeft >> in.m_fWidth >> in.m_fTop >> in.m_fHeight >>
        in.m_fSmallFontScale >> in.m_dwColor >> in.m_strAlign >> in.m_bBold >> in.m_bItalic;
    if (ar.IsFailed())
        return FALSE;
    *this = in;
    return TRUE;
}

int TPrivateFontMessage::GetAlignment() const
{
    if (m_strAlign == "Right")
        return 2;
    if (m_strAlign == "Center")
        return 1;
    return 0;
}

void TPrivateFontMessage::Render(float lineSpacing) const
{
    const TTextFont box(m_fLeft, m_fLeft + m_fWidth, m_fTop, 1.0f, m_strText, GetAlignment(), m_dwColor,
                        m_fHeight, m_bItalic, m_bBold);
    CTextFont::GetInstance()->DrawTextBox(box, &lineSpacing, &m_fSmallFontScale, TRUE, FALSE, FALSE);
}

CString TPrivateFontMessage::AddFontFile(const char* fileName)
{
    const CString path = ResolveDataPath(fileName, nullptr, TRUE, TRUE);
    // AddFontResourceA answers the number of fonts added, so 0 means refusal.
    if (path.IsEmpty() || AddFontResourceA(path) <= 0)
        return CString();
    return path;
}

void TPrivateFontMessage::RemoveFontFile(const char* path)
{
    if (path && path[0] != '\0')
        RemoveFontResourceA(path);
}

BOOL TPrivateFontMessage::RestoreFontFile(CString& path)
{
    // Only a path the resolver could have made: the program folder, then the MOD, scenario
    // or common folder, then a name that stays inside it.
    const CString prefix = GetExeFolder() + "\\";
    BOOL inside = FALSE;
    // The length must be strictly greater, so the program folder alone is refused. A file directly
    // in that folder has no further backslash, which leaves root empty and is refused as well.
    if (path.GetLength() > prefix.GetLength() && path.Left(prefix.GetLength()) == prefix) {
        const CString rest = path.Mid(prefix.GetLength());
        const int slash = rest.Find('\\');
        const CString root = slash < 0 ? CString() : rest.Left(slash);
        const CGeneral* general = CGeneral::GetInstance();
        const BOOL knownRoot = !root.IsEmpty() && (root == general->GetScenarioFolder() ||
                                                   root == general->GetModFolder() ||
                                                   root == CGeneral::GetCommonFolder());
        inside = knownRoot && HostPath::IsContentNameSafe(rest.GetString());
    }
    // The tests run from left to right, so a path that fails the folder check is neither looked up
    // nor added to the system.
    if (inside && FileExists(path) && AddFontResourceA(path) > 0)
        return TRUE;
    // An empty path is what RemoveFontFile ignores, so a later removal does not touch a font this
    // call did not add.
    path.Empty();
    return FALSE;
}

void TPrivateFontMessage::BeginFont(const char* faceName, int charSet)
{
    CTextFont::GetInstance()->SetFont(faceName, static_cast<BYTE>(charSet), FALSE);
}

void TPrivateFontMessage::EndFont()
{
    // Goes back to the text font's defaults, not to the face in use before BeginFont; nested pairs
    // would therefore lose the outer face.
    CTextFont* font = CTextFont::GetInstance();
    font->SetFont(font->GetDefaultFaceName(), font->GetDefaultCharSet(), font->GetDefaultBold());
}
