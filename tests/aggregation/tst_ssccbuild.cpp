#include "aggregation/AggregationSettings.h"
#include "aggregation/Sscc.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QFile>

using namespace Qt::StringLiterals;

// The SSCC as the program builds it, the list file and the label template.
class TestSsccBuild : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    // The GS1 check digit worked out from the right, as the GS1 tables describe it:
    // the data digit next to the check digit weighs 3, the one before it 1, and so on.
    static QChar gs1CheckDigit(const QString& data)
    {
        int sum = 0;
        for (qsizetype i = 0; i < data.size(); ++i) {
            const int digit = data[data.size() - 1 - i].digitValue();
            sum += digit * (i % 2 == 0 ? 3 : 1);
        }
        return QChar(u'0' + (10 - sum % 10) % 10);
    }

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void prefixChecks_data()
    {
        QTest::addColumn<QString>("gcp");
        QTest::addColumn<int>("fault");
        QTest::newRow("7 digits") << u"4601234"_s << int(Sscc::GcpFault::Length);
        QTest::newRow("11 digits") << u"46012345678"_s << int(Sscc::GcpFault::Length);
        QTest::newRow("letter") << u"4601234a"_s << int(Sscc::GcpFault::NotDigits);
        QTest::newRow("8 digits") << u"46012345"_s << int(Sscc::GcpFault::None);
        QTest::newRow("10 digits") << u"4601234567"_s << int(Sscc::GcpFault::None);
    }
    void prefixChecks()
    {
        QFETCH(QString, gcp);
        QFETCH(int, fault);
        QCOMPARE(int(Sscc::checkGcp(gcp)), fault);
    }

    // Extension, prefix widened with zeros on the right to 10 digits, 6-digit serial,
    // check digit over the 17 data digits.
    void codes_data()
    {
        QTest::addColumn<QString>("gcp");
        QTest::addColumn<int>("extension");
        QTest::addColumn<qint64>("serial");
        QTest::addColumn<QString>("data"); // the 17 data digits
        QTest::newRow("8-digit prefix") << u"46012345"_s << 0 << qint64(1) << u"04601234500000001"_s;
        QTest::newRow("9-digit prefix") << u"460123456"_s << 3 << qint64(1) << u"34601234560000001"_s;
        QTest::newRow("10-digit prefix") << u"4601234567"_s << 9 << qint64(1) << u"94601234567000001"_s;
        QTest::newRow("last serial") << u"4601234567"_s << 1 << qint64(999999) << u"14601234567999999"_s;
    }
    void codes()
    {
        QFETCH(QString, gcp);
        QFETCH(int, extension);
        QFETCH(qint64, serial);
        QFETCH(QString, data);
        const QString wide = Sscc::widenGcp(gcp);
        QCOMPARE(wide.size(), 10);
        QCOMPARE(Sscc::build(wide, extension, serial), u"00"_s + data + gs1CheckDigit(data));
    }

    // Serial numbers the 6-digit reference cannot carry give no code.
    void outOfRangeSerials()
    {
        const QString gcp = Sscc::widenGcp(u"46012345"_s);
        QVERIFY(Sscc::build(gcp, 0, 1000000).isEmpty());
        QVERIFY(Sscc::build(gcp, 0, 0).isEmpty());
        QVERIFY(Sscc::build(gcp, 10, 1).isEmpty());
        QVERIFY(Sscc::build(u"46012345"_s, 0, 1).isEmpty());
    }

    void listFile()
    {
        const QDateTime moment(QDate(2026, 3, 5), QTime(9, 7, 4));
        QCOMPARE(Sscc::listFileName(3, moment), u"SSCC_3шт_05.03.2026_09.07.04.txt"_s);
        QCOMPARE(Sscc::listFileBytes({u"00046012345000000011"_s, u"00046012345000000028"_s}),
                 QByteArray("00046012345000000011\r\n00046012345000000028\r\n"));
    }

    // The parameters live in the participant's own section; a missing counter reads
    // as the default the reader asks for.
    void parameters()
    {
        QCOMPARE(Sscc::readParams(u"7701234567"_s, u"0"_s).namber, u"0"_s);
        Sscc::writeParams(u" 7701234567 "_s, {u"46012345"_s, 4, u"41"_s});
        const MyIniFiles::TIniFile ini(platform::settingsFile());
        QCOMPARE(ini.ReadString(u"Agregation 7701234567"_s, u"GCP"_s, QString()), u"46012345"_s);
        QCOMPARE(ini.ReadString(u"Agregation 7701234567"_s, u"SRN"_s, QString()), u"4"_s);
        const Sscc::Params p = Sscc::readParams(u"7701234567"_s, u"1"_s);
        QCOMPARE(p.gcp, u"46012345"_s);
        QCOMPARE(p.srn, 4);
        QCOMPARE(p.namber, u"41"_s);
    }

    // The built-in template is written when missing; a user's own file stays.
    void labelTemplate()
    {
        const QString path = platform::homePath(u"SSCC.fr3"_s);
        QVERIFY(Sscc::ensureTemplate(path));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), Sscc::builtInTemplate());
        QVERIFY(Sscc::builtInTemplate().contains("BarCode1"));
        written.close();
        home->write(u"SSCC.fr3"_s, "own");
        QVERIFY(Sscc::ensureTemplate(path));
        QCOMPARE(home->read(u"SSCC.fr3"_s), QByteArray("own"));
    }
};

TEXTORIAN_TEST_MAIN(TestSsccBuild)
#include "tst_ssccbuild.moc"
