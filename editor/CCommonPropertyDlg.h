#pragma once
// The form in which one script line is edited: the category tag (Target), the keyword
// (Request) and the keyword's arguments in a fixed frame of parameter slots, nine floats, six
// strings (each with a Ref... button that opens a picker or a file dialog), eight check boxes
// and three editable lists. A subclass supplies its tags and keywords and, per keyword, the
// slots used, their labels, reference types and list choices, how the line's fields fill them
// and how the line is built again; the base enables and clears the slots, browses the
// references and runs everything in order.
//
// A slot the current keyword does not use keeps its value behind a disabled control. The
// fields always come from the line passed in, never from what was typed, so switching to
// another keyword refills its slots from that line by position.
//
// The Target and Request boxes select an entry only for exactly its text: a tag in another
// letter case or a keyword cut short stays as it is written, never taken for an entry.
//
// Caller: set m_categoryIn and m_lineIn, DoModal; on IDOK the new category is m_target and
// the new rest of the line m_resultLine.

#include <utility>
#include <vector>

#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

class CCommonPropertyDlg : public CDialog {
public:
    enum { IDD = 239 };
    static constexpr int kFloatSlots = 9;
    static constexpr int kStringSlots = 6;
    static constexpr int kCheckSlots = 8;
    static constexpr int kListSlots = 3;

    static constexpr int IDC_TARGET = 2098;
    static constexpr int IDC_TARGET_REF = 2099;
    static constexpr int IDC_TYPE = 2101;
    static constexpr int IDC_REQUEST = 2117;
    static constexpr int kFloatIds[kFloatSlots] = {2094, 2095, 2096, 2097, 2124, 2126, 2131, 2133, 2135};
    static constexpr int kFloatLabelIds[kFloatSlots] = {2100, 2102, 2103, 2104, 2125, 2127, 2130, 2132, 2134};
    static constexpr int kStringIds[kStringSlots] = {2105, 2108, 2137, 2140, 2143, 2146};
    static constexpr int kStringLabelIds[kStringSlots] = {2107, 2110, 2136, 2139, 2142, 2145};
    static constexpr int kStringRefIds[kStringSlots] = {2106, 2109, 2138, 2141, 2144, 2147};
    static constexpr int kCheckIds[kCheckSlots] = {2115, 2118, 2120, 2122, 2149, 2151, 2153, 2155};
    static constexpr int kCheckLabelIds[kCheckSlots] = {2116, 2119, 2121, 2123, 2148, 2150, 2152, 2154};
    static constexpr int kListIds[kListSlots] = {2111, 2112, 2128};
    static constexpr int kListLabelIds[kListSlots] = {2113, 2114, 2129};

    // What a string slot's Ref... opens.
    enum RefType {
        kRefNone = 0,
        kRefMission = 1,
        kRefSwitch = 2,
        kRefEntity = 3,
        kRefFurniture = 4,
        kRefItem = 5,
        kRefTexture = 6,
        kRefSound = 7,
        kRefText = 8,
        kRefMissionState = 9,
        kRefLivingState = 10,
        kRefMaterialEffect = 11,
        kRefCustom = 12,
        kRefLivingType = 13,
    };

    // One argument of a keyword: the slot it goes into and how that slot is offered.
    enum class SlotKind { Float, String, Check, List };
    struct Slot {
        SlotKind kind = SlotKind::Float;
        int index = 0;                       // 0-based within its kind
        const char* label = "";
        int refType = kRefNone;              // string slots
        std::vector<const char*> choices;    // list slots
    };
    static Slot FloatSlot(int index, const char* label) { return {SlotKind::Float, index, label, kRefNone, {}}; }
    static Slot StringSlot(int index, const char* label, int refType = kRefNone)
    {
        return {SlotKind::String, index, label, refType, {}};
    }
    static Slot CheckSlot(int index, const char* label) { return {SlotKind::Check, index, label, kRefNone, {}}; }
    static Slot ListSlot(int index, const char* label, std::vector<const char*> choices)
    {
        return {SlotKind::List, index, label, kRefNone, std::move(choices)};
    }
    // A keyword and its arguments in line order: argument k is field k + 1 of the line.
    struct KeywordLayout {
        const char* keyword = "";
        std::vector<Slot> slots;
    };

