/*
 * Turns one mail into a complete message file: it checks the header values, makes the folder
 * private, builds the text in memory, writes and syncs it under a dot name, then renames it. A
 * step that fails logs a line and returns false, so true means the file stands under its .eml
 * name. The body skips the header check and goes through CrLf instead.
 */
#include "backend/MailOutbox.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "backend/BackendTime.h"
#include "backend/SecureRandom.h"
#include "engine/Log.h"

namespace {
// A header value: printable ASCII on one line, so that nothing can add a header of its own.
bool IsHeaderValue(std::string_view value, bool mayBeEmpty) {
    if (value.empty()) return mayBeEmpty;
    for (const char c : value) {
        // Bytes beyond ASCII fail whether char is signed (they are negative, so below ' ') or
        // unsigned (they are above '~').
        if (c < ' ' || c > '~') return false;
    }
    return true;
}

std::string CrLf(std::string_view body) {
    std::string out;
    out.reserve(body.size() + body.size() / 32);
    for (const char c : body) {
        // Dropping each CR and adding one before each LF turns both "a\nb" and "a\r\nb" into
        // "a\r\nb"; a lone CR disappears.
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool WriteAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // write may take only part of the text, so the next round starts after the bytes already
        // taken.
        written += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

MailOutbox::MailOutbox(std::string folder, std::string from, const Clock& clock)
    : folder_(std::move(folder)), from_(std::move(from)), clock_(clock) {}

bool MailOutbox::Send(const Mail& mail) {
    if (!IsHeaderValue(mail.To, false) || !IsHeaderValue(mail.Subject, false) || !IsHeaderValue(mail.ReplyTo, true) ||
        !IsHeaderValue(from_, false)) {
        Log::Error("mail outbox: a mail with a malformed header was not written");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // An existing folder is no error for create_directories, so chmod also narrows one that was
    // made with wider rights.
    if (error || ::chmod(folder_.c_str(), 0700) != 0) {
        Log::Error("mail outbox: cannot use the folder ", folder_, ": ",
                   error ? error.message() : std::strerror(errno));
        return false;
    }
    const int64_t now = clock_.NowSeconds();
    const std::string id = SecureRandom::Token(16);
    std::string text = "From: " + from_ + "\r\nTo: " + mail.To + "\r\n";
    if (!mail.ReplyTo.empty()) text += "Reply-To: " + mail.ReplyTo + "\r\n";
    // The empty line after the last header ends the header block; what follows is body.
    text += "Subject: " + mail.Subject + "\r\nDate: " + BackendTime::MailDate(now) + "\r\nMessage-ID: <" + id +
            "@poker-backend>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
            "Content-Transfer-Encoding: 8bit\r\n\r\n" +
            CrLf(mail.Body);

    // The random id keeps two mails of the same second apart.
    const std::string name = std::to_string(now) + "-" + id;
    const std::string temporary = folder_ + "/." + name + ".tmp";
    const std::string final = folder_ + "/" + name + ".eml";
    // O_EXCL refuses a name that exists instead of overwriting it.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Error("mail outbox: cannot create a mail file in ", folder_, ": ", std::strerror(errno));
        return false;
    }
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Closed even when writing failed, so the descriptor is not leaked. The rename waits for both
    // results, because the final name may appear only once the bytes are synced.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), final.c_str()) != 0) {
        Log::Error("mail outbox: writing a mail file in ", folder_, " failed: ", std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    Log::Info("mail outbox: wrote ", name, ".eml (", mail.Subject, ")");
    return true;
}
