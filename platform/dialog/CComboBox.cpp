/*
 * Combo box operations on the entry list, selection and text kept in the dialog item; the control
 * object holds no list of its own. Each method fetches the item first and fails quietly when there
 * is none. Changes to entries, selection or text raise the item's revision, and inserting or
 * deleting keeps curSel on the same entry. Searches share one wrapping, case-insensitive,
 * Shift-JIS aware helper.
 */
#include "platform/dialog/CComboBox.h"

#include <cstring>

#include "platform/dialog/CDialogItem.h"

namespace {

// Lead byte ranges of double-byte Shift-JIS characters; single-byte katakana, 0xA1 to 0xDF, lies
// between them.
bool IsSjisLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Folds ASCII letters only, independent of the locale.
unsigned char Fold(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Compares a and b over the length of b (prefix) or whole (exact).
bool MatchNoCase(const char* a, const char* b, bool prefix)
{
    // Null counts as an empty string, and unsigned bytes keep the lead byte ranges comparable.
    const auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    while (*q) {
        // The second byte can have the value of an ASCII letter, so folding it would make
        // different characters equal.
        if (IsSjisLead(*q)) {
            // A double-byte character matches only byte for byte.
            if (p[0] != q[0] || q[1] == 0 || p[1] != q[1])
                return false;
            p += 2;
            q += 2;
            continue;
        }
        // This also stops at the end of a, because its terminator cannot equal a nonzero byte of
        // b.
        if (Fold(*p) != Fold(*q))
            return false;
        ++p;
        ++q;
    }
    // b is used up here; an exact match also needs a to end at this point.
    return prefix || *p == 0;
}

int Find(const CDialogItem* item, int startAfter, const char* text, bool prefix)
{
    if (!item)
        return CB_ERR;
    const int count = static_cast<int>(item->entries.size());
    if (count == 0)
        return CB_ERR;
    // The search begins after startAfter and wraps, testing that entry last: with 3 entries and
    // startAfter = 1 the order is 2, 0, 1. An index out of range starts at 0.
    const int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (MatchNoCase(item->entries[i].text, text, prefix))
            return i;
    }
    return CB_ERR;
}

}  // namespace

bool CComboBox::BeginsWithNoCase(const char* entry, const char* prefix)
{
    return MatchNoCase(entry, prefix, true);
}

bool CComboBox::EqualsNoCase(const char* a, const char* b)
{
    return MatchNoCase(a, b, false);
}

int CComboBox::AddString(const char* text)
{
    CDialogItem* item = Item();
    if (!item)
        return CB_ERR;
    int index = static_cast<int>(item->entries.size());
    if (item->style & CBS_SORT) {
        // Goes behind entries that compare equal, so duplicates keep the order they were added in.
        // The scan stops at the first greater entry and so relies on the list being sorted
        // already.
        index = 0;
        while (index < static_cast<int>(item->entries.size()) && item->entries[index].text.CompareNoCase(text) <= 0)
            ++index;
    }
    return InsertString(index, text);
}

// Inserts at the given place without regard to CBS_SORT; a negative index appends.
int CComboBox::InsertString(int index, const char* text)
{
    CDialogItem* item = Item();
    if (!item)
        return CB_ERR;
    const int count = static_cast<int>(item->entries.size());
    if (index < 0)
        index = count;
    if (index > count)
        return CB_ERR;
    item->entries.insert(item->entries.begin() + index, CDialogItem::ComboEntry{CString(text), 0});
    // Entries from index on move up by one, so the selection follows its entry; with no selection,
    // -1 stays -1.
    if (item->curSel >= index)
        ++item->curSel;
    ++item->revision;
    return index;
}

int CComboBox::DeleteString(UINT index)
{
    CDialogItem* item = Item();
    // The index is unsigned, so a negative argument becomes huge and is rejected here.
    if (!item || index >= item->entries.size())
        return CB_ERR;
    const int i = static_cast<int>(index);
    item->entries.erase(item->entries.begin() + i);
    if (item->curSel == i) {
        item->curSel = -1;
        // An editable combo keeps its text, which need not come from the list.
        if (!item->IsEditableCombo())
            item->text.Empty();
    } else if (item->curSel > i) {
        // With entry 3 selected, deleting entry 1 moves the selection to 2.
        --item->curSel;
    }
    ++item->revision;
    // Success answers the number of entries left, so 0 means the list is now empty.
    return static_cast<int>(item->entries.size());
}

void CComboBox::ResetContent()
{
    CDialogItem* item = Item();
    if (!item)
        return;
    item->entries.clear();
    item->curSel = -1;
    item->text.Empty();
    ++item->revision;
}

int CComboBox::GetCount() const
{
    const CDialogItem* item = Item();
    return item ? static_cast<int>(item->entries.size()) : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    const CDialogItem* item = Item();
    return item ? item->curSel : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    CDialogItem* item = Item();
    if (!item)
        return CB_ERR;
    // An index out of range clears the selection and text and still answers CB_ERR, so passing -1
    // to deselect returns that value too.
    if (index < 0 || index >= static_cast<int>(item->entries.size())) {
        item->curSel = -1;
        item->text.Empty();
        ++item->revision;
        return CB_ERR;
    }
    item->curSel = index;
    item->text = item->entries[index].text;
    ++item->revision;
    return index;
}

void CComboBox::GetLBText(int index, CString& text) const
{
    const CDialogItem* item = Item();
    if (item && index >= 0 && index < static_cast<int>(item->entries.size()))
        text = item->entries[index].text;
    else
        text.Empty();
}

int CComboBox::GetLBText(int index, char* buffer) const
{
    const CDialogItem* item = Item();
    if (!buffer || !item || index < 0 || index >= static_cast<int>(item->entries.size()))
        return CB_ERR;
    const CString& t = item->entries[index].text;
    // Copies the terminator as well; the buffer needs GetLBTextLen + 1 bytes, as no size is
    // checked.
    std::memcpy(buffer, t.GetString(), static_cast<size_t>(t.GetLength()) + 1);
    return t.GetLength();
}

int CComboBox::GetLBTextLen(int index) const
{
    const CDialogItem* item = Item();
    if (!item || index < 0 || index >= static_cast<int>(item->entries.size()))
        return CB_ERR;
    return item->entries[index].text.GetLength();
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    CDialogItem* item = Item();
    if (!item || index < 0 || index >= static_cast<int>(item->entries.size()))
        return CB_ERR;
    // Neither text nor selection changes, and the revision stays as it is.
    item->entries[index].data = data;
    return 0;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    const CDialogItem* item = Item();
    // The failure value is CB_ERR cast to DWORD_PTR, so stored data of that same value looks like
    // a failure.
    if (!item || index < 0 || index >= static_cast<int>(item->entries.size()))
        return static_cast<DWORD_PTR>(CB_ERR);
    return item->entries[index].data;
}

// Prefix search: "ab" finds "ABC", and an empty text matches the first entry tried.
int CComboBox::FindString(int startAfter, const char* text) const
{
    return Find(Item(), startAfter, text, true);
}

int CComboBox::FindStringExact(int startAfter, const char* text) const
{
    return Find(Item(), startAfter, text, false);
}

int CComboBox::SelectString(int startAfter, const char* text)
{
    // A failed search returns before SetCurSel, which would otherwise clear the current selection.
    const int found = FindString(startAfter, text);
    if (found == CB_ERR)
        return CB_ERR;
    return SetCurSel(found);
}
