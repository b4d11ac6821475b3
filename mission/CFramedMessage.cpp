/*
 * Keeps and draws the overlay that lies over the game picture: the framed message, pictures and
 * models, storms, font texts, a radio-button choice and the record of past messages. Setters store
 * contents and targets, the frame update moves the timed values on and writes fog and light into
 * the cheat switches, and Render draws from what is stored. Serialize reads a saved record into a
 * temporary object first and takes it over when the whole of it was read. Macros and the radio
 * menu are owned through raw pointers, while image textures and the private font file are released
 * by name, so names must stay in place until the release is done.
 */
#include "mission/CFramedMessage.h"

#include "core/CFloatRect.h"
#include "core/DataPath.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CStateManager.h"
#include "mission/CFramedMessageMacro.h"
#include "mission/MessageTween.h"
#include "platform/gdi/WinGdi.h"
#include "platform/mfc/CArchive.h"
#include "render/CCamera.h"
#include "render/CImageFont.h"
#include "render/CLightManager.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/TTextFont.h"
#include "ui/CMenuBaseMenu.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Smallest bytes a saved element can take: its strings' length bytes and its numbers.
constexpr uint32_t kMinStringBytes = 1;

// Tells whether a byte opens a two-byte Shift-JIS character. The scanners below must take both
// bytes together, because the second can equal an ASCII code: in 0x83 0x5C the second byte is also
// the backslash.
BOOL IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The index of the next `mark` at or after `from`, stepping over whole characters so that a
// trail byte never matches; the text's size when there is none.
size_t FindMark(std::string_view bytes, size_t from, char mark)
{
    size_t j = from;
    // A lead byte at the very end has no partner and counts as a single byte, so the step never
    // passes the end of the text.
    while (j < bytes.size() && bytes[j] != mark)
        j += (IsLeadByte(static_cast<unsigned char>(bytes[j])) && j + 1 < bytes.size()) ? 2 : 1;
    return std::min(j, bytes.size());
}

// The guarded elapsed / time ratio of the timed values, at most 1.
float TransitionRatio(float elapsed, float time)
{
    // The cap keeps a value from running past its target when a frame overshoots: 1.2 seconds into
    // a change of 1 second still gives 1.
    const double t = SafeDivide(elapsed, time);
    return static_cast<float>(t > 1.0 ? 1.0 : t);
}

BOOL BackBufferSize(float* width, float* height)
{
    // Both sizes are written even without a description, as 0. Callers that ignore the result then
    // work with zero-sized rectangles and not with unset values.
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    *width = desc ? static_cast<float>(desc->Width) : 0.0f;
    *height = desc ? static_cast<float>(desc->Height) : 0.0f;
    return desc != nullptr;
}

// Record entries and the markup view: line feeds and carriage returns read as blanks.
CString BlankLineBreaks(const CString& text)
{
    // A written mark, backslash and n, vanishes without a blank, while each real control character
    // turns into one: a carriage return with a line feed leaves two blanks.
    CString out = CFramedMessage::ReplaceLineBreakMarks(text, "");
    std::string bytes(out.GetString());
    for (char& c : bytes) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return CString(bytes.c_str());
}

}  // namespace

CFramedMessage* CFramedMessage::GetInstance()
{
    // Built at the first call and destroyed at process exit. Serialize makes a short-lived second
    // object of the same class, so the destructor also runs after each load and must not release
    // anything that this instance may be using.
    static CFramedMessage instance;
    return &instance;
}

CFramedMessage::~CFramedMessage()
{
    // At exit the texture manager and the font registry may be gone before the overlay, so
    // only what the overlay owns itself is freed; the rest ends with the process.
    RemoveAllMacros();
    delete m_pRadioMenu;
    m_pRadioMenu = nullptr;
}

void CFramedMessage::Reset()
{
    // Empties the overlay, and also runs in the middle of a successful load, just before the saved
    // fields are taken over. The box's area, the text settings and a fog change in progress are
    // not touched here.
    ClearTexts();
    ReleaseFrameTexture();
    RemoveAllPictures();
    RemoveAllStorms();
    RemoveAllImageFontTexts();
    RemovePrivateFont();
    // The next frame update brings the illumination to 0 at once.
    m_fIllumination[1] = 0.0f;
    // The illumination and the storm alpha share one layout: slot 0 is the current value, 1 the
    // target, 2 the start, 3 the duration and 4 the time run so far.
    m_fIllumination[2] = m_fIllumination[0];
    m_fIllumination[3] = 0.0f;
    m_fIllumination[4] = 0.0f;
    RemoveAllMacros();
    m_bFrameVisible = FALSE;
    m_bTextVisible = FALSE;
    m_bPicturesVisible = FALSE;
    m_records.RemoveAll();
    delete m_pRadioMenu;
    m_pRadioMenu = nullptr;
    m_bChoiceMade = FALSE;
}

// ---------------------------------------------------------------------------------------
// The saved record

namespace {

// The fewest bytes each saved element takes: one length byte per string, four per number.
constexpr uint32_t kImageBytes = 2 * kMinStringBytes + 14 * 4;
// These figures go to ReadCount together with the saved count. An image counts as 2 + 14 * 4 = 58
// bytes and a model as 3 + 14 * 4 = 59. When an element's Serialize gains or loses a field, its
// figure has to follow.
constexpr uint32_t kModelBytes = 3 * kMinStringBytes + 14 * 4;
constexpr uint32_t kStormBytes = kMinStringBytes + 13 * 4;
constexpr uint32_t kImageFontBytes = kMinStringBytes + 6 * 4;
constexpr uint32_t kPrivateFontBytes = 2 * kMinStringBytes + 8 * 4;
constexpr uint32_t kMacroBytes = kMinStringBytes + 2;

// Writes the count as 32 bits and then the elements in order, which is the layout LoadElements
// reads back.
template <typename T>
void StoreElements(CArchive& ar, std::vector<T>& elements)
{
    ar << static_cast<uint32_t>(elements.size());
    for (T& element : elements)
        element.Serialize(ar);
}

// Makes the full number of default elements first and then fills them in place. After a failure
// the vector therefore still holds elements that were read partly or not at all, and the caller
// has to discard it, as Serialize does with its temporary object.
template <typename T>
BOOL LoadElements(CArchive& ar, std::vector<T>& elements, uint32_t minBytes)
{
    uint32_t count = 0;
    if (!ar.ReadCount(count, minBytes))
        return FALSE;
    elements.assign(count, T());
    for (T& element : elements) {
        if (!element.Serialize(ar) || ar.IsFailed())
            return FALSE;
    }
    return TRUE;
}

// A flag takes four bytes in the record, matching the int32_t casts on the storing side.
BOOL LoadBool(CArchive& ar, BOOL& value)
{
    int32_t raw = 0;
    ar >> raw;
    value = raw;
    return !ar.IsFailed();
}

}  // namespace

