#pragma once
// The framed-message overlay: the picture-story layer drawn over the world. A message box
// cut from one texture into nine pieces with a name box above it, the message text, a
// blinking hit-any-key prompt, pictures and small models, full-screen storm layers, texts in
// the image font and in a private font, and a radio-button choice. It also runs three timed
// changes that reach past the screen (storm alpha, illumination, fog; the last two written
// into switches every frame), and keeps the text macros and the record of past messages
// with its full-screen view. One per process; reset with the world, saved with the game.

#include "mission/TImageFontMessage.h"
#include "mission/TMangaImage.h"
#include "mission/TMangaModel.h"
#include "mission/TPrivateFontMessage.h"
#include "mission/TStorm.h"

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <vector>

class CArchive;
class CFramedMessageMacro;
class CMenuBaseMenu;

class CFramedMessage {
public:
    // At most this many storm layers.
    static constexpr int kMaxStorms = 50;

    static CFramedMessage* GetInstance();

    virtual ~CFramedMessage();
    CFramedMessage(const CFramedMessage&) = delete;
    CFramedMessage& operator=(const CFramedMessage&) = delete;

    // The saved-game record. A load that runs short answers FALSE and leaves the overlay as
    // it was; a good load resets the overlay first and ends with no radio-button menu.
    virtual BOOL Serialize(CArchive& ar);

    // Clears texts, frame texture, pictures, models, storms, font texts, the private font,
    // macros, the record's entries, the visibility flags and the radio menu. The frame area,
    // colours, text sizes, record cursor, fog values and the choice text stay.
    void Reset();

    // Advances pictures, models, storm alpha, fog and illumination (writing their switches)
    // and runs the radio-button menu.
    void FrameMove(float dt);
    // FrameMove while a menu stands over the play: all but the radio-button menu, which
    // waits as it is (the keys are the menu's).
    void FrameMoveBehindMenu(float dt);
    // Storms, pictures and models, boxes, texts and prompt, font texts, radio menu.
    void Render();
    void RenderFrame();
    void RenderTexts();
    void RenderHitAnyKey();
    // The nine pieces of the bound texture over the box (fractions of the back buffer),
    // cut at 0.4 and 0.6; a piece without width or height is skipped. `colour` may be null
    // (white).
    static void DrawFrameBox(float left, float top, float right, float bottom, float borderWidth,
                             float borderHeight, float alpha, const DWORD* colour);

    // The message-record view, run instead of play while MESSAGERECORD is enabled.
    void FrameMoveMessageRecord(float dt);
    // Draws the view: the list of entries, newest first, and the selected entry whole in the
    // message box's place; an empty record says that no message has been shown yet.
    void RenderMessageRecord();
    // Lines the view lists for the frame top: at least one.
    int GetRecordVisibleLines() const;

    // Visibility: switching a flag off also clears what it shows.
    void SetFrameVisible(BOOL frame, BOOL text, BOOL pictures);
    BOOL IsFrameVisible() const { return m_bFrameVisible; }
    BOOL IsTextVisible() const { return m_bTextVisible; }
    BOOL IsPicturesVisible() const { return m_bPicturesVisible; }
    // The hit-any-key prompt, shown while the frame events wait for a key.
    void SetHitAnyKey(BOOL shown) { m_bHitAnyKey = shown; }
    BOOL IsHitAnyKey() const { return m_bHitAnyKey; }

    // The box: left, top, right, bottom as fractions of the screen; the borders as fractions
    // of the screen width and height.
    void SetFrameArea(float left, float top, float right, float bottom, float borderWidth,
                      float borderHeight);
    float GetFrameLeft() const { return m_fFrameLeft; }
    float GetFrameTop() const { return m_fFrameTop; }
    float GetFrameRight() const { return m_fFrameRight; }
    float GetFrameBottom() const { return m_fFrameBottom; }
    float GetBorderWidth() const { return m_fBorderWidth; }
    float GetBorderHeight() const { return m_fBorderHeight; }
    void SetFrameTexture(const char* name) { m_strFrameTexture = name ? name : ""; }
    const CString& GetFrameTexture() const { return m_strFrameTexture; }
    // Alpha 0..1 and the box colour (0x00RRGGBB).
    void SetFrameColor(float alpha, DWORD colour);
    float GetFrameAlpha() const { return m_fFrameAlpha; }
    DWORD GetFrameColor() const { return m_dwFrameColor; }
    // The text colour (GDI 0x00BBGGRR).
    void SetTextColor(DWORD colour) { m_dwTextColor = colour; }
    DWORD GetTextColor() const { return m_dwTextColor; }
    // Text height (fraction of the screen height), line spacing and reading-font scale.
    void SetTextScale(float height, float lineSpacing, float smallScale);
    float GetTextHeight() const { return m_fTextHeight; }
    float GetLineSpacing() const { return m_fLineSpacing; }
    float GetSmallScale() const { return m_fSmallScale; }
    // "DT_CENTER" 1, "DT_RIGHT" 2, anything else 0.
    void SetTextAlign(const char* word);
    int GetTextAlign() const { return m_nTextAlign; }

