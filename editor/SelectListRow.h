#pragma once
// Making one row of an editor's list the selected one.

class CListCtrl;

// Selects `row` alone, marks it and brings it into view (a line just added is the one the next
// Add follows); a row before the first selects nothing.
void SelectListRow(CListCtrl& list, int row);
