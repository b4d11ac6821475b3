#include "editor/CNameUsers.h"

#include "core/CDataFolders.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "engine/CSceneManager.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "entity/CConditionLiving.h"
#include "entity/CEntityLiving.h"
#include "entity/CEventLiving.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingActionControl.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CStringArray.h"
#include "world/CCompositeField.h"
#include "world/CObjFunction.h"
#include "world/CObjFunctionCollection.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <functional>
#include <set>
#include <string>

namespace {

// Whether a script line, its category tag and the text after it, names what is looked for.
using LineTest = std::function<bool(const CString& category, const CString& text)>;

// The fields of a script line's text, split as the commands split them.
CStringArray FieldsOf(const CString& text)
{
    CStringArray fields;
    SplitFields(text, fields, ",;", TRUE);
    return fields;
}

// Whether the fields hold the group keyword `keyword` followed by a value `matches` takes.
bool HasGroup(const CStringArray& fields, const char* keyword, const std::function<bool(const CString&)>& matches)
{
    for (int i = 0; i + 1 < fields.GetSize(); ++i) {
        if (fields[i] == keyword && matches(fields[i + 1]))
            return true;
    }
    return false;
}

// Whether the fields begin with `keyword` and field `index` is a value `matches` takes.
bool HasArgument(const CStringArray& fields, const char* keyword, int index,
                 const std::function<bool(const CString&)>& matches)
{
    return fields.GetSize() > index && fields[0] == keyword && matches(fields[index]);
}

// Whether `piece` is the model `model` itself or one of its pieces or motions
// ("<model>:<name>").
bool IsOfModel(const CString& piece, const CString& model)
{
    if (piece == model)
        return true;
    const CString prefix = model + ":";
    return piece.GetLength() >= prefix.GetLength() && piece.Left(prefix.GetLength()) == prefix;
}

int CountMissionLines(const CMissionManager& missions, const LineTest& test)
{
    int count = 0;
    for (int m = 0; m < missions.GetCount(); ++m) {
        const CMission* mission = missions.GetMission(m);
        if (!mission)
            continue;
        for (int i = 0; i < mission->GetConditionCount(); ++i) {
            const CCondition* condition = mission->GetCondition(i);
            count += condition && test(condition->GetCategory(), condition->GetText()) ? 1 : 0;
        }
        for (int i = 0; i < mission->GetEventCount(); ++i) {
            const CEvent* event = mission->GetEvent(i);
            count += event && test(event->GetCategory(), event->GetText()) ? 1 : 0;
        }
    }
    return count;
}

// The lines of the stage missions and of the scenario missions.
int CountMissionLines(const LineTest& test)
{
    return CountMissionLines(*CMissionManager::GetStageInstance(), test) +
           CountMissionLines(*CMissionManager::GetScenarioInstance(), test);
}

// The "[Command]" lines of the definitions' functions: each runs the mission line it gives.
int CountFunctionLines(const std::vector<const CObjPartsDefine*>& defines, const LineTest& test)
{
    int count = 0;
    for (const CObjPartsDefine* define : defines) {
        if (!define)
            continue;
        const CObjFunctionCollection& functions = define->GetFunctions();
        for (int f = 0; f < functions.GetSize(); ++f) {
            const CObjFunction* function = functions.GetAt(f);
            if (!function)
                continue;
            const CStringArray& arguments = function->GetArguments();
            for (int i = 0; i + 1 < arguments.GetSize(); ++i) {
                CString tag;
                CString text;
                if (arguments[i] == "[Command]" && SplitTaggedLine(arguments[i + 1], tag, text) && test(tag, text))
                    ++count;
            }
        }
    }
    return count;
}

// The definitions of both tables of the registry.
std::vector<const CObjPartsDefine*> RegistryDefines()
{
    std::vector<const CObjPartsDefine*> defines;
    const CObjPartsManager* registry = CObjPartsManager::GetInstance();
    for (int i = 0; i < registry->GetScenarioDefineCount(); ++i)
        defines.push_back(registry->GetScenarioDefineAt(i));
    for (int i = 0; i < registry->GetStageDefineCount(); ++i)
        defines.push_back(registry->GetStageDefineAt(i));
    return defines;
}

// The condition and event lines of the action's controls.
int CountActionLines(const CLivingAction& action, const LineTest& test)
{
    int count = 0;
    for (int c = 0; c < action.GetControlCount(); ++c) {
        const CLivingActionControl* control = action.GetControl(c);
        if (!control)
            continue;
        for (int i = 0; i < control->GetConditionCount(); ++i) {
            const CConditionLiving* condition = control->GetCondition(i);
            count += condition && test(condition->GetCategory(), condition->GetText()) ? 1 : 0;
        }
        for (int i = 0; i < control->GetEventCount(); ++i) {
            const CEventLiving* event = control->GetEvent(i);
            count += event && test(event->GetCategory(), event->GetText()) ? 1 : 0;
        }
    }
    return count;
}

// The action lines of every type of `types` but the one at `skipped`.
int CountActionLines(const CLivingManager& types, int skipped, const LineTest& test)
{
    int count = 0;
    for (int t = 0; t < types.GetCount(); ++t) {
        const CLivingDefine* type = types.GetAt(t);
        if (!type || t == skipped)
            continue;
        for (int a = 0; a < type->GetActionCount(); ++a) {
            if (const CLivingAction* action = type->GetAction(a))
                count += CountActionLines(*action, test);
        }
    }
    return count;
}

// The livings of the type `name` in `node` and below.
int CountLivingsInField(const CCompositeField* node, const CString& name)
{
    if (!node)
        return 0;
    int count = 0;
    for (const CEntity* entity : node->GetEntities()) {
        const auto* living = dynamic_cast<const CEntityLiving*>(entity);
        count += living && living->HasLivingType() && living->GetLivingType() == name ? 1 : 0;
    }
    return count + CountLivingsInField(node->GetFirstChild(), name) + CountLivingsInField(node->GetSecondChild(), name);
}

std::vector<CObjParts*> AllPlacedObjects()
{
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    return objects;
}

// What of a stage's files on disk uses a name: the script lines (of missions, and of the
// definitions' "[Command]" functions), a definition line and a map line that names it.
struct FileTests {
    LineTest scriptLine;
    std::function<bool(const CStringArray& fields)> definition;
    std::function<bool(const CStringArray& fields)> placedObject;
    std::function<bool(const CStringArray& fields)> livingInField;
};

enum class FileKind { Definitions, Missions, Map };

struct StageFile {
    FileKind kind;
    CString path;
};

// A file as the disk knows it, so that two spellings of one file are one file.
std::string FileKey(const CString& path)
{
    const std::string host = HostPath::Find(path.GetString());
    return host.empty() ? std::string(path.GetString()) : host;
}

// The map a mission line loads ("<Object>, [LoadMap], <map>"), or "".
CString LoadedMapOf(const CString& category, const CString& text)
{
    if (category != "<Object>")
        return CString();
    const CStringArray fields = FieldsOf(text);
    return fields.GetSize() >= 2 && fields[0] == "[LoadMap]" ? fields[1] : CString();
}

// Counts the lines of one file into `counts` (CNameUsers' kinds).
void CountFile(const StageFile& file, const FileTests& tests, int* counts)
{
    ForEachDataLine(file.path, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& line) {
        if (file.kind == FileKind::Missions) {
            CString tag;
            CString text;
            if (tests.scriptLine && SplitTaggedLine(line, tag, text) && tests.scriptLine(tag, text))
                ++counts[CNameUsers::MissionLines];
            return true;
        }
        const CStringArray fields = FieldsOf(line);
        if (fields.GetSize() == 0 || fields[0] != "[Profile]")
            return true;
        if (file.kind == FileKind::Map) {
            counts[CNameUsers::PlacedObjects] += tests.placedObject && tests.placedObject(fields) ? 1 : 0;
            counts[CNameUsers::LivingsInField] += tests.livingInField && tests.livingInField(fields) ? 1 : 0;
            return true;
        }
        counts[CNameUsers::Definitions] += tests.definition && tests.definition(fields) ? 1 : 0;
        for (int i = 0; tests.scriptLine && i + 1 < fields.GetSize(); ++i) {
            CString tag;
            CString text;
            if (fields[i] == "[Command]" && SplitTaggedLine(fields[i + 1], tag, text) && tests.scriptLine(tag, text))
                ++counts[CNameUsers::FunctionLines];
        }
        return true;
    });
}

