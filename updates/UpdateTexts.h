/*
 * Holds the updater's Polish lines as compile-time constants. The first group reports how a check,
 * download or installation went, and VexUpdater stores one of them as its status; the second
 * labels the dialog and its buttons. Prefixes and suffixes are joined to a version as they stand,
 * so their spaces matter.
 */
#pragma once

namespace vex::update_texts {

// Every line the updater shows, in one place.
inline constexpr const char* kInitial = "Sprawdź dostępność aktualizacji.";
inline constexpr const char* kChecking = "Sprawdzanie wersji…";
// Covers an unusable server address, a failed request, an unsuccessful reply and a cancelled
// check.
inline constexpr const char* kCheckFailed = "Nie udało się sprawdzić aktualizacji. Spróbuj ponownie później.";
// The server did answer, but the body was too large, did not parse or broke a rule of
// ValidManifest.
inline constexpr const char* kBadManifest = "Serwer zwrócił nieprawidłową informację o aktualizacji.";
inline constexpr const char* kUpToDate = "Masz aktualną wersję gry.";
// The version name follows directly: "1.4" reads "Dostępna wersja 1.4".
inline constexpr const char* kAvailablePrefix = "Dostępna wersja ";
inline constexpr const char* kDownloading = "Pobieranie aktualizacji…";
inline constexpr const char* kNoStorage = "Brak dostępu do pamięci telefonu.";
// Shown for a cancelled download as well as for a failed one.
inline constexpr const char* kDownloadBroken = "Pobieranie przerwane. Możesz spróbować ponownie.";
inline constexpr const char* kMismatch = "Suma kontrolna lub rozmiar pliku nie zgadza się. Pobierz ponownie.";
inline constexpr const char* kDownloaded = "Pobrano i sprawdzono plik. Możesz rozpocząć instalację.";
// Shown when the saved package no longer verifies at the moment of installing.
inline constexpr const char* kRedownload = "Plik wymaga ponownego pobrania.";
inline constexpr const char* kPermission =
    "Zezwól aplikacji Vexmora na instalowanie aktualizacji, wróć do gry i dotknij ZAINSTALUJ ponownie.";
inline constexpr const char* kInstallerStarted = "Potwierdź aktualizację w instalatorze Androida. Po instalacji otwórz grę.";
inline constexpr const char* kInstallFailed =
    "Android nie uruchomił instalacji. Spróbuj ponownie lub pobierz APK ze strony gry.";
// Desktop and browser builds: the package is verified, but installing is Android's job.
inline constexpr const char* kInstallUnsupported =
    "Instalacja aktualizacji działa tylko na Androidzie. Plik został pobrany i sprawdzony.";
// When the saved package could not be moved into place.
inline constexpr const char* kMoveFailed = "Nie udało się zapisać pobranego pliku. Pobierz ponownie.";

inline constexpr const char* kTitle = "NOWA WERSJA GRY";
inline constexpr const char* kNoRelease = "Aktualizacja Vexmora";
// Stands in when there is no release yet or its notes are empty.
inline constexpr const char* kDefaultNotes = "Zainstaluj najnowszą wersję gry.";
inline constexpr const char* kCancel = "ANULUJ";
inline constexpr const char* kInstall = "ZAINSTALUJ";
inline constexpr const char* kUpdate = "AKTUALIZUJ";
inline constexpr const char* kLater = "PÓŹNIEJ";
inline constexpr const char* kFooterPrefix = "Twoja wersja: ";
inline constexpr const char* kFooterSuffix = " · Instalację potwierdzisz w systemie Android.";

}  // namespace vex::update_texts
