#pragma once
// The chip shop's adapter to the phone's store (session/InAppStore.h): it registers the plans'
// products once per run, buys a plan's product, and reports each purchase to the back end with
// "planpurchase": once when it starts (empty receipt), once with the store's receipt. One
// instance, kept across screen changes; the first one made keeps the place.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "session/InAppStore.h"

class IAPManager : public Component, public StoreListener {
public:
    static IAPManager* instance;
    // The store once it reported ready; null until then.
    static InAppStore* m_StoreController;
    // The store key of the purchase under way.
    static std::string kProductIDConsumable;
    std::string PlanID;

    void InitializePurchasing(const std::vector<std::string>& keys);
    bool IsInitialized() const;
    void BuyProductID(const std::string& planId, const std::string& storeKey);
    // Sends "planpurchase" now, or, without a ready connection, the first time the client is
    // connected and ready (checked once a second).
    void SendToserver(const std::string& planId, const std::string& receipt);

    void OnInitialized() override;
    void OnInitializeFailed(const std::string& reason) override;
    PurchaseProcessingResult ProcessPurchase(const StoreProduct& product) override;
    void OnPurchaseFailed(const std::string& productId, const std::string& reason) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void PaymentValidator(const StoreProduct& product);
    Routine SendWhenConnected(std::string planId, std::string receipt);

    InAppStore* initializing_ = nullptr;
};
