/*
 * Runs one picture-file request at a time over D-Bus as a chain of asynchronous calls. Choose
 * fetches the session bus if it has none yet, Ask subscribes to the answer signal and then calls
 * OpenFile, and Responded turns that signal into an outcome. Finish closes the request by queueing
 * its callback, and a Poll hands the queue out after iterating GLib's default context. A non-empty
 * `done` in the shared State marks a request as open, and the GIO callbacks check it before they
 * act on the state.
 */
#include "engine/platform/PortalFileChooser.h"

#include <gio/gio.h>

#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/RandomHex.h"

namespace {
constexpr const char* Service = "org.freedesktop.portal.Desktop";
constexpr const char* ObjectPath = "/org/freedesktop/portal/desktop";
constexpr int MaxDispatchesPerPoll = 64;
}  // namespace

// Shared with GIO's callbacks, which hold it weakly: a chooser destroyed meanwhile is not reached.
struct PortalFileChooser::State {
    GCancellable* cancellable = nullptr;
    GDBusConnection* connection = nullptr;
    guint subscription = 0;
    std::string handle;  // the request object listened on
    std::string title;
    Done done;
    std::vector<std::pair<Done, std::pair<Outcome, std::string>>> ready;

    // Cancelling makes the calls in flight complete with an error, so their callbacks still run
    // and free their weak references. The connection goes last, because unsubscribing needs it.
    ~State() {
        if (cancellable) {
            g_cancellable_cancel(cancellable);
            g_object_unref(cancellable);
        }
        Unsubscribe();
        if (connection) g_object_unref(connection);
    }

    void Unsubscribe() {
        if (subscription && connection) g_dbus_connection_signal_unsubscribe(connection, subscription);
        subscription = 0;
    }

    // Ends the open request but only queues its callback. The connection stays for the next
    // request, while the cancellable is made anew each time. `done` is cleared by hand because a
    // moved-from std::function need not be empty, and Open() reads it.
    void Finish(Outcome outcome, std::string path = "") {
        Unsubscribe();
        if (cancellable) {
            g_object_unref(cancellable);
            cancellable = nullptr;
        }
        ready.emplace_back(std::move(done), std::make_pair(outcome, std::move(path)));
        done = nullptr;
    }
};

namespace {
using State = PortalFileChooser::State;
using Outcome = PortalFileChooser::Outcome;

// GIO's callbacks carry a heap copy of a weak reference to the state.
using WeakState = std::weak_ptr<State>;

// For callbacks that run once: it frees the heap copy and returns null when the chooser is gone.
std::shared_ptr<State> Take(gpointer data) {
    auto* weak = static_cast<WeakState*>(data);
    auto state = weak->lock();
    delete weak;
    return state;
}

void Responded(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) {
    // The subscription owns this reference and frees it when it is removed, so it is only locked
    // here, not taken.
    auto state = static_cast<WeakState*>(data)->lock();
    if (!state || !state->done) return;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) return state->Finish(Outcome::Failed);
    guint32 response = 2;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    std::string path;
    const gchar** uris = nullptr;
    // "^a&s" allocates only the array. The strings stay inside `results`, so they are read before
    // it is released, and g_free on the array is enough.
    if (response == 0 && g_variant_lookup(results, "uris", "^a&s", &uris) && uris && uris[0]) {
        GFile* file = g_file_new_for_uri(uris[0]);
        // A URI without a local path gives null, which leaves `path` empty and ends as Failed even
        // though the player chose something.
        if (gchar* local = g_file_get_path(file)) {
            path = local;
            g_free(local);
        }
        g_object_unref(file);
    }
    g_free(uris);
    g_variant_unref(results);
    if (response == 1) return state->Finish(Outcome::Cancelled);
    if (response != 0 || path.empty()) return state->Finish(Outcome::Failed);
    state->Finish(Outcome::Chosen, path);
}

void Subscribe(const std::shared_ptr<State>& state, const std::string& handle) {
    // Drops the previous subscription first, so at most one request object is listened to.
    state->Unsubscribe();
    state->handle = handle;
    state->subscription = g_dbus_connection_signal_subscribe(
        state->connection, Service, "org.freedesktop.portal.Request", "Response", handle.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, Responded, new WeakState(state),
        [](gpointer data) { delete static_cast<WeakState*>(data); });
}

