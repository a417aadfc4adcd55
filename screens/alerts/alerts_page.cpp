#include "screens/alerts/alerts_page.h"

#include "app/context.h"
#include "data/json_fields.h"
#include "data/text_helpers.h"
#include "data/tickets.h"
#include "platform/draw/display.h"
#include "platform/draw/rect.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "screens/rows/row_items.h"
#include "ui/back_bar_page.h"
#include "ui/page_setup.h"

#include <algorithm>

namespace screens {

namespace {

constexpr float row_height = 44;
constexpr float heading_height = 48;
constexpr float note_height = 52;

// Off, then each step upwards, then off again.
std::optional<double> next_jackpot_line(std::optional<double> line) {
    auto const& steps = data::jackpot_steps;
    if (!line)
        return steps.front();
    auto above = std::upper_bound(steps.begin(), steps.end(), *line);
    if (above == steps.end())
        return std::nullopt;
    return *above;
}

char const* permission_note(platform::AlertPermission permission) {
    switch (permission) {
    case platform::AlertPermission::denied:
        return alerts_refused;
    case platform::AlertPermission::no_background:
        return alerts_no_background;
    case platform::AlertPermission::unsupported:
        return alerts_unsupported;
    case platform::AlertPermission::granted:
    case platform::AlertPermission::while_running:
        break;
    }
    return nullptr;
}

} // namespace

void AlertsPage::create(platform::SceneEvent const& event) {
    ui::turn_fade_into_cut();
    m_settings = data::load_settings().value_or(data::Settings{});

    m_bar = ui::add_back_bar_page(*view(), "Alerts", [this] { leave(); });

    m_list = ui::add_page_list(*view(), *m_bar);

    m_alerts = data::load_alerts();
    m_unreadable = m_alerts.unreadable;

    // A game page opens the page from its menu, and Back leads back to it.
    m_return_scene = data::text_member(event.params, "returnTo").value_or("");
    if (m_return_scene == "gamePage" || m_return_scene == "gamePage2")
        m_return_params = {{"gameID", data::text_member(event.params, "gameID").value_or("")},
                           {"gameName", data::text_member(event.params, "gameName").value_or("")}};
    else
        m_return_scene.clear();
    list_games();
}

bool AlertsPage::on_key(platform::KeyEvent const& event) {
    return ui::take_back_key(event, [this] { leave(); });
}

void AlertsPage::leave() {
    // A copy: the page it goes to removes this one.
    ui::return_to(std::string(m_return_scene), m_return_params);
}

void AlertsPage::list_games() {
    auto const& context = app::myapp();
    float width = platform::Engine::get().content_width();
    m_list->content().remove_all();
    float y = 0;
    auto note = [&](std::string text) {
        auto row = ui::add_page_row(*m_list, y, note_height);
        auto shown =
            platform::new_text(row.get(), {.text = std::move(text), .font_size = 13, .width = width - 30},
                               width / 2, note_height / 2);
        shown->set_fill_color(row_grey);
    };
    if (m_unreadable)
        note(data::alerts_unreadable);
    if (m_permission)
        if (auto said = permission_note(*m_permission))
            note(said);
    if (!m_settings.menuInfo)
        return;

    auto tickets = data::read_tickets();
    for (auto const& item : *m_settings.menuInfo) {
        auto heading = ui::add_page_row(*m_list, y, heading_height);
        auto name = platform::new_text(heading.get(),
                                       {.text = item.gamename, .font = context.fontBold, .font_size = 18}, 15,
                                       heading_height / 2);
        name->set_anchor(0, 0.5f);
        name->set_fill_color(first_color());

        auto chosen = data::alerts_of(m_alerts, item.gameId);
        auto choice = [&](std::string caption, std::string value,
                          std::function<void(data::GameAlerts&)> edit) {
            auto row = ui::add_page_row(
                *m_list, y, row_height,
                [this, gameId = item.gameId, edit = std::move(edit)] { change(gameId, edit); });
            auto left = platform::new_text(row.get(), {.text = std::move(caption), .font_size = 15}, 25,
                                           row_height / 2);
            left->set_anchor(0, 0.5f);
            left->set_fill_color(platform::grey(0.2f));
            auto right = platform::new_text(
                row.get(), {.text = std::move(value), .font = context.fontBold, .font_size = 15}, width - 15,
                row_height / 2);
            right->set_anchor(1, 0.5f);
            right->set_fill_color(first_color());
        };
        choice("New results", chosen.newResults ? "On" : "Off",
               [](data::GameAlerts& game) { game.newResults = !game.newResults; });
        choice("Jackpot over", chosen.jackpotOver ? data::formatMoney(chosen.jackpotOver) : "Off",
               [](data::GameAlerts& game) { game.jackpotOver = next_jackpot_line(game.jackpotOver); });
        // Only a game with saved lines has numbers to win with.
        if (!data::lines_of(tickets, item.gameId).empty())
            choice("My numbers won", chosen.numbersWon ? "On" : "Off",
                   [](data::GameAlerts& game) { game.numbersWon = !game.numbersWon; });
    }
}

void AlertsPage::change(std::string const& gameId, std::function<void(data::GameAlerts&)> const& edit) {
    auto before = data::alerts_of(m_alerts, gameId);
    auto after = before;
    edit(after);
    data::set_alerts(m_alerts, gameId, after);
    data::save_alerts(m_alerts);
    list_games();
    bool turned_on = (after.newResults && !before.newResults) || (after.numbersWon && !before.numbersWon) ||
                     (after.jackpotOver && !before.jackpotOver);
    if (!turned_on)
        return;
    auto view = std::weak_ptr<platform::Group>(view_ptr());
    platform::request_alert_permission([this, view](platform::AlertPermission permission) {
        if (!ui::alive(view))
            return;
        m_permission = permission;
        list_games();
    });
}

} // namespace screens
