/*
 * Implements an object placed in the map: it reads and writes its text line, saves and loads its
 * state, builds its world matrix and moves with collision. Text comes in through LoadFromLine,
 * which runs Parse, Reset and UpdateTransform in that order. Stored members and m_line keep what
 * the line said, while the live members can drift from them at run time. Model, scale, offset and
 * collision volume come from the definition that GetDefine looks up. Changes to the collision box
 * are reported through NoteBoundsChanged, and changes to position or angles rebuild m_partsNode
 * through UpdateTransform.
 */
#include "world/CObjParts.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "platform/mfc/CArchive.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <vector>

namespace {

// Degrees to radians, as a 32-bit float factor.

// The definition name of an object built with no map line.
constexpr const char* kDefaultDefineName = "default";

// Positions are held as doubles but written with float precision, so digits beyond a float's are
// lost in the text line.
CString FormatPositionValue(double value)
{
    return FormatFloat(static_cast<float>(value));
}

// The separator follows every value, the last one included, so a written line ends with a comma
// and a space.
void AppendValue(CString& line, const CString& value)
{
    line += value;
    line += ", ";
}

// A boolean of a lighting record (any nonzero value is TRUE).
CString FormatFlag(int32_t value)
{
    return FormatBool(value != 0 ? TRUE : FALSE);
}

D3DXVECTOR3 ToFloatVector(const CDoubleVector& v)
{
    return D3DXVECTOR3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// m := m x the factor (row-vector order: the factor acts after m).
void Append(D3DXMATRIX& m, const D3DXMATRIX& factor)
{
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &m, &factor);
    m = product;
}

void AppendTranslation(D3DXMATRIX& m, const D3DXVECTOR3& v)
{
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, v.x, v.y, v.z);
    Append(m, t);
}

} // namespace

CObjParts::CObjParts()
{
    // UpdateTransform starts its product from this matrix, so the identity means it adds nothing
    // to the placement.
    D3DXMatrixIdentity(&m_matBase);
    m_strName = MakeDefaultName();
    m_define.SetName(kDefaultDefineName);
    m_define.SetId(-1);
}

CObjParts::~CObjParts() = default;

// Builds a name from the local time and a serial number. The sixth object of the process, made at
// 14:05:09, gets a name ending in 14'05''09_05. Serials above 99 simply make the name longer.
CString CObjParts::MakeDefaultName()
{
    // The last field counts the objects made by this process, so that two objects made
    // within the same second get different names.
    static std::atomic<int> s_counter{0};
    // fetch_add gives the value before the addition, so the first object gets 0, and objects made
    // on two threads at once still get different serials.
    const int serial = s_counter.fetch_add(1);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);

    // Minutes and seconds are marked with two apostrophes, not a double quote: the name is
    // written between double quotes in the map file, where a double quote of its own would
    // end it early and the map could not be saved.
    CString name;
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    name.Format("__%04d/%02d/%02d %02d'%02d''%02d_%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, serial);
    return name;
}

// Copies the object's data member by member. m_pFieldNode is not copied: this object keeps its own
// place in the field, and the closing NoteBoundsChanged tells that node about the new box. A new
// data member has to be added here by hand.
void CObjParts::CopyFrom(const CObjParts& other)
{
    if (&other == this)
        return;
    m_strPhase = other.m_strPhase;
    m_matBase = other.m_matBase;
    m_strName = other.m_strName;
    m_define = other.m_define;
    NoteNamingChanged();
    m_bArrangeByArea = other.m_bArrangeByArea;
    m_bReflect = other.m_bReflect;
    m_reflectLight = other.m_reflectLight;
    m_vecStoredPosition = other.m_vecStoredPosition;
    m_vecPosition = other.m_vecPosition;
    m_strStoredTexture = other.m_strStoredTexture;
    m_strTexture = other.m_strTexture;
    m_strFieldMaterial = other.m_strFieldMaterial;
    m_bClimbable = other.m_bClimbable;
    m_bPushable = other.m_bPushable;
    m_bPullable = other.m_bPullable;
    m_fPostureX = other.m_fPostureX;
    m_fPostureY = other.m_fPostureY;
    m_fPostureZ = other.m_fPostureZ;
    m_vecPivotX = other.m_vecPivotX;
    m_vecPivotY = other.m_vecPivotY;
    m_vecPivotZ = other.m_vecPivotZ;
    m_bTranslucent = other.m_bTranslucent;
    m_bSorted = other.m_bSorted;
    m_ambientLight = other.m_ambientLight;
    m_bAdditive = other.m_bAdditive;
    m_bCamera = other.m_bCamera;
    m_backlight = other.m_backlight;
    m_fBacklightFadeTime = other.m_fBacklightFadeTime;
    m_fBacklightFadeElapsed = other.m_fBacklightFadeElapsed;
    m_backlightFrom = other.m_backlightFrom;
    m_backlightTo = other.m_backlightTo;
    m_fBacklightPulseAmplitude = other.m_fBacklightPulseAmplitude;
    m_fBacklightPulsePeriod = other.m_fBacklightPulsePeriod;
    m_fBacklightSpinSpeed = other.m_fBacklightSpinSpeed;
    m_fBacklightSpinAngle = other.m_fBacklightSpinAngle;
    m_strBacklightTexture = other.m_strBacklightTexture;
    m_fAlpha = other.m_fAlpha;
    m_strRecordLine = other.m_strRecordLine;
    m_partsNode = other.m_partsNode;
    m_fVisibleRotateX = other.m_fVisibleRotateX;
    m_fVisibleRotateY = other.m_fVisibleRotateY;
    m_fVisibleRotateZ = other.m_fVisibleRotateZ;
    m_fStoredVisibleRotateX = other.m_fStoredVisibleRotateX;
    m_fStoredVisibleRotateY = other.m_fStoredVisibleRotateY;
    m_fStoredVisibleRotateZ = other.m_fStoredVisibleRotateZ;
    m_bActive = other.m_bActive;
    m_bVisible = other.m_bVisible;
    m_bCollision = other.m_bCollision;
    m_bAreaHitCollision = other.m_bAreaHitCollision;
    m_bEditorHidden = other.m_bEditorHidden;
    m_bHiddenByArea = other.m_bHiddenByArea;
    // The line values travel with the live ones, so the copy's ToString writes the same visible
    // settings as the original's.
    m_line = other.m_line;
    m_bInMap = other.m_bInMap;
    NoteBoundsChanged();
}

