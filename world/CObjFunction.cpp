#include "world/CObjFunction.h"

#include "core/DataLine.h"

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
        // new function.
        if (m_arguments[i] == kKeyword) {
            NoteRefusedValue(m_arguments[i], "the keyword [Function] as an argument");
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
