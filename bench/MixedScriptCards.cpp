#include "MixedScriptCards.h"

#include "BenchKit.h"

#include "cardstore/CardFile.h"
#include "cardstore/CardText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <numeric>
#include <string_view>

namespace quiddex::bench {
namespace {

// The words of one script: family names, given names, a street, a town, and the words of a
// note (ending in a blank, so repeats read as a sentence).
struct Script {
    std::array<std::string_view, 6> families;
    std::array<std::string_view, 6> givens;
    std::string_view street;
    std::string_view town;
    std::string_view phoneWord;
    std::string_view note;
};

constexpr std::array<Script, 6> kScripts = {{
    {{"Müller", "Dvořák", "Łukasiewicz", "Ørsted", "Ábrahám", "Núñez"},
     {"Jürgen", "Zoë", "François", "Åsa", "Józef", "Ñico"},
     "Hauptstraße",
     "München",
     "Tel.",
     "Geburtstag im Mai, Grüße an Zoë und Søren {bald anrufen}. "},
    {{"Παπαδόπουλος", "Οικονόμου", "Γεωργίου", "Δημητρίου", "Νικολάου", "Ιωάννου"},
     {"Νίκος", "Ελένη", "Σοφία", "Γιώργος", "Δήμητρα", "Άννα"},
     "Οδός Ερμού",
     "Αθήνα",
     "Τηλ.",
     "Σημειώσεις: ΝΑ ΤΗΛΕΦΩΝΗΣΩ την Τρίτη, ευχαριστώ πολύ. "},
    {{"Иванов", "Смирнова", "Кузнецов", "Шевченко", "Попова", "Соколов"},
     {"Пётр", "Ольга", "Юрий", "Наталья", "Сергей", "Ёлка"},
     "улица Пушкина",
     "Москва",
     "Тел.",
     "ПОЗВОНИТЬ в пятницу, передать привет семье. "},
    {{"王", "李", "張", "田中", "佐藤", "陳"},
     {"明", "芳", "伟", "花子", "太郎", "美玲"},
     "中山路",
     "東京都",
     "電話",
     "下週三下午見面，記得帶文件。 "},
    {{"🎂 Birthday", "🏠 Landlord", "🚗 Garage", "☎️ Helpdesk", "👨‍👩‍👧 Family", "🐶 Vet"},
     {"Anna", "Ben", "Chloé", "Dev", "Emil", "Fay"},
     "🌳 Park Lane",
     "Springfield 🏙️",
     "📞",
     "🎉 Party at eight 🍰, bring 🎁 and 🍷. "},
    {{"الحسن", "العلي", "منصور", "الخطيب", "يوسف", "حداد"},
     {"محمد", "فاطمة", "أحمد", "ليلى", "عمر", "نور"},
     "شارع الملك فيصل",
     "القاهرة",
     "هاتف",
     "موعد يوم الأحد، الرجاء الاتصال قبل الظهر. "},
}};

std::string number(int n, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

}  // namespace

TypedCard mixedScriptCard(int n) {
    const Script& s = kScripts[static_cast<std::size_t>(n) % kScripts.size()];
    // Neighbouring numbers of one script take different names, so that the title order mixes
    // the names rather than following the numbers.
    const std::size_t pick = static_cast<std::size_t>(n) / kScripts.size();
    TypedCard card;
    card.title = std::string(s.families[pick % 6]) + " " + std::string(s.givens[(pick / 6) % 6]) + " " +
                 number(n, "%05d");
    card.contents = std::string(s.street) + " " + std::to_string(1 + n % 90) + ", " + std::string(s.town) + "\r\n" +
                    std::string(s.phoneWord) + " 555-" + number(1000 + n % 9000, "%04d") + "\r\nmail: card" +
                    std::to_string(n) + "@example.org\r\n";
    // One to four sentences of notes, so texts differ in length.
    for (int i = 0; i <= n % 4; ++i) card.contents += s.note;
    return card;
}

std::vector<TypedCard> mixedScriptCards(int count) {
    std::vector<TypedCard> cards;
    cards.reserve(static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n) cards.push_back(mixedScriptCard(n));
    return cards;
}

std::vector<std::string> writeCardsInTitleOrder(const std::filesystem::path& file, RecordLayout layout,
                                                const std::vector<TypedCard>& cards) {
    // Sorted by the stored titles (cut, and '?' where a classic file could not keep a
    // character), as the program's inserts would have placed them.
    std::vector<std::string> titles;
    titles.reserve(cards.size());
    for (const TypedCard& c : cards) titles.emplace_back(cardFor(layout, c.title, "").title());
    std::vector<std::size_t> order(cards.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return compareTitles(layout, titles[a], titles[b]) < 0;
    });

    std::vector<std::string> inFileOrder;
    inFileOrder.reserve(cards.size());
    // Written a megabyte at a time, as the program's rewrites write a card file: both layouts
    // alike, so the page cache holds them in pieces of one size.
    BatchWriter out(file, 1 << 20);
    for (std::size_t i : order) {
        const StoredCard record = cardFor(layout, cards[i].title, cards[i].contents);
        out.write(record.bytes());
        inFileOrder.push_back(std::move(titles[i]));
    }
    out.close();
    return inFileOrder;
}

}  // namespace quiddex::bench
