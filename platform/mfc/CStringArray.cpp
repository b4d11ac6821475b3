/*
 * Keeps strings in a vector and checks each index that callers pass before it reaches the vector.
 * Reads outside the array give an empty string, writes there go nowhere, and removals or inserts
 * that do not fit change nothing. Serialize carries the whole array through an archive in both
 * directions.
 */
#include "platform/mfc/CStringArray.h"

#include "platform/mfc/CArchive.h"

namespace {

bool InRange(int index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}

} // namespace

CStringArray::CStringArray() = default;
// m_scratch is not copied here or in the assignment, as it holds no element.
CStringArray::CStringArray(const CStringArray& other) : m_items(other.m_items) {}

CStringArray& CStringArray::operator=(const CStringArray& other)
{
    m_items = other.m_items;
    return *this;
}

CStringArray::~CStringArray() = default;

int CStringArray::GetSize() const { return static_cast<int>(m_items.size()); }
int CStringArray::GetCount() const { return GetSize(); }
int CStringArray::GetUpperBound() const { return GetSize() - 1; }
bool CStringArray::IsEmpty() const { return m_items.empty(); }

void CStringArray::SetSize(int newSize)
{
    m_items.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0);
}

CString CStringArray::GetAt(int index) const
{
    return InRange(index, m_items.size()) ? m_items[static_cast<size_t>(index)] : CString();
}

void CStringArray::SetAt(int index, const CString& text)
{
    if (InRange(index, m_items.size()))
        m_items[static_cast<size_t>(index)] = text;
}

CString& CStringArray::ElementAt(int index)
{
    if (InRange(index, m_items.size()))
        return m_items[static_cast<size_t>(index)];
    // Emptied on each bad access so that text written through an earlier bad index does not show
    // up again.
    m_scratch.Empty();
    return m_scratch;
}

const CString& CStringArray::operator[](int index) const
{
    // Static because a reference is returned: a temporary would be gone before the caller read it.
    static const CString empty;
    return InRange(index, m_items.size()) ? m_items[static_cast<size_t>(index)] : empty;
}

CString& CStringArray::operator[](int index) { return ElementAt(index); }

int CStringArray::Add(const CString& text)
{
    m_items.push_back(text);
    return GetUpperBound();
}

int CStringArray::Append(const CStringArray& other)
{
    int first = GetSize();
    if (&other == this) {
        // Inserting a vector's own range into itself is undefined, so the elements are copied
        // first. An array of 2 grows to 4 and the answer is 2.
        std::vector<CString> copy(m_items);
        m_items.insert(m_items.end(), copy.begin(), copy.end());
    } else {
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    }
    return first;
}

void CStringArray::Copy(const CStringArray& other)
{
    if (&other != this)
        m_items = other.m_items;
}

void CStringArray::RemoveAll() { m_items.clear(); }

// With 5 elements, index 3 allows a count of 1 or 2; a count of 3 removes nothing. The index is
// checked first, so the subtraction from the size cannot wrap.
void CStringArray::RemoveAt(int index, int count)
{
    // A range that does not lie inside the array is left alone, as a whole.
    if (!InRange(index, m_items.size()) || count <= 0
        || static_cast<size_t>(count) > m_items.size() - static_cast<size_t>(index))
        return;
    auto first = m_items.begin() + index;
    m_items.erase(first, first + count);
}

void CStringArray::InsertAt(int index, const CString& text)
{
    if (index < 0 || static_cast<size_t>(index) > m_items.size())
        return;
    m_items.insert(m_items.begin() + index, text);
}

void CStringArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteMfcCount(static_cast<uint32_t>(m_items.size()));
        for (const CString& s : m_items)
            ar << s;
        return;
    }
    m_items.clear();
    uint32_t count = 0;
    if (!ar.ReadMfcCount(count, 1))  // every string has at least its one-byte length
        return;
    m_items.resize(count);
    for (CString& s : m_items)
        ar >> s;
    // A load that breaks off part way leaves an empty array, not a half-filled one.
    if (ar.IsFailed())
        m_items.clear();
}