    explicit CCommonPropertyDlg(CWnd* parent = nullptr);

    // Input.
    CString m_categoryIn;
    CString m_lineIn;
    // Output (m_target is the category).
    CString m_resultLine;
    CString m_target;
    CString m_type;
    CString m_request;

    int m_refTypes[kStringSlots] = {};
    float m_floats[kFloatSlots] = {};
    CString m_floatLabels[kFloatSlots];
    CString m_strings[kStringSlots];
    CString m_stringLabels[kStringSlots];
    BOOL m_checks[kCheckSlots] = {};
    CString m_checkLabels[kCheckSlots];
    CString m_lists[kListSlots];
    CString m_listLabels[kListSlots];

    // Disables every slot and empties the float, string and check labels and the list
    // choices; values, list labels and reference types stay.
    void ClearParams();
    // Opens what reference type `type` names and puts the answer into `slot`; the slot
    // changes only when something non-empty was chosen.
    void BrowseRef(int type, CString& slot);

protected:
    const CDialogTemplate* GetTemplate() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Title, Target entries, target := category in, TargetToType, FillRequests, request :=
    // first field of line in, ParseLine.
    virtual void SetupTargets() {}
    // type := the target's type word ("(unknown)" for none of the tags); request := "".
    virtual void TargetToType() {}
    // Empties the Request combo and adds the keywords of the current type.
    virtual void FillRequests() {}
    // Splits line in, ClearParams, lays out the current request's slots from the fields.
    virtual void ParseLine() {}
    // Formats m_resultLine from the request and the slots; leaves it alone for an unknown
    // type or request.
    virtual void BuildLine() {}
    // Called by OnOK when BuildLine left the result line empty: keeps line in when its
    // keyword is the request, else the request alone. A form whose lines may be empty
    // (parameter texts without their keyword) decides for itself.
    virtual void KeepUnbuiltLine();
    // The text of reference type 12; the base has none.
    virtual void RefCustom(CString& text) { text.Empty(); }

    // ---- Helpers for subclasses ----

    // The fields of line in, split at "," with quotes grouping.
    void SplitLineIn(CStringArray& fields) const;
    // The end of every SetupTargets once the target is set: TargetToType, FillRequests,
    // request := first field of line in, ParseLine.
    void TakeLineIn();
    // Offers a slot: label set and enabled, value control enabled (and Ref... with its
    // type, list choices added).
    void UseFloat(int index, const char* label);
    void UseString(int index, const char* label, int refType = kRefNone);
    void UseCheck(int index, const char* label);
    void UseList(int index, const char* label, const std::vector<const char*>& choices);
    void UseSlot(const Slot& slot);
    // Offers the slots of `layout` and fills each from its field of `fields` when the line
    // has it (field 0 is the keyword).
    void LayOut(const KeywordLayout& layout, const CStringArray& fields);
    // "keyword, a1, a2, ...": floats "%0.04f", strings quoted, checks TRUE / FALSE, lists as
    // they are.
    CString BuildFrom(const KeywordLayout& layout) const;
    static const KeywordLayout* FindLayout(const std::vector<KeywordLayout>& table, const CString& keyword);

    CComboBox m_targetCombo;
    CComboBox m_requestCombo;
    CComboBox m_listCombos[kListSlots];

private:
    void OnTargetSelChange();
    void OnTargetKillFocus();
    void TargetChanged(bool fromList);
    void OnRequestSelChange();
    void OnBrowseString(int slot);
    template <int N>
    void OnBrowse() { OnBrowseString(N); }
    void Enable(int id, bool enable);
    // "Read the data" with nothing applied when a check fails: the members are as before.
    BOOL ReadData();
    // Shows `text` in a combo: the entry of exactly that text (letter case included) when the
    // list has one, else the text as it is.
    static void ShowComboText(CComboBox& combo, const CString& text);

    bool m_inTargetChange = false;
};
