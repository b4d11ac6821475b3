#pragma once
// Living condition and event classes by category tag. Tags compare exactly and
// case-sensitively; an unknown tag makes nothing (null), so the reader drops its line.
// To bring a new category in, write its class and add its row to the table at the top of
// LivingCommandFactory.cpp.

class CConditionLiving;
class CEventLiving;

// A new condition of the class of `tag` (owned by the caller) with empty text and both
// flags clear; null for any other tag. "<Target>", "<Owner>", "<MissionState>",
// "<LivingState>", "<Input>".
CConditionLiving* CreateLivingCondition(const char* tag);
// A new event of the class of `tag` (owned by the caller); null for any other tag.
// "<Target>", "<Owner>", "<Move>", "<MissionState>", "<LivingState>", "<Cheat>",
// "<Effect>".
CEventLiving* CreateLivingEvent(const char* tag);

// A new object made by the factory from the source's category, with its text and skip
// flag; the one-shot flag, the owner and per-run values are not copied. Null when the
// category has no class.
CConditionLiving* CloneLivingCondition(const CConditionLiving& source);
CEventLiving* CloneLivingEvent(const CEventLiving& source);
