// The table logic's calls on the chip ledger, from the service only: a buy-in moves chips from an
// account onto a table, a cash-out back; the computer players' account is made and topped up.
// Fields: "AccountId" (the ledger's number), "Chips" ("Cash" or "Fun"), "Amount" (a decimal),
// "Table" (the room's name); "Floor" for the house account.
#include "backend/BackendHttpHandler.h"
#include "backend/HouseAccount.h"
#include "engine/Log.h"

namespace {
// The match is exact and case-sensitive: "Cash" and "Fun" are the two accepted spellings, while
// "cash" or an absent field gives nullopt, which TableMove answers with 400.
std::optional<Currency> ChipsOf(const std::string& text) {
    if (text == "Cash") return Currency::Cash;
    if (text == "Fun") return Currency::Fun;
    return std::nullopt;
}

// The name is handed to the ledger as the table's reference, so its length is held to the ledger's
// own limit, counted in bytes rather than letters.
bool IsTableName(const std::string& table) {
    if (table.empty() || table.size() > ChipLedger::MaxReferenceBytes) return false;
    for (const char c : table) {
        // The cast matters where char is signed: without it a UTF-8 byte such as 0xC3 would be
        // negative, compare below the space and have an accented name refused.
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) return false;
    }
    return true;
}

// An absent field reads as empty text, so a caller cannot tell the two apart.
std::string Field(const HttpForm::Fields& form, const char* name) {
    const auto found = form.find(name);
    return found == form.end() ? std::string() : found->second;
}
}  // namespace

BackendHttpResponse BackendHttpHandler::TableMove(const BackendHttpRequest& request, const Target& target, bool buyIn) {
    if (!FromService(request)) return BackendHttpResponses::Text(403, "Table moves come from the service only.");
    const std::optional<HttpForm::Fields> form = FormOf(request, target);
    // Together with the checks below, the exact count refuses unknown fields too: with "Tabel" for
    // "Table" the form still has four, but the name looked up is empty and fails IsTableName.
    if (!form || form->size() != 4) return BackendHttpResponses::Text(400, "Malformed form.");
    const std::optional<int64_t> account = CallParameters::AccountId(Field(*form, "AccountId"));
    const std::optional<Currency> chips = ChipsOf(Field(*form, "Chips"));
    const std::optional<Decimal> amount = Decimal::Parse(Field(*form, "Amount"));
    const std::string table = Field(*form, "Table");
    if (!account || !chips || !amount || !IsTableName(table))
        return BackendHttpResponses::Text(400, "AccountId, Chips, Amount and Table must be given and well-formed.");
    ChipLedger& ledger = service_.Ledger();
    const Result<LedgerEntry, LedgerError> moved = buyIn ? ledger.BuyIn(*account, *chips, *amount, table)
                                                         : ledger.CashOut(*account, *chips, *amount, table);
    if (!moved) {
        // A storage failure is the back end's own, hence 500; every other ledger error means the
        // move was turned down, hence 409 with the ledger's reason.
        const int status = moved.Error() == LedgerError::Storage ? 500 : 409;
        return BackendHttpResponses::Text(status, LedgerErrorText(moved.Error()));
    }
    return BackendHttpResponses::Text(200, moved->BalanceAfter.ToString());
}

BackendHttpResponse BackendHttpHandler::HouseAccount(const BackendHttpRequest& request, const Target& target) {
    if (!FromService(request)) return BackendHttpResponses::Text(403, "The house account is the service's only.");
    const std::optional<HttpForm::Fields> form = FormOf(request, target);
    if (!form || form->size() != 1) return BackendHttpResponses::Text(400, "Malformed form.");
    const std::optional<Decimal> floor = Decimal::Parse(Field(*form, "Floor"));
    // The upper bound is checked here, before Ensure is given the floor.
    if (!floor || *floor > ChipLedger::MaxChips())
        return BackendHttpResponses::Text(400, "Floor must be a chip amount.");
    // The leading :: is needed: inside this member function the bare name would find the method
    // HouseAccount, not the class.
    const std::optional<std::string> house = ::HouseAccount::Ensure(service_.AccountStore(), service_.Ledger(), *floor);
    if (!house) return BackendHttpResponses::Text(500, "The computer players' account could not be made.");
    return BackendHttpResponses::Text(200, *house);
}
