#pragma once
// Brings a database up to the newest of the given steps. The steps already applied are recorded
// in the table schema_migrations; a database that records a step this program does not know (it
// was written by a newer back end) or a history that does not match the steps is refused.
#include <optional>
#include <span>
#include <string>

#include "backend/Clock.h"
#include "backend/MigrationStep.h"

class BackendDatabase;

class SchemaMigrator {
public:
    // None on success, else what went wrong; a failed step leaves the database at the step before.
    static std::optional<std::string> Run(BackendDatabase& database, std::span<const MigrationStep> steps,
                                          const Clock& clock);
    // The newest step recorded in the database, 0 for none.
    static int AppliedVersion(const BackendDatabase& database);
};
