/*
 * Checks that UPD XML is read back into an UpdDocument, from whole golden files down to single
 * elements written inline. The whole-file test rebuilds the sample behind each golden file, parses
 * the golden text into a fresh document and compares the two field by field, so sample, golden
 * file and reader have to change together. The other tests hand the EDO_OUT readers small
 * fragments, some with elements left open, and fix the defaults given for odd input. Documents
 * under test start from fresh(), whose clock stands still, so a date filled in from today can be
 * compared.
 */
#include "UpdSamples.h"
#include "edo/EdoTables.h"
#include "edo/UpdReader.h"
#include "edo/UpdWriter503.h"
#include "platform/Cp1251.h"
#include "support/TestMain.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using updsamples::Sample;

namespace {

// The day the fixed clock reports, expected wherever the reader finds no usable date, such as the
// "bad" one in headerCases.
const QDate kToday(2026, 3, 6);

// An empty document whose clock callback gives noon of kToday. It is set before parsing because
// the reader falls back to the current date, and with the system clock those expectations would
// hold on one day alone.
UpdDocument fresh()
{
    UpdDocument doc;
    doc.now = [] { return QDateTime(kToday, QTime(12, 0)); };
    return doc;
}

// A party's name as the reader builds it from what the writer wrote.
QString writtenName(const UpdParty& p)
{
    // Twelve characters is the length of a person's INN, an organisation's has ten. The blanks are
    // trimmed first, since padding would change the count and pick the wrong kind of name.
    if (p.inn.trimmed().size() != 12)
        return p.name;
    QStringList parts{p.surname, p.firstName};
    // A blank patronymic is left out, or the joined name would end in a stray space: "А", "Б" and
    // " " give "А Б".
    if (!p.patronymic.trimmed().isEmpty())
        parts << p.patronymic;
    return parts.join(u' ');
}

// Decodes the golden file from windows-1251, as the reader takes a QString. A file that cannot be
// opened gives an empty string and raises no failure here.
QString golden(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR) + u"/edo/"_s + name + u".xml"_s);
    return f.open(QIODevice::ReadOnly) ? platform::fromCp1251(f.readAll()) : QString();
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
// once per row. The class has no fields, so the slots do not depend on each other.
class TestUpdReader : public QObject
{
    Q_OBJECT

private slots:
    // The writers' files read back into what wrote them, but for what the reader
    // leaves to the window: units as OKEI codes, amounts right-aligned, the product id
    // written with its value first, and the address parts as one line.
    void writtenFilesReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sellerAddress");
        QTest::addColumn<QString>("buyerAddress");
        // The expected addresses are literals and are not derived from the sample, which fixes the
        // order of region, postcode, town, street and house in the reader's line.
        const QString moscow = u"Москва город, 125009, Москва, ул. Тверская, д.1"_s;
        const QString khimki = u"Московская обл., г. Химки, ул. Ленина, д. 5"_s;
        QTest::newRow("501_org_invoice_codes") << u"501_org_invoice_codes"_s << moscow << khimki;
        QTest::newRow("501_entrepreneur_operation")
            << u"501_entrepreneur_operation"_s << u"Москва город, 125009, Москва, ул. Тверская, д.1, к.10"_s
            << khimki;
        QTest::newRow("503_entrepreneurs")
            << u"503_entrepreneurs"_s << moscow << u"Московская область, 141400, Химки, ул. Ленина, д.5"_s;
        QTest::newRow("503_buyout") << u"503_buyout"_s << moscow << khimki;
        QTest::newRow("503_mono") << u"503_mono"_s << moscow << khimki;
        QTest::newRow("503_ozon") << u"503_ozon"_s << moscow << khimki;
    }
    void writtenFilesReadBack()
    {
        QFETCH(QString, name);
        QFETCH(QString, sellerAddress);
        QFETCH(QString, buyerAddress);
        // The sample that wrote the golden file, as the writers' test builds it.
        Sample s;
        // The row's name picks both the sample and the golden file, so build must know every name
        // in the table. A false return ends the row before anything is compared.
        QVERIFY(updsamples::build(name, s));
        const UpdDocument written = s.doc;

        UpdDocument doc = fresh();
        const QStringList records = EDO_OUT::ParseXML(golden(name), doc);
        QCOMPARE(doc.cbFormatSF, written.cbFormatSF);
        QCOMPARE(doc.edVersUPD, written.cbFormatSF == 0 ? u"5.01"_s : u"5.03"_s);
        QCOMPARE(doc.cbVidDoc, written.cbVidDoc);
        QCOMPARE(doc.cbOborot, written.cbOborot);
        QCOMPARE(doc.edNamberSF, written.edNamberSF);
        QCOMPARE(doc.dpDateSF, written.dpDateSF);
        QCOMPARE(doc.edEdo, written.edEdo);
        QCOMPARE(doc.edEdoB, written.edEdoB);
        // Seller and buyer go through the same checks. A comparison that fails inside the loop
        // returns from the whole test, so a wrong seller hides what the buyer would show.
        for (const auto& [read, wrote, address] : {std::tuple{&doc.seller, &written.seller, sellerAddress},
                                                   {&doc.buyer, &written.buyer, buyerAddress}}) {
            QCOMPARE(read->inn, wrote->inn.trimmed());
            QCOMPARE(read->kppShown, wrote->inn.size() != 12);
            // A person's INN comes without a KPP, so for a 12-character INN the field is hidden
            // and read as empty, whatever the sample holds.
            QCOMPARE(read->kpp, read->kppShown ? wrote->kpp : QString());
            QCOMPARE(read->name, writtenName(*wrote));
            QCOMPARE(read->address, address);
        }
        QCOMPARE(doc.edNamberdok, written.edNamberdok.trimmed());
        // With a blank transfer document number the sample's date is not expected back: the reader
        // gives today's date instead.
        QCOMPARE(doc.dtpDateDok, written.edNamberdok.trimmed().isEmpty() ? kToday : written.dtpDateDok);
        // The sizes are compared before the loop because it indexes written.lines by the reader's
        // count; a difference returns here, before an index can pass the end.
        QCOMPARE(int(doc.lines.size()), int(written.lines.size()));
        int codes = 0;
        for (size_t i = 0; i < doc.lines.size(); ++i) {
            const UpdLine& r = doc.lines[i];
            const UpdLine& w = written.lines[i];
            QCOMPARE(r[colNom], w[colNom]);
            QCOMPARE(r[colName], w[colName]);
            QCOMPARE(r[colQty], w[colQty]);
            QCOMPARE(r[colUnit], EDO_OUT::OkeiCode(w[colUnit]));
            // The amount is padded with blanks on the left to nine characters: "1234,50" becomes "
            // 1234,50". rightJustified does not cut, so a longer amount stays whole.
            QCOMPARE(r[colPrice], w[colPrice].rightJustified(9));
            QCOMPARE(r[colCost], w[colCost].rightJustified(9));
            QCOMPARE(r[colRate], w[colRate]);
            // A line without VAT reads as a bare "0,00" with no padding, whatever VAT text the
            // sample holds.
            QCOMPARE(r[colVat], w[colRate] == u"без НДС" ? u"0,00"_s : w[colVat].rightJustified(9));
            QCOMPARE(r[colTotal], w[colTotal].rightJustified(9));
            QCOMPARE(r[colOzonId], QString());
            codes += r[colKiz].toInt();
        }
        // colKiz counts the codes of a line and each code makes one record, so the sum over the
        // lines must equal the number of records.
        QCOMPARE(int(records.size()), codes);
        // The file id and signer fields are compared for format 1 alone, as a 5.01 file leaves
        // them empty.
        if (written.cbFormatSF == 1) {
            QCOMPARE(doc.edNameUpdFile, u"ON_NSCHFDOPPR"_s);
            QCOMPARE(doc.edUidEdoFile, u"1b4e28ba-2fa1-11d2-883f-0016d3cca427"_s);
            QCOMPARE(doc.edDateEdoFile, u"20260305"_s);
            QCOMPARE(doc.edPriznakEdoFile,
                     written.edEDO_id == u"vikupWB" ? u"0_0_0_0_0_00"_s : u"0_1_0_0_0_00"_s);
            QCOMPARE(doc.edSurnameFile, written.edSurnameP);
            QCOMPARE(doc.edNameFile, written.edNameP);
        }
    }

    // An operation index read back from its 5.01 code, a 5.02 file read as 5.03, and a
    // kind read from the function that stands without an operation.
    void headerCases()
    {
        UpdDocument doc = fresh();
        // Under 5.01 the operation comes from ОбстФормСЧФ, where "10" is index 6, and the function
        // ДОП gives kind 1.
        EDO_OUT::ParseXML(
            u"<Файл ВерсФорм=\"5.01\"><Документ Функция=\"ДОП\"><СвСчФакт НомерСчФ=\"7\" "
            u"ДатаСчФ=\"01.02.2026\"><ДопСвФХЖ1 ОбстФормСЧФ=\"10\"/></СвСчФакт></Документ></Файл>"_s,
            doc);
        QCOMPARE(doc.cbVidDoc, 1);
        QCOMPARE(doc.cbOborot, 6);
        QCOMPARE(doc.edNamberSF, u"7"_s);

        doc = fresh();
        // Version 5.02 shares format index 1 with 5.03. The number now comes from НомерДок, the
        // operation from СпОбстФДОП, where "00031" is index 5, and the unreadable date gives way
        // to today's.
        EDO_OUT::ParseXML(
            u"<Файл ИдФайл=\"ON_X\" ВерсФорм=\"5.02\"><Документ Функция=\"ДОП\"><СвСчФакт "
            u"НомерДок=\"8\" ДатаДок=\"bad\"><ДопСвФХЖ1 СпОбстФДОП=\"00031\"/></СвСчФакт></Документ>"
            u"</Файл>"_s,
            doc);
        QCOMPARE(doc.cbFormatSF, 1);
        QCOMPARE(doc.edVersUPD, u"5.03"_s);
        QCOMPARE(doc.cbVidDoc, 1);
        QCOMPARE(doc.cbOborot, 5);
        QCOMPARE(doc.edNamberSF, u"8"_s);
        QCOMPARE(doc.dpDateSF, kToday);
        QCOMPARE(doc.edNameUpdFile, QString()); // no underscore after "X"
    }

    // The parts of a file id, each only when an underscore follows it.
    void fileIdParts_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("parts"); // name, recipient, sender, date, GUID, flags
        // The name takes in the first underscore and ends at the second. "2BM" has none after it
        // and stays unread.
        QTest::newRow("two underscores")
            << u"ON_NSCHFDOPPR_2BM"_s << QStringList{u"ON_NSCHFDOPPR"_s, {}, {}, {}, {}, {}};
        // The flags hold underscores themselves, so all that follows the GUID's underscore is one
        // part.
        QTest::newRow("whole") << u"ON_NSCHFDOPPR_2BM_2LT_20260305_guid_0_1_0_0_0_00"_s
                               << QStringList{u"ON_NSCHFDOPPR"_s, u"2BM"_s,  u"2LT"_s,
                                              u"20260305"_s,      u"guid"_s, u"0_1_0_0_0_00"_s};
        // The GUID stands last without an underscore, so it is dropped while the date before it is
        // kept.
        QTest::newRow("no flags") << u"ON_NSCHFDOPPR_2BM_2LT_20260305_guid"_s
                                  << QStringList{u"ON_NSCHFDOPPR"_s, u"2BM"_s, u"2LT"_s,
                                                 u"20260305"_s,      {},       {}};
    }
    void fileIdParts()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, parts);
        UpdDocument doc = fresh();
        // The fragment stops after ФИО and leaves Подписант and Файл open; the id and the signer
        // are expected from it all the same.
        EDO_OUT::ReadSignerUPD(u"<Файл ИдФайл=\""_s + id + u"\"><Подписант><ФИО Фамилия=\"Ф\" Имя=\"И\"/>"_s,
                               doc);
        QCOMPARE((QStringList{doc.edNameUpdFile, doc.edEdoBFile, doc.edEdoFile, doc.edDateEdoFile,
                              doc.edUidEdoFile, doc.edPriznakEdoFile}),
                 parts);
        QCOMPARE(doc.edSurnameFile, u"Ф"_s);
        QCOMPARE(doc.edPatronymicFile, QString());
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("line");
        // Район does not reach the line, and of Корпус "2" and Кварт "5" the line shows the
        // latter, as "к.5".
        QTest::newRow("77 with postcode")
            << u"<АдрРФ Индекс=\"125009\" КодРегион=\"77\" Район=\"Р\" Город=\"Москва\" Улица=\"Тверская\" "
               u"Дом=\"1\" Корпус=\"2\" Кварт=\"5\"/>"_s
            << u"Москва город, 125009, Москва, ул. Тверская, д.1, к.5"_s;
        QTest::newRow("region not a number") << u"<АдрРФ Индекс=\"125009\" КодРегион=\"7x\" Дом=\"3\"/>"_s
                                             << u"Не известный регион, 125009, д.3"_s;
        // The blank before the comma belongs to the region's name, so trimming the name would
        // break the match.
        QTest::newRow("92 keeps its blank")
            << u"<АдрРФ КодРегион=\"92\" Город=\"С\"/>"_s << u"Севастополь город , С"_s;
    }
    void addresses()
    {
        QFETCH(QString, element);
        QFETCH(QString, line);
        QCOMPARE(EDO_OUT::ReadAdresUPD(element), line);
        UpdParty party;
        // The same element is read again inside a party, whose address must equal the line
        // ReadAdresUPD gave. The name checks that &amp; and &quot; are decoded.
        EDO_OUT::ReadPartyUPD(
            u"<СвПрод><СвЮЛУч ИННЮЛ=\"1\" КПП=\"2\" НаимОрг=\"А &amp; &quot;Б&quot;\"/>"_s + element, party);
        QCOMPARE(party.address, line);
        QCOMPARE(party.name, u"А & \"Б\""_s);
    }

    // A line's codes: every КИЗ, then every НомУпак, then every package attribute, each a
    // record, counted on top of the line's count when it continues a line.
    void lineCodes()
    {
        UpdDocument doc = fresh();
        QStringList records;
        // The amounts cover three cases: "1234.5" gets a second decimal and a comma, "x" is no
        // number and reads as zero, and "12.345" is rounded to 12,35.
        EDO_OUT::ReadLinesUPD(
            u"<СведТов НомСтр=\"1\" НаимТов=\"Платье &quot;Лето&quot;\" ОКЕИ_Тов=\"796\" КолТов=\"3.000\" "
            u"ЦенаТов=\"1234.5\" СтТовБезНДС=\"x\" НалСт=\"22%\" "
            u"СтТовУчНал=\"12.345\"><СумНал><СумНал>1.5</СумНал>"
            u"</СумНал><ДопСведТов><НомСредИдентТов><КИЗ>A\"1</КИЗ><НомУпак>P1</НомУпак><КИЗ>A2</КИЗ>"
            u"</НомСредИдентТов></ДопСведТов><ИнфПолФХЖ2 Идентиф=\"ID товара\" Значен=\"77\"/></СведТов>"_s,
            doc, records);
        // P1 comes last although it stands between the two КИЗ. Quotes inside the code and the
        // name are written as &quot;, which leaves the plain quotes free to wrap the fields.
        QCOMPARE(records, (QStringList{u"1;\"A&quot;1\";;\"Платье &quot;Лето&quot;\";\"  1234,50\";1"_s,
                                       u"1;\"A2\";;\"Платье &quot;Лето&quot;\";\"  1234,50\";1"_s,
                                       u"1;\"P1\";;\"Платье &quot;Лето&quot;\";\"  1234,50\";1"_s}));
        // This reference is used again after the second read. That holds because the second
        // fragment adds no line; an added one could move the vector's storage and leave the
        // reference dangling.
        const UpdLine& l = doc.lines.back();
        QCOMPARE(l[colKiz], u"3"_s);
        QCOMPARE(l[colQty], u"3,000"_s);
        QCOMPARE(l[colCost], u"     0,00"_s);
        QCOMPARE(l[colVat], u"     1,50"_s);
        QCOMPARE(l[colTotal], u"    12,35"_s);
        QCOMPARE(l[colOzonId], u"77"_s);

        // Without a line number the values go to the last line; no price reads as zero,
        // a product id with its value first is not the marketplace's and stays unread.
        EDO_OUT::ReadLinesUPD(
            u"<СведТов НаимТов=\"Б\"><ДопСведТов ИдентТрансУпак=\"S1\"/><СумНал><БезНДС>без "
            u"НДС</БезНДС></СумНал><ИнфПолФХЖ2 Значен=\"88\" Идентиф=\"ID товара\"/></СведТов>"_s,
            doc, records);
        QCOMPARE(int(doc.lines.size()), 1);
        QCOMPARE(l[colKiz], u"4"_s);
        QCOMPARE(l[colPrice], u"0,00"_s);
        QCOMPARE(l[colVat], u"0,00"_s);
        QCOMPARE(l[colOzonId], u"77"_s);
        // The record takes its number from the line being continued but its name and price from
        // the new fragment.
        QCOMPARE(records.last(), u"1;\"S1\";;\"Б\";\"0,00\";1"_s);
    }

    // A 5.01 document read after a 5.03 one keeps nothing of the earlier file id or its
    // signer: the window's file edits start empty for every document.
    void fileEditsEmptiedForEveryDocument()
    {
        UpdDocument doc = fresh();
        // This read fills all nine file fields, so finding them empty later is the effect of the
        // second read. The same document is used twice, as a fresh one would hide leftovers.
        EDO_OUT::ParseXML(u"<Файл ИдФайл=\"ON_NSCHFDOPPR_2BM_2LT_20260305_guid_0_1_0_0_0_00\" "
                          u"ВерсФорм=\"5.03\"><Подписант><ФИО Фамилия=\"Ф\" Имя=\"И\" "
                          u"Отчество=\"О\"/></Подписант></Файл>"_s,
                          doc);
        QCOMPARE(doc.edUidEdoFile, u"guid"_s);
        QCOMPARE(doc.edSurnameFile, u"Ф"_s);

        EDO_OUT::ParseXML(u"<Файл ИдФайл=\"ON_NSCHFDOPPRMARK_2BM_2LT_20260306_other\" "
                          u"ВерсФорм=\"5.01\"><Подписант Фамилия=\"Х\"/></Файл>"_s,
                          doc);
        QCOMPARE(doc.cbFormatSF, 0);
        QCOMPARE((QStringList{doc.edNameUpdFile, doc.edEdoBFile, doc.edEdoFile, doc.edDateEdoFile,
                              doc.edUidEdoFile, doc.edPriznakEdoFile, doc.edSurnameFile, doc.edNameFile,
                              doc.edPatronymicFile}),
                 QStringList(9, QString()));
    }
};

TEXTORIAN_TEST_MAIN(TestUpdReader)
#include "tst_updreader.moc"
