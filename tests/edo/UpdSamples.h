/*
 * Supplies the input documents for the golden files, one named recipe per file. A Sample starts
 * out as a complete base document with its own code list, and build looks up a recipe by name and
 * applies it. The recipes assign the lines and totals but append the codes, so each needs a fresh
 * Sample: a second recipe on the same one would add to the codes already there. Amounts are given
 * as text and are not calculated here, so whoever changes a line has to adjust the three totals by
 * hand.
 */
#pragma once
#include "edo/UpdDocument.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The documents of the UPD golden files, built as the outgoing window would fill them:
// a fixed clock and GUID, an organisation selling to an organisation, and each sample's
// own differences.
namespace updsamples {

using namespace Qt::StringLiterals;

inline const QString kGtin1 = u"04601234567890"_s;
inline const QString kGtin2 = u"04607654321098"_s;
// A GS1 string: 01 before the 14-digit GTIN, 21 before the serial. kCode1 and kCode2 share kGtin1
// and differ in the serial, while kCode3 belongs to kGtin2.
inline const QString kCode1 = u"01"_s + kGtin1 + u"215AbCdEfGhIjKl"_s;
inline const QString kCode2 = u"01"_s + kGtin1 + u"216MnOpQrStUvWx"_s;
inline const QString kCode3 = u"01"_s + kGtin2 + u"217ZyXwVuTsRqPo"_s;
// A transport package whose digits hold kGtin1: it belongs to its own line only.
inline const QString kSscc = u"104601234567890123"_s;
inline const QString kCode20 = u"12345678901234567890"_s;

// Fills the columns from the left. A shorter list leaves the remaining cells at their default, and
// cells beyond kUpdColumns are dropped, so a row may stop after its last value of interest.
inline UpdLine line(const QStringList& cells)
{
    UpdLine l;
    for (int i = 0; i < cells.size() && i < kUpdColumns; ++i)
        l[size_t(i)] = cells[i];
    return l;
}

// doc.codes is a raw pointer to the list that codes owns, so the document must not be used after
// its Sample is gone. Because the list lives on the heap, its address stays the same when a Sample
// is moved.
struct Sample
{
    UpdDocument doc;
    std::unique_ptr<UpdCodeList> codes = std::make_unique<UpdCodeList>();

    Sample()
    {
        doc.codes = codes.get();
        // Clock and GUID are replaced by constants, since values that change from run to run could
        // never match a stored file. Month, day, hour, minute and second all have one digit, so
        // missing zero padding would show.
        doc.now = [] { return QDateTime(QDate(2026, 3, 6), QTime(9, 7, 5)); };
        doc.newGuid = [] { return u"{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}"_s; };
        doc.edNamberSF = u"УПД-17"_s;
        doc.dpDateSF = QDate(2026, 3, 5);
        doc.edEdo = u"2LT-a1b2c3"_s;
        doc.edEdoB = u"2BM-7736207543-01"_s;

        UpdParty& s = doc.seller;
        s.inn = u"7707083893"_s;
        s.kpp = u"770701001"_s;
        s.name = u"ООО \"Ромашка\""_s;
        s.address = u"125009, г. Москва, ул. Тверская, д. 1"_s;
        s.index = u"125009"_s;
        s.regionKod = u"77"_s;
        s.gorod = u"Москва"_s;
        s.ulica = u"Тверская"_s;
        s.dom = u"1"_s;

        // The buyer's address is one line of text, while the seller's is also given in parts. The
        // base document thus holds both forms.
        UpdParty& b = doc.buyer;
        b.inn = u"7736207543"_s;
        b.kpp = u"773601001"_s;
        b.name = u"АО \"Покупатель\""_s;
        b.address = u"Московская обл., г. Химки, ул. Ленина, д. 5"_s;
        b.addressAsLine = true;

        doc.edNamberdok = u"15"_s;
        doc.dtpDateDok = QDate(2026, 3, 4);
        doc.edPost = u"Генеральный директор"_s;
        doc.edSurnameP = u"Иванов"_s;
        doc.edNameP = u"Иван"_s;
        doc.edPatronymicP = u"Иванович"_s;
    }

