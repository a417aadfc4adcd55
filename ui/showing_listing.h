#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ui {

// A page lists its rows from a cached file when it shows, and the refresh that a start or a resume asks
// for lists them again from the downloaded file moments later. Drawing a row sends its transfers, so two
// listings of the same bytes send every one twice. Here the showing's first listing and that refresh
// count as one listing: whichever comes second keeps the rows when it would list the very bytes the
// first did (and the refresh succeeded). A refresh the user asks for always lists afresh.
class ShowingListing {
public:
    // The page begins to show.
    void begin_showing();
    // The showing's first listing is about to list from these bytes, with a start or resume refresh
    // asked or not: false when the rows listed by the paired refresh stand.
    bool first_listing_lists(std::string_view bytes, bool refresh_asked);
    // A refresh starts; its pairing, handed back to refresh_lists when it ends (0 for none).
    std::size_t refresh_starts(bool asked_by_user);
    // The refresh ended and would list these bytes: false when the rows of the first listing stand.
    bool refresh_lists(std::size_t pairing, bool ok, std::string_view bytes);

private:
    std::size_t m_showing = 0;
    bool m_first_done = false;
    bool m_refresh_asked = false;
    bool m_refresh_started = false;
    bool m_refresh_ended = false;
    // What the pair's earlier half listed.
    std::optional<std::size_t> m_listed;
};

} // namespace ui
