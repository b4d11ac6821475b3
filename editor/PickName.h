#pragma once
// Running a name picker (one of the editors' list dialogs) for the name it hands back.

#include "platform/mfc/CString.h"
#include "platform/win32/MessageBox.h"

class CWnd;

// The name picked in `picker`, run modal as it was prepared; empty when it was cancelled or
// nothing was picked.
template <class T>
CString PickName(T& picker)
{
    if (picker.DoModal() != IDOK)
        return CString();
    return picker.GetPickedName();
}

// The name picked in a picker of kind T over `parent` (none: no parent), its title made with
// `titleArgument` when one is given; empty when it was cancelled or nothing was picked.
template <class T>
CString PickName(CWnd* parent, const char* titleArgument = nullptr)
{
    T picker(parent);
    if (titleArgument)
        picker.SetTitleArgument(titleArgument);
    return PickName(picker);
}
