/*
 * Turns the definition name held by a placed object into a definition, and loads and saves the
 * tables that hold them. GetDefine is the centre: it follows a cached id straight to a table
 * position, or searches the tables by name, and as a last resort has CreatePartsDefine build a
 * definition from the name with the help of the kPieceKinds rows. Loading and adding both end in
 * Append, which takes ownership, keeps the name index current and tells CCollision of the change,
 * as Clear does. Because ids are positions, entries are appended or cleared as a whole but not
 * removed singly.
 */
#include "world/CObjPartsManager.h"

#include "engine/CGeneral.h"
#include "core/CDataFileReport.h"
#include "core/CIdentify.h"
#include "core/DataPath.h"
#include "core/DataLine.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/mfc/CStringArray.h"
#include "world/CCollision.h"
#include "world/CObjPartsDefine.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// A piece of less than this on any axis has no usable volume.
constexpr float kSmallestSize = 0.000125f;
// The thickness of a wall, floor or roof piece.
constexpr float kThickness = 0.125f;

// How an implicit definition is made for one piece kind.
enum class TScaleChange {
    None,
    ThinZ,          // z := 0.125 (walls)
    ThinX,          // x := 0.125 (delta walls)
    LieDown,        // z := old y, then y := 0.125 (floors and roofs)
};

// One row of the recipe that CreatePartsDefine follows. The scale change is applied before the
// offsets, so offsets that depend on the scale see the changed value.
struct TPieceKind {
    const char* kind;
    const char* variant;   // nullptr: any variant
    const char* volume;
    // All three values must be written out in a row. One left out would be 0, which differs from
    // kEnd and would turn on switch 0.
    int switches[3];       // the switches turned on (besides them all are off); -1 ends
    TScaleChange scale;
    bool offsetX;          // definition offset x := 1 - thickness, and the volume's too
    bool offsetFloor;      // definition offset y := 1, volume offset y := 1 - new scale y
    bool offsetBelow;      // volume offset y := -new scale y
};

using S = CCollision::Switch;
constexpr int kEnd = -1;

// In lookup order: the "wall_delta" rows with a variant stand before the one for any other.
const TPieceKind kPieceKinds[] = {
    {"wall", nullptr, "Box", {S::kSwitchCollision, S::kSwitchFore, kEnd}, TScaleChange::ThinZ,
     false, false, false},
    {"floor", nullptr, "Box", {S::kSwitchCollision, S::kSwitchTop, kEnd}, TScaleChange::LieDown,
     false, true, false},
    {"floor_delta", nullptr, "Triangulpil", {S::kSwitchCollision, S::kSwitchTop, kEnd},
     TScaleChange::LieDown, false, false, true},
    {"wall_delta", "rt", "RoofSlope", {S::kSwitchCollision, S::kSwitchRight, kEnd},
     TScaleChange::ThinX, true, false, false},
    {"wall_delta", "rb", "Slope", {S::kSwitchCollision, S::kSwitchRight, kEnd},
     TScaleChange::ThinX, true, false, false},
    {"wall_delta", "lb", "Slope", {S::kSwitchCollision, S::kSwitchLeft, kEnd},
     TScaleChange::ThinX, false, false, false},
    {"wall_delta", nullptr, "RoofCornerTop", {S::kSwitchCollision, S::kSwitchLeft, kEnd},
     TScaleChange::ThinX, false, false, false},
    {"slope", nullptr, "Slope", {S::kSwitchCollision, S::kSwitchSlope, kEnd},
     TScaleChange::None, false, false, false},
    {"corner_bottom", nullptr, "CornerBottom", {S::kSwitchCollision, S::kSwitchSlope, kEnd},
     TScaleChange::None, false, false, false},
    {"corner_top", nullptr, "CornerTop", {S::kSwitchCollision, S::kSwitchSlope, kEnd},
     TScaleChange::None, false, false, false},
    {"slant", nullptr, "Triangulpil", {S::kSwitchCollision, S::kSwitchFore, S::kSwitchSlope},
     TScaleChange::None, false, false, false},
    {"mountain", nullptr, "Mountain", {S::kSwitchCollision, S::kSwitchSlope, kEnd},
     TScaleChange::None, false, false, false},
    {"roof", nullptr, "Box", {S::kSwitchCollision, S::kSwitchBottom, kEnd},
     TScaleChange::LieDown, false, false, false},
    {"roof_delta", nullptr, "Triangulpil", {S::kSwitchCollision, S::kSwitchBottom, kEnd},
     TScaleChange::LieDown, false, false, false},
    {"roof_slope", nullptr, "RoofSlope", {S::kSwitchCollision, S::kSwitchRoofSlope, kEnd},
     TScaleChange::None, false, false, false},
    {"roof_corner_bottom", nullptr, "RoofCornerBottom",
     {S::kSwitchCollision, S::kSwitchRoofSlope, kEnd}, TScaleChange::None, false, false, false},
    {"roof_corner_top", nullptr, "RoofCornerTop", {S::kSwitchCollision, S::kSwitchRoofSlope, kEnd},
     TScaleChange::None, false, false, false},
    {"roof_mountain", nullptr, "RoofMountain", {S::kSwitchCollision, S::kSwitchRoofSlope, kEnd},
     TScaleChange::None, false, false, false},
};