// Saves or loads through one sequence of calls, the archive choosing the direction. The order of
// the calls is the saved layout, so moving, adding or removing one makes data saved before that
// unreadable. Failure is looked at once, at the end, so a FALSE from a load can leave the object
// partly filled.
BOOL CObjParts::Serialize(CArchive& ar)
{
    const auto serializeVector = [&ar](CDoubleVector& v) {
        if (ar.IsStoring())
            ar << v.x << v.y << v.z;
        else
            ar >> v.x >> v.y >> v.z;
    };
    const auto serializeBool = [&ar](BOOL& value) {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    };
    const auto serializeFloat = [&ar](float& value) {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    };
    const auto serializeString = [&ar](CString& value) {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    };

    serializeString(m_strPhase);
    SerializeMatrix(ar, m_matBase);
    serializeString(m_strName);
    m_define.Serialize(ar);
    // The definition id read from the archive is set aside in m_nLoadedDefineId, and the live id
    // goes to -1, as it does after any change of the definition name.
    if (ar.IsLoading()) {
        m_nLoadedDefineId = m_define.GetId();
        m_define.SetId(-1);
        NoteNamingChanged();
    }
    serializeBool(m_bArrangeByArea);
    serializeBool(m_bReflect);
    m_reflectLight.Serialize(ar);
    serializeVector(m_vecStoredPosition);
    serializeVector(m_vecPosition);
    serializeString(m_strStoredTexture);
    serializeString(m_strTexture);
    serializeString(m_strFieldMaterial);
    serializeBool(m_bClimbable);
    serializeBool(m_bPushable);
    serializeBool(m_bPullable);
    serializeFloat(m_fPostureX);
    serializeFloat(m_fPostureY);
    serializeFloat(m_fPostureZ);
    serializeVector(m_vecPivotX);
    serializeVector(m_vecPivotY);
    serializeVector(m_vecPivotZ);
    serializeBool(m_bTranslucent);
    serializeBool(m_bSorted);
    serializeBool(m_bAdditive);
    m_ambientLight.Serialize(ar);
    serializeBool(m_bCamera);
    m_backlight.Serialize(ar);
    serializeFloat(m_fBacklightFadeTime);
    serializeFloat(m_fBacklightFadeElapsed);
    m_backlightFrom.Serialize(ar);
    m_backlightTo.Serialize(ar);
    serializeFloat(m_fBacklightPulseAmplitude);
    serializeFloat(m_fBacklightPulsePeriod);
    serializeFloat(m_fBacklightSpinSpeed);
    serializeFloat(m_fBacklightSpinAngle);
    serializeString(m_strBacklightTexture);
    serializeFloat(m_fAlpha);
    serializeString(m_strRecordLine);
    m_partsNode.Serialize(ar);
    serializeFloat(m_fVisibleRotateX);
    serializeFloat(m_fVisibleRotateY);
    serializeFloat(m_fVisibleRotateZ);
    serializeFloat(m_fStoredVisibleRotateX);
    serializeFloat(m_fStoredVisibleRotateY);
    serializeFloat(m_fStoredVisibleRotateZ);
    serializeBool(m_bActive);
    serializeBool(m_bVisible);
    serializeBool(m_bCollision);
    serializeBool(m_bAreaHitCollision);
    serializeBool(m_bEditorHidden);
    serializeBool(m_bHiddenByArea);
    if (ar.IsLoading()) {
        // m_line is not in the archive, so it is refilled here from the values just read;
        // otherwise ToString would write the settings the object had before the load.
        KeepLineValues();
        // A saved game keeps no mark of the objects missions made. An object with a map line
        // was read from a map (or pasted from a copy of one); of the others, those named with
        // a leading "@" are taken for run-time objects, and the rest for placed ones.
        m_bInMap = m_strRecordLine.IsEmpty() && m_strName.Left(1) == "@" ? FALSE : TRUE;
        NoteBoundsChanged();
    }
    return ar.IsFailed() ? FALSE : TRUE;
}

// Writes each section as a keyword followed by a fixed number of values, which must match in
// number and order what Parse takes for that keyword. Of the forms Parse accepts, the fullest ones
// are written, such as [VisibleEx] and [ReflectEx3]. Position and texture come from the stored
// members, so a move made by MoveBy, for one, does not change the written position.
CString CObjParts::ToString() const
{
    // An empty definition name is written too: the line reads back as the object it was.
    CString line;
    line += "[Profile], ";
    AppendValue(line, QuoteString(m_strName));
    AppendValue(line, QuoteString(m_define.GetName()));

    line += "[Position], ";
    AppendValue(line, FormatPositionValue(m_vecStoredPosition.x));
    AppendValue(line, FormatPositionValue(m_vecStoredPosition.y));
    AppendValue(line, FormatPositionValue(m_vecStoredPosition.z));

    line += "[Material], ";
    AppendValue(line, QuoteString(m_strStoredTexture));

    line += "[FieldMaterial], ";
    AppendValue(line, QuoteString(m_strFieldMaterial));
    AppendValue(line, FormatBool(m_bClimbable));

    line += "[Movable], ";
    AppendValue(line, FormatBool(m_bPushable));
    AppendValue(line, FormatBool(m_bPullable));

    line += "[Posture], ";
    AppendValue(line, FormatFloat(m_fPostureX));
    AppendValue(line, FormatFloat(m_fPostureY));
    AppendValue(line, FormatFloat(m_fPostureZ));

    line += "[VisibleEx], ";
    AppendValue(line, FormatBool(m_line.translucent));
    AppendValue(line, FormatFlag(m_line.stageLighting));
    // The flag is written twice, first as it is and then inverted. Stage lighting on gives true
    // and false; Parse goes by the second of these, finds false and sets the flag back to 1.
    AppendValue(line, FormatFlag(m_line.stageLighting == 0 ? 1 : 0));
    AppendValue(line, FormatFloat(m_line.ambient.r));
    AppendValue(line, FormatFloat(m_line.ambient.g));
    AppendValue(line, FormatFloat(m_line.ambient.b));
    AppendValue(line, FormatBool(m_line.additive));

    // The rotation the object was placed with, not a script's turn.
    line += "[VisibleRotate], ";
    AppendValue(line, FormatFloat(m_line.visibleRotate[0]));
    AppendValue(line, FormatFloat(m_line.visibleRotate[1]));
    AppendValue(line, FormatFloat(m_line.visibleRotate[2]));

    line += "[Camera], ";
    AppendValue(line, FormatBool(m_bCamera));

    line += "[AreaDisposeArrange], ";
    AppendValue(line, FormatBool(m_line.arrangeByArea));

    line += "[ReflectEx3], ";
    AppendValue(line, FormatBool(m_line.reflect));
    AppendValue(line, FormatFlag(m_reflectLight.nStageLighting));
    AppendValue(line, FormatFlag(m_reflectLight.nMode));
    AppendValue(line, FormatFlag(m_reflectLight.nOwnLight));
    // The alpha component holds the weight and goes out ahead of the colour, in the order Parse
    // expects.
    AppendValue(line, FormatFloat(m_reflectLight.colLight.a));
    AppendValue(line, FormatFloat(m_reflectLight.colLight.r));
    AppendValue(line, FormatFloat(m_reflectLight.colLight.g));
    AppendValue(line, FormatFloat(m_reflectLight.colLight.b));
    AppendValue(line, FormatFloat(m_reflectLight.vecDirection.x));
    AppendValue(line, FormatFloat(m_reflectLight.vecDirection.y));
    AppendValue(line, FormatFloat(m_reflectLight.vecDirection.z));
    return line;
}