BOOL CFramedMessage::Serialize(CArchive& ar)
{
    // The fields are written without tags, so this order and the order in LoadRecord must stay the
    // same. A new field has to be added at the same place in both and also to TakeSavedFields, or
    // it is read and then lost. An open radio menu is not saved, only the text of the answer.
    if (ar.IsStoring()) {
        ar << static_cast<int32_t>(m_bFrameVisible) << static_cast<int32_t>(m_bTextVisible)
           << static_cast<int32_t>(m_bPicturesVisible) << static_cast<int32_t>(m_bHitAnyKey);
        ar << m_fFrameLeft << m_fFrameTop << m_fFrameRight << m_fFrameBottom << m_fBorderWidth << m_fBorderHeight;
        ar << m_strFrameTexture;
        ar << m_fFrameAlpha << static_cast<uint32_t>(m_dwFrameColor) << static_cast<uint32_t>(m_dwTextColor);
        ar << m_strRawText;
        ar << m_fTextHeight << m_fLineSpacing << m_fSmallScale << m_nTextAlign;
        ar << m_strNameLine << m_strBody;
        StoreElements(ar, m_images);
        StoreElements(ar, m_models);
        ar << static_cast<uint32_t>(m_records.GetSize());
        for (int i = 0; i < m_records.GetSize(); ++i)
            ar << m_records[i];
        ar << m_nRecordCursor << m_nRecordFirstLine;
        StoreElements(ar, m_storms);
        for (float value : m_fStormAlpha)
            ar << value;
        ar << static_cast<int32_t>(m_bFogChange);
        for (float value : m_fFogRange)
            ar << value;
        for (float value : m_fFogColor)
            ar << value;
        ar << m_fFogTime << m_fFogElapsed;
        for (float value : m_fIllumination)
            ar << value;
        StoreElements(ar, m_imageFontTexts);
        StoreElements(ar, m_privateFontTexts);
        ar << m_strPrivateFontFile << m_strPrivateFontFace << m_nPrivateFontCharset;
        // The list holds pointers, so it cannot go through StoreElements; the layout is the same,
        // a count followed by the elements.
        ar << static_cast<uint32_t>(m_macros.size());
        for (CFramedMessageMacro* macro : m_macros)
            macro->Serialize(ar);
        ar << m_strChoiceText;
        return !ar.IsFailed();
    }

    // Everything is read aside first, so a record that runs short changes nothing.
    CFramedMessage loaded;
    const BOOL ok = loaded.LoadRecord(ar) && !ar.IsFailed();
    if (!ok) {
        loaded.ForgetSavedResources();
        return FALSE;
    }
    // Reset must come before the fields are taken over, because it releases textures and the font
    // file by the names this object holds at that moment. The other way round it would release
    // what the record had just named.
    Reset();
    TakeSavedFields(loaded);
    // The image list was swapped and the names were copied. The temporary object drops what it
    // still has of them, so that it claims nothing the live overlay now uses.
    loaded.ForgetSavedResources();
    // The font file a saved game names is added again while it is still in a data root.
    if (!m_strPrivateFontFile.IsEmpty() && !TPrivateFontMessage::RestoreFontFile(m_strPrivateFontFile)) {
        // RenderPrivateFontTexts looks at the file name to decide whether to begin the font, so an
        // empty name makes it skip a font that could not be added.
        m_strPrivateFontFile.Empty();
        m_strPrivateFontFace.Empty();
    }
    return TRUE;
}

BOOL CFramedMessage::LoadRecord(CArchive& ar)
{
    // Fills this object as it reads and stops at the first failure, leaving the fields after that
    // point as they were. That is why Serialize calls it on a temporary object and not on the live
    // overlay.
    if (!LoadBool(ar, m_bFrameVisible) || !LoadBool(ar, m_bTextVisible) || !LoadBool(ar, m_bPicturesVisible) ||
        !LoadBool(ar, m_bHitAnyKey))
        return FALSE;
    ar >> m_fFrameLeft >> m_fFrameTop >> m_fFrameRight >> m_fFrameBottom >> m_fBorderWidth >> m_fBorderHeight;
    ar >> m_strFrameTexture;
    // Colours are read through 32-bit locals, as the storing side casts them to uint32_t, so the
    // record's layout does not depend on how DWORD is defined.
    uint32_t frameColour = 0;
    uint32_t textColour = 0;
    ar >> m_fFrameAlpha >> frameColour >> textColour;
    m_dwFrameColor = frameColour;
    m_dwTextColor = textColour;
    ar >> m_strRawText;
    ar >> m_fTextHeight >> m_fLineSpacing >> m_fSmallScale >> m_nTextAlign;
    ar >> m_strNameLine >> m_strBody;
    if (ar.IsFailed() || !LoadElements(ar, m_images, kImageBytes) || !LoadElements(ar, m_models, kModelBytes))
        return FALSE;
    uint32_t count = 0;
    if (!ar.ReadCount(count, kMinStringBytes))
        return FALSE;
    m_records.RemoveAll();
    for (uint32_t i = 0; i < count; ++i) {
        CString entry;
        ar >> entry;
        if (ar.IsFailed())
            return FALSE;
        m_records.Add(entry);
    }
    ar >> m_nRecordCursor >> m_nRecordFirstLine;
    if (ar.IsFailed() || !LoadElements(ar, m_storms, kStormBytes))
        return FALSE;
    for (float& value : m_fStormAlpha)
        ar >> value;
    if (!LoadBool(ar, m_bFogChange))
        return FALSE;
    for (float& value : m_fFogRange)
        ar >> value;
    for (float& value : m_fFogColor)
        ar >> value;
    ar >> m_fFogTime >> m_fFogElapsed;
    for (float& value : m_fIllumination)
        ar >> value;
    if (ar.IsFailed() || !LoadElements(ar, m_imageFontTexts, kImageFontBytes) ||
        !LoadElements(ar, m_privateFontTexts, kPrivateFontBytes))
        return FALSE;
    ar >> m_strPrivateFontFile >> m_strPrivateFontFace >> m_nPrivateFontCharset;
    if (ar.IsFailed() || !ar.ReadCount(count, kMacroBytes))
        return FALSE;
    for (uint32_t i = 0; i < count; ++i) {
        // The macro joins the list before it is read. If the read fails, the list already owns it
        // and the destructor of the temporary object deletes it.
        auto* macro = new CFramedMessageMacro();
        m_macros.push_back(macro);
        if (!macro->Serialize(ar) || ar.IsFailed())
            return FALSE;
    }
    ar >> m_strChoiceText;
    return !ar.IsFailed();
}

void CFramedMessage::ForgetSavedResources()
{
    // Names read from a record were never bound or added by this overlay: forget them
    // without releasing anything.
    m_strFrameTexture.Empty();
    // Clearing the list drops the texture names with it. The models can stay, since
    // RemoveAllPictures releases no textures for them either.
    m_images.clear();
    m_strPrivateFontFile.Empty();
}

void CFramedMessage::TakeSavedFields(CFramedMessage& from)
{
    // Plain fields are copied and the vectors swapped, so the other object receives whatever this
    // one held before. Serialize calls Reset first, which means that what goes back is empty.
    m_bFrameVisible = from.m_bFrameVisible;
    m_bTextVisible = from.m_bTextVisible;
    m_bPicturesVisible = from.m_bPicturesVisible;
    m_bHitAnyKey = from.m_bHitAnyKey;
    m_fFrameLeft = from.m_fFrameLeft;
    m_fFrameTop = from.m_fFrameTop;
    m_fFrameRight = from.m_fFrameRight;
    m_fFrameBottom = from.m_fFrameBottom;
    m_fBorderWidth = from.m_fBorderWidth;
    m_fBorderHeight = from.m_fBorderHeight;
    m_strFrameTexture = from.m_strFrameTexture;
    m_fFrameAlpha = from.m_fFrameAlpha;
    m_dwFrameColor = from.m_dwFrameColor;
    m_dwTextColor = from.m_dwTextColor;
    m_strRawText = from.m_strRawText;
    m_fTextHeight = from.m_fTextHeight;
    m_fLineSpacing = from.m_fLineSpacing;
    m_fSmallScale = from.m_fSmallScale;
    m_nTextAlign = from.m_nTextAlign;
    m_strNameLine = from.m_strNameLine;
    m_strBody = from.m_strBody;
    m_images.swap(from.m_images);
    m_models.swap(from.m_models);
    m_records = from.m_records;
    m_nRecordCursor = from.m_nRecordCursor;
    m_nRecordFirstLine = from.m_nRecordFirstLine;
    m_storms.swap(from.m_storms);
    std::copy(std::begin(from.m_fStormAlpha), std::end(from.m_fStormAlpha), m_fStormAlpha);
    m_bFogChange = from.m_bFogChange;
    std::copy(std::begin(from.m_fFogRange), std::end(from.m_fFogRange), m_fFogRange);
    std::copy(std::begin(from.m_fFogColor), std::end(from.m_fFogColor), m_fFogColor);
    m_fFogTime = from.m_fFogTime;
    m_fFogElapsed = from.m_fFogElapsed;
    std::copy(std::begin(from.m_fIllumination), std::end(from.m_fIllumination), m_fIllumination);
    m_imageFontTexts.swap(from.m_imageFontTexts);
    m_privateFontTexts.swap(from.m_privateFontTexts);
    m_strPrivateFontFile = from.m_strPrivateFontFile;
    m_strPrivateFontFace = from.m_strPrivateFontFace;
    m_nPrivateFontCharset = from.m_nPrivateFontCharset;
    // This has to be a swap: both objects delete the macros in their lists, so with a copy the
    // same macro would be freed twice.
    m_macros.swap(from.m_macros);
    m_strChoiceText = from.m_strChoiceText;
}

