/*
 * Drives the portal file chooser over a real D-Bus session bus, with FakePortal answering in place
 * of the desktop's portal. The fixture takes a file lock first, then a test sets up the fake and
 * lastly the chooser, and polls until the callback has run. GDBus calls the fake's method handler
 * from the main context of the thread that registered it, here the test's own, so the fake answers
 * only while that context is being iterated. Nothing here needs a second thread of the test's own.
 */
#include "engine/platform/PortalFileChooser.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <sys/file.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/Picture.h"
#include "engine/platform/DesktopPicturePicker.h"
#include "tests/support/ScopedTempDir.h"

namespace {
// GDBus checks an incoming call's arguments against this description before it runs the handler,
// so Called can unpack two strings and a dictionary without checking their types again.
constexpr const char* PortalXml = R"(<node><interface name="org.freedesktop.portal.FileChooser">
  <method name="OpenFile"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method></interface></node>)";

// The desktop portal's file chooser on the test's session bus, on a connection of its own: it
// answers each OpenFile on the request object the caller's token names, with `response` and `uri`.
class FakePortal {
public:
    FakePortal() {
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!address) return;
        // g_bus_get_sync would return the connection shared by the whole process. A private one
        // has a unique name of its own and can be closed in the destructor without cutting off
        // other users of the shared one.
        connection_ =
            g_dbus_connection_new_for_address_sync(address,
                                                   GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                                                   nullptr, nullptr, nullptr);
        g_free(address);
        if (!connection_) return;
        node_ = g_dbus_node_info_new_for_xml(PortalXml, nullptr);
        static const GDBusInterfaceVTable vtable{&FakePortal::Called, nullptr, nullptr, {}};
        registration_ = g_dbus_connection_register_object(connection_, "/org/freedesktop/portal/desktop",
                                                          node_->interfaces[0], &vtable, this, nullptr, nullptr);
        // The name is requested only once the object is registered, so a caller that finds the
        // name also finds the method. With flags of 0 the bus queues a request for a name already
        // taken: it answers 1 when this connection now owns the name and 2 when it is waiting in
        // the queue.
        GVariant* owned = g_dbus_connection_call_sync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u),
                                                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                                                      nullptr);
        if (owned) {
            guint32 result = 0;
            g_variant_get(owned, "(u)", &result);
            g_variant_unref(owned);
            // Tests run in parallel on one session bus: a fake portal of another test may hold the
            // name, and this one queues until that test lets go of it.
            ready_ = result == 1 || (result == 2 && WaitForName());
        }
    }
    // Asks the bus every 10 ms who owns the name and compares the answer with this connection's
    // unique name. After 1000 tries, so at least ten seconds, it gives up and the portal stays not
    // ready.
    bool WaitForName() {
        const std::string self = g_dbus_connection_get_unique_name(connection_);
        for (int tries = 0; tries < 1000; ++tries) {
            GVariant* owner = g_dbus_connection_call_sync(
                connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                g_variant_new("(s)", "org.freedesktop.portal.Desktop"), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
                -1, nullptr, nullptr);
            bool mine = false;
            if (owner) {
                // "&s" borrows the text from `owner`, so the comparison has to come before the
                // unref.
                const gchar* name = nullptr;
                g_variant_get(owner, "(&s)", &name);
                mine = self == name;
                g_variant_unref(owner);
            }
            if (mine) return true;
            g_usleep(10'000);
        }
        return false;
    }
    // Unregistering comes first because the registration holds a pointer to this object. Closing
    // the connection then makes the bus give up the name, which passes to the next connection in
    // the queue. Whatever the constructor did not get to is still null or zero and is skipped.
    ~FakePortal() {
        if (registration_) g_dbus_connection_unregister_object(connection_, registration_);
        if (node_) g_dbus_node_info_unref(node_);
        if (connection_) {
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
    }

    // The constructor does not throw when the bus or the name cannot be had, so a test has to
    // check this before it relies on the portal.
    bool Ready() const { return ready_; }

    // The code sent with the Response signal: 0 for a choice that was made, 1 for a cancelled
    // dialog.
    guint32 response = 0;
    // While this is empty, the results carry no "uris" entry at all.
    std::string uri;
    // The title and token are those of the latest OpenFile call, kept for the tests to check.
    std::string title;
    std::string token;

private:
    // Answers the call with the path of a request object, then at once sends the outcome as a
    // Response signal on that path. No dialog is involved, so both are sent from within this one
    // handler.
    static void Called(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* portal = static_cast<FakePortal*>(data);
        const gchar* parent = nullptr;
        const gchar* title = nullptr;
        GVariant* options = nullptr;
        // The "&s" strings belong to `parameters`, but "@a{sv}" hands over a reference, so
        // `options` must be released. The token points into `options` and is therefore copied
        // before that.
        g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
        portal->title = title;
        const gchar* token = nullptr;
        if (g_variant_lookup(options, "handle_token", "&s", &token)) portal->token = token;
        g_variant_unref(options);
        // Follows the portal's rule for request paths: a sender of ":1.42" loses its colon and
        // becomes "1_42", and the token follows as the last part. The caller can work out the same
        // path beforehand and listen on it before it calls, so even an immediate Response is not
        // missed.
        std::string name = sender + 1;
        for (char& c : name) c = c == '.' ? '_' : c;
        const std::string handle = "/org/freedesktop/portal/desktop/request/" + name + "/" + portal->token;
        // This call takes over the invocation and the new variant, so neither is released here.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
        if (!portal->uri.empty()) {
            const gchar* uris[] = {portal->uri.c_str(), nullptr};
            g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris, -1));
        }
        // Addressed to the caller alone, and sent after the method's reply on the same connection,
        // so it arrives after that reply.
        g_dbus_connection_emit_signal(connection, sender, handle.c_str(), "org.freedesktop.portal.Request", "Response",
                                      g_variant_new("(u@a{sv})", portal->response, g_variant_builder_end(&results)),
                                      nullptr);
    }

    GDBusConnection* connection_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    guint registration_ = 0;
    bool ready_ = false;
};

