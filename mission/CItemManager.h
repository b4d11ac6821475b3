#pragma once
// The item definitions of item_define.txt, in file order, and the item counts, which live
// in the mission state store under the items' names (four decimals; an item never given
// counts 0). Any name can hold a count, defined or not.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class CItem;

class CItemManager {
public:
    static CItemManager* GetInstance();

    virtual ~CItemManager();
    CItemManager(const CItemManager&) = delete;
    CItemManager& operator=(const CItemManager&) = delete;

    // Deletes every item and reads item_define.txt from the data roots again; counts stay.
    // No file: no items. A file that is missing, unreadable, empty, in UTF-16 or mostly
    // unusable, lines too short to define an item (one by one, or gathered when there are
    // many) and a file in UTF-8 are named in message lines.
    void Load();
    // The message line that named item_define.txt as unusable at the last Load ("" when it
    // was read and mostly usable): a menu left without items names it again.
    const CString& GetFileReport() const { return m_fileReport; }
    // The first item of exactly that name, or none.
    CItem* FindItem(const char* name) const;
    // A defined item whose name is longer than two characters and begins "__".
    BOOL IsSystemItem(const char* name) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CItem* GetItem(int index) const;  // null outside the list

    // The count as a whole number (cut toward zero); an empty name gives 0.
    int GetCount(const char* itemName) const;
    // Count + n, without limits; an empty name does nothing.
    void AddCount(const char* itemName, int count);
    // Count - n, not below 0; an empty name does nothing.
    void SubCount(const char* itemName, int count);
    // An empty name does nothing.
    void SetCount(const char* itemName, int count);
    // Every defined item's count becomes 0; with `all` FALSE the system items keep theirs.
    void ResetCounts(BOOL all);

    // Runs the item's use action for the named entity, the first that applies: a stage
    // mission, else a scenario mission (reset and enabled), else a demo file run as the
    // scenario mission "@item", else an animation file run at once by the entity's action
    // runner, else an effect file started among the living's demo effects. An unknown item
    // or an empty action does nothing; the count never changes. An action that names no
    // mission and no file is named in a message line and answers FALSE; otherwise TRUE
    // (also when the entity to run a file on is not there).
    BOOL UseItem(const char* itemName, const char* targetName);

private:
    CItemManager();
    void DeleteAll();

    std::vector<CItem*> m_items;
    CString m_fileReport;
};
