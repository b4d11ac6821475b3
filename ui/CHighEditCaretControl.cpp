/*
 * Construction and destruction add nothing to the composite base class.
 */
#include "ui/CHighEditCaretControl.h"

CHighEditCaretControl::CHighEditCaretControl() = default;

CHighEditCaretControl::~CHighEditCaretControl() = default;
