/*
 * Works out where the rows of the open drop-down's list lie. Nothing is cached: the drop-down's
 * state is checked again on each call, and the row count and rectangles follow from it.
 */
#include "engine/render/DropdownList.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/render/Letterbox.h"
#include "engine/ui/Dropdown.h"

void DropdownList::Open(Dropdown& dropdown) { open_ = &dropdown; }

Dropdown* DropdownList::Current() const {
    Dropdown* dropdown = open_.Get();
    return dropdown && dropdown->interactable && dropdown->IsActiveAndEnabled() ? dropdown : nullptr;
}

int DropdownList::RowCount() const {
    const Dropdown* dropdown = Current();
    return dropdown ? static_cast<int>(dropdown->options.size()) : 0;
}

ObjectRect DropdownList::Row(int index) const {
    const Dropdown* dropdown = Current();
    if (!dropdown) return {};
    const ObjectRect box = ObjectRect::Of(dropdown->gameObject());
    ObjectRect row;
    row.halfWidth = box.halfWidth;
    row.halfHeight = box.halfHeight;
    const float height = box.halfHeight * 2.f;
    // The rows go all below or all above. A box centred at y 600 and 40 high ends at 620: two rows
    // reach 700 and fit, three would reach 740 and go above.
    const bool below = box.centre.y + box.halfHeight + height * RowCount() <= Letterbox::LayoutHeight;
    const float step = (index + 1) * height;
    row.centre = {box.centre.x, below ? box.centre.y + step : box.centre.y - step};
    return row;
}

int DropdownList::RowAt(Point layout) const {
    for (int i = 0; i < RowCount(); ++i) {
        if (Row(i).Contains(layout)) return i;
    }
    return -1;
}
