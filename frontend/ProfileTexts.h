#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

// The words of the commander profile, its match history and the match details, and the
// conversions that turn the account's records into them.
namespace ProfileTexts {

// ---- the page ----
inline constexpr const char* Heading = "PROFIL DOWÓDCY";
inline constexpr const char* Refresh = "ODŚWIEŻ";
inline constexpr const char* Back = "WRÓĆ";
inline constexpr const char* StatsTab = "STATYSTYKI";
inline constexpr const char* HistoryTab = "HISTORIA MECZÓW";
inline constexpr const char* CommanderAndLook = "DOWÓDCA I WYGLĄD";
inline constexpr const char* FooterLoading = "Wczytywanie profilu…";
inline constexpr const char* FooterLegacy =
    "Starsze mecze są w liczniku ogólnym. Szczegółowa historia obejmuje nowe rozgrywki.";
inline constexpr const char* FooterSaved = "Wyniki online zapisują się na Twoim koncie.";

// ---- statistics ----
inline constexpr std::array<const char*, 4> StatTitles = {"MECZE", "ZWYCIĘSTWA", "SKUTECZNOŚĆ", "CZAS GRY"};
inline constexpr std::array<const char*, 3> TotalLabels = {"Zniszczone statki", "Zdobyte planety", "Wyprodukowane"};
inline constexpr std::array<const char*, 5> ModeColumns = {"TRYB", "MECZE", "WYGRANE", "STATKI", "PLANETY"};
// The rows of the per-mode table, in this order, by their mode words.
inline constexpr std::array<const char*, 4> TableModes = {"ffa", "2v2", "domination", "invasion"};

// ---- history ----
inline constexpr const char* NoHistory =
    "Twoja historia zaczyna się tutaj.\n\nRozegraj mecz online na zalogowanym koncie.\nTrening lokalny nie trafia do "
    "historii.";
inline constexpr const char* Cooperative = "Kooperacja";
inline constexpr const char* AgainstHumans = "Przeciw ludziom";
inline constexpr const char* AgainstBots = "Przeciw botom";
inline constexpr const char* Separator = " · ";
inline constexpr const char* Details = "SZCZEGÓŁY";

// ---- match details ----
inline constexpr const char* ToList = "DO LISTY";
inline constexpr const char* TimeLabel = " · Czas: ";
inline constexpr const char* HumansLabel = " · Ludzie: ";
inline constexpr const char* BotsLabel = " · Boty: ";
inline constexpr const char* Roster = "DOWÓDCY W MECZU";
inline constexpr const char* YouMark = " (TY)";
inline constexpr const char* BotMark = " [BOT]";

// ---- conversions ----
// The mode's name: "DRUŻYNY 2v2", "DOMINACJA", "OBRONA PRZED INWAZJĄ", else "KAŻDY NA KAŻDEGO".
const char* ProfileMode(std::string_view mode);
// "ZWYCIĘSTWO" for "win", "PRZERWANY" for "abandoned", "PRZEGRANA" for anything else.
const char* ProfileResult(std::string_view result);
// An ISO 8601 date and time with its zone ("2026-03-01T18:04:05.1230000Z", "...+01:00") in local
// time as "dd.MM.yyyy  HH:mm" (two spaces); "" for a text that is not one.
std::string ProfileDate(std::string_view iso);
// Under an hour "m:ss" (754 → "12:34"), from an hour on "h h m min" (7384 → "2 h 3 min").
std::string ProfileTime(int64_t seconds);
// A win rate in percent with at most one decimal ("66.7%", "50%").
std::string ProfileRate(double percent);

}  // namespace ProfileTexts
}  // namespace vex