// Checks the four texts that ToString puts between quotes; one that cannot be quoted makes the
// whole object unwritable. A further quoted field in ToString needs an entry here as well.
BOOL CObjParts::IsWritable() const
{
    const CString texts[] = {m_strName, m_define.GetName(), m_strStoredTexture, m_strFieldMaterial};
    for (const CString& text : texts) {
        if (!IsQuotableText(text))
            return FALSE;
    }
    return TRUE;
}

// Takes the live state back to its starting point: position, texture and visible rotation return
// to their stored values, the backlight goes out and the activity, visibility and collision flags
// are switched on. Posture, field material and the push and pull flags are left alone. The drawing
// data is not rebuilt here, so UpdateTransform has to follow, as it does in LoadFromLine.
void CObjParts::Reset()
{
    m_vecPosition = m_vecStoredPosition;
    m_bHiddenByArea = FALSE;
    m_strTexture = m_strStoredTexture;
    // Finds the file extension. In "wall.dds" the dot is at 4 and Mid(5) gives "dds"; without a
    // dot ReverseFind gives -1, so Mid(0) compares the whole name. The comparison is
    // case-sensitive.
    const int dot = m_strStoredTexture.ReverseFind('.');
    m_bSorted = m_strStoredTexture.Mid(dot + 1) == "dds" ? TRUE : FALSE;
    m_backlight.Clear();
    m_backlightFrom.Clear();
    m_backlightTo.Clear();
    m_fBacklightFadeTime = 0.0f;
    m_fBacklightFadeElapsed = 0.0f;
    m_fBacklightPulseAmplitude = 0.25f;
    m_fBacklightPulsePeriod = 1.0f;
    m_fBacklightSpinSpeed = 0.0f;
    m_strBacklightTexture = kDefaultBacklightTexture;
    m_fAlpha = 1.0f;
    D3DXMatrixIdentity(&m_matBase);
    m_fVisibleRotateX = m_fStoredVisibleRotateX;
    m_fVisibleRotateY = m_fStoredVisibleRotateY;
    m_fVisibleRotateZ = m_fStoredVisibleRotateZ;
    m_bActive = TRUE;
    m_bVisible = TRUE;
    m_bCollision = TRUE;
    m_bAreaHitCollision = TRUE;
    m_define.SetId(-1);
    NoteBoundsChanged();
}

// Fills the object's own name into references written with empty brackets. For an object named
// door, "()" alone becomes door without brackets, while "open()" becomes "open(door)". Text that
// has no "()" comes back unchanged.
CString CObjParts::ExpandOwnName(const char* token) const
{
    CString text(token);
    if (text == "()")
        return m_strName;
    CString own("(");
    own += m_strName;
    own += ")";
    text.Replace("()", own);
    return text;
}

// The three Read helpers expand the own name and then ask the state manager for the value. They
// use the name as it is at that moment, so [Profile] has to come before any section whose values
// contain "()".
CString CObjParts::ReadString(const char* token) const
{
    return CStateManager::GetInstance()->GetState(ExpandOwnName(token));
}

float CObjParts::ReadFloat(const char* token) const
{
    return CStateManager::GetInstance()->GetFloat(ExpandOwnName(token));
}

BOOL CObjParts::ReadBool(const char* token) const
{
    return CStateManager::GetInstance()->GetBool(ExpandOwnName(token));
}

