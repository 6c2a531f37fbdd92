/*
 * Lets the player pick a hold'em buy-in with a slider and joins a table with it. ShowBuyInPopUp
 * keeps a copy of the table and sets the slider's range, slider changes rewrite the amount label,
 * and OnClickPlay reads that label back, checks it against the published Score and hands it to the
 * lobby. Cancel resumes the lobby's table updates instead.
 */
#include "lobby/BuyInPopUp.h"

#include <cmath>
#include <optional>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "lobby/GameLobbyHandler.h"
#include "lobby/NumberText.h"
#include "session/QuorixUtils.h"
#include "ui/GamePopup.h"

void BuyInPopUp::Awake() {
    if (Slider* slider = BuyInSelectSlider.Get()) {
        slider->onValueChanged.AddListener(Bind(this, [this](float) { OnValueChangeOfSlider(); }));
    }
}

void BuyInPopUp::SetSelectedValue(int value) {
    if (Text* label = CurrentSelectedBuyIn.Get()) label->text = std::to_string(value);
}

void BuyInPopUp::ShowBuyInPopUp(const JsonUtils::HoldemNoLimitTableModel& table) {
    Slider* slider = BuyInSelectSlider.Get();
    if (!slider) {
        Log::Warning("BuyInPopUp: no slider");
        return;
    }
    slider->SetValue(0.f);
    HoldemTable = table;
    const std::optional<PlayerDataModel> published = QuorixUtils::PublishedRecord();
    const double cash = published ? published->CashPoints.ToDouble() : 0.0;
    slider->SetMinValue(static_cast<float>(table.minBuyIn));
    // The upper end is the smaller of cash and table maximum: with a maximum of 1000, cash of 500
    // gives 500 and cash of 5000 gives 1000.
    slider->SetMaxValue(cash < table.maxBuyIn ? static_cast<float>(cash) : static_cast<float>(table.maxBuyIn));
    // Written directly, so the label shows the minimum whether or not the slider raises a change.
    SetSelectedValue(table.minBuyIn);
    if (Text* low = MinimumLabel.Get()) low->text = std::to_string(static_cast<int64_t>(std::ceil(slider->MinValue())));
    if (Text* high = MaximumLabel.Get())
        high->text = std::to_string(static_cast<int64_t>(std::floor(slider->MaxValue())));
    gameObject().SetActive(true);
    slider->SetValue(0.f);
}

void BuyInPopUp::OnValueChangeOfSlider() {
    if (const Slider* slider = BuyInSelectSlider.Get()) {
        // Rounded up to whole chips: 120.2 becomes 121.
        SetSelectedValue(static_cast<int>(std::ceil(slider->Value())));
    }
}

void BuyInPopUp::OnClickPlay() {
    const std::string chosen = CurrentSelectedBuyIn ? CurrentSelectedBuyIn->text : std::string();
    const std::optional<double> amount = NumberText::ParseDouble(chosen);
    const std::optional<PlayerDataModel> published = QuorixUtils::PublishedRecord();
    const std::optional<double> score = published ? NumberText::ParseDouble(published->Score) : std::nullopt;
    // An unreadable amount, a missing record and too low a score share one alert. A score equal to
    // the amount is enough.
    if (!amount || !score || *score < *amount) {
        if (GamePopup* popups = GamePopup::Instance()) popups->ShowAlert(NotEnoughMessage);
        return;
    }
    QuorixUtils::UpdatePublishedRecord([&chosen](PlayerDataModel& record) { record.Score = chosen; });
    GameLobbyHandler* lobby = GameLobbyHandler::instance;
    if (!lobby) return;
    lobby->ShowGameScene(true);
    // Changes the popup's own copy, not the table given to ShowBuyInPopUp.
    HoldemTable.TableFor = "Cash";
    lobby->JoinOrCreateRoom_2(chosen, HoldemTable);
}

void BuyInPopUp::OnClickCancel() {
    if (GameLobbyHandler* lobby = GameLobbyHandler::instance) lobby->StartHoldemTableUpdate();
    gameObject().SetActive(false);
}
