/*
 * Picks the Facebook client the process uses and supplies the desktop's answers, which call a
 * given callback before the request returns.
 */
#include "login/FacebookClient.h"

namespace {
FacebookClient* current = nullptr;
}

FacebookClient& FacebookClient::Current() {
    // Built on first use and kept until the program ends; SetCurrent(nullptr) makes it the answer
    // again.
    static DesktopFacebookClient desktop;
    return current ? *current : desktop;
}

void FacebookClient::SetCurrent(FacebookClient* client) { current = client; }

void DesktopFacebookClient::Init(std::function<void()> initComplete, std::function<void(bool)>) {
    if (initComplete) initComplete();
}

void DesktopFacebookClient::LogInWithReadPermissions(const std::vector<std::string>&, std::function<void()> done) {
    if (done) done();
}

void DesktopFacebookClient::GraphRequest(const std::string&, std::function<void(const GraphResult&)> done) {
    if (done) done(GraphResult{"Facebook is not available on this device", {}});
}
