/*
 * Checks a request that changes attributes of marking codes: the table of permits it may carry,
 * the rules it must pass and its exact JSON text. document() and checks() share one scheme: take
 * the values of baseFields(), let the row's Setup tick or alter a few, then call JsonCisChange or
 * CheckKorr. The text is compared whole, so a change to baseFields() or to the order of attributes
 * shows up in several rows. CheckKorr gets its answers from the Host below and from the prompt,
 * whose replies have to be queued before the call.
 */
#include "documents/Correction.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <functional>

using namespace Qt::StringLiterals;
using namespace Correction;
using platform::ModalResult;

using Setup = std::function<void(Fields&)>;
// A data column stores its values through Qt's metatypes; declaring the alias lets a row carry a
// callable instead of a finished set of fields.
Q_DECLARE_METATYPE(Setup)

namespace {

// The first code has a double quote inside, so the expected text proves that codes are escaped as
// JSON strings.
const QStringList kCodes = {u"0104601234567890215Ab\"cdEFGHIJK"_s, u"0104601234567890215second0002"_s};
// Common start of the expected documents: the INN without its spaces, then both codes. The object
// in "codes" is still open here, which is why a tail starts with a comma and ends with }]}.
const QString kHead =
    u"{\"participantInn\":\"7707083893\",\"codes\":[{\"code\":[\"0104601234567890215Ab\\\"cdEFGHIJK\","
    u"\"0104601234567890215second0002\"]"_s;

// Sets values but ticks no box, so a row has to choose what it sends. The INN, TN VED and VSD are
// padded with spaces to show that the padding does not reach the document.
Fields baseFields()
{
    Fields f;
    f.inn = u" 7707083893 "_s;
    f.group = u"lp"_s;
    f.tnvedText = u" 6204430000 "_s;
    f.production = QDate(2026, 3, 1);
    f.expiration = QDate(2027, 3, 1);
    f.vsd = u" vsd-\"1\" "_s;
    return f;
}

// Stands in for the program's own lookups: a test sets the two flags to decide what CheckKorr is
// told.
class Host : public CheckHost
{
public:
    bool inn = true;
    bool known = true;
    bool innValid() override { return inn; }
    bool tnvedKnown(const QString&) override { return known; }
};

} // namespace