// Adds the file `name` of the stage folder `folder` as `kind`, when there is one.
void AddStageFile(std::vector<StageFile>& files, FileKind kind, const CString& folder, const CString& name)
{
    if (name.IsEmpty())
        return;
    const CString path = ResolveStageDataPath(folder, name);
    if (!path.IsEmpty())
        files.push_back({kind, path});
}

// The files a stage row names: its definitions, missions and map, the scenario's files with
// them.
std::vector<StageFile> NamedFilesOf(const CStage& stage)
{
    const CString folder = stage.GetFolder();
    const std::pair<FileKind, CString> named[] = {
        {FileKind::Definitions, stage.GetObjDefineScenario()}, {FileKind::Definitions, stage.GetObjDefineMap()},
        {FileKind::Missions, stage.GetMissionScenario()},      {FileKind::Missions, stage.GetMissionMap()},
        {FileKind::Map, stage.GetMap()},
    };
    std::vector<StageFile> files;
    for (const auto& [kind, name] : named)
        AddStageFile(files, kind, folder, name);
    return files;
}

// The files of a stage row on disk: those it names and the maps its missions load with
// "[LoadMap]".
std::vector<StageFile> FilesOf(const CStage& stage)
{
    std::vector<StageFile> files = NamedFilesOf(stage);
    const size_t named = files.size();
    for (size_t i = 0; i < named; ++i) {
        if (files[i].kind != FileKind::Missions)
            continue;
        ForEachDataLine(files[i].path, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& line) {
            CString tag;
            CString text;
            if (SplitTaggedLine(line, tag, text))
                AddStageFile(files, FileKind::Map, stage.GetFolder(), LoadedMapOf(tag, text));
            return true;
        });
    }
    return files;
}

