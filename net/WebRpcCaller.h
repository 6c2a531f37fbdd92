#pragma once
// The account a connection signed in as, which the service adds to every web remote call it
// forwards, so that the back end knows who calls. The service writes it over any value a client
// sent under the same name; it is empty while the connection has not signed in.
//
// A connection that has not signed in through the service (the e-mail pass signs in at the back
// end directly) proves its account with its session key: the service marks its "getuserdatanew"
// with BY_SESSION_KEY, and the back end, when "SessionKey" is the current key of the account
// "UserId" names, takes the call as that account's and says so (over HTTP in the answer header
// HEADER; in process in the answer itself). The service then signs the connection in as it.
struct WebRpcCaller {
    static constexpr const char* PARAMETER = "_CallerUserId";
    static constexpr const char* BY_SESSION_KEY = "_CallerBySessionKey";
    static constexpr const char* HEADER = "X-Caller-UserId";
};
