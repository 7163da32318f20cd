/*
 * Holds the hangar's shared constants: Polish captions, the kind names that link tabs to the
 * catalog, and the length of a level for the path's bar. The drawing code joins many captions from
 * a prefix, a number and a suffix, so the spaces at their ends are part of the layout. Kinds and
 * Tabs are read by tab number, which makes their order part of the hangar's logic.
 */
#pragma once
#include <array>

namespace vex {

// Every word the hangar and the collection's pieces of other screens put up.
namespace HangarTexts {

// Keys, not captions: they are compared with the catalog's item kinds, so they must not be
// translated. The first four match the list tabs and "portrait" matches the commander tab.
inline constexpr std::array<const char*, 5> Kinds = {"frame", "fleet", "mother", "title", "portrait"};
inline constexpr std::array<const char*, 7> Tabs = {"RAMKI", "FLOTY", "MATKI", "TYTUŁY", "DOWÓDCA", "ROZWÓJ", "OPERACJA"};

inline constexpr const char* Title = "HANGAR DOWÓDCY";
inline constexpr const char* CommanderDetail = "Wybierz postać i jej premię. Ten sam dowódca w menu, profilu i bitwie.";
inline constexpr const char* CollectionDetail = "Twoja kolekcja. Twoje osiągnięcia. Wspólnie na WWW i Androidzie.";
inline constexpr const char* Back = "WRÓĆ";
inline constexpr const char* LevelPrefix = "POZIOM ";
// Stands in the header where the level would be when there is no profile; Previewing below marks
// the selected row instead.
inline constexpr const char* Preview = "PODGLĄD KOLEKCJI";
inline constexpr const char* MedalsSuffix = " MEDALI";
inline constexpr const char* SaveWithGoogle = "Zapis przez Google";

inline constexpr const char* FooterCommander =
    "Wszyscy dowódcy dostępni od początku · premia obowiązuje przez cały mecz · ramkę zmienisz w zakładce RAMKI";
inline constexpr const char* FooterSyncing = "Synchronizacja kolekcji…";
inline constexpr const char* FooterGuest =
    "Podgląd dostępny dla każdego. Zaloguj Google w menu konta, aby zdobywać i zapisywać nagrody.";
inline constexpr const char* FooterLooks = "Tylko wygląd · zachowane kolory graczy · bez premii do siły, produkcji i szybkości";

// Items.
inline constexpr const char* Equipped = "ZAŁOŻONO";
inline constexpr const char* Equip = "ZAŁÓŻ";
// Joined with the price and MedalsSuffix, as in "ODBLOKUJ · 40 MEDALI".
inline constexpr const char* UnlockPrefix = "ODBLOKUJ · ";
inline constexpr const char* Owned = "ZDOBYTO";
inline constexpr const char* Previewing = "PODGLĄD";
inline constexpr const char* TapToSee = "DOTKNIJ, ABY ZOBACZYĆ";
inline constexpr const char* TitleThumb = "TYTUŁ";
inline constexpr const char* PagePrevious = "‹";
inline constexpr const char* PageNext = "›";
// Serves page counters as well as quest progress, so a change shows in both.
inline constexpr const char* PageOf = " / ";
inline constexpr const char* EmptyKind = "Ta część kolekcji jeszcze nie ma przedmiotów.";

// Path.
inline constexpr const char* PathTitle = "STAŁA ŚCIEŻKA DOWÓDCY";
inline constexpr const char* PathLevel = "Poziom ";
inline constexpr const char* PathSeparator = "  ·  ";
// The 120 is written out here and has to agree with LevelSpan, which scales the bar under this
// line.
inline constexpr const char* PathToNext = " / 120 PD do kolejnego poziomu";
inline constexpr const char* PathSignIn = "Zaloguj się, aby zapisywać rozwój konta.";
inline constexpr const char* PathLevelCard = "POZIOM ";
inline constexpr const char* PathForXp = "ODBLOKOWANIE ZA PD";
inline constexpr const char* PathRules = "Publiczna bitwa od 60 s: 40 PD · zwycięstwo: 65 PD.\nSamouczek: jednorazowo 120 PD i 20 medali.";
inline constexpr const char* TrainingReward = "ODBIERZ NAGRODĘ ZA SZKOLENIE";
// At 90 PD the bar is filled to 90 / 120 = 0.75.
inline constexpr int LevelSpan = 120;  // PD a level takes, as the path shows it

// Weekly operation.
inline constexpr const char* WeekTitle = "OPERACJA TYGODNIOWA";
inline constexpr const char* WeekSince = " · od ";
// Closes a quest's progress line, for example "0 / 3 · 25 medali".
inline constexpr const char* QuestMedals = " medali";
inline constexpr const char* QuestSeparator = " · ";
inline constexpr const char* Claimed = "ODEBRANO";
inline constexpr const char* Claim = "ODBIERZ";
inline constexpr const char* WeekNote =
    "Tydzień zaczyna się w poniedziałek. Nagrody odbierz przed jego końcem.\nLiczą się publiczne bitwy od 60 s. Boty: "
    "limit 200 PD i 30 medali na dzień; po wyczerpaniu bez postępu zadań.";

// Home.
inline constexpr const char* OpenHangar = "HANGAR DOWÓDCY";

}  // namespace HangarTexts
}  // namespace vex