// The maps of the open stage on disk: its row's map and those its loaded missions load with
// "[LoadMap]". The one in the field is left out by the caller.
std::vector<StageFile> OpenStageMaps(const CStage& stage)
{
    const CString folder = stage.GetFolder();
    std::vector<StageFile> files;
    AddStageFile(files, FileKind::Map, folder, stage.GetMap());
    for (const CMissionManager* missions : {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()}) {
        for (int m = 0; m < missions->GetCount(); ++m) {
            const CMission* mission = missions->GetMission(m);
            for (int i = 0; mission && i < mission->GetEventCount(); ++i) {
                if (const CEvent* event = mission->GetEvent(i))
                    AddStageFile(files, FileKind::Map, folder, LoadedMapOf(event->GetCategory(), event->GetText()));
            }
        }
    }
    return files;
}

// Whether the row is the stage the editors have open: its folder is the map folder in use.
bool IsOpenStage(const CStage& stage)
{
    return stage.GetFolder() == CDataFolders::GetInstance()->GetMapFolder();
}

// A row whose folder is no data folder (empty, absolute, "..", wildcard) is read nowhere.
bool HasDataFolder(const CStage& stage)
{
    const CString folder = stage.GetFolder();
    return !folder.IsEmpty() && IsDataNameSafe(folder);
}

// The first row of the open stage, or null when the table has none.
const CStage* OpenStageRow()
{
    const CStageManager* table = CStageManager::GetInstance();
    for (int i = 0; i < table->GetStageCount(); ++i) {
        const CStage* stage = table->GetStage(i);
        if (stage && IsOpenStage(*stage) && HasDataFolder(*stage))
            return stage;
    }
    return nullptr;
}

// Whether the name means in a stage of the table what it means in the open stage; null: in
// every stage.
using StageFilter = std::function<bool(const CStage& stage)>;