void Called(GObject* source, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    // Taken before the reply is looked at, so the weak reference is freed on the error path too.
    auto state = Take(data);
    if (!reply) {
        if (state && state->done && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            // These errors mean that no portal offers this call, so the answer is Unavailable and
            // the caller can turn to another chooser. Other errors, such as a time-out, become
            // Failed.
            const bool missing = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                                 g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
                                 g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD) ||
                                 g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_INTERFACE) ||
                                 g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT);
            Log::Info("picture picker: the desktop portal cannot choose: ", error->message);
            state->Finish(missing ? Outcome::Unavailable : Outcome::Failed);
        }
        g_error_free(error);
        return;
    }
    // An older portal may name another request object than the one asked for.
    const gchar* handle = nullptr;
    g_variant_get(reply, "(&o)", &handle);
    // `done` is already empty if the answer signal was handled before this reply, and then nothing
    // is left to listen for. The handle points into `reply`, which must live until Subscribe has
    // copied it.
    if (state && state->done && handle && state->handle != handle) Subscribe(state, handle);
    g_variant_unref(reply);
}

GVariant* Options(const std::string& token) {
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    for (const char* glob : {"*.png", "*.jpg", "*.jpeg", "*.PNG", "*.JPG", "*.JPEG"}) {
        g_variant_builder_add(&patterns, "(us)", 0u, glob);
    }
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    // The finished builder yields a floating reference that the enclosing value takes over, so
    // nothing here is unreferenced by hand.
    g_variant_builder_add(&filters, "(s@a(us))", "Pictures", g_variant_builder_end(&patterns));
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
    g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    return g_variant_builder_end(&options);
}

void Ask(const std::shared_ptr<State>& state) {
    // The portal answers on a request object named after our bus name and a token of ours;
    // listening before asking means the answer cannot come first.
    std::string sender = g_dbus_connection_get_unique_name(state->connection);
    // A bus name such as ":1.42" becomes "1_42", which gives the path ".../request/1_42/poker_..."
    // ending in the token. The same token goes into the options, or the portal would answer on
    // another object.
    if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    const std::string token = "poker_" + RandomHex(8);
    Subscribe(state, std::string(ObjectPath) + "/request/" + sender + "/" + token);
    // The default time-out (-1) covers only the reply that carries the handle. The player may take
    // longer, since the choice itself arrives through the Response signal.
    g_dbus_connection_call(state->connection, Service, ObjectPath, "org.freedesktop.portal.FileChooser", "OpenFile",
                           g_variant_new("(ss@a{sv})", "", state->title.c_str(), Options(token)), G_VARIANT_TYPE("(o)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, state->cancellable, Called, new WeakState(state));
}

void GotBus(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &error);
    auto state = Take(data);
    if (!connection) {
        if (state && state->done && !g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            Log::Info("picture picker: no session bus: ", error->message);
            state->Finish(Outcome::Unavailable);
        }
        g_error_free(error);
        return;
    }
    // The chooser went away while the bus was being fetched. No state takes over the new
    // connection reference, so it is given back here.
    if (!state || !state->done) {
        g_object_unref(connection);
        return;
    }
    state->connection = connection;
    Ask(state);
}

// FALSE keeps an iteration from waiting, and the loop stops once nothing was dispatched or the
// limit is reached. Other sources attached to the default context run here as well.
void Dispatch() {
    for (int i = 0; i < MaxDispatchesPerPoll && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}
}  // namespace

PortalFileChooser::PortalFileChooser() : state_(std::make_shared<State>()) {}

PortalFileChooser::~PortalFileChooser() {
    // The state goes first: its destructor cancels the calls, and the callbacks dispatched next
    // find their weak references expired.
    state_.reset();
    // Lets GIO hand back what it holds for the calls cancelled just now.
    Dispatch();
}

// Turns false as soon as the request finishes, which can be before its callback has run.
bool PortalFileChooser::Open() const { return static_cast<bool>(state_->done); }

void PortalFileChooser::Choose(const std::string& title, Done done) {
    // The refusal is queued like any other answer and leaves the open request untouched.
    if (state_->done) {
        state_->ready.emplace_back(std::move(done), std::make_pair(Outcome::Failed, std::string()));
        return;
    }
    state_->done = std::move(done);
    state_->title = title;
    state_->cancellable = g_cancellable_new();
    if (state_->connection) {
        Ask(state_);
    } else {
        g_bus_get(G_BUS_TYPE_SESSION, state_->cancellable, GotBus, new WeakState(state_));
    }
}

void PortalFileChooser::Poll() {
    Dispatch();
    // Moved to a local list because a callback may call Choose, which can append to the member
    // list. Such an answer waits for the next Poll, and the loop no longer touches the state.
    auto ready = std::move(state_->ready);
    state_->ready.clear();
    for (auto& [done, outcome] : ready) {
        if (done) done(outcome.first, outcome.second);
    }
}
