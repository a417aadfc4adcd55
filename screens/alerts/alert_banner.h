#pragma once

#include "data/alert_checks.h"
#include "platform/draw/group.h"

#include <functional>
#include <memory>
#include <vector>

namespace screens {

// The news of a check, in a strip at the top of the screen above every page: the first alert, and how
// many more came with it. A tap on the strip opens that alert's game; its close control only dismisses.
class AlertBanner {
public:
    explicit AlertBanner(std::vector<data::Alert> alerts);
    ~AlertBanner();
    AlertBanner(AlertBanner const&) = delete;
    AlertBanner& operator=(AlertBanner const&) = delete;

    std::vector<data::Alert> const& alerts() const { return m_alerts; }

    std::function<void(data::Alert const&)> on_open;
    std::function<void()> on_close;

private:
    std::vector<data::Alert> m_alerts;
    std::shared_ptr<platform::Group> m_strip;
};

} // namespace screens
