#pragma once
// The mails the back end sends (address confirmations, password resets, buy-chips requests),
// written as RFC 5322 message files into an outbox folder, since there is no mail server. One file
// per mail, readable by the back end's user only (mails carry one-time links), written whole under
// a temporary name before it gets its ".eml" name, so a reader never sees half a mail.
#include <string>

#include "backend/Clock.h"

class MailOutbox {
public:
    struct Mail {
        std::string To;
        std::string Subject;  // printable ASCII
        std::string Body;     // UTF-8; lines end in "\n"
        std::string ReplyTo;  // optional
    };

    MailOutbox(std::string folder, std::string from, const Clock& clock);

    // False, with a log line, when the mail cannot be written or a header is not one plain line.
    bool Send(const Mail& mail);
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    std::string from_;
    const Clock& clock_;
};