// Walks the tokens as keywords followed by their values. A keyword that is unknown, or has too few
// tokens left after it, is stepped over alone, and the tokens behind it are then tried as keywords
// in turn, which is how unknown sections are passed. A section that is missing leaves its fields
// as they were. The answer is the token count, or the start index if that was already at or past
// the end.
int CObjParts::Parse(int start, const CStringArray& tokens)
{
    const int count = tokens.GetSize();
    int index = start < 0 ? 0 : start;
    // The value `n` places after the keyword.
    const auto value = [&tokens, &index](int n) -> const CString& { return tokens[index + n]; };

    while (index < count) {
        const CString keyword = tokens[index];
        // The keyword is stepped over first, so value(0) is the token right after it and left
        // counts only what follows. With four tokens and [Position] at 0, left is 3, which is just
        // enough.
        ++index;
        const int left = count - index;

        if (keyword == "[Profile]" && left >= 2) {
            // The name and the definition name are handed on as written, without the state lookup
            // that the other sections' values go through.
            SetName(value(0));
            SetDefineName(value(1));
            index += 2;
        } else if (keyword == "[Position]" && left >= 3) {
            m_vecStoredPosition = CDoubleVector(ReadFloat(value(0)), ReadFloat(value(1)),
                                                ReadFloat(value(2)));
            // Both copies are set: the stored one is what ToString writes and Reset returns to,
            // the live one is what MoveBy changes.
            m_vecPosition = m_vecStoredPosition;
            index += 3;
        } else if (keyword == "[Material]" && left >= 1) {
            m_strStoredTexture = ReadString(value(0));
            m_strTexture = m_strStoredTexture;
            index += 1;
        } else if (keyword == "[FieldMaterial]" && left >= 2) {
            m_strFieldMaterial = ReadString(value(0));
            m_bClimbable = ReadBool(value(1));
            index += 2;
        } else if (keyword == "[Movable]" && left >= 2) {
            m_bPushable = ReadBool(value(0));
            m_bPullable = ReadBool(value(1));
            index += 2;
        } else if (keyword == "[Posture]" && left >= 3) {
            // Kept as written (not wrapped).
            m_fPostureX = ReadFloat(value(0));
            m_fPostureY = ReadFloat(value(1));
            m_fPostureZ = ReadFloat(value(2));
            index += 3;
        } else if (keyword == "[Camera]" && left >= 1) {
            m_bCamera = ReadBool(value(0));
            index += 1;
        } else if ((keyword == "[Visible]" && left >= 6) || (keyword == "[VisibleEx]" && left >= 7)) {
            m_bTranslucent = ReadBool(value(0));
            // The second value is overwritten by the third, which decides.
            m_ambientLight.nStageLighting = ReadBool(value(1));
            // This value is the opposite of stage lighting: true gives 0, and GetAmbientColor then
            // returns the object's own colour.
            m_ambientLight.nStageLighting = ReadBool(value(2)) ? 0 : 1;
            const D3DXCOLOR colour(ReadFloat(value(3)), ReadFloat(value(4)), ReadFloat(value(5)), 1.0f);
            m_ambientLight.colColour = colour;
            // The reflection takes its colour from this section too; the reflect sections below
            // set colLight and leave colColour alone.
            m_reflectLight.colColour = colour;
            // [Visible] is the same section without the last value, so m_bAdditive keeps what it
            // had.
            if (keyword == "[VisibleEx]") {
                m_bAdditive = ReadBool(value(6));
                index += 7;
            } else {
                index += 6;
            }
        } else if (keyword == "[VisibleRotateY]" && left >= 1) {
            m_fStoredVisibleRotateY = ReadFloat(value(0));
            m_fVisibleRotateY = m_fStoredVisibleRotateY;
            // The placed turn is meant to start without a pivot left over from an earlier turn,
            // which would swing the object about another point. The X and Z turns are not touched
            // by this short form.
            m_vecPivotY = CDoubleVector();
            index += 1;
        } else if (keyword == "[VisibleRotate]" && left >= 3) {
            m_fStoredVisibleRotateX = ReadFloat(value(0));
            m_fStoredVisibleRotateY = ReadFloat(value(1));
            m_fStoredVisibleRotateZ = ReadFloat(value(2));
            m_fVisibleRotateX = m_fStoredVisibleRotateX;
            m_fVisibleRotateY = m_fStoredVisibleRotateY;
            m_fVisibleRotateZ = m_fStoredVisibleRotateZ;
            m_vecPivotX = CDoubleVector();
            m_vecPivotY = CDoubleVector();
            m_vecPivotZ = CDoubleVector();
            index += 3;
        } else if (keyword == "[AreaDisposeArrange]" && left >= 1) {
            m_bArrangeByArea = ReadBool(value(0));
            index += 1;
        } else if (keyword == "[Reflect]" && left >= 1) {
            m_bReflect = ReadBool(value(0));
            // The shorter reflect sections carry fewer values, so the rest are filled in: white
            // light, weight 1 and a direction straight up. Without this, values from an earlier
            // section would remain in force.
            m_reflectLight.nStageLighting = 0;
            m_reflectLight.nMode = 0;
            m_reflectLight.nOwnLight = 0;
            m_reflectLight.colLight = D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
            m_reflectLight.vecDirection = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
            index += 1;
        } else if (keyword == "[ReflectEx]" && left >= 2) {
            m_bReflect = ReadBool(value(0));
            const BOOL second = ReadBool(value(1));
            // One value of the line drives both settings here; [ReflectEx3] gives them separately.
            m_reflectLight.nStageLighting = second;
            m_reflectLight.nMode = second;
            m_reflectLight.nOwnLight = 0;
            m_reflectLight.colLight = D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
            m_reflectLight.vecDirection = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
            index += 2;
        } else if (keyword == "[ReflectEx2]" && left >= 4) {
            m_bReflect = ReadBool(value(0));
            const BOOL second = ReadBool(value(1));
            // The line holds the complement of the weight: 0.3 becomes a weight of 0.7. A value of
            // 1 leaves a weight of 0, which is under the epsilon, so nOwnLight ends up 0.
            const float weight = 1.0f - ReadFloat(value(2));
            const BOOL downward = ReadBool(value(3));
            m_reflectLight.nStageLighting = second;
            m_reflectLight.nMode = second;
            m_reflectLight.colLight = D3DXCOLOR(1.0f, 1.0f, 1.0f, weight);
            m_reflectLight.vecDirection = D3DXVECTOR3(0.0f, downward ? -1.0f : 1.0f, 0.0f);
            m_reflectLight.nOwnLight = weight >= kNearlyEqualEpsilon ? 1 : 0;
            index += 4;
        } else if (keyword == "[ReflectEx3]" && left >= 11) {
            m_bReflect = ReadBool(value(0));
            m_reflectLight.nStageLighting = ReadBool(value(1));
            m_reflectLight.nMode = ReadBool(value(2));
            m_reflectLight.nOwnLight = ReadBool(value(3));
            // The file holds the weight first, then red, green and blue.
            const float weight = ReadFloat(value(4));
            m_reflectLight.colLight =
                D3DXCOLOR(ReadFloat(value(5)), ReadFloat(value(6)), ReadFloat(value(7)), weight);
            m_reflectLight.vecDirection =
                D3DXVECTOR3(ReadFloat(value(8)), ReadFloat(value(9)), ReadFloat(value(10)));
            index += 11;
        }
    }
    // Waits until the loop is done, so that m_line takes the final values whichever sections the
    // line had and in whatever order.
    KeepLineValues();
    m_bInMap = TRUE;
    NoteBoundsChanged();
    return index;
}

// Copies the live visible settings into m_line, from which ToString writes. After that, a change
// made to the live members alone does not reach the written line.
void CObjParts::KeepLineValues()
{
    KeepVisibleLineValues();
    m_line.visibleRotate[0] = m_fVisibleRotateX;
    m_line.visibleRotate[1] = m_fVisibleRotateY;
    m_line.visibleRotate[2] = m_fVisibleRotateZ;
    m_line.arrangeByArea = m_bArrangeByArea;
    m_line.reflect = m_bReflect;
}

void CObjParts::KeepVisibleLineValues()
{
    m_line.translucent = m_bTranslucent;
    m_line.stageLighting = m_ambientLight.nStageLighting;
    m_line.ambient = m_ambientLight.colColour;
    m_line.additive = m_bAdditive;
}

