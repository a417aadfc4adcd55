#pragma once

#include "screens/rows/row_element.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace screens {

// Everything a row draws, worked out before it is drawn: the list inserts the row with its height, and
// a drawing creates the elements as they stand here, so height and drawing cannot disagree.
class RowLayout {
public:
    // Appends an element, drawn after those before it; returns its index.
    std::size_t add(RowElement element);
    // A place kept for what a later answer shows: it counts towards the extent but is not drawn.
    std::size_t reserve(RowElement element);

    std::vector<RowElement> const& elements() const { return m_elements; }
    RowElement const& element(std::size_t index) const { return m_elements.at(index); }
    // The indexes of the reserved elements, in order.
    std::vector<std::size_t> const& reserved() const { return m_reserved; }
    std::size_t size() const { return m_elements.size(); }

    // The span of the elements from index first on; empty bounds when there are none.
    platform::Bounds span(std::size_t first) const;
    // Moves the elements from index first on, laid out from (0, 0), so that their span is centred on
    // center_x and their origin lies top below the row's top.
    void place_block(std::size_t first, float center_x, float top);

    // The bottom of the lowest element, 0 for none.
    float bottom() const;
    // Below the lowest element of a row that its content makes higher than its rule.
    static constexpr float bottom_margin = 8;
    // The height of the row's own rule; the row is never shorter than what it draws with its bottom margin.
    void set_rule_height(float height) { m_rule_height = height; }
    float rule_height() const { return m_rule_height; }
    float height() const;

    // Draws the elements in order into the row; the objects by element index, null for the reserved ones.
    std::vector<std::shared_ptr<platform::DisplayObject>> draw(platform::Group& row) const;

private:
    std::vector<RowElement> m_elements;
    std::vector<std::size_t> m_reserved;
    float m_rule_height = 0;
};

} // namespace screens
