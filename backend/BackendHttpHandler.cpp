/*
 * Turns one parsed HTTP request into one response. Handle() checks the target, splits it at the
 * question mark, takes the optional lock and passes the parts to Route(), which picks an end point
 * by exact path or prefix and settles the method before the end point runs. FormOf() gives the end
 * points one view of their fields, whether they came in a body or a query. Back-end calls must
 * also pass FromService(), while the mailed-pass sign-in rests on the pass alone. The service's
 * return code then becomes the HTTP status, with 0 read as 200.
 */
#include "backend/BackendHttpHandler.h"

#include <sodium.h>

#include "backend/SecretDigest.h"
#include "engine/Log.h"

namespace {
// Counts path and query together: a target of 4096 bytes is still taken, one of 4097 is refused.
constexpr size_t kMaxTargetBytes = 4096;
constexpr const char* kApiPrefix = "/api/";

// A back-end call's name as the service sends it: letters, digits and '_'.
bool IsCallName(std::string_view name) {
    // A name of 64 characters still passes. The empty name is refused here, so a bare "/api/"
    // finds no call.
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Compares the media type without regard to case and accepts parameters after it.
// "Application/X-WWW-Form-Urlencoded; charset=UTF-8" passes because ';' follows the type, while
// the same type with an extra letter at its end fails.
bool IsFormType(std::string_view contentType) {
    const std::string_view form = "application/x-www-form-urlencoded";
    if (contentType.size() < form.size()) return false;
    for (size_t i = 0; i < form.size(); ++i) {
        // The size check above keeps this index in range. Only the header's letters are lowered,
        // since the literal is already lower case.
        const char c = contentType[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != form[i]) return false;
    }
    const std::string_view rest = contentType.substr(form.size());
    return rest.empty() || rest.front() == ';' || rest.front() == ' ';
}

// HTTP requires a 405 to list the methods the address does take, so the list travels in Allow and
// the server writes it out as a header.
BackendHttpResponse WrongMethod(const char* allowed) {
    BackendHttpResponse response = BackendHttpResponses::Text(405, "This address does not take that method.");
    response.Allow = allowed;
    return response;
}
}  // namespace

namespace BackendHttpResponses {
// Leaves ContentType at the struct's default, plain text in UTF-8; Json() and Html() differ only
// in replacing it.
BackendHttpResponse Text(int status, std::string text) {
    BackendHttpResponse response;
    response.Status = status;
    response.Body = std::move(text);
    return response;
}

BackendHttpResponse Json(int status, std::string json) {
    BackendHttpResponse response;
    response.Status = status;
    response.ContentType = "application/json; charset=utf-8";
    response.Body = std::move(json);
    return response;
}

BackendHttpResponse Html(int status, std::string page) {
    BackendHttpResponse response;
    response.Status = status;
    response.ContentType = "text/html; charset=utf-8";
    response.Body = std::move(page);
    return response;
}
}  // namespace BackendHttpResponses

// The service is kept by reference and must outlive this handler.
BackendHttpHandler::BackendHttpHandler(BackendService& service, Settings settings)
    : service_(service), settings_(std::move(settings)) {}

BackendHttpResponse BackendHttpHandler::Handle(const BackendHttpRequest& request) {
    const std::string& raw = request.Target;
    // The empty test comes first because front() needs at least one character.
    if (raw.empty() || raw.front() != '/' || raw.size() > kMaxTargetBytes) {
        Log::Info("backend http: a request without a usable path refused");
        return BackendHttpResponses::Text(400, "Malformed request.");
    }
    const size_t question = raw.find('?');
    // Only the first '?' splits: "/Home/ResetPassword?p=a?b" gives the path "/Home/ResetPassword"
    // and the query "p=a?b". Without a '?', substr() up to npos takes the whole target as the
    // path.
    Target target{raw.substr(0, question), question == std::string::npos ? std::string() : raw.substr(question + 1)};
    for (const char c : target.Path) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed, which
        // would make them count as control characters. Refusing controls also keeps line breaks
        // out of the log line below, which prints the path.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return BackendHttpResponses::Text(400, "Malformed request.");
    }
    // Starts out owning no mutex, so one code path serves both settings. When a lock is set, it is
    // held until the return, through the whole end point and the log line.
    std::unique_lock<std::mutex> held;
    if (settings_.Lock) held = std::unique_lock<std::mutex>(*settings_.Lock);
    BackendHttpResponse response = Route(request, target);
    // The path only: queries and bodies carry passes and keys.
    if (response.Status >= 400)
        Log::Info("backend http: ", request.Method, " ", target.Path, " answered ", response.Status);
    return response;
}

