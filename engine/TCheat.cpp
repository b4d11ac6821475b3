/*
 * Fills a switch record from the five values its caller passes.
 */
#include "engine/TCheat.h"

TCheat::TCheat(int category, int id, const char* name, BOOL enabled, int value)
    : m_nCategory(category), m_nId(id), m_strName(name), m_bEnabled(enabled), m_nValue(value)
{
}

TCheat::~TCheat() = default;
