#pragma once
// What the shared popups and the back key need of the lobby screen. The lobby controller
// registers itself while it exists; without one these branches are skipped.
class GameObject;

class LobbyScreen {
public:
    virtual ~LobbyScreen() = default;

    // The table view host that the lobby switches on when the player sits at a table.
    virtual GameObject* GameSceneObject() = 0;
    virtual bool IsHoldemListShown() = 0;
    virtual bool IsBuyInPanelShown() = 0;
    virtual void CancelBuyIn() = 0;
    virtual void HideHoldemTables() = 0;
    virtual bool IsPrivateTableFormShown() = 0;
    virtual void HidePrivateTableForm() = 0;

    static LobbyScreen* Current() { return current_; }
    static void SetCurrent(LobbyScreen* screen) { current_ = screen; }
    static void ClearCurrent(const LobbyScreen* screen) {
        if (current_ == screen) current_ = nullptr;
    }

private:
    static inline LobbyScreen* current_ = nullptr;
};
