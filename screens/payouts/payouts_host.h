#pragma once

namespace screens {

// The page beneath the payouts overlay, which the overlay undims as it begins to hide.
class PayoutsHost {
public:
    virtual ~PayoutsHost() = default;
    virtual void resumeGame() = 0;
};

} // namespace screens
