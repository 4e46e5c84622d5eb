#include "OrderGridFixture.h"

#include "common/AppSettings.h"
#include "orders/CodeDownload.h"
#include "orders/KodFile.h"
#include "orders/OrdersSettings.h"
#include "platform/AtomicFile.h"
#include "platform/Home.h"
#include "support/Bounded.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using platform::ModalResult;

namespace {

const QString kGtinA = u"04600000000017"_s;
const QString kGtinB = u"04600000000024"_s;
const QChar GS(29);

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList filesIn(const QString& folder, const QString& pattern = u"*"_s)
{
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

} // namespace

// The code download of the order grid against the fake order station: the code file's
// bytes, the names of the files, the three modes with their ending, the repeated
// download by blocks, and what stays on disk when a step fails.
class TestCodeDownload : public QObject, protected testsupport::OrderGridFixture
{
    Q_OBJECT

    QString kiz() const { return platform::homePath(u"KIZ"_s) + u"/"_s; }

private slots:
    void init() { startOrderSession(); }
    void cleanup()
    {
        platform::testing::clearWriteFailure();
        ShowSetCodes = nullptr;
        endOrderSession();
    }

    // The escape of the group separator in either letter case and a separator sent as
    // a JSON escape both become byte 29; every line ends with CR LF, no BOM, Cyrillic
    // in windows-1251.
    void kodFileBytes()
    {
        codes->codes[u"o1_"_s + kGtinA] = {u"0104600000000017215abc\\u001D93dGVz"_s,
                                           u"0104600000000017215abd\\u001d93dGV1"_s,
                                           u"0104600000000017215abe"_s + GS + u"93Жz"_s};
        QDir().mkpath(kiz());
        const CodeDownload::Result r =
            CodeDownload::GetCodesSuz({u"oms-42"_s, u"stored-token"_s}, u"o1"_s, kGtinA, u"3"_s, kiz(),
                                      u"codes.csv"_s, QDateTime::currentDateTime());
        QVERIFY(r.saved());
        QCOMPARE(r.result, kiz() + u"codes.csv"_s);
        QCOMPARE(r.lbErr, u"КМ успешно сохранены в файл "_s + r.result);
        QCOMPARE(fileBytes(r.result), QByteArray("0104600000000017215abc\x1d"
                                                 "93dGVz\r\n"
                                                 "0104600000000017215abd\x1d"
                                                 "93dGV1\r\n"
                                                 "0104600000000017215abe\x1d"
                                                 "93\xc6z\r\n"));
        const testsupport::RecordedRequest req = op->http().last();
        QCOMPARE(req.query, u"orderId=o1&gtin=04600000000017&quantity=3&lastBlockId=0&omsId=oms-42"_s);
        QCOMPARE(req.header("clientToken"), QByteArray("stored-token"));
        // Saved under its name: the raw answer copy is gone.
        QCOMPARE(filesIn(platform::homeDir(), u"order_*.txt"_s), QStringList());
    }

