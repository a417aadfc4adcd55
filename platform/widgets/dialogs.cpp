#include "platform/widgets/dialogs.h"

#include "platform/draw/group.h"
#include "platform/draw/line.h"
#include "platform/draw/rect.h"
#include "platform/draw/text.h"
#include "platform/widgets/button.h"
#include "platform/widgets/spinner.h"
#include "platform/widgets/widget_host.h"

#include <algorithm>
#include <deque>
#include <nlohmann/json.hpp>

namespace platform {

namespace {

constexpr char app_name[] = "Tarnwick";
constexpr char rating_message[] = "Enjoying the app? Rate it in the store.";
constexpr float box_max_width = 270;
constexpr float box_padding = 18;
constexpr float button_height = 44;
constexpr float indicator_size = 80;
Color const button_label_color{0.0f, 0.47f, 0.84f, 1};

struct Alert {
    std::string title, message;
    std::vector<std::string> buttons;
    std::function<void(int)> on_close;
};

struct Screen {
    float left = 0, width = 320, height = 568;
    bool operator==(Screen const&) const = default;
};

Screen current_screen() {
    if (!WidgetHost::exists())
        return {};
    WidgetHost& host = WidgetHost::get();
    float left = std::min(0.0f, host.screen_origin_x());
    return {left, host.content_width() - 2 * left, host.content_height()};
}

} // namespace

struct Dialogs::Impl {
    explicit Impl(Group& layer) {
        layer.insert(indicator_layer);
        layer.insert(alert_layer);
    }

    void show_front();
    void close_front(int index);
    void build_indicator();