// Changes the live setting and the written line together. KeepVisibleLineValues refreshes its
// whole group, so the current lighting, ambient colour and additive flag go into the line along
// with this one; SetAdditive works the same way.
void CObjParts::SetTranslucent(BOOL on)
{
    m_bTranslucent = on;
    KeepVisibleLineValues();
}

void CObjParts::SetAdditive(BOOL on)
{
    m_bAdditive = on;
    KeepVisibleLineValues();
}

// Here only the one flag is carried over to the line, as in SetArrangeByArea; the other line
// values stay as they are.
void CObjParts::SetReflect(BOOL on)
{
    m_bReflect = on;
    m_line.reflect = on;
}

void CObjParts::SetArrangeByArea(BOOL on)
{
    m_bArrangeByArea = on;
    m_line.arrangeByArea = on;
}

// This class runs no functions and does not move by itself, so the step is empty, and the function
// and movement queries further down give fixed answers.
void CObjParts::FrameMove(float /*dt*/)
{
}

// Answers 0 without a definition or a collision volume, and also when collision is switched off
// and not forced. Otherwise the volume does the test at the live position, turned by the Y posture
// alone: the X and Z postures affect the drawing but not the collision.
BYTE CObjParts::HitTestRay(const CDoubleVector& moverPosition, const CDoubleVector& moverSize,
                           const CDoubleVector& move, CDoubleVector* outContact,
                           CDoubleVector* outNormal, const int* force) const
{
    CObjPartsDefine* define = GetDefine();
    if (!define)
        return 0;
    // A null pointer counts as not forced; a nonzero value behind it overrides a switched-off
    // m_bCollision.
    const bool forced = force && *force != 0;
    if (!m_bCollision && !forced)
        return 0;
    const CCollision* volume = define->GetCollision();
    if (!volume)
        return 0;
    return volume->HitTestRay(m_vecPosition, m_fPostureY, moverPosition, moverSize, move, outContact,
                              outNormal, force);
}

void CObjParts::CallFunction(const char* /*name*/, const char* /*caller*/)
{
}

BOOL CObjParts::HasFunction(const char* /*name*/) const
{
    return FALSE;
}

BOOL CObjParts::IsFunctionRunning() const
{
    return FALSE;
}

CString CObjParts::GetCurrentFunctionName() const
{
    return CString();
}

BOOL CObjParts::IsMoving() const
{
    return FALSE;
}

// Places the object anew: the stored position changes as well, so ToString writes it and Reset
// comes back to it. MoveBy, by contrast, changes only the live position.
void CObjParts::SetPosition(const CDoubleVector& position)
{
    m_vecStoredPosition = position;
    m_vecPosition = position;
    NoteBoundsChanged();
    UpdateTransform();
}

// The order matters. Parse fills the stored values, Reset brings the live ones in line with them
// and sets the rest to their starting state, and UpdateTransform builds the drawing data from the
// result. Parse alone would leave m_partsNode out of date.
void CObjParts::LoadFromLine()
{
    CStringArray tokens;
    SplitFields(m_strRecordLine, tokens, ";,", TRUE);
    Parse(0, tokens);
    Reset();
    UpdateTransform();
}

void CObjParts::SetDefineName(const char* name)
{
    m_define.SetName(name);
    // The old id belonged to the old name, so it must not stay behind once the name changes.
    m_define.SetId(-1);
    NoteNamingChanged();
    NoteBoundsChanged();
}

// The result can be null, so callers have to check it. The getters below then fall back to neutral
// values: empty texts, area type 0, scale 1, offset 0 and no collision volume.
CObjPartsDefine* CObjParts::GetDefine() const
{
    return CObjPartsManager::GetInstance()->GetDefine(m_define);
}

// The object's own texture wins, and the definition's is used when that is empty. An empty answer
// means that neither gave one. GetFieldMaterial follows the same rule.
CString CObjParts::GetTexture() const
{
    if (!m_strTexture.IsEmpty())
        return m_strTexture;
    if (const CObjPartsDefine* define = GetDefine())
        return define->GetTexture();
    return CString();
}

CString CObjParts::GetFieldMaterial() const
{
    if (!m_strFieldMaterial.IsEmpty())
        return m_strFieldMaterial;
    if (const CObjPartsDefine* define = GetDefine())
        return define->GetFieldMaterial();
    return CString();
}

// The flag alone is not enough: an object that is moving refuses a push, and likewise a pull in
// IsPullable.
BOOL CObjParts::IsPushable() const
{
    return m_bPushable && !IsMoving() ? TRUE : FALSE;
}

BOOL CObjParts::IsPullable() const
{
    return m_bPullable && !IsMoving() ? TRUE : FALSE;
}

int CObjParts::GetAreaType() const
{
    if (const CObjPartsDefine* define = GetDefine())
        return define->GetAreaType();
    return 0;
}

// With stage lighting on, the object's own ambient colour is not used and opaque black is returned
// in its place.
D3DXCOLOR CObjParts::GetAmbientColor() const
{
    if (m_ambientLight.nStageLighting != 0)
        return D3DXCOLOR(0.0f, 0.0f, 0.0f, 1.0f);
    return m_ambientLight.colColour;
}

CString CObjParts::GetModelName() const
{
    if (const CObjPartsDefine* define = GetDefine())
        return define->GetModelName();
    return CString();
}

D3DXVECTOR3 CObjParts::GetScale() const
{
    if (const CObjPartsDefine* define = GetDefine())
        return define->GetScale();
    return D3DXVECTOR3(1.0f, 1.0f, 1.0f);
}