// ---------------------------------------------------------------------------------------
// Text helpers

BOOL CFramedMessage::SplitNameAndBody(const CString& text, CString* name, CString* body)
{
    // Text between a pair of "#" becomes the name and is left out of the body; with several pairs
    // the last one gives the name. "#cAnna#Hello" yields the name "cAnna" and the body "Hello",
    // while "Hello#Anna" has no pair and yields only the body "Hello".
    const std::string_view bytes = text.View();
    std::string outBody;
    std::string outName;
    BOOL found = FALSE;
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (IsLeadByte(c) && i + 1 < bytes.size()) {
            outBody.append(bytes.substr(i, 2));
            i += 2;
            continue;
        }
        if (c != '#') {
            outBody.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        const size_t j = FindMark(bytes, i + 1, '#');
        if (j >= bytes.size())
            break;  // an unpaired "#" ends the body
        outName.assign(bytes.substr(i + 1, j - i - 1));
        found = TRUE;
        i = j + 1;
    }
    if (body)
        *body = outBody.c_str();
    // Without a complete pair the caller's name stays as it was, unlike the body, which is always
    // written. In SetText this means that a message with no name part keeps the name line already
    // there, and that "##" in front of the text clears it.
    if (found && name)
        *name = outName.c_str();
    return found;
}

CString CFramedMessage::ReplaceLineBreakMarks(const CString& text, const char* replacement)
{
    // Searches for a backslash followed by the letter n and puts the replacement there; a null
    // replacement counts as empty. Two-byte characters are copied whole first, so one that ends in
    // 0x5C and is followed by an n is not mistaken for a mark.
    const std::string_view bytes = text.View();
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (IsLeadByte(c) && i + 1 < bytes.size()) {
            out.append(bytes.substr(i, 2));
            i += 2;
        } else if (c == '\\' && i + 1 < bytes.size() && bytes[i + 1] == 'n') {
            out.append(replacement ? replacement : "");
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
            ++i;
        }
    }
    return CString(out.c_str());
}

CString CFramedMessage::RemoveParenthesized(const CString& text)
{
    // Removes each "(" together with everything up to the next ")". Nesting is not followed:
    // "a(b(c)d)e" becomes "ad)e", because the first ")" closes the whole group.
    const std::string_view bytes = text.View();
    std::string out;
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (IsLeadByte(c) && i + 1 < bytes.size()) {
            out.append(bytes.substr(i, 2));
            i += 2;
            continue;
        }
        if (c != '(') {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        const size_t j = FindMark(bytes, i + 1, ')');
        if (j >= bytes.size())
            break;  // an unclosed "(" takes the rest with it
        i = j + 1;
    }
    return CString(out.c_str());
}

// ---------------------------------------------------------------------------------------
// Settings of the box and the text

void CFramedMessage::SetFrameArea(float left, float top, float right, float bottom, float borderWidth,
                                  float borderHeight)
{
    // All six values are fractions of the back buffer and not pixels; DrawFrameBox multiplies them
    // by its width and height. A left edge of 0.25 lies at pixel 200 on a buffer 800 wide.
    m_fFrameLeft = left;
    m_fFrameTop = top;
    m_fFrameRight = right;
    m_fFrameBottom = bottom;
    m_fBorderWidth = borderWidth;
    m_fBorderHeight = borderHeight;
}

void CFramedMessage::SetFrameColor(float alpha, DWORD colour)
{
    m_fFrameAlpha = alpha;
    m_dwFrameColor = colour;
}

void CFramedMessage::SetTextScale(float height, float lineSpacing, float smallScale)
{
    // The line spacing is a share of the text height. The name line reserves (spacing + 1) *
    // height, so a height of 0.04 with a spacing of 0.5 takes 0.06 of the screen.
    m_fTextHeight = height;
    m_fLineSpacing = lineSpacing;
    m_fSmallScale = smallScale;
}

void CFramedMessage::SetTextAlign(const char* word)
{
    // The stored codes are 0 for left, 1 for centre and 2 for right. Null and unknown words give
    // left.
    const CString w(word ? word : "");
    if (w == "DT_CENTER")
        m_nTextAlign = 1;
    else if (w == "DT_RIGHT")
        m_nTextAlign = 2;
    else
        m_nTextAlign = 0;
}

void CFramedMessage::SetFrameVisible(BOOL frame, BOOL text, BOOL pictures)
{
    // Hiding the text or the pictures also discards them, so showing them again needs them to be
    // set anew.
    m_bFrameVisible = frame;
    m_bTextVisible = text;
    m_bPicturesVisible = pictures;
    if (!frame)
        ReleaseFrameTexture();
    if (!text)
        ClearTexts();
    if (!pictures)
        RemoveAllPictures();
}

void CFramedMessage::ClearTexts()
{
    // Clears what is on show; the record of past messages is kept.
    m_strRawText.Empty();
    m_strNameLine.Empty();
    m_strBody.Empty();
    m_bHitAnyKey = FALSE;
}

void CFramedMessage::ReleaseFrameTexture()
{
    if (!m_strFrameTexture.IsEmpty())
        CTextureManager::GetInstance()->ReleaseTextureByName(m_strFrameTexture);
}

void CFramedMessage::RemoveAllPictures()
{
    CTextureManager* textures = CTextureManager::GetInstance();
    // The texture names live in the list, so the releases must come before it is cleared.
    for (const TMangaImage& image : m_images)
        textures->ReleaseTextureByName(image.m_strTexture);
    m_images.clear();
    m_models.clear();
}

// ---------------------------------------------------------------------------------------
// The message and its record

int CFramedMessage::GetRecordVisibleLines() const
{
    // Twenty lines of 0.05 fill the screen; the view keeps the lines above the box,
    // but at least one whatever the box's top.
    const int n = TruncateToInt(-20.0 * static_cast<double>(m_fFrameTop));
    // -2 - n, which a box far above the screen would take past the smallest int.
    return n > -3 ? 1 : -2 - n;
}

void CFramedMessage::ShowNewestRecords()
{
    const int count = GetRecordCount();
    m_nRecordCursor = count - 1;
    const int first = count - GetRecordVisibleLines();
    m_nRecordFirstLine = first < 0 ? 0 : first;
}

void CFramedMessage::SetText(const char* text)
{
    // The text is kept as it was given, and null counts as empty. Variables are expanded before
    // the split, so a variable may bring in a name between "#" marks or a line-break mark.
    m_strRawText = text ? text : "";
    const CString expanded = CStateManager::GetInstance()->ExpandVariables(m_strRawText);
    CString body;
    SplitNameAndBody(expanded, &m_strNameLine, &body);
    m_strBody = ReplaceLineBreakMarks(body, "\n");

    if (!m_strBody.IsEmpty()) {
        CString entry;
        // The entry is packed back into the form that SplitNameAndBody takes apart, so the record
        // view can separate name and body again.
        entry.Format("#%s#%s", m_strNameLine.GetString(), m_strBody.GetString());
        m_records.Add(entry);
        int limit = CCheat::GetInstance()->GetValue(CheatId::MESSAGERECORDCOUNT);
        if (limit < 1)
            limit = 1;
        // The limit is at least 1, so the entry just added survives. A loop is needed because the
        // limit may have been lowered since the last message, and then several old entries have to
        // go.
        while (m_records.GetSize() > limit)
            m_records.RemoveAt(0);
    }
    // Done even when the body was empty and nothing was added, so any new message brings the view
    // back to its end.
    ShowNewestRecords();
}

