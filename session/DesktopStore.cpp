/*
 * Sells products on the local machine by signing a receipt with a seed and checking receipts with
 * the public key derived from it. Initialize, InitiatePurchase and their failures only queue a
 * callback through Deliver; Service, registered as a frame poll, runs the queue in order against
 * the current listener. Initialize has to come first, since WithID and InitiatePurchase refuse
 * every id until it has succeeded.
 */
#include "session/DesktopStore.h"

#include <ctime>

#include "engine/Log.h"
#include "engine/RandomHex.h"
#include "net/StoreReceipt.h"

DesktopStore::DesktopStore(Engine& engine, std::string seedHex) : engine_(engine), seedHex_(std::move(seedHex)) {
    // An empty key marks an unusable seed: Initialize then reports failure and ValidateReceipt
    // refuses every receipt.
    publicKeyHex_ = StoreReceipt::PublicKeyOfSeed(seedHex_).value_or("");
    pollId_ = engine_.AddFramePoll([this] { Service(); });
}

DesktopStore::~DesktopStore() {
    engine_.RemoveFramePoll(pollId_);
    if (InAppStore::Current() == this) InAppStore::SetCurrent(nullptr);
}

void DesktopStore::Deliver(std::function<void(StoreListener&)> callback) { pending_.push_back(std::move(callback)); }

void DesktopStore::Service() {
    // Callbacks queued while these run wait for the next frame.
    for (size_t count = pending_.size(); count > 0 && !pending_.empty(); --count) {
        // Taken off the queue before it runs, so a callback that calls Service itself cannot run
        // it twice; such a nested call may drain the queue, hence the empty test beside the count.
        std::function<void(StoreListener&)> callback = std::move(pending_.front());
        pending_.pop_front();
        // The listener is looked up at delivery, not when queued; with none set the callback is
        // dropped.
        if (listener_) callback(*listener_);
    }
}

void DesktopStore::Initialize(StoreListener* listener, const std::vector<std::string>& consumableIds) {
    listener_ = listener;
    if (publicKeyHex_.empty()) {
        Deliver([](StoreListener& l) { l.OnInitializeFailed("the desktop store has no key (store_seed)"); });
        return;
    }
    products_.insert(consumableIds.begin(), consumableIds.end());
    initialized_ = true;
    Deliver([](StoreListener& l) { l.OnInitialized(); });
}

std::optional<StoreProduct> DesktopStore::WithID(const std::string& id) const {
    if (!initialized_ || !products_.contains(id)) return std::nullopt;
    return StoreProduct{id, true, ""};
}

void DesktopStore::InitiatePurchase(const std::string& id) {
    if (!initialized_ || !products_.contains(id)) {
        Deliver([id](StoreListener& l) { l.OnPurchaseFailed(id, "ProductUnavailable"); });
        return;
    }
    StoreReceipt::Purchase purchase;
    purchase.ReceiptId = RandomHex(16);
    purchase.ProductId = id;
    purchase.PurchasedAt = static_cast<int64_t>(std::time(nullptr));
    std::optional<std::string> receipt = StoreReceipt::Sign(purchase, seedHex_);
    if (!receipt) {
        Deliver([id](StoreListener& l) { l.OnPurchaseFailed(id, "PaymentDeclined"); });
        return;
    }
    Log::Info("desktop store: sold ", id);
    Deliver([product = StoreProduct{id, true, std::move(*receipt)}](StoreListener& l) {
        // A purchase left pending would be offered again at the next start; the stand-in keeps none.
        if (l.ProcessPurchase(product) == PurchaseProcessingResult::Pending)
            Log::Info("desktop store: purchase of ", product.id, " left pending");
    });
}

bool DesktopStore::ValidateReceipt(const std::string& receipt) const {
    return !publicKeyHex_.empty() && StoreReceipt::Verify(receipt, publicKeyHex_).has_value();
}
