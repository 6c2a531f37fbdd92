/*
 * Puts a pot's value, formatted as an amount, into its label and keeps a static pointer to the
 * container enabled last.
 */
#include "table/PotValueTextContainer.h"

#include "engine/ui/Text.h"
#include "ui/Utilities.h"

void PotValueTextContainer::SetData(const PotAmountCollection& potAmountCollection) {
    if (Text* text = PotValueText.Get()) text->text = Utilities::FormatAmount(potAmountCollection.PotValue);
}

void PotValueTextContainer::OnEnable() { instance = this; }

void PotValueTextContainer::OnDestroy() {
    // A container enabled later may own the pointer by now, so only the owner clears it.
    if (instance == this) instance = nullptr;
}
