#pragma once
// A store the test plays: it records what the shop asked, fails where told to, and delivers its
// callbacks when the test says so.
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "session/InAppStore.h"

class FakeInAppStore : public InAppStore {
public:
    bool failInitialize = false;
    bool failPurchases = false;
    bool receiptsValid = true;
    std::set<std::string> unavailable;  // known to the store but not for sale
    std::vector<std::vector<std::string>> initializations;
    std::vector<std::string> purchases;

    void Initialize(StoreListener* listener, const std::vector<std::string>& consumableIds) override {
        listener_ = listener;
        initializations.push_back(consumableIds);
        if (failInitialize) {
            Queue([](StoreListener& l) { l.OnInitializeFailed("NoProductsAvailable"); });
            return;
        }
        products_.insert(consumableIds.begin(), consumableIds.end());
        Queue([](StoreListener& l) { l.OnInitialized(); });
    }
    void SetListener(StoreListener* listener) override { listener_ = listener; }
    std::optional<StoreProduct> WithID(const std::string& id) const override {
        if (!products_.contains(id)) return std::nullopt;
        return StoreProduct{id, !unavailable.contains(id), ""};
    }
    void InitiatePurchase(const std::string& id) override {
        purchases.push_back(id);
        if (failPurchases) {
            Queue([id](StoreListener& l) { l.OnPurchaseFailed(id, "UserCancelled"); });
            return;
        }
        Confirm(id, "receipt-of-" + id);
    }
    bool ValidateReceipt(const std::string&) const override { return receiptsValid; }

    // The store reports a purchase of `id` with `receipt` (also one the shop did not start).
    void Confirm(const std::string& id, const std::string& receipt) {
        Queue([this, id, receipt](StoreListener& l) {
            if (l.ProcessPurchase(StoreProduct{id, true, receipt}) == PurchaseProcessingResult::Complete)
                completed.push_back(id);
        });
    }
    void Deliver() {
        std::deque<std::function<void(StoreListener&)>> due;
        due.swap(pending_);
        for (auto& callback : due) {
            if (listener_) callback(*listener_);
        }
    }
    std::vector<std::string> completed;

private:
    void Queue(std::function<void(StoreListener&)> callback) { pending_.push_back(std::move(callback)); }

    StoreListener* listener_ = nullptr;
    std::set<std::string> products_;
    std::deque<std::function<void(StoreListener&)>> pending_;
};
