#pragma once
// The object tree of a stage. Completed by the world subsystem; until then it holds none.

class CCompositeField {
public:
    static CCompositeField* GetInstance()
    {
        static CCompositeField instance;
        return &instance;
    }

    virtual ~CCompositeField() = default;
    CCompositeField(const CCompositeField&) = delete;
    CCompositeField& operator=(const CCompositeField&) = delete;

    // Removes every placed object.
    void RemoveAll() {}

private:
    CCompositeField() = default;
};
