#include "ui/showing_listing.h"

#include <functional>

namespace ui {

namespace {

std::size_t digest(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes) ^ bytes.size();
}

} // namespace

void ShowingListing::begin_showing() {
    ++m_showing;
    m_first_done = m_refresh_asked = m_refresh_started = m_refresh_ended = false;
    m_listed.reset();
}

bool ShowingListing::first_listing_lists(std::string_view bytes, bool refresh_asked) {
    if (m_first_done)
        return true;
    m_first_done = true;
    m_refresh_asked = refresh_asked;
    if (m_refresh_ended)
        return !m_listed || *m_listed != digest(bytes);
    m_listed = digest(bytes);
    return true;
}

std::size_t ShowingListing::refresh_starts(bool asked_by_user) {
    // Only the one refresh asked before or with the first listing pairs with it.
    if (asked_by_user || m_showing == 0 || m_refresh_started || (m_first_done && !m_refresh_asked))
        return 0;
    m_refresh_started = true;
    return m_showing;
}

bool ShowingListing::refresh_lists(std::size_t pairing, bool ok, std::string_view bytes) {
    if (pairing == 0 || pairing != m_showing)
        return true;
    m_refresh_ended = true;
    if (!ok) {
        // A failed refresh lists the cached copy again, and the first listing then lists as it would.
        m_listed.reset();
        return true;
    }
    if (m_first_done)
        return !m_listed || *m_listed != digest(bytes);
    m_listed = digest(bytes);
    return true;
}

} // namespace ui
