/*
 * Keeps an ordered list of function scripts in a vector of unique pointers, so overwriting or
 * dropping an element destroys the script it held. Index arguments are checked against the current
 * size: a bad index gives null or leaves the list alone, except in InsertAt, which clamps or grows
 * instead. Pointers handed out by FindFunction and GetAt are borrowed and last only until that
 * element is replaced or removed.
 */
#include "world/CObjFunctionCollection.h"

#include "world/CObjFunction.h"

#include <utility>

CObjFunctionCollection::CObjFunctionCollection() = default;

CObjFunctionCollection::~CObjFunctionCollection()
{
    RemoveAll();
}

CString CObjFunctionCollection::ToString() const
{
    CString text;
    for (const auto& function : m_functions) {
        if (function) {
            text += function->ToString();
        }
    }
    return text;
}

bool CObjFunctionCollection::IsWritable() const
{
    // An empty collection, or one made up of gaps, counts as writable.
    for (const auto& function : m_functions) {
        if (function && !function->IsWritable()) {
            return false;
        }
    }
    return true;
}

CObjFunction* CObjFunctionCollection::FindFunction(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    for (const auto& function : m_functions) {
        if (function && function->GetName() == name) {
            return function.get();
        }
    }
    return nullptr;
}

CObjFunction* CObjFunctionCollection::GetAt(int index) const
{
    if (index < 0 || index >= GetSize()) {
        return nullptr;
    }
    return m_functions[static_cast<size_t>(index)].get();
}

int CObjFunctionCollection::Add(std::unique_ptr<CObjFunction> function)
{
    // A null pointer is stored too and takes up an index like any other element.
    m_functions.push_back(std::move(function));
    return GetSize() - 1;
}

void CObjFunctionCollection::InsertAt(int index, std::unique_ptr<CObjFunction> function)
{
    if (index < 0) {
        index = 0;
    }
    // With three elements, index 5 resizes to six: slots 3 and 4 become gaps and the function
    // lands in 5. Index 3 is a plain append.
    if (index >= GetSize()) {
        m_functions.resize(static_cast<size_t>(index) + 1);
        m_functions[static_cast<size_t>(index)] = std::move(function);
        return;
    }
    m_functions.insert(m_functions.begin() + index, std::move(function));
}

void CObjFunctionCollection::SetAt(int index, std::unique_ptr<CObjFunction> function)
{
    if (index < 0 || index >= GetSize()) {
        return;
    }
    m_functions[static_cast<size_t>(index)] = std::move(function);
}

void CObjFunctionCollection::RemoveAt(int index)
{
    if (index < 0 || index >= GetSize()) {
        return;
    }
    m_functions.erase(m_functions.begin() + index);
}

void CObjFunctionCollection::Swap(int first, int second)
{
    if (first < 0 || first >= GetSize() || second < 0 || second >= GetSize()) {
        return;
    }
    // Only the owning pointers change places, so pointers obtained earlier stay valid.
    std::swap(m_functions[static_cast<size_t>(first)], m_functions[static_cast<size_t>(second)]);
}

void CObjFunctionCollection::RemoveAll()
{
    // A function's destructor cannot reach the collection, so a plain clear is enough.
    m_functions.clear();
}
