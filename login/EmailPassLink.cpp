/*
 * Cuts the value out by position, without checking the key's name: "app?x=12=3?y=4" gives "12",
 * and "app?x=" gives an empty value rather than none.
 */
#include "login/EmailPassLink.h"

EmailPassLink EmailPassLink::Parse(std::string_view address) {
    EmailPassLink link;
    const size_t question = address.find('?');
    if (question == std::string_view::npos) return link;
    link.hasQuery = true;
    std::string_view query = address.substr(question + 1);
    query = query.substr(0, query.find('?'));
    const size_t equals = query.find('=');
    if (equals == std::string_view::npos) return link;
    std::string_view value = query.substr(equals + 1);
    link.value = std::string(value.substr(0, value.find('=')));
    return link;
}