// The first matching row wins, and the null test on the variant comes first so that no name is
// compared with a null pointer. A "wall_delta" with variant "lt", or with none, passes the three
// specific rows and lands on "RoofCornerTop".
const TPieceKind* FindPieceKind(const CString& kind, const CString& variant)
{
    for (const TPieceKind& entry : kPieceKinds) {
        if (kind == entry.kind && (entry.variant == nullptr || variant == entry.variant)) {
            return &entry;
        }
    }
    // Also the result for an empty kind, since no row has one.
    return nullptr;
}

}  // namespace

CObjPartsManager* CObjPartsManager::GetInstance()
{
    // Built on the first call and destroyed at program exit. The destructor clears the tables, so
    // CCollision::NoteShapeChanged is also called that late.
    static CObjPartsManager instance;
    return &instance;
}

CObjPartsManager::CObjPartsManager() = default;

CObjPartsManager::~CObjPartsManager()
{
    RemoveAllDefines();
}

// The definition must not be null, as it is used unchecked; both callers test for that first.
void CObjPartsManager::TDefineTable::Append(std::unique_ptr<CObjPartsDefine> define)
{
    // Count() is read before the push, so it is the position the new entry is about to take: 5 in
    // a table of five. A table without an index is left alone, and FindByName builds one when it
    // is first needed.
    if (indexed) {
        // An earlier definition of the same name keeps its place.
        firstByName.emplace(std::string(define->GetName().View()), Count());
    }
    // Has to come before the move, which leaves the local pointer null.
    define->SetHeld(true);
    entries.push_back(std::move(define));
    // An object whose name found no definition before may find this one now.
    CCollision::NoteShapeChanged();
}

// Deletes the definitions, so pointers handed out earlier by GetDefine or the At methods dangle
// afterwards.
void CObjPartsManager::TDefineTable::Clear()
{
    entries.clear();
    firstByName.clear();
    // Forces a rebuild on the next lookup, which also refreshes renamesSeen; that is why the
    // latter needs no reset here.
    indexed = false;
    fileReport.Empty();
    fileName.Empty();
    fileEmpty = false;
    fileMissing = false;
    // Cached ids now lead to nothing, or to another definition once the table is filled.
    CCollision::NoteShapeChanged();
}

CObjPartsDefine* CObjPartsManager::At(const TDefineTable& table, int index)
{
    // Negative values are ruled out before the cast below, which would turn them into huge
    // positions.
    if (index < 0 || index >= table.Count()) {
        return nullptr;
    }
    return table.entries[static_cast<size_t>(index)].get();
}

