#pragma once
// The field materials. Completed by the world subsystem; until then there are none.

class CFieldMaterialManager {
public:
    static CFieldMaterialManager* GetInstance()
    {
        static CFieldMaterialManager instance;
        return &instance;
    }

    virtual ~CFieldMaterialManager() = default;
    CFieldMaterialManager(const CFieldMaterialManager&) = delete;
    CFieldMaterialManager& operator=(const CFieldMaterialManager&) = delete;

    // Reads the current stage's field material file.
    void LoadStageFile() {}

private:
    CFieldMaterialManager() = default;
};
