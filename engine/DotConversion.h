#pragma once

#include <cmath>

// Printouts are laid out in points (1/72 inch) and drawn in printer dots. Every length or position is
// multiplied by the factor of its direction and rounded on its own to the nearest dot, a value exactly
// halfway going to the even one (2.5 -> 2, 3.5 -> 4). This is the one place that rounding happens.
namespace engine {

inline int toDots(double points, float dotsPerPoint)
{
    // nearbyint rounds in the default mode, round-half-to-even.
    return static_cast<int>(std::nearbyint(points * static_cast<double>(dotsPerPoint)));
}

// Half a length that is already in dots (to centre text on a point), rounded by the same rule.
inline int halfDots(int dots)
{
    return toDots(dots / 2.0, 1.0f);
}

} // namespace engine