    std::shared_ptr<Group> indicator_layer = std::make_shared<Group>();
    std::shared_ptr<Group> alert_layer = std::make_shared<Group>();
    std::deque<Alert> alerts; // the first is on screen
    std::shared_ptr<Spinner> spinner;
    bool indicator = false;
    Screen screen;
};

void Dialogs::Impl::show_front() {
    alert_layer->remove_all();
    alert_layer->set_accessible("");
    if (alerts.empty())
        return;
    screen = current_screen();
    Alert const& alert = alerts.front();
    alert_layer->set_accessible("alertdialog", alert.title);
    float center_x = screen.left + screen.width / 2;

    // Modal: the shade takes every touch and tap beneath the box.
    auto shade = std::make_shared<Rect>(screen.width, screen.height);
    shade->set_anchor(0, 0);
    shade->set_position(screen.left, 0);
    shade->set_fill(black(0.4f));
    shade->set_hit_testable(true);
    shade->on_touch = [](TouchEvent const&) { return true; };
    shade->on_tap = [](TapEvent const&) { return true; };
    alert_layer->insert(shade);

    float box_width = std::min(box_max_width, screen.width - 40);
    float text_width = box_width - 2 * box_padding;
    auto title = std::make_shared<Text>(
        TextOptions{alert.title, native_system_font_bold, 17, text_width, TextAlign::center});
    title->set_fill_color(black());
    auto message = std::make_shared<Text>(
        TextOptions{alert.message, native_system_font, 14, text_width, TextAlign::center});
    message->set_fill_color(grey(0.2f));

    bool side_by_side = alert.buttons.size() <= 2;
    float buttons_height = button_height * float(side_by_side ? 1 : alert.buttons.size());
    float text_height = title->height() + (alert.message.empty() ? 0 : 6 + message->height());
    float box_height = box_padding + text_height + box_padding + buttons_height;
    float box_top = (screen.height - box_height) / 2;
    float box_left = center_x - box_width / 2;

    auto box = std::make_shared<Rect>(box_width, box_height);
    box->set_anchor(0, 0);
    box->set_position(box_left, box_top);
    box->set_fill(white());
    alert_layer->insert(box);

    title->set_anchor(0.5f, 0);
    title->set_position(center_x, box_top + box_padding);
    alert_layer->insert(title);
    if (!alert.message.empty()) {
        message->set_anchor(0.5f, 0);
        message->set_position(center_x, box_top + box_padding + title->height() + 6);
        alert_layer->insert(message);
    }

    float buttons_top = box_top + box_height - buttons_height;
    auto rule =
        std::make_shared<Line>(Point{box_left, buttons_top}, Point{box_left + box_width, buttons_top});
    rule->set_stroke_color(grey(0.85f));
    alert_layer->insert(rule);

    size_t count = alert.buttons.size();
    float cell_width = side_by_side ? box_width / float(count) : box_width;
    for (size_t i = 0; i < count; ++i) {
        float cell_left = side_by_side ? box_left + cell_width * float(i) : box_left;
        float cell_top = side_by_side ? buttons_top : buttons_top + button_height * float(i);
        if (i > 0) {
            auto divider = side_by_side ? std::make_shared<Line>(Point{cell_left, cell_top},
                                                                 Point{cell_left, cell_top + button_height})
                                        : std::make_shared<Line>(Point{box_left, cell_top},
                                                                 Point{box_left + box_width, cell_top});
            divider->set_stroke_color(grey(0.85f));
            alert_layer->insert(divider);
        }
        ButtonOptions options;
        options.id = std::to_string(i);
        options.width = cell_width;
        options.height = button_height;
        options.label = alert.buttons[i];
        options.font = native_system_font_bold;
        options.font_size = 15;
        options.label_color = {button_label_color,
                               {button_label_color.r, button_label_color.g, button_label_color.b, 0.4f}};
        auto button = std::make_shared<Button>(options);
        button->set_position(cell_left + cell_width / 2, cell_top + button_height / 2);
        int index = int(i);
        Button* raw = button.get();
        button->on_event = [this, index, raw](ButtonEvent const& event) {
            if (event.phase == "ended" && raw->takes({event.x, event.y}))
                close_front(index);
        };
        alert_layer->insert(button);
    }
}

void Dialogs::Impl::close_front(int index) {
    if (alerts.empty())
        return;
    auto on_close = std::move(alerts.front().on_close);
    alerts.pop_front();
    show_front();
    if (on_close)
        on_close(index);
}

void Dialogs::Impl::build_indicator() {
    indicator_layer->remove_all();
    spinner.reset();
    if (!indicator)
        return;
    screen = current_screen();
    float cx = screen.left + screen.width / 2, cy = screen.height / 2;
    // No listeners: touches go through to the page.
    auto square = std::make_shared<Rect>(indicator_size, indicator_size);
    square->set_position(cx, cy);
    square->set_fill(black(0.6f));
    indicator_layer->insert(square);
    spinner = std::make_shared<Spinner>(white());
    spinner->set_position(cx, cy);
    indicator_layer->insert(spinner);
}

Dialogs::Dialogs(Group& layer) : m_impl(std::make_unique<Impl>(layer)) {}

Dialogs::~Dialogs() = default;

void Dialogs::show_alert(std::string const& title, std::string const& message,
                         std::vector<std::string> buttons, std::function<void(int index)> on_close) {
    if (buttons.empty())
        buttons.push_back("OK");
    // One cause, one alert: a copy of one on screen or queued is not queued again, and its handler runs
    // when that one closes.
    for (auto& alert : m_impl->alerts) {
        if (alert.title != title || alert.message != message || alert.buttons != buttons)
            continue;
        if (on_close)
            alert.on_close = [first = std::move(alert.on_close), then = std::move(on_close)](int index) {
                if (first)
                    first(index);
                then(index);
            };
        return;
    }
    m_impl->alerts.push_back(Alert{title, message, std::move(buttons), std::move(on_close)});
    if (m_impl->alerts.size() == 1)
        m_impl->show_front();
}

bool Dialogs::dismiss_front() {
    if (m_impl->alerts.empty())
        return false;
    m_impl->close_front(std::max(0, int(m_impl->alerts.front().buttons.size()) - 1));
    return true;
}

void Dialogs::set_activity_indicator(bool on) {
    if (on == m_impl->indicator)
        return;
    m_impl->indicator = on;
    m_impl->build_indicator();
}

bool Dialogs::activity_indicator() const {
    return m_impl->indicator;
}

void Dialogs::show_rating_popup(std::string const& ios_app_id,
                                std::vector<std::string> const& android_stores) {
    bool is_ios = WidgetHost::exists() && WidgetHost::get().platform_name() == "iPhone OS";
    std::string store = is_ios ? "apple" : (android_stores.empty() ? "" : android_stores.front());
    show_alert(app_name, rating_message, {"Rate Now", "Not Now"}, [store, ios_app_id](int index) {
        if (index != 0 || !WidgetHost::exists())
            return;
        if (store.empty())
            WidgetHost::get().print("rating: no store to open");
        else
            WidgetHost::get().print("rating: opening store " + store + " for app id " + ios_app_id);
    });
}

nlohmann::json Dialogs::alerts_json() const {
    auto list = nlohmann::json::array();
    for (auto const& alert : m_impl->alerts)
        list.push_back({{"title", alert.title}, {"message", alert.message}, {"buttons", alert.buttons}});
    return list;
}

void Dialogs::step(double now_ms) {
    if (current_screen() != m_impl->screen) {
        m_impl->show_front();
        m_impl->build_indicator();
    }
    if (m_impl->spinner)
        m_impl->spinner->turn(now_ms);
}

} // namespace platform
