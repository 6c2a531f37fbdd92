/*
 * Runs the curl-backed HTTP client against a small server on the loopback address, over real
 * sockets. A test sets the server's reply or behaviour, sends through the fixture and then polls
 * server and client in turn on its own thread until the expected answers have been recorded. The
 * recurring rule is that a request ends in at most one callback, made from a later Poll and not
 * from Send, and in none once it is cancelled or its client destroyed. Extra polling rounds follow
 * where a second callback would be a failure.
 */
#include "engine/platform/CurlHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "tests/engine/LoopbackHttpServer.h"
#include "tests/support/ScopedTempDir.h"

namespace {
// GoogleTest builds a new fixture for each test, so answers, server counters and pending transfers
// start empty every time.
class CurlHttpClientTest : public ::testing::Test {
protected:
    // Sends `request` and records every callback.
    HttpClient::RequestId Send(HttpRequest request) {
        // The response is copied, so a test can inspect it after the Poll that delivered it has
        // returned.
        return client.Send(std::move(request), [this](const HttpResponse& response) { answers.push_back(response); });
    }
    // The default limit is 8 << 20 = 8388608 bytes. The default time-out of 10 seconds is longer
    // than the five of PollUntil, so a stuck transfer fails the test there instead of passing as
    // an ordinary time-out answer.
    HttpClient::RequestId Get(const std::string& url, size_t maxBodyBytes = 8 << 20, double timeout = 10) {
        HttpRequest request;
        request.url = url;
        request.maxBodyBytes = maxBodyBytes;
        request.timeoutSeconds = timeout;
        return Send(std::move(request));
    }
    // Polls client and server until `done` holds, for at most five seconds of real time: the
    // transfers run over real sockets.
    bool PollUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the clock, so one that already holds returns true without
        // a poll.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            server.Poll();
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A few more rounds, so that a second callback would have come.
    void PollMore() {
        for (int i = 0; i < 20; ++i) {
            server.Poll();
            client.Poll();
        }
    }

    LoopbackHttpServer server;
    CurlHttpClient client;
    std::vector<HttpResponse> answers;
};
}  // namespace

// A 404 still counts as transferred: the flag says that the HTTP exchange completed, while the
// status is left for the caller to judge.
TEST_F(CurlHttpClientTest, GetDeliversStatusTypeAndBodyOnceFromALaterPoll) {
    server.reply = LoopbackHttpServer::Reply(404, "image/png", "missing");
    Get(server.Address() + "/uploads/avatar/a.png?t=5");
    EXPECT_TRUE(answers.empty());  // never from inside Send
    ASSERT_TRUE(PollUntil([&] { return !answers.empty(); }));
    PollMore();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].transferred);
    EXPECT_EQ(answers[0].status, 404);
    EXPECT_EQ(answers[0].contentType, "image/png");
    EXPECT_EQ(answers[0].body, "missing");
    EXPECT_EQ(client.Pending(), 0u);
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_TRUE(server.requests[0].starts_with("GET /uploads/avatar/a.png?t=5 HTTP/1.1\r\n"));
}

TEST_F(CurlHttpClientTest, PostSendsItsBodyAndHeaders) {
    HttpRequest request;
    request.method = "POST";
    request.url = server.Address() + "/api/UpdateandSaveImagePath";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // %2B and %3D are an escaped plus and equals sign. The client must pass them on untouched,
    // since a bare plus in form data would be read as a space.
    request.body = "UserId=7&Image=a%2Bb%3D";
    Send(std::move(request));
    ASSERT_TRUE(PollUntil([&] { return !answers.empty(); }));
    ASSERT_EQ(server.requests.size(), 1u);
    const std::string& sent = server.requests[0];
    EXPECT_TRUE(sent.starts_with("POST /api/UpdateandSaveImagePath HTTP/1.1\r\n"));
    EXPECT_NE(sent.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    // The blank line ends the headers, so this match shows that the body follows them directly and
    // that nothing comes after it.
    EXPECT_TRUE(sent.ends_with("\r\n\r\nUserId=7&Image=a%2Bb%3D"));
}

TEST_F(CurlHttpClientTest, SilentServerNeverHoldsAPollAndTimesOutOnce) {
    server.behaviour = LoopbackHttpServer::Behaviour::Silent;
    Get(server.Address() + "/slow", 1 << 20, 0.5);
    ASSERT_TRUE(PollUntil([&] { return !server.requests.empty(); }));
    // Polls that waited for the answer would each take until the time-out and end the transfer.
    for (int i = 0; i < 50; ++i) client.Poll();
    // Fifty polls without a sleep should take far less than the 0.5 second time-out, so the
    // transfer must still be open here.
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(client.Pending(), 1u);
    ASSERT_TRUE(PollUntil([&] { return !answers.empty(); }));
    PollMore();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0].transferred);
    EXPECT_FALSE(answers[0].error.empty());
}

