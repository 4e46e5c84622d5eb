#include "documents/Introduction.h"
#include "documents/IntroductionXml.h"
#include "platform/StringGrid.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace Introduction;
using platform::ModalResult;

using Setup = std::function<void(Fields&)>;
using RowList = std::vector<Row>;
// Qt Test keeps data columns as QVariant, so these types must be declared as metatypes, outside
// any namespace and before the first addColumn or QFETCH that uses them.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(RowList)
Q_DECLARE_METATYPE(Introduction::Field)

namespace {

// The lengths matter, because the builders pick the key of a code by them: this one has 31
// characters, the next two 18 and 20. The quote inside it makes each JSON document that holds it
// prove its escaping.
const QString C31 = u"0104601234567890215Ab\"cdEFGHIJK"_s;
const QString S18 = u"046012345000000011"_s;
const QString S20 = u"00046012345000000011"_s;
// Three blocks of 8, 6 and 7 digits with two slashes make 23 characters. The middle block is a
// day, 150326 for 15.03.2026, and agrees with ftsDate below, so the date question stays away
// unless a test changes one of them.
const QString kDeclaration = u"10702070/150326/3012345"_s;

// The tab as a participant fills it; each case changes what it needs.
Fields baseFields()
{
    Fields f;
    f.kind = kRF;
    f.group = u"lp"_s;
    // The leading blank is deliberate: it shows which documents trim the INN and which write it as
    // typed. The checks refuse such an INN, so the tests that call CheckVvod replace it first.
    f.inn = u" 7707083893"_s;
    f.dateProd = true;
    // Four days before the day of sending, so a builder that mixed up the two dates would produce
    // a different text.
    f.dateVvod = QDate(2026, 12, 10);
    // Blanks on both sides again tell trimming builders from the others; without them the code has
    // the ten characters the checks ask for.
    f.tnved = u" 6204430000 "_s;
    f.sertKind = u"Сертификат соответствия"_s;
    f.sertNumber = u" ЕАЭС RU С-1 "_s;
    f.sertDate = QDate(2026, 1, 15);
    // Says which side of a contract the participant is. With 0, inn goes out as the producer and
    // huInn as the owner; with 1 the two change places.
    f.hu = 0;
    f.huInn = u"7702070139"_s;
    f.exportInn = u"190000001"_s;
    f.exportName = u"ООО \"Вектор\""_s;
    f.trans = 0;
    f.pdNumber = u"ПД \"1\""_s;
    f.pdDate = QDate(2026, 12, 1);
    f.fts = kDeclaration;
    f.ftsDate = QDate(2026, 3, 15);
    f.kodTo = u"10702070"_s;
    // Only the part before the colon reaches the document, as decision_code "20".
    f.reshTamog = u"20: Условный выпуск товаров"_s;
    f.nameTovar = u"Платье"_s;
    // The documents take the three digits, 112, from between the leading blank and the colon.
    f.country = u" 112: БЕЛАРУСЬ (BY|BLR)"_s;
    f.custom = u" "_s + kDeclaration + u" "_s;
    f.customDate = QDate(2026, 3, 15);
    f.reason = 1;
    return f;
}

// 10:11:12.345 at UTC+3 on the day of sending.
Clock sendingClock()
{
    // The date stands in for a permit date that is missing, and the time supplies the time of day
    // of the receiving moment. The fixed offset keeps the result independent of the time zone of
    // the machine.
    return {QDate(2026, 12, 14), QDateTime(QDate(2026, 12, 14), QTime(10, 11, 12, 345), QTimeZone(3 * 3600))};
}

// The default TN VED appears in no expected text. A builder that took it from the row while the
// tab's own code was in force would therefore fail the comparison.
Row code(const QString& c, const QString& tnved = u"6111111111"_s)
{
    return {c, tnved, {}, {}, {}};
}

// The permit of baseFields as most JSON documents carry it. The number keeps its outer blanks
// here, while the XML file trims them.
const QString cert =
    u"\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_CERTIFICATE\",\"certificate_number\":\" ЕАЭС RU С-1 \",\"certificate_date\":\"2026-01-15\"}]"_s;
// C31 as a JSON string, with its quote escaped by a backslash.
const QString q31 = u"\"0104601234567890215Ab\\\"cdEFGHIJK\""_s;

// Stands in for the window behind the checks. It knows one TN VED, answers the permit fill with a
// preset value, and counts calls so that a test can tell which steps a check reached.
class Host : public CheckHost
{
public:
    QStringList known{u"6204430000"_s};
    bool ready = true;
    int checks = 0;
    int fills = 0;
    // The match is exact, so a code that still had its blanks would count as unknown and raise the
    // question about the directory.
    bool tnvedKnown(const QString& code) override { return known.contains(code); }
    void checkCodes() override { ++checks; }
    bool fillFromCards() override
    {
        // Counted before the answer is given, so a fill that reports missing permits is counted
        // too.
        ++fills;
        return ready;
    }
};

// This text and the next differ only in the last word, owner or producer. Which one is due depends
// on the kind, on hu and on whose INN is wrong.
const QString kInnOwner =
    u"Для формирования файла ввода в оборот необходимо ввести корректный ИНН собственника"_s;
const QString kInnProducer =
    u"Для формирования файла ввода в оборот необходимо ввести корректный ИНН производителя"_s;
const QString kCountry = u"Выберите страну производства из предложенного списка или введите трех значный код "
                         u"страны из справочника ОКСМ"_s;
const QString kTnvedLength = u"Код ТН ВЭД должен быть десятизначным"_s;
const QString kBadDeclaration =
    u" Введен неверный номер таможенной декларации\r\nВведите номер в формате 12345678/123456/1234567"_s;
// The code stands in this text without blanks although the test types one in front of it, so the
// match also proves that trimming comes before the question.
const QString kUnknownTnved =
    u"ВНИМАНИЕ!!!\r\nКод ТН ВЭД, который Вы указали, не найден в справочнике.\r\nВы "
    u"уверены, что хотите оставить код 6204430001 ?"_s;

} // namespace

