#pragma once
// The label of one pot marker on the table.
#include "engine/Component.h"
#include "engine/Object.h"
#include "net/TableEventRecords.h"

class Text;

class PotValueTextContainer : public Component {
public:
    // The container that became active last; empty once it is destroyed.
    static inline PotValueTextContainer* instance = nullptr;

    Ref<Text> PotValueText;

    // Shows the pot's PotValue as an amount ("₹1250.5").
    void SetData(const PotAmountCollection& potAmountCollection);

protected:
    void OnEnable() override;
    void OnDestroy() override;
};
