#include "UpdSamples.h"
#include "XmlLint.h"
#include "edo/EdoSettings.h"
#include "edo/UpdMarket.h"
#include "edo/UpdReader.h"
#include "edo/UpdWriter503.h"
#include "platform/Cp1251.h"
#include "support/Python.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString dataFile(const QString& name)
{
    return QStringLiteral(TEST_DATA_DIR) + u"/edo/"_s + name;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window after reading a source text: the reader's data, a fixed clock and GUID,
// and the window's signer.
UpdDocument openedText(const QString& text, QStringList* records = nullptr)
{
    UpdDocument doc;
    doc.now = [] { return QDateTime(QDate(2026, 3, 6), QTime(9, 7, 5)); };
    doc.newGuid = [] { return u"{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}"_s; };
    const QStringList r = EDO_OUT::ParseXML(text, doc);
    if (records)
        *records = r;
    doc.edKM = QString::number(r.size());
    doc.edPost = u"Генеральный директор"_s;
    doc.edSurnameP = u" ИВАНОВ"_s;
    doc.edNameP = u"иван"_s;
    doc.edPatronymicP = u"Иванович "_s;
    return doc;
}

// The same after reading a source file of the test data.
UpdDocument opened(const QString& source, QStringList* records = nullptr)
{
    return openedText(platform::fromCp1251(readFile(dataFile(source))), records);
}

} // namespace

class TestUpdMarket : public QObject
{
    Q_OBJECT

    // Compares the bytes with the golden file and checks that lxml reads them.
    void checkGolden(const UpdResult& result, const QString& golden)
    {
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        const QByteArray bytes = EDO_OUT::UpdBytes(result.text);
        const QString path = dataFile(golden);
        if (qEnvironmentVariableIsSet("TEXTORIAN_WRITE_GOLDENS")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QCOMPARE(bytes, readFile(path));
        QString error;
        const QJsonDocument tree = testsupport::runPythonJson(u"edo/upd_tree.py"_s, {path}, &error);
        QVERIFY2(error.isEmpty() && tree.isObject(), qPrintable(error));
    }

private slots:
    // OZON 5.03: the source's signer stays when the names match in upper case, and all
    // after the transfer block is the source's byte for byte; a changed first name
    // brings the window's signer; no codes give the flags of a document without codes.
    void ozon503()
    {
        UpdDocument same = opened(u"src_ozon_503.xml"_s);
        const UpdResult kept =
            EDO_OUT::TextXmlEdoOZ(same, platform::fromCp1251(readFile(dataFile(u"src_ozon_503.xml"_s))));
        QCOMPARE(kept.fileName,
                 u"ON_NSCHFDOPPR_2BM-7704217370-2012052808301120662630000000000_2LT-a1b2c3_20260305_"
                 u"9f1c2d3e-0000-4000-8000-000000000001_0_1_0_0_0_00.xml"_s);
        checkGolden(kept, u"market_ozon503_signer_kept.xml"_s);

        UpdDocument other = opened(u"src_ozon_503.xml"_s);
        other.edNameP = u"Пётр"_s;
        other.edKM = u"0"_s;
        const UpdResult replaced =
            EDO_OUT::TextXmlEdoOZ(other, platform::fromCp1251(readFile(dataFile(u"src_ozon_503.xml"_s))));
        QVERIFY(replaced.fileName.endsWith(u"_0_0_0_0_0_00.xml"_s));
        checkGolden(replaced, u"market_ozon503_signer_new.xml"_s);
    }

    // A 5.03 OZON source without a file id cannot be signed: the message, and nothing
    // to save or send.
    void ozon503WithoutId()
    {
        UpdDocument doc = opened(u"src_ozon_503_noid.xml"_s);
        const UpdResult r =
            EDO_OUT::TextXmlEdoOZ(doc, platform::fromCp1251(readFile(dataFile(u"src_ozon_503_noid.xml"_s))));
        QCOMPARE(r.text, QString());
        QCOMPARE(r.fileName, QString());
        QCOMPARE(r.error, u"В загруженном файле отсутствует обязательный реквизит \"ИдФайл\"\r\n"
                          u"Подписать его невозможно"_s);
    }

    // OZON 5.01: a new head with the exchange block, and the seller's signer in place
    // of the source's, or before the document's end when the source has none.
    void ozon501_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("golden");
        QTest::newRow("signer replaced") << u"src_ozon_501.xml"_s << u"market_ozon501.xml"_s;
        QTest::newRow("no signer") << u"src_ozon_501_nosigner.xml"_s << u"market_ozon501_nosigner.xml"_s;
    }
    void ozon501()
    {
        QFETCH(QString, source);
        QFETCH(QString, golden);
        UpdDocument doc = opened(source);
        doc.edEdo = u"2LT-a1b2c3"_s;
        doc.edEdoB = u"2BM-7704217370"_s;
        doc.seller.inn = u"7707083893"_s;
        doc.seller.name = u"ООО \"Ромашка\""_s;
        const UpdResult r = EDO_OUT::TextXmlEdoOZ(doc, platform::fromCp1251(readFile(dataFile(source))));
        QCOMPARE(r.fileName, u"ON_NSCHFDOPPRMARK_2BM-7704217370_2LT-a1b2c3_20260305_"
                             u"1b4e28ba-2fa1-11d2-883f-0016d3cca427.xml"_s);
        checkGolden(r, golden);
    }

