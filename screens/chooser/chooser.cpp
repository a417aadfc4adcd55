#include "screens/chooser/chooser.h"

#include "app/context.h"
#include "data/settings.h"
#include "platform/draw/display.h"
#include "platform/engine/engine.h"
#include "platform/scenes/scene_manager.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/theme.h"
#include "ui/file_exists.h"
#include "ui/page_setup.h"
#include "ui/widget_extras.h"

#include <algorithm>
#include <cmath>

namespace screens {

namespace {

constexpr auto resource = platform::Directory::resource;
// A pull-down refreshes once the list has moved further than this from where the touch began.
constexpr int state_icon_frame = 13;
constexpr int arrow_frame = 15;
constexpr float icon_size = 40;

bool starts_character(unsigned char byte) {
    return (byte & 0xC0) != 0x80;
}

} // namespace

std::string shown_state_name(std::string const& name, float content_width) {
    long limit = std::max(0L, static_cast<long>(std::floor(content_width / 11)) - 3);
    long characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!starts_character(static_cast<unsigned char>(name[i])))
            continue;
        if (characters == limit)
            return name.substr(0, i) + "...";
        ++characters;
    }
    return name;
}

Chooser::Chooser() {
    auto& engine = platform::Engine::get();
    engine.set_status_bar(platform::StatusBarMode::translucent);
    platform::set_theme(app::myapp().theme);
    ui::turn_fade_into_cut();
}

void Chooser::create(platform::SceneEvent const&) {
    auto& engine = platform::Engine::get();
    float width = engine.content_width(), height = engine.content_height();
    platform::Group* view = this->view();

    platform::new_rect(view, width / 2, height / 2, width, height)->set_fill(platform::grey(0.95f));

    ui::NavigationBarOptions bar_options;
    bar_options.title = "Select A State";
    bar_options.backgroundColor = app::myapp().firstColor;
    bar_options.titleColor = platform::white();
    bar_options.font = "HelveticaNeue";
    auto bar = ui::newNavigationBar(bar_options);
    view->insert(bar);
    float bar_bottom = bar->barHeight();

    float backdrop_height = std::max(0.0f, height - bar_bottom - 50);
    platform::new_rect(view, width / 2, bar_bottom + backdrop_height / 2, width, backdrop_height)
        ->set_fill(platform::grey(0.8f));

    // Beneath the list: it shows only in the gap a pull opens above the rows.
    m_spinner = std::make_shared<platform::Spinner>();
    m_spinner->set_position(width / 2, bar_bottom + 20);
    m_spinner->hide();
    view->insert(m_spinner);

    platform::TableViewOptions list_options;
    list_options.left = 0;
    list_options.top = bar_bottom;
    list_options.width = width;
    list_options.height = height - bar_bottom;
    list_options.bottom_padding = height / 4;
    list_options.hide_background = true;
    m_list = std::make_shared<platform::TableView>(list_options);
    m_list->on_row_render = [this](platform::RowRenderEvent const& event) { render_row(event); };
    m_list->on_row_touch = [this](platform::RowTouchEvent const& event) { touch_row(event); };
    m_list->on_scroll = [this](platform::ScrollEvent const& event) { scrolled(event); };
    view->insert(m_list);

    float strip_height = engine.status_bar_height();
    auto strip = platform::new_rect(view, width / 2, strip_height / 2, width, strip_height);
    strip->set_visible(false);
    strip->set_hit_testable(true);
    strip->on_tap = [this](platform::TapEvent const&) {
        displayFeed(m_feedName);
        return true;
    };
}

void Chooser::show(platform::SceneEvent const& event) {
    // The pages are built afresh after a choice.
    auto& scenes = platform::Engine::get().scenes();
    scenes.remove_hidden();
    for (char const* page : {"statePage", "gamePage", "gamePage2"})
        scenes.remove_scene(page);
    auto const feedName = event.params.find("feedName");
    m_feedName = feedName != event.params.end() && feedName->is_string() ? feedName->get<std::string>() : "";
    if (event.phase == platform::ScenePhase::did)
        displayFeed(m_feedName);
}

void Chooser::hide(platform::SceneEvent const& event) {
    if (event.phase != platform::ScenePhase::will)
        return;
    if (m_list)
        m_list->delete_all_rows();
    // A touch that did not pull far enough leaves it turning; out of sight it would change the page forever.
    if (m_spinner) {
        m_spinner->stop();
        m_spinner->hide();
    }
}

void Chooser::destroy(platform::SceneEvent const&) {
    m_list.reset();
    m_spinner.reset();
}

void Chooser::displayFeed(std::string const& fileName) {
    if (!m_list || !ui::fileExists(data::catalogue_file, resource))
        return;
    platform::Engine::get().dialogs().set_activity_indicator(false);
    m_states = data::read_catalogue(resource, fileName);
    m_list->delete_all_rows();
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        platform::RowSpec row;
        row.height = row_height;
        row.row_color.default_ = platform::white();
        row.line_color = platform::grey(0.9f);
        row.accessible_name = m_states[i].stateprov_name;
        m_list->insert_row(std::move(row));
    }
}

void Chooser::render_row(platform::RowRenderEvent const& event) const {
    auto row = event.row.lock();
    auto const* entry = data::entry_at(m_states, event.index);
    if (!row || !entry)
        return;
    auto const& icons = app::myapp().icons;
    float middle = event.height / 2;

    platform::new_rect(row.get(), event.width / 2, middle, event.width, event.height)
        ->set_fill(platform::white());

    platform::new_image(row.get(), icons, state_icon_frame, 20, middle, icon_size, icon_size);

    auto name =
        platform::new_text(row.get(),
                           {shown_state_name(entry->stateprov_name, platform::Engine::get().content_width()),
                            app::myapp().fontBold, 18},
                           0, 0);
    name->set_anchor(0, 0.5f);
    name->set_position(42, middle);
    name->set_fill_color(platform::black());

    platform::new_image(row.get(), icons, arrow_frame, event.width - 20, middle, icon_size, icon_size);
}

void Chooser::touch_row(platform::RowTouchEvent const& event) {
    if (event.phase != "tap" && event.phase != "release")
        return;
    auto const* entry = data::entry_at(m_states, event.index);
    if (!entry)
        return;
    data::record_state(*entry, event.index);
    auto& scenes = platform::Engine::get().scenes();
    scenes.remove_hidden();
    scenes.go_to("statePage", {.effect = "fade", .time_ms = 0});
}

void Chooser::scrolled(platform::ScrollEvent const& event) {
    switch (m_pull.on_scroll(event)) {
    case ui::PullDown::Step::began:
        m_spinner->show();
        m_spinner->start();
        break;
    case ui::PullDown::Step::refresh:
        m_spinner->stop();
        m_spinner->hide();
        displayFeed(m_feedName);
        break;
    case ui::PullDown::Step::none:
        break;
    }
}

} // namespace screens
