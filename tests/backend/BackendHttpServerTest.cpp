// The back end's HTTP server on a loopback socket: what breaks the protocol or a limit is refused
// before any end point sees it; connections are kept for the next request, and limited.
#include <gtest/gtest.h>

#include "net/WebRpcConstants.h"
#include "tests/backend/BackendHttpTestBed.h"

namespace {
TEST(BackendHttpServer, MalformedRequestsGet400AndTheirConnectionCloses) {
    BackendHttpTestBed bed;
    // The first three break the request line or a header, the next two state a contradictory or
    // negative length. In the last one the headers are well formed and the fault is in the body:
    // "zz" is no hexadecimal chunk size.
    for (const std::string& raw : {
             std::string("GARBAGE\r\n\r\n"),
             std::string("GET /PrivacyPolicy/Index HTTP/9.9\r\n\r\n"),
             std::string("GET /PrivacyPolicy/Index HTTP/1.1\r\nNo colon here\r\n\r\n"),
             std::string("POST /api/Emailpass HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nContent-Length: 7\r\n\r\n"),
             std::string("POST /api/Emailpass HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n"),
             std::string("POST /api/Emailpass HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n"),
         }) {
        // Each case needs a connection of its own, since the server closes it after the 400.
        auto connection = bed.Connect();
        ASSERT_TRUE(connection->Write(raw));
        const HttpReply reply = connection->Read();
        EXPECT_EQ(reply.Status, 400) << raw;
        EXPECT_TRUE(connection->ClosedByServer()) << raw;
    }
    // Well-formed HTTP with a target that is no path: the end points refuse it.
    EXPECT_EQ(bed.Send("GET relative HTTP/1.1\r\nHost: x\r\n\r\n").Status, 400);
}

TEST(BackendHttpServer, AnOversizedHeaderOrBodyIsRefusedUnread) {
    BackendHttpTestBed bed;
    // 80 KiB in a single header field, sent with no body, so only the header limit can be what
    // refuses it.
    const std::string big(80u << 10, 'a');
    const HttpReply header = bed.Send("GET /PrivacyPolicy/Index HTTP/1.1\r\nHost: x\r\nX-Big: " + big + "\r\n\r\n");
    EXPECT_EQ(header.Status, 431);

    // Stated too long: refused at the header, before the body comes.
    auto stated = bed.Connect();
    ASSERT_TRUE(
        stated->Write("POST /api/Emailpass HTTP/1.1\r\nHost: x\r\nContent-Type: "
                      "application/x-www-form-urlencoded\r\nContent-Length: 999999999\r\n\r\n"));
    // Not one body byte has been written at this point, so the answer can only rest on the stated
    // length.
    EXPECT_EQ(stated->Read().Status, 413);
    EXPECT_TRUE(stated->ClosedByServer());

    // Sent in chunks past the limit: refused, and the guest it would make is not made.
    std::string chunked =
        "POST /api/CreateProfile HTTP/1.1\r\nHost: x\r\nX-Service-Key: " + std::string(BackendHttpTestBed::ServiceKey) +
        "\r\nContent-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n";
    // The guest's form is complete before the padding field starts. A server that acted on the
    // part within the limit would therefore have all it needs to make the guest.
    const std::string form = BackendHttpTestBed::FormOf(BackendServiceTestBed::GuestMap("chunked-device")) + "&Pad=";
    char size[16];
    // Chunk sizes are written in hexadecimal: a form of 200 bytes would get the line "c8".
    std::snprintf(size, sizeof size, "%zx\r\n", form.size());
    chunked += size + form + "\r\n";
    // 70 chunks of 0x400 bytes are 71680 bytes, over the bed's body limit of 65536. Together with
    // the form, the limit is passed by the 64th of them.
    for (int i = 0; i < 70; ++i) chunked += "400\r\n" + std::string(0x400, 'p') + "\r\n";
    chunked += "0\r\n\r\n";
    auto connection = bed.Connect();
    // The result is left unasserted because the server may refuse and close before everything is
    // written.
    connection->Write(chunked);
    EXPECT_EQ(connection->Read().Status, 413);
    EXPECT_FALSE(bed.backend.service->AccountStore().FindGuest("chunked-device"));
}

TEST(BackendHttpServer, AKeptConnectionAnswersRequestAfterRequest) {
    BackendHttpTestBed bed;
    auto connection = bed.Connect();
    const std::string get = "GET /PrivacyPolicy/Index HTTP/1.1\r\nHost: x\r\n\r\n";
    // Two requests in one write, the second pipelined, then a third later.
    ASSERT_TRUE(connection->Write(get + get));
    // Both responses may arrive in one piece. Read takes just the first from the buffer and leaves
    // the rest for the next call.
    EXPECT_EQ(connection->Read().Status, 200);
    EXPECT_EQ(connection->Read().Status, 200);
    ASSERT_TRUE(connection->Write("GET /Home/Nothing HTTP/1.1\r\nHost: x\r\n\r\n"));
    // An unknown path is an ordinary answer, unlike a malformed request, so the connection stays
    // usable after it.
    EXPECT_EQ(connection->Read().Status, 404);
    ASSERT_TRUE(connection->Write("GET /PrivacyPolicy/Index HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    EXPECT_EQ(connection->Read().Status, 200);
    EXPECT_TRUE(connection->ClosedByServer());
}

TEST(BackendHttpServer, ABodyAfterExpectContinueIsAskedFor) {
    BackendHttpTestBed bed;
    auto connection = bed.Connect();
    const std::string body = "email=0123";
    ASSERT_TRUE(
        connection->Write("POST /api/Emailpass HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Type: "
                          "application/x-www-form-urlencoded\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n"));
    // Read treats a 100 as having no body and removes only its header block, so the final response
    // is still there for the next Read. The body is held back until this interim answer has come.
    EXPECT_EQ(connection->Read().Status, 100);
    ASSERT_TRUE(connection->Write(body));
    EXPECT_EQ(connection->Read().Status, 403) << "the pass is no pass, but the request was read whole";
}

TEST(BackendHttpServer, ConnectionsOverTheLimitAreClosedAtOnce) {
    BackendWebServer::Settings settings = BackendHttpTestBed::Defaults();
    settings.Server.maxConnectionsPerAddress = 2;
    BackendHttpTestBed bed(settings);
    auto first = bed.Connect();
    auto second = bed.Connect();
    ASSERT_TRUE(first->Write("GET /PrivacyPolicy/Index HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(second->Write("GET /PrivacyPolicy/Index HTTP/1.1\r\nHost: x\r\n\r\n"));
    // Connecting succeeds before the server has accepted anything. Waiting for both answers makes
    // sure the first two hold their places before the third one arrives.
    EXPECT_EQ(first->Read().Status, 200);
    EXPECT_EQ(second->Read().Status, 200);
    auto third = bed.Connect();
    // The third connect succeeds as well; the refusal shows only as a close once the server is
    // pumped and gets to it.
    EXPECT_TRUE(third->ClosedByServer());
    EXPECT_EQ(bed.web->Server().ConnectionCount(), 2u);

    first.reset();
    // The server learns of the closed socket only while it is polled, so it is pumped until the
    // count drops, at most 100 times so that a failure can't hang the test.
    for (int i = 0; i < 100 && bed.web->Server().ConnectionCount() > 1; ++i) bed.Pump();
    auto fourth = bed.Connect();
    ASSERT_TRUE(fourth->Write("GET /PrivacyPolicy/Index HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_EQ(fourth->Read().Status, 200) << "a closed connection frees its place";
}
}  // namespace
