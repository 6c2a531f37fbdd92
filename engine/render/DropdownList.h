#pragma once
// The option list of the drop-down that is open, if any: one row per option, as wide and as tall
// as the drop-down, below it (above it when the rows would leave the canvas). The renderer draws
// it over everything; the pointer picks a row or closes it.
#include "engine/Object.h"
#include "engine/render/ObjectRect.h"

class Dropdown;

class DropdownList {
public:
    void Open(Dropdown& dropdown);
    void Close() { open_.Reset(); }
    // The open drop-down; nullptr once it is closed, destroyed, hidden or no longer interactable.
    Dropdown* Current() const;
    int RowCount() const;
    ObjectRect Row(int index) const;
    // The row under a layout point, or -1.
    int RowAt(Point layout) const;

private:
    Ref<Dropdown> open_;
};
