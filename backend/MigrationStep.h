#pragma once
// One numbered change of the back end's schema or seed data. Steps are numbered 1, 2, 3 … in the
// order they run; each runs in a transaction of its own together with the row that records it.
class BackendDatabase;

struct MigrationStep {
    int Version = 0;
    const char* Summary = "";
    // False rolls the step back; the database's last error says why.
    bool (*Apply)(BackendDatabase& database) = nullptr;
};