CString CFramedMessage::GetRecordEntry(int index) const
{
    if (index < 0 || index >= GetRecordCount())
        return CString();
    return m_records[index];
}

// ---------------------------------------------------------------------------------------
// Timed values

void CFramedMessage::SetStormAlpha(float alpha, float time)
{
    // The start is the value in use at this moment, so a call in the middle of a change continues
    // without a jump: at 0.5 on the way to 1, a new target of 0 runs down from 0.5.
    m_fStormAlpha[1] = alpha;
    m_fStormAlpha[2] = m_fStormAlpha[0];
    m_fStormAlpha[3] = time;
    m_fStormAlpha[4] = 0.0f;
}

void CFramedMessage::SetIllumination(float level, float time)
{
    // Until this run's first frame update wrote the switch, the light in use is the
    // switch's, not the overlay's (which is 0 at start).
    if (!m_bIlluminationWritten) {
        // The switch holds hundredths, so 80 is read as 0.8, the reverse of the multiplication by
        // 100 in FrameMoveBehindMenu. A switch that is off counts as no light, whatever its value.
        CCheat* cheat = CCheat::GetInstance();
        m_fIllumination[0] = cheat->IsEnabled(CheatId::VISIBLEMAXEMISSIVE)
                                 ? static_cast<float>(cheat->GetValue(CheatId::VISIBLEMAXEMISSIVE)) / 100.0f
                                 : 0.0f;
    }
    m_fIllumination[1] = level;
    m_fIllumination[2] = m_fIllumination[0];
    m_fIllumination[3] = time;
    m_fIllumination[4] = 0.0f;
}

void CFramedMessage::SetFog(float red, float green, float blue, float nearDistance, float farDistance,
                            float time)
{
    // The change starts from the fog in use, so the first change of a run does not start
    // from black with an empty range, nor from the last stage's targets.
    CCheat* cheat = CCheat::GetInstance();
    // In the range array slots 0 and 1 are the target near and far distances, and 2 and 3 the
    // start. In the colour array 0 to 2 are the target red, green and blue, and 3 to 5 the start.
    m_fFogRange[2] = static_cast<float>(cheat->GetValue(CheatId::VISIBLEFOGMIN));
    m_fFogRange[3] = static_cast<float>(cheat->GetValue(CheatId::VISIBLEFOGMAX));
    m_fFogColor[3] = static_cast<float>(cheat->GetValue(CheatId::STAGEFOGR)) / 100.0f;
    m_fFogColor[4] = static_cast<float>(cheat->GetValue(CheatId::STAGEFOGG)) / 100.0f;
    m_fFogColor[5] = static_cast<float>(cheat->GetValue(CheatId::STAGEFOGB)) / 100.0f;

    m_fFogRange[0] = nearDistance;
    m_fFogRange[1] = farDistance;
    m_fFogColor[0] = red;
    m_fFogColor[1] = green;
    m_fFogColor[2] = blue;
    m_fFogTime = time;
    m_fFogElapsed = 0.0f;
    // Nothing reaches the switches here; the flag makes FrameMoveBehindMenu write them on its next
    // call.
    m_bFogChange = TRUE;
}

void CFramedMessage::FrameMove(float dt)
{
    // Covers everything except the radio menu, so pictures, storms, fog and light can also be
    // moved on without updating an open choice.
    FrameMoveBehindMenu(dt);

    // The radio-button choice ends when the menu leaves radio mode, whatever its answer.
    if (m_pRadioMenu) {
        m_pRadioMenu->Update(dt);
        // The flag lets the answer be taken once. The menu itself stays, and goes on being updated
        // and drawn, until DeleteRadioButtons or Reset removes it.
        if (!m_bChoiceMade && !m_pRadioMenu->IsRadioMode()) {
            m_strChoiceText = m_pRadioMenu->GetRadioButtonResult();
            m_bChoiceMade = TRUE;
        }
    }
}

void CFramedMessage::FrameMoveBehindMenu(float dt)
{
    // Pictures and models.
    for (TMangaImage& image : m_images)
        image.FrameMove(dt);
    for (TMangaModel& model : m_models)
        model.FrameMove(dt);

    CCheat* cheat = CCheat::GetInstance();

    // Storm alpha.
    if (IsNearlyEqual(m_fStormAlpha[0], m_fStormAlpha[1])) {
        // Close to the target the value is set to it exactly and the timing cleared, which ends
        // the change without a leftover rounding difference.
        m_fStormAlpha[0] = m_fStormAlpha[1];
        m_fStormAlpha[2] = m_fStormAlpha[3] = m_fStormAlpha[4] = 0.0f;
    } else {
        m_fStormAlpha[4] += dt;
        // Straight interpolation from start to target: from 0 to 1 over 2 seconds, 0.5 seconds in
        // gives a ratio of 0.25 and an alpha of 0.25.
        const float t = TransitionRatio(m_fStormAlpha[4], m_fStormAlpha[3]);
        m_fStormAlpha[0] = (m_fStormAlpha[1] - m_fStormAlpha[2]) * t + m_fStormAlpha[2];
    }

    // Fog.
    if (m_bFogChange) {
        m_fFogElapsed += dt;
        const float t = TransitionRatio(m_fFogElapsed, m_fFogTime);
        float values[5];  // near, far, red, green, blue
        for (int i = 0; i < 2; ++i)
            values[i] = (m_fFogRange[i] - m_fFogRange[i + 2]) * t + m_fFogRange[i + 2];
        for (int i = 0; i < 3; ++i)
            values[2 + i] = (m_fFogColor[i] - m_fFogColor[i + 3]) * t + m_fFogColor[i + 3];
        // At the end the targets are taken exactly and become the new start values as well.
        // Clearing the flag stops the writes below, so the fog switches can be set from elsewhere
        // once the change is over.
        if (1.0f - t < 0.000125f) {
            for (int i = 0; i < 2; ++i)
                values[i] = m_fFogRange[i + 2] = m_fFogRange[i];
            for (int i = 0; i < 3; ++i)
                values[2 + i] = m_fFogColor[i + 3] = m_fFogColor[i];
            m_fFogTime = m_fFogElapsed = 0.0f;
            m_bFogChange = FALSE;
        }
        // Colours are stored as hundredths, so 0.5 becomes 50, while the distances are stored as
        // whole units.
        cheat->SetValue(CheatId::STAGEFOGR, TruncateToInt(values[2] * 100.0f));
        cheat->SetValue(CheatId::STAGEFOGG, TruncateToInt(values[3] * 100.0f));
        cheat->SetValue(CheatId::STAGEFOGB, TruncateToInt(values[4] * 100.0f));
        cheat->SetValue(CheatId::VISIBLEFOGMIN, TruncateToInt(values[0]));
        cheat->SetValue(CheatId::VISIBLEFOGMAX, TruncateToInt(values[1]));
    }

    // Illumination.
    if (IsNearlyEqual(m_fIllumination[0], m_fIllumination[1])) {
        m_fIllumination[0] = m_fIllumination[1];
        m_fIllumination[2] = m_fIllumination[3] = m_fIllumination[4] = 0.0f;
        // At rest the switch is on only if there is light to show. During a change it stays on
        // throughout, so a fade down to 0 remains visible until it has arrived.
        cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, AbsValue(m_fIllumination[1]) >= kNearlyEqualEpsilon);
    } else {
        m_fIllumination[4] += dt;
        const float t = TransitionRatio(m_fIllumination[4], m_fIllumination[3]);
        m_fIllumination[0] = (m_fIllumination[1] - m_fIllumination[2]) * t + m_fIllumination[2];
        cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, TRUE);
    }
    // Written on every call, even at rest, so a level set in the switch from elsewhere lasts only
    // until the next frame update. The flag tells SetIllumination that from now on the overlay's
    // own value is the one in use.
    cheat->SetValue(CheatId::VISIBLEMAXEMISSIVE, TruncateToInt(m_fIllumination[0] * 100.0f));
    m_bIlluminationWritten = TRUE;
}

