#include "screens/rows/row_layout.h"

#include <algorithm>

namespace screens {

std::size_t RowLayout::add(RowElement element) {
    m_elements.push_back(std::move(element));
    return m_elements.size() - 1;
}

std::size_t RowLayout::reserve(RowElement element) {
    auto index = add(std::move(element));
    m_reserved.push_back(index);
    return index;
}

platform::Bounds RowLayout::span(std::size_t first) const {
    if (first >= m_elements.size())
        return {};
    auto bounds = m_elements[first].box();
    for (auto i = first + 1; i < m_elements.size(); ++i)
        bounds = bounds.united(m_elements[i].box());
    return bounds;
}

void RowLayout::place_block(std::size_t first, float center_x, float top) {
    float dx = center_x - span(first).center().x;
    for (auto i = first; i < m_elements.size(); ++i)
        m_elements[i].move_by(dx, top);
}

float RowLayout::bottom() const {
    float lowest = 0;
    for (auto const& element : m_elements)
        lowest = std::max(lowest, element.box().bottom);
    return lowest;
}

float RowLayout::height() const {
    // Content that reaches lower than the rule keeps a margin above the row's divider.
    float content = bottom();
    return content > m_rule_height ? content + bottom_margin : m_rule_height;
}

std::vector<std::shared_ptr<platform::DisplayObject>> RowLayout::draw(platform::Group& row) const {
    std::vector<std::shared_ptr<platform::DisplayObject>> objects;
    objects.reserve(m_elements.size());
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        bool reserved = std::find(m_reserved.begin(), m_reserved.end(), i) != m_reserved.end();
        objects.push_back(reserved ? nullptr : m_elements[i].draw(row));
    }
    return objects;
}

} // namespace screens
