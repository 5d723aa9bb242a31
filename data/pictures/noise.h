// Smooth value noise that repeats across the width of a picture, so that the pictures
// built from it join their last column to their first without a seam.
#pragma once

namespace pictures {

// Noise in [0, 1) at (x, y), repeating every `periodX` units in x (lattice spacing 1).
double valueNoise(double x, double y, int periodX, int seed);
// Several octaves of valueNoise at u in [0, 1), which repeats at u = 1: octave k has
// basePeriod * 2^k cells across. y is in cells of the first octave. Result in about [0, 1].
double fractalNoise(double u, double y, int basePeriod, int octaves, double falloff, int seed);
// A hash of three integers to [0, 1).
double hash01(int a, int b, int c);

} // namespace pictures
