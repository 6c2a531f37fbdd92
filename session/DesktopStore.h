#pragma once
// The desktop stand-in for a phone's app store: it sells every configured product, and hands
// back a receipt signed with the store's key (StoreReceipt, the seed is a setting) that the back
// end's "planpurchase" checks, so a whole purchase runs on one machine. Without a usable seed the
// store does not initialise. Callbacks are delivered by Service(), once a frame.
#include <deque>
#include <functional>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "session/InAppStore.h"

class DesktopStore : public InAppStore {
public:
    // Polls `engine` each frame, which must outlive the store.
    DesktopStore(Engine& engine, std::string seedHex);
    ~DesktopStore() override;
    DesktopStore(const DesktopStore&) = delete;
    DesktopStore& operator=(const DesktopStore&) = delete;

    void Initialize(StoreListener* listener, const std::vector<std::string>& consumableIds) override;
    void SetListener(StoreListener* listener) override { listener_ = listener; }
    std::optional<StoreProduct> WithID(const std::string& id) const override;
    void InitiatePurchase(const std::string& id) override;
    bool ValidateReceipt(const std::string& receipt) const override;

    void Service();

private:
    void Deliver(std::function<void(StoreListener&)> callback);

    Engine& engine_;
    Engine::PollId pollId_ = 0;
    std::string seedHex_;
    std::string publicKeyHex_;
    StoreListener* listener_ = nullptr;
    std::set<std::string> products_;
    bool initialized_ = false;
    std::deque<std::function<void(StoreListener&)>> pending_;
};