D3DXVECTOR3 CObjParts::GetOffset() const
{
    if (const CObjPartsDefine* define = GetDefine())
        return define->GetOffset();
    return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

CCollision* CObjParts::GetCollision() const
{
    if (const CObjPartsDefine* define = GetDefine())
        return define->GetCollision();
    return nullptr;
}

// Without a volume the object counts as a single point at its position. The minimum and maximum
// getters below do the same, so a box built from such a pair has no extent.
CDoubleVector CObjParts::GetCollisionCenter() const
{
    const CCollision* volume = GetCollision();
    return volume ? volume->GetCenter(m_vecPosition, m_fPostureY) : m_vecPosition;
}

CDoubleVector CObjParts::GetCollisionMin() const
{
    const CCollision* volume = GetCollision();
    return volume ? volume->GetMin(m_vecPosition, m_fPostureY) : m_vecPosition;
}

CDoubleVector CObjParts::GetCollisionMax() const
{
    const CCollision* volume = GetCollision();
    return volume ? volume->GetMax(m_vecPosition, m_fPostureY) : m_vecPosition;
}

CDoubleVector CObjParts::GetCollisionSize() const
{
    const CCollision* volume = GetCollision();
    return volume ? volume->GetSize(m_fPostureY) : m_vecPosition;
}

CDoubleVector CObjParts::GetBoundsMin() const
{
    const CCollision* volume = GetCollision();
    return volume ? volume->GetBoundsMin(m_vecPosition, m_fPostureY) : m_vecPosition;
}

CDoubleVector CObjParts::GetBoundsMax() const
{
    const CCollision* volume = GetCollision();
    return volume ? volume->GetBoundsMax(m_vecPosition, m_fPostureY) : m_vecPosition;
}

CDoubleVector CObjParts::GetFunctionAreaSize() const
{
    const CCollision* volume = GetCollision();
    return volume ? volume->GetFunctionAreaSize(m_fPostureY) : m_vecPosition;
}

BOOL CObjParts::IsFunctionAreaHit(const CDoubleVector& minCorner, const CDoubleVector& maxCorner) const
{
    const CCollision* volume = GetCollision();
    if (!volume)
        return FALSE;
    return volume->IsFunctionAreaHit(m_vecPosition, m_fPostureY, minCorner, maxCorner) ? TRUE : FALSE;
}

// Tests a box against the object's volume without turning the volume: the box is brought into the
// object's unturned frame, compared there with the volume at the origin and angle 0, and the
// normal found is turned back into the world. Answers 0 without a volume, or when collision is off
// and not forced; outNormal is then left untouched.
BOOL CObjParts::GetOverlapNormal(const CDoubleVector& minCorner, const CDoubleVector& maxCorner,
                                 const int* force, CDoubleVector* outNormal) const
{
    const CCollision* volume = GetCollision();
    if (!volume)
        return 0;
    const bool forced = force && *force != 0;
    if (!m_bCollision && !forced)
        return 0;

    // The box in the object's own frame.
    CDoubleVector a;
    CDoubleVector b;
    // The position is subtracted before the turn because the object turns about its own position,
    // not about the world origin.
    RotateAroundY(&a, minCorner - m_vecPosition, -m_fPostureY);
    RotateAroundY(&b, maxCorner - m_vecPosition, -m_fPostureY);
    // The turn can change which corner is the smaller. At 180 degrees the corners (1, 0, 1) and
    // (2, 1, 2) become (-1, 0, -1) and (-2, 1, -2), so the minimum has to be picked again on each
    // axis, here (-2, 0, -2).
    const CDoubleVector boxMin(std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z));
    const CDoubleVector boxMax(std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z));

    const CDoubleVector origin;
    CDoubleVector normal;
    const BOOL result = volume->Overlap(volume->GetMin(origin, 0.0f), volume->GetMax(origin, 0.0f),
                                       boxMin, boxMax, force, &normal);
    // The caller may pass null for the normal. Once the volume has been tested, the normal is
    // written whatever the result was.
    if (outNormal)
        RotateAroundY(outNormal, normal, m_fPostureY);
    return result;
}

BOOL CObjParts::IsInView() const
{
    // Three separate reasons to hide an object; one of them is enough, and they are checked before
    // the costlier frustum test.
    if (!m_bVisible || m_bEditorHidden || m_bHiddenByArea)
        return FALSE;
    // The camera test runs only while this switch is on. With it off, an object that is not hidden
    // counts as in view wherever the camera looks.
    if (!CCheat::GetInstance()->IsEnabled(CheatId::OBJECTVIEWFRUSTUM))
        return TRUE;
    const CDoubleVector boundsMin = GetBoundsMin();
    // The camera wants a corner and a size, not two corners.
    const CDoubleVector size = GetBoundsMax() - boundsMin;
    return CCamera::GetInstance()->IsBoxVisible(ToFloatVector(boundsMin), ToFloatVector(size));
}

// Angles set through these setters are wrapped, whereas Parse keeps them as written. The X and Z
// postures do not report a change of bounds because the collision volume is turned about Y only;
// SetPostureY does report it.
void CObjParts::SetPostureX(float degrees)
{
    m_fPostureX = WrapAngle180(degrees);
    UpdateTransform();
}

void CObjParts::SetPostureY(float degrees)
{
    m_fPostureY = WrapAngle180(degrees);
    NoteBoundsChanged();
    UpdateTransform();
}

void CObjParts::SetPostureZ(float degrees)
{
    m_fPostureZ = WrapAngle180(degrees);
    UpdateTransform();
}

// Sets the live, stored and line values alike, so the turn survives a Reset and is written by
// ToString. The collision volume does not depend on the visible rotation, so no change of bounds
// is reported; the same holds for Y and Z.
void CObjParts::SetVisibleRotateX(float degrees)
{
    m_fStoredVisibleRotateX = WrapAngle180(degrees);
    m_fVisibleRotateX = m_fStoredVisibleRotateX;
    m_line.visibleRotate[0] = m_fStoredVisibleRotateX;
    UpdateTransform();
}

void CObjParts::SetVisibleRotateY(float degrees)
{
    m_fStoredVisibleRotateY = WrapAngle180(degrees);
    m_fVisibleRotateY = m_fStoredVisibleRotateY;
    m_line.visibleRotate[1] = m_fStoredVisibleRotateY;
    UpdateTransform();
}

void CObjParts::SetVisibleRotateZ(float degrees)
{
    m_fStoredVisibleRotateZ = WrapAngle180(degrees);
    m_fVisibleRotateZ = m_fStoredVisibleRotateZ;
    m_line.visibleRotate[2] = m_fStoredVisibleRotateZ;
    UpdateTransform();
}

