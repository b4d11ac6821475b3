#pragma once
// The folders of the data roots in use: the scenario folder, the stage's map folder and the
// MOD folder (empty when no MOD is in use), all under the program folder. The game sets them
// through CGeneral; the data path resolver reads them here, so the base needs nothing above it.

#include "platform/mfc/CString.h"

class CDataFolders {
public:
    static CDataFolders* GetInstance();

    CDataFolders(const CDataFolders&) = delete;
    CDataFolders& operator=(const CDataFolders&) = delete;

    // Copies, so a caller keeps its folder while another is set.
    CString GetScenarioFolder() const { return m_strScenarioFolder; }
    CString GetMapFolder() const { return m_strMapFolder; }
    CString GetModFolder() const { return m_strModFolder; }
    void SetScenarioFolder(const char* folder) { m_strScenarioFolder = folder; }
    void SetMapFolder(const char* folder) { m_strMapFolder = folder; }
    void SetModFolder(const char* folder) { m_strModFolder = folder; }
    // The shared-data folder directly under the program folder.
    static CString GetCommonFolder() { return CString("__common"); }

private:
    CDataFolders() = default;

    CString m_strScenarioFolder;
    // "!" until a stage sets it.
    CString m_strMapFolder = "!";
    CString m_strModFolder;
};