// Order matters here: the two client calls under "/api/" are matched before the general prefix, or
// they would be taken for service calls and demand the service key. The lambdas check the method
// first and run the end point only when it fits.
BackendHttpResponse BackendHttpHandler::Route(const BackendHttpRequest& request, const Target& target) {
    const std::string& path = target.Path;
    const bool get = request.Method == "GET" || request.Method == "HEAD";
    const bool post = request.Method == "POST";
    // The pages whose form posts back to their own address.
    const auto page = [&](auto&& onEither) -> BackendHttpResponse {
        if (!get && !post) return WrongMethod("GET, HEAD, POST");
        return onEither();
    };
    const auto postOnly = [&](auto&& onPost) -> BackendHttpResponse {
        if (!post) return WrongMethod("POST");
        return onPost();
    };
    const auto getOnly = [&](auto&& onGet) -> BackendHttpResponse {
        if (!get) return WrongMethod("GET, HEAD");
        return onGet();
    };

    if (path == "/api/Emailpass") return postOnly([&] { return EmailPass(request, target); });
    if (path == "/api/UpdateandSaveImagePath") return postOnly([&] { return Upload(request, target); });
    if (path.starts_with(kApiPrefix)) {
        const std::string method = path.substr(std::string_view(kApiPrefix).size());
        // The name is checked before the method, so a GET for an ill-formed name is answered 404
        // and not 405.
        if (!IsCallName(method)) return BackendHttpResponses::Text(404, "No such call.");
        return postOnly([&] { return BackendCall(request, method); });
    }
    if (path == "/internal/TableBuyIn") return postOnly([&] { return TableMove(request, target, true); });
    if (path == "/internal/TableCashOut") return postOnly([&] { return TableMove(request, target, false); });
    if (path == "/internal/HouseAccount") return postOnly([&] { return HouseAccount(request, target); });
    if (path == "/Home/ResendEmail") return getOnly([&] { return ResendEmailPage(request, target); });
    if (path == "/PrivacyPolicy/Index") return getOnly([&] { return PrivacyPolicyPage(); });
    if (path == "/Home/BuyChips") return getOnly([&] { return BuyChipsPage(request, target); });
    if (path == "/Home/VerifyEmail") return page([&] { return VerifyEmailPage(request, target); });
    if (path == "/Home/ResetPassword") return page([&] { return ResetPasswordPage(request, target); });
    // The closing slash belongs to the prefix: "/avatars" alone matches nothing and ends in the
    // 404 below, and what follows the slash is the bare file name for Picture().
    const std::string avatars = std::string("/") + AvatarFolder + "/";
    const std::string uploads = std::string("/") + UploadFolder + "/";
    if (path.starts_with(avatars)) {
        return getOnly([&] { return Picture(AvatarFolder, std::string_view(path).substr(avatars.size())); });
    }
    if (path.starts_with(uploads)) {
        return getOnly([&] { return Picture(UploadFolder, std::string_view(path).substr(uploads.size())); });
    }
    return BackendHttpResponses::Text(404, "Not found.");
}

bool BackendHttpHandler::FromService(const BackendHttpRequest& request) const {
    // An unset key must not match a missing header: both would be empty and their digests equal.
    if (settings_.ServiceKey.empty() || request.ServiceKey.empty()) return false;
    // Digests of equal length, compared in constant time: the comparison tells nothing of the key.
    const std::string expected = SecretDigest::Of(settings_.ServiceKey);
    const std::string given = SecretDigest::Of(request.ServiceKey);
    // sodium_memcmp() reads the same number of bytes from both buffers, so the sizes have to agree
    // first.
    return expected.size() == given.size() && sodium_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

std::optional<HttpForm::Fields> BackendHttpHandler::FormOf(const BackendHttpRequest& request, const Target& target) {
    if (request.Method == "POST") {
        // A POST with no body passes whatever its content type says; one with a body must declare
        // itself a form. A POST's query is ignored.
        if (!request.Body.empty() && !IsFormType(request.ContentType)) return std::nullopt;
        return HttpForm::Parse(request.Body);
    }
    return HttpForm::Parse(target.Query);
}

BackendHttpResponse BackendHttpHandler::BackendCall(const BackendHttpRequest& request, const std::string& method) {
    // The parameters name the caller's account, which only the service may say.
    if (!FromService(request)) return BackendHttpResponses::Text(403, "Back-end calls come from the service only.");
    // The empty Target does no harm: Route() lets only POST through to here, and for POST the
    // fields come from the body.
    const std::optional<HttpForm::Fields> parameters = FormOf(request, Target{});
    if (!parameters) return BackendHttpResponses::Text(400, "Malformed form.");
    BackendAnswer answer = service_.Call(method, *parameters);
    // Return code 0 becomes 200; another code, say 403, is passed on as the status unchanged.
    const int status = answer.ReturnCode == 0 ? 200 : answer.ReturnCode;
    BackendHttpResponse response = answer.Answer.empty() ? BackendHttpResponses::Text(status, "")
                                                         : BackendHttpResponses::Json(status, std::move(answer.Answer));
    response.CallerUserId = std::move(answer.SignedInAs);
    return response;
}

BackendHttpResponse BackendHttpHandler::EmailPass(const BackendHttpRequest& request, const Target& target) {
    const std::optional<HttpForm::Fields> form = FormOf(request, target);
    // Checking count() first keeps at() below from throwing on a missing field. An empty value
    // still goes on to the service.
    if (!form || form->count("email") == 0) return BackendHttpResponses::Text(400, "Malformed form.");
    // A refusal is plain text: the start-up stores whatever reads as a user record.
    BackendAnswer answer = service_.SignInWithPass(form->at("email"));
    if (answer.ReturnCode != 0) return BackendHttpResponses::Text(answer.ReturnCode, std::move(answer.Answer));
    return BackendHttpResponses::Json(200, std::move(answer.Answer));
}
