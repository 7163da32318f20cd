#pragma once
#include <array>

namespace vex {

// The four commanders, each with one small bonus. Index −1 means none.
namespace VexCommanders {
constexpr int Count = 4;
constexpr std::array<const char*, Count> Names = {"ADMIRAŁ", "STRAŻNICZKA", "INŻYNIER", "ZWIADOWCZYNI"};
constexpr std::array<const char*, Count> Bonuses = {
    "Floty lecą o 10% szybciej",
    "Szlaki: +30% obrony zamiast +25%",
    "Odnowienie umiejętności krótsze o 10%",
    "Skan utrzymuje się o 3 s dłużej",
};
constexpr int Clamp(int c) { return c < 0 ? 0 : (c > Count - 1 ? Count - 1 : c); }
}  // namespace VexCommanders

}  // namespace vex
