/*
 * Runs the back end's web server and a raw HTTP client on one thread, so nothing moves on the
 * server's side unless the client pumps it. A request is written to a non-blocking loopback
 * socket, and whenever the socket has no room or no data, the wait loops call the pump, which
 * polls the server. Received bytes collect in a buffer that outlives a single read, from which
 * responses are cut one at a time, so kept and pipelined connections work. The bed's request
 * helpers build the text and open a fresh connection for each request.
 */
#include "tests/backend/BackendHttpTestBed.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "backend/HttpForm.h"

namespace {
// The limit holds for one Write or one Fill, not for a whole test: each piece of data that arrives
// starts a new wait.
constexpr std::chrono::seconds kWaitLimit{10};

std::string Lower(std::string text) {
    // `tolower` is undefined for negative values, which a plain char may hold, hence the unsigned
    // parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

// A missing header and an empty one both give an empty string. The name may be in any case because
// Read stores the names in lower case.
std::string HttpReply::Header(const std::string& name) const {
    const auto found = Headers.find(Lower(name));
    return found == Headers.end() ? std::string() : found->second;
}

// The socket turns non-blocking only after the connect, which would otherwise return at once as
// unfinished and be taken for a failure. From then on it must not block, because a blocked call
// would also stop the server on this thread. After a failed connect `closed_` is set, so reads end
// immediately.
RawHttpConnection::RawHttpConnection(uint16_t port, std::function<void()> pump) : pump_(std::move(pump)) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Loopback connects complete in the kernel's backlog, before the server accepts.
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) closed_ = true;
    ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
}

RawHttpConnection::~RawHttpConnection() {
    if (socket_ >= 0) ::close(socket_);
}

bool RawHttpConnection::Write(const std::string& bytes) {
    size_t sent = 0;
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (sent < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        // A send may take only part of the bytes, so the loop goes on from `sent`. MSG_NOSIGNAL
        // turns a write to a closed connection into an error instead of a signal that would end
        // the test program.
        const ssize_t wrote = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<size_t>(wrote);
            continue;
        }
        if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        pump_();
    }
    return sent == bytes.size();
}

// Gives true as soon as some bytes have been added to the buffer. False means closed or timed out,
// and only a close sets `closed_`, which is how ClosedByServer tells them apart.
bool RawHttpConnection::Fill() {
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (!closed_ && std::chrono::steady_clock::now() < deadline) {
        char chunk[65536];
        const ssize_t got = ::recv(socket_, chunk, sizeof chunk, 0);
        if (got > 0) {
            buffer_.append(chunk, static_cast<size_t>(got));
            return true;
        }
        // A reset counts as a close just like an orderly end of the stream.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            closed_ = true;
            return false;
        }
        pump_();
        // Waits at most 1 ms for data, which keeps the loop from spinning and still returns to the
        // pump soon.
        pollfd readable{socket_, POLLIN, 0};
        ::poll(&readable, 1, 1);
    }
    return false;
}

HttpReply RawHttpConnection::Read(bool head) {
    HttpReply reply;
    size_t end = std::string::npos;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos) {
        if (!Fill()) return reply;
    }
    const std::string header = buffer_.substr(0, end);
    buffer_.erase(0, end + 4);
    size_t line = header.find("\r\n");
    const std::string status = header.substr(0, line);
    // "HTTP/1.1 200" is 12 characters long and its code starts at offset 9. A shorter status line
    // leaves the status at 0.
    if (status.size() < 12) return reply;
    reply.Status = std::atoi(status.c_str() + 9);
    // `line` stands on the break before each field. In "HTTP/1.1 200 OK\r\nA: b" it is 15, so the
    // field starts at 17; no further break follows, so the field runs to the end and the loop
    // stops.
    while (line != std::string::npos) {
        const size_t next = header.find("\r\n", line + 2);
        const std::string field =
            header.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
        const size_t colon = field.find(':');
        if (colon != std::string::npos) {
            std::string value = field.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            // When a name is repeated, the last value wins.
            reply.Headers[Lower(field.substr(0, colon))] = value;
        }
        line = next;
    }
    const size_t length =
        head || reply.Status == 100
            ? 0
            : std::stoul(reply.Header("Content-Length").empty() ? "0" : reply.Header("Content-Length"));
    // If the connection ends early, the body keeps what did arrive, and the status and headers
    // stay valid.
    while (buffer_.size() < length) {
        if (!Fill()) break;
    }
    reply.Body = buffer_.substr(0, std::min(length, buffer_.size()));
    // Removes this body only; what follows belongs to the next response.
    buffer_.erase(0, reply.Body.size());
    return reply;
}

