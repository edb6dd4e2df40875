#pragma once

namespace morvelle {

// A damped spring given as the designers think of it: response (the period, in seconds, of the
// undamped oscillation) and damping fraction (1 = critically damped, below 1 overshoots).
// Unit mass, stiffness (2π / response)², damping 4π · dampingFraction / response.
// Solved in closed form, so a value animated with it does not depend on a frame rate.
struct Spring {
    double response = 0.5;
    double dampingFraction = 0.825;

    // Motion relative to the target: displacement (value - target) and velocity.
    struct State {
        double displacement = 0;
        double velocity = 0;
    };

    // The state `t` seconds after starting from `start`. A response of 0 or less snaps to the target.
    State evaluate(State start, double t) const;

    // Seconds after which the displacement stays within epsilon for good, starting from `start`
    // (0 when it already is and nothing moves).
    double settlingTime(State start, double epsilon) const;
    // The same for a unit step from rest.
    double settlingTime(double epsilon = 0.001) const { return settlingTime(State{1.0, 0.0}, epsilon); }

    bool operator==(const Spring&) const = default;

    // The springs the notch uses.
    static constexpr Spring open() { return {0.38, 0.82}; }
    static constexpr Spring close() { return {0.3, 0.95}; }
    static constexpr Spring undo() { return {0.32, 0.76}; }
    static constexpr Spring swipeRelease() { return {0.32, 0.72}; }
    static constexpr Spring cardChange() { return {0.35, 0.85}; }
};

}  // namespace morvelle
