/*
 * Keeps the wording of the lesson steps in one static table and answers lookups by scanning it
 * from top to bottom. The step count, the instruction shown and the narration keys are all read
 * from the same rows, so adding or rewording a row changes them together. The status lines are put
 * together on each call from a fixed Polish phrase and a name, with the lesson index or pointer
 * checked before it is used.
 */
#include "training/TrainingTexts.h"

#include <algorithm>
#include <set>

namespace vex::TrainingTexts {

// Returns a reference to one table shared by every caller. Row order matters: Instruction falls
// back to a lesson's last row, and SpeechKeys emits its keys in this order, so a new step belongs
// at its place in the lesson and not at the end of the table.
const std::vector<StepInstruction>& Steps() {
    // Built on the first call and kept until the program ends. Each row is lesson, step, touch
    // words and, where they differ, mouse words; leaving out the fourth value keeps desktopText
    // null.
    static const std::vector<StepInstruction> steps = {
        // Lesson 0: Pierwszy podbój
        {0, 0, "Wybierz niebieską planetę matkę. To twoja główna baza."},
        {0, 1, "Wybierz podświetloną szarą planetę. Poleci do niej połowa twoich statków."},
        {0, 2,
         "Dotknij tej samej planety drugi raz w ciągu dwóch sekund. Wyślesz resztę statków. Za późno? Wybierz matkę i spróbuj ponownie.",
         "Kliknij tę samą planetę drugi raz w ciągu dwóch sekund. Wyślesz resztę statków. Za późno? Wybierz matkę i spróbuj ponownie."},
        {0, 3, "Poczekaj na koniec walki. Potem zapełni się pasek przejmowania. Po pięciu sekundach planeta będzie twoja."},
        // Lesson 1: Za mgłą
        {1, 0,
         "Przesuń mapę jednym palcem. Potem rozsuń dwa palce na ekranie, aby przybliżyć widok.",
         "Przeciągnij mapę myszą. Kółkiem myszy możesz przybliżać i oddalać widok."},
        {1, 1, "Wybierz skaner i wskaż obszar we mgle. Zobaczysz jego zasięg. Wskaż drugi raz okrąg z ptaszkiem, aby uruchomić skan."},
        {1, 2, "Wybierz matkę, a potem odkrytą planetę. Wyślesz tam statki. Skan trwa pięć sekund. Jeśli planeta zniknie, powtórz skan."},
        // Lesson 2: Osłona i posiłki
        {2, 0, "Wybierz podświetloną niebieską planetę z tarczą. Dzięki niej możesz chronić swoje wojska."},
        {2, 1, "Wybierz tarczę i wskaż tę samą planetę. Pojawi się obszar ochrony. Wskaż drugi raz okrąg z ptaszkiem, aby włączyć tarczę."},
        {2, 2, "Tarcza chroni przez pięć sekund. Wybierz matkę, a potem chronioną planetę. Wyślesz posiłki."},
        {2, 3, "Poczekaj, aż posiłki dotrą na miejsce i odeprą atak."},
        // Lesson 3: Trzy pociski
        {3, 0, "Wybierz podświetloną planetę z działem."},
        {3, 1, "Wybierz działo i wskaż podświetloną planetę wroga. Pojawi się celownik. Wskaż drugi raz okrąg z ptaszkiem, aby wystrzelić."},
        {3, 2, "Wybierz planetę z działem, a potem ostrzelaną planetę wroga. Wyślesz statki do ataku."},
        {3, 3, "Poczekaj na zwycięstwo i zapełnienie paska przejmowania."},
        {3, 4, "Wróg atakuje twoją matkę! Wybierz ponownie planetę z działem."},
        {3, 5, "Wybierz działo i wskaż swoją matkę. Zatwierdź strzał drugim wskazaniem okręgu z ptaszkiem. Pociski trafią tylko wrogie statki."},
        {3, 6, "Obserwuj salwę trzech pocisków. Zniszczy połowę atakujących statków. Twoje wojska są bezpieczne."},
        // Lesson 4: Odetnij wsparcie
        {4, 0, "Wybierz planetę z impulsem elektromagnetycznym. To umiejętność z ikoną błyskawicy."},
        {4, 1, "Wybierz błyskawicę i wskaż obszar przy podświetlonej planecie. Gdy wlecą tam wrogowie, wskaż drugi raz okrąg z ptaszkiem."},
        {4, 2, "Impuls niszczy wrogie statki w locie i blokuje wysyłanie posiłków na dziesięć sekund. Wyślij swoje statki na podświetloną planetę."},
        {4, 3, "Poczekaj na zdobycie planety. Impuls nie niszczy twoich statków."},
        // Lesson 5: Ratuj matkę
        {5, 0, "Naciśnij ikonę matki w prawym górnym rogu. Kamera pokaże twoją główną bazę."},
        {5, 1,
         "Wybierz podświetloną planetę, na której walczą twoje statki. Dotknij matki dwa razy w ciągu dwóch sekund, aby wycofać do niej całą flotę.",
         "Wybierz podświetloną planetę, na której walczą twoje statki. Kliknij matkę dwa razy w ciągu dwóch sekund, aby wycofać do niej całą flotę."},
        {5, 2, "Poczekaj, aż wycofane statki dotrą do matki i odeprą atak."},
        {5, 3, "Wybierz swoją matkę, a potem podświetloną matkę wroga. Wyślij statki i zdobądź bazę przeciwnika."},
        // Lesson 6: Produkcja i szlaki
        {6, 0, "Spójrz na przyrost statków. Matka produkuje najwięcej. Zwykłe planety też je produkują. Planety z tarczą, działem lub impulsem nie produkują statków."},
        {6, 1, "Wybierz matkę, a potem podświetloną małą planetę. Zdobądź ją, aby utworzyć szlak obronny."},
        {6, 2, "Poczekaj na przejęcie. Szlak zwiększy obronę pobliskiej planety o dwadzieścia pięć procent. Nowa planeta zacznie produkować statki."},
        // Lesson 7: Admirał — mobilność
        {7, 0, "Wybierz Admirała poniżej. Jego statki latają o dziesięć procent szybciej."},
        {7, 1, "Wybierz matkę, a potem podświetloną planetę. Sprawdź szybszy lot statków Admirała."},
        {7, 2, "Poczekaj na zdobycie planety. W zwykłym meczu wybierasz dowódcę przed rozpoczęciem gry."},
        // Lesson 8: Strażniczka — obrona
        {8, 0, "Wybierz Strażniczkę poniżej. Jej szlaki dają trzydzieści procent obrony zamiast dwudziestu pięciu."},
        {8, 1, "Wybierz matkę, a potem szarą planetę. Po zdobyciu połączy ją z matką szlak obronny."},
        {8, 2, "Poczekaj na przejęcie. Spójrz na premię obrony przy planecie. Za chwilę wróg zaatakuje."},
        {8, 3, "Poczekaj na odparcie ataku. Szlak i premia Strażniczki pomagają bronić nowej planety."},
        // Lesson 9: Inżynier — umiejętności
        {9, 0, "Wybierz Inżyniera poniżej. Jego umiejętności są szybciej gotowe do ponownego użycia."},
        {9, 1, "Wybierz planetę z tarczą, a potem ikonę tarczy. Wskaż matkę, aby zobaczyć obszar. Drugie wskazanie okręgu z ptaszkiem włączy ochronę."},
        {9, 2, "Spójrz na licznik pod ikoną tarczy. Odnowienie trwa osiemnaście sekund zamiast dwudziestu. Sama ochrona nadal trwa pięć sekund."},
        // Lesson 10: Zwiadowczyni — widoczność
        {10, 0, "Wybierz Zwiadowczynię poniżej. Jej skaner odkrywa mapę na osiem sekund zamiast pięciu."},
        {10, 1, "Wybierz matkę i skaner. Wskaż obszar we mgle, aby zobaczyć zasięg. Drugie wskazanie okręgu z ptaszkiem uruchomi skan."},
        {10, 2, "Wybierz matkę, a potem odkrytą planetę. Wyślij tam swoje statki. Jeśli planeta zniknie, powtórz skan."},
        {10, 3, "Poczekaj na zdobycie planety. Nawet po końcu skanu twoje wojska przy planecie pozwalają widzieć ten obszar."},
        // Lesson 11: Przechwyć flotę
        {11, 0, "Wybierz swoją matkę, a potem matkę wroga. Wyślij co najmniej połowę statków. Wróg wyśle swoją flotę naprzeciw."},
        {11, 1, "Poczekaj na spotkanie flot. Walczą ze sobą, gdy lecą w przeciwnych kierunkach po tej samej trasie."},
        {11, 2, "Obserwuj walkę i malejące liczby statków. Sojusznicze floty nie walczą ze sobą."},
        {11, 3, "Ocalałe statki lecą dalej. Poczekaj, aż zdobędą matkę wroga."},
    
    };
    return steps;
}

// Counts rows, not the highest step number: lesson 3 has rows for steps 0 to 6 and gives 7. The
// count equals the last step plus one only while a lesson's steps run from 0 without gaps or
// repeats.
int StepCount(int lesson) {
    const auto& steps = Steps();
    return static_cast<int>(std::count_if(steps.begin(), steps.end(), [&](const StepInstruction& s) { return s.lesson == lesson; }));
}

// Looks for the exact step and remembers the lesson's latest row in case there is none.
// Instruction(0, 9, false) passes the four rows of lesson 0 without a match and returns the words
// of step 3. A negative step falls back the same way. The pointer refers to a string literal, so
// the caller must not free it.
const char* Instruction(int lesson, int step, bool touchScheme) {
    const StepInstruction* last = nullptr;
    for (const StepInstruction& s : Steps()) {
        if (s.lesson != lesson) continue;
        if (s.step == step) return s.For(touchScheme);
        // Overwritten by each row of the lesson, so it ends on the last one in table order,
        // whatever its step number.
        last = &s;
    }
    // Still null only when no row belongs to the lesson, as with -1 or 12.
    if (!last) return UnknownLesson;
    return last->For(touchScheme);
}

std::string Ready(int nextLesson) {
    // Names is indexed without a check of its own, so the range is tested first. An index outside
    // 0 to 11 gives an empty name, and the sentence then ends in a space and a full stop.
    const char* name = nextLesson >= 0 && nextLesson < LessonCount ? Names[nextLesson] : "";
    return std::string("Zadanie wykonane! Następna lekcja: ") + name + ".";
}

std::string LessonStarted(int lesson) {
    // The same range guard as in Ready; an unknown lesson leaves just the prefix.
    const char* name = lesson >= 0 && lesson < LessonCount ? Names[lesson] : "";
    return std::string("Szkolenie: ") + name;
}

// A null name becomes an empty string, because appending a null pointer to a std::string is
// undefined.
std::string PickCommander(const char* expectedName) { return std::string("W tej lekcji wybierz: ") + (expectedName ? expectedName : ""); }

// The spoken text is itself the key, so changing one character of an instruction changes its key
// too.
std::vector<std::string> SpeechKeys() {
    std::vector<std::string> keys;
    std::set<std::string> seen;
    auto add = [&](const std::string& key) {
        // The set only tells whether a key is new; the vector keeps the order of first appearance,
        // which the set's sorting would lose.
        if (seen.insert(key).second) keys.push_back(key);
    };
    for (const StepInstruction& s : Steps()) {
        // Both schemes are added for each row. Without mouse words, For returns the same text
        // twice and the second is dropped; step 2 of lesson 0 has both and yields two keys, touch
        // first.
        add(s.For(true));
        add(s.For(false));
    }
    add(ReadyKey);
    add(FinishedKey);
    add(FailedKey);
    return keys;
}

}  // namespace vex::TrainingTexts
