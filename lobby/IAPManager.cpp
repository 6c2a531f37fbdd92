/*
 * Takes a plan from store setup to purchase, with the store's answers arriving through the
 * StoreListener methods. The store is held in initializing_ until it reports ready and then moves
 * to the shared m_StoreController, which purchases need. BuyProductID notes the plan and its key,
 * and ProcessPurchase matches the delivered product against that key before the receipt goes to
 * the back end.
 */
#include "lobby/IAPManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "lobby/BackendCall.h"
#include "session/GameNetworkManager.h"
#include "session/WebRpcConstants.h"

IAPManager* IAPManager::instance = nullptr;
InAppStore* IAPManager::m_StoreController = nullptr;
std::string IAPManager::kProductIDConsumable;

namespace {
constexpr float ConnectionCheckSeconds = 1.f;

bool ConnectedAndReady() {
    MultiplayerClient* client = GameNetworkManager::Client();
    return client && client->IsConnectedAndReady();
}

void SendPurchase(const std::string& planId, const std::string& receipt) {
    BackendCall::Send(WebRpcConstants::SEND_PLANE,
                      {{"UserId", BackendCall::UserId()}, {"PlanId", planId}, {"Receipt", receipt}});
}
}  // namespace

void IAPManager::Awake() {
    if (instance && instance != this) {
        GameObject::Destroy(&gameObject());
        return;
    }
    instance = this;
    if (!gameObject().Parent()) GameObject::DontDestroyOnLoad(&gameObject());
}

void IAPManager::OnDestroy() {
    // A duplicate destroyed by Awake also comes through here; the test keeps it from clearing the
    // state that belongs to the kept instance.
    if (instance != this) return;
    instance = nullptr;
    // The store keeps no listener that is gone; the next adapter initialises it again. A store the
    // program has already let go of is not touched.
    InAppStore* store = m_StoreController ? m_StoreController : initializing_;
    if (store && store == InAppStore::Current()) store->SetListener(nullptr);
    m_StoreController = nullptr;
    kProductIDConsumable.clear();
}

bool IAPManager::IsInitialized() const { return m_StoreController != nullptr; }

void IAPManager::InitializePurchasing(const std::vector<std::string>& keys) {
    // A call during setup is ignored like one after it; after a failure initializing_ is null
    // again, so a later call may try once more.
    if (IsInitialized() || initializing_) return;
    InAppStore* store = InAppStore::Current();
    if (!store) {
        Log::Warning("IAPManager: this platform has no store; plans cannot be bought");
        return;
    }
    // Set before Initialize, so that OnInitialized finds the store even if the answer comes within
    // that call.
    initializing_ = store;
    store->Initialize(this, keys);
}

void IAPManager::OnInitialized() {
    m_StoreController = initializing_;
    initializing_ = nullptr;
}

void IAPManager::OnInitializeFailed(const std::string& reason) {
    Log::Warning("IAPManager: the store did not initialise: ", reason);
    initializing_ = nullptr;
}

void IAPManager::BuyProductID(const std::string& planId, const std::string& storeKey) {
    kProductIDConsumable = storeKey;
    PlanID = planId;
    if (!IsInitialized()) return;
    // The start is reported before the store is asked whether it offers the product, so a report
    // can exist with no purchase after it.
    SendToserver(planId, "");
    const std::optional<StoreProduct> product = m_StoreController->WithID(storeKey);
    if (product && product->availableToPurchase) {
        m_StoreController->InitiatePurchase(product->id);
    } else {
        Log::Info("IAPManager: the store does not offer ", storeKey);
    }
}

PurchaseProcessingResult IAPManager::ProcessPurchase(const StoreProduct& product) {
    if (product.id == kProductIDConsumable) PaymentValidator(product);
    return PurchaseProcessingResult::Complete;
}

void IAPManager::OnPurchaseFailed(const std::string& productId, const std::string& reason) {
    Log::Info("IAPManager: the purchase of ", productId, " failed: ", reason);
}

void IAPManager::PaymentValidator(const StoreProduct& product) {
    // The back end checks the receipt itself; a local failure is noted and the receipt still goes.
    if (!m_StoreController || !m_StoreController->ValidateReceipt(product.receipt)) {
        Log::Warning("IAPManager: the receipt of ", product.id, " did not pass the local check");
    }
    if (product.id == kProductIDConsumable) SendToserver(PlanID, product.receipt);
}

void IAPManager::SendToserver(const std::string& planId, const std::string& receipt) {
    if (ConnectedAndReady()) {
        SendPurchase(planId, receipt);
        return;
    }
    StartCoroutine(SendWhenConnected(planId, receipt));
}

// The strings are taken by value because the routine can outlive the call that started it;
// references could dangle across the waits.
Routine IAPManager::SendWhenConnected(std::string planId, std::string receipt) {
    while (!ConnectedAndReady()) co_await WaitSeconds{ConnectionCheckSeconds};
    SendPurchase(planId, receipt);
}