// How many stages use the name on disk: the open one (its files the loaded data does not
// stand for) and the others.
struct StagesFound {
    bool open = false;
    int others = 0;
};

// Adds to `counts` what the files on disk of the stages of the scenario table hold, each file
// counted once. The open stage's definitions and missions (and the scenario's files it loaded
// with them) and the map in the field are counted from the loaded data instead, its edits
// included; its other maps are read from disk. Of the other stages only those `reaches` lets
// through count.
StagesFound CountStageFiles(const FileTests& tests, int* counts, const StageFilter& reaches)
{
    const CStageManager* table = CStageManager::GetInstance();
    std::set<std::string> counted;
    std::vector<StageFile> openMaps;
    if (const CSceneManager* scene = CSceneManager::GetBuiltInstance(); scene && !scene->GetMapFile().IsEmpty())
        counted.insert(FileKey(scene->GetMapFile()));
    for (int i = 0; i < table->GetStageCount(); ++i) {
        const CStage* stage = table->GetStage(i);
        if (!stage || !IsOpenStage(*stage) || !HasDataFolder(*stage))
            continue;
        for (const StageFile& file : NamedFilesOf(*stage)) {
            if (file.kind != FileKind::Map)
                counted.insert(FileKey(file.path));
        }
        for (const StageFile& file : OpenStageMaps(*stage))
            openMaps.push_back(file);
    }
    const auto countFiles = [&](const std::vector<StageFile>& files) {
        int found[CNameUsers::KindCount] = {};
        for (const StageFile& file : files) {
            if (counted.insert(FileKey(file.path)).second)
                CountFile(file, tests, found);
        }
        int total = 0;
        for (int kind = 0; kind < CNameUsers::KindCount; ++kind) {
            counts[kind] += found[kind];
            total += found[kind];
        }
        return total > 0;
    };
    StagesFound stages;
    stages.open = countFiles(openMaps);
    for (int i = 0; i < table->GetStageCount(); ++i) {
        const CStage* stage = table->GetStage(i);
        if (!stage || IsOpenStage(*stage) || !HasDataFolder(*stage) || (reaches && !reaches(*stage)))
            continue;
        stages.others += countFiles(FilesOf(*stage)) ? 1 : 0;
    }
    return stages;
}

// Only the stages that read the open stage's field material file: another table's material
// of that name is another material. Every stage when no row is the open stage.
StageFilter SameMaterials()
{
    const CStage* open = OpenStageRow();
    if (!open)
        return nullptr;
    const CString materials = ResolveStageDataPath(open->GetFolder(), open->GetFieldMaterial());
    return [materials](const CStage& stage) {
        return ResolveStageDataPath(stage.GetFolder(), stage.GetFieldMaterial()) == materials;
    };
}

// Whether the definition file at `path` defines `name`.
bool DefinesName(const CString& path, const CString& name)
{
    bool found = false;
    ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& line) {
        const CStringArray fields = FieldsOf(line);
        found = fields.GetSize() >= 2 && fields[0] == "[Profile]" && fields[1] == name;
        return !found;
    });
    return found;
}

// The stages in which the name finds the definition `name` of the open stage's table `table`:
// those that read that file as their own table, and those that read it as their scenario
// table while their own table has no definition of the name (a stage's own is found first).
// None when no row is the open stage or its table has no file yet.
StageFilter SameDefinition(const CString& name, CNameUsers::DefineTable table)
{
    const StageFilter none = [](const CStage&) { return false; };
    const CStage* open = OpenStageRow();
    if (!open)
        return none;
    const CString file = ResolveStageDataPath(
        open->GetFolder(), table == CNameUsers::DefineTable::Scenario ? open->GetObjDefineScenario() : open->GetObjDefineMap());
    if (file.IsEmpty())
        return none;
    return [key = FileKey(file), name](const CStage& stage) {
        const CString own = ResolveStageDataPath(stage.GetFolder(), stage.GetObjDefineMap());
        if (!own.IsEmpty() && FileKey(own) == key)
            return true;
        const CString shared = ResolveStageDataPath(stage.GetFolder(), stage.GetObjDefineScenario());
        return !shared.IsEmpty() && FileKey(shared) == key && (own.IsEmpty() || !DefinesName(own, name));
    };
}

