#pragma once
#include <functional>

// The units' shared state as at start, for the tests: each unit that keeps state at
// namespace scope (Shoes, the exchange log's option, the list tools' counters …) joins
// its reset routine once, when the program loads:
//
//     [[maybe_unused]] const bool g_resetJoined = platform::ResetRegistry::add(&resetState);
//
// and a test session calls resetAll() between tests instead of each unit's reset by
// hand, so a unit's state added later is reset without touching the fixtures. The
// program itself never calls resetAll().
namespace platform::ResetRegistry {

// Adds a reset routine; returns true (for use as a static initialiser). Routines run
// in no particular order, so each resets only its own unit.
bool add(std::function<void()> reset);

// Runs every joined reset routine (on the main thread, while no worker runs).
void resetAll();

} // namespace platform::ResetRegistry
