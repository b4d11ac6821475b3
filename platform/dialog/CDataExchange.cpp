/*
 * Looks controls up for the exchange functions and, on failure, steers the dialog's focus by the
 * id it noted.
 */
#include "platform/dialog/CDataExchange.h"

#include "platform/dialog/CDialog.h"

CDataExchange::CDataExchange(CDialog* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

CWnd* CDataExchange::PrepareCtrl(int id)
{
    m_lastId = id;
    m_hasLast = true;
    return m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
}

CWnd* CDataExchange::PrepareEditCtrl(int id)
{
    return PrepareCtrl(id);
}

void CDataExchange::Fail()
{
    // Only the first failure moves the focus; later ones change nothing.
    if (m_failed)
        return;
    m_failed = true;
    if (m_hasLast && m_pDlgWnd)
        m_pDlgWnd->MoveFocus(m_lastId);
}
