#include "UpdSamples.h"
#include "edo/EDO_OutForm.h"
#include "edo/UpdWriter503.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using updsamples::line;
using updsamples::Sample;
using updsamples::samples;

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

UpdResult write(UpdDocument& doc)
{
    return doc.cbFormatSF == 0 ? EDO_OUT::TextXmlEdo(doc) : EDO_OUT::TextXmlEdo503(doc);
}

// The tree and the texts of a UPD file as lxml reads it.
QJsonObject parsed(const QString& path)
{
    QString error;
    const QJsonDocument json = testsupport::runPythonJson(u"edo/upd_tree.py"_s, {path}, &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return json.object();
}

QStringList strings(const QJsonValue& array)
{
    QStringList out;
    for (const QJsonValue& v : array.toArray())
        out << v.toString();
    return out;
}

} // namespace

class TestUpdWriter : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    // Each sample byte for byte against its golden file, and as lxml reads that file
    // against the element tree the format prescribes.
    void goldens_data()
    {
        QTest::addColumn<int>("sample");
        for (size_t i = 0; i < samples().size(); ++i)
            QTest::newRow(samples()[i].first) << int(i);
    }
    void goldens()
    {
        QFETCH(int, sample);
        const auto& [name, build] = samples()[size_t(sample)];
        Sample s;
        build(s);
        const UpdResult result = write(s.doc);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        const QByteArray bytes = EDO_OUT::UpdBytes(result.text);
        const QString golden = dataFile(QString::fromLatin1(name) + u".xml"_s);
        if (qEnvironmentVariableIsSet("TEXTORIAN_WRITE_GOLDENS")) {
            QFile out(golden);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        QCOMPARE(bytes, readFile(golden));
        QVERIFY(!bytes.endsWith('\n'));
        QVERIFY(!bytes.contains('\r'));

        const QJsonObject tree = parsed(golden);
        const QStringList expected =
            QString::fromUtf8(readFile(dataFile(QString::fromLatin1(name) + u".tree"_s)))
                .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(strings(tree[u"tree"_s]), expected);
    }

    // The file name carries the edits as they stand in 5.01, trimmed and flagged in 5.03;
    // the same id opens the file.
    void fileNames_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        const QString guid = u"1b4e28ba-2fa1-11d2-883f-0016d3cca427"_s;
        QTest::newRow("5.01 untrimmed")
            << 0 << QString() << u"ON_NSCHFDOPPRMARK_ 2BM-b _2LT-s _20260305_"_s + guid + u".xml"_s;
        QTest::newRow("5.03 trimmed")
            << 1 << QString() << u"ON_NSCHFDOPPR_2BM-b_2LT-s_20260305_"_s + guid + u"_0_1_0_0_0_00.xml"_s;
        QTest::newRow("5.03 buy-out")
            << 1 << u"vikupWB"_s << u"ON_NSCHFDOPPR_2BM-b_2LT-s_20260305_"_s + guid + u"_0_0_0_0_0_00.xml"_s;
    }
    void fileNames()
    {
        QFETCH(int, format);
        QFETCH(QString, key);
        QFETCH(QString, name);
        Sample s;
        s.doc.cbFormatSF = format;
        s.doc.edEDO_id = key;
        s.doc.edEdo = u"2LT-s "_s;
        s.doc.edEdoB = u" 2BM-b "_s;
        const UpdResult result = write(s.doc);
        QCOMPARE(result.fileName, name);
        QVERIFY(result.text.contains(u"ИдФайл=\""_s + name.chopped(4) + u'"'));
    }

    // The GUID of the file id: the registry form without braces, in lower case; none
    // when the system gives none.
    void guidRule()
    {
        Sample s;
        s.doc.newGuid = [] { return u"{ABCDEF01-2345-6789-ABCD-EF0123456789}"_s; };
        EDO_OUT::TextXmlEdo503(s.doc);
        QCOMPARE(s.doc.edGuid, u"abcdef01-2345-6789-abcd-ef0123456789"_s);
        s.doc.newGuid = [] { return QString(); };
        EDO_OUT::TextXmlEdo(s.doc);
        QCOMPARE(s.doc.edGuid, QString());
        s.doc.newGuid = UpdDocument().newGuid; // the system's own source
        EDO_OUT::TextXmlEdo(s.doc);
        QVERIFY(QRegularExpression(u"^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"_s)
                    .match(s.doc.edGuid)
                    .hasMatch());
    }

    // Side effects a caller sees: volume-sort pads the GTIN in the table, whole-package
    // mode marks each package it took, and a region name is filled from its code.
    void writesBack()
    {
        Sample osu;
        samples()[5].second(osu);
        EDO_OUT::TextXmlEdo503(osu.doc);
        QCOMPARE(osu.doc.lines[0][colGtin], u"04601234567890"_s);

        Sample mono;
        samples()[6].second(mono);
        EDO_OUT::TextXmlEdo503(mono.doc);
        QCOMPARE(mono.codes->rows[0].name, u"Кроссовки беговые 42"_s);
        QCOMPARE(mono.codes->rows[1].name, u"Кроссовки беговые 42_1"_s);
        QCOMPARE(mono.codes->rows[2].name, u"Кроссовки беговые 42_2"_s);

        Sample region;
        samples()[3].second(region);
        EDO_OUT::TextXmlEdo503(region.doc);
        QCOMPARE(region.doc.buyer.region, u"Московская область"_s);
        QCOMPARE(region.doc.seller.region, u"г. Москва"_s);
    }

    // Whole-package mode with a line for which no package of its name is left: the
    // window says which line, and no text comes; the marks made are taken back.
    void monoWithoutPackage_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("5.01") << 0;
        QTest::newRow("5.03") << 1;
    }
    void monoWithoutPackage()
    {
        QFETCH(int, format);
        Sample s;
        samples()[6].second(s);
        s.doc.cbFormatSF = format;
        s.codes->rows.pop_back(); // one package for two lines
        TEDO_OutForm form;
        QString fileName = u"old"_s, text = u"old"_s;
        if (format == 0)
            form.TextXmlEdo(s.doc, fileName, text);
        else
            form.TextXmlEdo503(s.doc, fileName, text);
        QCOMPARE(text, QString());
        QCOMPARE(prompt->requests().size(), 1);
        QCOMPARE(prompt->requests()[0].type, platform::MsgType::Error);
        QVERIFY(prompt->requests()[0].centred);
        QCOMPARE(prompt->lastText(),
                 u"Строка 2 \"Кроссовки беговые 42\": не осталось кода транспортной упаковки "
                 u"с этим наименованием. УПД не сформирован."_s);
        QCOMPARE(s.codes->rows[1].name, u"Кроссовки беговые 42"_s);
    }

    // A code of the source that no line takes (its line deleted from the table, or an
    // act's name no line carries) refuses the document in both formats: the file would
    // ship fewer goods than the window counts.
    void codeOnNoLine_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("byName");
        QTest::newRow("5.01, by GTIN") << 0 << false;
        QTest::newRow("5.03, by GTIN") << 1 << false;
        QTest::newRow("5.01, act names") << 0 << true;
        QTest::newRow("5.03, act names") << 1 << true;
    }
    void codeOnNoLine()
    {
        QFETCH(int, format);
        QFETCH(bool, byName);
        Sample s;
        s.doc.cbFormatSF = format;
        s.doc.cbNameWB = byName;
        s.doc.lines = {line({u"1"_s, updsamples::kGtin1, u"Футболка"_s, u"2,000"_s, u"шт"_s, u"0,00"_s,
                             u"0,00"_s, u"без НДС"_s, u"0,00"_s, u"0,00"_s, u"2"_s})};
        s.code(updsamples::kCode1, u"Футболка"_s);
        s.code(updsamples::kCode2, u"Футболка"_s);
        QVERIFY(write(s.doc).error.isEmpty());

        s.code(updsamples::kCode3, u"футболка"_s); // another GTIN, another name
        const UpdResult refused = write(s.doc);
        QVERIFY(refused.text.isEmpty());
        QCOMPARE(refused.error, u"Кодов маркировки, не вошедших ни в одну строку УПД: 1 (например, "_s +
                                    updsamples::kCode3 + u"). УПД не сформирован."_s);
    }

    // A double quote, "&", "<", ">", an apostrophe, a tab and characters windows-1251
    // lacks in every text the window holds: each file parses, and lxml gives each
    // text back as it was typed.
    void hostileTexts_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("asLine");
        QTest::addColumn<int>("mode"); // 0 default codes, 1 names from the act, 2 packages
        QTest::newRow("5.01 parts") << 0 << false << 0;
        QTest::newRow("5.01 line, act") << 0 << true << 1;
        QTest::newRow("5.01 packages") << 0 << false << 2;
        QTest::newRow("5.03 parts") << 1 << false << 0;
        QTest::newRow("5.03 line, act") << 1 << true << 1;
        QTest::newRow("5.03 packages") << 1 << false << 2;
    }
    void hostileTexts()
    {
        QFETCH(int, format);
        QFETCH(bool, asLine);
        QFETCH(int, mode);
        const bool v501 = format == 0;
        int n = 0;
        QStringList written;
        // A hostile value; kept for the check when the document writes that field.
        // "€" is in windows-1251, "Ω" and the emoji are not.
        auto t = [&](const QString& field, bool isWritten) {
            const QString v = field + QString::number(++n) + u"\"&<>'€Ω😀\tx"_s;
            if (isWritten)
                written << v;
            return v;
        };
        Sample s;
        UpdDocument& d = s.doc;
        d.cbFormatSF = format;
        d.cbNameWB = mode == 1;
        d.cbMono = mode == 2;
        d.edNamberSF = t(u"num"_s, true);
        d.edEdo = t(u"edo"_s, true);
        d.edEdoB = t(u"edob"_s, true);
        // An entrepreneur sells to OZON, so that the name parts, the buyer's details and
        // the product id are all written.
        d.seller.inn = u"50010073225&"_s;
        d.buyer.inn = u"7704217370"_s;
        for (UpdParty* p : {&d.seller, &d.buyer}) {
            const bool seller = p == &d.seller;
            p->kpp = t(u"kpp"_s, !seller);
            p->name = t(u"name"_s, !seller || v501);
            p->surname = t(u"fam"_s, seller);
            p->firstName = t(u"im"_s, seller);
            p->patronymic = t(u"otch"_s, seller);
            p->address = t(u"adr"_s, asLine);
            p->addressAsLine = asLine;
            p->index = u"1\"&<Ω6"_s;
            p->regionKod = u"\"&"_s;
            if (!asLine)
                written << p->index << p->regionKod;
            p->region = t(u"region"_s, !asLine && !v501);
            p->rayon = t(u"rayon"_s, !asLine);
            p->gorod = t(u"gorod"_s, !asLine);
            p->punkt = t(u"punkt"_s, !asLine);
            p->ulica = t(u"ulica"_s, !asLine);
            p->dom = t(u"dom"_s, !asLine);
            p->korp = t(u"korp"_s, !asLine);
            p->kvart = t(u"kvart"_s, !asLine);
        }
        d.edOGRN = t(u"ogrn"_s, true);
        d.edNamedok = t(u"osn"_s, true);
        d.edNamberdok = t(u"nomosn"_s, true);
        d.edPost = t(u"post"_s, !v501); // an entrepreneur's signer has no position in 5.01
        d.edSurnameP = t(u"famp"_s, true);
        d.edNameP = t(u"imp"_s, true);
        d.edPatronymicP = t(u"otchp"_s, true);
        d.edSummNoNds = t(u"sum"_s, true);
        d.edSummAll = t(u"all"_s, true);
        d.edSummNDS = t(u"nds"_s, true);

        const QString gtin = u"046\"&<€Ω😀1234"_s; // 14 UTF-16 units
        const QString code = u"01"_s + gtin + u"21"_s + t(u"kiz"_s, mode != 2);
        const QString package = u"1\"&<Ω4600000000017"_s;
        QCOMPARE(package.size(), 18);
        if (mode == 2)
            written << package;
        const QString name = t(u"tovar"_s, true);
        d.lines = {line({t(u"nom"_s, true),
                         mode == 2 ? t(u"gtin"_s, true) : gtin,
                         name,
                         t(u"qty"_s, true),
                         u"шт"_s,
                         t(u"price"_s, true),
                         t(u"cost"_s, true),
                         t(u"rate"_s, true),
                         t(u"vat"_s, true),
                         t(u"total"_s, true),
                         {},
                         t(u"ozon"_s, true),
                         t(u"kod"_s, !v501 && mode != 2),
                         t(u"art"_s, !v501)})};
        s.code(code, name);
        if (mode != 0) // by key the package would need a line of its own
            s.code(package, name);

        const UpdResult result = write(d);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QTemporaryDir dir;
        const QString path = dir.filePath(u"upd.xml"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(EDO_OUT::UpdBytes(result.text));
        f.close();
        const QJsonObject tree = parsed(path);
        QVERIFY2(!tree.isEmpty(), "lxml could not read the file");
        // A value is given back whole, or inside the one it is part of (the file id,
        // the seller with the INN).
        const QString all = strings(tree[u"texts"_s]).join(u'\n');
        for (const QString& v : std::as_const(written))
            QVERIFY2(all.contains(v), qPrintable(u"not given back: "_s + v));
    }
};

TEXTORIAN_TEST_MAIN(TestUpdWriter)
#include "tst_updwriter.moc"
