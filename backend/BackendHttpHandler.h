#pragma once
// The web back end's HTTP end points, over its BackendService and its picture folder:
//
// - POST "/api/<call>": a back-end call forwarded by the service (HttpBackendGateway's form of
//   the call's parameters); only from a caller with the service key, since the parameters carry
//   the caller's account (`_CallerUserId`). The answer is the body; its status is 200 for return
//   code 0, else the return code; the header "X-Caller-UserId" names the account the call's
//   session key proved the caller to be, when the service asked for that.
// - POST "/api/Emailpass" (field "email": a mailed sign-in pass) and "/api/UpdateandSaveImagePath"
//   (fields "UserId", "SessionKey" and "Image", a base64 PNG or JPEG): the client's own requests.
// - POST "/internal/TableBuyIn", "/internal/TableCashOut", "/internal/HouseAccount": the table
//   logic's moves on the chip ledger; service key only.
// - GET the pages: "/Home/ResendEmail?e=", "/PrivacyPolicy/Index", "/Home/VerifyEmail?e=",
//   "/Home/ResetPassword?p=", "/Home/BuyChips?r=" (the two forms post back to their own path).
// - GET (or HEAD) the pictures: "/avatars/NAME" and "/uploads/avatar/NAME".
//
// A malformed request is answered 400 and changes nothing. Handle() never throws.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "backend/BackendHttpMessage.h"
#include "backend/BackendService.h"
#include "backend/HttpForm.h"

class BackendHttpHandler {
public:
    struct Settings {
        // Holds "avatars/" (the catalogue's pictures) and "uploads/avatar/" (the players' own).
        std::string PictureFolder;
        // The key the service proves itself with; empty: no caller is the service.
        std::string ServiceKey;
        // An uploaded picture's bytes, once decoded from base64.
        size_t MaxPictureBytes = 1u << 20;
        // A served picture file.
        size_t MaxServedBytes = 4u << 20;
        // Held for each request when set: tables on other threads share the back end's database.
        std::mutex* Lock = nullptr;
    };

    // The request header that carries the service key.
    static constexpr const char* ServiceKeyHeader = "X-Service-Key";
    static constexpr const char* UploadFolder = "uploads/avatar";
    static constexpr const char* AvatarFolder = "avatars";

    BackendHttpHandler(BackendService& service, Settings settings);

    BackendHttpResponse Handle(const BackendHttpRequest& request);

    BackendService& Service() { return service_; }
    const Settings& Options() const { return settings_; }

private:
    struct Target {
        std::string Path;
        std::string Query;
    };

    BackendHttpResponse Route(const BackendHttpRequest& request, const Target& target);
    bool FromService(const BackendHttpRequest& request) const;
    // The form of a POST, or of a GET's query; none when malformed.
    static std::optional<HttpForm::Fields> FormOf(const BackendHttpRequest& request, const Target& target);

    // BackendHttpHandler.cpp: the calls.
    BackendHttpResponse BackendCall(const BackendHttpRequest& request, const std::string& method);
    BackendHttpResponse EmailPass(const BackendHttpRequest& request, const Target& target);
    // BackendHttpTables.cpp: the table logic's calls.
    BackendHttpResponse TableMove(const BackendHttpRequest& request, const Target& target, bool buyIn);
    BackendHttpResponse HouseAccount(const BackendHttpRequest& request, const Target& target);
    // BackendHttpPictures.cpp: the upload and the pictures served.
    BackendHttpResponse Upload(const BackendHttpRequest& request, const Target& target);
    BackendHttpResponse Picture(const std::string& folder, std::string_view name);
    // BackendHttpPages.cpp: the pages the client and the mails open.
    BackendHttpResponse ResendEmailPage(const BackendHttpRequest& request, const Target& target);
    BackendHttpResponse PrivacyPolicyPage();
    BackendHttpResponse VerifyEmailPage(const BackendHttpRequest& request, const Target& target);
    BackendHttpResponse ResetPasswordPage(const BackendHttpRequest& request, const Target& target);
    BackendHttpResponse BuyChipsPage(const BackendHttpRequest& request, const Target& target);

    BackendService& service_;
    Settings settings_;
};

// Responses the end points share.
namespace BackendHttpResponses {
BackendHttpResponse Text(int status, std::string text);
BackendHttpResponse Json(int status, std::string json);
BackendHttpResponse Html(int status, std::string page);
}  // namespace BackendHttpResponses