int CObjPartsManager::FindByName(TDefineTable& table, const CString& name)
{
    // A stage holds thousands of objects and definitions; a scan per first lookup would
    // make loading quadratic.
    const unsigned renames = CObjPartsDefine::GetHeldRenameCount();
    // The rename count is shared by all tables, so a rename in one makes each table rebuild its
    // index at its next lookup. Appending needs no rebuild, because Append updates an existing
    // index itself.
    if (!table.indexed || table.renamesSeen != renames) {
        table.renamesSeen = renames;
        table.firstByName.clear();
        for (int i = 0; i < table.Count(); ++i) {
            if (const CObjPartsDefine* define = At(table, i)) {
                // emplace leaves an existing key untouched, so with the same name at positions 2
                // and 5 the index answers 2.
                table.firstByName.emplace(std::string(define->GetName().View()), i);
            }
        }
        table.indexed = true;
    }
    const auto found = table.firstByName.find(std::string(name.View()));
    return found != table.firstByName.end() ? found->second : -1;
}

// Changes the identify when a name is found, and may add to the implicit table. The returned
// pointer belongs to the table and lasts until that table is cleared.
CObjPartsDefine* CObjPartsManager::GetDefine(CIdentify& identify)
{
    const int32_t id = identify.GetId();
    if (id >= 0) {
        const int32_t stageCount = GetStageDefineCount();
        const int32_t scenarioCount = GetScenarioDefineCount();
        const int32_t implicitCount = GetImplicitDefineCount();
        // The ranges cannot overlap, since the stage and scenario tables stop at 10000 entries.
        // With 40 scenario definitions, id 10003 gives scenario position 3, while 10040 fits no
        // range and gives null.
        if (id < kStageIdBase + stageCount) {
            return At(m_stageDefines, id - kStageIdBase);
        }
        if (id >= kScenarioIdBase && id < kScenarioIdBase + scenarioCount) {
            return At(m_scenarioDefines, id - kScenarioIdBase);
        }
        // The base is subtracted from the id rather than added to the count: the implicit table
        // has no limit, and the sum could overflow.
        if (id >= kImplicitIdBase && id - kImplicitIdBase < implicitCount) {
            return At(m_implicitDefines, id - kImplicitIdBase);
        }
        // An id beyond its table does not fall back to the name, so the id must be reset before a
        // search by name can happen again.
        return nullptr;
    }

    const CString& name = identify.GetName();
    int index = FindByName(m_stageDefines, name);
    if (index >= 0) {
        identify.SetId(kStageIdBase + index);
        return At(m_stageDefines, index);
    }
    index = FindByName(m_scenarioDefines, name);
    if (index >= 0) {
        identify.SetId(kScenarioIdBase + index);
        return At(m_scenarioDefines, index);
    }
    index = FindByName(m_implicitDefines, name);
    if (index >= 0) {
        identify.SetId(kImplicitIdBase + index);
        return At(m_implicitDefines, index);
    }
    // Tested only after the three tables, so a name refused earlier is still found once a file
    // that defines it has been loaded.
    if (m_noImplicitNames.count(name) != 0) {
        return nullptr;
    }
    CObjPartsDefine* made = CreatePartsDefine(identify);
    // The refusal depends on the name alone, so remembering it cannot hide a later success of the
    // same construction.
    if (made == nullptr) {
        m_noImplicitNames.insert(name);
    }
    return made;
}

