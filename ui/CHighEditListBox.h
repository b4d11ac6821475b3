#pragma once
// A list with a scroll column: "UpButton" and "DownButton" step the selection, "Rail" pages
// by a press above or below the thumb, and "ThumbButton" is dragged to scroll. The list
// ("List") hands its picks to the list box: its text and focus land here.

#include "ui/CHighEditComposite.h"

#include <cstdint>

class CHighEditList;

class CHighEditListBox : public CHighEditComposite {
public:
    void OnMouseMove(float px, float py) override;
    int OnLButtonDown(float px, float py) override;
    void OnLButtonUp(float px, float py) override;
    void KillFocus() override;
    void CreateChildren() override;

    // Puts the thumb over the part of the rail that the visible rows cover; the whole rail
    // when every entry fits. Called after every change of the list's top row or entries.
    void LayoutThumb();

    CHighEditList* GetList() const;
    int IsDragging() const { return dragging; }
    float GetDragStartY() const { return dragStartY; }
    int GetDragStartTop() const { return dragStartTop; }

private:
    int32_t dragging = 0;
    // Pointer y when the thumb was grabbed, and the list's top row then.
    float dragStartY = 0.0f;
    int32_t dragStartTop = 0;
};
