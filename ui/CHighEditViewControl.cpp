/*
 * Adds no state or behaviour of its own to CHighEditComposite.
 */
#include "ui/CHighEditViewControl.h"

CHighEditViewControl::CHighEditViewControl() = default;

CHighEditViewControl::~CHighEditViewControl() = default;
