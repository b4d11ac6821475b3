#include "world/CObjFunction.h"

#include "core/DataLine.h"
#include "world/CCollision.h"

void CObjFunction::CopyFrom(const CObjFunction& other)
{
    if (&other == this) {
        return;
    }
    m_name = other.m_name;
    m_arguments.RemoveAll();
    m_arguments.Append(other.m_arguments);
}

BOOL CObjFunction::IsWritable() const
{
    if (!IsPlainFieldText(m_name, ";,")) {
        return FALSE;
    }
    for (int i = 0; i < m_arguments.GetSize(); ++i) {
        if (!IsQuotableText(m_arguments[i])) {
            return FALSE;
        }
        // The reader ends the arguments at this keyword, quoted or not: it would start a
        // new function. The definition's volume reads its own keywords from the whole line.
        if (m_arguments[i] == kKeyword || CCollision::IsKeyword(m_arguments[i])) {
            CString what;
            what.Format("the keyword %s as an argument", m_arguments[i].GetString());
            NoteRefusedValue(m_arguments[i], what);
            return FALSE;
        }
    }
    return TRUE;
}

CString CObjFunction::ToString() const
{
    CString text(kKeyword);
    text += ", ";
    text += m_name;
    text += ", ";
    for (int i = 0; i < m_arguments.GetSize(); ++i) {
        text += QuoteString(m_arguments[i]);
        text += ", ";
    }
    return text;
}
