#pragma once
#include <array>
#include <string_view>

namespace vex {

// Every word the front end puts on screen, in one place: the home screen, its overlays, the
// practice set-up, the nickname editor, the commander choice, the online lobby (mode screen,
// code editor, room) and the results. Screens compose these; no code decides anything by comparing them.
namespace FrontEndTexts {

// ---- the commander's name ----
inline constexpr const char* DefaultNick = "Gracz";
inline constexpr int NickLimit = 24;  // characters

// ---- home screen ----
inline constexpr const char* NameBlank = "DOWÓDCA";
inline constexpr const char* AccountConnecting = "Łączenie konta…";
inline constexpr const char* AccountGuest = "Gość · zmień nick";
inline constexpr const char* TitleUnknown = "Kadet";  // the equipped title's name when the catalog lacks it
inline constexpr const char* SettingsHint = "Ustawienia";
inline constexpr const char* CommanderPrefix = "DOWÓDCA · ";
inline constexpr const char* OnlineLabel = "GRA ONLINE";
inline constexpr const char* ModeArrow = "   ›";
inline constexpr const char* Connecting = "ŁĄCZENIE…";
inline constexpr const char* Battle = "DO BITWY";
inline constexpr const char* PrivateRoom = "POKÓJ PRYWATNY";
inline constexpr const char* NavProfile = "PROFIL";
inline constexpr const char* NavHistory = "HISTORIA";
inline constexpr const char* NavTraining = "TRENING";
inline constexpr const char* VersionPrefix = "v";

// ---- page header ----
inline constexpr const char* Back = "WRÓĆ";
inline constexpr const char* LogoText = "VEXMORA";  // what the logo says (the picture, or these letters)

// ---- overlays ----
// By overlay 1 (account), 2 (online mode), 3 (training), 4 (settings).
inline constexpr std::array<const char*, 4> OverlayTitles = {"TWÓJ DOWÓDCA", "WYBIERZ BITWĘ", "TRENING", "USTAWIENIA"};
inline constexpr const char* OverlayDetail = "VEXMORA";
inline constexpr const char* ModeChoiceDetail = "Wybierz zasady kolejnego meczu.";
inline constexpr const char* FooterAccount = "Nick jest zapamiętywany. Z kontem Google zachowasz też wyniki i historię.";
inline constexpr const char* FooterHome = "Twoja flota. Twoja galaktyka.";

// Settings.
inline constexpr const char* SettingsTitle = "DŹWIĘK I STEROWANIE";
inline constexpr const char* SoundOn = "Dźwięk: włączony";
inline constexpr const char* SoundOff = "Dźwięk: wyłączony";
inline constexpr const char* VibrateOn = "Wibracje: włączone";
inline constexpr const char* VibrateOff = "Wibracje: wyłączone";
inline constexpr const char* KeyHelp = "WASD · mapa     Home · matka     1–4 · umiejętności";
inline constexpr const char* AccountAndNick = "KONTO I NICK";
inline constexpr const char* HowToPlay = "JAK GRAĆ";

// Training.
inline constexpr const char* LessonsTitle = "SZKOLENIE KROK PO KROKU";
inline constexpr const char* LessonsDetail =
    "12 grywalnych misji: podbój, umiejętności, produkcja, szlaki, dowódcy i przechwycenia.";
// Shown where the lessons' button will be, until the lessons are in the game.
// "KONTYNUUJ · POZOSTAŁO " + the number of lessons still to do.
inline constexpr const char* LessonsContinue = "KONTYNUUJ · POZOSTAŁO ";
inline constexpr const char* LessonsReplay = "POWTÓRZ CAŁE SZKOLENIE";
inline constexpr const char* FreePlay = "Swobodna rozgrywka we własnym tempie.";
inline constexpr const char* PlayBots = "GRAJ Z BOTAMI";

// Online modes, by mode index (ffa, 2v2, domination, invasion).
inline constexpr std::array<const char*, 4> ModeNames = {"Każdy na każdego", "Drużyny 2v2", "Dominacja",
                                                         "Obrona przed inwazją"};
// The same names upper-cased, as the home screen's mode button shows them.
inline constexpr std::array<const char*, 4> ModeNamesUpper = {"KAŻDY NA KAŻDEGO", "DRUŻYNY 2V2", "DOMINACJA",
                                                              "OBRONA PRZED INWAZJĄ"};
inline constexpr std::array<const char*, 4> ModeDetails = {
    "Do 8 dowódców. Przejmij matki przeciwników.",
    "Dwie drużyny. Wspólna mapa i wzajemna pomoc.",
    "Utrzymaj 60% planet przez pełne 60 sekund.",
    "Do 4 obrońców. Wspólnie odeprzyj 10 fal.",
};
inline constexpr const char* Chosen = "WYBRANY";
inline constexpr const char* Choose = "WYBIERZ";

// Account and nickname.
inline constexpr const char* NickTitle = "NICK DOWÓDCY";
inline constexpr const char* NickEmpty = "Wpisz swój nick";
inline constexpr const char* SaveNick = "ZAPISZ NICK";
inline constexpr const char* Done = "GOTOWE";
inline constexpr const char* SignedInNote = "Konto Google połączone. Wyniki są wspólne na telefonie i w przeglądarce.";
inline constexpr const char* GuestNote = "Graj jako gość lub połącz Google, aby zapisywać wyniki.";
inline constexpr const char* SignIn = "ZALOGUJ PRZEZ GOOGLE";
inline constexpr const char* SignOut = "WYLOGUJ Z KONTA";
// Account errors start with this and show in gold.
inline constexpr std::string_view StatusWarning = "Nie ";

// ---- nickname editor ----
inline constexpr const char* EditorEmpty = "Wpisz swój nick…";
inline constexpr const char* EditorPlaceholder = "Twój nick";
inline constexpr const char* Cancel = "ANULUJ";
inline constexpr const char* Save = "ZAPISZ";

// ---- practice set-up ----
inline constexpr const char* PracticeTitle = "TRENING Z BOTAMI";
inline constexpr const char* PracticeDetail = "Sprawdź taktykę przed grą online.";
inline constexpr const char* PracticeQuestion = "Ilu przeciwników chcesz pokonać?";
inline constexpr const char* PracticeRules =
    "Losowa mapa, pełne zasady i wszystkie umiejętności.\nWynik treningu nie trafia do historii konta.";
inline constexpr const char* BotsOne = "BOT";
inline constexpr const char* BotsFew = "BOTY";
inline constexpr const char* BotsMany = "BOTÓW";
inline constexpr const char* CommandersPrefix = "Dowódcy: ";
inline constexpr const char* CommandersPlus = " + ";
inline constexpr const char* BotOne = "bot";
inline constexpr const char* BotFew = "boty";
inline constexpr const char* BotMany = "botów";
inline constexpr const char* StartPractice = "ROZPOCZNIJ TRENING";
inline constexpr const char* PracticeFooter = "Do nauki podstaw wybierz „Szkolenie krok po kroku” w menu głównym.";

// ---- lobby: the mode screen ----
inline constexpr const char* LobbyTitle = "GRA ONLINE";
inline constexpr const char* LobbyDetail = "Wybierz zasady i sposób dołączenia.";
inline constexpr const char* ChosenPrefix = "•  ";  // before the chosen mode card's name
inline constexpr const char* FindPlayers = "SZUKAJ GRACZY";
inline constexpr const char* CreateRoom = "UTWÓRZ PRYWATNY POKÓJ";
inline constexpr const char* HaveCode = "MASZ KOD OD ZNAJOMEGO?";
inline constexpr const char* JoinFriend = "Dołącz do jego pokoju.";
inline constexpr const char* CodeEmpty = "KOD POKOJU";
inline constexpr const char* Join = "DOŁĄCZ";
inline constexpr const char* ModesFooter = "W publicznym pokoju brakujących graczy uzupełni maksymalnie 3 botów.";

// ---- lobby: the code editor ----
inline constexpr int RoomCodeLimit = 6;  // characters
inline constexpr const char* CodeEditorTitle = "KOD PRYWATNEGO POKOJU";
inline constexpr const char* CodeEditorEmpty = "Wpisz kod…";
inline constexpr const char* CodePlaceholder = "Kod pokoju";

// ---- lobby: the room ----
inline constexpr const char* PrivateRoomTitle = "PRYWATNY POKÓJ";
inline constexpr const char* PublicRoomTitle = "POKÓJ PUBLICZNY";
inline constexpr const char* DetailSeparator = " · ";  // mode name · players / capacity
inline constexpr const char* PlayersOf = " / ";
inline constexpr const char* PlayersSuffix = " graczy";
inline constexpr const char* Commanders = "DOWÓDCY";
inline constexpr const char* You = "TY";
inline constexpr const char* Bot = "BOT";
inline constexpr const char* LabelSeparator = " · ";  // between the row's label and its team letter
inline constexpr std::array<const char*, 2> TeamLetters = {"A", "B"};  // team 1, team 2
inline constexpr const char* PlayerReady = "GOTOWY";
inline constexpr const char* PlayerWaiting = "CZEKA";
inline constexpr const char* SwapTeam = "ZAMIEŃ";
inline constexpr const char* RemoveBot = "USUŃ";
inline constexpr const char* RoomCodeTitle = "KOD POKOJU";
inline constexpr const char* CopyCode = "KOPIUJ KOD";
inline constexpr const char* CodeCopied = "Kod skopiowany.";
inline constexpr const char* StartIn = "START ZA ";
inline constexpr const char* BotsJoinIn = "Boty dołączą za ";
inline constexpr const char* Seconds = " s";
inline constexpr const char* WaitingTeams = "Czekamy na pełne drużyny i gotowość graczy.";
inline constexpr const char* WaitingReady = "Czekamy na gotowość dowódców.";
inline constexpr const char* AddBot = "+ DODAJ BOTA";
inline constexpr const char* ImReady = "JESTEM GOTOWY";
inline constexpr const char* UnReady = "COFNIJ GOTOWOŚĆ";
inline constexpr const char* PrivateFooter = "Zaproś znajomych kodem pokoju.";
inline constexpr const char* PublicFooter = "Dołączający gracze zastępują boty w tym samym pokoju.";

// ---- results ----
inline constexpr const char* ResultsTitle = "PODSUMOWANIE MECZU";
inline constexpr const char* ResultsOffline = "Trening z botami";
inline constexpr const char* ShowTable = "TABELA GRACZY";
inline constexpr const char* ShowOwn = "TWÓJ WYNIK";
inline constexpr std::array<const char*, 4> MetricTitles = {"ZNISZCZONE STATKI", "ZDOBYTE PLANETY", "PRODUKCJA",
                                                            "ELIMINACJE"};
inline constexpr const char* OfflineSummary =
    "Trening zakończony. Wypróbuj inny układ planet lub dołącz do rozgrywki online.";
inline constexpr const char* MainMenu = "MENU GŁÓWNE";
inline constexpr const char* ProfileAndHistory = "PROFIL I HISTORIA";
inline constexpr const char* PlayAgain = "ZAGRAJ PONOWNIE";
inline constexpr const char* OfflineFooter = "Trening lokalny · poza statystykami konta";
inline constexpr const char* OnlineSavedSummary =
    "Mecz zakończony. Twój wynik i skład meczu znajdziesz w historii konta.";
inline constexpr const char* OnlineGuestSummary =
    "Zaloguj się przez Google przed kolejnym meczem, aby zapisywać historię i statystyki.";
inline constexpr const char* OnlineRunningSummary =
    "Twoja matka upadła, ale mecz jeszcze trwa. Wynik drużyny będzie aktualizowany.";
inline constexpr const char* MatchStillRunning = "MECZ NADAL TRWA";
inline constexpr const char* OnlineFooter = "Wyniki rozgrywek online zapisuje serwer.";
inline constexpr const char* OfflineNetworkFooter = "Brak połączenia. Trwa próba odzyskania stanu meczu.";
inline constexpr std::array<const char*, 8> ScoreColumns = {"DOWÓDCA", "ZNISZCZ.", "ELIM.",   "MATKI",
                                                            "PLANETY", "FLOTA",    "ZDOBYTE", "PRODUKCJA"};
// Between groups of three digits: a narrow no-break space (U+202F), so "12 345" never breaks.
inline constexpr std::string_view ThousandsSeparator = "\xE2\x80\xAF";

// ---- counts ----
// The Polish noun form after a count: one (1), few (2-4, 22-24, ... but not 12-14), many.
const char* Plural(int count, const char* one, const char* few, const char* many);
// The count with its digits grouped by three ("12 345", "-1 000"), written into buffer; the
// view points into it.
std::string_view Count(int value, std::array<char, 32>& buffer);

}  // namespace FrontEndTexts
}  // namespace vex
