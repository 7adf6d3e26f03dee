#pragma once

// What the writer saves as its version `v`, so that the test knows what a
// restored version must hold without asking the code under test.
namespace dorvilex::killharness {

// The stock changes size with every version: a grid of one version never fits the next.
inline double stockWidth(int v) { return 100.0 + (v % 3) * 10.0; }
// One flat pass along X at this depth below the stock's top.
inline double cutDepth(int v) { return 1.0 + (v % 5) * 0.5; }
inline constexpr double kCutRadius = 6.0;
inline constexpr double kCutFromX = -20.0;
inline constexpr double kCutToX = 20.0;

}  // namespace dorvilex::killharness
