#pragma once

#include <algorithm>
#include <cmath>

namespace platform {

// Channels are fractions from 0 to 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    bool operator==(Color const&) const = default;
};

inline Color grey(float value, float alpha = 1) {
    return {value, value, value, alpha};
}
inline Color white(float alpha = 1) {
    return {1, 1, 1, alpha};
}
inline Color black(float alpha = 1) {
    return {0, 0, 0, alpha};
}

struct Point {
    float x = 0, y = 0;
    bool operator==(Point const&) const = default;
};

struct Size {
    float width = 0, height = 0;
};

struct Bounds {
    float left = 0, top = 0, right = 0, bottom = 0;

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    Point center() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool contains(Point p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
    bool empty() const { return right <= left || bottom <= top; }
    Bounds united(Bounds const& other) const {
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    bool intersects(Bounds const& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    // As wide and as high as size at least, about the same centre.
    Bounds grown_to(float size) const {
        float dx = std::max(0.0f, size - width()) / 2, dy = std::max(0.0f, size - height()) / 2;
        return {left - dx, top - dy, right + dx, bottom + dy};
    }
};

// 2D affine transform: [a c tx; b d ty].
struct Transform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Transform then(Transform const& outer) const {
        return {outer.a * a + outer.c * b,
                outer.b * a + outer.d * b,
                outer.a * c + outer.c * d,
                outer.b * c + outer.d * d,
                outer.a * tx + outer.c * ty + outer.tx,
                outer.b * tx + outer.d * ty + outer.ty};
    }
    Transform inverted() const {
        float det = a * d - b * c;
        if (det == 0)
            return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static Transform make(float x, float y, float rotation_degrees, float x_scale, float y_scale) {
        float rad = rotation_degrees * 3.14159265358979f / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        return {cs * x_scale, sn * x_scale, -sn * y_scale, cs * y_scale, x, y};
    }
};

} // namespace platform
