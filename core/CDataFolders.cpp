/*
 * Keeps one shared set of data folder names, built on first use.
 */
#include "core/CDataFolders.h"

CDataFolders* CDataFolders::GetInstance()
{
    static CDataFolders instance;
    return &instance;
}
