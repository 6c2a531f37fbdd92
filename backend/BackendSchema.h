#pragma once
// The back end's migration steps, oldest first. A released step is never edited: a change to the
// schema or to the seed data is a new step at the end.
#include <span>

#include "backend/MigrationStep.h"

class BackendSchema {
public:
    static std::span<const MigrationStep> Steps();
};