TEST_F(CurlHttpClientTest, DroppedConnectionAndClosedPortEndInOneFailure) {
    server.behaviour = LoopbackHttpServer::Behaviour::Drop;
    Get(server.Address() + "/drop");
    ASSERT_TRUE(PollUntil([&] { return answers.size() == 1; }));
    EXPECT_FALSE(answers[0].transferred);
    EXPECT_FALSE(answers[0].error.empty());

    std::string closed;
    {
        // The inner scope yields an address that was just in use and whose server is gone again,
        // so the next connection finds no listener.
        LoopbackHttpServer gone;
        closed = gone.Address();
    }
    Get(closed + "/");
    ASSERT_TRUE(PollUntil([&] { return answers.size() == 2; }));
    PollMore();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1].transferred);
    // No response line ever arrived, so the status stays 0.
    EXPECT_EQ(answers[1].status, 0);
}

TEST_F(CurlHttpClientTest, BodyOverTheLimitIsRefusedWithOrWithoutALength) {
    const std::string big(5000, 'x');
    // The second reply has no Content-Length, so its size shows only as the bytes arrive and the
    // limit has to be enforced during the transfer as well as from the headers.
    const std::string replies[] = {
        LoopbackHttpServer::Reply(200, "image/png", big),
        "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n" + big,  // ends with the connection
    };
    for (const auto& reply : replies) {
        answers.clear();
        server.reply = reply;
        Get(server.Address() + "/big", 1000);
        ASSERT_TRUE(PollUntil([&] { return !answers.empty(); }));
        PollMore();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].transferred);
        // A refused body is not handed over in part: the first 1000 bytes are dropped too.
        EXPECT_TRUE(answers[0].body.empty());
        EXPECT_NE(answers[0].error.find("larger than 1000 bytes"), std::string::npos) << answers[0].error;
    }
    answers.clear();
    server.reply = LoopbackHttpServer::Reply(200, "image/png", big);
    // The limit is inclusive: 5000 bytes pass a limit of 5000.
    Get(server.Address() + "/big", 5000);
    ASSERT_TRUE(PollUntil([&] { return !answers.empty(); }));
    EXPECT_TRUE(answers[0].transferred);
    EXPECT_EQ(answers[0].body.size(), 5000u);
}