// Refills m_partsNode, the entry handed over for drawing, with the model, texture, additive flag
// and world matrix. The entry holds copies, so this has to run again after any of their sources
// change, or the object is drawn in its former state.
void CObjParts::UpdateTransform()
{
    m_partsNode.strPartsName = GetModelName();
    const WORD piece = CPartsManager::GetInstance()->GetPartsId(m_partsNode.strPartsName);
    // The change of naming is noted only when the model id really differs, so a plain move or turn
    // does not set it off.
    if (piece != m_partsNode.wPartsId)
        NoteNamingChanged();
    m_partsNode.wPartsId = piece;
    m_partsNode.strTextureName = GetTexture();
    m_partsNode.nAdditive = m_bAdditive;
    // The render groups skip entries whose draw flag is 0; a placed object is always handed
    // over for drawing (visibility is decided by IsInView before that).
    m_partsNode.nDraw = 1;

    // Each factor acts on the result of those before it: base, scale, offset, visible turns,
    // posture about X, Z and Y, and the position last. Were the position added before the posture,
    // an object at x = 10 turned 90 degrees about Y would end up 10 units along the Z axis instead
    // of turning on the spot.
    D3DXMATRIX world = m_matBase;
    const D3DXVECTOR3 scale = GetScale();
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, scale.x, scale.y, scale.z);
    Append(world, scaling);
    AppendTranslation(world, GetOffset());
    // The number after the pivot names the axis: 0 for X, 1 for Y and 2 for Z.
    AppendPivotRotation(world, m_vecPivotX, 0, m_fVisibleRotateX);
    AppendPivotRotation(world, m_vecPivotY, 1, m_fVisibleRotateY);
    AppendPivotRotation(world, m_vecPivotZ, 2, m_fVisibleRotateZ);
    D3DXMATRIX r;
    // The postures are held in degrees, while the D3DX rotation functions take radians.
    D3DXMatrixRotationX(&r, m_fPostureX * kDegreeToRadian);
    Append(world, r);
    D3DXMatrixRotationZ(&r, m_fPostureZ * kDegreeToRadian);
    Append(world, r);
    D3DXMatrixRotationY(&r, m_fPostureY * kDegreeToRadian);
    Append(world, r);
    AppendTranslation(world, ToFloatVector(m_vecPosition));
    m_partsNode.matWorld = world;
    NoteChanged();
}

// Every path that alters the position, the Y posture or the definition has to come through here,
// so that the field node learns that the object's box is out of date. An object without a field
// node just notes the general change.
void CObjParts::NoteBoundsChanged()
{
    NoteChanged();
    if (m_pFieldNode != nullptr)
        m_pFieldNode->NoteObjectBoundsChanged();
}

// Size and extent must both be above zero, which the smaller of them decides: a size of 2 with an
// extent of 0 is unlit.
BOOL CObjParts::IsBacklightLit() const
{
    return std::fmin(m_backlight.fSize, m_backlight.fExtent) > 0.0f ? TRUE : FALSE;
}

float CObjParts::GetBacklightPulse(float clock) const
{
    const double s = SafeDivide(2.0 * clock, m_fBacklightPulsePeriod);
    double whole = 0.0;
    double fraction = std::modf(s, &whole);
    // A triangle wave: up in even halves of the period, down in odd ones.
    if (std::fmod(whole, 2.0) != 0.0)
        fraction = 1.0 - fraction;
    return static_cast<float>(1.0 + m_fBacklightPulseAmplitude * fraction);
}

// Packs the colour with red in the lowest byte, green in the next and blue in the third, leaving
// the top byte 0. Red 1, green 0.5 and blue 0 give 255 and 127, that is 0x00007FFF.
DWORD CObjParts::GetBacklightColour() const
{
    // Cut toward zero to a whole number, of which the lowest byte is kept; a product
    // outside the 32-bit range (or not a number) gives 0 instead of an undefined cast.
    const auto toByte = [](float value) -> DWORD {
        const float scaled = value * 255.0f;
        // The range test is negated as a whole because a value that is not a number fails both
        // comparisons, and so takes the branch that returns 0.
        if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
            return 0;
        // A component above 1 wraps around and is not held at 255: 1.5 gives 382, whose lowest
        // byte is 126.
        return static_cast<DWORD>(static_cast<BYTE>(static_cast<int>(scaled)));
    };
    return toByte(m_backlight.fRed) | (toByte(m_backlight.fGreen) << 8) | (toByte(m_backlight.fBlue) << 16);
}

// Works out the glow for a given clock without drawing anything. Only the size follows the pulse;
// the extent is passed on as it is. The glow sits at the centre of the collision volume, or at the
// object's position if it has none.
CObjParts::TBacklightGlow CObjParts::GetBacklightGlow(float clock) const
{
    TBacklightGlow glow;
    glow.position = ToFloatVector(GetCollisionCenter());
    glow.colour = GetBacklightColour();
    glow.size = m_backlight.fSize * GetBacklightPulse(clock);
    glow.extent = m_backlight.fExtent;
    glow.angle = m_fBacklightSpinAngle;
    return glow;
}

void CObjParts::RenderBacklight() const
{
    if (!IsBacklightLit())
        return;
    CBillboardBase* billboard =
        CBillboardManager::GetInstance()->AddEarly(m_strBacklightTexture, 1, 1, 0.0f, nullptr);
    // Without a billboard there is simply no glow this frame, and the next call tries again.
    if (!billboard)
        return;
    const TBacklightGlow glow = GetBacklightGlow(CGeneral::GetInstance()->GetGameClock());
    billboard->vecPosition = glow.position;
    billboard->dwColour = glow.colour;
    billboard->fScale = glow.size;
    // The extent is both the alpha and the factor the billboard's update keeps it at, so a
    // fading extent fades the glow.
    billboard->fAlpha = glow.extent;
    billboard->fAlphaFactor = glow.extent;
    billboard->fRoll = glow.angle;
    // A new glow is added every frame; this one goes once it has been drawn.
    billboard->bDrawOnce = TRUE;
}

// --- Movement.

namespace {

// Slack that keeps touching faces from counting as overlap. In the units scaled by 4096 that the
// collision calls take, it comes to 0.512.
constexpr double kMoveEpsilon = 0.000125;
// Entity masks of the object moves: sweeps and crushing, and carrying.
constexpr DWORD kSweepEntityMask = 0x86;
// This is the sweep mask with bit 0x100 added, so carrying also reaches entities that sweeps and
// crushing pass over.
constexpr DWORD kCarryEntityMask = 0x186;
// What a living inside a closing object takes.
constexpr float kCrushDamage = 1000.0f;

} // namespace