// ---------------------------------------------------------------------------------------
// Drawing

void CFramedMessage::Render()
{
    // The order of the calls is the stacking order: storms lie at the back and the choice menu in
    // front, and a part moved earlier would be covered by those after it.
    CCheat* cheat = CCheat::GetInstance();
    if (cheat->IsEnabled(CheatId::VISIBLESTORM))
        RenderStorms();
    if (m_bPicturesVisible) {
        for (const TMangaImage& image : m_images)
            RenderImage(image);
        // Empties the depth buffer and leaves the colours, so the models are not hidden by the
        // depth of what was drawn before them.
        if (IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice())
            device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        RenderModels();
    }
    if (m_bFrameVisible)
        RenderFrame();
    if (m_bTextVisible) {
        RenderTexts();
        if (m_bHitAnyKey)
            RenderHitAnyKey();
    }
    // The font texts do not depend on the three visibility flags; they are drawn for as long as
    // they are in their lists.
    RenderImageFontTexts();
    RenderPrivateFontTexts();
    // A choice's panel is translucent: the message it asks about stays readable under it.
    if (m_pRadioMenu) {
        // The menu's ring drawing moves the camera.
        CCamera* camera = CCamera::GetInstance();
        const CDoubleVector eye = camera->GetEye();
        const CDoubleVector lookAt = camera->GetLookAt();
        m_pRadioMenu->Render();
        camera->SetEye(eye);
        camera->SetLookAt(lookAt);
    }
}

void CFramedMessage::DrawFrameBox(float left, float top, float right, float bottom, float borderWidth,
                                  float borderHeight, float alpha, const DWORD* colour)
{
    // Cuts the box into a grid of three by three. The corners keep the border's size, the edges
    // stretch along one direction and the centre along both. On a buffer 800 wide, left 0.125,
    // right 0.875 and a border of 0.0625 put the vertical cuts at 100, 150, 650 and 700.
    float w = 0.0f;
    float h = 0.0f;
    BackBufferSize(&w, &h);
    // Positions pass through 16 bits, so they have to lie between -32768 and 32767; anything
    // beyond would wrap round.
    const auto pixel = [](float v) { return static_cast<LONG>(static_cast<int16_t>(TruncateToInt(v))); };
    const LONG x0 = pixel(w * left);
    const LONG x1 = pixel(w * (left + borderWidth));
    const LONG x2 = pixel(w * (right - borderWidth));
    const LONG x3 = pixel(w * right);
    const LONG y0 = pixel(h * top);
    const LONG y1 = pixel(h * (top + borderHeight));
    const LONG y2 = pixel(h * (bottom - borderHeight));
    const LONG y3 = pixel(h * bottom);
    const DWORD c = colour ? *colour : 0xFFFFFF;
    // The texture is cut at 0.4 and 0.6 in both directions: the outer parts take 40 percent on
    // each side and the middle fifth is stretched over the rest. The texture must be drawn to fit
    // these cuts.
    const float a = 0.4f;
    const float b = 0.6f;

    using Piece = CTextureManager::ScreenRectUV;
    const Piece pieces[9] = {
        {x0, y2, x1, y3, CFloatRect(0.0f, a, b, 1.0f)},   // bottom-left
        {x2, y2, x3, y3, CFloatRect(b, 1.0f, b, 1.0f)},   // bottom-right
        {x0, y0, x1, y1, CFloatRect(0.0f, a, 0.0f, a)},   // top-left
        {x2, y0, x3, y1, CFloatRect(b, 1.0f, 0.0f, a)},   // top-right
        {x1, y0, x2, y1, CFloatRect(a, b, 0.0f, a)},      // top
        {x0, y1, x1, y2, CFloatRect(0.0f, a, a, b)},      // left
        {x1, y2, x2, y3, CFloatRect(a, b, b, 1.0f)},      // bottom
        {x2, y1, x3, y2, CFloatRect(b, 1.0f, a, b)},      // right
        {x1, y1, x2, y2, CFloatRect(a, b, a, b)},         // centre
    };
    // The pieces in this order, in one draw.
    Piece drawn[9];
    size_t count = 0;
    for (const Piece& p : pieces) {
        // A piece without width or height would stretch to the screen's edges.
        if (p.right - p.left <= 0 || p.bottom - p.top <= 0)
            continue;
        drawn[count++] = p;
    }
    CTextureManager::GetInstance()->DrawScreenRectsUV(drawn, count, alpha, c);
}

void CFramedMessage::RenderFrame()
{
    if (m_strFrameTexture.IsEmpty())
        return;
    CTextureManager* textures = CTextureManager::GetInstance();
    // A box is drawn only behind text that exists, so an empty body or name line leaves no empty
    // frame.
    if (!m_strBody.IsEmpty() && textures->SetTexture(m_strFrameTexture)) {
        DrawFrameBox(m_fFrameLeft, m_fFrameTop, m_fFrameRight, m_fFrameBottom, m_fBorderWidth,
                     m_fBorderHeight, m_fFrameAlpha, &m_dwFrameColor);
    }
    if (!m_strNameLine.IsEmpty() && textures->SetTexture(m_strFrameTexture)) {
        // The name's box stands on the top edge of the message box and is one text line plus one
        // border high. With a top of 0.75, a text height of 0.04, a spacing of 0.5 and a border of
        // 0.02 it starts at 0.75 - 0.06 - 0.02 = 0.67. It uses half the alpha.
        const float top = m_fFrameTop - (m_fLineSpacing + 1.0f) * m_fTextHeight - m_fBorderHeight;
        DrawFrameBox(m_fFrameLeft, top, m_fFrameRight, m_fFrameTop, m_fBorderWidth, m_fBorderHeight,
                     m_fFrameAlpha * 0.5f, &m_dwFrameColor);
    }
}

void CFramedMessage::RenderTexts()
{
    CTextFont* font = CTextFont::GetInstance();
    if (!m_strBody.IsEmpty()) {
        const TTextFont box(m_fFrameLeft + m_fBorderWidth, m_fFrameRight - m_fBorderWidth,
                            m_fFrameTop + m_fBorderHeight, m_fFrameBottom - m_fBorderHeight, m_strBody,
                            m_nTextAlign, m_dwTextColor, m_fTextHeight, FALSE, TRUE);
        font->DrawTextBox(box, &m_fLineSpacing, &m_fSmallScale, TRUE, FALSE, TRUE);
    }
    if (!m_strNameLine.IsEmpty()) {
        CString name = m_strNameLine;
        int align = 0;
        // A leading r, c or l sets the alignment and is not drawn: "cAnna" appears centred as
        // "Anna". A name that itself begins with one of these small letters needs an alignment
        // letter in front, such as "lcarl", or it loses its first letter.
        const char first = name[0];
        if (first == 'r' || first == 'c' || first == 'l') {
            align = first == 'r' ? 2 : (first == 'c' ? 1 : 0);
            name = name.Mid(1);
        }
        // The height matches the one RenderFrame reserves for the name's box, without the border.
        // A change to one formula has to be made in the other too.
        const TTextFont box(m_fFrameLeft + m_fBorderWidth, m_fFrameRight - m_fBorderWidth,
                            m_fFrameTop - (m_fLineSpacing + 1.0f) * m_fTextHeight, m_fFrameTop, name, align,
                            m_dwTextColor, m_fTextHeight, FALSE, TRUE);
        font->DrawTextBox(box, &m_fLineSpacing, &m_fSmallScale, TRUE, FALSE, FALSE);
    }
}

