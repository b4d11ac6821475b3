#include "mission/CFramedMessage.h"

#include "mission/CFramedMessageMacro.h"

CFramedMessage* CFramedMessage::GetInstance()
{
    static CFramedMessage instance;
    return &instance;
}

CFramedMessage::~CFramedMessage()
{
    Reset();
}

BOOL CFramedMessage::Serialize(CArchive& /*ar*/)
{
    return FALSE;
}

void CFramedMessage::Reset()
{
    RemoveAllMacros();
}

int CFramedMessage::FindMacroIndex(const char* name) const
{
    for (size_t i = 0; i < m_macros.size(); ++i) {
        if (m_macros[i]->GetName() == (name ? name : ""))
            return static_cast<int>(i);
    }
    return -1;
}

void CFramedMessage::AddMacroLine(const char* name, const char* line)
{
    const int index = FindMacroIndex(name);
    if (index >= 0) {
        m_macros[index]->AddLine(line);
        return;
    }
    auto* macro = new CFramedMessageMacro(name);
    macro->AddLine(line);
    m_macros.push_back(macro);
}

const CStringArray* CFramedMessage::FindMacro(const char* name) const
{
    const int index = FindMacroIndex(name);
    return index >= 0 ? &m_macros[index]->GetLines() : nullptr;
}

void CFramedMessage::RemoveMacro(const char* name)
{
    const int index = FindMacroIndex(name);
    if (index < 0)
        return;
    delete m_macros[index];
    m_macros.erase(m_macros.begin() + index);
}

void CFramedMessage::RemoveAllMacros()
{
    for (CFramedMessageMacro* macro : m_macros)
        delete macro;
    m_macros.clear();
}