    // The raw answer copy stays, byte for byte, when the codes were not saved under
    // their name; nothing is written outside the folder, and a failed write leaves no
    // half-written code file.
    void rawCopyAndFailures_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<qint64>("failAfter"); // -1: writes succeed
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("rawKept");
        const QString fallback = u"order_o1_gtin_04600000000017_quantity_2.csv"_s;
        QTest::newRow("saved") << u"a.csv"_s << qint64(-1) << false << u"KIZ/a.csv"_s
                               << QStringList{u"a.csv"_s} << false;
        QTest::newRow("name leading out of the folder: fallback name")
            << u"../a.csv"_s << qint64(-1) << false << u"KIZ/"_s + fallback << QStringList{fallback} << true;
        QTest::newRow("answer without codes") << u"a.csv"_s << qint64(-1) << true
                                              << u"Error: СУЗ вернул пустой ответ"_s << QStringList() << true;
        QTest::newRow("every write fails half-way")
            << u"a.csv"_s << qint64(10) << false
            << u"Error: Не удалось сохранить подзаказ, скачайте его повторно"_s << QStringList() << false;
    }
    void rawCopyAndFailures()
    {
        QFETCH(QString, fileName);
        QFETCH(qint64, failAfter);
        QFETCH(bool, empty);
        QFETCH(QString, result);
        QFETCH(QStringList, written);
        QFETCH(bool, rawKept);
        codes->codes[u"o1_"_s + kGtinA] = empty ? QStringList() : testsupport::sampleCodes(kGtinA, 2);
        QDir().mkpath(kiz());
        if (failAfter >= 0)
            platform::testing::failWritesAfter(failAfter);
        const QDateTime now(QDate(2026, 3, 5), QTime(9, 7));
        const CodeDownload::Result r = CodeDownload::GetCodesSuz({u"oms-42"_s, u"stored-token"_s}, u"o1"_s,
                                                                 kGtinA, u"2"_s, kiz(), fileName, now);
        platform::testing::clearWriteFailure();
        QCOMPARE(r.code, 200);
        QCOMPARE(r.result, result.startsWith(u"KIZ/"_s) ? platform::homePath(result) : result);
        QCOMPARE(filesIn(kiz()), written);
        QCOMPARE(filesIn(platform::homeDir(), u"a.csv"_s), QStringList());
        const QString raw = u"order_o1_gtin_04600000000017_quantity_2_050326_0907.txt"_s;
        QCOMPARE(filesIn(platform::homeDir(), u"order_*"_s), rawKept ? QStringList{raw} : QStringList());
        if (rawKept) {
            // The answer exactly as the station sent it.
            nlohmann::ordered_json sent{{"omsId", "oms-42"},
                                        {"codes", nlohmann::ordered_json::array()},
                                        {"blockId", "block-o1_04600000000017"}};
            for (const QString& c : codes->codes.value(u"o1_"_s + kGtinA))
                sent["codes"].push_back(c.toStdString());
            QCOMPARE(fileBytes(platform::homePath(raw)), QByteArray::fromStdString(sent.dump()));
        }
        if (!written.isEmpty())
            QCOMPARE(KodFile::Read(kiz() + written.first()), testsupport::sampleCodes(kGtinA, 2));
    }