void CFramedMessage::RenderHitAnyKey()
{
    // Half a second on, half off, with the game clock (which stands while a menu applies).
    const int halfSeconds = TruncateToInt(CGeneral::GetInstance()->GetGameClock() * 2.0f);
    // Shown in the odd halves: a clock of 3.2 gives 6 and draws nothing, 3.6 gives 7 and draws the
    // mark.
    if ((halfSeconds & 1) == 0)
        return;
    float w = 0.0f;
    float h = 0.0f;
    BackBufferSize(&w, &h);
    // Both distances come from the height, so the mark stays square on a wide screen. At a height
    // of 1000 it reaches from 100 to 20 pixels before the right and bottom edges, a square of 80.
    const LONG s1 = TruncateToInt(h * 0.1f);
    const LONG s2 = TruncateToInt(h * 0.02f);
    const LONG width = static_cast<LONG>(w);
    const LONG height = static_cast<LONG>(h);
    CTextureManager* textures = CTextureManager::GetInstance();
    if (!textures->SetTexture("hitanykey.dds"))
        return;
    textures->DrawScreenRectUV(width - s1, height - s1, width - s2, height - s2,
                               CFloatRect(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0xFFFFFF);
}

// ---------------------------------------------------------------------------------------
// The radio-button choice

void CFramedMessage::CreateRadioButtons(const char* items)
{
    // While a menu exists, answered or not, a further call is ignored. DeleteRadioButtons has to
    // come first before another question can be asked.
    if (m_pRadioMenu)
        return;
    m_pRadioMenu = new CMenuBaseMenu();
    m_pRadioMenu->SetRadioButtons(items ? items : "");
    m_strChoiceText.Empty();
    m_bChoiceMade = FALSE;
}

void CFramedMessage::DeleteRadioButtons()
{
    // The answer is cleared together with the menu, so it has to be read before this call.
    delete m_pRadioMenu;
    m_pRadioMenu = nullptr;
    m_strChoiceText.Empty();
    m_bChoiceMade = FALSE;
}

// ---------------------------------------------------------------------------------------
// The message-record view

void CFramedMessage::FrameMoveMessageRecord(float /*dt*/)
{
    const int count = GetRecordCount();
    // In 64 bits: a saved game may hold any cursor, and a box far below the screen makes the
    // view nearly as many lines as an int holds.
    const int64_t cursor = m_nRecordCursor;
    if (IsActionPressed(ActionSlot::FORE)) {
        m_nRecordCursor = static_cast<int>(std::max<int64_t>(0, cursor - 1));
    } else if (IsActionPressed(ActionSlot::BACK)) {
        // The inner limit stops at the last entry and the outer one at 0. With an empty record the
        // last index is -1 and the cursor ends at 0, which is why the drawing code also compares
        // it with the count.
        m_nRecordCursor = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(cursor + 1, count - 1)));
    } else if (IsActionPressed(ActionSlot::CANCEL) || IsActionPressed(ActionSlot::APPLY) ||
               IsActionPressed(ActionSlot::DRAW) || IsActionPressed(ActionSlot::VIEW)) {
        CCheat::GetInstance()->SetEnabled(CheatId::MESSAGERECORD, FALSE);
        SetActionDown(ActionSlot::CANCEL, 0);
    }
    const int64_t visible = GetRecordVisibleLines();
    if (m_nRecordCursor < m_nRecordFirstLine)
        m_nRecordFirstLine = m_nRecordCursor;
    if (m_nRecordCursor >= m_nRecordFirstLine + visible)
        m_nRecordFirstLine = static_cast<int>(m_nRecordCursor - visible + 1);
}

