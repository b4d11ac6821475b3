// Each keyword table of the editors' event and condition forms against the keywords its
// interpreter knows. A keyword only one side has is listed below with the reason it is
// meant; any other difference, or a listed one that is gone, fails.

#include "editor/CConditionPropertyDlg.h"
#include "editor/CLivingControlConditionPropertyDlg.h"
#include "editor/EventKeywordTables.h"
#include "entity/CConditionLivingInput.h"
#include "entity/CConditionLivingLivingState.h"
#include "entity/CConditionLivingMissionState.h"
#include "entity/CConditionLivingOwner.h"
#include "entity/CConditionLivingTarget.h"
#include "entity/CEventLivingCheat.h"
#include "entity/CEventLivingEffect.h"
#include "entity/CEventLivingLivingState.h"
#include "entity/CEventLivingMissionState.h"
#include "entity/CEventLivingMove.h"
#include "entity/CEventLivingOwner.h"
#include "entity/CEventLivingTarget.h"
#include "mission/CConditionCheat.h"
#include "mission/CConditionItem.h"
#include "mission/CConditionMission.h"
#include "mission/CConditionMissionLiving.h"
#include "mission/CConditionState.h"
#include "mission/CEventCamera.h"
#include "mission/CEventCheat.h"
#include "mission/CEventEntity.h"
#include "mission/CEventFrame.h"
#include "mission/CEventItem.h"
#include "mission/CEventMission.h"
#include "mission/CEventMissionFile.h"
#include "mission/CEventMissionLiving.h"
#include "mission/CEventObject.h"
#include "mission/CEventState.h"
#include "world/CObjPartsFunctional.h"

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using Words = std::set<std::string>;
using EventTable = const std::vector<EventKeyword>& (*)();
using InterpreterKeywords = std::span<const char* const> (*)();

// A keyword one side has and the other lacks, and why that is right.
struct Difference {
    // Matched as exact text, brackets included, so it has to be spelt letter for letter as the
    // table holds it, as with "[SateUpdateFallPower]".
    const char* keyword;
    // Kept for whoever reads the list. Listed() drops it, so it does not show up in a failure
    // message.
    const char* reason;
};

// One row of the comparison: the keywords of one form, those of the interpreter that runs its
// lines, and the exact differences allowed between them. The test needs editor minus interpreter
// to equal editorOnly, and interpreter minus editor to equal interpreterOnly.
struct Category {
    // Goes into the failure trace, so it has to tell rows apart: "<Cheat> event" and "living
    // <Cheat> event" use the same editor table.
    const char* name;
    // Sets, so neither the order of a table nor a keyword repeated in it affects the result.
    Words editor;
    Words interpreter;
    std::vector<Difference> editorOnly;
    std::vector<Difference> interpreterOnly;
};

// Takes the table functions rather than the tables and merges what they return. The object
// function row passes six of them, because one interpreter serves all six forms; a keyword found
// in two forms counts once.
Words FromEvents(std::initializer_list<EventTable> tables)
{
    Words words;
    for (EventTable table : tables) {
        for (const EventKeyword& keyword : table())
            words.insert(keyword.keyword);
    }
    return words;
}

// One condition table holds the rows of several types, so the type picks out those of a single
// form. The match is exact and case-sensitive; a type that no row has gives an empty set, which
// the test rejects.
Words FromConditions(const std::vector<CConditionPropertyDlg::ConditionKeyword>& table, const char* type)
{
    Words words;
    for (const CConditionPropertyDlg::ConditionKeyword& keyword : table) {
        // The std::string makes == compare characters; two plain char pointers would be compared
        // by address.
        if (std::string(keyword.type) == type)
            words.insert(keyword.layout.keyword);
    }
    return words;
}

// The interpreter side of FromEvents. The words are copied into strings, so the set does not
// depend on the arrays behind the spans.
Words FromInterpreters(std::initializer_list<InterpreterKeywords> interpreters)
{
    Words words;
    for (InterpreterKeywords keywords : interpreters) {
        for (const char* keyword : keywords())
            words.insert(keyword);
    }
    return words;
}

// Reduces the listed differences to their keywords, in the same form as the result of Minus. As
// this is a set too, entries may be listed in any order.
Words Listed(const std::vector<Difference>& differences)
{
    Words words;
    for (const Difference& difference : differences)
        words.insert(difference.keyword);
    return words;
}

