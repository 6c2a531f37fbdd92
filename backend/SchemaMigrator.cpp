/*
 * Brings a database up to the program's schema version by running, in order, the steps it has not
 * recorded yet. Run checks the step list, creates the record table, reads the recorded versions,
 * refuses a history that is too new or has a gap, and hands the remaining steps to ApplyStep. Each
 * step commits on its own, so a failure at step 5 leaves 1 to 4 in place and the next run resumes
 * at 5. An empty result from Run means success; a string says why it stopped.
 */
#include "backend/SchemaMigrator.h"

#include <vector>

#include "backend/BackendDatabase.h"
#include "backend/SqlTransaction.h"
#include "engine/Log.h"

namespace {
std::optional<std::string> CheckNumbering(std::span<const MigrationStep> steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        // Run uses the number of recorded versions as the index of the next step, which holds only
        // while Version equals index + 1.
        if (steps[i].Version != static_cast<int>(i) + 1 || !steps[i].Apply)
            return "the program's migration steps are not numbered 1, 2, 3 … (step " + std::to_string(i + 1) + ")";
    }
    return std::nullopt;
}

std::optional<std::vector<int>> AppliedVersions(const BackendDatabase& database) {
    SqlStatement select = database.Prepare("SELECT version FROM schema_migrations ORDER BY version");
    std::vector<int> versions;
    SqlStatement::Step step;
    while ((step = select.Next()) == SqlStatement::Step::Row) versions.push_back(static_cast<int>(select.Integer(0)));
    // The loop also ends on a failed read; without this test a partly read list would pass for the
    // whole history.
    if (step == SqlStatement::Step::Failed) return std::nullopt;
    return versions;
}

// Runs one step unless another process applied it meanwhile; the write lock is held throughout.
std::optional<std::string> ApplyStep(BackendDatabase& database, const MigrationStep& step, const Clock& clock) {
    const std::string name = "migration step " + std::to_string(step.Version) + " (" + step.Summary + ")";
    SqlTransaction transaction(database);
    if (!transaction.Active()) return name + " could not start: " + database.ErrorMessage();
    // Run read its list before this transaction began, so the record is looked up again. A row
    // found here is a success with nothing to commit.
    SqlStatement done = database.Prepare("SELECT 1 FROM schema_migrations WHERE version = ?1");
    done.Bind(1, int64_t{step.Version});
    const SqlStatement::Step found = done.Next();
    if (found == SqlStatement::Step::Failed) return name + " failed: " + done.ErrorMessage();
    if (found == SqlStatement::Step::Row) return std::nullopt;
    // The step's changes and the row recorded below share this transaction, so a step must not
    // begin or commit one itself.
    if (!step.Apply(database)) return name + " failed: " + database.ErrorMessage();
    SqlStatement record = database.Prepare(
        "INSERT INTO schema_migrations (version, summary, applied_at) VALUES (?1, ?2, ?3)");
    record.Bind(1, int64_t{step.Version}).Bind(2, step.Summary).Bind(3, clock.NowSeconds());
    if (!record.Run()) return name + " could not be recorded: " + record.ErrorMessage();
    if (!transaction.Commit()) return name + " could not be committed: " + database.ErrorMessage();
    Log::Info("back-end database: applied ", name);
    return std::nullopt;
}
}  // namespace

int SchemaMigrator::AppliedVersion(const BackendDatabase& database) {
    const std::optional<std::vector<int>> versions = AppliedVersions(database);
    // The list is sorted, so its last entry is the highest. 0 stands for an empty history and also
    // for a table that cannot be read.
    return versions && !versions->empty() ? versions->back() : 0;
}

std::optional<std::string> SchemaMigrator::Run(BackendDatabase& database, std::span<const MigrationStep> steps,
                                               const Clock& clock) {
    if (std::optional<std::string> fault = CheckNumbering(steps)) return fault;
    // Has to come before AppliedVersions, whose SELECT would fail on a new database without the
    // table.
    if (!database.Execute("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                          "summary TEXT NOT NULL, applied_at INTEGER NOT NULL) STRICT"))
        return "cannot create the migration table: " + database.ErrorMessage();
    const std::optional<std::vector<int>> applied = AppliedVersions(database);
    if (!applied) return "cannot read the migration table: " + database.ErrorMessage();
    const int known = static_cast<int>(steps.size());
    // With version 5 recorded and 4 steps known, 5 > 4 stops the run before any step touches the
    // schema.
    if (!applied->empty() && applied->back() > known) {
        return "the database is at schema version " + std::to_string(applied->back()) +
               " but this back end knows versions up to " + std::to_string(known) +
               ": it was written by a newer back end; run that one, or restore a copy made for this version";
    }
    for (size_t i = 0; i < applied->size(); ++i) {
        // The primary key rules out duplicates, so entry i must be i + 1. In 1, 2, 4 the entry at
        // index 2 is 4 instead of 3, and the message names 4.
        if ((*applied)[i] != static_cast<int>(i) + 1)
            return "the database's migration history has a gap before version " + std::to_string((*applied)[i]);
    }
    // Without gaps the count is the index of the first step still to run: after 1, 2, 3 it is
    // index 3, step 4. The first fault ends the loop, so no later step runs on a schema that lacks
    // an earlier one.
    for (size_t i = applied->size(); i < steps.size(); ++i) {
        if (std::optional<std::string> fault = ApplyStep(database, steps[i], clock)) return fault;
    }
    return std::nullopt;
}