struct PortalFileChooserTest : ::testing::Test {
    // The portal's name is one per session bus, and the tests of a run share the bus: one test at
    // a time owns it (or checks that nobody does), across the test processes run in parallel.
    int lock = -1;

    void SetUp() override {
        if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "no session bus (scripts/with-keyring.sh gives one)";
        const std::string path = (std::filesystem::temp_directory_path() / "poker-portal-tests.lock").string();
        lock = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0) << path;
        // Blocks until the process that holds the lock lets go. The kernel also drops the lock
        // when its holder dies, so a crashed test cannot leave the others waiting; the file itself
        // may stay behind.
        ASSERT_EQ(flock(lock, LOCK_EX), 0);
    }
    void TearDown() override {
        // TearDown also runs after SetUp has skipped the test, and then there is no descriptor to
        // close.
        if (lock >= 0) close(lock);  // closing lets go of the lock
    }
    // Polls until `done` holds, for at most five seconds: the bus is real.
    template <typename Poll, typename Done>
    static bool PollUntil(Poll poll, Done done) {
        // The steady clock keeps the limit at five seconds even if the system time is changed
        // meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    using Outcome = PortalFileChooser::Outcome;
    // Runs one choice to its end and returns what the callback was given, or nothing if the time
    // ran out, which the callers' ASSERT_TRUE then reports.
    std::optional<std::pair<Outcome, std::string>> Choose(PortalFileChooser& chooser) {
        std::optional<std::pair<Outcome, std::string>> answer;
        chooser.Choose("Pick Image", [&](Outcome outcome, const std::string& path) { answer.emplace(outcome, path); });
        // The callback must not run from inside Choose, only later, while polling.
        EXPECT_FALSE(answer);
        PollUntil([&] { chooser.Poll(); }, [&] { return answer.has_value(); });
        return answer;
    }
};
}  // namespace

TEST_F(PortalFileChooserTest, ChosenFileCancelAndAMissingPortal) {
    // With this service file installed, the bus would start the real portal as soon as its name is
    // called, so the missing portal can be tested only without it. That part also has to come
    // before FakePortal takes the name.
    const bool activatable =
        std::filesystem::exists("/usr/share/dbus-1/services/org.freedesktop.portal.Desktop.service");
    if (!activatable) {
        PortalFileChooser chooser;
        const auto answer = Choose(chooser);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->first, Outcome::Unavailable);
    }
    FakePortal portal;
    ASSERT_TRUE(portal.Ready());
    PortalFileChooser chooser;
    // The URI's %20 must come back as a space in the plain path.
    portal.uri = "file:///tmp/holiday%20photo.png";
    auto answer = Choose(chooser);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->first, Outcome::Chosen);
    EXPECT_EQ(answer->second, "/tmp/holiday photo.png");
    EXPECT_EQ(portal.title, "Pick Image");
    EXPECT_TRUE(portal.token.starts_with("poker_"));

    portal.response = 1;
    portal.uri.clear();
    answer = Choose(chooser);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->first, Outcome::Cancelled);

    portal.response = 0;
    portal.uri = "https://elsewhere.example/a.png";  // no local file
    answer = Choose(chooser);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->first, Outcome::Failed);
}

TEST_F(PortalFileChooserTest, DesktopPickerWritesThePortalsChoiceAndAChooserGoneMeanwhileIsNotReached) {
    FakePortal portal;
    ASSERT_TRUE(portal.Ready());
    ScopedTempDir folder;
    const std::string photo = folder.File("photo.png");
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before the portal offers it.
    std::ofstream(photo, std::ios::binary) << *Picture::Filled(1600, 400, 0xFF102030)->EncodePng();
    portal.uri = "file://" + photo;
    DesktopPicturePicker picker(folder.File("data"), folder.File("no-zenity"));
    std::optional<PicturePickAnswer> answer;
    picker.Pick({}, [&](const PicturePickAnswer& given) { answer = given; });
    ASSERT_TRUE(PollUntil([&] { picker.Poll(); }, [&] { return answer.has_value(); }));
    EXPECT_EQ(answer->failure, "");
    EXPECT_EQ(answer->path, folder.File("data") + "/sPiker.png");
    std::ifstream in(answer->path, std::ios::binary);
    auto written = Picture::Decode(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(written);
    // The picture was 1600 x 400; scaled by 0.64 to a longer side of 1024, its height becomes 256.
    EXPECT_EQ(written->Width(), 1024);
    EXPECT_EQ(written->Height(), 256);

    bool called = false;
    {
        PortalFileChooser gone;
        gone.Choose("Pick Image", [&](Outcome, const std::string&) { called = true; });
    }
    // The chooser was destroyed with its request still open, and its Poll went with it. Iterating
    // the default context directly for at least 200 ms gives the call and its Response time to
    // arrive, when a callback left behind would show.
    for (int i = 0; i < 200; ++i) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(called);
}
