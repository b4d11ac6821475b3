#pragma once
// The item definitions. Completed by the mission subsystem; until then there are none.

class CItemManager {
public:
    static CItemManager* GetInstance()
    {
        static CItemManager instance;
        return &instance;
    }

    virtual ~CItemManager() = default;
    CItemManager(const CItemManager&) = delete;
    CItemManager& operator=(const CItemManager&) = delete;

    // Reads item_define.txt again.
    void Load() {}
    // Runs the item's use action for the named entity; an unknown item does nothing.
    void UseItem(const char* /*itemName*/, const char* /*targetName*/) {}
    // The item's count as a whole number; an empty name gives 0.
    int GetCount(const char* /*itemName*/) const { return 0; }
    // Adds a whole number to the item's count (kept in the state store); nothing yet.
    void AddCount(const char* /*itemName*/, int /*count*/) {}

private:
    CItemManager() = default;
};
