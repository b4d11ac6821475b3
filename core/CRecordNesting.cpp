/*
 * Counts a level on entry, even a refused one, so the destructor's decrement balances it.
 */
#include "core/CRecordNesting.h"

CRecordNesting::CRecordNesting(int& depth) : m_depth(depth), m_bAllowed(++depth <= MaxDepth)
{
}

CRecordNesting::~CRecordNesting()
{
    --m_depth;
}
