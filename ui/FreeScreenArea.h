#pragma once
// The part of the screen a menu's widgets leave free, for text that must not stand under them
// (the message lines while the map editor is open). Everything is in screen fractions, the
// screen being 0 to 1 both ways.

#include "core/CFloatRect.h"

#include <vector>

class CHighEditManager;

// The rectangles the widgets draw: a plain widget's own, and each part of a composite (which
// draws nothing of its own). Hidden widgets count as well, so that what is free does not
// change when a group of buttons is shown.
std::vector<CFloatRect> WidgetRects(const CHighEditManager& widgets);

// The free rectangle of the screen that no rectangle of `taken` overlaps, at least
// `leastHeight` high, chosen for lines of text: the one with the most room, width times height
// counted up to `enoughHeight`; among equals the highest, then the leftmost. An empty
// rectangle (all 0) when there is none.
CFloatRect FindFreeArea(const std::vector<CFloatRect>& taken, float leastHeight, float enoughHeight);
