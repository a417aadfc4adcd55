#pragma once

#include "platform/draw/group.h"
#include "platform/widgets/scroll_view.h"
#include "ui/widget_extras.h"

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

} // namespace ui
