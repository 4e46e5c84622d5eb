/*
 * Supplies the fixed tables that say how each product group changes the document tabs, with the
 * few rules for reading them. A caption is looked up with indexOf() in captions(), its group code
 * leads through layoutOf() to one Layout, and permitsOf() and packagesOf() turn that Layout's
 * flags into finished lists. Both tables are built once, on first use, and handed out as const
 * references, so nothing here changes afterwards. A Layout holds only switches and additions; the
 * base lists come from functions of their own.
 */
#include "documents/GroupTables.h"

using namespace Qt::StringLiterals;

namespace GroupTables {

// Three clothing captions share the code lp, and so one layout, yet differ in picker and card
// form: a row is identified by its index or caption, not by its code. Inserting a row shifts the
// index of those after it.
const std::vector<Caption>& captions()
{
    static const std::vector<Caption> table = {
        {u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s, u"lp"_s, true, u"lp_OpisanieFRM"_s, u"NC_lp_frm"_s, true},
        {u"ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)"_s, u"lp"_s, true, u"lp3v_OpisanieFRM"_s, u"NC_lp3v_frm"_s, true},
        {u"ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ"_s, u"lp"_s, true, u"lp4v_OpisanieFRM"_s, u"NC_lp4v_frm"_s, true},
        {u"ОБУВНЫЕ ТОВАРЫ"_s, u"shoes"_s, true, u"shoes_OpisanieFRM"_s, u"NC_shoes_frm"_s, true},
        {u"ДУХИ И ТУАЛЕТНАЯ ВОДА"_s, u"perfumery"_s, true, u"perfumery_OpisanieFRM"_s, u"NC_perfum_frm"_s,
         true},
        {u"ШИНЫ И ПОКРЫШКИ"_s, u"tires"_s, true, u"tires_OpisanieFRM"_s, u"NC_tires_frm"_s, true},
        {u"БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"_s, u"bio"_s, true, u"bio_OpisanieFRM"_s, u"NC_bio_frm"_s, true},
        {u"ВЕЛОСИПЕДЫ И РАМЫ"_s, u"bicycle"_s, true, u"bicycle_OpisanieFRM"_s, u"NC_bicycle_frm"_s, true},
        {u"МЕДИЦИНСКИЕ ИЗДЕЛИЯ"_s, u"wheelchairs"_s, true, u"wheelchairs_OpisanieFRM"_s,
         u"NC_wheelchairs_frm"_s, true},
        {u"АНТИСЕПТИКИ"_s, u"antiseptic"_s, true, u"antiseptic_OpisanieFRM"_s, u"NC_antiseptic_frm"_s, true},
        {u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s, u"toys"_s, false, u"toys_OpisanieFRM"_s, u"NC_toys_frm"_s, true},
        {u"МОТОРНЫЕ МАСЛА"_s, u"autofluids"_s, false, u"autofluids_OpisanieFRM"_s, u"NC_autofluids_frm"_s,
         true},
        {u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s, u"chemistry"_s, false, u"chemistry_OpisanieFRM"_s,
         u"NC_chemistry_frm"_s, false},
        {u"НАТУРАЛЬНЫЙ МЕХ"_s, u"furslp"_s, false, u"furslp_OpisanieFRM"_s, u"NC_furslp_frm"_s, true},
        {u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s, u"radio"_s, false, u"radio_OpisanieFRM"_s, u"NC_radio_frm"_s,
         false},
        {u"НОУТБУКИ И СМАРТФОНЫ"_s, u"gadgets"_s, false, u"gadgets_OpisanieFRM"_s, u"NC_gadgets_frm"_s,
         false},
        {u"СОКОВАЯ ПРОДУКЦИЯ"_s, u"softdrinks"_s, false, u"softdrinks_OpisanieFRM"_s, u"NC_softdrinks_frm"_s,
         true},
    };
    return table;
}

int indexOf(const QString& caption, bool listOnly)
{
    const auto& t = captions();
    // The caption has to match exactly, case and punctuation included. With listOnly a row without
    // a group code is passed over and the search goes on.
    for (int i = 0; i < int(t.size()); ++i)
        if (t[size_t(i)].caption == caption && !(listOnly && t[size_t(i)].kodTG.isEmpty()))
            return i;
    return -1;
}

QStringList baseVvodVid()
{
    return {u"Производство РФ"_s};
}

// Shoes::SertCode() compares with these exact texts, and with the one permitsOf() adds. A
// respelling on one side only would leave that permit document without its type code.
QStringList basePermits()
{
    return {u"Сертификат соответствия"_s, u"Декларация о соответствии"_s};
}

QStringList baseReasonRemark()
{
    return {u"Испорчен или утерян"_s,
            u"Ошибки описания"_s,
            u"Возврат по кассовому чеку"_s,
            u"Возврат интернет-продажи"_s,
            u"Возврат накладной от ЮЛ (ИП)"_s,
            u"Продажа приобретенного не для продажи"_s,
            u"Возврат из ЕАЭС"_s};
}

QStringList basePrichina()
{
    return {u"Розничная реализация"_s,
            u"Демонстрационные образцы"_s,
            u"Дистанционная продажа"_s,
            u"Использование для собственных нужд"_s,
            u"Безвозмездная передача"_s,
            u"Продажа по сделке с государственной тайной"_s,
            u"Продажа по государственному контракту"_s,
            u"Экспорт за пределы стран ЕАЭС"_s,
            u"Трансграничная продажа в страны ЕАЭС"_s,
            u"Утрата"_s,
            u"Уничтожение"_s,
            u"Конфискация"_s,
            u"Другое"_s,
            u"Утилизация"_s};
}

QStringList basePackages()
{
    return {u"Групповая упаковка (КИГУ)"_s, u"Транспортная упаковка (SSCC)"_s,
            u"Транспортная упаковка (КИТУ)"_s, u"Набор (КИН)"_s};
}

QStringList permitsOf(const Layout& layout)
{
    QStringList permits = basePermits();
    // Added at the end, so the two base entries keep positions 0 and 1 for every group.
    if (layout.permitGosReg)
        permits << u"Свидетельство о гос. регистрации"_s;
    return permits;
}

QStringList packagesOf(const Layout& layout)
{
    // A length of 3 keeps the first three of the four entries and so drops the set; -1 takes the
    // list to its end. This works only while the set is the last entry of basePackages().
    return basePackages().mid(0, layout.packagesWithoutSet ? 3 : -1);
}

namespace {

// These texts are file-level objects filled at program start, and makeLayouts() copies them.
// layoutOf() must therefore not be called first from another file's static initialiser, where they
// could still be empty.
const QString kContract = u"Контрактное производство РФ"_s;
const QString kPersons = u"Получение от физических лиц"_s;
const QString kCross = u"Трансграничная торговля"_s;
const QString kImport = u"Импорт с ФТС"_s;
const QString kOutside = u"Производство вне ЕАЭС"_s;
const QString kRemains = u"Маркировка остатков"_s;
const QString kReason = u"С причиной"_s;
const QString kReturn = u"Возврат физическому лицу"_s;
const QString kVending = u"Реализация через вендинговый аппарат"_s;
const QString kExpiry = u"Истечение срока годности"_s;
const QString kProduction = u"Использование для производственных целей"_s;
const QString kBelarus = u"Республика Беларусь"_s;
const QString kArmenia = u"Республика Армения"_s;

std::vector<Layout> makeLayouts()
{
    std::vector<Layout> t;
    Layout l;

    // One working object serves all groups, and each block begins by resetting it to the defaults.
    // Without the reset a switch would carry over: hideNabor, set for shoes, would also reach
    // perfumery, which does not set it.
    l = {};
    l.kodTG = u"lp"_s;
    l.hideSrokGodnKor = true;
    l.eaes = Eaes::Shown;
    l.vvodVid = {kContract, kPersons, kCross, kImport, kOutside};
    l.prichina = {kReturn};
    l.permitGosReg = true;
    l.eaesCountries = {kBelarus};
    // This has to stay the first row, because layoutOf() returns front() for a code it does not
    // find.
    t.push_back(l);

    // Shared by shoes, perfumery and tires, so an edit here changes all three. It is the clothing
    // list without production outside the EAEU.
    const QStringList shoesVvod = {kContract, kPersons, kCross, kImport};
    l = {};
    l.kodTG = u"shoes"_s;
    l.hideNabor = true;
    l.hideSrokGodnKor = true;
    l.eaes = Eaes::Shown;
    l.vvodVid = shoesVvod;
    l.prichina = {kReturn};
    l.packagesWithoutSet = true;
    l.eaesCountries = {kBelarus, u"Республика Казахстан"_s};
    t.push_back(l);

    l = {};
    l.kodTG = u"perfumery"_s;
    l.hideSrokGodnKor = true;
    l.eaes = Eaes::PanelOnly;
    l.vvodVid = shoesVvod;
    l.prichina = {kReturn, kVending};
    l.permitGosReg = true;
    l.eaesCountries = {kArmenia};
    t.push_back(l);

    l = {};
    l.kodTG = u"tires"_s;
    l.hideNabor = true;
    l.hideSrokGodnKor = true;
    l.eaes = Eaes::Shown;
    l.vvodVid = shoesVvod;
    l.prichina = {kReturn};
    l.packagesWithoutSet = true;
    l.eaesCountries = {kBelarus};
    t.push_back(l);

    l = {};
    l.kodTG = u"bio"_s;
    l.utilisationTab = true;
    l.showFias = true;
    l.hideDeclaration = true;
    // The only group that departs from the default height of 1.
    l.vsdKorHeight = 28;
    l.eaes = Eaes::Shown;
    l.osuShipment = true;
    l.remarkRequiresOldCode = true;
    l.vvodVid = {kContract, kCross, kImport, kRemains};
    l.remarkFirstTwo = true;
    l.prichina = {kVending, kExpiry};
    // permitsOf() does not look at this flag and still returns the two base entries for this
    // group, so code that fills the introduction list has to test it separately.
    l.emptyIntroductionPermits = true;
    l.eaesCountries = {kArmenia};
    t.push_back(l);

    l = {};
    l.kodTG = u"bicycle"_s;
    l.utilisationTab = true;
    l.hideNabor = true;
    l.hideReturn = true;
    l.hideSrokGodn = true;
    l.hideSrokGodnKor = true;
    l.vvodVid = {kContract, kPersons, kCross, kImport, kOutside, kReason};
    l.prichina = {kReturn, kProduction};
    l.packagesWithoutSet = true;
    t.push_back(l);

    l = {};
    l.kodTG = u"wheelchairs"_s;
    l.utilisationTab = true;
    l.showNambers = true;
    l.hideAnalog = true;
    l.vvodVid = {kContract, kCross, kImport, kOutside};
    l.prichina = {kProduction, u"Использование для медицинского применения"_s, kVending, kExpiry};
    l.permitGosReg = true;
    l.remarkFirstTwo = true;
    t.push_back(l);

    l = {};
    l.kodTG = u"antiseptic"_s;
    l.utilisationTab = true;
    l.osuShipment = true;
    l.vvodVid = {kContract, kCross, kImport};
    l.prichina = {kVending, kExpiry};
    l.permitGosReg = true;
    l.remarkFirstTwo = true;
    t.push_back(l);

    l = {};
    l.kodTG = u"toys"_s;
    l.utilisationTab = true;
    l.hideSrokGodnKor = true;
    // No prichina is set for this group, nor for chemistry, radio, gadgets, furslp and softdrinks,
    // so those groups add nothing to basePrichina().
    l.vvodVid = {kContract, kPersons, kCross, kImport, kRemains, kOutside, kReason};
    l.permitGosReg = true;
    l.remarkFirstTwo = true;
    t.push_back(l);

    l = {};
    l.kodTG = u"autofluids"_s;
    l.utilisationTab = true;
    l.eaes = Eaes::Shown;
    l.vvodVid = {kContract, kCross, kImport, kOutside, kReason};
    l.prichina = {u"Использование при техобслуживании или ремонте"_s};
    l.permitGosReg = true;
    l.remarkFirstTwo = true;
    l.eaesCountries = {kArmenia};
    t.push_back(l);

    l = {};
    l.kodTG = u"chemistry"_s;
    l.utilisationTab = true;
    l.showAlk = true;
    l.eaes = Eaes::Shown;
    l.osuShipment = true;
    l.vvodVid = {kContract, kCross, kImport, kRemains, kOutside, kReason};
    l.permitGosReg = true;
    l.eaesCountries = {kArmenia};
    t.push_back(l);

    // Shared by radio and gadgets. The order is part of the data: here the remains come after
    // production outside the EAEU, while toys and chemistry have them before it.
    const QStringList radioVvod = {kContract, kCross, kImport, kOutside, kRemains, kReason};
    l = {};
    l.kodTG = u"radio"_s;
    l.utilisationTab = true;
    l.hideReturn = true;
    l.hideWriteoff = true;
    l.hideSrokGodn = true;
    l.showFiasUtil = true;
    l.showAddFasovka = true;
    l.hideSrokGodnKor = true;
    l.vvodVid = radioVvod;
    l.permitGosReg = true;
    l.remarkFirstTwo = true;
    t.push_back(l);

    l = {};
    l.kodTG = u"gadgets"_s;
    l.utilisationTab = true;
    l.hideReturn = true;
    l.hideWriteoff = true;
    l.hideSrokGodn = true;
    l.showFiasUtil = true;
    l.hideSrokGodnKor = true;
    l.eaes = Eaes::Shown;
    l.vvodVid = radioVvod;
    l.permitGosReg = true;
    l.remarkFirstTwo = true;
    l.eaesCountries = {kBelarus};
    t.push_back(l);

    l = {};
    l.kodTG = u"furslp"_s;
    l.utilisationTab = true;
    l.hideNabor = true;
    l.hideWriteoff = true;
    l.hideSrokGodn = true;
    l.hideSrokGodnKor = true;
    l.vvodVid = {kContract, kCross, kImport, kOutside, kReason};
    t.push_back(l);

    // The juice caption changes no tab: every tab keeps its base state.
    l = {};
    // The row is needed although it switches nothing: without it this code would get the lp layout
    // and its changes.
    l.kodTG = u"softdrinks"_s;
    t.push_back(l);
    return t;
}

} // namespace

const Layout& layoutOf(const QString& kodTG)
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Rows are found by their full code; past the first one their order has no
    // effect.
    static const std::vector<Layout> table = makeLayouts();
    for (const Layout& l : table)
        if (l.kodTG == kodTG)
            return l;
    return table.front();
}

bool CheckTNVED(const QStringList& nodeTexts, const QString& code)
{
    // Every text contains the empty string, so without this test an empty code would match as soon
    // as the tree had a second node.
    if (code.isEmpty())
        return false;
    // Node 0 is left out of the search. The match is by substring: 6403 is found in "6403 99" and
    // equally in the middle of "164035".
    for (int i = 1; i < nodeTexts.size(); ++i)
        if (nodeTexts[i].contains(code))
            return true;
    return false;
}

} // namespace GroupTables
