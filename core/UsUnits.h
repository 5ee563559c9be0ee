// The US customary units the panel shows: the factors from J1939's metric
// units, as the instruments were defined with them. The decoder takes some in
// single precision, the simulated gateway divides by them to encode.
#pragma once

namespace dashvell {

// Miles per kilometre, 1 / 1.60934 to the eight digits the speed conversion
// was defined with; vehicle distances use the exact quotient of kKmPerMile.
inline constexpr double kMilesPerKm = 0.62137276;
inline constexpr double kKmPerMile = 1.60934;
inline constexpr double kGallonsPerLitre = 0.2641722;  // US gallons
inline constexpr double kMpgPerKmPerLitre = 2.35215;   // miles per US gallon
inline constexpr double kPsiPerKpa = 0.145;
inline constexpr double kFahrenheitPerCelsius = 1.8;  // degrees of difference
inline constexpr double kFahrenheitAtZeroCelsius = 32;

}  // namespace dashvell
