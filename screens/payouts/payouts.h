#pragma once

#include "data/payouts.h"
#include "platform/image.h"
#include "platform/rect.h"
#include "platform/scene.h"
#include "platform/subscription.h"
#include "platform/table_view.h"
#include "platform/text.h"

#include <memory>

namespace screens {

// The overlay "payouts": a modal popup over the game page that lists one draw's prize levels from its
// cached payouts file. Any tap closes it.
class Payouts : public platform::Scene {
public:
    void create(platform::SceneEvent const& event) override;
    void hide(platform::SceneEvent const& event) override;
    void destroy(platform::SceneEvent const& event) override;

    // The rows as listed, header included.
    data::PayoutList const& rows() const { return m_rows; }
    platform::TableView& list() { return *m_list; }
    platform::Rect& title_bar() { return *m_title_bar; }
    platform::Rect& backing() { return *m_backing; }
    platform::Text& title() { return *m_title; }
    platform::Image& close_control() { return *m_close; }
    platform::Rect& dismiss_layer() { return *m_dismiss; }

private:
    // Removes the hidden scenes, then the overlay itself, once taps count.
    bool close();
    // Undims the page beneath, once.
    void resume(platform::Scene* beneath);

    data::PayoutList m_rows;
    std::shared_ptr<platform::Rect> m_dismiss;
    std::shared_ptr<platform::Rect> m_backing;
    std::shared_ptr<platform::TableView> m_list;
    std::shared_ptr<platform::Rect> m_title_bar;
    std::shared_ptr<platform::Text> m_title;
    std::shared_ptr<platform::Image> m_close;
    bool m_resumed = false;
    // The touch that opened the overlay ends with a tap on whatever lies under it by then: taps count from
    // the next frame on.
    bool m_taps_count = false;
    platform::Subscription m_count_taps;
};

} // namespace screens