// One-way difference, so the order of the arguments matters: with a = {A, B} and b = {B, C} the
// result is {A}, and swapped it is {C}. The test calls it both ways to see both kinds of gap.
Words Minus(const Words& a, const Words& b)
{
    Words rest;
    for (const std::string& word : a) {
        if (!b.count(word))
            rest.insert(word);
    }
    return rest;
}

constexpr const char* kToEntityRecord = "handed whole to the entity's own text-record reader, which sets the groups it has";
constexpr const char* kOtherStateTag = "the two state tags share one layout; the other tag's event runs it";

// Builds the rows the test walks through. A table or interpreter is checked only if a row names
// it, so a new one needs its own row here. CheatEventKeywords stands in two rows, against
// CEventCheat and CEventLivingCheat, so a keyword added to it must be known to both or be listed
// as a difference.
std::vector<Category> Categories()
{
    const auto& conditions = CConditionPropertyDlg::Keywords();
    const auto& livingConditions = CLivingControlConditionPropertyDlg::LivingKeywords();
    // Each row gives name, editor, interpreter, editorOnly, interpreterOnly. The last two have the
    // same type, so swapping them still compiles. The "<Stage>" row has an empty interpreter set,
    // which means every keyword its form offers must be listed.
    return {
        // Mission events.
        {"<Frame> event",
         FromEvents({&FrameEventKeywords}),
         FromInterpreters({&CEventFrame::Keywords}),
         {{"[ResetPassedTime]", "offered as authors know it; the game passes over it"}},
         {}},
        {"<Camera> event",
         FromEvents({&CameraEventKeywords}),
         FromInterpreters({&CEventCamera::Keywords}),
         {},
         {}},
        {"<Mission> event", FromEvents({&MissionEventKeywords}), FromInterpreters({&CEventMission::Keywords}), {}, {}},
        {"<Cheat> event", FromEvents({&CheatEventKeywords}), FromInterpreters({&CEventCheat::Keywords}), {}, {}},
        {"<State> event",
         FromEvents({&StateEventKeywords}),
         FromInterpreters({&CEventState::Keywords}),
         {},
         {}},
        {"<Item> event", FromEvents({&ItemEventKeywords}), FromInterpreters({&CEventItem::Keywords}), {}, {}},
        {"<MissionFile> event", FromEvents({&MissionFileEventKeywords}),
         FromInterpreters({&CEventMissionFile::Keywords}), {}, {}},
        {"<Living> event",
         FromEvents({&LivingEventKeywords}),
         FromInterpreters({&CEventMissionLiving::Keywords}),
         {},
         {}},
        {"<Object> event",
         FromEvents({&ObjectEventKeywords}),
         FromInterpreters({&CEventObject::Keywords}),
         {},
         {}},
        {"entity event",
         FromEvents({&EntityEventKeywords}),
         FromInterpreters({&CEventEntity::Keywords}),
         {{"[AreaDisposeArrange]", kToEntityRecord},
          {"[Move]", kToEntityRecord},
          {"[MoveEx]", kToEntityRecord},
          {"[ReflectAreaHit]", kToEntityRecord},
          {"[MoveReset]", kToEntityRecord},
          {"[MoveParameter]", kToEntityRecord},
          {"[Rotate]", kToEntityRecord},
          {"[SetPosition]", kToEntityRecord},
          {"[State]", kToEntityRecord},
          {"[Alpha]", kToEntityRecord},
          {"[AmbientEx]", kToEntityRecord}},
         {}},
        // A living's control events.
        {"<Target> event", FromEvents({&LivingTargetEventKeywords}), FromInterpreters({&CEventLivingTarget::Keywords}),
         {}, {}},
        {"<Owner> event", FromEvents({&LivingOwnerEventKeywords}), FromInterpreters({&CEventLivingOwner::Keywords}),
         {}, {}},
        {"<Move> event", FromEvents({&LivingMoveEventKeywords}), FromInterpreters({&CEventLivingMove::Keywords}), {},
         {}},
        {"<MissionState> event",
         FromEvents({&LivingMissionStateEventKeywords}),
         FromInterpreters({&CEventLivingMissionState::Keywords}),
         {{"[SetStateFromMissionState]", kOtherStateTag}, {"[SateUpdateFallPower]", kOtherStateTag}},
         {}},
        {"<LivingState> event",
         FromEvents({&LivingLivingStateEventKeywords}),
         FromInterpreters({&CEventLivingLivingState::Keywords}),
         {{"[SetStateFromLivingState]", kOtherStateTag},
          {"[SetStateFromHp]", kOtherStateTag},
          {"[StorePosition]", kOtherStateTag},
          {"[StorePosture]", kOtherStateTag}},
         {}},
        {"living <Cheat> event", FromEvents({&CheatEventKeywords}), FromInterpreters({&CEventLivingCheat::Keywords}),
         {}, {}},
        {"<Effect> event",
         FromEvents({&LivingEffectEventKeywords}),
         FromInterpreters({&CEventLivingEffect::Keywords}),
         {{"[FixedCamera]", "listed with no line form of its own; the living's effect event has no such keyword"}},
         {}},
        // An object function's events: one interpreter for all six forms.
        {"object function event",
         FromEvents({&ObjectFunctionMoveKeywords, &ObjectFunctionControlKeywords, &ObjectFunctionLivingKeywords,
                     &ObjectFunctionMissionKeywords, &ObjectFunctionSoundKeywords, &ObjectFunctionVisibleKeywords}),
         FromInterpreters({&CObjPartsFunctional::Keywords}), {}, {}},
        // Mission conditions.
        {"<Item> condition", FromConditions(conditions, "Item"), FromInterpreters({&CConditionItem::Keywords}), {}, {}},
        {"<Stage> condition",
         FromConditions(conditions, "Stage"),
         {},
         {{"[Time]", "offered, but the game makes no \"<Stage>\" condition: such a line is a plain, never-met one"}},
         {}},
        {"<State> condition", FromConditions(conditions, "State"), FromInterpreters({&CConditionState::Keywords}), {},
         {}},
        {"<Mission> condition", FromConditions(conditions, "Mission"), FromInterpreters({&CConditionMission::Keywords}),
         {}, {}},
        {"<Living> condition", FromConditions(conditions, "Living"),
         FromInterpreters({&CConditionMissionLiving::Keywords}), {}, {}},
        {"<Cheat> condition", FromConditions(conditions, "Cheat"), FromInterpreters({&CConditionCheat::Keywords}), {},
         {}},
        // A living's control conditions.
        {"<Target> condition", FromConditions(livingConditions, "Target"),
         FromInterpreters({&CConditionLivingTarget::Keywords}), {}, {}},
        {"<Owner> condition", FromConditions(livingConditions, "Owner"),
         FromInterpreters({&CConditionLivingOwner::Keywords}), {}, {}},
        {"<MissionState> condition", FromConditions(livingConditions, "MissionState"),
         FromInterpreters({&CConditionLivingMissionState::Keywords}), {}, {}},
        {"<LivingState> condition", FromConditions(livingConditions, "LivingState"),
         FromInterpreters({&CConditionLivingLivingState::Keywords}), {}, {}},
        {"<Input> condition", FromConditions(livingConditions, "Input"),
         FromInterpreters({&CConditionLivingInput::Keywords}), {}, {}},
    };
}

