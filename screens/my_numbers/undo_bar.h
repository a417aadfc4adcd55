#pragma once

#include "platform/base/geometry.h"
#include "platform/base/subscription.h"
#include "platform/draw/group.h"

#include <functional>
#include <memory>
#include <string>

namespace screens {

// A band at the foot of the page that says what was just done and offers, for a few seconds, to take it
// back. It goes by itself, when its undo is taken, or with its owner.
class UndoBar {
public:
    static constexpr double shown_ms = 5000;
    static constexpr float height = 44;

    UndoBar(platform::Group& view, std::string const& message);
    ~UndoBar();
    UndoBar(UndoBar const&) = delete;
    UndoBar& operator=(UndoBar const&) = delete;

    bool is_shown() const { return m_group != nullptr; }
    // Where the band lies while it shows.
    platform::Bounds bounds() const;
    // A tap on "Undo"; the bar has gone by then.
    std::function<void()> on_undo;

private:
    void hide();

    std::shared_ptr<platform::Group> m_group;
    platform::Subscription m_timer;
};

} // namespace screens
