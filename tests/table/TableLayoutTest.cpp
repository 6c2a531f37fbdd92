#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "tests/support/TableFixture.h"

// What a seat shows above its picture (the chat bubble and the line naming a winner's hand)
// stays on the screen, the top row's seats included.
TEST(TableLayout, EverySeatsBubbleAndMessageLineStayBelowTheTopOfTheScreen) {
    TableFixture table;
    GameObject* felt = table.Find("Felt");  // spans the whole screen
    ASSERT_NE(felt, nullptr);
    const float screenTop = felt->Position().y - felt->Height() / 2.f;
    for (const auto& [container, seats] : {std::pair<std::string, int>{"Seats5", 5}, {"Seats9", 9}}) {
        for (int slot = 0; slot < seats; ++slot) {
            const std::string seat = container + "/Seat" + std::to_string(slot);
            for (const std::string part : {"/Message", "/MessageToast/Panel"}) {
                SCOPED_TRACE(seat + part);
                GameObject* object = table.Find(seat + part);
                ASSERT_NE(object, nullptr);
                EXPECT_GE(object->Position().y - object->Height() / 2.f, screenTop);
            }
        }
    }
}
