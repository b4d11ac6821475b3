#pragma once
// Data exchange between dialog members and controls (used in DoDataExchange). Reading a
// number that does not parse tells the user, fails the pass and leaves the member as it was.
// Every refusal's box says which field it means: after the system's own words ("Please
// enter a number.") an empty line and "<label>: <value as typed>", the label being the
// static text beside the field (else above it, else its place in the template's order).

#include "platform/dialog/CDataExchange.h"
#include "platform/mfc/CString.h"

class CWnd;

void DDX_Text(CDataExchange* pDX, int id, CString& value);
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, int id, UINT& value);
void DDX_Text(CDataExchange* pDX, int id, float& value);
void DDX_Text(CDataExchange* pDX, int id, double& value);
void DDX_Check(CDataExchange* pDX, int id, int& value);
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
// Writing: a non-empty text selects the first entry that begins with it (ASCII case
// folded) and shows that entry; otherwise the text is shown as it is. Reading: the text shown.
void DDX_CBString(CDataExchange* pDX, int id, CString& value);
// Writing selects the entry equal to the text (ASCII case folded); otherwise as DDX_CBString.
void DDX_CBStringExact(CDataExchange* pDX, int id, CString& value);
// Binds a control member to the dialog's control `id`.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

// Checks after reading (they do nothing when writing).
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minValue, float maxValue);

// The text DDX_Text writes for a float: the shortest of 6 or 9 significant digits that reads
// back as the same value, in the C locale.
CString FloatToDialogText(float value);
CString DoubleToDialogText(double value);
// Decimal only (no hex, inf or nan), surrounding blanks allowed, C locale.
bool ParseDialogInt(const char* text, int& value);
bool ParseDialogDouble(const char* text, double& value);

// Refuses a read text holding any byte of `refused` (such as a double quote in a value that
// is written between quotes): tells the user "The character X cannot be used here.", fails
// the pass and leaves the focus on the control. Multi-byte characters never match: no
// second byte of a Shift-JIS pair is below 0x40.
void DDV_RefuseChars(CDataExchange* pDX, const CString& value, const char* refused);