// The documents of every kind of introduction, byte for byte, the checks before a
// document goes out, the marks of the permit-document table and the introduction file.
class TestIntroduction : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row, not once per test function. The
    // row-driven checks rely on this: they compare the whole prompt record without clearing it
    // first.
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void documents_data()
    {
        // The column names are the link to QFETCH in documents(), which finds the values by name
        // and type. The row function runs there on a fresh set of fields, so rows can't influence
        // each other.
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<RowList>("rows");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");

        // The INN stands here without the blank that baseFields puts in front of it, so own
        // production has to trim it, in this key and in the two INN keys below.
        const QString head = u"{\"participant_inn\":\"7707083893\","_s;
        const QString own =
            u"\"producer_inn\":\"7707083893\",\"owner_inn\":\"7707083893\",\"production_type\":\"OWN_PRODUCTION\","_s;
        // The 31-character code goes under uit_code, those of 18 and 20 under uitu_code. With
        // dateProd set, the production date is written in the head and again in each product.
        QTest::newRow("own production: code keys by length, trimmed TN VED, the tab's permit")
            << Setup([](Fields&) {}) << RowList{code(C31), code(S18), code(S20)} << u"LP_INTRODUCE_GOODS"_s
            << head + u"\"production_date\":\"2026-12-10\","_s + own + u"\"products\":[{\"uit_code\":"_s +
                   q31 + u",\"production_date\":\"2026-12-10\",\"tnved_code\":\"6204430000\","_s + cert +
                   u"},{\"uitu_code\":\"046012345000000011\",\"production_date\":\"2026-12-10\",\"tnved_code\":\"6204430000\","_s +
                   cert +
                   u"},{\"uitu_code\":\"00046012345000000011\",\"production_date\":\"2026-12-10\",\"tnved_code\":\"6204430000\","_s +
                   cert + u"}]}"_s;
        // A 9-character TN VED still goes into this document; the length is a matter for the
        // checks. A permit number of blanks counts as none and drops the whole certificate block.
        QTest::newRow("own production without production date, 9-character TN VED, blank permit number")
            << Setup([](Fields& f) {
                   f.dateProd = false;
                   f.tnved = u"620443000"_s;
                   f.sertNumber = u"  "_s;
               })
            << RowList{code(C31)} << u"LP_INTRODUCE_GOODS"_s
            << head + own + u"\"products\":[{\"uit_code\":"_s + q31 + u",\"tnved_code\":\"620443000\"}]}"_s;
        // Each row goes through its own branch. A refusal letter and a blank kind have no
        // certificate type, so units 1 and 2 get no block. Unit 3 has a blank date and receives
        // the day of sending, 2026-12-14. Unit 5 has a date that can't be read, and its text is
        // passed on unchanged.
        QTest::newRow("own production, TN VED and permits from the cards")
            << Setup([](Fields& f) {
                   f.dateProd = false;
                   // With this switch the code comes from the row: unit 4 loses its leading blank,
                   // and unit 6, which has none, still writes the key with an empty value.
                   f.tnvedFromCards = true;
                   // Unit 4 shows the conversion: the blank before the kind is ignored, 05.03.2024
                   // becomes 2024-03-05, and the number "С-2 " keeps its trailing blank. Unit 6
                   // has a blank number and so gets no block.
                   f.sertFromCards = true;
               })
            << RowList{{u"0104601234567890215unit0001"_s, u"6204430000"_s, u"Отказное письмо"_s, u"ОП-17"_s,
                        u"10.01.2024"_s},
                       {u"0104601234567890215unit0002"_s, u"6204430000"_s, u" "_s, u"N1"_s, {}},
                       {u"0104601234567890215unit0003"_s, u"6204430000"_s, u"Декларация о соответствии"_s,
                        u"ЕАЭС N RU Д-1"_s, u" "_s},
                       {u"0104601234567890215unit0004"_s, u" 6204430000"_s, u" Сертификат соответствия"_s,
                        u"С-2 "_s, u"05.03.2024"_s},
                       {u"0104601234567890215unit0005"_s, u"6204430000"_s,
                        u"Свидетельство о гос. регистрации"_s, u"RU.77"_s, u"нет даты"_s},
                       {u"0104601234567890215unit0006"_s,
                        {},
                        u"Сертификат соответствия"_s,
                        u" "_s,
                        u"05.03.2024"_s}}
            << u"LP_INTRODUCE_GOODS"_s
            << head + own +
                   u"\"products\":[{\"uit_code\":\"0104601234567890215unit0001\",\"tnved_code\":\"6204430000\"},"_s
                   u"{\"uit_code\":\"0104601234567890215unit0002\",\"tnved_code\":\"6204430000\"},"_s
                   u"{\"uit_code\":\"0104601234567890215unit0003\",\"tnved_code\":\"6204430000\",\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_DECLARATION\",\"certificate_number\":\"ЕАЭС N RU Д-1\",\"certificate_date\":\"2026-12-14\"}]},"_s
                   u"{\"uit_code\":\"0104601234567890215unit0004\",\"tnved_code\":\"6204430000\",\"certificate_document_data\":[{\"certificate_type\":\"CONFORMITY_CERTIFICATE\",\"certificate_number\":\"С-2 \",\"certificate_date\":\"2024-03-05\"}]},"_s
                   u"{\"uit_code\":\"0104601234567890215unit0005\",\"tnved_code\":\"6204430000\",\"certificate_document_data\":[{\"certificate_type\":\"STATE_REGISTRATION_CERTIFICATE\",\"certificate_number\":\"RU.77\",\"certificate_date\":\"нет даты\"}]},"_s
                   u"{\"uit_code\":\"0104601234567890215unit0006\",\"tnved_code\":\"\"}]}"_s;
        // Same fields, other rules than own production: the INN and the TN VED keep their blanks,
        // and the 20-character code moves from the uitu side to the uit side. A shared helper for
        // the code key would break one of the two.
        QTest::newRow("contract, producer: INNs as typed, 18 is uitu and 20 is uit")
            << Setup([](Fields& f) { f.kind = kContract; }) << RowList{code(S18), code(S20), code(C31)}
            << u"LK_CONTRACT_COMMISSIONING"_s
            << u"{\"producer_inn\":\" 7707083893\",\"owner_inn\":\"7702070139\",\"production_date\":\"2026-12-10\",\"production_order\":\"CONTRACT_PRODUCTION\",\"products_list\":[{\"uitu\":\"046012345000000011\",\"production_date\":\"2026-12-10\",\"tnved_code\":\" 6204430000 \","_s +
                   cert +
                   u"},{\"uit\":\"00046012345000000011\",\"production_date\":\"2026-12-10\",\"tnved_code\":\" 6204430000 \","_s +
                   cert + u"},{\"uit\":"_s + q31 +
                   u",\"production_date\":\"2026-12-10\",\"tnved_code\":\" 6204430000 \","_s + cert +
                   u"}]}"_s;
        // With hu at 1 the typed INN becomes the owner and huInn the producer. Without dateProd
        // the date disappears from the head as well as from the product, whereas the XML file of a
        // contract keeps it in the head.
        QTest::newRow("contract, owner, without production date")
            << Setup([](Fields& f) {
                   f.kind = kContract;
                   f.hu = 1;
                   f.dateProd = false;
                   f.sertNumber.clear();
               })
            << RowList{code(C31)} << u"LK_CONTRACT_COMMISSIONING"_s
            << u"{\"producer_inn\":\"7702070139\",\"owner_inn\":\" 7707083893\",\"production_order\":\"CONTRACT_PRODUCTION\",\"products_list\":[{\"uit\":"_s +
                   q31 + u",\"tnved_code\":\" 6204430000 \"}]}"_s;
        // The picked day at the local time of day, followed by "Z" as the operator's format has it.
        const QString moment = u"2026-12-10T10:11:12.345Z"_s;
        // The moment joins two sources: the day 2026-12-10 comes from the field and 10:11:12.345
        // from the clock. It is repeated in each product, and the permit and TN VED of the tab are
        // left out.
        QTest::newRow("individuals: the picked day at the time of day, the name of the goods")
            << Setup([](Fields& f) { f.kind = kIndi; }) << RowList{code(S18), code(C31)}
            << u"LK_INDI_COMMISSIONING"_s
            << u"{\"participant_inn\":\" 7707083893\",\"product_receiving_date\":\""_s + moment +
                   u"\",\"products_list\":[{\"uitu\":\"046012345000000011\",\"product_receiving_date\":\""_s +
                   moment + u"\",\"productName\":\"Платье\"},{\"uit\":"_s + q31 +
                   u",\"product_receiving_date\":\""_s + moment + u"\",\"productName\":\"Платье\"}]}"_s;
        // A name of blanks drops the productName key instead of sending an empty one.
        QTest::newRow("individuals without a name")
            << Setup([](Fields& f) {
                   f.kind = kIndi;
                   f.nameTovar = u"  "_s;
               })
            << RowList{code(S20)} << u"LK_INDI_COMMISSIONING"_s
            << u"{\"participant_inn\":\" 7707083893\",\"product_receiving_date\":\""_s + moment +
                   u"\",\"products_list\":[{\"uit\":\"00046012345000000011\",\"product_receiving_date\":\""_s +
                   moment + u"\"}]}"_s;
        // This kind writes uit_code whatever the length, even for 18 characters, and trims the
        // INN.
        QTest::newRow("reason: dismantling")
            << Setup([](Fields& f) {
                   f.kind = kReason;
                   f.reason = 0;
               })
            << RowList{code(S18), code(C31)} << u"LK_UNIVERSAL_INTRODUCE"_s
            << u"{\"participant_inn\":\"7707083893\",\"reason_type\":\"DISMANTLING\",\"products\":[{\"uit_code\":\"046012345000000011\"},{\"uit_code\":"_s +
                   q31 + u"}]}"_s;
        QTest::newRow("reason: resale")
            << Setup([](Fields& f) {
                   f.kind = kReason;
                   f.reason = 2;
               })
            << RowList{code(S20)} << u"LK_UNIVERSAL_INTRODUCE"_s
            << u"{\"participant_inn\":\"7707083893\",\"reason_type\":\"RESALE\",\"products\":[{\"uit_code\":\"00046012345000000011\"}]}"_s;
        // Position 5 stands for one without a name of its own; it falls back to COMMISSIONAIRE.
        QTest::newRow("reason: any other position")
            << Setup([](Fields& f) {
                   f.kind = kReason;
                   f.reason = 5;
               })
            << RowList{code(S20)} << u"LK_UNIVERSAL_INTRODUCE"_s
            << u"{\"participant_inn\":\"7707083893\",\"reason_type\":\"COMMISSIONAIRE\",\"products\":[{\"uit_code\":\"00046012345000000011\"}]}"_s;
        // Position 3 gives the country code "051". Quotes in the exporter's name and the document
        // number must come out escaped, or the JSON would end those strings early. The
        // 20-character code counts as ki here.
        QTest::newRow("cross-border: quotes escaped, Armenia, kitu only for 18")
            << Setup([](Fields& f) {
                   f.kind = kCross;
                   f.trans = 3;
               })
            << RowList{code(S18), code(S20), code(C31)} << u"CROSSBORDER"_s
            << u"{\"trade_participant_inn\":\" 7707083893\",\"sender_tax_number\":\"190000001\",\"exporter_name\":\"ООО \\\"Вектор\\\"\",\"country_oksm\":\"051\",\"import_date\":\"2026-12-10\",\"primary_document_number\":\"ПД \\\"1\\\"\",\"primary_document_date\":\"2026-12-01\",\"products_list\":[{\"kitu\":\"046012345000000011\",\"tnved_code\":\" 6204430000 \","_s +
                   cert + u"},{\"ki\":\"00046012345000000011\",\"tnved_code\":\" 6204430000 \","_s + cert +
                   u"},{\"ki\":"_s + q31 + u",\"tnved_code\":\" 6204430000 \","_s + cert + u"}]}"_s;
        // With nothing chosen, -1, the country key stays in the document with an empty value; it
        // is not dropped as a blank permit is.
        QTest::newRow("cross-border without a country")
            << Setup([](Fields& f) {
                   f.kind = kCross;
                   f.trans = -1;
                   f.sertNumber.clear();
               })
            << RowList{code(S20)} << u"CROSSBORDER"_s
            << u"{\"trade_participant_inn\":\" 7707083893\",\"sender_tax_number\":\"190000001\",\"exporter_name\":\"ООО \\\"Вектор\\\"\",\"country_oksm\":\"\",\"import_date\":\"2026-12-10\",\"primary_document_number\":\"ПД \\\"1\\\"\",\"primary_document_date\":\"2026-12-01\",\"products_list\":[{\"ki\":\"00046012345000000011\",\"tnved_code\":\" 6204430000 \"}]}"_s;
        // The two rows carry their own TN VED, since the cards switch is on. The one with ten
        // characters is written, the one with nine loses its key, unlike in own production, where
        // nine go out.
        QTest::newRow("import outside the EAEU: a 9-character TN VED is left out")
            << Setup([](Fields& f) {
                   f.kind = kImport;
                   f.tnvedFromCards = true;
                   f.sertNumber.clear();
               })
            << RowList{code(C31, u"6204430000"_s), code(S18, u"620443000"_s)} << u"LP_GOODS_IMPORT"_s
            << u"{\"participant_inn\":\" 7707083893\",\"declaration_number\":\"10702070/150326/3012345\",\"declaration_date\":\"2026-03-15\",\"customs_code\":\"10702070\",\"decision_code\":\"20\",\"products\":[{\"uit_code\":"_s +
                   q31 + u",\"tnved_code\":\"6204430000\"},{\"uit_code\":\"046012345000000011\"}]}"_s;
        QTest::newRow("import from customs: the group separator escaped")
            << Setup([](Fields& f) {
                   f.kind = kFts;
                   f.fts = u" "_s + kDeclaration;
               })
            << RowList{code(u"0104601234567890215abc"_s + QChar(29) + u"93dGVz"_s)} << u"LP_FTS_INTRODUCE"_s
            << u"{\"trade_participant_inn\":\" 7707083893\",\"declaration_number\":\" 10702070/150326/3012345\",\"declaration_date\":\"2026-03-15\",\"products_list\":[{\"cis\":\"0104601234567890215abc\\u001d93dGVz\"}]}"_s;
        // The switch selects another builder for the same kind. That one trims the INN and the
        // declaration number, and it names the permit keys differently, with approv_doc_list in
        // place of certificate_document_data.
        QTest::newRow("import from customs, closed segment")
            << Setup([](Fields& f) {
                   f.kind = kFts;
                   f.addRd = true;
                   f.fts = u" "_s + kDeclaration;
               })
            << RowList{code(C31)} << u"LP_FTS_INTRODUCE"_s
            << u"{\"trade_participant_inn\":\"7707083893\",\"declaration_number\":\"10702070/150326/3012345\",\"declaration_date\":\"2026-03-15\",\"products_list\":[{\"cis\":"_s +
                   q31 +
                   u",\"production_country_code\":\"112\",\"tn_ved\":\"6204430000\",\"approv_doc_list\":[{\"approvement_document_type\":\"CONFORMITY_CERTIFICATE\",\"approvement_document_number\":\" ЕАЭС RU С-1 \",\"approvement_document_date\":\"2026-01-15\"}]}]}"_s;
        // Each optional part is missing for its own reason: the permit because its panel is
        // hidden, though the number is filled, the country because it is blank, and the TN VED
        // because it has nine characters.
        QTest::newRow("closed segment: hidden permit panel, no country, short TN VED")
            << Setup([](Fields& f) {
                   f.kind = kFts;
                   f.addRd = true;
                   f.sertPanelShown = false;
                   f.country = u" "_s;
                   f.tnved = u"620443000"_s;
               })
            << RowList{code(S18)} << u"LP_FTS_INTRODUCE"_s
            << u"{\"trade_participant_inn\":\"7707083893\",\"declaration_number\":\"10702070/150326/3012345\",\"declaration_date\":\"2026-03-15\",\"products_list\":[{\"cis\":\"046012345000000011\"}]}"_s;
        // Permit, country and declaration are filled in baseFields and still stay out, because
        // addRd is off. The INN comes after the list, and the comparison of the text holds it to
        // that place.
        QTest::newRow("remains: codes only, INN after the list")
            << Setup([](Fields& f) { f.kind = kOst; }) << RowList{code(S18), code(C31)}
            << u"LP_INTRODUCE_OST"_s
            << u"{\"products_list\":[{\"kitu\":\"046012345000000011\"},{\"ki\":"_s + q31 +
                   u"}],\"trade_participant_inn\":\" 7707083893\"}"_s;
        // The declaration here is the custom field, whose outer blanks are trimmed, not fts. The
        // INN keeps its blank even so.
        QTest::newRow("remains with permit documents")
            << Setup([](Fields& f) {
                   f.kind = kOst;
                   f.addRd = true;
               })
            << RowList{code(S20)} << u"LP_INTRODUCE_OST"_s
            << u"{\"products_list\":[{\"ki\":\"00046012345000000011\",\"country\":\"112\",\"declaration_number\":\"10702070/150326/3012345\",\"declaration_date\":\"2026-03-15\","_s +
                   cert + u"}],\"trade_participant_inn\":\" 7707083893\"}"_s;
    }
    void documents()
    {
        QFETCH(Setup, setup);
        QFETCH(RowList, rows);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        Fields f = baseFields();
        setup(f);
        // Looked up after the row function has run, since that function may change both the kind
        // and the switch. A kind that isn't found ends the test at the next line, before the
        // pointer is used.
        const Kind* kind = kindOf(f.kind, f.addRd);
        QVERIFY(kind);
        QCOMPARE(kind->type, type);
        // The text is compared as a whole and not parsed, so the order of the keys and the absence
        // of spaces are part of what is tested.
        QCOMPARE(QString::fromUtf8(kind->build(f, rows, sendingClock())), expected);
    }

    // Sent in the small hours east of Greenwich, the receiving moment keeps the day the
    // user picked, as the document's XML file does.
    void receivingDayAtNight_data()
    {
        QTest::addColumn<int>("offsetHours");
        QTest::addColumn<QTime>("time");
        // 01:30 at UTC+3 is 22:30 of the day before in UTC, so a builder that converted the moment
        // would write the 17th instead of the 18th.
        QTest::newRow("Moscow, 01:30") << 3 << QTime(1, 30);
        // One millisecond before 10:00 at UTC+10 is still the day before in UTC, 23:59:59.999. The
        // row also shows that the milliseconds aren't rounded up.
        QTest::newRow("Vladivostok, 09:59:59.999") << 10 << QTime(9, 59, 59, 999);
    }
    void receivingDayAtNight()
    {
        QFETCH(int, offsetHours);
        QFETCH(QTime, time);
        Fields f = baseFields();
        f.kind = kIndi;
        f.dateVvod = QDate(2026, 12, 18);
        const Clock c{f.dateVvod, QDateTime(f.dateVvod, time, QTimeZone(offsetHours * 3600))};
        // The builder is called directly and its result parsed, because just the two receiving
        // moments matter here.
        const auto json = nlohmann::json::parse(Shoes::JsonVvodIndi(f, RowList{code(S20)}, c).toStdString());
        // The format writes three digits of milliseconds even when they are zero, so the Moscow
        // row expects 01:30:00.000.
        const std::string moment = "2026-12-18T" + time.toString(u"HH:mm:ss.zzz"_s).toStdString() + "Z";
        QCOMPARE(QString::fromStdString(json["product_receiving_date"].get<std::string>()),
                 QString::fromStdString(moment));
        QCOMPARE(
            QString::fromStdString(json["products_list"][0]["product_receiving_date"].get<std::string>()),
            QString::fromStdString(moment));
    }

    // The kinds table: the item and the closed-segment switch choose the builder.
    void kindsTable()
    {
        // Comparing function pointers checks the table itself: for customs the switch changes the
        // builder, for own production the next lines show that it makes no difference.
        QVERIFY(kindOf(kFts, false)->build == &Shoes::JsonVvodFts);
        QVERIFY(kindOf(kFts, true)->build == &Shoes::JsonVvodFtsRd);
        QVERIFY(kindOf(kRF, true)->build == &Shoes::JsonVvodRF);
        QVERIFY(kindOf(kOst, false)->build == &Shoes::JsonVvodOst);
        // The name must match exactly: one trailing blank, or an empty name, gives a null pointer,
        // which callers have to test for.
        QVERIFY(!kindOf(u"Производство РФ "_s, false));
        QVERIFY(!kindOf(QString(), false));
        // An empty result means that this kind of paper has no certificate type; the builders then
        // leave the permit out, as the row for unit 1 shows.
        QCOMPARE(Shoes::SertCode(u"Отказное письмо"_s), QString());
        QCOMPARE(Shoes::OksmCode(1), u"417"_s);
        // Position 4 lies past the last country and gives an empty code instead of failing.
        QCOMPARE(Shoes::OksmCode(4), QString());
        // The goods group preselects the position of the reason: radio the first, autofluids the
        // third, and toys the second, which baseFields also uses.
        QCOMPARE(reasonIndexOf(u"radio"_s), 0);
        QCOMPARE(reasonIndexOf(u"autofluids"_s), 2);
        QCOMPARE(reasonIndexOf(u"toys"_s), 1);
    }

    void checks_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Field>("focus");
        // Expected to be true in three rows: the wrong control digit and the two with a short INN
        // of the other party.
        QTest::addColumn<bool>("pale");

        // Wraps a change so that the kind is set first and the change can build on it. Both are
        // captured by value because the data table outlives this function. An empty std::function
        // throws when called, hence the test before the call.
        const auto kind = [](const QString& k, Setup more = {}) {
            return Setup([k, more](Fields& f) {
                f.kind = k;
                if (more)
                    more(f);
            });
        };
        QTest::newRow("INN of 9 digits")
            << Setup([](Fields& f) { f.inn = u"770708389"_s; }) << kInnOwner << Field::INN_CZ << false;
        // The check doesn't trim the INN: with the blank it has 11 characters and is refused,
        // although some builders would have removed it.
        QTest::newRow("INN with a blank")
            << Setup([](Fields& f) { f.inn = u" 7707083893"_s; }) << kInnOwner << Field::INN_CZ << false;
        // The message names the role the participant has: with hu at 0 the typed INN is the
        // producer's, and in the next row, with hu at 1, the owner's.
        QTest::newRow("contract producer, short INN")
            << kind(kContract, [](Fields& f) { f.inn = u"77"_s; }) << kInnProducer << Field::INN_CZ << false;
        QTest::newRow("contract owner, short INN") << kind(kContract, [](Fields& f) {
            f.inn = u"77"_s;
            f.hu = 1;
        }) << kInnOwner << Field::INN_CZ << false;
        // The length is right, so the control digit decides. The first nine digits times 2, 4, 10,
        // 3, 5, 9, 4, 6, 8 add up to 267; 267 modulo 11 is 3, so the number has to end in 3 and
        // not in 4.
        QTest::newRow("wrong control digit")
            << Setup([](Fields& f) { f.inn = u"7707083894"_s; })
            << u"Введен некорректный ИНН УОТ (участника оборота торговли)"_s << Field::INN_CZ << true;
        // Now the participant's own INN is good and the other party's is short, so the roles in
        // the messages are the reverse of those above and the focus goes to the other field.
        QTest::newRow("contract producer, other party short")
            << kind(kContract, [](Fields& f) { f.huInn = u"123"_s; }) << kInnOwner << Field::edHu << true;
        QTest::newRow("contract owner, other party short") << kind(kContract, [](Fields& f) {
            f.huInn = u"123"_s;
            f.hu = 1;
        }) << kInnProducer << Field::edHu << true;
        // A blank counts as empty, here and in the exporter's name below.
        QTest::newRow("cross-border, no primary document")
            << kind(kCross, [](Fields& f) { f.pdNumber = u" "_s; })
            << u"Необходимо заполнить номер первичного документа"_s << Field::edPDNamber << false;
        QTest::newRow("cross-border, no exporter INN")
            << kind(kCross, [](Fields& f) { f.exportInn.clear(); })
            << u"Необходимо заполнить номер налогоплательщика отправителя"_s << Field::eExportInn << false;
        QTest::newRow("cross-border, no exporter name")
            << kind(kCross, [](Fields& f) { f.exportName = u"  "_s; })
            << u"Необходимо заполнить наименование экспортера"_s << Field::eNameInn << false;
        QTest::newRow("customs, no declaration")
            << kind(kFts, [](Fields& f) { f.fts = u" "_s; })
            << u"Необходимо заполнить номер таможенной декларации"_s << Field::edFTS << false;
        // Cut to 22 characters, one short of 8+1+6+1+7 = 23, so the message about the length comes
        // and not the one about the format.
        QTest::newRow("outside the EAEU, declaration of 22")
            << kind(kImport, [](Fields& f) { f.fts = kDeclaration.left(22); })
            << u"Неверная длина номера таможенной декларации!\r\nНомер должен состоять из трех блоков по "
               u"8/6/7 "
               u"чисел\r\nВведите номер в формате 12345678/123456/1234567"_s
            << Field::edFTS << false;
        // The dashes keep the length at 23, so this number gets past the length check and fails on
        // the missing slashes.
        QTest::newRow("customs, declaration without slashes")
            << kind(kFts, [](Fields& f) { f.fts = u"10702070-150326-3012345"_s; }) << kBadDeclaration
            << Field::edFTS << false;
        // Without its blanks this country has two characters, one short of a three-digit code.
        QTest::newRow("closed segment, short country") << kind(kFts, [](Fields& f) {
            f.addRd = true;
            f.country = u" 11 "_s;
        }) << kCountry << Field::ACcbCountry << false;
        QTest::newRow("closed segment, country by name") << kind(kFts, [](Fields& f) {
            f.addRd = true;
            f.country = u"БЕЛАРУСЬ"_s;
        }) << kCountry << Field::ACcbCountry << false;
        // With its blanks the code has 11 characters, without them nine, so the length must be
        // taken after trimming.
        QTest::newRow("closed segment, TN VED of 9") << kind(kFts, [](Fields& f) {
            f.addRd = true;
            f.tnved = u" 620443000 "_s;
        }) << kTnvedLength << Field::edTnVED << false;
        QTest::newRow("remains, split size not a number")
            << kind(kOst,
                    [](Fields& f) {
                        f.split = true;
                        f.splitCount = u"5k"_s;
                    })
            << u"Количество кодов в документе должно быть целым числом"_s << Field::edSplitFile << false;
        // Zero is a whole number but would put no codes into a document, so it gets the same
        // refusal as text.
        QTest::newRow("remains, split size 0")
            << kind(kOst,
                    [](Fields& f) {
                        f.split = true;
                        f.splitCount = u"0"_s;
                    })
            << u"Количество кодов в документе должно быть целым числом"_s << Field::edSplitFile << false;
        // The remains have a text of their own, which offers to clear the field: for this kind an
        // empty country is accepted.
        QTest::newRow("remains, country by name")
            << kind(kOst, [](Fields& f) { f.country = u"БЕЛАРУСЬ"_s; })
            << u"Выберите страну производства из предложенного списка или очистите поле"_s
            << Field::ACcbCountry << false;
        // One digit too many, 24 characters. The text differs from the customs one by two blanks
        // in two places, so the two messages can't share one constant.
        QTest::newRow("remains, declaration of 24")
            << kind(kOst, [](Fields& f) { f.custom = kDeclaration + u"1"_s; })
            << u"  Неверная длина номера таможенной декларации!\r\nНомер должен состоять из трех блоков по "
               u"8/6/7 "
               u"чисел\r\n  Введите номер в формате 12345678/123456/1234567"_s
            << Field::edCustom << false;
        // The blanks between the blocks keep the length at 23, so only the format can fail; the
        // message is the one customs declarations get.
        QTest::newRow("remains, declaration without slashes")
            << kind(kOst, [](Fields& f) { f.custom = u"10702070 150326 3012345"_s; }) << kBadDeclaration
            << Field::edCustom << false;
        QTest::newRow("own production, TN VED of 9")
            << Setup([](Fields& f) { f.tnved = u"620443000"_s; }) << kTnvedLength << Field::edTnVED << false;
        // One digit too many is refused as well as one too few: the length must be exactly ten.
        QTest::newRow("contract, TN VED of 11")
            << kind(kContract, [](Fields& f) { f.tnved = u"62044300001"_s; }) << kTnvedLength
            << Field::edTnVED << false;
    }
    void checks()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, message);
        QFETCH(Field, focus);
        QFETCH(bool, pale);
        Fields f = baseFields();
        // Set before the row function so that rows about the INN can still spoil it, and so that
        // the other rows don't fail on the blank in baseFields.
        f.inn = u"7707083893"_s;
        setup(f);
        Host host;
        const CheckResult r = CheckVvod(f, host);
        QVERIFY(!r.ok);
        // Comparing the whole list proves that a check stops at its first failure and shows no
        // second message.
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(r.focus, focus);
        QCOMPARE(r.pale, pale);
        // The check of the codes must not have started when a field is wrong.
        QCOMPARE(host.checks, 0);
    }

    // What passes, and what a check changes on the way.
    void checksThatPass_data()
    {
        // The two text columns hold the fields as the check leaves them, not as they were before;
        // they show which kinds have their values trimmed.
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("tnved");
        QTest::addColumn<QString>("sertNumber");
        const auto kind = [](const QString& k, Setup more = {}) {
            return Setup([k, more](Fields& f) {
                f.kind = k;
                if (more)
                    more(f);
            });
        };
        // The 12-digit form has two control digits. For 5001007322 the weighted sum is 148, and
        // 148 modulo 11 gives 5; with that digit the second sum is 141, which gives 9, hence the
        // ending 59.
        QTest::newRow("own production, 12-digit INN")
            << Setup([](Fields& f) { f.inn = u"500100732259"_s; }) << u"6204430000"_s << u"ЕАЭС RU С-1"_s;
        // The TN VED isn't looked at without the closed-segment switch, but the permit number is
        // trimmed all the same.
        QTest::newRow("customs needs no TN VED")
            << kind(kFts, [](Fields& f) { f.tnved = u"12"_s; }) << u"12"_s << u"ЕАЭС RU С-1"_s;
        // Eight digits, a slash and 14 more characters make 23. That is enough: the check doesn't
        // insist on a second slash or on digits at the end.
        QTest::newRow("declaration with a slash only at the 9th place")
            << kind(kImport, [](Fields& f) { f.fts = u"10702070/1503263012345X"_s; }) << u"6204430000"_s
            << u"ЕАЭС RU С-1"_s;
        // For individuals, as for the reason kind below, the check leaves both fields alone, so
        // the permit number keeps its blanks.
        QTest::newRow("individuals need no TN VED")
            << kind(kIndi, [](Fields& f) { f.tnved = u"x"_s; }) << u"x"_s << u" ЕАЭС RU С-1 "_s;
        QTest::newRow("reason") << kind(kReason, [](Fields& f) { f.tnved.clear(); }) << QString()
                                << u" ЕАЭС RU С-1 "_s;
        // A country of " 1" passes as not filled in, while a name is refused. Neither the TN VED
        // nor the permit number is trimmed for the remains.
        QTest::newRow("remains, empty country and declaration") << kind(kOst, [](Fields& f) {
            f.country = u" 1"_s;
            f.custom = u" "_s;
        }) << u" 6204430000 "_s << u" ЕАЭС RU С-1 "_s;
        QTest::newRow("closed segment, TN VED trimmed and found")
            << kind(kFts, [](Fields& f) { f.addRd = true; }) << u"6204430000"_s << u"ЕАЭС RU С-1"_s;
    }
    void checksThatPass()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, tnved);
        QFETCH(QString, sertNumber);
        Fields f = baseFields();
        f.inn = u"7707083893"_s;
        setup(f);
        Host host;
        // CheckVvod changes the fields it is given, so the comparisons below read the same object
        // after the call.
        QVERIFY(CheckVvod(f, host).ok);
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(f.tnved, tnved);
        QCOMPARE(f.sertNumber, sertNumber);
    }

    // A declaration that names another day than the picker asks; OK moves the
    // picker, and either answer goes on with the checks.
    void declarationDateQuestion()
    {
        for (const ModalResult answer : {ModalResult::OK, ModalResult::Cancel}) {
            // Both turns share one session, so the record is cleared; otherwise the second turn
            // would find two messages.
            prompt->clearRecord();
            Fields f = baseFields();
            f.inn = u"7707083893"_s;
            f.kind = kFts;
            f.ftsDate = QDate(2026, 3, 16);
            f.fts = u"10702070/150326/3012345"_s;
            // The question is asked inside CheckVvod, so its answer must be waiting before the
            // call.
            prompt->expectAnswer(answer);
            Host host;
            QVERIFY(CheckVvod(f, host).ok);
            QCOMPARE(
                prompt->texts(),
                QStringList{u"ВНИМАНИЕ!!!\r\nВ номере декларации указана дата 15.03.2026\r\nВы указали дату "
                            u"декларации 16.03.2026\r\nИзменить дату на 15.03.2026 ?"_s});
            // The block 150326 is read as 15.03.2026. OK takes that day over, Cancel keeps the
            // 16th, and the check passes both times.
            QCOMPARE(f.ftsDate, answer == ModalResult::OK ? QDate(2026, 3, 15) : QDate(2026, 3, 16));
        }
        // A middle block that is no day changes nothing.
        Fields f = baseFields();
        f.inn = u"7707083893"_s;
        f.kind = kFts;
        // 310226 would be the 31st of February.
        f.fts = u"10702070/310226/3012345"_s;
        // OK is the answer that would move the picker, so an unchanged date shows that this block
        // offered no day to move to.
        prompt->expectAnswer(ModalResult::OK);
        Host host;
        QVERIFY(CheckVvod(f, host).ok);
        QCOMPARE(f.ftsDate, QDate(2026, 3, 15));
    }

    // The field changes the failing checks make: the country box, the emptied
    // declarations.
    void checkChangesFields()
    {
        Host host;
        Fields f = baseFields();
        f.inn = u"7707083893"_s;
        f.kind = kFts;
        f.addRd = true;
        f.country = u"1"_s;
        CheckResult r = CheckVvod(f, host);
        QVERIFY(r.openCountry);
        // A box that held "1" is changed to the letter, and the next case shows other text being
        // changed to "1". In both the result asks for the country list to be opened.
        QCOMPARE(f.country, u"А"_s);
        f.country = u"БЕЛ"_s;
        r = CheckVvod(f, host);
        QVERIFY(r.openCountry);
        QCOMPARE(f.country, u"1"_s);
        // The country is still the "1" from the last call and would be refused too. That the
        // declaration is emptied shows that it is examined before the country.
        f.fts = u"10702070-150326-3012345"_s;
        CheckVvod(f, host);
        QCOMPARE(f.fts, QString());
        f = baseFields();
        f.inn = u"7707083893"_s;
        f.kind = kOst;
        f.custom = u"10702070 150326 3012345"_s;
        CheckVvod(f, host);
        QCOMPARE(f.custom, QString());
    }

    // A TN VED not in the directory: OK keeps it and ends the check, Cancel stops.
    void unknownTnved()
    {
        // The question comes for own production and for the closed segment, so both kinds are run
        // with both answers, four cases in all.
        for (const bool closed : {false, true})
            for (const ModalResult answer : {ModalResult::OK, ModalResult::Cancel}) {
                prompt->clearRecord();
                Fields f = baseFields();
                f.inn = u"7707083893"_s;
                f.kind = closed ? kFts : kRF;
                f.addRd = closed;
                f.tnved = u" 6204430001"_s;
                prompt->expectAnswer(answer);
                Host host;
                QCOMPARE(CheckVvod(f, host).ok, answer == ModalResult::OK);
                QCOMPARE(prompt->texts(), QStringList{kUnknownTnved});
                // The trimmed code stays in the field after Cancel as well, so the user goes on
                // editing the cleaned text.
                QCOMPARE(f.tnved, u"6204430001"_s);
            }
    }

    // With either card option the user is asked first; the permit fill decides.
    void cardsQuestion()
    {
        const QString question =
            u"При заполнении ТН ВЭД или разрешительных документов из карточек будет произведен "
            u"запрос к базе ЧЗ и проверка всех кодов"_s;
        // The first four members are the input, the last three the expected outcome; checks and
        // fills are the numbers of calls the host should have received.
        struct Case
        {
            bool tnved, sert, ready;
            ModalResult answer;
            bool ok;
            int checks, fills;
        };
        // Cancel stops before the host is called. With the TN VED option alone the fill isn't
        // called, so ready being false does no harm. With the permit option the fill runs after
        // the check of the codes, and a false answer from it fails the whole check.
        for (const Case c : {Case{true, false, true, ModalResult::Cancel, false, 0, 0},
                             Case{true, false, false, ModalResult::OK, true, 1, 0},
                             Case{false, true, true, ModalResult::OK, true, 1, 1},
                             Case{true, true, false, ModalResult::OK, false, 1, 1}}) {
            prompt->clearRecord();
            Fields f = baseFields();
            f.inn = u"7707083893"_s;
            f.tnvedFromCards = c.tnved;
            f.sertFromCards = c.sert;
            Host host;
            host.ready = c.ready;
            prompt->expectAnswer(c.answer);
            const CheckResult r = CheckVvod(f, host);
            QCOMPARE(r.ok, c.ok);
            // value(0) gives an empty string when nothing was recorded, so a missing question
            // fails the comparison instead of reading past the list.
            QVERIFY(prompt->texts().value(0).startsWith(question));
            QVERIFY(prompt->texts().value(0).endsWith(
                u"================  Вы уверены, что хотите заполнить ТН ВЭД и разрешительную документацию из "
                u"карточек?  ================"_s));
            QCOMPARE(host.checks, c.checks);
            QCOMPARE(host.fills, c.fills);
            // The table of permits is offered just when the fill ran and found gaps; a second
            // message then follows the question.
            QCOMPARE(r.showRdTable, c.sert && !c.ready);
            if (r.showRdTable)
                QCOMPARE(prompt->texts().value(1),
                         u"Не во всех карточках присутствует разрешительная документация"_s);
            else
                QCOMPARE(prompt->texts().size(), 1);
        }
    }

    // The GTINs of the permit-document table.
    void rdGtins()
    {
        const QString inn = u"7707083893"_s;
        // The GTIN is the 14 characters after the leading 01. The last code, 01 and 14 digits, is
        // just long enough, while the one before it has 15 characters and is left out. So are the
        // 18, the 20 and the 25-character code that begins with 000 and the INN.
        const QStringList codes = {u"0104600000000031215abc"_s,
                                   u"0104600000000017215def"_s,
                                   u"0104600000000031215xyz"_s,
                                   S18,
                                   S20,
                                   u"000"_s + inn + u"000000000012"_s,
                                   u"010460000000001"_s,
                                   u"0104600000000024"_s};
        // The first and third code share a GTIN, which appears once, and the result is sorted
        // rather than in the order of the codes.
        QCOMPARE(Introduction::rdGtins(codes, inn),
                 (QStringList{u"04600000000017"_s, u"04600000000024"_s, u"04600000000031"_s}));
    }

    // The marks of the table: a kind makes a row ready, a set GTIN needs none.
    void markRdTable()
    {
        platform::StringGrid rd, kod;
        rd.setColCount(10);
        rd.setRowCount(4);
        kod.setColCount(20);
        kod.setRowCount(3);
        // The column comes first, then the row. In rd the GTIN is in column 0 and the permit kind
        // in column 1, from row 1 on; in kod they are columns 7 and 10, from row 0 on.
        rd.setCells(0, 1, u"04600000000017"_s);
        rd.setCells(1, 1, u"Сертификат соответствия"_s);
        rd.setCells(0, 2, u"04600000000024"_s);
        rd.setCells(0, 3, u"04600000000031"_s);
        kod.setCells(7, 0, u"04600000000024"_s);
        kod.setCells(10, 0, u"Набор (SET)"_s);
        kod.setCells(7, 1, u"04600000000031"_s);
        kod.setCells(10, 1, u"Единица товара (UNIT)"_s);
        // False because of row 3 alone: it has no permit kind, and its GTIN belongs to a single
        // item and not to a set.
        QVERIFY(!MarkRdTable(rd, kod));
        QCOMPARE(rd.Cells(5, 1), u"РД указан"_s);
        QCOMPARE(rd.Cells(5, 2), u"РД не нужен"_s);
        // A set gets its mark in column 5 and also a note in column 2, so this column is
        // overwritten for such rows.
        QCOMPARE(rd.Cells(2, 2), u"РД не нужен \"Набор(SET)\""_s);
        QCOMPARE(rd.Cells(5, 3), QString());
        // With a kind in row 3 no row is left open, and the same call now returns true.
        rd.setCells(1, 3, u"Декларация о соответствии"_s);
        QVERIFY(MarkRdTable(rd, kod));
    }

    // The introduction files of the four kinds, byte for byte.
    void xmlFiles_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<RowList>("rows");
        QTest::addColumn<QString>("expected");
        // The lines end in CR LF, here and in all the expected files, and the comparison covers
        // these characters too.
        const QString decl = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"_s;
        // The number is trimmed here, unlike in the JSON documents.
        const QString permit =
            u"      <certificate_document_data>\r\n      <product>\r\n      "
            u"<certificate_type>CONFORMITY_CERTIFICATE</certificate_type>\r\n      "
            u"<certificate_number>ЕАЭС RU С-1</certificate_number>\r\n      "
            u"<certificate_date>2026-01-15</certificate_date>\r\n      </product>\r\n      "
            u"</certificate_document_data>\r\n"_s;
        // The blank before the INN is kept and the TN VED is trimmed, the reverse of what some
        // JSON builders do. The codes stand in CDATA sections, so the quote in C31 needs no
        // escaping.
        QTest::newRow("own production")
            << Setup([](Fields&) {}) << RowList{code(S18), code(C31)}
            << decl +
                   u"<introduce_rf version=\"9\">\r\n  <trade_participant_inn> "
                   u"7707083893</trade_participant_inn>\r\n"
                   u"  <producer_inn> 7707083893</producer_inn>\r\n  <owner_inn> 7707083893</owner_inn>\r\n"
                   u"  <production_date>2026-12-10</production_date>\r\n"
                   u"  <production_order>OWN_PRODUCTION</production_order>\r\n  <products_list>\r\n"
                   u"    <product>\r\n      <kitu><![CDATA[046012345000000011]]></kitu>\r\n"
                   u"      <production_date>2026-12-10</production_date>\r\n"
                   u"      <tnved_code>6204430000</tnved_code>\r\n"_s +
                   permit + u"    </product>\r\n    <product>\r\n      <ki><![CDATA["_s + C31 +
                   u"]]></ki>\r\n      <production_date>2026-12-10</production_date>\r\n"
                   u"      <tnved_code>6204430000</tnved_code>\r\n"_s +
                   permit + u"    </product>\r\n  </products_list>\r\n</introduce_rf>\r\n"_s;
        // The 20-character code is a kitu in this file, though the JSON of a contract puts it
        // under uit. Turning dateProd off removes the date from the product but not from the head.
        QTest::newRow("contract: production date in the header only")
            << Setup([](Fields& f) {
                   f.kind = kContract;
                   f.hu = 1;
                   f.dateProd = false;
                   f.sertNumber.clear();
               })
            << RowList{code(S20)}
            << decl + u"<introduce_contract version=\"7\">\r\n  <producer_inn>7702070139</producer_inn>\r\n"
                      u"  <owner_inn> 7707083893</owner_inn>\r\n  "
                      u"<production_date>2026-12-10</production_date>\r\n"
                      u"  <production_order>CONTRACT_PRODUCTION</production_order>\r\n  <products_list>\r\n"
                      u"    <product>\r\n      <kitu><![CDATA[00046012345000000011]]></kitu>\r\n"
                      u"      <tnved_code>6204430000</tnved_code>\r\n    </product>\r\n  </products_list>\r\n"
                      u"</introduce_contract>\r\n"_s;
        // This kind writes its dates as 10.12.2026, and its 31-character code as kit. The
        // receiving date is repeated for that product but not for the kitu.
        QTest::newRow("individuals: kit and the receiving date per product")
            << Setup([](Fields& f) { f.kind = kIndi; }) << RowList{code(C31), code(S18)}
            << decl +
                   u"<vvod_individuals action_id=\"5.3\" version=\"3\">\r\n"
                   u"  <trade_participant_inn> 7707083893</trade_participant_inn>\r\n"
                   u"  <product_receiving_date>10.12.2026</product_receiving_date>\r\n  <products_list>\r\n"
                   u"    <product>\r\n      <kit><![CDATA["_s +
                   C31 +
                   u"]]></kit>\r\n      <product_receiving_date>10.12.2026</product_receiving_date>\r\n"
                   u"    </product>\r\n    <product>\r\n      <kitu><![CDATA[046012345000000011]]></kitu>\r\n"
                   u"    </product>\r\n  </products_list>\r\n</vvod_individuals>\r\n"_s;
        // The filled-in permit, TN VED and dates of production stay out: a product consists of its
        // code alone.
        QTest::newRow("import from customs")
            << Setup([](Fields& f) { f.kind = kFts; }) << RowList{code(C31)}
            << decl +
                   u"<introduce_import_fts version=\"3\">\r\n"
                   u"  <trade_participant_inn> 7707083893</trade_participant_inn>\r\n"
                   u"  <declaration_number>10702070/150326/3012345</declaration_number>\r\n"
                   u"  <declaration_date>2026-03-15</declaration_date>\r\n  <products_list>\r\n"
                   u"    <product>\r\n      <ki><![CDATA["_s +
                   C31 + u"]]></ki>\r\n    </product>\r\n  </products_list>\r\n</introduce_import_fts>\r\n"_s;
        // A null and an empty QString compare equal, so the expected value means that no bytes
        // come back at all.
        QTest::newRow("no layout for the remains")
            << Setup([](Fields& f) { f.kind = kOst; }) << RowList{code(C31)} << QString();
    }
    void xmlFiles()
    {
        QFETCH(Setup, setup);
        QFETCH(RowList, rows);
        QFETCH(QString, expected);
        Fields f = baseFields();
        setup(f);
        QCOMPARE(QString::fromUtf8(IntroductionXml::introductionFile(f, rows, QDate(2026, 12, 14))),
                 expected);
    }

    // Permit lines from the cards: an empty date becomes today's in the row, a date
    // that is none leaves the product without them.
    void xmlPermitsFromCards()
    {
        Fields f = baseFields();
        f.dateProd = false;
        f.sertFromCards = true;
        f.tnvedFromCards = true;
        // A list that can be changed, since the call fills missing permit dates into the rows
        // themselves.
        RowList rows = {{S18, u"6204430000"_s, u"Декларация о соответствии"_s, u" Д-1 "_s, u""_s},
                        {S20, u"6204430000"_s, u"Сертификат соответствия"_s, u"С-2"_s, u"нет"_s},
                        {C31, u"6204430000"_s, u"Отказное письмо"_s, u"ОП"_s, u""_s}};
        const QString text =
            QString::fromUtf8(IntroductionXml::introductionFile(f, rows, QDate(2026, 12, 14)));
        // Written back in the dotted form used in the table, while the file has the same day as
        // 2026-12-14.
        QCOMPARE(rows[0].sertDate, u"14.12.2026"_s);
        // A date that can't be read stays in the row and costs the product its permit block. The
        // JSON builder passes such a text on instead.
        QCOMPARE(rows[1].sertDate, u"нет"_s);
        // A refusal letter has no certificate type, so the row is left as it was and its empty
        // date isn't filled.
        QCOMPARE(rows[2].sertDate, QString());
        QCOMPARE(text.count(u"<certificate_document_data>"_s), 1);
        QVERIFY(text.contains(u"      <certificate_type>CONFORMITY_DECLARATION</certificate_type>\r\n      "
                              u"<certificate_number>Д-1</certificate_number>\r\n      "
                              u"<certificate_date>2026-12-14</certificate_date>\r\n"_s));
    }

    // A file of many codes goes to its device in pieces of a bounded size as it is
    // made, never as one copy of the whole file; the pieces make the same file, and a
    // device that refuses a piece stops the file.
    void xmlWrittenInPieces()
    {
        Fields f = baseFields();
        RowList rows;
        // Counting from 1000000 gives each code the same seven digits, so all codes are different
        // and equally long.
        for (int i = 0; i < 20000; ++i)
            rows.push_back(code(u"0104601234567890215"_s + QString::number(1000000 + i) + u"abcdef"_s));
        // The call may write to the rows it gets, so the first file is made from a copy and the
        // second starts from the same data.
        RowList copy = rows;
        const QByteArray whole = IntroductionXml::introductionFile(f, copy, QDate(2026, 12, 14));
        // Makes sure the bound below means something: a file of more than 4 MiB needs at least
        // nine pieces of 512 KiB.
        QVERIFY(whole.size() > 4 * 1024 * 1024);

        struct Pieces : QIODevice
        {
            QByteArray bytes;
            qint64 largest = 0;
            // The counter starts at 1 with the first write, so -1 is never reached and the device
            // accepts everything.
            int refuseAt = -1;
            int writes = 0;
            qint64 readData(char*, qint64) override { return -1; }
            qint64 writeData(const char* data, qint64 size) override
            {
                // The count goes up before the comparison, so a refused piece is included in
                // writes. Returning -1 is how a QIODevice reports a failed write.
                if (++writes == refuseAt)
                    return -1;
                largest = std::max(largest, size);
                bytes.append(data, size);
                return size;
            }
        };
        Pieces device;
        // Opened unbuffered so that the sizes seen in writeData are those the writer chose.
        device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        QVERIFY(IntroductionXml::writeIntroductionFile(device, f, rows, QDate(2026, 12, 14)));
        QVERIFY2(device.largest <= 512 * 1024, qPrintable(QString::number(device.largest)));
        QCOMPARE(device.bytes, whole);

        Pieces refusing;
        refusing.refuseAt = 3;
        refusing.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        QVERIFY(!IntroductionXml::writeIntroductionFile(refusing, f, rows, QDate(2026, 12, 14)));
        // Nothing more was offered after the refused third piece.
        QCOMPARE(refusing.writes, 3);
    }

    // Markup in codes and values stays text: Python's XML parser reads the file back.
    void xmlReadBack()
    {
        Fields f = baseFields();
        f.kind = kContract;
        // With hu at 0 this field goes out as the owner's INN, an ordinary element, where < and &
        // have to be escaped.
        f.huInn = u"<7702070139&>"_s;
        // The file builder doesn't check the length or the digits of the TN VED; that is left to
        // CheckVvod, which this test doesn't call.
        f.tnved = u"62&04<43"_s;
        f.sertNumber = u"С-1 & \"2\" ]]>"_s;
        // The characters ]]> end a CDATA section, so a code that holds them can't be put into a
        // single one. The second code is made of nothing but two such endings.
        const QString hostile = u"0104601234567890215a]]>b&c<d"_s;
        RowList rows = {code(hostile), code(u"]]>]]>"_s)};
        const QByteArray text = IntroductionXml::introductionFile(f, rows, QDate(2026, 12, 14));
        const QString path = home->file(u"vvod.xml"_s);
        QFile file(path);
        // Opened without the text flag, so the bytes reach the disk as they were made, line ends
        // included.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes the buffer; the Python process below could otherwise read an incomplete
        // file.
        file.close();
        QString error;
        const QJsonDocument parsed =
            testsupport::runPythonJson(u"introduction/read_xml.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject o = parsed.object();
        QCOMPARE(o.value(u"root"_s).toString(), u"introduce_contract"_s);
        QCOMPARE(o.value(u"owner_inn"_s).toString(), u"<7702070139&>"_s);
        // Both codes come back complete and in order, so no character is lost where a section had
        // to be split.
        QCOMPARE(o.value(u"codes"_s).toVariant().toStringList(), (QStringList{hostile, u"]]>]]>"_s}));
        QCOMPARE(o.value(u"tnved"_s).toVariant().toStringList(), (QStringList{u"62&04<43"_s, u"62&04<43"_s}));
        QCOMPARE(o.value(u"numbers"_s).toVariant().toStringList(),
                 (QStringList{u"С-1 & \"2\" ]]>"_s, u"С-1 & \"2\" ]]>"_s}));
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// after it; without that the program wouldn't link.
TEXTORIAN_TEST_MAIN(TestIntroduction)
#include "tst_introduction.moc"
