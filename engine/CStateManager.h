#pragma once
// The mission state store: text keys to text values, with float ("%0.04f") and boolean
// ("TRUE"/"FALSE") views. A name that is no variable reads as itself, which is how every
// script argument is a literal or a variable name. Keys longer than two characters that
// begin "__" are system values (the system save holds them); keys beginning "@" are
// internal and never written to a text dump.
// Entries are kept in byte-wise sorted key order, so dumps and saved games are stable.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <map>
#include <string>

class CArchive;
class CDoubleVector;
class CStdioFile;

class CStateManager {
public:
    static CStateManager* GetInstance()
    {
        static CStateManager instance;
        return &instance;
    }

    virtual ~CStateManager() = default;
    CStateManager(const CStateManager&) = delete;
    CStateManager& operator=(const CStateManager&) = delete;

    // The saved-game record: a u32 count, then key and value strings. A load that fails
    // (short or corrupt archive) answers FALSE and leaves the store as it was.
    virtual BOOL Serialize(CArchive& ar);

    // The value of the key after its "%name%" references are expanded; a key that is no
    // variable answers the expanded key itself.
    CString GetState(const char* key) const;
    // The state text as a number when it holds only digits, "-" and "."; else 0.
    float GetFloat(const char* key) const;
    // The state text, trimmed and upper-cased, equals "TRUE".
    BOOL GetBool(const char* key) const;

    // A key holding "(*)" after its first character sets every existing key whose first
    // "(" stands at the same position (it creates none); any other key is set as given.
    void SetState(const char* key, const char* value);
    void SetFloat(const char* key, float value);   // "%0.04f"
    void SetBool(const char* key, BOOL value);     // "TRUE" / "FALSE"
    // The three keys "key(x)", "key(y)", "key(z)" := v's components (as SetFloat).
    void SetVector(const char* key, const CDoubleVector& v);
    // Removes the key, or the group of a "(*)" key; a missing key is no error.
    void RemoveState(const char* key);
    // Deletes every variable, system variables included.
    void RemoveAll();

    // Every "%name%" of the text replaced by GetState(name); an unmatched "%" drops
    // itself and the rest of the text. Values are not expanded again.
    CString ExpandVariables(const char* text) const;

    // Writes one "<MissionState>" line per entry whose system-key test equals `system`
    // (internal "@" keys never). Keys and values are quoted as they are.
    void WriteText(CStdioFile& file, BOOL system) const;

    // Keys longer than two characters that begin "__".
    static BOOL IsSystemKey(const char* key);

    // Read access for editors, dumps and tests, in key order.
    int GetCount() const { return static_cast<int>(m_states.size()); }
    BOOL HasState(const char* key) const;
    const std::map<std::string, std::string>& GetAll() const { return m_states; }

private:
    CStateManager() = default;

    // Applies `action` to the group of a "(*)" key; FALSE when the key is no group key.
    template <class Action>
    BOOL ForEachInGroup(const CString& key, Action action);

    std::map<std::string, std::string> m_states;
};