struct Words {
    const char* one;
    const char* many;
};

constexpr Words kWords[CNameUsers::KindCount] = {
    {"definition", "definitions"},
    {"living type", "living types"},
    {"action", "actions"},
    {"living in the field", "livings in the field"},
    {"placed object", "placed objects"},
    {"mission line", "mission lines"},
    {"function line", "function lines"},
    {"action line", "action lines"},
};

}  // namespace

int CNameUsers::Total() const
{
    int total = 0;
    for (int count : m_counts)
        total += count;
    return total;
}

CString CNameUsers::Describe() const
{
    std::vector<CString> parts;
    for (int kind = 0; kind < KindCount; ++kind) {
        if (m_counts[kind] <= 0)
            continue;
        CString part;
        part.Format("%d %s", m_counts[kind], m_counts[kind] == 1 ? kWords[kind].one : kWords[kind].many);
        parts.push_back(part);
    }
    CString text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    if (m_stages > 1 && !text.IsEmpty()) {
        CString stages;
        stages.Format(" in %d stages", m_stages);
        text += stages;
    } else if (m_stages == 1 && !m_inOpenStage && !text.IsEmpty()) {
        // Else the modder looks for them in the stage open in front of them.
        text += " in another stage";
    }
    return text;
}

void CNameUsers::AddOtherStages(const std::function<bool(const CString&, const CString&)>& scriptLine,
                                const std::function<bool(const CStringArray&)>& definition,
                                const std::function<bool(const CStringArray&)>& placedObject,
                                const std::function<bool(const CStringArray&)>& livingInField,
                                const std::function<bool(const CStage&)>& reaches)
{
    const bool loaded = Total() > 0;
    const StagesFound found = CountStageFiles({scriptLine, definition, placedObject, livingInField}, m_counts, reaches);
    m_inOpenStage = loaded || found.open;
    m_stages = (m_inOpenStage ? 1 : 0) + found.others;
}

CNameUsers CNameUsers::OfLivingType(const CString& name, const CLivingManager& types, int removed)
{
    const auto isName = [&name](const CString& value) { return value == name; };
    const LineTest scriptLine = [&isName](const CString&, const CString& text) {
        return HasGroup(FieldsOf(text), "[LivingType]", isName);
    };
    const LineTest actionLine = [&isName](const CString& category, const CString& text) {
        return category == "<Effect>" && HasArgument(FieldsOf(text), "[AddSubParts]", 2, isName);
    };
    CNameUsers users;
    users.m_counts[LivingsInField] = CountLivingsInField(CCompositeField::GetInstance(), name);
    users.m_counts[MissionLines] = CountMissionLines(scriptLine);
    users.m_counts[FunctionLines] = CountFunctionLines(RegistryDefines(), scriptLine);
    users.m_counts[ActionLines] = CountActionLines(types, removed, actionLine);
    users.AddOtherStages(scriptLine, nullptr, nullptr,
                         [&isName](const CStringArray& fields) { return HasGroup(fields, "[LivingType]", isName); },
                         nullptr);
    return users;
}

CNameUsers CNameUsers::OfDefine(const CString& name, const std::vector<const CObjPartsDefine*>& defines,
                                DefineTable table)
{
    const auto isName = [&name](const CString& value) { return value == name; };
    const LineTest scriptLine = [&isName](const CString& category, const CString& text) {
        return category == "<Object>" && HasArgument(FieldsOf(text), "[TempCreate]", 2, isName);
    };
    CNameUsers users;
    for (const CObjParts* object : AllPlacedObjects())
        users.m_counts[PlacedObjects] += object && object->GetDefineName() == name ? 1 : 0;
    users.m_counts[MissionLines] = CountMissionLines(scriptLine);
    users.m_counts[FunctionLines] = CountFunctionLines(defines, scriptLine);
    users.AddOtherStages(
        scriptLine, nullptr,
        [&isName](const CStringArray& fields) { return HasArgument(fields, "[Profile]", 2, isName); }, nullptr,
        SameDefinition(name, table));
    return users;
}