// Does not look for an existing definition of the name. A second call with the same name appends a
// duplicate that lookups by name do not reach, so GetDefine calls it only after all three searches
// fail.
CObjPartsDefine* CObjPartsManager::CreatePartsDefine(const CIdentify& identify)
{
    const CString& name = identify.GetName();
    auto define = std::make_unique<CObjPartsDefine>();
    define->SetName(name);
    define->SetModelName(name + ":");
    define->SetTexture(CObjPartsDefine::kDefaultTexture);
    define->SetOffset(D3DXVECTOR3(0.0f, 0.0f, 0.0f));

    // "<kind>/<size>_<variant>": the kind is what stands before the first "/" of the model;
    // without a "/" the kind is empty and the whole name is the parameter text.
    const CString model = define->GetModelName();
    const int slash = model.Find('/');
    const CString kind = slash >= 0 ? model.Left(slash) : CString();
    const int nameSlash = name.Find('/');
    const CString parameterText = nameSlash >= 0 ? name.Mid(nameSlash + 1) : name;
    CStringArray parameters;
    // Only the text after the first slash is split, so the underscore in a kind such as
    // "wall_delta" does not act as a separator. "wall_delta/<size>_rt" gives the size text and
    // "rt"; fields after the second are not used.
    SplitFields(parameterText, parameters, "_", TRUE);

    D3DXVECTOR3 scale(1.0f, 1.0f, 1.0f);
    if (parameters.GetSize() >= 1) {
        scale = ParseSizeVector(parameters[0]);
    }
    const CString variant = parameters.GetSize() >= 2 ? parameters[1] : CString();

    D3DXVECTOR3 volumeOffset(0.0f, 0.0f, 0.0f);
    // A name of no known kind still gets a definition: it keeps the collision type and switches it
    // was created with, and takes its size and a zero offset below.
    if (const TPieceKind* piece = FindPieceKind(kind, variant)) {
        define->SetCollisionType(piece->volume);
        CCollision* volume = define->GetCollision();
        // Everything is cleared first, so the row alone decides which switches are on, whatever
        // the volume started with.
        for (int which = 0; which < CCollision::kSwitchCount; ++which) {
            volume->SetSwitch(which, 0);
        }
        for (int which : piece->switches) {
            // Skips the marker instead of stopping at it. The "slant" row uses all three places
            // and has no marker, so the array's length is what bounds the loop.
            if (which != kEnd) {
                volume->SetSwitch(which, 1);
            }
        }
        switch (piece->scale) {
        case TScaleChange::None:
            break;
        case TScaleChange::ThinZ:
            // The z given in the name is dropped, so even a zero there passes the size test
            // further down.
            scale.z = kThickness;
            break;
        case TScaleChange::ThinX:
            scale.x = kThickness;
            break;
        case TScaleChange::LieDown:
            // The old y must be saved into z before it is overwritten. A size of (4, 3, 1) becomes
            // (4, 0.125, 3); the other way round, z would end up as 0.125 too.
            scale.z = scale.y;
            scale.y = kThickness;
            break;
        }
        if (piece->offsetX) {
            define->SetOffset(D3DXVECTOR3(1.0f - kThickness, 0.0f, 0.0f));
            // The rows with this flag are all ThinX, so scale.x is 0.125 here and both offsets
            // come to 0.875.
            volumeOffset.x = 1.0f - scale.x;
        }
        if (piece->offsetFloor) {
            define->SetOffset(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
            // With LieDown the new y is 0.125, so the volume sits at 0.875 while the definition's
            // own offset is 1.
            volumeOffset.y = 1.0f - scale.y;
        }
        if (piece->offsetBelow) {
            // After LieDown this is -0.125; the definition's own offset stays zero.
            volumeOffset.y = -scale.y;
        }
    }
    define->SetScale(scale);

    CCollision* volume = define->GetCollision();
    volume->SetOffset(CDoubleVector(volumeOffset.x, volumeOffset.y, volumeOffset.z));
    volume->SetSizeVector(CDoubleVector(scale.x, scale.y, scale.z));

    // Tested after the scale change, so an axis replaced by the thickness cannot fail. A size of
    // (2, 3, 0) is refused for "slope" but accepted for "wall". Negative sizes fail as well, and
    // returning here deletes the unfinished definition.
    if (scale.x < kSmallestSize || scale.y < kSmallestSize || scale.z < kSmallestSize) {
        return nullptr;
    }
    // Taken before the move empties the pointer. It stays valid while the table grows, because a
    // growing vector moves the owning pointers and not the definitions.
    CObjPartsDefine* result = define.get();
    if (!AddImplicitDefine(std::move(define))) {
        return nullptr;
    }
    return result;
}

// Owns the definition from the call on, so a refused one is deleted on return and the caller
// cannot use it again.
BOOL CObjPartsManager::AddLimited(TDefineTable& table, std::unique_ptr<CObjPartsDefine> define,
                                  const char* tableName)
{
    if (!define) {
        return FALSE;
    }
    // Entries 0 to 9999 fill the stage ids; one more would get 10000, which is the first scenario
    // id.
    if (table.Count() >= kMaxTableDefines) {
        // Another entry's id would fall into the next table's range.
        CString message;
        message.Format("Invalid Data : %s (%s) [%s]", define->GetName().GetString(),
                       define->GetModelName().GetString(), tableName);
        CGeneral::GetInstance()->AddMessage(message);
        return FALSE;
    }
    table.Append(std::move(define));
    return TRUE;
}

BOOL CObjPartsManager::AddStageDefine(std::unique_ptr<CObjPartsDefine> define)
{
    return AddLimited(m_stageDefines, std::move(define), "stage");
}

BOOL CObjPartsManager::AddScenarioDefine(std::unique_ptr<CObjPartsDefine> define)
{
    return AddLimited(m_scenarioDefines, std::move(define), "scenario");
}

BOOL CObjPartsManager::AddImplicitDefine(std::unique_ptr<CObjPartsDefine> define)
{
    // The implicit range is the last one: its ids run into no other table.
    if (!define) {
        return FALSE;
    }
    m_implicitDefines.Append(std::move(define));
    return TRUE;
}

void CObjPartsManager::RemoveStageDefines()
{
    m_stageDefines.Clear();
}

void CObjPartsManager::RemoveScenarioDefines()
{
    m_scenarioDefines.Clear();
}

void CObjPartsManager::RemoveImplicitDefines()
{
    m_implicitDefines.Clear();
}

void CObjPartsManager::RemoveAllDefines()
{
    RemoveImplicitDefines();
    RemoveScenarioDefines();
    RemoveStageDefines();
    // Only this method forgets the refused names. Clearing or reloading a single table keeps them,
    // which does no harm as they do not depend on what the tables hold.
    m_noImplicitNames.clear();
}

// The table is cleared before the file is opened, so a failed load also discards what was there,
// along with the earlier file name and flags.
void CObjPartsManager::LoadTable(TDefineTable& table, const char* path, const char* tableName)
{
    table.Clear();
    const CString name =
        path != nullptr && path[0] != '\0' ? GetPathFileName(path) : CString();
    CDataFileReport report("Object definition file", nullptr, name);
    const BOOL opened = ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int number, const CString& line) {
        auto define = std::make_unique<CObjPartsDefine>();
        define->LoadFromLine(line);
        // An unusable line is only counted for the report; its definition is still added below.
        // Positions therefore follow the data lines, the first being 0, with no gaps for bad ones.
        if (define->GetName().IsEmpty() || CDataFileReport::HoldsControlBytes(line))
            report.AddUnusable(number, "no definition");
        else
            report.AddUsable();
        // A full table refuses every further line: report the first, read no more.
        return AddLimited(table, std::move(define), tableName) != FALSE;
    });
    if (!opened)
        return;
    // Set only once the file has been opened, so after a failed load the name stays empty unless
    // NoteStageDefineNotFound fills it in.
    table.fileName = name;
    // Must come before the IsUtf16 tests below, which depend on the encoding being known.
    report.SetEncoding(CheckFileEncoding(path));
    // An empty table is what a scenario without shared definitions ships: it is named only
    // when objects ask it for definitions (DescribeMissingDefines).
    if (report.GetLineCount() == 0 && !report.IsUtf16()) {
        // Returns without a message. A UTF-16 file with no counted lines does not come here and is
        // reported instead.
        table.fileEmpty = true;
        return;
    }
    const std::vector<CString> lines = report.GetLines();
    // Only these two cases make IsDefineFileUnusable true. Other reported problems give message
    // lines but leave fileReport empty. front() relies on the report having at least one line in
    // both cases.
    if (report.IsUtf16() || report.IsMostlyUnusable())
        table.fileReport = lines.front();
    for (const CString& line : lines)
        CGeneral::GetInstance()->AddMessageOnce(line);
}