    // The message: "#name#" pairs set the name line, the rest is the body; a body is added
    // to the record.
    void SetText(const char* text);
    CString GetText() const { return m_strRawText; }
    const CString& GetNameLine() const { return m_strNameLine; }
    const CString& GetBody() const { return m_strBody; }
    void ClearTexts();
    void ReleaseFrameTexture();
    // Releases the pictures' textures and removes every picture and model.
    void RemoveAllPictures();

    // Timed changes from the current value to a target over `time` seconds.
    void SetStormAlpha(float alpha, float time);
    void SetIllumination(float level, float time);
    // Colour 0..1 and the fog range.
    void SetFog(float red, float green, float blue, float nearDistance, float farDistance,
                float time);
    float GetStormAlpha() const { return m_fStormAlpha[0]; }
    float GetIllumination() const { return m_fIllumination[0]; }
    BOOL IsFogChanging() const { return m_bFogChange; }

    // The radio-button choice. A new menu empties the choice text; the choice is made once
    // the menu leaves radio mode, even when its answer is empty.
    void CreateRadioButtons(const char* items);
    void DeleteRadioButtons();
    BOOL HasRadioButtons() const { return m_pRadioMenu != nullptr; }
    CMenuBaseMenu* GetRadioMenu() const { return m_pRadioMenu; }
    const CString& GetChoiceText() const { return m_strChoiceText; }
    BOOL IsChoiceMade() const { return m_bChoiceMade; }

    // The message record, oldest first.
    int GetRecordCount() const { return static_cast<int>(m_records.GetSize()); }
    CString GetRecordEntry(int index) const;
    int GetRecordCursor() const { return m_nRecordCursor; }
    int GetRecordFirstLine() const { return m_nRecordFirstLine; }

    // Pictures; the first picture of a name is the one addressed.
    void SetImage(const char* name, const char* texture, float x, float y, float size, float alpha,
                  float angle, float time, BOOL stretch);
    void MorphImage(const char* name, float x, float y, float size, float alpha, float time);
    void RotateImage(const char* name, float angle, float time);
    void SetImageReverse(const char* name, BOOL mirrored);
    // "Top", "Up", "Down", "Bottom"; any other word leaves the picture where it is.
    void SetImageZOrder(const char* name, const char* word);
    void RemoveImage(const char* name);
    const std::vector<TMangaImage>& GetImages() const { return m_images; }

    // Models.
    void SetModel(const char* name, const char* texture, const char* piece, float x, float y,
                  float z, float scale, float alpha, float spinSpeed, float time);
    void RemoveModel(const char* name);
    const std::vector<TMangaModel>& GetModels() const { return m_models; }

    // Storm layers (at most 50; removing them all also zeroes the storm alpha).
    void AddStorm(const TStorm& storm);
    void RemoveAllStorms();
    const std::vector<TStorm>& GetStorms() const { return m_storms; }

    // Texts in the image font.
    void AddImageFontText(const TImageFontMessage& text);
    void RemoveAllImageFontTexts();
    const std::vector<TImageFontMessage>& GetImageFontTexts() const { return m_imageFontTexts; }

    // The private font: a font file from the data roots added to the system for its texts.
    void CreatePrivateFont(const char* file, const char* face, int charset);
    void AddPrivateFontText(const TPrivateFontMessage& text);
    // Removes the texts and the font.
    void RemovePrivateFont();
    const std::vector<TPrivateFontMessage>& GetPrivateFontTexts() const { return m_privateFontTexts; }
    const CString& GetPrivateFontFile() const { return m_strPrivateFontFile; }
    const CString& GetPrivateFontFace() const { return m_strPrivateFontFace; }
    int GetPrivateFontCharset() const { return m_nPrivateFontCharset; }