CNameUsers CNameUsers::OfFieldMaterial(const CString& name)
{
    CNameUsers users;
    for (const CObjPartsDefine* define : RegistryDefines())
        users.m_counts[Definitions] += define && define->GetFieldMaterial() == name ? 1 : 0;
    for (const CObjParts* object : AllPlacedObjects())
        users.m_counts[PlacedObjects] += object && object->GetOwnFieldMaterial() == name ? 1 : 0;
    const auto namesIt = [&name](const CStringArray& fields) {
        return HasGroup(fields, "[FieldMaterial]", [&name](const CString& value) { return value == name; });
    };
    users.AddOtherStages(nullptr, namesIt, namesIt, nullptr, SameMaterials());
    return users;
}

CNameUsers CNameUsers::OfModel(const CString& name)
{
    const auto isOfModel = [&name](const CString& value) { return IsOfModel(value, name); };
    const LineTest scriptLine = [&isOfModel](const CString&, const CString& text) {
        const CStringArray fields = FieldsOf(text);
        return HasGroup(fields, "[EntityModel]", isOfModel) || HasArgument(fields, "[ModelSet]", 3, isOfModel);
    };
    const LineTest actionLine = [&isOfModel](const CString& category, const CString& text) {
        return category == "<Effect>" && HasArgument(FieldsOf(text), "[RootModel]", 1, isOfModel);
    };
    CNameUsers users;
    const std::vector<const CObjPartsDefine*> defines = RegistryDefines();
    for (const CObjPartsDefine* define : defines)
        users.m_counts[Definitions] += define && IsOfModel(define->GetModelName(), name) ? 1 : 0;
    const CLivingManager* types = CLivingManager::GetInstance();
    for (int t = 0; t < types->GetCount(); ++t) {
        const CLivingDefine* type = types->GetAt(t);
        if (!type)
            continue;
        users.m_counts[LivingTypes] += IsOfModel(type->GetRootModel(), name) ? 1 : 0;
        for (int a = 0; a < type->GetActionCount(); ++a) {
            const CLivingAction* action = type->GetAction(a);
            users.m_counts[Actions] += action && IsOfModel(action->GetMotion(), name) ? 1 : 0;
        }
    }
    users.m_counts[MissionLines] = CountMissionLines(scriptLine);
    users.m_counts[FunctionLines] = CountFunctionLines(defines, scriptLine);
    users.m_counts[ActionLines] = CountActionLines(*types, -1, actionLine);
    users.AddOtherStages(
        scriptLine, [&isOfModel](const CStringArray& fields) { return HasGroup(fields, "[Model]", isOfModel); }, nullptr,
        nullptr, nullptr);
    return users;
}

CNameUsers CNameUsers::OfAction(const CLivingDefine& type, int index)
{
    CNameUsers users;
    const CLivingAction* removed = type.GetAction(index);
    if (!removed)
        return users;
    const CString name = removed->GetName();
    const LineTest actionLine = [&name](const CString& category, const CString& text) {
        if (category != "<Owner>")
            return false;
        const CStringArray fields = FieldsOf(text);
        const auto isName = [&name](const CString& value) { return value == name; };
        return HasArgument(fields, "[ChangeAction]", 1, isName) || HasArgument(fields, "[JudgeAction]", 1, isName) ||
               HasArgument(fields, "[IsAction]", 1, isName);
    };
    for (int a = 0; a < type.GetActionCount(); ++a) {
        const CLivingAction* action = type.GetAction(a);
        if (!action || a == index)
            continue;
        users.m_counts[Actions] += action->GetNextAction() == name ? 1 : 0;
        users.m_counts[ActionLines] += CountActionLines(*action, actionLine);
    }
    return users;
}
