#pragma once
// The account a connection signed in as, which the service adds to every web remote call it
// forwards, so that the back end knows who calls. The service writes it over any value a client
// sent under the same name; it is empty while the connection has not signed in.
struct WebRpcCaller {
    static constexpr const char* PARAMETER = "_CallerUserId";
};
