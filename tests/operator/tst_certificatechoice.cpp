/*
 * Checks how CertificateChoice draws the owner's name, the person and the INN from a certificate's
 * subject, and how it turns a certificate store into parallel lists with a selected index. Expired
 * certificates are dropped before indexes are given, so an index counts the kept certificates and
 * not the store's. The moment of comparison is passed in as Now instead of being read from the
 * clock, which keeps the expiry rows exact.
 */
#include "operator/CertificateChoice.h"
#include "support/TestMain.h"

using namespace Qt::StringLiterals;

namespace {

// Sets just the fields these tests depend on; the others keep the defaults of CertificateInfo.
platform::CertificateInfo cert(const QString& subject, const QString& thumbprint, const QDateTime& validTo,
                               const QString& serial = u"01"_s)
{
    platform::CertificateInfo c;
    c.subject = subject;
    c.thumbprint = thumbprint;
    c.validTo = validTo;
    c.serialNumber = serial;
    return c;
}

// The end dates of the listing rows are computed from this value, so a certificate can end one
// second before it or exactly on it.
const QDateTime Now(QDate(2025, 3, 10), QTime(12, 0, 0));

} // namespace

class TestCertificateChoice : public QObject
{
    Q_OBJECT

private slots:
    void subjectRules_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("inn");
        // The outer quotes of CN go and each doubled quote inside becomes a single one. The person
        // is SN followed by G, whatever their order in the subject. Both INN spellings lead to
        // 7701234567, since 007701234567 loses its two zeros.
        QTest::newRow("organisation with quotes")
            << u"INN=007701234567, OID.1.2.643.100.4=7701234567, SNILS=12345678901, OGRN=1027700000000, "
               u"G=Иван Иванович, SN=Иванов, CN=\"ООО \"\"Ромашка\"\"\", O=\"ООО \"\"Ромашка\"\"\", C=RU"_s
            << u"ООО \"Ромашка\""_s << u"Иванов Иван Иванович"_s << u"7701234567"_s;
        // With neither SN nor G the person is a single blank, the separator between two empty
        // parts, so testing it for emptiness does not show that the name is missing.
        QTest::newRow("registered names: organisation's INN first")
            << u"CN=Альфа, ИНН=007712345678, ИНН ЮЛ=7712345678"_s << u"Альфа"_s << u" "_s << u"7712345678"_s;
        QTest::newRow("personal INN, 12 characters with 00 stripped")
            << u"CN=ИП Сидоров, SN=Сидоров, G=Сидор, ИНН=007712345678"_s << u"ИП Сидоров"_s
            << u"Сидоров Сидор"_s << u"7712345678"_s;
        // Twelve characters alone do not cause a cut: 770012345678 does not begin with 00 and
        // stays whole.
        QTest::newRow("INN= as last fallback")
            << u"CN=Бета, INN=770012345678"_s << u"Бета"_s << u" "_s << u"770012345678"_s;
        // The zeros are filler only in a value of twelve characters. This one has ten, so its
        // leading 00 belongs to the number.
        QTest::newRow("10 characters with 00 unchanged")
            << u"CN=Гамма, INN=0012345678"_s << u"Гамма"_s << u" "_s << u"0012345678"_s;
        QTest::newRow("12 characters with 00 stripped")
            << u"CN=Гамма, INN=001234567890"_s << u"Гамма"_s << u" "_s << u"1234567890"_s;
        QTest::newRow("value runs to the end, no INN")
            << u"SN=Петров, G=Пётр, CN=Петров Пётр"_s << u"Петров Пётр"_s << u"Петров Пётр"_s << QString();
        // The organisation's O is not used in place of a missing CN; the name stays empty.
        QTest::newRow("no CN") << u"O=Дельта, OID.1.2.643.100.4=7801234567"_s << QString() << u" "_s
                               << u"7801234567"_s;
        // The comma ends the value even between quotes, and the quote left at its start is
        // removed, so the name is Иванов without the rest.
        QTest::newRow("value cut at the first comma, quotes or not")
            << u"CN=\"Иванов, ИП\", INN=123456789012"_s << u"Иванов"_s << u" "_s << u"123456789012"_s;
    }
    void subjectRules()
    {
        QFETCH(QString, subject);
        QFETCH(QString, name);
        QFETCH(QString, person);
        QFETCH(QString, inn);
        QCOMPARE(CertificateChoice::ownerName(subject), name);
        QCOMPARE(CertificateChoice::person(subject), person);
        QCOMPARE(CertificateChoice::inn(subject), inn);
    }

    void listing_data()
    {
        // The serials are compared as well because two certificates in a row may share a
        // thumbprint, and only the serial then shows which one stands where.
        QTest::addColumn<QList<platform::CertificateInfo>>("store");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("thumbprints");
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<int>("selected");

        const QDateTime later = Now.addDays(30);
        const QDateTime earlier = Now.addSecs(-1);
        QTest::newRow("stored one selected")
            << QList{cert(u"CN=A"_s, u"AA"_s, later, u"1"_s), cert(u"CN=B"_s, u"BB"_s, later, u"2"_s)}
            << u"BB"_s << QStringList{u"AA"_s, u"BB"_s} << QStringList{u"1"_s, u"2"_s} << 1;
        // Both AA certificates stay in the list. The stored thumbprint matches indexes 0 and 2,
        // and the last match is selected.
        QTest::newRow("equal thumbprints: the later wins")
            << QList{cert(u"CN=A"_s, u"AA"_s, later, u"1"_s), cert(u"CN=B"_s, u"BB"_s, later, u"2"_s),
                     cert(u"CN=A2"_s, u"AA"_s, later, u"3"_s)}
            << u"AA"_s << QStringList{u"AA"_s, u"BB"_s, u"AA"_s} << QStringList{u"1"_s, u"2"_s, u"3"_s} << 2;
        // BB is dropped as expired, so the stored thumbprint matches nothing that is left and the
        // selection falls back to index 0.
        QTest::newRow("expired stored one skipped, first selected")
            << QList{cert(u"CN=A"_s, u"AA"_s, later, u"1"_s), cert(u"CN=B"_s, u"BB"_s, earlier, u"2"_s)}
            << u"BB"_s << QStringList{u"AA"_s} << QStringList{u"1"_s} << 0;
        // The end must lie strictly after Now. With AA gone, BB moves from index 1 in the store to
        // index 0 in the lists.
        QTest::newRow("ending right now is expired")
            << QList{cert(u"CN=A"_s, u"AA"_s, Now, u"1"_s), cert(u"CN=B"_s, u"BB"_s, later, u"2"_s)}
            << u"AA"_s << QStringList{u"BB"_s} << QStringList{u"2"_s} << 0;
        QTest::newRow("no stored thumbprint") << QList{cert(u"CN=A"_s, u"AA"_s, later, u"1"_s)} << QString()
                                              << QStringList{u"AA"_s} << QStringList{u"1"_s} << 0;
        // With nothing kept the selection is -1, so it has to be checked before it is used as an
        // index.
        QTest::newRow("nothing valid") << QList{cert(u"CN=A"_s, u"AA"_s, earlier, u"1"_s)} << u"AA"_s
                                       << QStringList() << QStringList() << -1;
    }
    void listing()
    {
        QFETCH(QList<platform::CertificateInfo>, store);
        QFETCH(QString, stored);
        QFETCH(QStringList, thumbprints);
        QFETCH(QStringList, serials);
        QFETCH(int, selected);
        const CertificateChoice::Lists lists = CertificateChoice::listCertificates(store, stored, Now);
        QCOMPARE(lists.thumbprints, thumbprints);
        QCOMPARE(lists.serials, serials);
        QCOMPARE(lists.selected, selected);
        // Only the lengths of these three lists are compared here; listsAlignedTexts compares
        // their contents.
        QCOMPARE(lists.certificates.size(), thumbprints.size());
        QCOMPARE(lists.inns.size(), thumbprints.size());
        QCOMPARE(lists.persons.size(), thumbprints.size());
    }

    // The second certificate has no CN, SN or G. It must still take a place in every list, or the
    // entries behind one index would describe different certificates.
    void listsAlignedTexts()
    {
        // Day, month and time are single digits so that the expected text shows the zero padding:
        // 02.01.2026 03:04:05.
        const QDateTime end(QDate(2026, 1, 2), QTime(3, 4, 5));
        const auto lists = CertificateChoice::listCertificates(
            {cert(u"CN=\"ООО \"\"Ромашка\"\"\", SN=Иванов, G=Иван, OID.1.2.643.100.4=7701234567"_s, u"AA"_s,
                  end, u"00A1"_s),
             cert(u"O=Без имени, INN=001234567890"_s, u"BB"_s, end, u"02"_s)},
            u"AA"_s, Now);
        // Each line is the owner's name, three blanks and the end date. Without a CN the line
        // starts with those blanks.
        QCOMPARE(lists.certificates, (QStringList{u"ООО \"Ромашка\"   до 02.01.2026 03:04:05"_s,
                                                  u"   до 02.01.2026 03:04:05"_s}));
        // The second INN, 001234567890, has twelve characters and starts with 00, so it is listed
        // as 1234567890.
        QCOMPARE(lists.inns, (QStringList{u"7701234567"_s, u"1234567890"_s}));
        QCOMPARE(lists.persons, (QStringList{u"Иванов Иван"_s, u" "_s}));
        QCOMPARE(lists.serials, (QStringList{u"00A1"_s, u"02"_s}));
        QCOMPARE(lists.selected, 0);
    }
};

TEXTORIAN_TEST_MAIN(TestCertificateChoice)
#include "tst_certificatechoice.moc"
