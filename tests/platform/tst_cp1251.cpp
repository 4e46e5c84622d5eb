/*
 * Checks the windows-1251 converter in both directions, comparing toCp1251 and fromCp1251 with
 * fixed byte values and with each other. Table rows from the _data slots feed the test of the same
 * name, once per row. Text the code page cannot hold is checked only on encoding, since the
 * question mark loses the original.
 */
#include "platform/Cp1251.h"
#include "support/TestMain.h"

class TestCp1251 : public QObject
{
    Q_OBJECT
private slots:
    // А..Я are 0xC0..0xDF and а..я 0xE0..0xFF in windows-1251.
    void cyrillicAlphabetBothWays()
    {
        QString text;
        QByteArray bytes;
        for (char16_t c = 0x0410; c <= 0x044F; ++c) {
            text += QChar(c);
            // The 64 letters are contiguous in both encodings, so one offset serves: U+0410 gives
            // 0xC0 and U+044F gives 0xC0 + 0x3F = 0xFF.
            bytes += char(0xC0 + (c - 0x0410));
        }
        text += QStringLiteral("Ёё№");
        // These three lie outside the contiguous run; the bytes must follow the order of the
        // characters appended to text.
        bytes += "\xA8\xB8\xB9";
        QCOMPARE(platform::toCp1251(text), bytes);
        QCOMPARE(platform::fromCp1251(bytes), text);
    }

    void singleCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Abc 123=[]") << QByteArray("Abc 123=[]");
        QTest::newRow("Ж") << QStringLiteral("Ж") << QByteArray("\xC6");
        QTest::newRow("я") << QStringLiteral("я") << QByteArray("\xFF");
        QTest::newRow("Ђ") << QStringLiteral("Ђ") << QByteArray("\x80");
        QTest::newRow("euro") << QStringLiteral("€") << QByteArray("\x88");
        QTest::newRow("№") << QStringLiteral("№") << QByteArray("\xB9");
        QTest::newRow("guillemets") << QStringLiteral("«»") << QByteArray("\xAB\xBB");
        QTest::newRow("nbsp") << QStringLiteral("\u00A0") << QByteArray("\xA0");
        // windows-1251 assigns no character to 0x98; it is expected to pass through as U+0098,
        // which keeps the full byte round trip lossless.
        QTest::newRow("undefined 0x98") << QStringLiteral("\u0098") << QByteArray("\x98");
        // Built by count, because a "\0" literal would be measured as a C string and give an empty
        // array.
        QTest::newRow("nul") << QString(QChar(0)) << QByteArray(1, '\0');
    }
    void singleCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(platform::toCp1251(text), bytes);
        QCOMPARE(platform::fromCp1251(bytes), text);
    }

    void missingCharactersBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("chinese") << QStringLiteral("a中b") << QByteArray("a?b");
        QTest::newRow("latin extended") << QStringLiteral("Āé") << QByteArray("??");
        // The emoji is two UTF-16 units, a surrogate pair, yet must give one question mark.
        QTest::newRow("emoji is one character") << QStringLiteral("x😀y") << QByteArray("x?y");
        // An unpaired high surrogate is replaced alone; the z after it must not be swallowed as
        // its other half.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QLatin1Char('z') << QByteArray("?z");
    }
    void missingCharactersBecomeQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(platform::toCp1251(text), bytes);
    }

    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString text = platform::fromCp1251(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(platform::toCp1251(text), all);
        // Every byte decodes to its own character.
        QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
    }

    void emptyStaysEmpty()
    {
        QVERIFY(platform::toCp1251(QString()).isEmpty());
        QVERIFY(platform::fromCp1251(QByteArray()).isEmpty());
    }
};

TEXTORIAN_TEST_MAIN(TestCp1251)
#include "tst_cp1251.moc"
