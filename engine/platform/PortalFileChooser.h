#pragma once
// The desktop portal's file chooser (org.freedesktop.portal.FileChooser on the session bus,
// through GIO): asks for one picture file and answers once, from a later Poll, with its local
// path, with the player's cancel, or with "unavailable" when there is no session bus or no portal,
// so that the caller can try another chooser. Main loop only; Poll iterates GLib's default context.
#include <functional>
#include <memory>
#include <string>

class PortalFileChooser {
public:
    enum class Outcome { Chosen, Cancelled, Failed, Unavailable };
    using Done = std::function<void(Outcome outcome, const std::string& path)>;

    PortalFileChooser();
    ~PortalFileChooser();
    PortalFileChooser(const PortalFileChooser&) = delete;
    PortalFileChooser& operator=(const PortalFileChooser&) = delete;

    // One choice at a time: a second while one is open answers Failed.
    void Choose(const std::string& title, Done done);
    bool Open() const;
    void Poll();

    struct State;

private:
    std::shared_ptr<State> state_;
};
