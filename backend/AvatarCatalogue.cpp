/*
 * Lists the active avatars by position, ties settled by id; any step that yields no row ends the
 * list.
 */
#include "backend/AvatarCatalogue.h"

std::vector<AvatarCatalogue::Avatar> AvatarCatalogue::Avatars() const {
    SqlStatement select =
        database_.Prepare("SELECT file, image_type FROM avatars WHERE is_active = 1 ORDER BY position, id");
    std::vector<Avatar> avatars;
    while (select.Next() == SqlStatement::Step::Row) avatars.push_back(Avatar{select.Text(0), select.Text(1)});
    return avatars;
}
