#pragma once
// The function scripts of an object definition, in file order. The collection owns its
// functions; an element may be null (an editor leaves a gap when it inserts past the end),
// and every operation skips such gaps.

#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

class CObjFunction;

class CObjFunctionCollection {
public:
    CObjFunctionCollection();
    virtual ~CObjFunctionCollection();   // deletes every function
    CObjFunctionCollection(const CObjFunctionCollection&) = delete;
    CObjFunctionCollection& operator=(const CObjFunctionCollection&) = delete;

    // The ToString of every function, concatenated in order.
    CString ToString() const;
    // Whether every function's text reads back as it is (CObjFunction::IsWritable).
    bool IsWritable() const;
    // The first function whose name equals `name` (exact, case-sensitive), or NULL.
    CObjFunction* FindFunction(const char* name) const;

    int GetSize() const { return static_cast<int>(m_functions.size()); }
    bool IsEmpty() const { return m_functions.empty(); }
    // The function at `index`; NULL out of range or for a gap.
    CObjFunction* GetAt(int index) const;
    // Appends `function` (the collection takes it); answers its index.
    int Add(std::unique_ptr<CObjFunction> function);
    // Inserts at `index`: elements from there move back; an index at or past the end grows
    // the array with gaps to index + 1. A negative index inserts at the front.
    void InsertAt(int index, std::unique_ptr<CObjFunction> function);
    // Replaces (and deletes) the function at `index`; ignored out of range.
    void SetAt(int index, std::unique_ptr<CObjFunction> function);
    // Deletes the function at `index` and closes the gap; ignored out of range.
    void RemoveAt(int index);
    // Exchanges two elements (for moving a function up or down); ignored out of range.
    void Swap(int first, int second);
    // Deletes every function and empties the collection.
    void RemoveAll();

private:
    std::vector<std::unique_ptr<CObjFunction>> m_functions;
};
