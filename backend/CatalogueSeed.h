#pragma once
// What a new database starts with: the play-now tables (hold'em and Omaha, cash and fun), the
// hold'em list, the sit-and-go list, the chip plans, the bonus schedule and the sign-up grants
// (Apply), and the avatar catalogue (ApplyAvatars, a later migration step).
class BackendDatabase;

class CatalogueSeed {
public:
    static bool Apply(BackendDatabase& database);
    static bool ApplyAvatars(BackendDatabase& database);
};
