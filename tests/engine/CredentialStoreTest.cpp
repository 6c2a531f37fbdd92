// Credential storage through the real secret service (run inside scripts/with-keyring.sh, which
// provides a private session bus and an unlocked keyring) and through the in-memory double.
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "engine/platform/SecretServiceCredentialStore.h"
#include "tests/support/ReexecChild.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/LogCapture.h"

namespace {
// Polls until `done`. The fake answers within a few polls. The real store's replies come over
// D-Bus, so between polls it waits in a blocking GLib iteration, which wakes when one arrives; a
// guard timer bounds the wait if none ever does.
bool PollUntil(CredentialStore& store, const std::function<bool()>& done) {
    if (dynamic_cast<FakeCredentialStore*>(&store)) {
        // Gives up after 100 polls, so a fake that never answers fails the test instead of hanging
        // it.
        for (int polls = 0; polls < 100 && !done(); ++polls) store.Poll();
        return done();
    }
    bool expired = false;
    // The timer lives in the default GLib context, the same one the loop below iterates, so it can
    // also wake a blocked wait.
    const guint guard = g_timeout_add_seconds(
        20, [](gpointer flag) { return *static_cast<bool*>(flag) = true, G_SOURCE_REMOVE; }, &expired);
    // One poll comes before any blocking, so an answer that is already waiting is delivered
    // without needing a D-Bus event.
    store.Poll();
    while (!done() && !expired) {
        g_main_context_iteration(nullptr, TRUE);
        store.Poll();
    }
    // A timer that fired has removed itself, and removing it twice would make GLib complain. One
    // that has not fired must go, because it points at a local variable of this function.
    if (!expired) g_source_remove(guard);
    return done();
}

// An empty result means that no answer came in time, while false means that the store answered
// with a failure. Tests compare with true or false, so a timeout matches neither.
std::optional<bool> StoreAndWait(CredentialStore& store, const std::string& name, const std::string& secret) {
    std::optional<bool> ok;
    store.Store(name, secret, [&](bool result) { ok = result; });
    PollUntil(store, [&] { return ok.has_value(); });
    return ok;
}

std::optional<bool> EraseAndWait(CredentialStore& store, const std::string& name) {
    std::optional<bool> ok;
    store.Erase(name, [&](bool result) { ok = result; });
    PollUntil(store, [&] { return ok.has_value(); });
    return ok;
}

// Outer nothing: no answer came; inner nothing: no secret.
using Reply = std::optional<std::optional<std::string>>;
// The outer optional is filled and the inner one is empty: an answer came and said there is no
// secret. A plain empty Reply would instead mean silence.
const Reply kNoSecret{std::in_place};

Reply ReadAndWait(CredentialStore& store, const std::string& name) {
    Reply answer;
    store.Read(name, [&](std::optional<std::string> secret) { answer = std::move(secret); });
    PollUntil(store, [&] { return answer.has_value(); });
    return answer;
}

// Parallel test processes share one keyring: every entry name is made unique to this process.
std::string UniqueName(const std::string& base) { return "test-" + base + "-" + std::to_string(getpid()); }

// True when some regular file under `root` (outside `skip`) contains `needle`.
bool AnyFileContains(const std::filesystem::path& root, const std::string& needle,
                     const std::filesystem::path& skip = {}) {
    // Passing an error code keeps the walk from throwing when a file vanishes or cannot be read,
    // which can happen in a live home directory.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error) break;
        if (!skip.empty() && it->path() == skip) {
            // Without this the walk would skip the entry itself but still descend into the
            // directory.
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(error)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (content.find(needle) != std::string::npos) return true;
    }
    return false;
}

struct FakeFactory {
    std::unique_ptr<CredentialStore> Make() { return std::make_unique<FakeCredentialStore>(); }
};
struct SecretServiceFactory {
    std::unique_ptr<CredentialStore> Make() { return std::make_unique<SecretServiceCredentialStore>(); }
};

// Runs each test below once per factory, so the fake and the real store must behave alike. Names
// taken through Name() are remembered and erased afterwards, which keeps the shared keyring clean
// even when an assertion stops a test early.
template <typename Factory>
class CredentialStoreContract : public ::testing::Test {
protected:
    void TearDown() override {
        // The answer is ignored on purpose: some names were never stored or are erased already,
        // and erasing those counts as success.
        for (const auto& name : used_) EraseAndWait(*store, name);
    }
    std::string Name(const std::string& base) { return used_.emplace_back(UniqueName(base)); }

