#pragma once
// The phone's in-app purchase facility, as the chip shop uses it: a store configured with
// consumable products, initialised with a listener, products looked up by id, purchases started
// and completed, receipts checked. Its callbacks arrive from the main loop, never from inside the
// request that caused them. The program chooses the store (a phone's, or the desktop stand-in).
#include <optional>
#include <string>
#include <vector>

struct StoreProduct {
    std::string id;
    bool availableToPurchase = false;
    std::string receipt;  // set on a purchased product
};

enum class PurchaseProcessingResult { Complete, Pending };

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(const std::string& reason) = 0;
    // A completed purchase is finished with the store; a pending one is offered again later.
    virtual PurchaseProcessingResult ProcessPurchase(const StoreProduct& product) = 0;
    virtual void OnPurchaseFailed(const std::string& productId, const std::string& reason) = 0;
};

class InAppStore {
public:
    virtual ~InAppStore() = default;

    // The listener hears OnInitialized or OnInitializeFailed, then the purchases.
    virtual void Initialize(StoreListener* listener, const std::vector<std::string>& consumableIds) = 0;
    // A listener that goes away before the store hands it over to nothing.
    virtual void SetListener(StoreListener* listener) = 0;
    virtual std::optional<StoreProduct> WithID(const std::string& id) const = 0;
    virtual void InitiatePurchase(const std::string& id) = 0;
    // The platform's receipt validator.
    virtual bool ValidateReceipt(const std::string& receipt) const = 0;

    // The store of this run, or null where there is none.
    static InAppStore* Current() { return current_; }
    static void SetCurrent(InAppStore* store) { current_ = store; }

private:
    static inline InAppStore* current_ = nullptr;
};
