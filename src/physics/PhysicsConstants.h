// The physical constants every body uses: SI units, gravity along -Z. The
// force formulas take the densities' halves (the 1/2 of 1/2 rho v^2).
#pragma once

constexpr float Gravity = 9.8f;
constexpr float WaterDensity = 998;
constexpr float AirDensity = 1.2f;
constexpr float HalfWaterDensity = 499;
constexpr float HalfAirDensity = 0.6f;
constexpr float WaterViscosity = 1.004e-5f;  // kinematic, m^2/s