// Bytes read on the way to the close stay in the buffer. A connection left open gives false once a
// wait passes with no data.
bool RawHttpConnection::ClosedByServer() {
    while (Fill()) {
    }
    return closed_;
}

// The limits are small so that tests can exceed them cheaply. A picture of the full 16 KiB becomes
// 21848 characters of base64, which still fits the 64 KiB body.
BackendWebServer::Settings BackendHttpTestBed::Defaults() {
    BackendWebServer::Settings settings;
    settings.Handler.ServiceKey = ServiceKey;
    settings.Server.maxBodyBytes = 64u << 10;
    settings.Handler.MaxPictureBytes = 16u << 10;
    return settings;
}

// The picture folder and the public address are set here whatever the caller passed; the other
// settings are kept.
BackendHttpTestBed::BackendHttpTestBed(BackendWebServer::Settings settings) {
    pictureFolder = backend.dir.File("pictures");
    settings.Handler.PictureFolder = pictureFolder;
    // Mails keep the test bed's address, which its link reader looks for.
    settings.PublicAddress = BackendServiceTestBed::PublicAddress;
    // Port 0 lets the system choose a free port, which Port() then reports. The server works on
    // the bed's own service, and `web` is declared after `backend` so that it is destroyed first.
    BackendWebServer::Started started = BackendWebServer::Start(*backend.service, std::move(settings), "127.0.0.1", 0);
    if (!started) {
        ADD_FAILURE() << started.Error();
        return;
    }
    web = std::move(started.Value());
}

std::unique_ptr<RawHttpConnection> BackendHttpTestBed::Connect() {
    // The pump refers to this bed, so a connection must not be used after the bed is gone.
    return std::make_unique<RawHttpConnection>(Port(), [this] { Pump(); });
}

HttpReply BackendHttpTestBed::Send(const std::string& raw, bool head) {
    auto connection = Connect();
    if (!connection->Write(raw)) return HttpReply{};
    return connection->Read(head);
}

HttpReply BackendHttpTestBed::Get(const std::string& target) {
    return Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// Fields go out in the map's order, sorted by name: a=1 and b=2 become "a=1&b=2".
std::string BackendHttpTestBed::FormOf(const std::map<std::string, std::string>& form) {
    std::string body;
    for (const auto& [name, value] : form) {
        if (!body.empty()) body += '&';
        body += HttpForm::Encode(name) + "=" + HttpForm::Encode(value);
    }
    return body;
}

HttpReply BackendHttpTestBed::Post(const std::string& path, const std::map<std::string, std::string>& form,
                                   const std::string& headers) {
    // The body is built first because Content-Length has to count its encoded bytes, not the raw
    // values.
    const std::string body = FormOf(form);
    return Send("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + headers +
                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\n\r\n" + body);
}

HttpReply BackendHttpTestBed::PostAsService(const std::string& path, const std::map<std::string, std::string>& form) {
    return Post(path, form, std::string("X-Service-Key: ") + ServiceKey + "\r\n");
}

size_t BackendHttpTestBed::UploadCount() const {
    // With an error code, a folder that doesn't exist gives a count of 0 instead of an exception,
    // as when nothing has been uploaded yet.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(pictureFolder) / BackendHttpHandler::UploadFolder;
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}
