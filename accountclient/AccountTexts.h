/*
 * Holds the Polish status lines as compile-time constants, with no logic of its own. Each is a
 * view of a string literal, which lives for the whole run, so it can be kept or passed on without
 * a copy. Most are whole sentences, while the profile ones are fragments to be joined around
 * numbers. Letters such as "ę" take two bytes in UTF-8, so size() is not the number of characters
 * on the screen.
 */
#pragma once
#include <string_view>

namespace vex {

// Every status line the account component shows, in one place. The screens show them as they
// are and never decide anything by comparing them.
namespace AccountTexts {
inline constexpr std::string_view ConnectingGoogle = "Łączenie z Google…";
inline constexpr std::string_view SavingNick = "Zapisywanie nicku…";
inline constexpr std::string_view SavingCollection = "Zapisywanie kolekcji…";
inline constexpr std::string_view LoadingProfile = "Wczytywanie profilu…";
inline constexpr std::string_view SetNick = "Ustaw i zapisz swój nick dowódcy.";
// Lead, matches and wins are fragments of one line: with 12 and 5 between them it reads "Konto
// Google · 12 meczów · 5 zwycięstw". Their outer spaces are part of the text.
inline constexpr std::string_view ProfileLead = "Konto Google · ";
inline constexpr std::string_view ProfileMatches = " meczów · ";
inline constexpr std::string_view ProfileWins = " zwycięstw";
inline constexpr std::string_view NoAccountConnection = "Brak połączenia z kontem. Spróbuj ponownie.";
inline constexpr std::string_view CannotOpenGoogle = "Nie udało się otworzyć logowania Google.";
inline constexpr std::string_view GoogleNotConfirmed = "Google nie potwierdził logowania. Spróbuj ponownie.";
inline constexpr std::string_view SessionNotKept = "Zalogowano. Nie udało się zapamiętać sesji na tym urządzeniu.";
// The range 1 to 24 is plain text here, tied to no constant, so a change of the limit must be
// repeated by hand.
inline constexpr std::string_view NickFailed = "Nie zapisano nicku. Użyj od 1 do 24 znaków i spróbuj ponownie.";
inline constexpr std::string_view RefreshFailed = "Nie można odświeżyć profilu. Spróbuj ponownie.";
inline constexpr std::string_view SignInAgain = "Zaloguj się ponownie lub graj jako gość.";
inline constexpr std::string_view AvatarFailed = "Nie udało się zapisać avatara. Spróbuj ponownie.";
inline constexpr std::string_view QuestClaimed = "Nagroda odebrana.";
inline constexpr std::string_view TrainingClaimed = "Nagroda za szkolenie odebrana.";
inline constexpr std::string_view CollectionSaved = "Kolekcja zapisana.";
inline constexpr std::string_view CollectionFailed = "Nie zapisano kolekcji. Sprawdź wymagania i połączenie.";
inline constexpr std::string_view NickFirst = "Najpierw zapisz nick dowódcy.";
inline constexpr std::string_view TicketFailed = "Nie można połączyć konta z meczem. Zaloguj się ponownie.";
inline constexpr std::string_view SignedOut = "Wylogowano. Możesz grać jako gość.";
inline constexpr std::string_view SignOutNeedsServer = "Wylogowanie wymaga połączenia z serwerem. Spróbuj ponownie.";
}  // namespace AccountTexts

}  // namespace vex
