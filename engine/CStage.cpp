/*
 * Turns one stage row into text and back, and into a saved-game record and back. Both loading
 * paths change the row only once the whole input has proved good. The text line and the record
 * order their fields differently, so each direction must stay in step with its own counterpart.
 */
#include "engine/CStage.h"

#include "core/DataLine.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"

// A row whose line cannot be parsed keeps these names. The key, name, folder, menu files and save
// file start empty.
CStage::CStage()
    : m_strLoadingImage("splash.bmp"),
      m_strObjDefineScenario("obj_define.txt"),
      m_strObjDefineMap("obj_define.txt"),
      m_strMap("stage.map"),
      m_strMissionScenario("stage.mapmission"),
      m_strMissionMap("stage.mapmission"),
      m_strFieldMaterial("fieldmaterial.txt")
{
}

BOOL CStage::Serialize(CArchive& ar)
{
    // This order is the record format for storing and loading alike; moving an entry breaks
    // existing saves. Here the folder precedes the loading image.
    CString* const fields[] = {
        &m_strType, &m_strName, &m_strFolder, &m_strLoadingImage, &m_strObjDefineScenario,
        &m_strObjDefineMap, &m_strMap, &m_strMissionScenario, &m_strMissionMap,
        &m_strFieldMaterial, &m_strMenuDefine, &m_strMenuWallPaper, &m_strSaveFile,
    };
    if (ar.IsStoring()) {
        for (const CString* field : fields)
            ar << *field;
        return TRUE;
    }
    // The archive's failure is checked after all thirteen reads, so the texts wait here until they
    // are known to be good.
    CString read[13];
    for (CString& text : read)
        ar >> text;
    if (ar.IsFailed())
        return FALSE;
    for (int i = 0; i < 13; ++i)
        *fields[i] = read[i];
    return TRUE;
}

// The save file is not part of a line and keeps its value.
BOOL CStage::ParseLine(const CString& line)
{
    CStringArray fields;
    if (SplitFields(line, fields, ",", TRUE) != FieldCount)
        return FALSE;
    // The loading image comes before the folder in the file.
    m_strType = fields[0];
    m_strName = fields[1];
    m_strLoadingImage = fields[2];
    m_strFolder = fields[3];
    m_strObjDefineScenario = fields[4];
    m_strObjDefineMap = fields[5];
    m_strMap = fields[6];
    m_strMissionScenario = fields[7];
    m_strMissionMap = fields[8];
    m_strFieldMaterial = fields[9];
    m_strMenuDefine = fields[10];
    m_strMenuWallPaper = fields[11];
    return TRUE;
}

CString CStage::FormatLine() const
{
    // Must match the indexes in ParseLine, or a written line would read back into the wrong
    // fields.
    const CString* const fields[FieldCount] = {
        &m_strType, &m_strName, &m_strLoadingImage, &m_strFolder, &m_strObjDefineScenario,
        &m_strObjDefineMap, &m_strMap, &m_strMissionScenario, &m_strMissionMap,
        &m_strFieldMaterial, &m_strMenuDefine, &m_strMenuWallPaper,
    };
    CString line;
    for (int i = 0; i < FieldCount; ++i) {
        if (i > 0)
            line += ", ";
        line += QuoteString(*fields[i]);
    }
    return line;
}