// Correction of code attributes without its window: the permit table, the checks and
// the document of every combination of attributes.
class TestCorrection : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void permitTable()
    {
        PermitTable t;
        // The number is typed with spaces, yet the bare "С-1" below is refused: numbers are
        // compared trimmed, and another type or date does not make a permit different.
        QVERIFY(t.add({u"Сертификат соответствия"_s, u" С-1 "_s, u"01.02.2026"_s}));
        QVERIFY(!t.add({u"Декларация о соответствии"_s, u"С-1"_s, u"02.02.2026"_s})); // the same number
        QVERIFY(!t.add({u"Декларация о соответствии"_s, u"  "_s, u"02.02.2026"_s}));  // no number
        QVERIFY(t.add({u"Декларация о соответствии"_s, u"Д-2"_s, u"02.02.2026"_s}));
        QVERIFY(t.contains(u" Д-2"_s));
        QCOMPARE(t.rows().size(), size_t(2));
        t.remove(0);
        QCOMPARE(t.rows().front().number, u"Д-2"_s);
        // An index past the end is ignored, so the remaining row stays.
        t.remove(5);
        QCOMPARE(t.rows().size(), size_t(1));
        QCOMPARE(permitDocType(u"Сертификат соответствия"_s), 1);
        QCOMPARE(permitDocType(u"Декларация о соответствии"_s), 2);
        QCOMPARE(permitDocType(kStateRegistration), 4);
    }

    // Every attribute goes in its order only when ticked and sent for the group;
    // numbers are JSON numbers, typed texts go through the JSON writer.
    void document_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("tail");
        QTest::newRow("TN VED and production date") << Setup([](Fields& f) {
            f.tnved = true;
            f.productionDate = true;
        }) << u",\"tnved\":\"6204430000\",\"productionDate\":\"2026-03-01\"}]}"_s;
        // The type sent is the index plus one: index 1 gives 2 here, and the untouched index in
        // the next row gives 1.
        QTest::newRow("emission imported") << Setup([](Fields& f) {
            f.emission = true;
            f.emissionIndex = 1;
        }) << u",\"emissionType\":2}]}"_s;
        QTest::newRow("expiry of clothing is not sent, made in Russia is 1") << Setup([](Fields& f) {
            f.expirationDate = true;
            f.emission = true;
        }) << u",\"emissionType\":1}]}"_s;
        // The VSD has no box: for this group a filled text is enough, and its quotes are escaped.
        // The same text in the "lp" rows is left out.
        QTest::newRow("food supplements: expiry, VSD; the permit table never") << Setup([](Fields& f) {
            f.group = u"bio"_s;
            f.expirationDate = true;
            f.permits = {{u"Сертификат соответствия"_s, u"С-1"_s, u"01.02.2026"_s}};
        }) << u",\"expirationDate\":\"2027-03-01\",\"vsd\":\"vsd-\\\"1\\\"\"}]}"_s;
        // Permits need no box either. The number is trimmed, and kNoDate goes out as its ten
        // dashes.
        QTest::newRow("permits replacing the existing ones") << Setup([](Fields& f) {
            f.permitOperation = 1;
            f.permits = {{u"Сертификат соответствия"_s, u" С-1 "_s, u"01.02.2026"_s},
                         {kStateRegistration, u"СГР \"7\""_s, kNoDate}};
        }) << u",\"permitDocsOperation\":1,\"permitDocs\":[{\"permitDocNumber\":\"С-1\",\"permitDocDate\":\"01.02.2026\",\"permitDocType\":1},{\"permitDocNumber\":\"СГР \\\"7\\\"\",\"permitDocDate\":\"----------\",\"permitDocType\":4}]}]}"_s;
        // Building the document drops the bad value silently; the message about it comes from
        // CheckKorr, tested below.
        QTest::newRow("a TN VED not of ten is left out") << Setup([](Fields& f) {
            f.tnved = true;
            f.tnvedText = u"62044"_s;
            f.productionDate = true;
        }) << u",\"productionDate\":\"2026-03-01\"}]}"_s;
    }
    void document()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, tail);
        Fields f = baseFields();
        setup(f);
        QCOMPARE(QString::fromUtf8(JsonCisChange(f, kCodes)), kHead + tail);
    }

    // "answers" are the replies to questions in the order asked; "message" is the final refusal,
    // empty when none is expected.
    void checks_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("codes");
        QTest::addColumn<QList<ModalResult>>("answers");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        const QString nothing = u"Не выбрано ни одного параметра для корректировки"_s;
        QTest::newRow("nothing chosen")
            << Setup([](Fields&) {}) << 1 << QList<ModalResult>{} << false << nothing;
        // Boxes of rows the group does not send count for nothing.
        QTest::newRow("only the expiry of clothing") << Setup([](Fields& f) { f.expirationDate = true; }) << 1
                                                     << QList<ModalResult>{} << false << nothing;
        QTest::newRow("only a VSD outside food supplements")
            << Setup([](Fields&) {}) << 1 << QList<ModalResult>{} << false << nothing;
        // The VSD is cleared because in this group it would count as a chosen attribute by itself.
        QTest::newRow("only permits of food supplements") << Setup([](Fields& f) {
            f.group = u"bio"_s;
            f.vsd.clear();
            f.permits = {{u"Сертификат соответствия"_s, u"С-1"_s, u"01.02.2026"_s}};
        }) << 1 << QList<ModalResult>{} << false << nothing;
        QTest::newRow("the expiry of chemistry") << Setup([](Fields& f) {
            f.group = u"chemistry"_s;
            f.expirationDate = true;
        }) << 1 << QList<ModalResult>{} << true << QString();
        // The limit is inclusive: 35000 passes and 35001 is refused. Only the count is passed, so
        // no codes have to be made.
        QTest::newRow("35000 codes") << Setup([](Fields& f) { f.productionDate = true; }) << 35000
                                     << QList<ModalResult>{} << true << QString();
        QTest::newRow("35001 codes") << Setup([](Fields& f) { f.productionDate = true; }) << 35001
                                     << QList<ModalResult>{} << false
                                     << u"Количество кодов в документе не должно превышать 35000"_s;
        // Eleven characters with the spaces, nine digits after trimming, so the length is judged
        // on the trimmed text.
        QTest::newRow("TN VED of 9 digits") << Setup([](Fields& f) {
            f.tnved = true;
            f.tnvedText = u" 620443000 "_s;
        }) << 1 << QList<ModalResult>{} << false
                                            << u"ТН ВЭД должен быть десятизначным"_s;
        QTest::newRow("unknown TN VED kept") << Setup([](Fields& f) { f.tnved = true; }) << 1
                                             << QList<ModalResult>{ModalResult::OK} << true << QString();
        // Cancel is the refusal itself, so no message follows the question.
        QTest::newRow("unknown TN VED refused")
            << Setup([](Fields& f) { f.tnved = true; }) << 1 << QList<ModalResult>{ModalResult::Cancel}
            << false << QString();
    }
    void checks()
    {
        QFETCH(Setup, setup);
        QFETCH(int, codes);
        QFETCH(QList<ModalResult>, answers);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        Fields f = baseFields();
        setup(f);
        Host host;
        // A row with answers expects the question about an unknown TN VED, so the lookup must fail
        // exactly there; a known one would leave the answer unused.
        host.known = answers.isEmpty();
        for (ModalResult a : answers)
            prompt->expectAnswer(a);
        QCOMPARE(CheckKorr(f, codes, host).ok, ok);
        // Each queued answer stands for one question shown, and a message adds one more: the
        // refused TN VED gives 1 + 0, the nine digits 0 + 1.
        QCOMPARE(prompt->texts().size(), answers.size() + (message.isEmpty() ? 0 : 1));
        if (!message.isEmpty())
            QCOMPARE(prompt->lastText(), message);
        // The TN VED is trimmed in place before it is checked.
        if (f.tnved)
            QCOMPARE(f.tnvedText, f.tnvedText.trimmed());
    }

    // No attribute is chosen here, which would normally bring the "nothing chosen" message. An
    // empty prompt therefore shows that the INN is checked first and that CheckKorr adds no text
    // of its own to that refusal.
    void refusedInnStopsFirst()
    {
        Fields f = baseFields();
        Host host;
        host.inn = false;
        QVERIFY(!CheckKorr(f, 1, host).ok);
        QVERIFY(prompt->texts().isEmpty());
    }
};

TEXTORIAN_TEST_MAIN(TestCorrection)
#include "tst_correction.moc"