    // A code holding a line break (or any control character but the group separator)
    // would make two code lines of one: it is refused by name and nothing is written.
    void controlCharacterInCodeRefused_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("LF") << u"0104600000000017215abc\n0104600000000017215abd"_s
                            << u"0104600000000017215abc\\n0104600000000017215abd"_s;
        QTest::newRow("CR") << u"0104600000000017215abc\r93xy"_s << u"0104600000000017215abc\\r93xy"_s;
        QTest::newRow("NUL") << u"0104600000000017215abc"_s + QChar(0) + u"93xy"_s
                             << u"0104600000000017215abc\\x0093xy"_s;
    }
    void controlCharacterInCodeRefused()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        codes->codes[u"o1_"_s + kGtinA] = {u"0104600000000017215abz"_s + GS + u"93ab"_s, code};
        QDir().mkpath(kiz());
        const CodeDownload::Result r =
            CodeDownload::GetCodesSuz({u"oms-42"_s, u"stored-token"_s}, u"o1"_s, kGtinA, u"2"_s, kiz(),
                                      u"a.csv"_s, QDateTime::currentDateTime());
        QCOMPARE(r.result,
                 u"Error: Код маркировки содержит управляющий символ, коды не сохранены: "_s + shown);
        QCOMPARE(filesIn(kiz()), QStringList());
        QString error;
        QVERIFY(!KodFile::Save(kiz() + u"b.csv"_s, {code}, &error));
        QVERIFY(error.endsWith(shown));
        QCOMPARE(filesIn(kiz()), QStringList());
    }

    // An answer nested 80,000 deep is no answer: refused quickly, without recursing
    // once per level.
    void deeplyNestedAnswerRefused()
    {
        QFile deep(QStringLiteral(TEST_DATA_DIR "/hostile/json_deep_codes.json"));
        QVERIFY(deep.open(QIODevice::ReadOnly));
        const QByteArray answer = deep.readAll();
        testsupport::BoundedRun run;
        QCOMPARE(CodeDownload::CodeLines(answer), QStringList());
        TEXTORIAN_VERIFY_BOUNDED(run, 2000, 32);
    }

    // Names built from what the order station sends hold no separator and no "..".
    void fileNames_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("parts");   // ticked parts among "12", "14", "15"
        QTest::addColumn<QStringList>("row"); // order id, GTIN, name, 14, 15, 16
        QTest::addColumn<QString>("expected");
        const QStringList plain{u"o1"_s, kGtinA, u"N"_s, u"C"_s, u"S"_s, u""_s};
        QTest::newRow("lp: name and size ticked")
            << u"lp"_s << true << u"12 15"_s << plain << u"N, S_gtin_04600000000017_100 шт.csv"_s;
        QTest::newRow("lp: set without a name keeps the default")
            << u"lp"_s << true << u"12 14 15"_s
            << QStringList{u"o1"_s, kGtinA, u"  "_s, u"C"_s, u"S"_s, u"Набор"_s}
            << u"order_o1_gtin_04600000000017_quantity_100.csv"_s;
        QTest::newRow("lp: set with a name")
            << u"lp"_s << true << u"14"_s
            << QStringList{u"o1"_s, kGtinA, u"Комплект"_s, u"C"_s, u"S"_s, u"Набор"_s}
            << u"Комплект_gtin_04600000000017_100 шт.csv"_s;
        QTest::newRow("milk: all parts")
            << u"milk"_s << true << u""_s << QStringList{u"o1"_s, kGtinA, u"N"_s, u"P"_s, u"V"_s, u"F"_s}
            << u"100шт_V_F%_P_N.csv"_s;
        QTest::newRow("milk: no fat")
            << u"milk"_s << true << u""_s << QStringList{u"o1"_s, kGtinA, u"N"_s, u"P"_s, u"V"_s, u""_s}
            << u"100шт_V_P_N.csv"_s;
        QTest::newRow("toys: renaming off") << u"toys"_s << false << u"12 14 15"_s << plain
                                            << u"order_o1_gtin_04600000000017_quantity_100.csv"_s;
        QTest::newRow("grocery: always, blank parts left out")
            << u"grocery"_s << false << u""_s
            << QStringList{u"o1"_s, kGtinA, u"Сок: яблоко"_s, u" "_s, u"1 л"_s, u" "_s}
            << u"Сок_ яблоко, 1 л_gtin_04600000000017_100 шт.csv"_s;
        QTest::newRow("radio: set for internet shops")
            << u"radio"_s << true << u"14"_s
            << QStringList{u"o1"_s, kGtinA, u"Т"_s, u"B"_s, u"A"_s, u"Набор ИМ"_s}
            << u"Т_gtin_04600000000017_100 шт.csv"_s;
        QTest::newRow("hostile order id and name")
            << u"lp"_s << true << u"12"_s
            << QStringList{u"../../x"_s, u"46/../1"_s, u"..\\..\\etc"_s, u""_s, u""_s, u""_s}
            << u".-.-etc_gtin_46-.-1_100 шт.csv"_s;
        QTest::newRow("hostile order id, default name")
            << u"shoes"_s << false << u""_s
            << QStringList{u"../../x"_s, u"46/../1"_s, u""_s, u""_s, u""_s, u""_s}
            << u"order_.-.-x_gtin_46-.-1_quantity_100.csv"_s;
    }
    void fileNames()
    {
        QFETCH(QString, group);
        QFETCH(bool, rename);
        QFETCH(QString, parts);
        QFETCH(QStringList, row);
        QFETCH(QString, expected);
        platform::StringGrid g;
        g.setColCount(18);
        g.setRowCount(2);
        const std::pair<int, int> cols[] = {{1, 0}, {3, 1}, {12, 2}, {14, 3}, {15, 4}, {16, 5}};
        for (const auto& [col, i] : cols)
            g.setCells(col, 1, row[i]);
        g.setCells(4, 1, u"100"_s);
        g.setCells(9, 1, u"100"_s);
        const CodeDownload::NameParts p{rename, parts.contains(u"12"_s), parts.contains(u"14"_s),
                                        parts.contains(u"15"_s)};
        const QString name =
            CodeDownload::GroupFileName(g, group, p, CodeDownload::DefaultName(row[0], row[1], u"100"_s));
        QCOMPARE(name, expected);
        QVERIFY(CodeDownload::InsideFolder(name));
    }

    // Equal names get "(1)", "(2)" before ".csv"; 258 characters of folder and name are
    // allowed, 259 refused with the path message.
    void uniqueNamesAndPathLimit()
    {
        QDir().mkpath(kiz());
        platform::StringGrid g;
        QString tooLong;
        const QString first = CodeDownload::SaveCodesFile(g, u"lp"_s, {}, kiz(), u"a.csv"_s, {}, &tooLong);
        QCOMPARE(first, u"a.csv"_s);
        QVERIFY(KodFile::Save(kiz() + first, {u"x"_s}));
        const QString second = CodeDownload::SaveCodesFile(g, u"lp"_s, {}, kiz(), u"a.csv"_s, {}, &tooLong);
        QCOMPARE(second, u"a(1).csv"_s);
        QVERIFY(KodFile::Save(kiz() + second, {u"x"_s}));
        QCOMPARE(CodeDownload::SaveCodesFile(g, u"lp"_s, {}, kiz(), u"a.csv"_s, {}, &tooLong), u"a(2).csv"_s);
        QVERIFY(tooLong.isEmpty());

        const QString name258 = QString(258 - kiz().size() - 4, u'n') + u".csv"_s;
        QCOMPARE(CodeDownload::SaveCodesFile(g, u"lp"_s, {}, kiz(), name258, {}, &tooLong), name258);
        const QString name259 = u"m"_s + name258;
        QCOMPARE(CodeDownload::SaveCodesFile(g, u"lp"_s, {}, kiz(), name259, {}, &tooLong), QString());
        QCOMPARE(tooLong, u"Вы выбрали слишком длинный путь для сохранения заказов\r\n"
                          u"Сократите длину наименования папок по пути сохранения\r\n\r\n"_s +
                              kiz() + u"\r\n"_s + name259);
    }

    // "Подзаказ": the current row's codes into KIZ, the row marked received in both
    // grids, and on Yes the codes in the main grid with their tails and the session
    // window closed.
    void subOrderOpensTheCodes()
    {
        codes->codes[u"o1_"_s + kGtinA] = testsupport::sampleCodes(kGtinA, 3);
        SUZ_Form->show();
        fillOrders({{u"o1"_s, kGtinA}, {u"o2"_s, kGtinB}});
        SUZ_Form->cbViborKod->setCurrentIndex(1);
        SUZ_Form->sgZakaz->setRow(1);
        prompt->expectAnswer(ModalResult::Yes);
        orderTab()->btnGetKodeClick();

        const QString path = kiz() + u"order_o1_gtin_04600000000017_quantity_3.csv"_s;
        QVERIFY2(!prompt->requests().isEmpty(), qPrintable(SUZ_Form->lbErr->text()));
        QCOMPARE(prompt->requests().last().caption, u"Дальнейшие действия с кодами"_s);
        QCOMPARE(prompt->lastText(), u"Коды маркировки успешно сохранены в файл\r\n"_s + path +
                                         u"\r\n\r\nВы хотите продолжить работу с кодами?"_s);
        QCOMPARE(op->http().hits(u"GET"_s, u"/api/v3/codes"_s), 1);
        for (platform::StringGrid* g : {SUZ_Form->sgZakaz, SUZ_Form->sgZakazShad}) {
            QCOMPARE(g->Cells(6, 1), u"Получен"_s);
            QCOMPARE(g->Cells(8, 1), u"3"_s);
            QCOMPARE(g->Cells(9, 1), u"0"_s);
            QCOMPARE(g->Cells(6, 2), u"Активен"_s);
        }
        const platform::StringGrid& kod = *MainParts->sgKod;
        QCOMPARE(kod.RowCount(), 3);
        const QStringList sent = testsupport::sampleCodes(kGtinA, 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(kod.Cells(0, i), QString::number(i + 1));
            QCOMPARE(kod.Cells(1, i) + kod.Cells(2, i), sent[i]);
            QVERIFY(kod.Cells(2, i).startsWith(GS));
        }
        QCOMPARE(MainParts->sBarPanel1->text(), path);
        QVERIFY(!SUZ_Form->isVisible());
    }

    // A failed connection check stops the download: nothing is fetched.
    void failedConnectionCheckStops()
    {
        codes->codes[u"o1_"_s + kGtinA] = testsupport::sampleCodes(kGtinA, 3);
        SUZ_Form->show();
        fillOrders({{u"o1"_s, kGtinA}});
        SUZ_Form->cbViborKod->setCurrentIndex(1);
        SUZ_Form->sgZakaz->setRow(1);
        station->setRefuseAll(true);
        orderTab()->btnGetKodeClick();
        QVERIFY2(SUZ_Form->lbErr->text().startsWith(u"Ошибка проверки ("_s),
                 qPrintable(SUZ_Form->lbErr->text()));
        QCOMPARE(op->http().hits(u"GET"_s, u"/api/v3/codes"_s), 0);
        QCOMPARE(filesIn(kiz()), QStringList());
    }

    // "Все коды" in group lp: every active row, sets apart; the merged copy holds the
    // set codes first; the ordinary codes fill the main grid, the set codes go to the
    // sets grid. A refused row asks whether to go on.
    void allCodesWithSets()
    {
        codes->codes[u"o1_"_s + kGtinA] = testsupport::sampleCodes(kGtinA, 2);
        codes->codes[u"o2_"_s + kGtinB] = testsupport::sampleCodes(kGtinB, 2, 500);
        codes->refuseCodes << u"o3_04600000000031"_s;
        testsupport::OrderLine set{u"o2"_s, kGtinB};
        set.kind = u"Набор"_s;
        set.name = u"Комплект"_s;
        testsupport::OrderLine closed{u"o4"_s, u"04600000000048"_s};
        closed.status = u"Закрыт"_s;
        fillOrders({{u"o1"_s, kGtinA}, closed, {u"o3"_s, u"04600000000031"_s}, set});
        QStringList setCodes;
        ShowSetCodes = [&setCodes](const QStringList& lines) { setCodes = lines; };
        SUZ_Form->cbViborKod->setCurrentIndex(2);
        prompt->expectAnswer(ModalResult::Yes); // go on after the refused row
        prompt->expectAnswer(ModalResult::Yes); // open the codes
        orderTab()->btnGetKodeClick();

        QCOMPARE(prompt->requests().at(0).caption, u"Ошибка получения кодов"_s);
        QCOMPARE(prompt->texts().at(0), u"ОШИБКА 400\r\nError: Заказ не найден\r\nПродолжить получение?"_s);
        QCOMPARE(prompt->lastText(), u"Все заказы успешно сохранены\r\nВсего создано файлов 2 шт.\r\n\r\n"
                                     u"Вы хотите продолжить работу с кодами?"_s);
        QCOMPARE(column(6), (QStringList{u"Получен"_s, u"Закрыт"_s, u"Активен"_s, u"Получен"_s}));
        QCOMPARE(filesIn(kiz()), (QStringList{u"order_o1_gtin_04600000000017_quantity_3.csv"_s,
                                              u"Комплект_gtin_04600000000024_3 шт.csv"_s}));
        const QStringList logs = filesIn(platform::homePath(u"Logs"_s), u"AllCode_"_s + kInn + u"_*.txt"_s);
        QCOMPARE(logs.size(), 1);
        QCOMPARE(KodFile::Read(platform::homePath(u"Logs/"_s + logs.first())),
                 testsupport::sampleCodes(kGtinB, 2, 500) + testsupport::sampleCodes(kGtinA, 2));
        QCOMPARE(setCodes, testsupport::sampleCodes(kGtinB, 2, 500));
        QCOMPARE(MainParts->sgKod->RowCount(), 2);
        QCOMPARE(MainParts->sgKod->Cells(1, 0),
                 testsupport::sampleCodes(kGtinA, 1).first().section(GS, 0, 0));
    }

    // "Все коды" with only set rows: their codes fill the main grid. "Заказ": only the
    // rows of the current row's order.
    void setsAloneAndOneOrder_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("all codes, sets only") << 2;
        QTest::newRow("one order") << 0;
    }
    void setsAloneAndOneOrder()
    {
        QFETCH(int, mode);
        testsupport::OrderLine a{u"o1"_s, kGtinA}, b{u"o1"_s, kGtinB}, other{u"o2"_s, u"04600000000031"_s};
        if (mode == 2)
            a.kind = b.kind = a.name = b.name = u"Набор"_s;
        fillOrders({a, other, b});
        if (mode == 2)
            SUZ_Form->sgZakaz->setCells(6, 2, u"Отклонен"_s);
        bool setsShown = false;
        ShowSetCodes = [&setsShown](const QStringList&) { setsShown = true; };
        SUZ_Form->cbViborKod->setCurrentIndex(mode);
        SUZ_Form->sgZakaz->setRow(1);
        prompt->expectAnswer(ModalResult::Yes);
        orderTab()->btnGetKodeClick();
        QCOMPARE(op->http().hits(u"GET"_s, u"/api/v3/codes"_s), 2);
        QCOMPARE(column(6).at(1), mode == 2 ? u"Отклонен"_s : u"Активен"_s);
        QCOMPARE(MainParts->sgKod->RowCount(), 6);
        QVERIFY(!setsShown);
        QCOMPARE(filesIn(platform::homePath(u"Logs"_s), u"AllCode_*"_s).size(), 1);
    }

    // The repeated download saves each block under the "duble" name made unique and
    // opens each on Yes; an empty block stops the run, keeps the files before it and
    // says which block failed; a sub-order without blocks is refused at once.
    void repeatedDownloadByBlocks()
    {
        const QString key = u"o1_"_s + kGtinA;
        codes->blocks[key] = {testsupport::sampleCodes(kGtinA, 2), testsupport::sampleCodes(kGtinA, 1, 9),
                              QStringList()};
        testsupport::OrderLine line{u"o1"_s, kGtinA};
        line.available = u"0"_s;
        SUZ_Form->show();
        fillOrders({line, {u"o2"_s, kGtinB}});
        prompt->expectAnswer(ModalResult::Yes);
        prompt->expectAnswer(ModalResult::Yes);
        orderTab()->btnGetKodeTwiseClick();

        const QString name = u"order_o1_gtin_04600000000017_quantity_3duble"_s;
        QCOMPARE(filesIn(kiz()), (QStringList{name + u"(1).csv"_s, name + u".csv"_s}));
        QCOMPARE(KodFile::Read(kiz() + name + u".csv"_s), testsupport::sampleCodes(kGtinA, 2));
        QCOMPARE(KodFile::Read(kiz() + name + u"(1).csv"_s), testsupport::sampleCodes(kGtinA, 1, 9));
        QCOMPARE(prompt->texts().at(0),
                 u"Коды маркировки успешно сохранены в файл\r\n"_s + kiz() + name +
                     u".csv\r\n\r\nВы хотите продолжить с ними работу прямо сейчас?"_s);
        QCOMPARE(prompt->lastText(), u"Пришел пустой ответ от СУЗ. Попробуйте снова"_s);
        QCOMPARE(SUZ_Form->lbErr->text(), u"Блок 3 из 3 не получен"_s);
        QCOMPARE(op->http().hits(u"GET"_s, u"/api/v3/order/codes/retry"_s), 3);
        QCOMPARE(op->http().last().query, u"omsId=oms-42&orderId=o1&gtin=04600000000017&blockId=b3"_s);
        // The second block's codes are in the main grid.
        QCOMPARE(MainParts->sgKod->RowCount(), 1);

        prompt->clearRecord();
        SUZ_Form->sgZakaz->setRow(2);
        orderTab()->btnGetKodeTwiseClick();
        QCOMPARE(prompt->texts(), QStringList{u"Скачать повторно КМ из этого заказа невозможно"_s});
        QCOMPARE(op->http().last().path, u"/api/v3/order/codes/blocks"_s);
    }

    // The download's subfolder is named from the user, the INN and the date; what the
    // user typed there cannot lead out of the folder.
    void subfolder()
    {
        for (const auto* key : {&OrdersSettings::DownloadMyFolder, &OrdersSettings::SuzFileName,
                                &OrdersSettings::SuzFileInn, &OrdersSettings::DownloadFileDate})
            AppSettings::write(*key, u"1"_s);
        MainParts->edPolz->setText(u" ООО \"Ромашка\" "_s);
        MainParts->INN_CZ->setText(u"../7701"_s);
        QString name, folder;
        orderTab()->GetSaveFolder(name, folder);
        const QString today = QDate::currentDate().toString(u"dd.MM.yyyy"_s);
        QCOMPARE(folder, kiz() + u"ООО  Ромашка_.-7701_"_s + today + u"/"_s);
        QVERIFY(QDir(folder).exists());
        QVERIFY(QDir(platform::homePath(u"Logs"_s)).exists());
        QCOMPARE(AppSettings::read(OrdersSettings::SuzInitialDir), kiz());
    }

    // The save dialog in "Подзаказ": the typed name is used (made unique); the chosen
    // folder is remembered; a cancelled dialog asks nothing of the station.
    void saveDialog()
    {
        AppSettings::write(OrdersSettings::SuzMyDir, u"1"_s);
        codes->codes[u"o1_"_s + kGtinA] = testsupport::sampleCodes(kGtinA, 3);
        fillOrders({{u"o1"_s, kGtinA}});
        const QString folder = home->file(u"out"_s);
        QDir().mkpath(folder);
        QVERIFY(KodFile::Save(folder + u"/мои коды.csv"_s, {u"old"_s}));
        SUZ_Form->cbViborKod->setCurrentIndex(1);
        prompt->expectCancel();
        orderTab()->btnGetKodeClick();
        QCOMPARE(op->http().hits(u"GET"_s, u"/api/v3/codes"_s), 0);

        prompt->expectFile(folder + u"/мои коды.csv"_s);
        prompt->expectAnswer(ModalResult::No);
        orderTab()->btnGetKodeClick();
        QCOMPARE(KodFile::Read(folder + u"/мои коды(1).csv"_s), testsupport::sampleCodes(kGtinA, 3));
        QCOMPARE(AppSettings::read(OrdersSettings::SuzInitialDir), folder + u"/"_s);
        // The first dialog starts in the program folder and proposes no name.
        QCOMPARE(prompt->requests().at(0).directory, platform::homeDir());
        QCOMPARE(prompt->requests().at(0).fileName, QString());

        // In the other modes it starts in the folder chosen last and proposes the
        // placeholder name.
        prompt->clearRecord();
        SUZ_Form->cbViborKod->setCurrentIndex(2);
        prompt->expectCancel();
        orderTab()->btnGetKodeClick();
        QCOMPARE(prompt->requests().at(0).directory, folder + u"/"_s);
        QCOMPARE(prompt->requests().at(0).fileName,
                 u"Название будет из настроек ( не пытайтесь его менять! )"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestCodeDownload)
#include "tst_codedownload.moc"
