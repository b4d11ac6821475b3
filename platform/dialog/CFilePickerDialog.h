#pragma once
// The open/save file dialog drawn by the ImGui host: the folder's entries (folders first,
// files through the chosen filter), a name field, the filter list of the MFC filter text
// "desc|pattern;pattern|...||", and for saving a confirmation before replacing a file.
// Return or the OK button opens the folder last selected in the list, else takes the name
// field. A name with wildcards ("*.*", "*.bmp;*.dds") is a filter, never a file name: an
// initial one only names the start folder, a typed one filters the list.
// Names on disk are UTF-8; the dialog shows them as Shift-JIS like every dialog text and
// answers the real name of the entry chosen.

#include <string>
#include <vector>

#include "platform/dialog/CDialog.h"
#include "platform/mfc/IFileDialogHost.h"

class CFilePickerDialog : public CDialog {
public:
    struct Filter {
        std::string description;            // Shift-JIS bytes as given
        std::vector<std::string> patterns;  // "*.txt"
    };

    explicit CFilePickerDialog(const FileDialogRequest& request);

    // The host path chosen (valid after IDOK).
    const std::string& GetChosenPath() const { return m_chosen; }
    const std::string& GetFolder() const { return m_folder; }

    static std::vector<Filter> ParseFilter(const std::string& filter);
    // Windows matching: ASCII case folded, "*.*" matches every name.
    static bool MatchesPattern(const std::string& name, const std::string& pattern);

    static constexpr int kFolderId = 100;
    static constexpr int kUpId = 101;
    static constexpr int kListId = 102;
    static constexpr int kNameLabelId = 103;
    static constexpr int kNameId = 104;
    static constexpr int kFilterId = 105;

protected:
    const CDialogTemplate* GetTemplate() const override { return &m_template; }
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Return answers as the OK button does but leaves the focus where it is, so the arrow keys
    // go on moving the list's selection in the folder Return opened.
    BOOL PreTranslateKeyDown(UINT vk) override;

private:
    struct Entry {
        std::string name;   // as on disk
        bool folder = false;
    };

    void EnterFolder(const std::string& folder);
    void Refresh();
    void OnUp();
    void OnFilterChange();
    void OnListChanged(NMHDR* header, LRESULT* result);
    void OnListDblClk(NMHDR* header, LRESULT* result);
    void OnNameChange();

    FileDialogRequest m_request;
    CDialogTemplate m_template;
    std::vector<Filter> m_filters;
    std::vector<Entry> m_entries;
    std::vector<std::string> m_typedPatterns;   // a filter typed into the name field
    std::string m_selectedFolder;                // the folder row selected last, until a file
                                                 // is selected or a name typed
    std::string m_folder;
    std::string m_pickedName;   // the disk name of the entry last picked from the list
    CString m_pickedShown;      // and how the name field showed it
    std::string m_chosen;
};
