/*
 * Turns a category tag into a new condition or event object by searching one of two constant
 * tables. Each row pairs a tag with a function that builds the matching class. Conditions and
 * events have separate tables, so "<Target>" gives a different class in each, and "<Move>" is
 * known only as an event. Cloning goes through the same lookup, using the source's category as the
 * tag, so a class can be cloned only if its category has a row.
 */
#include "entity/LivingCommandFactory.h"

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

#include <cstring>

namespace {

// Returns the new object as a Base pointer, which gives every class the same function type and
// lets them share one table.
template <class T, class Base>
Base* Make()
{
    return new T;
}

struct ConditionRow {
    const char* tag;
    CConditionLiving* (*make)();
};

struct EventRow {
    const char* tag;
    CEventLiving* (*make)();
};

// Tried in this order; the first exact match wins.
const ConditionRow kConditions[] = {
    {"<Target>", &Make<CConditionLivingTarget, CConditionLiving>},
    {"<Owner>", &Make<CConditionLivingOwner, CConditionLiving>},
    {"<MissionState>", &Make<CConditionLivingMissionState, CConditionLiving>},
    {"<LivingState>", &Make<CConditionLivingLivingState, CConditionLiving>},
    {"<Input>", &Make<CConditionLivingInput, CConditionLiving>},
};

const EventRow kEvents[] = {
    {"<Target>", &Make<CEventLivingTarget, CEventLiving>},
    {"<Owner>", &Make<CEventLivingOwner, CEventLiving>},
    {"<Move>", &Make<CEventLivingMove, CEventLiving>},
    {"<MissionState>", &Make<CEventLivingMissionState, CEventLiving>},
    {"<LivingState>", &Make<CEventLivingLivingState, CEventLiving>},
    {"<Cheat>", &Make<CEventLivingCheat, CEventLiving>},
    {"<Effect>", &Make<CEventLivingEffect, CEventLiving>},
};

}  // namespace

// "<Input>" gives a CConditionLivingInput, while "<input>" and "<Move>" match no row and give
// null.
CConditionLiving* CreateLivingCondition(const char* tag)
{
    if (tag == nullptr) {
        return nullptr;
    }
    for (const ConditionRow& row : kConditions) {
        if (std::strcmp(tag, row.tag) == 0) {
            return row.make();
        }
    }
    return nullptr;
}

CEventLiving* CreateLivingEvent(const char* tag)
{
    if (tag == nullptr) {
        return nullptr;
    }
    for (const EventRow& row : kEvents) {
        if (std::strcmp(tag, row.tag) == 0) {
            return row.make();
        }
    }
    return nullptr;
}

// The copy gets its class from the source's category, not its C++ type, and is owned by the
// caller.
CConditionLiving* CloneLivingCondition(const CConditionLiving& source)
{
    CConditionLiving* copy = CreateLivingCondition(source.GetCategory());
    if (copy != nullptr) {
        copy->SetText(source.GetText());
        copy->SetSkip(source.IsSkipped());
    }
    return copy;
}

// Follows the same path through the event table; text and skip flag are set only when a class was
// found.
CEventLiving* CloneLivingEvent(const CEventLiving& source)
{
    CEventLiving* copy = CreateLivingEvent(source.GetCategory());
    if (copy != nullptr) {
        copy->SetText(source.GetText());
        copy->SetSkip(source.IsSkipped());
    }
    return copy;
}
