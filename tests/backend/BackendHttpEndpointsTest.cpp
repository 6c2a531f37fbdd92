// The back end's HTTP end points over a loopback socket: the service's back-end calls and table
// moves with the service key, the e-mail pass sign-in, and the pages the game and the mails open.
#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "net/WebRpcCaller.h"
#include "net/WebRpcConstants.h"
#include "tests/backend/BackendHttpTestBed.h"

namespace {
using Form = std::map<std::string, std::string>;

// A registered e-mail account waiting for its address; the pass of its confirmation mail.
std::string RegisterAndGetPass(BackendHttpTestBed& bed, const std::string& email) {
    const BackendAnswer registered = bed.backend.Call(WebRpcConstants::CREATE_PROFILE,
                                                      BackendServiceTestBed::WebMap("USERID", email, "secret-1", "Ada"),
                                                      std::nullopt);
    // EXPECT, since a function that returns a string cannot use ASSERT. Without a mail the result
    // is empty, and tests that depend on the pass check for that.
    EXPECT_EQ(registered.ReturnCode, 0) << registered.Answer;
    const std::vector<std::string> mails = bed.backend.Mails();
    return mails.empty() ? "" : BackendServiceTestBed::LinkValue(mails.back(), BackendService::VerifyEmailPath);
}

TEST(BackendHttpCalls, OnlyTheServiceKeyMayMakeBackEndCalls) {
    BackendHttpTestBed bed;
    // The lambda is called on the spot, so the form can be changed while it is built and is
    // constant afterwards.
    const Form guest = [] {
        Form form = BackendServiceTestBed::GuestMap("http-device");
        // Nobody is signed in yet, so the field that names the calling account is empty.
        form[WebRpcCaller::PARAMETER] = "";
        return form;
    }();
    // No key header at all, a wrong key, and a header with an empty value.
    for (const std::string& headers :
         {std::string(), std::string("X-Service-Key: wrong-key-0123456789\r\n"), std::string("X-Service-Key: \r\n")}) {
        const HttpReply refused = bed.Post("/api/CreateProfile", guest, headers);
        EXPECT_EQ(refused.Status, 403) << headers;
    }
    EXPECT_FALSE(bed.backend.service->AccountStore().FindGuest("http-device")) << "a refused call changes nothing";

    // The same form as above; only the key differs, so the form was not the reason for the 403.
    const HttpReply signedIn = bed.PostAsService("/api/CreateProfile", guest);
    ASSERT_EQ(signedIn.Status, 200) << signedIn.Body;
    EXPECT_EQ(signedIn.Header("Content-Type"), "application/json; charset=utf-8");
    const auto user = JsonUtils::ReadAnswer<JsonUtils::UserPojo>(signedIn.Body, true);
    ASSERT_TRUE(user && user->IsActive && user->UserId);

    // The caller's account travels as a form field, taken from the service.
    Form userData{{"UserId", *user->UserId},
                  {"AppVersion", "1.0.0"},
                  {"SessionKey", *user->SessionKey},
                  {WebRpcCaller::PARAMETER, *user->UserId}};
    EXPECT_EQ(bed.PostAsService("/api/getuserdatanew", userData).Status, 200);
    // The service key is still right. It vouches for the service, not for a player, so a call that
    // needs an account is refused without one.
    userData[WebRpcCaller::PARAMETER] = "";
    EXPECT_EQ(bed.PostAsService("/api/getuserdatanew", userData).Status, 403)
        << "the back end's own refusal passes through";
    // Both requests carry the right key, so the 404 is about the name of the call.
    EXPECT_EQ(bed.PostAsService("/api/UpdatePoints", {{"UserId", *user->UserId}}).Status, 404);
    EXPECT_EQ(bed.PostAsService("/api/get.user", {}).Status, 404);
}

TEST(BackendHttpCalls, AServiceWithoutAKeySettingHasNoCaller) {
    BackendWebServer::Settings settings = BackendHttpTestBed::Defaults();
    settings.Handler.ServiceKey.clear();
    BackendHttpTestBed bed(settings);
    // An empty header would equal the empty setting in a plain comparison; an unset key has to
    // mean that nobody may call.
    EXPECT_EQ(bed.Post("/api/getholdemtablelist", {}, "X-Service-Key: \r\n").Status, 403);
    EXPECT_EQ(bed.PostAsService("/api/getholdemtablelist", {}).Status, 403);
}

TEST(BackendHttpCalls, AMalformedFormIsRefusedBeforeTheCall) {
    BackendHttpTestBed bed;
    // These requests are written out by hand, because a Form is a map and cannot hold a repeated
    // name or a broken escape. The key is right, so a 400 can only be about the body.
    const std::string key = std::string("X-Service-Key: ") + BackendHttpTestBed::ServiceKey + "\r\n";
    // An escape that is not hex, a name given twice, a field without "=" and a field without a
    // name.
    for (const std::string& body :
         {std::string("a=%zz"), std::string("a=1&a=2"), std::string("novalue"), std::string("=x")}) {
        // Content-Length is taken from the body, so the request arrives whole and only the form in
        // it is malformed.
        const HttpReply reply = bed.Send("POST /api/getholdemtablelist HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                                         key + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                         std::to_string(body.size()) + "\r\n\r\n" + body);
        EXPECT_EQ(reply.Status, 400) << body;
    }
    // The two bytes {} are valid JSON, but this end point reads only URL-encoded forms.
    const HttpReply json = bed.Send("POST /api/getholdemtablelist HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + key +
                                    "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
    EXPECT_EQ(json.Status, 400);
}

TEST(BackendHttpTables, BuyInAndCashOutMoveChipsForTheServiceOnly) {
    BackendHttpTestBed bed;
    const int64_t id = bed.backend.IdOf(bed.backend.SignInGuest());
    ChipLedger& ledger = bed.backend.service->Ledger();
    const Decimal before = *ledger.Balance(id, Currency::Fun);
    const Form buyIn{{"AccountId", std::to_string(id)}, {"Chips", "Fun"}, {"Amount", "500"}, {"Table", "Room 1"}};

    EXPECT_EQ(bed.Post("/internal/TableBuyIn", buyIn).Status, 403);
    EXPECT_EQ(*ledger.Balance(id, Currency::Fun), before);

    const HttpReply moved = bed.PostAsService("/internal/TableBuyIn", buyIn);
    ASSERT_EQ(moved.Status, 200) << moved.Body;
    // The chips move and are not lost: what the account gives up, the table holds.
    EXPECT_EQ(*ledger.Balance(id, Currency::Fun), before - Decimal(500));
    EXPECT_EQ(*ledger.AtTable("Room 1", Currency::Fun), Decimal(500));

    Form cashOut = buyIn;
    // The table holds 500, so 501 is a conflict with its state (409) and not a malformed request
    // (400). Nothing moves, as the full 500 can still be cashed out next.
    cashOut["Amount"] = "501";
    EXPECT_EQ(bed.PostAsService("/internal/TableCashOut", cashOut).Status, 409) << "more than the table holds";
    cashOut["Amount"] = "500";
    EXPECT_EQ(bed.PostAsService("/internal/TableCashOut", cashOut).Status, 200);
    EXPECT_EQ(*ledger.Balance(id, Currency::Fun), before);

    // Each pair spoils one field of a good buy-in. "fun" is refused because currency names mind
    // their letter case, and "a\nb" for the line break in it.
    const std::vector<std::pair<std::string, std::string>> malformed = {
        {"AccountId", "x"}, {"AccountId", "-1"}, {"Chips", "fun"}, {"Amount", "ten"}, {"Table", ""}, {"Table", "a\nb"}};
    for (const auto& [field, value] : malformed) {
        Form form = buyIn;
        form[field] = value;
        EXPECT_EQ(bed.PostAsService("/internal/TableBuyIn", form).Status, 400) << field << "=" << value;
    }
    // A field the call does not know is refused too, not skipped.
    Form extra = buyIn;
    extra["More"] = "1";
    EXPECT_EQ(bed.PostAsService("/internal/TableBuyIn", extra).Status, 400);
    EXPECT_EQ(*ledger.Balance(id, Currency::Fun), before);
}

TEST(BackendHttpTables, TheHouseAccountIsMadeOnceAndToppedUp) {
    BackendHttpTestBed bed;
    EXPECT_EQ(bed.Post("/internal/HouseAccount", {{"Floor", "1000"}}).Status, 403);
    const HttpReply first = bed.PostAsService("/internal/HouseAccount", {{"Floor", "1000"}});
    ASSERT_EQ(first.Status, 200);
    // The second call must find the account of the first, so both bodies hold the same id.
    const HttpReply again = bed.PostAsService("/internal/HouseAccount", {{"Floor", "5000"}});
    EXPECT_EQ(again.Body, first.Body);
    // The floor is a level to fill up to, not an amount to add: after 1000 and then 5000 the
    // balance is 5000, not 6000.
    EXPECT_EQ(*bed.backend.service->Ledger().Balance(std::stoll(first.Body), Currency::Cash), Decimal(5000));
    EXPECT_EQ(bed.PostAsService("/internal/HouseAccount", {{"Floor", "lots"}}).Status, 400);
}

TEST(BackendHttpEmailPass, AMailedPassSignsInOnceWithTheWholeUserRecord) {
    BackendHttpTestBed bed;
    const std::string pass = RegisterAndGetPass(bed, "ada@example.com");
    ASSERT_FALSE(pass.empty());

    // Sent without the service key, because the pass itself proves who is asking. It travels in
    // the field named email.
    const HttpReply signedIn = bed.Post("/api/Emailpass", {{"email", pass}});
    ASSERT_EQ(signedIn.Status, 200) << signedIn.Body;
    // The start-up reads the body whole as the user record.
    const std::optional<JsonUtils::UserPojo> user = Json::Read<JsonUtils::UserPojo>(signedIn.Body);
    ASSERT_TRUE(user) << signedIn.Body;
    EXPECT_TRUE(user->IsActive);
    EXPECT_TRUE(user->IsEmailVerified);
    EXPECT_EQ(user->Email.value_or(""), "ada@example.com");
    ASSERT_TRUE(user->SessionKey && !user->SessionKey->empty());
    // The key in the record has to be one that the service accepts for this account, not just any
    // text.
    EXPECT_TRUE(bed.backend.service->SessionAccount(*user->UserId, *user->SessionKey));

    // Spent: the refusal is no record the start-up could store.
    const HttpReply replayed = bed.Post("/api/Emailpass", {{"email", pass}});
    EXPECT_EQ(replayed.Status, 403);
    EXPECT_FALSE(Json::Read<JsonUtils::UserPojo>(replayed.Body));
    // A text that cannot be a pass is a bad request (400), while a well-formed pass that no longer
    // counts is forbidden (403).
    EXPECT_EQ(bed.Post("/api/Emailpass", {{"email", std::string(200, 'a')}}).Status, 400);
    EXPECT_EQ(bed.Post("/api/Emailpass", {{"pass", pass}}).Status, 400);
    // A pass is taken only from a POST, never from the address of a GET.
    EXPECT_EQ(bed.Get("/api/Emailpass?email=" + pass).Status, 405);
}

TEST(BackendHttpPages, ResendEmailMailsAnUnconfirmedAccountWithinItsLimitAndEscapesTheAddress) {
    BackendHttpTestBed bed;
    RegisterAndGetPass(bed, "ada@example.com");
    // The registration has already sent a mail, so the test counts on from here.
    const size_t mails = bed.backend.Mails().size();
    bed.backend.clock.Advance(1);  // the outbox's files sort by the second they were written in

    const HttpReply sent = bed.Get("/Home/ResendEmail?e=ada%40example.com");
    ASSERT_EQ(sent.Status, 200);
    EXPECT_EQ(sent.Header("Content-Type"), "text/html; charset=utf-8");
    // One request, one mail. It is the newest in the outbox, which is why the pass below comes
    // from back().
    EXPECT_EQ(bed.backend.Mails().size(), mails + 1);
    const std::string pass =
        BackendServiceTestBed::LinkValue(bed.backend.Mails().back(), BackendService::VerifyEmailPath);
    EXPECT_EQ(bed.Post("/api/Emailpass", {{"email", pass}}).Status, 200) << "the new link works";

    // Confirmed now: nothing more is sent, and the page says the same.
    const HttpReply confirmed = bed.Get("/Home/ResendEmail?e=ada%40example.com");
    EXPECT_EQ(confirmed.Status, 200);
    // The page is the same whether a mail went out or not, so it does not tell a visitor the state
    // of an address.
    EXPECT_EQ(confirmed.Body, sent.Body);
    EXPECT_EQ(bed.backend.Mails().size(), mails + 1);

    // The value decodes to a script element in front of @x.com. The page may show it only escaped,
    // so the raw tag must not be in the body.
    const HttpReply echoed = bed.Get("/Home/ResendEmail?e=%3Cscript%3Ealert(1)%3C%2Fscript%3E%40x.com");
    EXPECT_EQ(echoed.Body.find("<script>"), std::string::npos);
    EXPECT_EQ(bed.Get("/Home/ResendEmail").Status, 400);
    // "%G0" is not a hex escape, so the query is refused before any address is looked up.
    EXPECT_EQ(bed.Get("/Home/ResendEmail?e=%G0").Status, 400);
}

TEST(BackendHttpPages, ResendEmailStopsAtThreeAnHour) {
    BackendHttpTestBed bed;
    RegisterAndGetPass(bed, "bob@example.com");
    const size_t mails = bed.backend.Mails().size();
    // With the registration's pass counted, two of the four requests send a mail and two send
    // nothing, yet all four answer 200.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bed.Get("/Home/ResendEmail?e=bob%40example.com").Status, 200);
    // The registration's pass counts as one of the hour's three.
    EXPECT_EQ(bed.backend.Mails().size(), mails + 2);
    // One second more than the hour puts all three earlier passes outside it, so the next request
    // sends again: 2 and 1 make the 3 below.
    bed.backend.clock.Advance(60 * 60 + 1);
    bed.Get("/Home/ResendEmail?e=bob%40example.com");
    EXPECT_EQ(bed.backend.Mails().size(), mails + 3);
}

TEST(BackendHttpPages, TheConfirmationLinkShowsAFormAndOnlyItsPostSpendsThePass) {
    BackendHttpTestBed bed;
    const std::string pass = RegisterAndGetPass(bed, "cy@example.com");
    // Mail programs may open a link before the reader does, so the GET only shows a form and
    // leaves the pass unspent.
    const HttpReply page = bed.Get("/Home/VerifyEmail?e=" + pass);
    ASSERT_EQ(page.Status, 200);
    EXPECT_NE(page.Body.find("method=\"post\""), std::string::npos);
    // The page's address contains the pass; this header keeps the browser from sending that
    // address on as the referrer.
    EXPECT_EQ(page.Header("Referrer-Policy"), "no-referrer");
    // Looked up in the store after the GET and before the POST, to show which of the two confirms.
    EXPECT_FALSE(bed.backend.service->AccountStore().FindByEmail("cy@example.com")->EmailVerified);

    EXPECT_EQ(bed.Post("/Home/VerifyEmail", {{"e", pass}}).Status, 200);
    EXPECT_TRUE(bed.backend.service->AccountStore().FindByEmail("cy@example.com")->EmailVerified);
    EXPECT_EQ(bed.Post("/Home/VerifyEmail", {{"e", pass}}).Status, 403);
    // The value decodes to a quote and a bracket that would close the attribute holding it,
    // followed by a tag; it has to come back escaped.
    EXPECT_EQ(bed.Get("/Home/VerifyEmail?e=%22%3E%3Cb%3E").Body.find("\"><b>"), std::string::npos);
}

TEST(BackendHttpPages, TheResetLinkSetsANewPasswordOnce) {
    BackendHttpTestBed bed;
    RegisterAndGetPass(bed, "di@example.com");
    bed.backend.Call(WebRpcConstants::FORGET_PASSWORD, {{"Email", "di@example.com"}}, std::nullopt);
    std::string pass;
    // The outbox also holds the confirmation mail, and the clock has not moved in between, so the
    // order of the two is not relied on. The loop takes the first mail that has a reset link.
    for (const std::string& mail : bed.backend.Mails()) {
        if (pass.empty()) pass = BackendServiceTestBed::LinkValue(mail, BackendService::ResetPasswordPath);
    }
    ASSERT_FALSE(pass.empty());

    EXPECT_EQ(bed.Get("/Home/ResetPassword?p=" + pass).Status, 200);
    // Two passwords that differ, and then one that is too short, are refused before the pass is
    // spent: the same pass still works in the third POST.
    EXPECT_EQ(bed.Post("/Home/ResetPassword", {{"p", pass}, {"password", "new-pass-1"}, {"again", "other"}}).Status,
              400);
    EXPECT_EQ(bed.Post("/Home/ResetPassword", {{"p", pass}, {"password", "short"}, {"again", "short"}}).Status, 400);
    EXPECT_EQ(
        bed.Post("/Home/ResetPassword", {{"p", pass}, {"password", "new-pass-1"}, {"again", "new-pass-1"}}).Status,
        200);
    EXPECT_EQ(
        bed.Post("/Home/ResetPassword", {{"p", pass}, {"password", "new-pass-2"}, {"again", "new-pass-2"}}).Status,
        403);

    // Signs in through the ordinary back-end call, to show that the password set on the page is
    // now the account's own.
    const BackendAnswer login = bed.backend.Call(WebRpcConstants::CREATE_PROFILE,
                                                 BackendServiceTestBed::WebMap("LOGIN", "di@example.com", "new-pass-1"),
                                                 std::nullopt);
    const auto user = BackendServiceTestBed::Read<JsonUtils::UserPojo>(login, true);
    EXPECT_TRUE(user && user->IsActive) << login.Answer;
}

TEST(BackendHttpPages, ThePrivacyPolicyAndThePaymentPageOpen) {
    BackendHttpTestBed bed;
    const HttpReply policy = bed.Get("/PrivacyPolicy/Index");
    EXPECT_EQ(policy.Status, 200);
    EXPECT_NE(policy.Body.find("<h1>Privacy policy</h1>"), std::string::npos);
    // The policy is there only to be read, so a POST gets 405 rather than the page.
    EXPECT_EQ(bed.Send("POST /PrivacyPolicy/Index HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n").Status, 405);

    const HttpReply payment = bed.Get("/Home/BuyChips?r=AB12CD34EF56");
    EXPECT_EQ(payment.Status, 200);
    EXPECT_NE(payment.Body.find("AB12CD34EF56"), std::string::npos);
    // A value in small letters, one that decodes to a tag before the code, and none at all. Only a
    // well-formed code gets as far as being shown on the page.
    for (const char* target : {"/Home/BuyChips?r=ab12", "/Home/BuyChips?r=%3Cb%3EAB12CD34EF", "/Home/BuyChips"})
        EXPECT_EQ(bed.Get(target).Status, 400) << target;
    EXPECT_EQ(bed.Get("/Home/Nothing").Status, 404);
}
}  // namespace