// Looks at the state of the stage table only. The empty file is tested first and its line leaves
// out the names, as no name could have been found there.
CString CObjPartsManager::DescribeMissingDefines(const std::vector<CString>& names) const
{
    const CString& file = m_stageDefines.fileName;
    if (m_stageDefines.fileEmpty)
        return "Object definition file is empty : " + file;
    // A few names, and how many more: one line however many objects lack theirs.
    constexpr size_t kNamesShown = 3;
    CString list;
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) {
        if (i > 0)
            list += ", ";
        list += names[i];
    }
    if (names.size() > kNamesShown) {
        CString more;
        // Five names a to e give "a, b, c and 2 more". The cast is needed because %d expects an
        // int and size_t may be wider.
        more.Format(" and %d more", static_cast<int>(names.size() - kNamesShown));
        list += more;
    }
    if (file.IsEmpty())
        return "Object definitions not found : " + list;
    if (m_stageDefines.fileMissing)
        return "Object definition file not found : " + file + " : " + list;
    return "Object definitions not found : " + file + " : " + list;
}

void CObjPartsManager::LoadStageDefine(const char* path)
{
    LoadTable(m_stageDefines, path, "stage");
}

// Has to be called after LoadStageDefine, whose clearing would wipe both fields again. A null or
// empty name leaves fileMissing false, so the missing names are then listed without a file.
void CObjPartsManager::NoteStageDefineNotFound(const char* shown)
{
    m_stageDefines.fileName = shown != nullptr ? shown : "";
    m_stageDefines.fileMissing = !m_stageDefines.fileName.IsEmpty();
}