void CFramedMessage::RenderMessageRecord()
{
    float w = 0.0f;
    float h = 0.0f;
    BackBufferSize(&w, &h);
    CTextureManager* textures = CTextureManager::GetInstance();
    // Without the background the quad is drawn untextured, in black.
    const BOOL bound = textures->SetTexture("message_record.bmp");
    if (!bound) {
        textures->SetTextureById(-1);
        if (IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice())
            device->SetTexture(0, nullptr);
    }
    textures->DrawScreenRectUV(0, 0, static_cast<LONG>(w), static_cast<LONG>(h),
                               CFloatRect(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, bound ? 0xFFFFFF : 0x000000);

    CTextFont* font = CTextFont::GetInstance();
    CStateManager* states = CStateManager::GetInstance();
    const float lineHeight = 0.05f;
    const float smallScale = 0.1f;
    const DWORD white = 0xFFFFFF;
    const DWORD grey = 0xA0A0A0;
    const int count = GetRecordCount();
    const int visible = GetRecordVisibleLines();

    // Opened before any message was shown: the view says so instead of standing empty.
    if (count == 0) {
        const TTextFont box(0.0f, 1.0f, lineHeight, 1.0f, "まだ会話の記録はありません", 0, white, lineHeight, FALSE,
                            TRUE);
        font->DrawTextBox(box, &lineHeight, &smallScale, FALSE, TRUE, FALSE);
    }
    // The lines past the last entry draw nothing: the loop ends there.
    for (int i = 0; i < visible; ++i) {
        // The first line may come from a saved game, so the sum is made in 64 bits, where adding
        // the row cannot overflow. A negative line leaves its row blank.
        const int64_t line64 = static_cast<int64_t>(m_nRecordFirstLine) + i;
        if (line64 >= count)
            break;
        if (line64 < 0)
            continue;
        const int e = static_cast<int>(line64);
        // Expansion comes first, so that line breaks and parentheses brought in by a variable are
        // treated like those in the text itself. The name is cut off last.
        const CString shown = RemoveParenthesized(BlankLineBreaks(states->ExpandVariables(m_records[e])));
        CString body;
        SplitNameAndBody(shown, nullptr, &body);
        CString line;
        // Numbers count back from the newest entry: of 20 entries, index 19 shows as 001 and index
        // 0 as 020.
        line.Format("%03d>%s", count - e, body.GetString());
        // Rows start one line down, because the top row is kept for the mark that shows earlier
        // entries.
        const TTextFont box(0.0f, 1.0f, (i + 1) * lineHeight, 1.0f, line, 0, e == m_nRecordCursor ? white : grey,
                            lineHeight, FALSE, TRUE);
        font->DrawTextBox(box, &lineHeight, &smallScale, FALSE, TRUE, FALSE);
    }
    // Shown while an entry lies before the cursor. It turns white when the cursor is on the first
    // visible line, where the next step back scrolls the list.
    if (m_nRecordCursor > 0) {
        const TTextFont box(0.0f, 1.0f, 0.0f, 1.0f, "\x81\xA3", 1,
                            m_nRecordCursor == m_nRecordFirstLine ? white : grey, lineHeight, FALSE, TRUE);
        font->DrawTextBox(box, &lineHeight, &smallScale, FALSE, TRUE, FALSE);
    }
    // The counterpart below the last row, shown while a later entry exists and white when the
    // cursor is on the last visible line. With 13 visible lines it stands at 14 * 0.05 = 0.7.
    if (m_nRecordCursor < count - 1) {
        const TTextFont box(0.0f, 1.0f, (visible + 1) * lineHeight, 1.0f, "\x81\xA5", 1,
                            m_nRecordCursor == static_cast<int64_t>(m_nRecordFirstLine) + visible - 1 ? white : grey,
                            lineHeight, FALSE,
                            TRUE);
        font->DrawTextBox(box, &lineHeight, &smallScale, FALSE, TRUE, FALSE);
    }

    // The list cuts long lines and leaves out the readings: the selected entry is shown whole
    // where the message box stands (its frame is not drawn), over the view's background.
    if (m_nRecordCursor < 0 || m_nRecordCursor >= count)
        return;
    // The entry is fetched again from the record, because the text made for the list has already
    // lost its parenthesised parts.
    const CString entry = states->ExpandVariables(m_records[m_nRecordCursor]);
    CString name;
    CString body;
    SplitNameAndBody(entry, &name, &body);
    if (!name.IsEmpty()) {
        // The alignment letter is dropped; the name stands at the left, at half height.
        if (name[0] == 'c' || name[0] == 'l' || name[0] == 'r')
            name = name.Mid(1);
        const TTextFont box(m_fFrameLeft + m_fBorderWidth, m_fFrameRight - m_fBorderWidth,
                            m_fFrameTop + m_fBorderHeight - (m_fLineSpacing + 1.0f) * m_fTextHeight * 0.5f,
                            m_fFrameTop, name, 0, m_dwTextColor, m_fTextHeight * 0.5f, FALSE, TRUE);
        font->DrawTextBox(box, &m_fLineSpacing, &m_fSmallScale, TRUE, FALSE, FALSE);
    }
    if (!body.IsEmpty()) {
        const TTextFont box(m_fFrameLeft + m_fBorderWidth, m_fFrameRight - m_fBorderWidth,
                            m_fFrameTop + m_fBorderHeight, m_fFrameBottom - m_fBorderHeight, BlankLineBreaks(body),
                            0, m_dwTextColor, m_fTextHeight, FALSE, TRUE);
        font->DrawTextBox(box, &m_fLineSpacing, &m_fSmallScale, TRUE, FALSE, TRUE);
    }
}

// ---------------------------------------------------------------------------------------
// Pictures and models

int CFramedMessage::FindImageIndex(const char* name) const
{
    // Null is looked up as the empty name. If several pictures share a name, the first in the list
    // is found, which is the one lowest in the drawing order.
    const CString key(name ? name : "");
    for (size_t i = 0; i < m_images.size(); ++i) {
        if (m_images[i].m_strName == key)
            return static_cast<int>(i);
    }
    return -1;
}

int CFramedMessage::FindModelIndex(const char* name) const
{
    const CString key(name ? name : "");
    for (size_t i = 0; i < m_models.size(); ++i) {
        if (m_models[i].m_strName == key)
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

// A new move of a picture's place, size and alpha over `time`, from where the last move was
// going; its angle moves on its own.
void MoveImage(TMangaImage& image, float x, float y, float size, float alpha, float time)
{
    RetargetTween(image.m_fStartX, image.m_fTargetX, x);
    RetargetTween(image.m_fStartY, image.m_fTargetY, y);
    RetargetTween(image.m_fStartSize, image.m_fTargetSize, size);
    RetargetTween(image.m_fStartAlpha, image.m_fTargetAlpha, alpha);
    // Place, size, alpha and angle share this one clock, so a move started while the picture is
    // still turning restarts the time of the turn as well.
    image.m_fTime = time;
    image.m_fElapsed = 0.0f;
}

}  // namespace

void CFramedMessage::SetImage(const char* name, const char* texture, float x, float y, float size,
                              float alpha, float angle, float time, BOOL stretch)
{
    int index = FindImageIndex(name);
    if (index < 0) {
        // A new picture gets start and target alike, so it appears at the given place and does not
        // glide in from zero. For a picture that already exists the stretch argument is not used,
        // and the mirror setting stays as it was.
        TMangaImage image;
        image.m_strName = name ? name : "";
        image.m_fStartX = image.m_fTargetX = x;
        image.m_fStartY = image.m_fTargetY = y;
        image.m_fStartSize = image.m_fTargetSize = size;
        image.m_fStartAlpha = image.m_fTargetAlpha = alpha;
        image.m_fStartAngle = image.m_fTargetAngle = angle;
        image.m_bStretch = stretch;
        image.m_bReverse = FALSE;
        m_images.push_back(image);
        index = static_cast<int>(m_images.size()) - 1;
    }
    // The reference is taken after push_back, which may move the elements; one taken earlier could
    // be left dangling.
    TMangaImage& image = m_images[index];
    // Null or empty text keeps the present texture, so a picture can be moved without naming it
    // again.
    if (texture && *texture)
        image.m_strTexture = texture;
    MoveImage(image, x, y, size, alpha, time);
    RetargetTween(image.m_fStartAngle, image.m_fTargetAngle, angle);
}

void CFramedMessage::MorphImage(const char* name, float x, float y, float size, float alpha, float time)
{
    const int index = FindImageIndex(name);
    if (index < 0)
        return;
    MoveImage(m_images[index], x, y, size, alpha, time);
}

void CFramedMessage::RotateImage(const char* name, float angle, float time)
{
    const int index = FindImageIndex(name);
    if (index < 0)
        return;
    TMangaImage& image = m_images[index];
    // Turns from the last target angle. Setting the shared clock back also restarts a move of
    // place, size or alpha that is still running.
    RetargetTween(image.m_fStartAngle, image.m_fTargetAngle, angle);
    image.m_fTime = time;
    image.m_fElapsed = 0.0f;
}

void CFramedMessage::SetImageReverse(const char* name, BOOL mirrored)
{
    const int index = FindImageIndex(name);
    if (index >= 0)
        m_images[index].m_bReverse = mirrored;
}

void CFramedMessage::SetImageZOrder(const char* name, const char* word)
{
    // Pictures are drawn in list order, so the end of the list is the top and index 0 the bottom.
    const CString key(name ? name : "");
    const CString w(word ? word : "");
    enum { TOP, UP, DOWN, BOTTOM } move;
    if (w == "Top")
        move = TOP;
    else if (w == "Up")
        move = UP;
    else if (w == "Down")
        move = DOWN;
    else if (w == "Bottom")
        move = BOTTOM;
    else
        return;  // an unknown word leaves every picture where it is

    // Every picture of the name, in index order; a picture sent to the top is met again at
    // the end and stays there.
    size_t i = 0;
    while (i < m_images.size()) {
        if (m_images[i].m_strName != key) {
            ++i;
            continue;
        }
        // The picture is copied out before it is erased, and the new index counts in the shortened
        // list. For A B C, moving A up erases it to leave B C and inserts it at 1, giving B A C.
        TMangaImage image = m_images[i];
        m_images.erase(m_images.begin() + static_cast<std::ptrdiff_t>(i));
        size_t to = i;
        switch (move) {
        case TOP: to = m_images.size(); break;
        case UP: to = std::min(i + 1, m_images.size()); break;
        case DOWN: to = i > 0 ? i - 1 : 0; break;
        case BOTTOM: to = 0; break;
        }
        m_images.insert(m_images.begin() + static_cast<std::ptrdiff_t>(to), image);
        // After a move up the search goes on behind the new place. Going on from the old place
        // would meet the same picture again and carry it step by step to the top.
        if (move == UP || move == DOWN)
            i = to + 1;
        else
            i = i + 1;
    }
}

void CFramedMessage::RemoveImage(const char* name)
{
    const int index = FindImageIndex(name);
    if (index < 0)
        return;
    CTextureManager::GetInstance()->ReleaseTextureByName(m_images[index].m_strTexture);
    m_images.erase(m_images.begin() + index);
}

void CFramedMessage::SetModel(const char* name, const char* texture, const char* piece, float x, float y,
                              float z, float scale, float alpha, float spinSpeed, float time)
{
    int index = FindModelIndex(name);
    if (index < 0) {
        // As with pictures, start equals target for a new model, so it stands at its place from
        // the first frame. The changes below then apply to new and existing models alike.
        TMangaModel model;
        model.m_strName = name ? name : "";
        model.m_fStartX = model.m_fTargetX = x;
        model.m_fStartY = model.m_fTargetY = y;
        model.m_fStartZ = model.m_fTargetZ = z;
        model.m_fStartScale = model.m_fTargetScale = scale;
        model.m_fStartAlpha = model.m_fTargetAlpha = alpha;
        model.m_fSpinSpeed = spinSpeed;
        model.m_fTime = time;
        m_models.push_back(model);
        index = static_cast<int>(m_models.size()) - 1;
    }
    TMangaModel& model = m_models[index];
    if (texture && *texture)
        model.m_strTexture = texture;
    if (piece && *piece)
        model.m_strParts = piece;
    model.m_fElapsed = 0.0f;
    RetargetTween(model.m_fStartX, model.m_fTargetX, x);
    RetargetTween(model.m_fStartY, model.m_fTargetY, y);
    RetargetTween(model.m_fStartZ, model.m_fTargetZ, z);
    RetargetTween(model.m_fStartScale, model.m_fTargetScale, scale);
    RetargetTween(model.m_fStartAlpha, model.m_fTargetAlpha, alpha);
    // The spin speed has no start and target; a new value counts at once, while place, scale and
    // alpha take the given time.
    model.m_fSpinSpeed = spinSpeed;
    model.m_fTime = time;
}

void CFramedMessage::RemoveModel(const char* name)
{
    const int index = FindModelIndex(name);
    if (index >= 0)
        m_models.erase(m_models.begin() + index);
}

void CFramedMessage::RenderImage(const TMangaImage& image)
{
    image.Render();
}

void CFramedMessage::RenderModels()
{
    CGeneral* general = CGeneral::GetInstance();
    if (!general->GetDevice() || m_models.empty())
        return;
    // The models have a little scene of their own: camera, states and one light.
    CCamera* camera = CCamera::GetInstance();
    const CDoubleVector eye = camera->GetEye();
    const CDoubleVector lookAt = camera->GetLookAt();
    // The eye is fixed at z = -3 and looks along positive z, so the positions given to SetModel
    // belong to this small scene and not to the stage.
    camera->SetEye(CDoubleVector(0.0, 0.0, -3.0));
    camera->SetLookAt(CDoubleVector(0.0, 0.0, 10.0));
    camera->UpdateView();
    general->SetDefaultRenderStates();

    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {1.0f, -1.0f, 1.0f};
    CLightManager* lights = CLightManager::GetInstance();
    lights->SetLight(0, light);
    lights->Apply();

    for (const TMangaModel& model : m_models)
        model.Render();

    // Puts back the stage's eye and look-at point. Light 0 and the render states stay as set here,
    // so drawing that follows must not count on its earlier ones.
    camera->SetEye(eye);
    camera->SetLookAt(lookAt);
}

// ---------------------------------------------------------------------------------------
// Storms and font texts

void CFramedMessage::AddStorm(const TStorm& storm)
{
    // Layers beyond the limit are dropped without a message, so the first ones added are kept.
    if (static_cast<int>(m_storms.size()) < kMaxStorms)
        m_storms.push_back(storm);
}

void CFramedMessage::RemoveAllStorms()
{
    m_storms.clear();
    // The alpha is cleared with the layers, so storms added afterwards stay invisible until
    // SetStormAlpha raises it.
    for (float& value : m_fStormAlpha)
        value = 0.0f;
}

void CFramedMessage::RenderStorms()
{
    if (m_fStormAlpha[0] < 0.000125f)
        return;
    CCamera* camera = CCamera::GetInstance();
    // The layers are turned to follow the view. Yaw comes from the horizontal part of the
    // direction, pitch from its height against its horizontal length, and the factors near 57.2958
    // turn radians into degrees.
    const CDoubleVector d = camera->GetLookAt() - camera->GetEye();
    const float yaw = WrapAngle180(static_cast<float>(GetAngle2D(d.x, d.z) * 57.2957763671875 + 180.0));
    const float pitch = static_cast<float>(-GetAngle2D(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 57.29577791868205);
    const float clock = CGeneral::GetInstance()->GetGameClock();
    const int strength = CCheat::GetInstance()->GetValue(CheatId::VISIBLESTORM);
    // Each layer binds its own texture.
    for (const TStorm& storm : m_storms)
        storm.Render(clock, yaw, pitch, m_fStormAlpha[0], strength);
}

void CFramedMessage::AddImageFontText(const TImageFontMessage& text)
{
    m_imageFontTexts.push_back(text);
}

void CFramedMessage::RemoveAllImageFontTexts()
{
    m_imageFontTexts.clear();
}

void CFramedMessage::RenderImageFontTexts()
{
    for (const TImageFontMessage& text : m_imageFontTexts)
        text.Render();
}

void CFramedMessage::CreatePrivateFont(const char* file, const char* face, int charset)
{
    // The former font goes first and takes its texts with it, so texts have to be added after this
    // call. If the new file cannot be added, the overlay is left with no private font.
    RemovePrivateFont();
    const CString path = TPrivateFontMessage::AddFontFile(file);
    if (path.IsEmpty())
        return;
    // The path returned by AddFontFile is kept, not the name passed in: RemovePrivateFont hands it
    // back for the removal, and a saved game stores it.
    m_strPrivateFontFile = path;
    m_strPrivateFontFace = face ? face : "";
    m_nPrivateFontCharset = charset;
}

void CFramedMessage::AddPrivateFontText(const TPrivateFontMessage& text)
{
    m_privateFontTexts.push_back(text);
}

void CFramedMessage::RemovePrivateFont()
{
    m_privateFontTexts.clear();
    // The name marks a font that this overlay has added. It is emptied after the removal, so a
    // second call removes nothing twice.
    if (!m_strPrivateFontFile.IsEmpty())
        TPrivateFontMessage::RemoveFontFile(m_strPrivateFontFile);
    m_strPrivateFontFile.Empty();
    m_strPrivateFontFace.Empty();
}

void CFramedMessage::RenderPrivateFontTexts()
{
    // After a load whose font file was not found, the texts are still in the list while the file
    // name is empty. They are then drawn without BeginFont.
    if (!m_strPrivateFontFile.IsEmpty() && !m_privateFontTexts.empty())
        TPrivateFontMessage::BeginFont(m_strPrivateFontFace, m_nPrivateFontCharset);
    for (const TPrivateFontMessage& text : m_privateFontTexts)
        text.Render(m_fLineSpacing);
    TPrivateFontMessage::EndFont();
}

// ---------------------------------------------------------------------------------------
// Text macros

int CFramedMessage::FindMacroIndex(const char* name) const
{
    for (size_t i = 0; i < m_macros.size(); ++i) {
        if (m_macros[i]->GetName() == (name ? name : ""))
            return static_cast<int>(i);
    }
    return -1;
}

void CFramedMessage::AddMacroLine(const char* name, const char* line)
{
    // A known name gains another line and a new name starts a macro. To define a macro afresh it
    // has to be removed first, or the new lines join the old ones.
    const int index = FindMacroIndex(name);
    if (index >= 0) {
        m_macros[index]->AddLine(line);
        return;
    }
    auto* macro = new CFramedMessageMacro(name);
    macro->AddLine(line);
    m_macros.push_back(macro);
}

const CStringArray* CFramedMessage::FindMacro(const char* name) const
{
    // The pointer leads into the macro itself. It becomes invalid when the macro is removed, by
    // RemoveMacro, by Reset or by a successful load, so it should not be kept. An unknown name
    // gives null.
    const int index = FindMacroIndex(name);
    return index >= 0 ? &m_macros[index]->GetLines() : nullptr;
}

void CFramedMessage::RemoveMacro(const char* name)
{
    const int index = FindMacroIndex(name);
    if (index < 0)
        return;
    // Erasing drops only the pointer, so the macro has to be deleted by hand beforehand.
    delete m_macros[index];
    m_macros.erase(m_macros.begin() + index);
}

void CFramedMessage::RemoveAllMacros()
{
    for (CFramedMessageMacro* macro : m_macros)
        delete macro;
    // Emptying the list after the deletes lets this run again without harm, as it does when the
    // destructor follows a Reset.
    m_macros.clear();
}
