#pragma once
// The kinds of control a dialog holds.

enum class DialogControlKind {
    Static,
    GroupBox,
    PushButton,   // BS_DEFPUSHBUTTON marks the default button
    CheckBox,     // an automatic check box: a click toggles it
    Edit,         // ES_MULTILINE, ES_WANTRETURN, ES_READONLY
    ComboBox,     // CBS_DROPDOWN (editable) or CBS_DROPDOWNLIST; CBS_SORT
    ListCtrl,     // report view; LVS_SINGLESEL, LVS_SHOWSELALWAYS
};
