/*
 * Times the UPD code on generated shipments: writing both formats, reading a document back,
 * filling a marketplace document with codes, and loading code records into the main window. The
 * later steps feed on the earlier ones: the written 5.03 text is parsed, and its document and
 * records go on to the marketplace and grid steps. Their order therefore matters. Preparing the
 * input stays outside each timed span.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "edo/EdoCodeLoad.h"
#include "edo/UpdMarket.h"
#include "edo/UpdReader.h"
#include "edo/UpdWriter503.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

// The UPD writers on a large shipment: 100,000 codes in 1,000 lines in each format,
// and 10,000 lines of whole packages.
namespace bench {
namespace {

// Builds a document with its parties and the given number of lines, adding the codes to the
// caller's list. The document keeps only a pointer to that list, so the list has to outlive it.
// With zero lines it returns just the heading data, which the package case uses.
UpdDocument shipment(UpdCodeList& codes, int lines, int codesPerLine)
{
    UpdDocument doc;
    doc.codes = &codes;
    doc.dpDateSF = QDate(2026, 3, 5);
    doc.edEdo = QStringLiteral("2LT-seller");
    doc.edEdoB = QStringLiteral("2BM-buyer");
    doc.seller.inn = QStringLiteral("7707083893");
    doc.seller.name = QStringLiteral("ООО \"Ромашка\"");
    doc.buyer.inn = QStringLiteral("7736207543");
    doc.buyer.name = QStringLiteral("АО \"Покупатель\"");
    doc.buyer.addressAsLine = true;
    for (int l = 0; l < lines; ++l) {
        const QString gtin = QString::number(4600000000000LL + l).rightJustified(14, u'0');
        UpdLine line;
        line[colNom] = QString::number(l + 1);
        line[colGtin] = gtin;
        line[colName] = QStringLiteral("Товар %1").arg(l);
        // The comma is the decimal mark: 100 codes give "100,000", a quantity of one hundred. At a
        // price of 100,00 the cost and the total are then "10000,00".
        line[colQty] = QStringLiteral("%1,000").arg(codesPerLine);
        line[colUnit] = QStringLiteral("шт");
        line[colPrice] = QStringLiteral("100,00");
        line[colCost] = line[colTotal] = QStringLiteral("%1,00").arg(codesPerLine * 100);
        line[colRate] = QStringLiteral("без НДС");
        line[colVat] = QStringLiteral("0,00");
        doc.lines.push_back(line);
        // Serials start again at 0 on each line, 7 becoming twelve "x" and a 7; the codes still
        // differ because each line has its own GTIN. Each row also carries the name of its line.
        for (int c = 0; c < codesPerLine; ++c)
            codes.rows.push_back({QStringLiteral("01") + gtin + QStringLiteral("21") +
                                      QString::number(c).rightJustified(13, u'x'),
                                  line[colName]});
    }
    return doc;
}

// Times making the text and turning it into bytes together. A refused document is still printed
// with its time, marked as refused, so a very short time should be read with that mark in mind.
void measure(const char* what, UpdDocument& doc, bool v503)
{
    QElapsedTimer timer;
    timer.start();
    const UpdResult result = v503 ? EDO_OUT::TextXmlEdo503(doc) : EDO_OUT::TextXmlEdo(doc);
    const QByteArray bytes = EDO_OUT::UpdBytes(result.text);
    std::printf("upd: %s: %lld ms, %lld bytes%s\n", what, static_cast<long long>(timer.elapsed()),
                static_cast<long long>(bytes.size()), result.error.isEmpty() ? "" : " (refused)");
}

} // namespace

void runUpdBench()
{
    for (const bool v503 : {false, true}) {
        // The list is made anew for each format, because shipment appends to it and a shared one
        // would hold 200,000 codes the second time.
        UpdCodeList codes;
        UpdDocument doc = shipment(codes, 1000, 100);
        measure(v503 ? "100,000 codes in 1,000 lines, 5.03" : "100,000 codes in 1,000 lines, 5.01", doc,
                v503);
    }
    UpdCodeList packages;
    UpdDocument mono = shipment(packages, 0, 0);
    mono.cbMono = true;
    // Each line gets one 18-digit package code and no quantity or price. All lines share one GTIN,
    // and the names repeat every 100 lines, so each name stands on 100 lines.
    for (int l = 0; l < 10000; ++l) {
        UpdLine line;
        line[colNom] = QString::number(l + 1);
        line[colGtin] = QStringLiteral("04600000000017");
        line[colName] = QStringLiteral("Кроссовки %1").arg(l % 100);
        line[colUnit] = QStringLiteral("шт");
        mono.lines.push_back(line);
        packages.rows.push_back({QString::number(146000000000000000LL + l), line[colName]});
    }
    measure("10,000 package lines, whole packages, 5.03", mono, true);

    UpdCodeList readCodes;
    UpdDocument written = shipment(readCodes, 1000, 100);
    // Written before the timer starts, so the figure below is for parsing only.
    const QString text = EDO_OUT::TextXmlEdo503(written).text;
    UpdDocument read;
    QElapsedTimer timer;
    timer.start();
    const QStringList records = EDO_OUT::ParseXML(text, read);
    std::printf("upd: read 100,000 codes in 1,000 lines, 5.03: %lld ms, %lld records\n",
                static_cast<long long>(timer.elapsed()), static_cast<long long>(records.size()));

    // An OZON document of 1,000 lines without codes given 100,000 codes of the grid.
    QString source = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Файл ИдФайл=\"\">"
                                    "<Документ><ТаблСчФакт>");
    QStringList grid;
    QHash<QString, QString> ids;
    for (int l = 0; l < 1000; ++l) {
        const QString gtin = QString::number(4600000000000LL + l).rightJustified(14, u'0');
        ids.insert(gtin, QString::number(5000 + l));
        source += QStringLiteral("<СведТов НомСтр=\"%1\"><ДопСведТов ПрТовРаб=\"1\"/><ИнфПолФХЖ2 "
                                 "Идентиф=\"ID товара\" Значен=\"%2\"/></СведТов>")
                      .arg(l + 1)
                      .arg(5000 + l);
        for (int c = 0; c < 100; ++c)
            grid << QStringLiteral("01") + gtin + QStringLiteral("21") +
                        QString::number(c).rightJustified(13, u'x');
    }
    source += QStringLiteral("</ТаблСчФакт></Документ></Файл>");
    timer.restart();
    const UpdResult market = EDO_OUT::PrepareMarketUpdXml(read, source, grid, ids);
    std::printf("upd: OZON document of 1,000 lines given 100,000 grid codes: %lld ms, %lld characters\n",
                static_cast<long long>(timer.elapsed()), static_cast<long long>(market.text.size()));

    // The records loaded into the main window's code grid.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("TEXTORIAN_HOME");
    const bool hadHome = qEnvironmentVariableIsSet("TEXTORIAN_HOME");
    qputenv("TEXTORIAN_HOME", home.path().toLocal8Bit());
    createForms();
    // Restarted after the windows are created, so only the loading of the records is timed.
    timer.restart();
    EDO_OUT::LoadEdoCodes(*Markirovka, records, EDO_OUT::CodeLoadView::Reconciliation);
    std::printf("upd: 100,000 code records into the code grid: %lld ms\n",
                static_cast<long long>(timer.elapsed()));
    destroyForms();
    if (hadHome)
        qputenv("TEXTORIAN_HOME", oldHome);
    else
        qunsetenv("TEXTORIAN_HOME");
}

} // namespace bench
