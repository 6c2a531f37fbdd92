// The chip shop: the plans ("getplanlist"), store purchases ("planpurchase") and requests to buy
// chips outside the store ("RequestBuyChips").
#include <vector>

#include "backend/AccountRules.h"
#include "backend/BackendService.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "net/StoreReceipt.h"
#include "net/WebRpcConstants.h"

namespace {
using Rule = CallParameters::Rule;

// Each entry pairs a parameter's name with the limit of its value. A call runs its table through
// Check before it acts on a value, so a parameter newly read below needs an entry here as well.
constexpr Rule kPlanListRules[] = {{"CurrentVersion", 32}, {"PlanFor", 16}};
constexpr Rule kPurchaseRules[] = {
    {"UserId", CallParameters::MaxAccountIdDigits}, {"PlanId", 32}, {"Receipt", StoreReceipt::MaxTextBytes}};
// The 16 bytes for "Mobile" fit the longest number IsMobile accepts: a '+' and 15 digits.
constexpr Rule kBuyChipsRules[] = {
    {"Email", AccountRules::MaxEmailBytes}, {"Mobile", 16}, {"UserId", CallParameters::MaxAccountIdDigits}};

// The buy-chips answer names its call in lower case: that is what the answer router looks for.
constexpr const char* kBuyChipsAnswerMethod = "requestbuychips";

// A mobile number: 7 to 15 digits, optionally after a '+'.
bool IsMobile(std::string_view number) {
    // Drops one '+' from the local view only; the caller's text, which is stored and mailed, keeps
    // it. The test for empty comes first because front() on an empty view is undefined.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    // Counted without the '+': "+1234567" leaves 7 digits and passes, "123456" fails. An empty
    // number ends here too.
    if (number.size() < 7 || number.size() > 15) return false;
    for (const char c : number) {
        // Spaces, dashes and a second '+' are refused, not skipped.
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Turns a catalogue plan into the row the shop shows. The total comes from the same TotalCoins()
// that PlanPurchase credits, so a change there moves the shown and the credited amount together.
WebRpcAnswerRecords::GetBuyPlan PlanOf(const ChipPlan& plan) {
    WebRpcAnswerRecords::GetBuyPlan row;
    row.PlanId = plan.PlanId;
    row.PlanName = plan.Name;
    // Any kind other than Cash is shown as "Fun", so a further currency would need its own case
    // here.
    row.PurType = plan.Kind == Currency::Cash ? "Cash" : "Fun";
    row.Coins = plan.Coins.ToString();
    row.Hammer = "0";
    row.PlanPrice = plan.PriceLabel;
    row.Extra = plan.ExtraCoins.ToString();
    row.Method = WebRpcConstants::GET_PLANE;
    row.TotalCoins = plan.TotalCoins().ToString();
    row.TotalHammer = "0";
    row.StoreKey = plan.StoreKey;
    // The flag is passed on to the client; no plan is left out here because of it.
    row.IsActive = plan.IsActive;
    return row;
}
}  // namespace

BackendAnswer BackendService::GetPlanList(const Request& request) {
    // The same plans on every platform; the version and platform are checked, not used.
    const std::string& planFor = request.Parameters.Text("PlanFor");
    const auto refuse = [&](const std::string& message) {
        // Empty lists name no call: the shop keeps what it shows.
        return Refuse(request, Refusal{BadRequest, message}, Json::Write(Records::PlanPurchagePojo{}));
    };
    if (auto problem = request.Parameters.Check(kPlanListRules)) return refuse(*problem);
    // The comparison is exact, capitals included: "iOs" passes, "iOS" is refused.
    if (planFor != "Android" && planFor != "iOs" && !planFor.empty())
        return refuse("The parameter \"PlanFor\" must be Android, iOs or empty.");
    Records::PlanPurchagePojo plans;
    // Plans(false) fills the normal list and Plans(true) the VIP list, both in the order the
    // catalogue gives. With no plans the lists stay empty and the return code is still 0.
    for (const ChipPlan& plan : plans_.Plans(false)) plans.NormalPlan.push_back(PlanOf(plan));
    for (const ChipPlan& plan : plans_.Plans(true)) plans.VipPlan.push_back(PlanOf(plan));
    return BackendAnswer{0, Json::Write(plans)};
}

// Checks run from cheap to binding: parameters, account, plan, receipt, then the ledger.
// ledger_.Apply is the one step that changes chips, so every refusal before it leaves the balance
// alone.
BackendAnswer BackendService::PlanPurchase(const Request& request) {
    const char* method = WebRpcConstants::SEND_PLANE;
    // Gives nullopt when the score cannot be read. The two users treat that differently: refuse()
    // falls back to an empty array, answer() turns it into a storage refusal.
    const auto chipsOf = [&](const Account& account) -> std::optional<std::string> {
        std::optional<Records::GetScorePojo> score = ScoreOf(account, method);
        if (!score) return std::nullopt;
        return Json::Write(std::vector<Records::GetScorePojo>{*score});
    };
    // A refusal answers with the caller's chips as they are, or with nothing the client reads when
    // the caller has no account.
    const auto refuse = [&](const Refusal& refusal) {
        // Looks up the connection's own account, not the "UserId" of the call, because a refusal
        // may come before OwnAccount has accepted that id. A call naming someone else's account
        // thus shows the caller only their own chips.
        const std::optional<Account> caller = request.Caller ? accounts_.Find(*request.Caller) : std::nullopt;
        return Refuse(request, refusal, (caller ? chipsOf(*caller) : std::nullopt).value_or("[]"));
    };
    if (auto problem = request.Parameters.Check(kPurchaseRules)) return refuse(Refusal{BadRequest, *problem});
    const Result<Account, Refusal> account = OwnAccount(request);
    if (!account) return refuse(account.Error());
    // Currency, amount and store key are taken from the catalogue's plan; the client only names
    // which one.
    const std::optional<ChipPlan> plan = plans_.Find(request.Parameters.Text("PlanId"));
    if (!plan) return refuse(Refusal{BadRequest, "There is no such plan."});
    const std::string& receipt = request.Parameters.Text("Receipt");
    const auto answer = [&]() {
        const std::optional<std::string> chips = chipsOf(account.Value());
        return chips ? BackendAnswer{0, *chips} : refuse(RefusalOf(AccountError::Storage));
    };
    // The client reports the purchase before the store has a receipt: nothing to credit yet.
    if (receipt.empty()) return answer();
    // Tested after the empty receipt, so a server without a store key still answers the early
    // report of a purchase with code 0.
    if (settings_.StorePublicKey.empty())
        return refuse(Refusal{NotAllowed, "Purchases cannot be checked on this server."});
    const std::optional<StoreReceipt::Purchase> purchase = StoreReceipt::Verify(receipt, settings_.StorePublicKey);
    if (!purchase) return refuse(Refusal{NotAllowed, "The store receipt is not valid."});
    // Ties the receipt to the plan. Without this a valid receipt for a small plan could be offered
    // with the "PlanId" of a larger one and credit the larger amount.
    if (purchase->ProductId != plan->StoreKey)
        return refuse(Refusal{NotAllowed, "The store receipt is for another product."});

    // The receipt's id goes into the ledger change so that the same purchase can be recognised
    // when it is offered again; a change without it would lose that protection against crediting
    // twice.
    const LedgerChange credit{account->Id,         plan->Kind, plan->TotalCoins(), LedgerReason::Purchase,
                              purchase->ReceiptId, true};
    const Result<LedgerEntry, LedgerError> credited = ledger_.Apply(credit);
    // Must stand before the general failure below, which would otherwise tell the player that a
    // purchase already credited had failed.
    if (!credited && credited.Error() == LedgerError::AlreadyApplied) {
        // A store may report a purchase again: it credited once, the answer is the chips now.
        Log::Info("backend: a receipt already credited was offered again by account ", account->Id);
        return answer();
    }
    if (!credited) {
        Log::Error("backend: crediting plan ", plan->PlanId, " to account ", account->Id,
                   " failed: ", LedgerErrorText(credited.Error()));
        return refuse(Refusal{Failed, "The chips could not be credited. Please try again."});
    }
    Log::Info("backend: account ", account->Id, " bought plan ", plan->PlanId);
    return answer();
}

// The request is counted against the daily limit, then stored, then mailed. The stored record
// gives the reference that the mail's subject and the payment link carry, so it has to exist
// first.
BackendAnswer BackendService::RequestBuyChips(const Request& request) {
    const auto answer = [](bool status, const std::string& message, const std::string& url) {
        return Json::Write(Records::GetBuyChipsResponse{status, message, url, kBuyChipsAnswerMethod});
    };
    const auto refuse = [&](const Refusal& refusal) {
        return Refuse(request, refusal, answer(false, refusal.Message, ""));
    };
    if (auto problem = request.Parameters.Check(kBuyChipsRules)) return refuse(Refusal{BadRequest, *problem});
    const Result<Account, Refusal> account = OwnAccount(request);
    if (!account) return refuse(account.Error());
    // The normalised address, not the text as typed, is what gets stored and used as the mail's
    // reply address.
    const std::optional<std::string> email = AccountRules::NormalisedEmail(request.Parameters.Text("Email"));
    if (!email) return refuse(Refusal{BadRequest, AccountErrorText(AccountError::InvalidEmail)});
    const std::string& mobile = request.Parameters.Text("Mobile");
    if (!IsMobile(mobile)) return refuse(Refusal{BadRequest, "Please enter a valid mobile number."});
    // A sliding window of 86,400 seconds back from now, not a calendar day.
    const int64_t today = buyChipsRequests_.CountSince(account->Id, clock_.NowSeconds() - 24 * 60 * 60);
    // A negative count means the count could not be read. It has to be caught before the limit,
    // since -1 >= 5 is false and the request would go through.
    if (today < 0) return refuse(RefusalOf(AccountError::Storage));
    // The count does not include this request: with the default of 5, counts 0 to 4 pass, so the
    // fifth request is taken and the sixth refused.
    if (today >= settings_.BuyChipsRequestsPerDay)
        return refuse(Refusal{NotAllowed, "You have sent enough requests today. We will contact you soon."});
    const std::optional<std::string> reference = buyChipsRequests_.Record(account->Id, *email, mobile);
    if (!reference) return refuse(RefusalOf(AccountError::Storage));
    const std::string page = Link(BuyChipsPagePath, *reference);
    const bool mailed = outbox_.Send(MailOutbox::Mail{
        settings_.BuyChipsMailTo, "Chips request " + *reference,
        "Player " + account->PlayerId + " (account " + std::to_string(account->Id) + ", " + account->Nickname +
            ") asks to buy chips.\n\nE-mail: " + *email + "\nMobile: " + mobile + "\nPayment page: " + page + "\n",
        *email});
    // A failed mail is not a refusal, because the request is already recorded. Asking the player
    // to repeat it would store a second one and use up the day's allowance.
    if (!mailed) Log::Error("backend: buy-chips request ", *reference, " could not be mailed; it is stored");
    return BackendAnswer{0, answer(true, "Your request has been sent. We will contact you soon.", page)};
}
