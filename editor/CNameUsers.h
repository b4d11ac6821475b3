#pragma once
// What of the loaded data still uses a name that an editor list is about to remove, counted
// by kind: what stands in the game (livings in the field, placed objects), the entries of
// other lists that name it (definitions, living types, actions) and the script lines that
// bear or name it (the lines of the stage and scenario missions, of the object definitions'
// functions and of the living types' actions). One counter per kind of name; Describe words
// the counts for the question a list asks before a Remove.
//
// The lines counted, by kind of name:
// - a living type: a line holding "[LivingType]" followed by the type (a mission's "[Born]",
//   or an entity line that gives a living a type), and an action line "<Effect>,
//   [AddSubParts]" whose living type it is;
// - an object definition: a mission line "<Object>, [TempCreate]" that creates an object of
//   it;
// - a model: a line holding "[EntityModel]" followed by the model or one of its pieces, a
//   frame line "[ModelSet]" showing one of its pieces and an action line "<Effect>,
//   [RootModel]" taking one;
// - an action of a living type: its type's control lines "<Owner>, [ChangeAction]",
//   "[JudgeAction]" and "[IsAction]" naming it.
// A function's "[Command]" runs a mission line, so it is counted as that line would be.
//
// The open stage is counted from the loaded data, its edits included, and its maps on disk
// but the one in the field (its row's map, the maps its missions load with "[LoadMap]"). The
// files on disk of every other stage of the scenario table are counted too (CStageManager
// rows: their definitions, missions and maps, the maps their missions load, each file once),
// their lines scanned as the loaded ones are: for a living type or a model in every stage; for
// a field material only in the stages that read the open stage's material file; for an object
// definition only in the stages where its name finds that definition (see OfDefine). A row
// whose folder fails the data name check is skipped.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

#include <functional>
#include <vector>

class CLivingDefine;
class CLivingManager;
class CObjPartsDefine;
class CStage;

class CNameUsers {
public:
    // The entries of other lists, what stands in the game, then the lines.
    enum Kind {
        Definitions,
        LivingTypes,
        Actions,
        LivingsInField,
        PlacedObjects,
        MissionLines,
        FunctionLines,
        ActionLines,
        KindCount
    };
    // The table of the definition registry an object definition belongs to.
    enum class DefineTable { Stage, Scenario };

    int Count(Kind kind) const { return m_counts[kind]; }
    int Total() const;
    // How many stages use the name: the open one (its loaded data and its maps on disk) and
    // each other stage whose files on disk do.
    int Stages() const { return m_stages; }
    // The non-zero counts with their words, in the order of Kind: "1 living in the field and
    // 2 mission lines"; "" when nothing uses the name. When more than one stage uses it, the
    // stages follow: "9 definitions and 1 mission line in 3 stages".
    CString Describe() const;

    // The living type `name`: the livings in the field of that type, the mission lines of
    // both sets, the lines of every definition's functions, and the action lines of the
    // types of `types` other than the one at `removed` (the list's working copy).
    static CNameUsers OfLivingType(const CString& name, const CLivingManager& types, int removed);
    // The object definition `name` of the open stage's table `table`: the placed objects made
    // from it, the mission lines of both sets and the function lines of `defines` (the
    // definitions that stay). Another stage counts when its files reach that definition: it
    // reads the same file as its own table, or as its scenario table while its own table does
    // not define the name (a stage's own definition is found first).
    static CNameUsers OfDefine(const CString& name, const std::vector<const CObjPartsDefine*>& defines,
                               DefineTable table);
    // The field material `name`: the definitions of both tables and the placed objects (their
    // own material) that name it.
    static CNameUsers OfFieldMaterial(const CString& name);
    // The model `name` (definitions and living types take a piece "<model>:<piece>", actions a
    // motion "<model>:<set>"): the definitions of both tables, the living types and their
    // actions, the mission lines of both sets, the definitions' function lines and the living
    // types' action lines.
    static CNameUsers OfModel(const CString& name);
    // The action at `index` of the living type `type`: the type's other actions that go on to
    // it (their next action) and the control lines of its other actions that name it.
    static CNameUsers OfAction(const CLivingDefine& type, int index);

private:
    // Adds what the files on disk of the stages of the scenario table hold (see the .cpp), of
    // the other stages only those `reaches` lets through (null: all), and sets the stage count.
    void AddOtherStages(const std::function<bool(const CString&, const CString&)>& scriptLine,
                        const std::function<bool(const CStringArray&)>& definition,
                        const std::function<bool(const CStringArray&)>& placedObject,
                        const std::function<bool(const CStringArray&)>& livingInField,
                        const std::function<bool(const CStage&)>& reaches);

    int m_counts[KindCount] = {};
    int m_stages = 0;
    // Whether any user is in the open stage (else all are in other stages).
    bool m_inOpenStage = true;
};
