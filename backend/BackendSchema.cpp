/*
 * Builds the back end's database in numbered steps: the tables, indexes and triggers first, then
 * the catalogue rows, then the avatars and the buy-chips requests. Each step is a function that
 * takes the open database and returns whether it succeeded, and Steps() hands the list out in
 * order. The order matters, since a later step relies on tables an earlier one made. Many of the
 * data rules sit in the SQL itself as CHECKs, unique indexes and triggers, so a write that breaks
 * one fails whichever code issued it.
 */
#include "backend/BackendSchema.h"

#include "backend/BackendDatabase.h"
#include "backend/CatalogueSeed.h"

namespace {
// Amounts are decimal texts (never REAL); a balance or a holding can never be negative, and the
// ledger can only grow.
bool CreateTables(BackendDatabase& database) {
    // Some rules here are easy to miss. The index on device_id covers guests alone, so one device
    // can have a single guest account and still appear on several e-mail accounts. In the ledger,
    // SQLite counts NULLs as distinct in a UNIQUE constraint: entries with a NULL once_reference
    // may repeat, while a filled one must equal reference and can occur once per reason, so a
    // second booking of the same pair fails. A ledger amount may start with '-', unlike
    // balance_after, balances and holdings. The CHECK on bonus_schedule's id keeps it to a single
    // row.
    return database.Execute(R"sql(
CREATE TABLE accounts (
    id INTEGER PRIMARY KEY,
    player_id TEXT NOT NULL UNIQUE,
    kind TEXT NOT NULL CHECK (kind IN ('guest', 'email', 'facebook')),
    name TEXT NOT NULL,
    nickname TEXT NOT NULL,
    email TEXT NOT NULL DEFAULT '',
    email_verified INTEGER NOT NULL DEFAULT 0 CHECK (email_verified IN (0, 1)),
    password_hash TEXT,
    facebook_id TEXT,
    device_id TEXT NOT NULL,
    device_type TEXT NOT NULL DEFAULT '',
    device_token TEXT NOT NULL DEFAULT '',
    picture TEXT NOT NULL DEFAULT '',
    level INTEGER NOT NULL DEFAULT 1,
    blocked INTEGER NOT NULL DEFAULT 0 CHECK (blocked IN (0, 1)),
    block_message TEXT NOT NULL DEFAULT '',
    session_digest TEXT,
    session_started_at INTEGER,
    created_at INTEGER NOT NULL,
    CHECK (kind != 'guest' OR device_id != ''),
    CHECK (kind != 'email' OR (email != '' AND password_hash IS NOT NULL)),
    CHECK (kind != 'facebook' OR facebook_id IS NOT NULL)
) STRICT;
CREATE UNIQUE INDEX accounts_guest_device ON accounts (device_id) WHERE kind = 'guest';
CREATE UNIQUE INDEX accounts_email ON accounts (email) WHERE kind = 'email';
CREATE UNIQUE INDEX accounts_facebook ON accounts (facebook_id) WHERE facebook_id IS NOT NULL;

CREATE TABLE one_time_passes (
    digest TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts (id),
    purpose TEXT NOT NULL CHECK (purpose IN ('sign-in', 'reset-password')),
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    used_at INTEGER
) STRICT, WITHOUT ROWID;
CREATE INDEX one_time_passes_account ON one_time_passes (account_id);

CREATE TABLE balances (
    account_id INTEGER NOT NULL REFERENCES accounts (id),
    currency TEXT NOT NULL CHECK (currency IN ('cash', 'fun')),
    amount TEXT NOT NULL CHECK (amount NOT LIKE '-%'),
    PRIMARY KEY (account_id, currency)
) STRICT, WITHOUT ROWID;

CREATE TABLE ledger (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts (id),
    currency TEXT NOT NULL CHECK (currency IN ('cash', 'fun')),
    amount TEXT NOT NULL,
    balance_after TEXT NOT NULL CHECK (balance_after NOT LIKE '-%'),
    reason TEXT NOT NULL,
    reference TEXT NOT NULL,
    once_reference TEXT CHECK (once_reference IS NULL OR once_reference = reference),
    created_at INTEGER NOT NULL,
    UNIQUE (reason, once_reference)
) STRICT;
CREATE INDEX ledger_account ON ledger (account_id, reason);
CREATE TRIGGER ledger_no_update BEFORE UPDATE ON ledger BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;
CREATE TRIGGER ledger_no_delete BEFORE DELETE ON ledger BEGIN SELECT RAISE(ABORT, 'the ledger is append-only'); END;

CREATE TABLE table_holdings (
    table_reference TEXT NOT NULL,
    currency TEXT NOT NULL CHECK (currency IN ('cash', 'fun')),
    amount TEXT NOT NULL CHECK (amount NOT LIKE '-%'),
    PRIMARY KEY (table_reference, currency)
) STRICT, WITHOUT ROWID;

CREATE TABLE signup_grants (
    kind TEXT NOT NULL CHECK (kind IN ('guest', 'email', 'facebook')),
    currency TEXT NOT NULL CHECK (currency IN ('cash', 'fun')),
    amount TEXT NOT NULL,
    PRIMARY KEY (kind, currency)
) STRICT, WITHOUT ROWID;

CREATE TABLE bonus_schedule (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    period_seconds INTEGER NOT NULL CHECK (period_seconds > 0),
    currency TEXT NOT NULL CHECK (currency IN ('cash', 'fun')),
    amount TEXT NOT NULL
) STRICT;

CREATE TABLE play_now_tables (
    id INTEGER PRIMARY KEY,
    game_type TEXT NOT NULL CHECK (game_type IN ('PlayNow', 'Omaha')),
    table_for TEXT NOT NULL CHECK (table_for IN ('Cash', 'Fun')),
    table_name TEXT NOT NULL,
    lobby_name TEXT NOT NULL UNIQUE,
    small_blind TEXT NOT NULL,
    big_blind TEXT NOT NULL,
    min_buy_in TEXT NOT NULL,
    max_buy_in TEXT NOT NULL,
    pot_amount TEXT NOT NULL,
    table_type TEXT NOT NULL,
    max_players INTEGER NOT NULL CHECK (max_players BETWEEN 2 AND 10),
    rake TEXT NOT NULL,
    is_active INTEGER NOT NULL CHECK (is_active IN (0, 1))
) STRICT;

CREATE TABLE holdem_tables (
    id INTEGER PRIMARY KEY,
    table_name TEXT NOT NULL UNIQUE,
    lobby_name TEXT NOT NULL,
    small_blind INTEGER NOT NULL,
    big_blind INTEGER NOT NULL,
    min_buy_in INTEGER NOT NULL,
    max_buy_in INTEGER NOT NULL,
    max_pot_amount TEXT NOT NULL,
    table_type TEXT NOT NULL,
    max_players INTEGER NOT NULL CHECK (max_players BETWEEN 2 AND 10),
    rake TEXT NOT NULL,
    table_for TEXT NOT NULL CHECK (table_for IN ('Cash', 'Fun')),
    is_active INTEGER NOT NULL CHECK (is_active IN (0, 1))
) STRICT;

CREATE TABLE sit_and_go_tables (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    lobby_name TEXT NOT NULL,
    small_blind INTEGER NOT NULL,
    big_blind INTEGER NOT NULL,
    entry_fee TEXT NOT NULL,
    prize TEXT NOT NULL,
    table_type TEXT NOT NULL,
    max_players INTEGER NOT NULL CHECK (max_players BETWEEN 2 AND 10),
    rake TEXT NOT NULL,
    table_for TEXT NOT NULL CHECK (table_for IN ('Cash', 'Fun')),
    is_active INTEGER NOT NULL CHECK (is_active IN (0, 1))
) STRICT;

CREATE TABLE plans (
    plan_id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    kind TEXT NOT NULL CHECK (kind IN ('normal', 'vip')),
    store_key TEXT NOT NULL UNIQUE,
    currency TEXT NOT NULL CHECK (currency IN ('cash', 'fun')),
    coins TEXT NOT NULL,
    extra_coins TEXT NOT NULL,
    price_label TEXT NOT NULL,
    is_active INTEGER NOT NULL CHECK (is_active IN (0, 1)),
    position INTEGER NOT NULL
) STRICT, WITHOUT ROWID;
)sql");
}

// The avatar catalogue of the profile popup, and the players' requests to buy chips outside the
// store.
bool CreateAvatarsAndRequests(BackendDatabase& database) {
    // The avatars are seeded here and not in step 2 because their table does not exist before this
    // script has run. The && keeps that order: if the script fails, ApplyAvatars is not called and
    // the step reports failure; if the seeding fails, the step fails as well. The requests refer
    // to accounts, which step 1 creates. Their index starts with account_id and goes on with
    // created_at, so one account's requests within a span of time can be found without reading the
    // whole table.
    return database.Execute(R"sql(
CREATE TABLE avatars (
    id INTEGER PRIMARY KEY,
    file TEXT NOT NULL UNIQUE,
    image_type TEXT NOT NULL,
    position INTEGER NOT NULL,
    is_active INTEGER NOT NULL CHECK (is_active IN (0, 1))
) STRICT;

CREATE TABLE buy_chips_requests (
    id INTEGER PRIMARY KEY,
    reference TEXT NOT NULL UNIQUE,
    account_id INTEGER NOT NULL REFERENCES accounts (id),
    email TEXT NOT NULL,
    mobile TEXT NOT NULL,
    created_at INTEGER NOT NULL
) STRICT;
CREATE INDEX buy_chips_requests_account ON buy_chips_requests (account_id, created_at);
)sql") && CatalogueSeed::ApplyAvatars(database);
}

// Each entry holds the step's number, a short description and the function that does the work. The
// numbers rise with the position in the array, so the next step is {4, ...} after the last line,
// with its function defined above. Two of the functions come from CatalogueSeed and two entries
// point at the SQL functions in this namespace; all share the signature that takes the database
// and returns a bool.
constexpr MigrationStep kSteps[] = {
    {1, "accounts, passes, chips, ledger and catalogues", &CreateTables},
    {2, "seed the catalogues", &CatalogueSeed::Apply},
    {3, "avatars and buy-chips requests", &CreateAvatarsAndRequests},
};
}  // namespace

// The span refers to the static array and copies nothing, so it stays valid for the whole run of
// the program. Its length is taken from the array, so a new entry in kSteps needs no change here.
std::span<const MigrationStep> BackendSchema::Steps() { return kSteps; }
