#pragma once
// Script commands by category tag, and the runner of a single event line.
//
// The classes behind the tags are listed in ONE place: the two tables at the top of
// ScriptCommandFactory.cpp (one row per tag: the tag read and the class made). To bring
// a new command class in, write its header/source pair (derived from CCondition or
// CEvent) and add its include and its row there. Tags compare exactly and
// case-sensitively; an unknown tag gives a plain CCondition (never holds) or a
// CEventFrame, silently. The tag written back is the class's GetCategory.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CCondition;
class CEvent;

// A new condition of the class of `tag` (owned by the caller; never null).
CCondition* CreateCondition(const char* tag);
// Whether `tag` names a condition class, not the plain condition of an unknown tag.
BOOL IsConditionTag(const char* tag);
// Whether `tag` names an event class (a macro's "@" and "<----->" included), not the frame
// event an unknown tag falls back to.
BOOL IsEventTag(const char* tag);
// The bracket keyword ("[Name]") that begins `text`, a condition's or an event's command
// text, when the class of `tag` has no such keyword, so that the line does nothing; "" when
// it knows it, the text begins otherwise, or the tag names no class (the tag is then what
// the reader names).
CString FindUnknownConditionKeyword(const char* tag, const CString& text);
CString FindUnknownEventKeyword(const char* tag, const CString& text);
// A new event of the class of `tag` (owned by the caller; never null). A tag beginning
// "@" makes a macro event; "<----->" an entity event with that category.
CEvent* CreateEvent(const char* tag);

// Runs one whole script line ("<tag>, keyword, arguments...") once, with a time step of
// 0 and no owner mission, and deletes the event. A line without a comma, or with nothing
// after its first comma, runs nothing. Answers TRUE when an event ran.
BOOL ExecuteEventLine(const char* line);

// The command text of a mission-file line whose tag field has been split off: the text
// after the comma that ends the tag field (a quoted tag keeps its commas), with leading
// blanks removed; "" when there is none.
CString GetCommandTextAfterTag(const CString& line);

// A script line "tag, text" as the editors write it: when the tag field is ended by a comma,
// the tag is that field (`SplitFields`' rules) and the text is GetCommandTextAfterTag, which
// is empty for a line that ends at the comma ("<Camera>, "); answers TRUE. FALSE, with tag
// and text untouched, for a line without that comma.
BOOL SplitTaggedLine(const CString& line, CString& tag, CString& text);