// Turns a set into one line, so that a failed comparison prints the keywords themselves. The set
// is sorted, so equal sets give equal text: "[Move]" and "[Alpha]" become "[Alpha] [Move]", and an
// empty set becomes "".
std::string Joined(const Words& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

// Uses EXPECT checks throughout, so a mismatch in one category does not stop the rest and a single
// run reports them all.
TEST(KeywordTablesTest, EachEditorTableOffersWhatItsInterpreterKnows)
{
    for (const Category& category : Categories()) {
        SCOPED_TRACE(category.name);
        // Two empty sets would pass both comparisons below, so an empty editor side fails here.
        // The interpreter side is not checked this way because the "<Stage>" row has none.
        EXPECT_FALSE(category.editor.empty());
        // Equality catches stale entries as well as new gaps. For "<Frame> event" both sides read
        // "[ResetPassedTime]"; if the interpreter came to know that keyword, the left side would
        // become "" and the test would fail until the entry is removed from the row.
        EXPECT_EQ(Joined(Minus(category.editor, category.interpreter)), Joined(Listed(category.editorOnly)))
            << "offered by the editor, unknown to the interpreter";
        // No row lists an interpreterOnly entry at present, so the right side is "" and a keyword
        // added to an interpreter alone fails here.
        EXPECT_EQ(Joined(Minus(category.interpreter, category.editor)), Joined(Listed(category.interpreterOnly)))
            << "known to the interpreter, missing from the editor";
    }
}

}  // namespace