    // Appends in call order, as rows stand in the grid. name stays empty unless a sample needs
    // codes that carry a product name.
    void code(const QString& code, const QString& name = {}) { codes->rows.push_back({code, name}); }
};

// The samples of the golden files, each a change of the base document.
using Build = std::function<void(Sample&)>;

// Three lines with three forms of code: a GTIN, an 18-digit package and a 20-digit code. The
// totals are the column sums: 200 + 500 + 300 = 1000 without tax, 44 tax, 1044 in all.
inline void lines501(Sample& s)
{
    s.doc.cbFormatSF = 0;
    s.doc.lines = {
        line({u"1"_s, kGtin1, u"Футболка мужская"_s, u"2,000"_s, u"шт"_s, u"100,00"_s, u"200,00"_s, u"22%"_s,
              u"44,00"_s, u"244,00"_s, u"2"_s}),
        line({u"2"_s, kSscc, u"Коробка футболок"_s, u"1,000"_s, u"шт"_s, u"500,00"_s, u"500,00"_s,
              u"без НДС"_s, u"0,00"_s, u"500,00"_s, u"1"_s}),
        line({u"3"_s, kCode20, u"Упаковка носков"_s, u"1,000"_s, u"шт"_s, u"300,00"_s, u"300,00"_s,
              u"без НДС"_s, u"0,00"_s, u"300,00"_s, u"1"_s}),
    };
    // The two codes of the first line are kept apart by the package code, so they cannot be
    // gathered by taking neighbouring rows. They match the 2 in that line's last cell.
    s.code(kCode1);
    s.code(kSscc);
    s.code(kCode2);
    s.code(kCode1); // twice in the grid, once in the document
    s.code(kCode20);
    s.doc.edSummNoNds = u"1000,00"_s;
    s.doc.edSummAll = u"1044,00"_s;
    s.doc.edSummNDS = u"44,00"_s;
}

// Turns the base seller into an entrepreneur: a 12-digit INN, the KPP of the base document
// cleared, and the name in parts as well. The patronymic is blank but not empty.
inline void entrepreneurSeller(Sample& s)
{
    s.doc.seller.inn = u"500100732259"_s;
    s.doc.seller.kpp.clear();
    s.doc.seller.name = u"ИП Петров Пётр"_s;
    s.doc.seller.surname = u"Петров"_s;
    s.doc.seller.firstName = u"Пётр"_s;
    s.doc.seller.patronymic = u"  "_s;
    s.doc.edOGRN = u"304500116000157"_s;
}

// Replaces the lines with a single one without tax, so the sum without tax and the total are both
// 150. Its GTIN is the one inside kCode3.
inline void oneLine(Sample& s)
{
    s.doc.lines = {line({u"1"_s, kGtin2, u"Носки детские"_s, u"1,000"_s, u"шт"_s, u"150,00"_s, u"150,00"_s,
                         u"без НДС"_s, u"0,00"_s, u"150,00"_s, u"1"_s})};
    s.code(kCode3);
    s.doc.edSummNoNds = u"150,00"_s;
    s.doc.edSummAll = u"150,00"_s;
    s.doc.edSummNDS = u"0,00"_s;
}

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid. The names beginning with 501 set cbFormatSF to 0, and the others keep the default.
inline const std::vector<std::pair<const char*, Build>>& samples()
{
    static const std::vector<std::pair<const char*, Build>> all = {
        {"501_org_invoice_codes", [](Sample& s) { lines501(s); }},
        {"501_entrepreneur_operation",
         [](Sample& s) {
             s.doc.cbFormatSF = 0;
             entrepreneurSeller(s);
             oneLine(s);
             s.doc.cbVidDoc = 1;
             s.doc.cbOborot = 6;
             s.doc.cbReasonVib = 2;
             // Fields that hold nothing but spaces, next to values with spaces around them, such
             // as the index and korp below.
             s.doc.edNamberdok = u"  "_s;
             s.doc.edPatronymicP = u" "_s;
             s.doc.seller.index = u" 125009 "_s;
             s.doc.seller.korp = u" 2 "_s;
             s.doc.seller.kvart = u"10"_s;
             s.doc.buyer.addressAsLine = false; // no street and no house: written as a line all the same
         }},
        {"501_no_lines",
         [](Sample& s) {
             s.doc.cbFormatSF = 0;
             s.doc.edSummNoNds = u"0,00"_s;
             s.doc.edSummAll = u"0,00"_s;
             s.doc.edSummNDS = u"0,00"_s;
         }},
        {"503_entrepreneurs",
         [](Sample& s) {
             entrepreneurSeller(s);
             oneLine(s);
             s.doc.cbVidDoc = 1;
             s.doc.cbOborot = 6;
             UpdParty& b = s.doc.buyer;
             b.inn = u"772345678901"_s;
             b.kpp.clear();
             b.name = u"ИП Сидорова Анна Сергеевна"_s;
             b.surname = u"Сидорова"_s;
             b.firstName = u"Анна"_s;
             b.patronymic = u"Сергеевна"_s;
             b.addressAsLine = false;
             b.index = u"141400"_s;
             b.regionKod = u"50"_s;
             b.gorod = u"Химки"_s;
             b.ulica = u"Ленина"_s;
             b.dom = u"5"_s;
             b.korp = u" Б "_s;
         }},
        {"503_buyout",
         [](Sample& s) {
             // The first line shows a rounded price: 245,90 / 3 gives 81,97, but 3 × 81,97 would
             // be 245,91. The line sum therefore cannot be recalculated from the price. The totals
             // add up the line sums: 245,90 + 100,00 = 345,90.
             s.doc.edEDO_id = u"vikupWB"_s;
             s.doc.buyer.inn = u"9714053621"_s;
             s.doc.buyer.name = u"ООО \"Вайлдберриз\""_s;
             s.doc.edNamedok = u"Уведомление о выкупе"_s;
             s.doc.edNamberdok = u"7"_s;
             s.doc.lines = {
                 line({u"1"_s,
                       {},
                       u"Шарф вязаный"_s,
                       u"3,000"_s,
                       u"шт"_s,
                       u"81,97"_s,
                       u"245,90"_s,
                       u"22%"_s,
                       u"54,10"_s,
                       u"300,00"_s,
                       {},
                       {},
                       u"WB-123"_s,
                       u"ART-1"_s,
                       u"1"_s}),
                 line({u"2"_s,
                       {},
                       u"Шапка"_s,
                       u"1,000"_s,
                       u"шт"_s,
                       u"100,00"_s,
                       u"100,00"_s,
                       u"без НДС"_s,
                       u"0,00"_s,
                       u"100,00"_s,
                       {},
                       {},
                       {},
                       {},
                       u"1"_s}),
             };
             s.code(updsamples::kCode1); // a buy-out lists no codes
             s.doc.edSummNoNds = u"345,90"_s;
             s.doc.edSummAll = u"400,00"_s;
             s.doc.edSummNDS = u"54,10"_s;
         }},
        {"503_volume_sort",
         [](Sample& s) {
             // The GTIN has 13 digits here, kGtin1 without its leading zero, and the sample adds
             // no codes. 12 × 80 = 960, and 10% of it is 96, which makes 1056.
             s.doc.cbOsu = true;
             s.doc.lines = {line({u"1"_s,
                                  u"4601234567890"_s,
                                  u"Молоко 3,2%"_s,
                                  u"12,000"_s,
                                  u"л"_s,
                                  u"80,00"_s,
                                  u"960,00"_s,
                                  u"10%"_s,
                                  u"96,00"_s,
                                  u"1056,00"_s,
                                  {},
                                  {},
                                  {},
                                  u"ART-OSU"_s})};
             s.doc.edSummNoNds = u"960,00"_s;
             s.doc.edSummAll = u"1056,00"_s;
             s.doc.edSummNDS = u"96,00"_s;
         }},
        {"503_mono",
         [](Sample& s) {
             // Two lines with the same GTIN and name, so neither tells them apart. The two package
             // codes have different forms: 18 digits, and 20 digits with 00 in front.
             s.doc.cbMono = true;
             const QString name = u"Кроссовки беговые 42"_s;
             s.doc.lines = {
                 line({u"1"_s, u"04601111111118"_s, name, u"6,000"_s, u"шт"_s, u"1000,00"_s, u"6000,00"_s,
                       u"без НДС"_s, u"0,00"_s, u"6000,00"_s}),
                 line({u"2"_s, u"04601111111118"_s, name, u"6,000"_s, u"шт"_s, u"1000,00"_s, u"6000,00"_s,
                       u"без НДС"_s, u"0,00"_s, u"6000,00"_s}),
             };
             s.code(u"01046011111111182100000000001"_s, name); // a unit, not a package
             s.code(u"146000000000000017"_s, name);
             s.code(u"00146000000000000024"_s, name);
             s.doc.edSummNoNds = u"12000,00"_s;
             s.doc.edSummAll = u"12000,00"_s;
             s.doc.edSummNDS = u"0,00"_s;
         }},
        {"503_names_from_act",
         [](Sample& s) {
             // Both lines have kGtin1, so the GTIN cannot decide which codes go where; the names
             // differ and can. The first code's name has spaces around it, the line's name has
             // none.
             s.doc.cbNameWB = true;
             s.doc.buyer.inn = u"7721546864"_s;
             s.doc.buyer.name = u"ООО \"Вайлдберриз\""_s;
             const QString name = u"Платье летнее L"_s;
             // Each name its line and its codes only.
             s.doc.lines = {line({u"1"_s, kGtin1, name, u"2,000"_s, u"шт"_s, u"0,00"_s, u"0,00"_s,
                                  u"без НДС"_s, u"0,00"_s, u"0,00"_s, u"2"_s}),
                            line({u"2"_s, kGtin1, u"Платье зимнее L"_s, u"1,000"_s, u"шт"_s, u"0,00"_s,
                                  u"0,00"_s, u"без НДС"_s, u"0,00"_s, u"0,00"_s, u"1"_s})};
             s.code(kCode1, u" Платье летнее L "_s);
             s.code(u"0104601234567890ABCDEFGHI"_s, name); // 25 characters: a package
             s.code(kCode2, u"Платье зимнее L"_s);
             s.doc.edSummNoNds = u"0,00"_s;
             s.doc.edSummAll = u"0,00"_s;
             s.doc.edSummNDS = u"0,00"_s;
         }},
        {"503_ozon",
         [](Sample& s) {
             // The second line has a blank twelfth cell and no thirteenth, against two filled ones
             // in the first. Totals: 100 + 150 = 250, with 22 tax 272.
             s.doc.buyer.inn = u"7704217370"_s;
             s.doc.buyer.name = u"ООО \"ИНТЕРНЕТ РЕШЕНИЯ\""_s;
             s.doc.lines = {
                 line({u"1"_s, kGtin1, u"Футболка мужская"_s, u"1,000"_s, u"шт"_s, u"100,00"_s, u"100,00"_s,
                       u"22%"_s, u"22,00"_s, u"122,00"_s, u"1"_s, u"123456789"_s, u"OZ-ART-1"_s}),
                 line({u"2"_s, kGtin2, u"Носки детские"_s, u"1,000"_s, u"шт"_s, u"150,00"_s, u"150,00"_s,
                       u"без НДС"_s, u"0,00"_s, u"150,00"_s, u"1"_s, u" "_s}),
             };
             s.code(kCode1);
             s.code(kCode3);
             s.doc.edSummNoNds = u"250,00"_s;
             s.doc.edSummAll = u"272,00"_s;
             s.doc.edSummNDS = u"22,00"_s;
         }},
        {"503_zero_price_kg_no_basis",
         [](Sample& s) {
             // Covers number formats: a zero price written with a comma and with a point, a space
             // between thousands, and the unit Кг with a capital. The second line has a sum of
             // 1250 although its price is zero.
             s.doc.edNamberdok.clear();
             s.doc.lines = {
                 line({u"1"_s, kGtin1, u"Образец"_s, u"1,000"_s, u"шт"_s, u"0,00"_s, u"0,00"_s, u"без НДС"_s,
                       u"0,00"_s, u"0,00"_s}),
                 line({u"2"_s, kGtin2, u"Сыр твердый"_s, u"2,500"_s, u"Кг"_s, u"0.00"_s, u"1 250,00"_s,
                       u"без НДС"_s, u"0,00"_s, u"1 250,00"_s}),
             };
             s.doc.edSummNoNds = u"1 250,00"_s;
             s.doc.edSummAll = u"1 250,00"_s;
             s.doc.edSummNDS = u"0,00"_s;
         }},
    };
    return all;
}

// Builds the sample of a golden file by its name; false for an unknown name.
inline bool build(const QString& name, Sample& s)
{
    // A linear search for an exact name. If nothing matches, s has not been touched.
    for (const auto& [n, b] : samples())
        if (name == QLatin1String(n)) {
            b(s);
            return true;
        }
    return false;
}

} // namespace updsamples
