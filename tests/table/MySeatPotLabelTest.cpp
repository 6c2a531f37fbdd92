/*
 * Checks that a pot label formats its amount and that the static instance follows the container
 * created last.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "table/PotValueTextContainer.h"
#include "tests/support/HeadlessDriver.h"

namespace {
TEST(PotValueTextContainer, ShowsThePotAsAnAmountAndTheLastShownIsTheInstance) {
    HeadlessDriver driver;
    GameObject* main = GameObject::Create("MainPot");
    auto* mainPot = main->AddComponent<PotValueTextContainer>();
    mainPot->PotValueText = GameObject::Create("Text", main)->AddComponent<Text>();
    EXPECT_EQ(PotValueTextContainer::instance, mainPot);
    GameObject* side = GameObject::Create("SidePot");
    auto* sidePot = side->AddComponent<PotValueTextContainer>();
    EXPECT_EQ(PotValueTextContainer::instance, sidePot);

    PotAmountCollection pot;
    pot.PotValue = *Decimal::Parse("1250.5");
    mainPot->SetData(pot);
    EXPECT_EQ(mainPot->PotValueText->text, "\u20B91250.5");
    GameObject::Destroy(side);
    // The destruction is checked after a frame has run. The instance then becomes null and does
    // not fall back to the main pot's container, though that one still exists.
    driver.StepFrame();
    EXPECT_EQ(PotValueTextContainer::instance, nullptr);
}
}  // namespace
