#pragma once
// One seat view as the table builds it, on a table object that holds the card pictures, a
// dealer point and a pot marker; helpers read what the player sees.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "scenes/SeatViewBuilder.h"
#include "table/ActionTimeController.h"
#include "table/CardsManager.h"
#include "table/MySeat.h"
#include "tests/support/HeadlessDriver.h"

struct MySeatFixture : ::testing::Test {
    static constexpr Vector3 SeatAt{640.f, 600.f, 0.f};
    static constexpr Vector3 DealerAt{640.f, 200.f, 0.f};
    static constexpr Vector3 PotAt{640.f, 300.f, 0.f};

    HeadlessDriver driver;
    GameObject* table = nullptr;
    GameObject* dealer = nullptr;
    GameObject* pot = nullptr;
    MySeat* seat = nullptr;

    void SetUp() override {
        table = GameObject::Create("Table");
        table->SetSize(1280.f, 720.f);
        table->SetLocalPosition({640.f, 360.f, 0.f});
        table->AddComponent<CardsManager>();
        dealer = GameObject::Create("Dealer", table);
        dealer->SetPosition(DealerAt);
        pot = GameObject::Create("Pot", table);
        pot->SetPosition(PotAt);
        seat = BuildSeatView(table, "Seat0", SeatAt, {0.f, -90.f, 0.f}, true)->GetComponent<MySeat>();
    }

    // Shows the seat and seats a player on it, as the table controller does.
    void Sit(double amount = 1000, const std::string& status = "Active", bool cardsVisible = false,
             const std::string& playerType = "") {
        seat->gameObject().SetActive(true);
        seat->InitializePlayerSeat(7, cardsVisible, "Asha", amount, 3, status, "", playerType, "room-7", "acc-7");
    }

    GameObject* Part(const std::string& path) const {
        GameObject* part = seat->gameObject().Find(path);
        EXPECT_NE(part, nullptr) << path;
        return part;
    }
    bool Shown(const std::string& path) const { return Part(path)->ActiveInHierarchy(); }
    std::string TextOf(const std::string& path) const { return Part(path)->GetComponent<Text>()->text; }
    std::string Balance() const { return TextOf("InfoBox/PlayerAmount_Text"); }
    std::string CountDown() const { return TextOf("TimerObj/TimerText"); }

    Image* OpenCard(int i) const { return seat->PlayerOpenCards[static_cast<size_t>(i)].Get(); }
    bool Outlined(int i) const { return OpenCard(i)->gameObject().GetComponent<Outline>()->Enabled(); }
    ActionTimeController* Timer() const { return seat->PlayerTurndUI->GetComponent<ActionTimeController>(); }
    float RingFill() const { return seat->PlayerTurndUI->GetComponent<Image>()->fillAmount; }

    // Game-time frames until `seconds` more have passed.
    void Run(double seconds) { driver.AdvanceSeconds(seconds); }
};