TEST_F(CurlHttpClientTest, RefusedRequestsAnswerOnceFromPollAndConnectNowhere) {
    ScopedTempDir folder;
    const std::string file = folder.File("secret.txt");
    std::ofstream(file) << "secret";
    std::vector<HttpRequest> refused(6);
    refused[0].url = "file://" + file;  // a local file without asking for one
    refused[1].url = "ftp://127.0.0.1/x";
    refused[2].url = "gopher://127.0.0.1/x";
    refused[3].url = server.Address() + "/";
    refused[3].localFile = true;  // a local file from a web address
    refused[4].url = server.Address() + "/";
    // The line break inside the value would start a second header line if it were sent as it
    // stands.
    refused[4].headers = {{"X-Name", "a\r\nInjected: yes"}};
    refused[5].url = server.Address() + "/";
    refused[5].method = "DELETE";
    for (auto& request : refused) Send(std::move(request));
    EXPECT_TRUE(answers.empty());
    // Refused requests count as pending until a Poll has delivered their failure, just like real
    // transfers.
    EXPECT_EQ(client.Pending(), refused.size());
    PollMore();
    ASSERT_EQ(answers.size(), refused.size());
    for (const auto& answer : answers) {
        EXPECT_FALSE(answer.transferred);
        EXPECT_FALSE(answer.error.empty());
        EXPECT_EQ(answer.body.find("secret"), std::string::npos);
    }
    // Three of the requests name this running server and PollMore polls it, so a count of zero
    // shows that they were turned down before any connection was made.
    EXPECT_EQ(server.accepted, 0);
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(CurlHttpClientTest, LocalFileIsReadOnlyWhenAskedFor) {
    ScopedTempDir folder;
    const std::string file = folder.File("picked.png");
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the client reads them.
    std::ofstream(file, std::ios::binary) << "pixels";
    HttpRequest request;
    request.url = "file://" + file;
    request.localFile = true;
    Send(std::move(request));
    HttpRequest missing;
    missing.url = "file://" + folder.File("none.png");
    missing.localFile = true;
    Send(std::move(missing));
    ASSERT_TRUE(PollUntil([&] { return answers.size() == 2; }));
    EXPECT_TRUE(answers[0].transferred);
    // A file has no HTTP status of its own. A successful read is answered with 200, so callers can
    // treat it like a web answer.
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].body, "pixels");
    EXPECT_FALSE(answers[1].transferred);
}

TEST_F(CurlHttpClientTest, RedirectToALocalFileIsNotFollowed) {
    ScopedTempDir folder;
    const std::string file = folder.File("secret.txt");
    std::ofstream(file) << "secret";
    // The address asked for is a plain web one; only the server's Location header points to the
    // local file, so a check of the request alone would not catch it.
    server.reply =
        "HTTP/1.1 302 Found\r\nLocation: file://" + file + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    Get(server.Address() + "/moved");
    ASSERT_TRUE(PollUntil([&] { return !answers.empty(); }));
    EXPECT_FALSE(answers[0].transferred);
    EXPECT_EQ(answers[0].body.find("secret"), std::string::npos);
}

TEST_F(CurlHttpClientTest, CancelledOrDestroyedTransfersNeverCallBack) {
    server.behaviour = LoopbackHttpServer::Behaviour::Silent;
    const auto cancelled = Get(server.Address() + "/a");
    ASSERT_TRUE(PollUntil([&] { return server.requests.size() == 1; }));
    // Cancelling twice, or with an id that was not handed out, must do nothing. Pending drops to
    // zero at once, with no Poll in between.
    client.Cancel(cancelled);
    client.Cancel(cancelled);
    client.Cancel(12345);
    EXPECT_EQ(client.Pending(), 0u);
    // Cancelling must also close the socket, which the server notices only when it is polled.
    ASSERT_TRUE(PollUntil([&] { return server.closedByClient == 1; }));
    {
        CurlHttpClient shortLived;
        bool called = false;
        HttpRequest request;
        request.url = server.Address() + "/b";
        shortLived.Send(std::move(request), [&](const HttpResponse&) { called = true; });
        // One poll gets the transfer going, so the destructor has one under way to drop.
        shortLived.Poll();
        EXPECT_FALSE(called);
    }
    PollMore();
    EXPECT_TRUE(answers.empty());
}

TEST_F(CurlHttpClientTest, CallbackMaySendAndCancelDuringPoll) {
    server.reply = LoopbackHttpServer::Reply(200, "text/plain", "one");
    // Declared before the callback that captures it by reference. The callback runs in a later
    // Poll, by which time the Get below has stored the real id.
    HttpClient::RequestId second = 0;
    HttpRequest first;
    first.url = server.Address() + "/1";
    client.Send(std::move(first), [&](const HttpResponse& response) {
        answers.push_back(response);
        client.Cancel(second);
        Get(server.Address() + "/3");
    });
    second = Get(server.Address() + "/2", 8 << 20);
    // The two answers are those of /1 and of /3, which is sent from inside the callback; /2 is
    // cancelled there and must stay silent.
    ASSERT_TRUE(PollUntil([&] { return answers.size() == 2; }));
    PollMore();
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(client.Pending(), 0u);
}
