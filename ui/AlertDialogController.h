#pragma once
// The one-button alert: a message and OK, which hides the dialog and then calls the handler.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class AlertDialogController : public Component {
public:
    Ref<Text> TextMessage;
    Ref<Button> ButtonOk;
    std::function<void()> OkDelegate;

    void Show();
    void Show(const std::string& message);
    void Show(const std::string& message, std::function<void()> OkDelegateValue);
    void SetMessage(const std::string& message);
    void Hide();
    void HideAndLogout();
    // From now on OK opens the back end's resend-verification page for `Email` and leaves the
    // dialog open, until the screen is loaded again.
    void VerifyEmail(const std::string& Email);

protected:
    void Awake() override;

private:
    void OnOk();
};

// Percent-encodes everything but the unreserved characters, for one value in an address.
std::string EscapeDataString(const std::string& value);