void CObjPartsManager::LoadScenarioDefine(const char* path)
{
    LoadTable(m_scenarioDefines, path, "scenario");
}

BOOL CObjPartsManager::SaveTable(const TDefineTable& table, const char* path)
{
    // Every row is checked before the file is opened, because modeCreate empties an existing file;
    // a single refused row would otherwise cost the old contents.
    for (const auto& define : table.entries) {
        if (define && !define->IsWritable()) {
            NoteRefusedRow("definition " + define->GetName());
            return FALSE;
        }
    }
    CStdioFile file;
    const UINT flags = CFile::modeCreate | CFile::modeWrite | CFile::typeText;
    if (path == nullptr || !file.Open(path, flags)) {
        return FALSE;
    }
    // Rows are written in table order, so reading the file back gives each definition the same
    // position and cached ids keep their meaning.
    for (const auto& define : table.entries) {
        if (define) {
            file.WriteString(define->ToString() + "\n");
        }
    }
    return file.Close();
}

BOOL CObjPartsManager::SaveStageDefine(const char* path) const
{
    return SaveTable(m_stageDefines, path);
}

BOOL CObjPartsManager::SaveScenarioDefine(const char* path) const
{
    return SaveTable(m_scenarioDefines, path);
}

// The identify is not const because the lookup may store an id in it. Even a mere query can add an
// implicit definition to the registry, which holds for the two methods below as well.
CString CObjPartsManager::GetDefineModelName(CIdentify& identify)
{
    const CObjPartsDefine* define = GetInstance()->GetDefine(identify);
    return define ? define->GetModelName() : CString();
}

D3DXVECTOR3 CObjPartsManager::GetDefineScale(CIdentify& identify)
{
    const CObjPartsDefine* define = GetInstance()->GetDefine(identify);
    return define ? define->GetScale() : D3DXVECTOR3(1.0f, 1.0f, 1.0f);
}

D3DXVECTOR3 CObjPartsManager::GetDefineOffset(CIdentify& identify)
{
    const CObjPartsDefine* define = GetInstance()->GetDefine(identify);
    return define ? define->GetOffset() : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// The pointer is not const although the method is, so an editor can change the definition in
// place; FindByName notices a new name through the rename count.
CObjPartsDefine* CObjPartsManager::GetStageDefineAt(int index) const
{
    return At(m_stageDefines, index);
}

// Takes a position and not an id: the definition with id 10003 is at index 3.
CObjPartsDefine* CObjPartsManager::GetScenarioDefineAt(int index) const
{
    return At(m_scenarioDefines, index);
}

// This table grows as names are looked up, so its count can rise while a caller walks through it
// and calls GetDefine.
CObjPartsDefine* CObjPartsManager::GetImplicitDefineAt(int index) const
{
    return At(m_implicitDefines, index);
}
