#pragma once

#include "data/payouts.h"
#include "platform/draw/image.h"
#include "platform/draw/rect.h"
#include "platform/draw/text.h"
#include "platform/scenes/scene.h"
#include "platform/widgets/table_view.h"

#include <memory>
#include <optional>
#include <vector>

namespace screens {

// The overlay "payouts": a modal popup over the game page that lists one draw's prize levels from its
// cached payouts file. Any tap closes it.
class Payouts : public platform::Scene {
public:
    void create(platform::SceneEvent const& event) override;
    void hide(platform::SceneEvent const& event) override;

    // The rows as listed, header included.
    data::PayoutList const& rows() const { return m_rows; }
    // The row of the record a saved line won, drawn checked.
    std::optional<std::size_t> won_row() const { return m_won_row; }
    platform::TableView& list() { return *m_list; }
    platform::Rect& title_bar() { return *m_title_bar; }
    platform::Rect& backing() { return *m_backing; }
    platform::Text& title() { return *m_title; }
    platform::Image& close_control() { return *m_close; }
    platform::Rect& dismiss_layer() { return *m_dismiss; }

private:
    // Removes the hidden scenes, then the overlay itself.
    bool close();

    data::PayoutList m_rows;
    std::vector<float> m_row_heights; // one per row
    std::optional<std::size_t> m_won_row;
    std::shared_ptr<platform::Rect> m_dismiss;
    std::shared_ptr<platform::Rect> m_backing;
    std::shared_ptr<platform::TableView> m_list;
    std::shared_ptr<platform::Rect> m_title_bar;
    std::shared_ptr<platform::Text> m_title;
    std::shared_ptr<platform::Image> m_close;
};

} // namespace screens
