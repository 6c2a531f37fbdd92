// The pages players open in the browser: from the game (the address confirmation sent again, the
// privacy policy) and from the mails (address confirmation, password reset, payment page). Every
// text from the request is escaped before it is echoed; the one-time passes stay in the form, and
// a pass is spent only by the form's POST, so a mail scanner that opens the link spends nothing.
#include "backend/BackendHttpHandler.h"
#include "backend/BuyChipsRequests.h"
#include "backend/HtmlPage.h"

namespace {
using BackendHttpResponses::Html;

// A missing field and an empty one both come back as "", so one empty() test at the caller covers
// both.
std::string Field(const HttpForm::Fields& form, const char* name) {
    const auto found = form.find(name);
    return found == form.end() ? std::string() : found->second;
}

// The common page for a plain outcome: one title and one paragraph, with the status chosen by the
// caller.
BackendHttpResponse Message(int status, const char* title, const std::string& text) {
    return Html(status, HtmlPage::Write(title, HtmlPage::Paragraph(text)));
}

BackendHttpResponse Malformed() { return Message(400, "Request not understood", "This link is not complete."); }

// A form that posts `field` = `value` back to `action`, with `inputs` (HTML) before its button.
std::string PostForm(const char* action, const char* field, const std::string& value, const std::string& inputs,
                     const char* button) {
    // Only the value is escaped. The action, field name, inputs and button go in as they are, so
    // callers must pass fixed text or finished HTML for them.
    return std::string("<form method=\"post\" action=\"") + action + "\"><input type=\"hidden\" name=\"" + field +
           "\" value=\"" + HtmlPage::Escape(value) + "\">" + inputs + "<button type=\"submit\">" + button +
           "</button></form>";
}

// Tests the form only: the exact length, with capitals and digits. Lower-case letters are refused,
// not converted.
bool IsReference(const std::string& text) {
    if (text.size() != BuyChipsRequests::ReferenceLength) return false;
    for (const char c : text) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}
}  // namespace

BackendHttpResponse BackendHttpHandler::ResendEmailPage(const BackendHttpRequest& request, const Target& target) {
    const std::optional<HttpForm::Fields> form = FormOf(request, target);
    // Here "e" is an e-mail address, while VerifyEmailPage() reads a pass from a field of the same
    // name. An empty address is left for the service to answer.
    if (!form || form->count("e") == 0) return Malformed();
    const std::string& email = form->at("e");
    const BackendAnswer answer = service_.ResendAddressConfirmation(email);
    if (answer.ReturnCode != 0) return Message(answer.ReturnCode, "Confirmation mail", answer.Answer);
    return Html(200, HtmlPage::Write("Confirmation mail",
                                     HtmlPage::Paragraph("Address: " + email) + HtmlPage::Paragraph(answer.Answer)));
}

BackendHttpResponse BackendHttpHandler::PrivacyPolicyPage() {
    const std::string body =
        HtmlPage::Paragraph(
            "This game keeps what it needs to run your account: your name and nickname, your e-mail "
            "address when you sign in with one, your picture, your chips and their history, and "
            "the type and token of the device you play on.") +
        HtmlPage::Paragraph(
            "Passwords are kept only as salted hashes, session keys and mailed links only as "
            "digests. Other players at your table see your nickname, picture and chips.") +
        HtmlPage::Paragraph(
            "Nothing is sold or given to anyone else. To have your account removed, write to the "
            "operator of this server from the address you signed up with.");
    return Html(200, HtmlPage::Write("Privacy policy", body));
}

// Serves two steps at one address. The GET takes the pass from the query and puts it in a hidden
// field; the button posts it back, and FormOf() then finds it in the body under the same name.
BackendHttpResponse BackendHttpHandler::VerifyEmailPage(const BackendHttpRequest& request, const Target& target) {
    const std::optional<HttpForm::Fields> form = FormOf(request, target);
    if (!form || Field(*form, "e").empty()) return Malformed();
    const std::string pass = Field(*form, "e");
    // Anything but a POST stops here, so a HEAD request leaves the pass unspent too.
    if (request.Method != "POST") {
        return Html(200, HtmlPage::Write("Confirm your e-mail address",
                                         HtmlPage::Paragraph("Press the button to confirm your address.") +
                                             PostForm("/Home/VerifyEmail", "e", pass, "", "Confirm my address")));
    }
    // The same service call as the client's own mailed-pass sign-in. On success its answer is
    // dropped and a fixed text shown, so the sign-in data does not reach the browser page.
    const BackendAnswer answer = service_.SignInWithPass(pass);
    if (answer.ReturnCode != 0) return Message(answer.ReturnCode, "Address not confirmed", answer.Answer);
    return Message(200, "Address confirmed", "Thank you. You can now sign in in the game with your e-mail address.");
}

BackendHttpResponse BackendHttpHandler::ResetPasswordPage(const BackendHttpRequest& request, const Target& target) {
    const std::optional<HttpForm::Fields> form = FormOf(request, target);
    if (!form || Field(*form, "p").empty()) return Malformed();
    const std::string pass = Field(*form, "p");
    // The length limits and "required" are enforced by the browser alone. On the server this page
    // compares the two entries and leaves every other judgement of the password to
    // ResetPassword().
    const std::string inputs =
        "<p><label>New password<br><input type=\"password\" name=\"password\" minlength=\"6\" maxlength=\"128\" "
        "autocomplete=\"new-password\" required></label></p><p><label>Again<br><input type=\"password\" "
        "name=\"again\" autocomplete=\"new-password\" required></label></p>";
    // Shows the form again with the same pass in its hidden field, so the player can correct an
    // entry without opening the mailed link again.
    const auto page = [&](int status, const std::string& note) {
        return Html(status, HtmlPage::Write("Choose a new password",
                                            (note.empty() ? std::string() : HtmlPage::Paragraph(note)) +
                                                PostForm("/Home/ResetPassword", "p", pass, inputs, "Set password")));
    };
    if (request.Method != "POST") return page(200, "");
    const std::string password = Field(*form, "password");
    // Compared before the service is called, so a typing slip does not use the pass. If both
    // fields are missing they are equal as "", and the empty password goes on to the service.
    if (password != Field(*form, "again")) return page(400, "The two passwords differ.");
    const BackendAnswer answer = service_.ResetPassword(pass, password);
    // A 400 brings the form back with the service's reason, for another try. Other refusals, such
    // as a 403, end on a page without a form.
    if (answer.ReturnCode == 400) return page(400, answer.Answer);
    if (answer.ReturnCode != 0) return Message(answer.ReturnCode, "Password not changed", answer.Answer);
    return Message(200, "Password changed", answer.Answer);
}

BackendHttpResponse BackendHttpHandler::BuyChipsPage(const BackendHttpRequest& request, const Target& target) {
    const std::optional<HttpForm::Fields> form = FormOf(request, target);
    // The reference is judged by its form and not looked up, and only capitals and digits can
    // reach the text below.
    if (!form || !IsReference(Field(*form, "r"))) return Malformed();
    return Message(200, "Buy chips",
                   "We have your request " + Field(*form, "r") +
                       ". Our team will write to the e-mail address you gave, with the chips on offer and how to "
                       "pay. Please quote this reference.");
}
