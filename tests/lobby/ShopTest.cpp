/*
 * Opens the lobby's chip shop on a manual clock, feeds it plan lists and checks what reaches a
 * fake in-app store and a scripted service. Plans arrive as posted notifications, the store's
 * callbacks wait for Deliver(), and a pressed cell leads first to a report with an empty receipt
 * and later to one with the store's receipt. A test therefore opens the shop, presses, and then
 * delivers, in that order. The request form and the answer to it are driven through the same
 * popup. The last test needs no lobby: it runs DesktopStore on a bare engine and checks the
 * receipts it signs.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "lobby/BuyChipsPopup.h"
#include "lobby/ChipBuyHandler.h"
#include "lobby/ChipDetailHandler.h"
#include "lobby/IAPManager.h"
#include "lobby/InAppPlanList.h"
#include "net/StoreReceipt.h"
#include "session/DesktopStore.h"
#include "settings/Preferences.h"
#include "tests/lobby/FakeInAppStore.h"
#include "tests/lobby/LobbyPopupsFixture.h"
#include "tests/support/FakeDevice.h"
#include "ui/NotificationCenter.h"

namespace {
using CallList = std::vector<std::map<std::string, std::string>>;

// The price is derived from the id, so id "2" costs "Rs 2". The key is kept exactly as given,
// blanks included, because the trimming tests depend on that.
JsonUtils::GetBuyPlan Plan(const std::string& id, const std::string& key, const std::string& coins) {
    JsonUtils::GetBuyPlan plan;
    plan.PlanId = id;
    plan.StoreKey = key;
    plan.TotalCoins = coins;
    plan.PlanPrice = "Rs " + id;
    return plan;
}

// The three pointers are borrowed from the popup and looked up once per test. They are used
// unchanged after the popup is closed and opened again.
struct ShopTest : LobbyPopupsFixture {
    FakeInAppStore store;
    ChipBuyHandler* plans = nullptr;
    InAppPlanList* vip = nullptr;
    BuyChipsPopup* form = nullptr;

    void SetUp() override {
        LobbyPopupsFixture::SetUp();
        // The fake has to be the current store before any test opens the shop, since OpenWith()
        // relies on this object receiving the initialisation.
        InAppStore::SetCurrent(&store);
        GameObject* popup = Popup(PopupType::POPUP_BUY_CHIPS);
        plans = popup->GetComponentInChildren<ChipBuyHandler>(true);
        vip = popup->GetComponentInChildren<InAppPlanList>(true);
        form = popup->GetComponent<BuyChipsPopup>();
    }
    // The shop's button, and the back end's answer as the answer router posts it.
    void OpenWith(const JsonUtils::PlanPurchagePojo& answer) {
        lobby->GetPlanList();
        driver.StepFrame();
        // Both notifications carry the whole answer, normal and VIP plans together; each list
        // shows only its own kind.
        NotificationCenter::DefaultCenter().PostNotification(nullptr, "SetBuyList", answer);
        NotificationCenter::DefaultCenter().PostNotification(nullptr, "IAPPlanList", answer);
        // Hands out the store's waiting callbacks, so the initialisation has succeeded or failed
        // by the time a test presses a cell.
        store.Deliver();
    }
    static JsonUtils::PlanPurchagePojo Answer() {
        JsonUtils::PlanPurchagePojo answer;
        // Two keys carry a blank on purpose, one behind "chips_gold" and one before "chips_big",
        // to show that the store gets them trimmed.
        answer.NormalPlan = {Plan("1", "chips_small", "5000"), Plan("2", "chips_gold ", "12000"),
                             Plan("3", " chips_big", "30000")};
        // Four VIP plans against a layout with three VIP cells, so the last one has no cell to go
        // to.
        answer.VipPlan = {Plan("11", "vip_a", "2 L"), Plan("12", "vip_b", "5 L"), Plan("13", "vip_c", "15 L"),
                          Plan("14", "vip_d", "30 L")};
        return answer;
    }
    // Reads the labels in list order, so one comparison covers the number of cells, their order
    // and their content.
    std::vector<std::string> CellChips(const std::vector<Ref<GameObject>>& cells) const {
        std::vector<std::string> chips;
        for (const Ref<GameObject>& cell : cells) chips.push_back(cell->GetComponent<ChipDetailHandler>()->Text_Chips->text);
        return chips;
    }
    // The index counts cells from 0 while plan ids start at 1: Buy(1) presses the cell of plan
    // "2". The list must have been filled by OpenWith() first, as the index is not checked.
    bool Buy(size_t cell) { return plans->list[cell]->GetComponent<Button>()->Press(); }
};

TEST_F(ShopTest, ThePlanListIsAskedForThePlatformsStore) {
    struct Case {
        PlatformKind kind;
        const char* planFor;
    };
    for (const Case& c : {Case{PlatformKind::Android, "Android"}, Case{PlatformKind::IPhone, "iOs"},
                          Case{PlatformKind::Desktop, ""}}) {
        driver.Device().kind = c.kind;
        // Without this the calls of the earlier platforms would still be in the list, and the
        // comparison below expects exactly one.
        service.ClearRequests();
        lobby->GetPlanList();
        EXPECT_EQ(Calls("getplanlist"), (CallList{{{"CurrentVersion", "1.0.0"}, {"PlanFor", c.planFor}}}));
    }
    EXPECT_TRUE(IsShown(PopupType::POPUP_BUY_CHIPS));
    EXPECT_EQ(Preferences::ActivePopup.Get(), Popup(PopupType::POPUP_BUY_CHIPS));
}

TEST_F(ShopTest, TwoAnswersLeaveOneSetOfCellsAndTheStoreIsSetUpOnceWithTrimmedKeys) {
    OpenWith(Answer());
    JsonUtils::PlanPurchagePojo second = Answer();
    // The second answer is one plan shorter, so a cell left over from the first would show up as a
    // third entry.
    second.NormalPlan.pop_back();
    NotificationCenter::DefaultCenter().PostNotification(nullptr, "SetBuyList", second);
    NotificationCenter::DefaultCenter().PostNotification(nullptr, "IAPPlanList", second);
    driver.StepFrame();
    EXPECT_EQ(CellChips(plans->list), (std::vector<std::string>{"5000", "12000"}));
    EXPECT_EQ(plans->Content->ChildCount(), 2u);
    // The list keeps the key as it came, with the blank; only what is handed to the store is
    // trimmed.
    EXPECT_EQ(plans->PurchageListlist, (std::vector<std::string>{"chips_small", "chips_gold "}));
    EXPECT_EQ(CellChips(vip->list), (std::vector<std::string>{"2 L", "5 L", "15 L"})) << "the layout's three";
    // All four VIP keys are kept although only three cells exist.
    EXPECT_EQ(vip->PurchageListlist.size(), 4u);
    // One inner list means one initialisation. It holds the keys of the first answer, "chips_big"
    // included, although the second answer no longer has that plan, and it holds no VIP keys.
    EXPECT_EQ(store.initializations,
              (std::vector<std::vector<std::string>>{{"chips_small", "chips_gold", "chips_big"}}));
    EXPECT_FALSE(form->text->ActiveSelf()) << "the waiting label goes once plans are shown";
}

TEST_F(ShopTest, APurchaseIsReportedTwiceFirstWithAnEmptyReceiptThenWithTheStores) {
    OpenWith(Answer());
    ASSERT_TRUE(Buy(1));
    EXPECT_EQ(store.purchases, (std::vector<std::string>{"chips_gold"})) << "bought without the blank";
    // The first report goes out with the press itself, before the store has answered anything.
    EXPECT_EQ(Calls("planpurchase"), (CallList{{{"UserId", "u1"}, {"PlanId", "2"}, {"Receipt", ""}}}));
    // Only now does the store confirm the purchase, which adds the second report for the same plan
    // and completes the product.
    store.Deliver();
    EXPECT_EQ(Calls("planpurchase"), (CallList{{{"UserId", "u1"}, {"PlanId", "2"}, {"Receipt", ""}},
                                            {{"UserId", "u1"}, {"PlanId", "2"}, {"Receipt", "receipt-of-chips_gold"}}}));
    EXPECT_EQ(store.completed, (std::vector<std::string>{"chips_gold"}));
}

// What the store cannot sell: each case is arranged before the plans arrive, then a cell pressed.
struct UnsoldCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; whatever they change
    // has to be reached through the store argument.
    void (*arrange)(FakeInAppStore& store);
    // Chooses the first VIP cell instead of the first normal one.
    bool vipCell;
    size_t reports;  // "planpurchase" calls, each with the empty receipt
    // Purchases that got as far as the store, whether or not they succeeded there.
    size_t purchases;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const UnsoldCase& c, std::ostream* out) { *out << c.name; }

struct UnsoldTest : ShopTest, ::testing::WithParamInterface<UnsoldCase> {};

TEST_P(UnsoldTest, IsReportedWithTheEmptyReceiptOnly) {
    const UnsoldCase& c = GetParam();
    // Must come before OpenWith(), which already delivers the result of the initialisation; a
    // later change would miss it.
    c.arrange(store);
    OpenWith(Answer());
    service.ClearRequests();
    // The press itself has to succeed in every case: an unsellable plan still has a working
    // button, and the difference shows only in the reports.
    ASSERT_TRUE(c.vipCell ? vip->list[0]->GetComponent<Button>()->Press() : Buy(0));
    store.Deliver();
    const CallList reports = Calls("planpurchase");
    ASSERT_EQ(reports.size(), c.reports);
    for (const auto& report : reports) EXPECT_EQ(report.at("Receipt"), "");
    EXPECT_EQ(store.purchases.size(), c.purchases);
}

// The two numbers are reports and purchases. Without an initialised store nothing is sent at all
// (0, 0). An unknown or unavailable product is reported once but never bought (1, 0). A failing
// purchase does reach the store, yet no receipt follows the first report (1, 1).
INSTANTIATE_TEST_SUITE_P(
    Store, UnsoldTest,
    ::testing::Values(UnsoldCase{"store not initialised", [](FakeInAppStore& s) { s.failInitialize = true; }, false, 0, 0},
                      UnsoldCase{"VIP plan the store does not know", [](FakeInAppStore&) {}, true, 1, 0},
                      UnsoldCase{"product not available",
                                 [](FakeInAppStore& s) { s.unavailable = {"chips_small"}; }, false, 1, 0},
                      UnsoldCase{"purchase fails", [](FakeInAppStore& s) { s.failPurchases = true; }, false, 1, 1}));

TEST_F(ShopTest, AReceiptFailingTheLocalCheckStillGoesAndOtherProductsAreOnlyCompleted) {
    // The local check fails for every receipt here, and the receipt is sent all the same, so the
    // decision about it is left to the back end.
    store.receiptsValid = false;
    OpenWith(Answer());
    ASSERT_TRUE(Buy(0));
    // A confirmation for a product whose cell was not pressed. There is no plan waiting for it, so
    // it is completed without a report.
    store.Confirm("chips_big", "receipt-big");
    store.Deliver();
    const CallList reports = Calls("planpurchase");
    ASSERT_EQ(reports.size(), 2u) << "two for chips_small, none for chips_big";
    EXPECT_EQ(reports[1].at("Receipt"), "receipt-of-chips_small");
    EXPECT_EQ(store.completed, (std::vector<std::string>{"chips_small", "chips_big"}));
}

TEST_F(ShopTest, TheReceiptGoesWithinASecondOfTheConnectionReturning) {
    OpenWith(Answer());
    ASSERT_TRUE(Buy(2));
    // The connection drops after the press, so the empty receipt is already out and only the
    // store's receipt has to wait.
    service.SetConnected(false);
    store.Deliver();
    driver.AdvanceSeconds(5.0);
    EXPECT_EQ(Calls("planpurchase").size(), 1u) << "only the empty receipt, sent while connected";
    service.SetConnected(true);
    // One second on the clock is the longest the waiting receipt may take once the connection is
    // back.
    driver.AdvanceSeconds(1.0);
    const CallList reports = Calls("planpurchase");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], (std::map<std::string, std::string>{
                              {"UserId", "u1"}, {"PlanId", "3"}, {"Receipt", "receipt-of-chips_big"}}));
    // Three more seconds would reveal a receipt that stays queued and is sent again.
    driver.AdvanceSeconds(3.0);
    EXPECT_EQ(Calls("planpurchase").size(), 2u) << "sent once";
}

TEST_F(ShopTest, TheRequestFormTakesOnlyALowerCaseAddress) {
    lobby->GetPlanList();
    driver.StepFrame();
    struct Case {
        const char* email;
        bool sent;
    };
    for (const Case& c : {Case{"", false}, Case{"Ravi@mail.example", false}, Case{"ravi@", false},
                          Case{"ravi@mail.example", true}, Case{"r.k+chips@mail-1.example", true}}) {
        SCOPED_TRACE(c.email);
        // Every case starts without requests, progress or alert; otherwise the leftovers of the
        // case before could satisfy or break its checks.
        service.ClearRequests();
        popups->StopProgress();
        popups->AlertDialog->SetActive(false);
        form->EmailText->SetText(c.email);
        form->MobileText->SetText("9876543210");
        ASSERT_TRUE(Press(PopupType::POPUP_BUY_CHIPS, "Panel/ButtonSubmit"));
        if (c.sent) {
            EXPECT_EQ(Calls("RequestBuyChips"),
                      (CallList{{{"Email", c.email}, {"Mobile", "9876543210"}, {"UserId", "u1"}}}));
            EXPECT_TRUE(popups->ProgressDialog->ActiveSelf());
            EXPECT_EQ(AlertText(), "");
        } else {
            EXPECT_TRUE(Calls("RequestBuyChips").empty());
            EXPECT_EQ(AlertText(), "Enter a valid email id!");
        }
    }
}

TEST_F(ShopTest, ReopeningTheFormEmptiesItAndSubmitsOnce) {
    lobby->GetPlanList();
    driver.StepFrame();
    form->EmailText->SetText("ravi@mail.example");
    ASSERT_TRUE(Press(PopupType::POPUP_BUY_CHIPS, "Panel/ButtonClose"));
    // Gives the closing 0.3 seconds of clock time before the popup is expected to be gone.
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(IsShown(PopupType::POPUP_BUY_CHIPS));
    lobby->GetPlanList();
    driver.StepFrame();
    // The address typed before closing must not survive into the second opening.
    EXPECT_EQ(form->EmailText->GetText(), "");
    form->EmailText->SetText("ravi@mail.example");
    ASSERT_TRUE(Press(PopupType::POPUP_BUY_CHIPS, "Panel/ButtonSubmit"));
    EXPECT_EQ(Calls("RequestBuyChips").size(), 1u) << "the second opening did not add a second listener";
}

TEST_F(ShopTest, AnAcceptedRequestClosesTheShopAndOpensThePaymentPage) {
    lobby->GetPlanList();
    driver.StepFrame();
    JsonUtils::GetBuyChipsResponse response;
    response.Status = true;
    response.Url = "http://127.0.0.1:8080/BuyChips?r=abc";
    // The answer is handed straight to the lobby, so no form has to be submitted first.
    lobby->BuyChipsResponse(response);
    // The flag drops at once, while the popup itself is checked only after 0.3 seconds.
    EXPECT_FALSE(Preferences::IsPopupOpen);
    EXPECT_EQ(driver.Device().openedAddresses, (std::vector<std::string>{response.Url}));
    driver.AdvanceSeconds(0.3);
    EXPECT_FALSE(IsShown(PopupType::POPUP_BUY_CHIPS));
}

// The desktop store sells what the shop registered and signs its receipt as the back end checks it.
TEST(DesktopStoreTest, SellsARegisteredProductWithAReceiptTheBackEndAccepts) {
    HeadlessDriver driver;
    constexpr const char* seed = "5d0c1f0a9b8e7d6c5b4a39281706f5e4d3c2b1a09f8e7d6c5b4a392817060504";
    DesktopStore store(driver.GetEngine(), seed);
    // Records each callback, so the test can tell what has arrived before and after a frame.
    struct Listener : StoreListener {
        bool ready = false;
        std::vector<StoreProduct> bought;
        std::vector<std::string> failed;
        void OnInitialized() override { ready = true; }
        void OnInitializeFailed(const std::string&) override {}
        PurchaseProcessingResult ProcessPurchase(const StoreProduct& product) override {
            bought.push_back(product);
            return PurchaseProcessingResult::Complete;
        }
        void OnPurchaseFailed(const std::string& id, const std::string&) override { failed.push_back(id); }
    } listener;
    store.Initialize(&listener, {"chips_gold"});
    EXPECT_FALSE(listener.ready) << "callbacks come from the main loop";
    driver.StepFrame();
    ASSERT_TRUE(listener.ready);
    ASSERT_TRUE(store.WithID("chips_gold").has_value());
    EXPECT_FALSE(store.WithID("vip_a").has_value());
    // Both purchases are requested before the one frame that answers them: the registered product
    // ends up in bought, the unregistered one in failed.
    store.InitiatePurchase("chips_gold");
    store.InitiatePurchase("vip_a");
    driver.StepFrame();
    ASSERT_EQ(listener.bought.size(), 1u);
    EXPECT_EQ(listener.failed, (std::vector<std::string>{"vip_a"}));
    // The public key is derived from the same seed the store signs with, so this follows the check
    // of a receiver that holds only the public half.
    const auto purchase = StoreReceipt::Verify(listener.bought[0].receipt, *StoreReceipt::PublicKeyOfSeed(seed));
    ASSERT_TRUE(purchase.has_value());
    EXPECT_EQ(purchase->ProductId, "chips_gold");
    EXPECT_TRUE(store.ValidateReceipt(listener.bought[0].receipt));
    // A single added character is enough to make the receipt invalid.
    EXPECT_FALSE(store.ValidateReceipt(listener.bought[0].receipt + "x"));

    DesktopStore unkeyed(driver.GetEngine(), "");
    bool failed = false;
    // The pointer named failed hides the inherited list of the same name inside this struct; the
    // inherited OnPurchaseFailed still writes to the list.
    struct Refused : Listener {
        bool* failed;
        explicit Refused(bool* f) : failed(f) {}
        void OnInitializeFailed(const std::string&) override { *failed = true; }
    } refused(&failed);
    unkeyed.Initialize(&refused, {"chips_gold"});
    driver.StepFrame();
    EXPECT_TRUE(failed);
    // A product passed to a failed initialisation is not registered.
    EXPECT_FALSE(unkeyed.WithID("chips_gold").has_value());
}
}  // namespace
