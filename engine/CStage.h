#pragma once
// One row of the stage table (scenario.txt): the key that names the stage and the data
// files that make it up. Several rows may share one key; they are told apart by their
// occurrence among the rows of that key.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CArchive;

class CStage {
public:
    // The number of fields of a stage line.
    static constexpr int FieldCount = 12;

    CStage();
    virtual ~CStage() = default;
    CStage(const CStage&) = default;
    CStage& operator=(const CStage&) = default;

    // The saved-game record: the thirteen fields as archive strings in field order, the
    // save file included. A failed load answers FALSE and leaves the row as it was.
    virtual BOOL Serialize(CArchive& ar);

    // Fills the row from a stage line: Type, Name, LoadingImage, Folder,
    // ObjDefine(Scenario), ObjDefine(Map), Map, Mission(Scenario), Mission(Map),
    // FieldMaterial, MenuDefine, MenuWallPaper, split at "," with double quotes grouping.
    // A line of any other field count changes nothing and answers FALSE.
    BOOL ParseLine(const CString& line);
    // The stage line in the reader's order, every field in double quotes, without a line end.
    CString FormatLine() const;

    CString GetType() const { return m_strType; }
    CString GetName() const { return m_strName; }
    CString GetFolder() const { return m_strFolder; }
    CString GetLoadingImage() const { return m_strLoadingImage; }
    CString GetObjDefineScenario() const { return m_strObjDefineScenario; }
    CString GetObjDefineMap() const { return m_strObjDefineMap; }
    CString GetMap() const { return m_strMap; }
    CString GetMissionScenario() const { return m_strMissionScenario; }
    CString GetMissionMap() const { return m_strMissionMap; }
    CString GetFieldMaterial() const { return m_strFieldMaterial; }
    CString GetMenuDefine() const { return m_strMenuDefine; }
    CString GetMenuWallPaper() const { return m_strMenuWallPaper; }
    // Run time only: the slot file to load after the stage's files (empty: none).
    CString GetSaveFile() const { return m_strSaveFile; }

    void SetType(const char* text) { m_strType = text; }
    void SetName(const char* text) { m_strName = text; }
    void SetFolder(const char* text) { m_strFolder = text; }
    void SetLoadingImage(const char* text) { m_strLoadingImage = text; }
    void SetObjDefineScenario(const char* text) { m_strObjDefineScenario = text; }
    void SetObjDefineMap(const char* text) { m_strObjDefineMap = text; }
    void SetMap(const char* text) { m_strMap = text; }
    void SetMissionScenario(const char* text) { m_strMissionScenario = text; }
    void SetMissionMap(const char* text) { m_strMissionMap = text; }
    void SetFieldMaterial(const char* text) { m_strFieldMaterial = text; }
    void SetMenuDefine(const char* text) { m_strMenuDefine = text; }
    void SetMenuWallPaper(const char* text) { m_strMenuWallPaper = text; }
    void SetSaveFile(const char* text) { m_strSaveFile = text; }

private:
    CString m_strType;
    CString m_strName;
    CString m_strFolder;
    CString m_strLoadingImage;
    CString m_strObjDefineScenario;
    CString m_strObjDefineMap;
    CString m_strMap;
    CString m_strMissionScenario;
    CString m_strMissionMap;
    CString m_strFieldMaterial;
    CString m_strMenuDefine;
    CString m_strMenuWallPaper;
    CString m_strSaveFile;
};