// Moves the object and answers whether something stopped it, which only "TouchStop" can report.
// "Force" goes the whole way untested, and another mode leaves the object where it is. Entities
// are carried before a level or upward move and after a downward one, when the object has made
// room for them. At the end, entities caught inside the object at its new place take damage. The
// stored position is not changed.
BOOL CObjParts::MoveBy(const CDoubleVector& move, const char* mode)
{
    // Taken before the move, because both carrying steps look for entities around the place the
    // object started from.
    const CDoubleVector oldMin = GetCollisionMin();
    const CDoubleVector oldPosition = m_vecPosition;

    // What stands on the object, or is pushed by it, goes first, so the object does not
    // sink into it.
    if (m_bCollision && move.y > -kMoveEpsilon)
        CarryEntities(oldMin, move);

    BOOL hit = FALSE;
    const CString collisionMode(mode != nullptr ? mode : "");
    if (collisionMode == "Force") {
        m_vecPosition += move;
    } else if (collisionMode == "TouchStop") {
        hit = MoveUntilTouch(move);
    } else {
        // Standing still is kept (content may use it), but a misspelt mode is shown once.
        CString what;
        what.Format("%s [%s]", m_strName.GetString(), collisionMode.GetString());
        AddMessageOnce("Invalid Data : %s", what);
    }
    // The distance really covered: "TouchStop" may have ended short of the request, and an unknown
    // mode gives zero.
    const CDoubleVector delta = m_vecPosition - oldPosition;
    NoteBoundsChanged();
    UpdateTransform();

    // Down by the distance actually moved.
    if (m_bCollision && delta.y < 0.0)
        CarryEntities(oldMin, delta);

    // Comes after the position is final, so that the field files the object under its new place.
    CCompositeField::GetInstance()->RelocateObject(this);

    if (m_bCollision) {
        const CDoubleVector minCorner = GetCollisionMin();
        const CDoubleVector size = GetCollisionSize();
        const CDoubleVector maxCorner = minCorner + size;
        std::vector<CEntity*> entities;
        // The move is zero, so this only gathers the entities around the object's new box; the
        // loop below then decides with an exact test. Coordinates are multiplied by 4096 for this
        // call, while the loop works in the object's own units.
        CEntityManager::GetInstance()->HitTestSegment(minCorner * 4096.0, size * 4096.0, CDoubleVector(),
                                                      kSweepEntityMask, nullptr, nullptr, m_strName, &entities,
                                                      nullptr, FALSE);
        for (CEntity* entity : entities) {
            const CDoubleVector c = entity->GetCenter();
            // The entity's box is measured from the middle of its base: it reaches half its width
            // to either side in x and z, and from c.y up to c.y + h.
            const double w = entity->GetBoxSize().x * 0.5;
            const double h = entity->GetBoxSize().y;
            // The boxes must overlap by at least the epsilon on all three axes. An entity standing
            // at y = 1 on an object whose top is at y = 1 fails 1 <= 0.999875 and is not hurt.
            if (c.x - w <= maxCorner.x - kMoveEpsilon && c.x + w >= minCorner.x + kMoveEpsilon &&
                c.y <= maxCorner.y - kMoveEpsilon && c.y + h >= minCorner.y + kMoveEpsilon &&
                c.z - w <= maxCorner.z - kMoveEpsilon && c.z + w >= minCorner.z + kMoveEpsilon)
                entity->TakeDamage(kCrushDamage);
        }
    }
    return hit;
}

// Sweeps the object's box along the move twice, against other objects and against entities, and
// goes as far as the nearer contact allows. Answers TRUE on contact, even if no distance was
// covered. Only the position and the bounds are brought up to date here; MoveBy sees to the
// drawing data.
BOOL CObjParts::MoveUntilTouch(const CDoubleVector& move)
{
    const CDoubleVector minCorner = GetCollisionMin();
    const CDoubleVector size = GetCollisionSize();
    constexpr double kFar = 3.4028234663852886e+38;
    // Both distances start at the largest float, so a sweep that finds nothing loses the
    // comparison below.
    double objectDistance = kFar;
    double entityDistance = kFar;

    CDoubleVector objectMove;
    const BYTE objectHit = CCompositeField::GetInstance()->CollideObjects(
        minCorner * 4096.0, size * 4096.0, move * 4096.0, &objectMove, nullptr, nullptr, m_strName, nullptr, FALSE,
        0, 0.0);
    if (objectHit != 0) {
        // The sweep's result is in units scaled by 4096, so it is brought back before it is
        // measured or added to the position.
        objectMove /= 4096.0;
        objectDistance = DoubleVectorLength(objectMove);
    }

    CDoubleVector entityMove;
    const BOOL entityHit = CEntityManager::GetInstance()->HitTestSegment(
        minCorner * 4096.0, size * 4096.0, move * 4096.0, kSweepEntityMask, &entityMove, nullptr, m_strName, nullptr,
        nullptr, FALSE);
    if (entityHit) {
        entityMove /= 4096.0;
        entityDistance = DoubleVectorLength(entityMove);
    }

    if (objectHit == 0 && !entityHit) {
        m_vecPosition += move;
        NoteBoundsChanged();
        return FALSE;
    }
    // Something already touches the object in the direction of the move, so it stays put and this
    // counts as a contact.
    if (IsNearlyEqual(objectDistance, 0.0) || IsNearlyEqual(entityDistance, 0.0))
        return TRUE;
    // When both contacts are about equally near, the one with the object is used: distances of
    // 2.0001 to an object and 2 to an entity satisfy 2.0001 < 2.000125.
    if (objectDistance < entityDistance + kMoveEpsilon)
        m_vecPosition += objectMove;
    else
        m_vecPosition += entityMove;
    NoteBoundsChanged();
    return TRUE;
}

// The box is made 0.01 taller so that it reaches entities standing exactly on the top face. The
// lower corner stays where it is, so all the added height is at the top.
void CObjParts::CarryEntities(const CDoubleVector& boxMin, const CDoubleVector& move)
{
    CDoubleVector size = GetCollisionSize();
    size.y += 0.01;
    MoveEntitiesInBox(boxMin, size, move, kCarryEntityMask);
}

void CObjParts::MoveEntitiesInBox(const CDoubleVector& position, const CDoubleVector& size,
                                  const CDoubleVector& move, DWORD mask)
{
    // The entities are gathered first and moved afterwards, so that moving one does not affect
    // which others are found.
    std::vector<CEntity*> entities;
    CEntityManager::GetInstance()->HitTestSegment(position * 4096.0, size * 4096.0, move * 4096.0, mask, nullptr,
                                                  nullptr, m_strName, &entities, nullptr, FALSE);
    for (CEntity* entity : entities) {
        // Each entity is given the full move, not just the part that remains after the object
        // would have reached it.
        entity->MoveWithCollision(move * 4096.0, nullptr, nullptr);
        entity->UpdateModel(0.0f);
    }
}
