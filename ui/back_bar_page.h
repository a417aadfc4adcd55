#pragma once

#include "platform/base/input.h"
#include "platform/draw/group.h"
#include "platform/widgets/scroll_view.h"
#include "ui/widget_extras.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace ui {

// The frame of a page the menu opens: a grey ground and the bar in the state's first colour with the
// page's title and Back, which calls on_back once released over it.
std::shared_ptr<NavigationBar> add_back_bar_page(platform::Group& view, std::string const& title,
                                                 std::function<void()> on_back);

// Under such a bar, a grey list down to the content's bottom, a quarter screen of room below its end.
std::shared_ptr<platform::ScrollView> add_page_list(platform::Group& view, NavigationBar const& bar);

// A white row of that list at y, as wide as the content, its height less a line for the rule under it;
// with on_tap, one button to a screen reader, named by its texts. y moves on past the row.
std::shared_ptr<platform::Group> add_page_row(platform::ScrollView& list, float& y, float height,
                                              std::function<void()> on_tap = {});

// The game page a page opened from a game page's menu returns to: the twin its "returnTo" names, else the
// first.
std::string game_page_to_return_to(nlohmann::json const& params);

// Leaves such a page for the scene it names with params, or for the state page where it names none,
// counting no page load: a return paces no interstitial. Nothing of the page left may be touched after.
void return_to(std::string const& scene, nlohmann::json params);

// The phone's back key on such a page: its release calls leave; true where the key is the back key of a
// phone that has one, so that nothing else takes it.
bool take_back_key(platform::KeyEvent const& event, std::function<void()> const& leave);

} // namespace ui
