#pragma once

#include "platform/draw/group.h"

#include <functional>
#include <memory>

namespace screens {

// A strip over every page, saying that the server does not answer and that
// what shows was saved earlier, with a control to ask again.
class OfflineBanner {
public:
    static constexpr float height = 44;
    static constexpr char const* message = "No connection. Showing saved results.";

    OfflineBanner();
    ~OfflineBanner();
    OfflineBanner(OfflineBanner const&) = delete;
    OfflineBanner& operator=(OfflineBanner const&) = delete;

    // Its top edge, in content units.
    void place_at(float top);
    float top() const;

    std::function<void()> on_retry;

private:
    std::shared_ptr<platform::Group> m_strip;
};

} // namespace screens
