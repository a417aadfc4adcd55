#include "server/pattern.h"

#include <stdexcept>

namespace server {

Pattern::Pattern(std::string const& expression) {
    if (regcomp(&m_regex, expression.c_str(), REG_EXTENDED | REG_NOSUB) != 0)
        throw std::invalid_argument("not a regular expression: " + expression);
}

Pattern::~Pattern() {
    regfree(&m_regex);
}

bool Pattern::found_in(std::string const& text) const {
    return regexec(&m_regex, text.c_str(), 0, nullptr, 0) == 0;
}

} // namespace server