    // Wildberries leaves the file id empty: it is filled in, and the signer added.
    void wildberries_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("golden");
        QTest::newRow("5.03") << 1 << u"market_wb503.xml"_s;
        QTest::newRow("5.01 branch") << 0 << u"market_wb501.xml"_s;
    }
    void wildberries()
    {
        QFETCH(int, format);
        QFETCH(QString, golden);
        UpdDocument doc = opened(u"src_wb_503.xml"_s);
        doc.cbFormatSF = format;
        doc.edEdo = u"2LT-a1b2c3"_s;
        doc.edEdoB = u"2BM-9714053621"_s;
        checkGolden(EDO_OUT::TextXmlEdoWB(doc, platform::fromCp1251(readFile(dataFile(u"src_wb_503.xml"_s)))),
                    golden);
    }

    // An OZON document without codes: the product ids of the id file lead each line to
    // its GTIN's codes, the first line of an id takes them all, newest first, each once;
    // lines of an unknown id, without an id or without goods details stay as they were.
    void ozonWithoutCodes()
    {
        testsupport::TempHome home;
        const QString gtin1 = u"04601234567890"_s, gtin2 = u"04607654321098"_s, gtin3 = u"04600000000017"_s;
        {
            QFile ini(EdoSettings::ozonFile(u" 7707083893 "_s));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(("[" + gtin1 + "]\r\nOzonId=111\r\n[" + gtin2 + "]\r\nOzonId=222\r\n").toLatin1());
        }
        const QStringList grid{u"01"_s + gtin1 + u"21AAAAAAAAAAAAA"_s, u"01"_s + gtin3 + u"21CCCCCCCCCCCCC"_s,
                               u" 01"_s + gtin1 + u"21BBBBBBBBBBBBB "_s,
                               u"01"_s + gtin1 + u"21AAAAAAAAAAAAA"_s, u"0104600000"_s};
        const QStringList gtins = EDO_OUT::MarketGtins(grid);
        QCOMPARE(gtins, (QStringList{gtin3, gtin1}));
        const QHash<QString, QString> ids = EdoSettings::readOzonIds(u"7707083893"_s, gtins);
        QCOMPARE(ids.value(gtin1), u"111"_s);
        QCOMPARE(ids.value(gtin3), QString());

        UpdDocument doc = opened(u"src_ozon_503_nocodes.xml"_s);
        doc.edEdo = u"2LT-a1b2c3"_s;
        doc.edEdoB = u"2BM-7704217370"_s;
        doc.edKM = u"0"_s;
        const UpdResult r = EDO_OUT::PrepareMarketUpdXml(
            doc, platform::fromCp1251(readFile(dataFile(u"src_ozon_503_nocodes.xml"_s))), grid, ids);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.fileName, u"ON_NSCHFDOPPR_2BM-7704217370_2LT-a1b2c3_20260305_"
                             u"1b4e28ba-2fa1-11d2-883f-0016d3cca427_0_0_0_0_0_00.xml"_s);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ozon.xml"_s);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(EDO_OUT::UpdBytes(r.text));
        out.close();
        QString error;
        const QJsonObject tree = testsupport::runPythonJson(u"edo/upd_tree.py"_s, {path}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The document component keeps no attribute order: the names are compared as sets.
        auto unordered = [](const QString& entry) {
            QStringList parts = entry.split(u" @"_s);
            const QString path = parts.takeFirst();
            parts.sort();
            return QStringList{path, parts.join(u' ')}.join(u'|');
        };
        QStringList paths;
        for (const QJsonValue& v : tree[u"tree"_s].toArray())
            paths << unordered(v.toString());
        QStringList expected;
        for (const QString& entry : QString::fromUtf8(readFile(dataFile(u"market_ozon_nocodes.tree"_s)))
                                        .split(u'\n', Qt::SkipEmptyParts))
            expected << unordered(entry);
        QCOMPARE(paths, expected);
        QStringList texts;
        for (const QJsonValue& v : tree[u"texts"_s].toArray())
            texts << v.toString();
        const qsizetype b = texts.indexOf(u"01"_s + gtin1 + u"21BBBBBBBBBBBBB"_s);
        QVERIFY(b > 0);
        QCOMPARE(texts[b + 1], u"01"_s + gtin1 + u"21AAAAAAAAAAAAA"_s);
        QVERIFY(texts.contains(u"Футболка \"Лето\""_s));
        QVERIFY(texts.contains(r.fileName.chopped(4)));

        const UpdResult broken = EDO_OUT::PrepareMarketUpdXml(doc, u"<Файл><Документ>"_s, grid, ids);
        QCOMPARE(broken.text, u"<Файл><Документ>"_s);
        QCOMPARE(broken.fileName, QString());
        QCOMPARE(broken.error, u"ОШИБКА!\r\nЗагружен xml-документ с некорректной структурой"_s);
    }

    // The code lists come out exactly as the document model writes code elements: the
    // output read and written again by the model is the same text, and every code,
    // with the characters XML escapes, comes back newest first under its line.
    void codeListsAsTheModelWritesThem()
    {
        const QString gtin1 = u"04601234567890"_s, gtin2 = u"04607654321098"_s;
        QStringList grid;
        for (const QString& serial : {u"A&B<C>D'E\"F]]>G"_s, u"plain12345678"_s, u"%&'()*+,-./:;"_s})
            grid << u"01"_s + gtin1 + u"21"_s + serial;
        grid << u"01"_s + gtin2 + u"21ZZZZZZZZZZZZZ"_s;
        const QHash<QString, QString> ids{{gtin1, u"111"_s}, {gtin2, u"222"_s}};
        UpdDocument doc = opened(u"src_ozon_503_nocodes.xml"_s);
        const UpdResult r = EDO_OUT::PrepareMarketUpdXml(
            doc, platform::fromCp1251(readFile(dataFile(u"src_ozon_503_nocodes.xml"_s))), grid, ids);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QDomDocument again;
        QVERIFY(again.setContent(r.text));
        QCOMPARE(again.toString(4), r.text);
        QStringList byLine;
        const QDomNodeList lists = again.elementsByTagName(u"НомСредИдентТов"_s);
        for (int i = 0; i < lists.size(); ++i) {
            QStringList codes;
            const QDomNodeList kiz = lists.at(i).toElement().elementsByTagName(u"КИЗ"_s);
            for (int k = 0; k < kiz.size(); ++k)
                codes << kiz.at(k).toElement().text();
            byLine << codes.join(u'|');
        }
        // The line of the second product id has no goods details: it gets no list.
        QCOMPARE(byLine, (QStringList{grid[2] + u'|' + grid[1] + u'|' + grid[0]}));
    }

    // Every UPD the program writes, from a windows-1251 source or a UTF-8 one (with its
    // declaration in either quoting, or none), is read by xmllint: one declaration, the
    // windows-1251 one, over windows-1251 bytes, and a character the code page lacks
    // comes back as itself.
    void writtenUpdsAreWellFormed_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("declaration"); // "-": the source has none
        const QStringList declarations{uR"(<?xml version="1.0" encoding="windows-1251"?>)"_s,
                                       uR"(<?xml version="1.0" encoding="UTF-8"?>)"_s,
                                       uR"(<?xml version='1.0' encoding='utf-8' standalone='yes'?>)"_s,
                                       u"-"_s};
        const QStringList kinds{u"windows-1251"_s, u"UTF-8"_s, u"utf-8 standalone"_s, u"UTF-8 undeclared"_s};
        for (const QString& routine : {u"ozon 5.03"_s, u"ozon 5.01"_s, u"wildberries 5.03"_s,
                                       u"wildberries 5.01"_s, u"ozon without codes"_s, u"prices"_s})
            for (qsizetype k = 0; k < kinds.size(); ++k)
                QTest::addRow("%s, %s", qPrintable(routine), qPrintable(kinds[k]))
                    << routine << declarations[k];
        for (const QString& routine : {u"window 5.01"_s, u"window 5.03"_s})
            QTest::newRow(qPrintable(routine)) << routine << QString();
    }
    void writtenUpdsAreWellFormed()
    {
        QFETCH(QString, routine);
        QFETCH(QString, declaration);
        if (!xmllint::available())
            QSKIP(xmllint::kMissing);
        // A name with a character that windows-1251 lacks.
        const QString name = u"Футболка Ω"_s;
        bool named = true; // the source holds the name (the 5.01 OZON source has no lines)
        const auto source = [&](const QString& file) {
            QString text = platform::fromCp1251(readFile(dataFile(file)));
            const qsizetype end = text.indexOf(u"?>") + 2;
            text.remove(0, end + (text.at(end) == u'\n' ? 1 : 0));
            if (declaration != u"-")
                text.prepend(declaration + u'\n');
            text.replace(u"Футболка"_s, name);
            named = text.contains(name);
            return text;
        };
        UpdResult r;
        if (routine.startsWith(u"window")) {
            updsamples::Sample s;
            updsamples::build(routine.endsWith(u"5.01") ? u"501_org_invoice_codes"_s : u"503_ozon"_s, s);
            s.doc.lines.front()[colName] = name;
            r = routine.endsWith(u"5.01") ? EDO_OUT::TextXmlEdo(s.doc) : EDO_OUT::TextXmlEdo503(s.doc);
        } else if (routine.startsWith(u"ozon 5")) {
            const QString text =
                source(routine.endsWith(u"5.03") ? u"src_ozon_503.xml"_s : u"src_ozon_501.xml"_s);
            UpdDocument doc = openedText(text);
            doc.edNameP = u"Пётр"_s; // the signer is replaced as well
            r = EDO_OUT::TextXmlEdoOZ(doc, text);
        } else if (routine.startsWith(u"wildberries")) {
            const QString text = source(u"src_wb_503.xml"_s);
            UpdDocument doc = openedText(text);
            doc.cbFormatSF = routine.endsWith(u"5.03") ? 1 : 0;
            r = EDO_OUT::TextXmlEdoWB(doc, text);
        } else if (routine == u"ozon without codes") {
            const QString text = source(u"src_ozon_503_nocodes.xml"_s);
            UpdDocument doc = openedText(text);
            r = EDO_OUT::PrepareMarketUpdXml(doc, text, {u"0104601234567890215AbCdEfGhIjKl"_s},
                                             {{u"04601234567890"_s, u"111"_s}});
        } else {
            const QString text = source(u"src_ozon_503.xml"_s);
            UpdDocument doc = openedText(text);
            doc.lines[0][colPrice] = u"110,00"_s;
            r = EDO_OUT::UpdatePricesXml(doc, text, u"/home/u/upd.xml"_s);
        }
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(!r.text.isEmpty());
        // As the window saves it.
        const QByteArray bytes = EDO_OUT::UpdBytes(r.text) + "\r\n";
        // One declaration, first, naming the code page of the bytes.
        const QByteArray first = bytes.left(bytes.indexOf('\n'));
        QVERIFY2(first.startsWith("<?xml ") && first.endsWith("?>") && first.contains("windows-1251"),
                 first.constData());
        QCOMPARE(bytes.count("<?xml"), 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"upd.xml"_s);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        const QString lint = xmllint::problems(path);
        QVERIFY2(lint.isEmpty(), qPrintable(lint));
        QString error;
        const QJsonObject read = testsupport::runPythonJson(u"edo/upd_codes.py"_s, {path}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList names;
        for (const QJsonValue& line : read[u"lines"_s].toArray())
            names << line[u"name"_s].toString();
        QCOMPARE(names.join(u'|').contains(name), named);
    }

    // New prices and rates from the table: a former "без НДС" line with a rate gets a sum,
    // a line set to "без НДС" gets the mark back, a line whose number is not a number is
    // copied as it is, and the text between lines is dropped.
    void prices()
    {
        UpdDocument doc = opened(u"src_ozon_503.xml"_s);
        doc.lines[0][colRate] = u"без НДС"_s;
        doc.lines[0][colPrice] = u"  110,00"_s;
        doc.lines[0][colCost] = u"220,00"_s;
        doc.lines[1][colRate] = u"22%"_s;
        doc.lines[1][colVat] = u"33,00"_s;
        doc.edSummNoNds = u"370,00"_s;
        doc.edSummNDS = u"33,00"_s;
        QString source = platform::fromCp1251(readFile(dataFile(u"src_ozon_503.xml"_s)));
        source.replace(u"НомСтр=\"2\""_s, u"НомСтр=\"2\" "_s); // still the number 2
        const UpdResult r = EDO_OUT::UpdatePricesXml(doc, source, u"/home/u/upd.xml"_s);
        QCOMPARE(r.fileName, u"/home/u/upd.xml"_s);
        checkGolden(r, u"market_prices.xml"_s);

        const QString odd =
            u"<СведТов НомСтр=\"x\" ЦенаТов=\"1\"><СумНал><СумНал>1</СумНал></СумНал></СведТов>"_s;
        QCOMPARE(EDO_OUT::ReplaceLinePrices(doc, odd), odd);
    }
};

TEXTORIAN_TEST_MAIN(TestUpdMarket)
#include "tst_updmarket.moc"