    // Element drawing, called by Render.
    void RenderImage(const TMangaImage& image);
    void RenderModels();
    void RenderStorms();
    void RenderImageFontTexts();
    void RenderPrivateFontTexts();

    // Text macros. Names are compared exactly; the first macro of a name wins.
    // Appends `line` to the macro `name`, creating the macro when none has that name.
    void AddMacroLine(const char* name, const char* line);
    // The lines of the macro, or null when no macro has the name.
    const CStringArray* FindMacro(const char* name) const;
    void RemoveMacro(const char* name);
    void RemoveAllMacros();
    int GetMacroCount() const { return static_cast<int>(m_macros.size()); }

    // Splits a message into its name line and body: text between a pair of "#" is a name
    // (the last pair wins), the rest is the body; an unpaired "#" ends the body. FALSE when
    // no pair was found (the name is then left as it was).
    static BOOL SplitNameAndBody(const CString& text, CString* name, CString* body);
    // Every two-character "\" "n" replaced by `replacement`, Shift-JIS trail bytes skipped.
    static CString ReplaceLineBreakMarks(const CString& text, const char* replacement);
    // Every part from "(" to the next ")" removed; an unclosed "(" removes the rest.
    static CString RemoveParenthesized(const CString& text);

private:
    CFramedMessage() = default;

    int FindMacroIndex(const char* name) const;
    int FindImageIndex(const char* name) const;
    int FindModelIndex(const char* name) const;
    // max(0, count - visible lines).
    void ShowNewestRecords();
    // Loading: the fields read from a record, then taken over by the live overlay.
    BOOL LoadRecord(CArchive& ar);
    void TakeSavedFields(CFramedMessage& from);
    // Drops the names a loaded record brought without releasing what they name.
    void ForgetSavedResources();

    // Visibility.
    BOOL m_bFrameVisible = FALSE;
    BOOL m_bTextVisible = FALSE;
    BOOL m_bPicturesVisible = FALSE;
    BOOL m_bHitAnyKey = FALSE;
    // The box.
    float m_fFrameLeft = 0.0f;
    float m_fFrameTop = 0.0f;
    float m_fFrameRight = 1.0f;
    float m_fFrameBottom = 1.0f;
    float m_fBorderWidth = 0.0f;
    float m_fBorderHeight = 0.0f;
    CString m_strFrameTexture;
    float m_fFrameAlpha = 0.5f;
    DWORD m_dwFrameColor = 0xFFFFFF;
    DWORD m_dwTextColor = 0xFFFFFF;
    // The text.
    CString m_strRawText;
    float m_fTextHeight = 0.05f;
    float m_fLineSpacing = 0.5f;
    float m_fSmallScale = 0.4f;
    int32_t m_nTextAlign = 0;
    CString m_strNameLine;
    CString m_strBody;
    // Elements.
    std::vector<TMangaImage> m_images;
    std::vector<TMangaModel> m_models;
    // The record.
    CStringArray m_records;
    int32_t m_nRecordCursor = 0;
    int32_t m_nRecordFirstLine = 0;
    std::vector<TStorm> m_storms;
    // Current, target, start, time, elapsed.
    float m_fStormAlpha[5] = {};
    // Fog: near and far targets, near and far starts; red, green, blue targets, then starts.
    BOOL m_bFogChange = FALSE;
    float m_fFogRange[4] = {};
    float m_fFogColor[6] = {};
    float m_fFogTime = 0.0f;
    float m_fFogElapsed = 0.0f;
    // Current, target, start, time, elapsed.
    float m_fIllumination[5] = {};
    std::vector<TImageFontMessage> m_imageFontTexts;
    std::vector<TPrivateFontMessage> m_privateFontTexts;
    CString m_strPrivateFontFile;
    CString m_strPrivateFontFace;
    int32_t m_nPrivateFontCharset = 0;
    std::vector<CFramedMessageMacro*> m_macros;  // owned, in creation order
    CMenuBaseMenu* m_pRadioMenu = nullptr;       // owned; not saved
    CString m_strChoiceText;
    // Not saved: the open menu has made its choice; the illumination switch was written by
    // this run.
    BOOL m_bChoiceMade = FALSE;
    BOOL m_bIlluminationWritten = FALSE;
};
