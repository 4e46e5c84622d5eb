/*
 * Runs PrintHistory::appendEntry on real log files in a temporary directory and checks the section
 * names left in the log and, for a large log, how many bytes were read. section() and append()
 * play the other writers by putting raw bytes straight into the file, add() goes through the code
 * under test, and sectionNames() parses the result back in file order. Each test run takes a fresh
 * path from newLog(), so nothing remembered about one log can affect another.
 */
#include "platform/Cp1251.h"
#include "printing/PrintHistory.h"
#include "support/TestMain.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString kStamp = u"14.03.2024 10:15:42"_s;

// An entry as the print tab writes it, with `codes` code lines.
QByteArray section(const QString& name, int codes)
{
    QString text = u"["_s + name + u"]\r\nInfo=Коды отправлены на печать\r\nФайл: заказ.csv\r\n"_s;
    // The number is padded to five characters, so a code line takes 42 bytes in this one-byte code
    // page and 4000 of them take 168,000.
    for (int i = 1; i <= codes; ++i)
        text +=
            u"(№"_s + QString::number(i).leftJustified(5, u' ') + u") 0104601234567893215Ab%cdeFGhijk\r\n"_s;
    return platform::toCp1251(text);
}

void append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(f.write(bytes), bytes.size());
}

QStringList sectionNames(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    // In multiline mode $ stops before the \n, so the \r has to be matched explicitly. A header
    // counts only when it fills its own line.
    static const QRegularExpression header(u"^\\[(.*)\\]\r$"_s, QRegularExpression::MultilineOption);
    for (const auto& m : header.globalMatch(platform::fromCp1251(f.readAll())))
        names << m.captured(1);
    return names;
}

} // namespace

class TestPrintHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    int logs = 0;
    QString newLog() { return dir.filePath(u"print-%1.txt"_s.arg(++logs)); }
    static bool add(const QString& path, const QString& stamp = kStamp)
    {
        return PrintHistory::appendEntry(path, stamp, u"Info=Коды отправлены на печать\r\n"_s);
    }

private slots:
    // Names stay unique whoever wrote the sections of the same second: this
    // program, another one in between, or a log found at start with such sections
    // (one of them longer than a read of the file's end).
    void namesStayUnique_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("names");
        const QByteArray older = section(u"14.03.2024 10:15:41"_s, 3);
        QTest::newRow("new log") << QByteArray() << QStringList{kStamp, kStamp + u" (2)"_s};
        QTest::newRow("older sections")
            << older << QStringList{u"14.03.2024 10:15:41"_s, kStamp, kStamp + u" (2)"_s};
        // The last section is longer than the 128 KiB that readsOnlyTheEnd() allows for a first
        // read, so its header lies further back than that, and the next name must still be (3).
        QTest::newRow("same second at the end")
            << older + section(kStamp, 2) + section(kStamp + u" (2)"_s, 4000)
            << QStringList{u"14.03.2024 10:15:41"_s, kStamp, kStamp + u" (2)"_s, kStamp + u" (3)"_s,
                           kStamp + u" (4)"_s};
        // Without its final \r\n the log ends inside a code line. An entry glued to that line
        // would have no header at a line start, and its name would be missing from the list.
        QTest::newRow("no line break at the end")
            << section(kStamp, 1).chopped(2) << QStringList{kStamp, kStamp + u" (2)"_s, kStamp + u" (3)"_s};
    }
    void namesStayUnique()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, names);
        const QString path = newLog();
        // For the new log append() is skipped, so the file does not exist yet and appendEntry has
        // to create it.
        if (!before.isEmpty())
            append(path, before);
        QVERIFY(add(path));
        QVERIFY(add(path));
        QCOMPARE(sectionNames(path), names);
    }

    void otherWritersMeanwhile()
    {
        const QString path = newLog();
        QVERIFY(add(path));
        append(path, section(kStamp + u" (2)"_s, 2)); // another program, the same second
        QVERIFY(add(path));
        QVERIFY(add(path, u"14.03.2024 10:15:43"_s));
        append(path, section(u"14.03.2024 10:15:43 (2)"_s, 2));
        append(path, section(u"14.03.2024 10:15:44"_s, 2));
        // The newest section is now 10:15:44, yet this entry must become 10:15:43 (3), so looking
        // at the last section alone is not enough.
        QVERIFY(add(path, u"14.03.2024 10:15:43"_s));
        QCOMPARE(sectionNames(path), (QStringList{kStamp, kStamp + u" (2)"_s, kStamp + u" (3)"_s,
                                                  u"14.03.2024 10:15:43"_s, u"14.03.2024 10:15:43 (2)"_s,
                                                  u"14.03.2024 10:15:44"_s, u"14.03.2024 10:15:43 (3)"_s}));

        // A log deleted (or cut) since is read again from its end.
        QVERIFY(QFile::remove(path));
        append(path, section(kStamp, 1));
        // The new file holds one section of this second, so the name must be (2); carrying on the
        // deleted log's count would give (4).
        QVERIFY(add(path));
        QCOMPARE(sectionNames(path), (QStringList{kStamp, kStamp + u" (2)"_s}));
    }

    // A large log is not read whole: the first entry reads its end, the next ones
    // only what others appended since.
    void readsOnlyTheEnd()
    {
        const QString path = newLog();
        QByteArray big;
        for (int i = 0; big.size() < 8 * 1024 * 1024; ++i)
            big += section(u"13.03.2024 09:%1:00"_s.arg(i % 60, 2, 10, QChar(u'0')), 200);
        append(path, big);

        PrintHistory::testing::resetBytesRead();
        QVERIFY(add(path));
        const qint64 first = PrintHistory::testing::bytesRead();
        QVERIFY2(first > 0 && first <= 128 * 1024, qPrintable(QString::number(first)));

        PrintHistory::testing::resetBytesRead();
        QVERIFY(add(path));
        QVERIFY(PrintHistory::testing::bytesRead() <= 1);

        const QByteArray other = section(u"14.03.2024 10:15:43"_s, 2000);
        append(path, other);
        PrintHistory::testing::resetBytesRead();
        QVERIFY(add(path));
        // The other writer added about 84,000 bytes, so this bound fails if the 8 MiB before them
        // are read again.
        QVERIFY(PrintHistory::testing::bytesRead() <= other.size() + 1);
        QCOMPARE(sectionNames(path).mid(sectionNames(path).size() - 4),
                 (QStringList{kStamp, kStamp + u" (2)"_s, u"14.03.2024 10:15:43"_s, kStamp + u" (3)"_s}));
    }
};

TEXTORIAN_TEST_MAIN(TestPrintHistory)
#include "tst_printhistory.moc"
