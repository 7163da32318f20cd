#pragma once
#include <string>
#include <string_view>

namespace vex {

// A private room's code as the server knows it: no surrounding blanks, upper case. Friends read
// codes aloud and type them any way they like, so every code the player types passes here.
// Only ASCII letters change case: codes are made of ASCII letters and digits.
std::string NormalizedRoomCode(std::string_view typed);
// The same in place; keeps the text's capacity (the code field runs it every frame).
void NormalizeRoomCode(std::string& code);

}  // namespace vex