    Factory factory;
    // Declared after `factory` because members are initialised in order of declaration and this
    // one calls it.
    std::unique_ptr<CredentialStore> store = factory.Make();

private:
    std::vector<std::string> used_;
};

using Implementations = ::testing::Types<FakeFactory, SecretServiceFactory>;
TYPED_TEST_SUITE(CredentialStoreContract, Implementations);

TYPED_TEST(CredentialStoreContract, StoreReadEraseRoundTrip) {
    CredentialStore& store = *this->store;
    const std::string name = this->Name("web_login_Pass");
    // A plain word, then text with non-ASCII characters and quotes, then 4096 bytes, to catch
    // trouble with encoding, escaping and length. All three reuse one name, so each round also
    // stores again after an erase.
    const std::string secrets[] = {"hunter2", "pässwörd ₹ ♠ \"quoted\" 'x'", std::string(4096, 'k')};
    for (const auto& secret : secrets) {
        SCOPED_TRACE(secret.substr(0, 30));
        ASSERT_EQ(StoreAndWait(store, name, secret), true);
        EXPECT_EQ(ReadAndWait(store, name), Reply(secret));
        EXPECT_EQ(EraseAndWait(store, name), true);
        EXPECT_EQ(ReadAndWait(store, name), kNoSecret) << "erased secrets stay gone";
    }
}

TYPED_TEST(CredentialStoreContract, OverwriteKeepsTheLatestAndNamesAreSeparate) {
    CredentialStore& store = *this->store;
    const std::string first = this->Name("first"), second = this->Name("second");
    ASSERT_EQ(StoreAndWait(store, first, "old"), true);
    // Storing under a name already in use must replace the secret, not add a second entry that a
    // later read might find.
    ASSERT_EQ(StoreAndWait(store, first, "new"), true);
    ASSERT_EQ(StoreAndWait(store, second, "other"), true);
    EXPECT_EQ(ReadAndWait(store, first), Reply("new"));

    ASSERT_EQ(EraseAndWait(store, first), true);
    EXPECT_EQ(ReadAndWait(store, first), kNoSecret);
    // Erasing the first name must not take the second along, which a lookup matching too broadly
    // would do.
    EXPECT_EQ(ReadAndWait(store, second), Reply("other"));
}

TYPED_TEST(CredentialStoreContract, UnknownNamesReadAsNothingAndEraseSucceeds) {
    CredentialStore& store = *this->store;
    const std::string name = this->Name("never-stored");
    EXPECT_EQ(ReadAndWait(store, name), kNoSecret);
    EXPECT_EQ(EraseAndWait(store, name), true);
}

TYPED_TEST(CredentialStoreContract, CallbacksComeOnlyFromPollAndMayChainRequests) {
    CredentialStore& store = *this->store;
    const std::string name = this->Name("chained");
    int delivered = 0;
    Reply chainedRead;
    store.Store(name, "s3cret", [&](bool ok) {
        ++delivered;
        EXPECT_TRUE(ok);
        // Starts a request while the store is in the middle of delivering answers, so the store
        // has to cope with new requests during Poll. The answer to this read must wait for a later
        // moment.
        store.Read(name, [&](std::optional<std::string> secret) { chainedRead = std::move(secret); });
        EXPECT_FALSE(chainedRead.has_value()) << "a request made from a callback also answers later";
    });
    store.Read(this->Name("missing"), [&](std::optional<std::string>) { ++delivered; });
    store.Erase(this->Name("missing-too"), [&](bool) { ++delivered; });
    EXPECT_EQ(delivered, 0) << "no callback from inside a request";

    // The three counted callbacks are the store, the read and the erase made directly here; the
    // chained read is not counted and is awaited separately.
    ASSERT_TRUE(PollUntil(store, [&] { return delivered == 3 && chainedRead.has_value(); }));
    EXPECT_EQ(chainedRead, Reply("s3cret"));
}

TEST(CredentialFakeStore, UnavailableStoresNothingAndKeepsWhatItHad) {
    FakeCredentialStore store;
    ASSERT_EQ(StoreAndWait(store, "web_login_Pass", "kept"), true);
    store.SetAvailable(false);
    EXPECT_EQ(StoreAndWait(store, "web_login_Pass", "new"), false);
    // While unavailable, a read still answers, and with "no secret", so callers are not left
    // waiting. The value stored earlier is back once the store is available again.
    EXPECT_EQ(ReadAndWait(store, "web_login_Pass"), kNoSecret);
    EXPECT_EQ(EraseAndWait(store, "web_login_Pass"), false);
    store.SetAvailable(true);
    EXPECT_EQ(ReadAndWait(store, "web_login_Pass"), Reply("kept"));
}

TEST(CredentialSecretService, TheSecretReachesNoLogLineAndNoFileOutsideTheKeyring) {
    // The process id makes the text unique to this run, so the file search cannot hit what another
    // test process wrote.
    const std::string secret = "Zq8-unique-secret-" + std::to_string(getpid());
    const std::string name = UniqueName("no-trace");
    // Debug lines are let through as well, so that a secret leaked only in detailed logging is
    // also caught. The level is put back at the end for the tests that follow in this process.
    Log::SetMinimumLevel(LogLevel::Debug);
    {
        LogCapture log;
        SecretServiceCredentialStore store;
        ASSERT_EQ(StoreAndWait(store, name, secret), true);
        EXPECT_EQ(ReadAndWait(store, name), Reply(secret));
        for (const auto& line : log.Lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // The keyring daemon's own files are its business (their form depends on the keyring's
        // password); any other file holding the secret would be a clear-text fallback.
        const std::filesystem::path home = std::getenv("HOME");
        EXPECT_FALSE(AnyFileContains(home, secret, home / ".local/share/keyrings"));
        // This test does not use the fixture, so it has to remove its own entry.
        EraseAndWait(store, name);
    }
    Log::SetMinimumLevel(LogLevel::Info);
}

TEST(CredentialSecretService, ASecretWithANulIsRefusedRatherThanCutShort) {
    SecretServiceCredentialStore store;
    const std::string name = UniqueName("nul");
    LogCapture log;
    // The length is given explicitly because a string built from the bare literal would end at the
    // NUL: 3 letters, the NUL and 3 letters make 7 bytes.
    EXPECT_EQ(StoreAndWait(store, name, std::string("abc\0def", 7)), false);
    // Shows that the entry was not stored as "abc" either, which would later pass for a valid
    // secret.
    EXPECT_EQ(ReadAndWait(store, name), kNoSecret);
    EXPECT_TRUE(log.Contains(name, LogLevel::Warning));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.find("def"), std::string::npos) << line;
}

TEST(CredentialSecretService, DestroyedWithRequestsInFlightNeverCallsBack) {
    const std::string name = UniqueName("in-flight");
    // Declared outside the block so that it is still alive if a callback did arrive after the
    // store was destroyed.
    bool called = false;
    {
        SecretServiceCredentialStore store;
        store.Store(name, "late", [&](bool) { called = true; });
        store.Read(name, [&](std::optional<std::string>) { called = true; });
    }
    // A later store's polling runs the cancelled requests' completions.
    SecretServiceCredentialStore next;
    ReadAndWait(next, name);
    // The abandoned store request may have reached the service before it was cancelled, so the
    // entry is erased to leave nothing in the keyring.
    EraseAndWait(next, name);
    EXPECT_FALSE(called);
}

// Tells the child process which directory to search for a leaked secret.
constexpr const char* kScratchVariable = "POKER_TEST_SCRATCH";

// Runs with a session bus address that leads nowhere and a HOME of its own.
int UseStoreWithoutService() {
    // Runs in a child process outside any gtest test, so failures are counted and printed here,
    // and the exit code carries the verdict to the parent.
    const std::string secret = "no-service-secret-value";
    int failures = 0;
    auto check = [&](bool good, const char* what) {
        if (!good) {
            ++failures;
            std::cout << "FAILED: " << what << std::endl;
        }
    };
    Log::SetMinimumLevel(LogLevel::Debug);
    LogCapture log;
    {
        SecretServiceCredentialStore store;
        bool failedAnswered = false;
        store.Store("web_login_Pass", secret, [&](bool) { failedAnswered = true; });
        check(!failedAnswered, "a failing request called back from inside the request");
        // This first request has to discover that the service cannot be reached, and that
        // discovery must still end in an answer rather than in silence.
        check(PollUntil(store, [&] { return failedAnswered; }), "the failed store was never answered");
        // Now known to be unavailable: answered without asking the bus, still never from inside.
        bool refusedAnswered = false;
        // Nothing waits for this answer; the polling done for the next requests may deliver it, so
        // the flag has to stay in scope until the store is gone.
        store.Store("web_login_Pass", secret, [&](bool) { refusedAnswered = true; });
        check(!refusedAnswered, "a refused request called back from inside the request");

        check(StoreAndWait(store, "web_login_Pass", secret) == false, "a store succeeded");
        check(ReadAndWait(store, "web_login_Pass") == kNoSecret, "a read found something");
        check(EraseAndWait(store, "web_login_Pass") == false, "an erase claimed success");
    }
    int unavailableLines = 0;
    for (const auto& line : log.Lines()) {
        // The comparison counts as 0 or 1, so this adds one for each matching line.
        unavailableLines += line.find("secret service is unavailable") != std::string::npos;
        check(line.find(secret) == std::string::npos, "the secret was logged");
    }
    // Five requests fail in this run, and the log should mention the missing service once, not
    // five times.
    check(unavailableLines == 1, "not exactly one line saying the secret service is unavailable");
    check(!AnyFileContains(std::getenv(kScratchVariable), secret), "the secret was written to a file");
    // The captured lines are printed so that they appear in the parent's failure message.
    for (const auto& line : log.Lines()) std::cout << "log: " << line << std::endl;
    return failures == 0 ? 0 : 1;
}
// Registers the function during static initialisation; the name must match the one passed to
// ReexecChild::Run below.
[[maybe_unused]] const bool servesNoService = ReexecChild::Serve("credential-no-service", &UseStoreWithoutService);

TEST(CredentialSecretService, WithoutAServiceNothingIsRememberedAndOneLineSaysSo) {
    ScopedTempDir scratch;
    // HOME and the runtime directory of the child point here. Both lie inside the scratch
    // directory, so whatever the child writes there falls within its own search for the secret.
    std::filesystem::create_directory(scratch.Path() / "home");
    const ReexecChild::Result child = ReexecChild::Run(
        "credential-no-service", {"DBUS_SESSION_BUS_ADDRESS=unix:path=" + scratch.File("no-bus-here"),
                                  "HOME=" + scratch.File("home"), "XDG_RUNTIME_DIR=" + scratch.File("home"),
                                  "XDG_DATA_HOME", "XDG_CONFIG_HOME", "DISPLAY",
                                  std::string(kScratchVariable) + "=" + scratch.Path().string()});
    EXPECT_FALSE(child.timedOut);
    // Exit code 0 means that every check in the child held; otherwise its output names the ones
    // that failed.
    EXPECT_TRUE(child.exited && child.exitCode == 0) << child.output;
}
}  // namespace
