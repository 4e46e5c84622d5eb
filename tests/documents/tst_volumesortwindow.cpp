/*
 * Drives the main form m through its buttons in a signed-in session and checks the grids, the
 * recorded messages, the saved files and the requests that reached the fake operator. init starts
 * a session and registers the warehouse and product routes before each slot, and cleanup ends it.
 * A volume-sort slot usually signs in with start, turns the mode on with modeOn, clicks a button
 * and reads sgOSU. Answers to dialogs and file choices must be queued in prompt before the click
 * that opens them. The fakes read shared data objects, which a slot changes to get the next
 * answer.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "catalogue/core/InfoRD.h"
#include "catalogue/core/PermitReport.h"
#include "common/Shoes.h"
#include "documents/DocumentWindowFixture.h"
#include "documents/DocumentsSettings.h"
#include "documents/VolumeSort.h"
#include "operator/SUZ_Form.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/FakeWarehouse.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using platform::ModalResult;

namespace {

// Also part of the GTIN list's file name, Gtin_chemistry_<this number>.txt in gtinList.
const QString kOrg = u"7707083893"_s;
// The name used to sign in and shown in messages. The services use a short code for the same
// group, here "chemistry"; modeSwitch_data pairs the two.
const QString kChemistry = u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s;
const QString kBio = u"БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"_s;
const QString kGel = u"04600000000011"_s, kPowder = u"04600000000028"_s, kPills = u"04600000000035"_s;
// Ends in a space, because the group's name follows directly.
const QString kNoBalance = u"На складе отсутствуют остатки по товарной группе "_s;
// Serves both as the key of the fake register's entry and as the number typed into the form.
const QString kPermit = u"ЕАЭС RU С-RU.АБ12.В.00123/24"_s;

using testsupport::screenshot;

using testsupport::whenModal;

} // namespace

// The volume-sort panel, the permit-document table and the act conversion in the
// program: the mode switch with its reasons, the grid filled from the fake's virtual
// warehouse, the GTIN list, workbooks (written and read back with openpyxl) and the
// code grid, the withdrawal of the grid's quantities taken by the fake operator, the
// permit lookups against the fake register, and the act turned into text.
class TestVolumeSortWindow : public QObject, protected testsupport::DocumentWindowFixture
{
    Q_OBJECT

    std::shared_ptr<testsupport::WarehouseData> warehouse;
    // Held jointly with the routes of the fake operator, so changing the data changes the next
    // answer without registering the routes again. bodies keeps the received request bodies, the
    // latest one last.
    std::shared_ptr<testsupport::ProductData> products;

    // The record is cleared after signing in, so that texts() and lastText() report what the slot
    // itself caused. warehouseFill relies on this when it expects no message at all.
    void start(const QString& group)
    {
        signIn(kOrg, group);
        prompt->clearRecord();
    }
    // setChecked changes the state without emitting clicked, so the click handler is called by
    // hand.
    void modeOn()
    {
        m->cbOSU->setChecked(true);
        m->cbOSUClick();
    }
    QStringList items(QComboBox* box) const
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Cut to the first cols cells, since the grid can be wider than the part under test.
    QStringList row(int r, int cols) const { return m->sgOSU->Rows(r).mid(0, cols); }
    // Opens the settings file anew on each call, so what is checked is what was really saved.
    QString setting(const AppSettings::Key& key) const
    {
        MyIniFiles::TIniFile ini(platform::settingsFile());
        return AppSettings::read(ini, key);
    }
    // A failed Python run gives a warning and an empty object, and the test then fails at the
    // first value it compares.
    QJsonObject workbook(const QString& path)
    {
        QString error;
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {path}, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return doc.object();
    }
    // The rows travel to the script as one JSON argument. The path is returned even if the script
    // fails; the warning then explains why the program cannot open the file.
    QString writeTable(const QString& name, const json& rows)
    {
        const QString path = home->file(name);
        QString error;
        testsupport::runPython(u"volumesort/write_table.py"_s, {path, QString::fromStdString(rows.dump())},
                               &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return path;
    }
    // toString gives an empty text for a null or a number, so comparing with "1" also requires the
    // script to deliver the cell as a string.
    static QStringList texts(const QJsonValue& rows, int r)
    {
        QStringList out;
        for (const QJsonValue& v : rows.toArray()[r].toArray())
            out << v.toString();
        return out;
    }

private slots:
    void init()
    {
        // The routes below need op, which the session provides; if the session does not start,
        // QVERIFY leaves init at once.
        QVERIFY(startSignedSession());
        warehouse = std::make_shared<testsupport::WarehouseData>();
        testsupport::addWarehouseRoutes(*op, warehouse);
        products = std::make_shared<testsupport::ProductData>();
        products->permits.insert(kPermit, testsupport::CardStore::fixture(u"permit"_s));
        testsupport::addProductRoutes(*op, products);
    }
    void cleanup()
    {
        // The hook is static and outlives the slot. gtinList stores lambdas in it that refer to a
        // local counter, so it has to be reset, also after a failed test; QtTest runs cleanup then
        // too.
        TVolumeSortPart::requestGtinList = nullptr;
        endSignedSession();
        // The window belongs to the session that has just ended, so the pointer must not be
        // carried into the next slot.
        m = nullptr;
    }

    // The shipment tab's switch turns the mode on with the group's volume-sort reasons;
    // the withdrawal's switch follows it, and off puts the group's reasons back.
    void modeSwitch_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::newRow("chemistry") << kChemistry << u"chemistry"_s;
        QTest::newRow("bio") << kBio << u"bio"_s;
    }
    void modeSwitch()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        start(group);
        // Noted before the mode is on, as the list to be restored when it goes off.
        const QStringList groupReasons = items(m->cbPrichina);
        modeOn();
        QVERIFY(m->cboxOSU->isChecked());
        // isVisibleTo(m) asks whether the panel would show if the main window did, so the result
        // does not depend on the window being on the screen.
        QVERIFY(m->pOSU->isVisibleTo(m));
        QCOMPARE(items(m->cbPrichina), VolumeSort::reasonsOf(code));
        // The list was refilled, so the first reason has to be selected again.
        QCOMPARE(m->cbPrichina->currentIndex(), 0);
        // The XML withdrawal is not available while the mode is on.
        QVERIFY(!m->sbVivodXml->isEnabled());
        m->cbOSU->setChecked(false);
        m->cbOSUClick();
        QVERIFY(!m->cboxOSU->isChecked());
        QVERIFY(!m->pOSU->isVisibleTo(m));
        QCOMPARE(items(m->cbPrichina), groupReasons);
    }

    // Codes of two GTINs (three and two) and a package code become three rows, which
    // the withdrawal sends as "LK_GTIN_RECEIPT".
    void codesWithdrawnByQuantity()
    {
        // Group "bio" has the correction as its single volume-sort reason, so it is already
        // selected when the withdrawal is sent.
        start(kBio);
        modeOn();
        // The codes of the two GTINs are mixed, so the rows below come out right only if equal
        // keys are brought together first.
        const QStringList codes{u"01"_s + kGel + u"21AAA1"_s,    u"01"_s + kPowder + u"21BBB1"_s,
                                u"01"_s + kGel + u"21AAA2"_s,    u"146000000000000016"_s,
                                u"01"_s + kPowder + u"21BBB2"_s, u"01"_s + kGel + u"21AAA3"_s};
        m->sgKod->setColCount(3);
        // sgKod has no titles row here: the codes begin in row 0, in column 1.
        m->sgKod->setRowCount(int(codes.size()));
        for (int r = 0; r < codes.size(); ++r)
            m->sgKod->setRows(r, {QString::number(r + 1), codes[r]});
        // The cells were set from code, so the state of the buttons is recomputed by hand. click()
        // on a disabled button does nothing, and the test would then fail on an empty grid.
        m->refreshCommandState();
        QVERIFY(m->sbKmOsu->isEnabled());
        m->sbKmOsu->click();
        // Titles plus three keys. The gel has the codes AAA1, AAA2 and AAA3 and gets quantity 3,
        // the powder 2, and the package code 1 under its full text.
        QCOMPARE(m->sgOSU->RowCount(), 4);
        QCOMPARE(row(0, 3), (QStringList{u"№"_s, u"Количество"_s, u"GTIN"_s}));
        QCOMPARE(row(1, 3), (QStringList{u"1"_s, u"3"_s, kGel}));
        QCOMPARE(row(2, 3), (QStringList{u"2"_s, u"2"_s, kPowder}));
        QCOMPARE(row(3, 3), (QStringList{u"3"_s, u"1"_s, u"146000000000000016"_s}));
        QVERIFY(m->sbDelString->isVisibleTo(m));
        QVERIFY(!m->sbVivodXml->isEnabled());
        screenshot(m, u"volumesort_codes.png"_s);

        QCOMPARE(m->cbPrichina->currentText(), u"Корректировка остатков (ОСУ)"_s);
        m->DocVivod->setText(u"7"_s);
        m->edNameDoc->setText(u"Акт"_s);
        m->DateSpisan->setDate(QDate(2026, 11, 30));
        // Two boxes come up during the withdrawal, and the answers are used in this order: OK,
        // then Cancel. They are queued first because the boxes are modal and sbVivodClick does not
        // return until they are answered.
        prompt->expectAnswer(ModalResult::OK);
        prompt->expectAnswer(ModalResult::Cancel);
        m->sbVivodClick();
        const auto taken = op->takenDocuments();
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken[0].type, u"LK_GTIN_RECEIPT"_s);
        const json doc = json::parse(taken[0].document.toStdString());
        // The reason chosen in the form, the correction of balances, is sent under this code.
        QCOMPARE(doc.value("action", std::string()), std::string("BALANCE_CORRECTION"));
        // The quantities are strings, and the package code goes into "gtin" like any other key.
        const json expected = json::array({json{{"gtin", kGel.toStdString()}, {"gtin_quantity", "3"}},
                                           json{{"gtin", kPowder.toStdString()}, {"gtin_quantity", "2"}},
                                           json{{"gtin", "146000000000000016"}, {"gtin_quantity", "1"}}});
        // Comparing the dumps as text also checks the order of the keys and "3" against 3;
        // ordered_json keeps the keys as they were received.
        QCOMPARE(QString::fromStdString(doc["products"].dump()), QString::fromStdString(expected.dump()));

        // Deleting rows renumbers them; the last row empties the grid.
        m->sgOSU->setRow(1);
        // Removes the current row, the gel, and the powder moves up to number 1. The next two
        // clicks set no row, so the selection has to stay on a data row after each removal.
        m->sbDelString->click();
        QCOMPARE(row(1, 3), (QStringList{u"1"_s, u"2"_s, kPowder}));
        m->sbDelString->click();
        m->sbDelString->click();
        QCOMPARE(m->sgOSU->RowCount(), 1);
        QVERIFY(!m->sbDelString->isVisibleTo(m));
    }

    // The warehouse's balances with the product information of the current group.
    void warehouseFill()
    {
        // The pills stand between the two chemistry products, so dropping them shows that the rows
        // after them move up and are renumbered.
        warehouse->balances = {{kGel, 12}, {kPills, 4}, {kPowder, 30}};
        products->infos.insert(
            kGel, testsupport::productInfo(u"chemistry"_s, kGel, u"Гель \"Свежесть\""_s,
                                           json{{"babyFoodProduct", true}, {"volumeWeight", 500}}));
        products->infos.insert(kPowder, testsupport::productInfo(u"chemistry"_s, kPowder, u"Порошок"_s,
                                                                 json{{"babyFoodProduct", false}}));
        // The balance itself has no group; it is learnt from this answer, which is why the pills
        // are asked about and then dropped.
        products->infos.insert(kPills, testsupport::productInfo(u"bio"_s, kPills, u"Витамины"_s));
        start(kChemistry);
        modeOn();
        m->sbSkladOSU->click();
        // A successful fill shows no message.
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(m->sgOSU->RowCount(), 3);
        QCOMPARE(m->sgOSU->FixedRows(), 1);
        QCOMPARE(m->sgOSU->FixedCols(), 1);
        // The warehouse fill titles the first column "N", while the other ways to fill the grid
        // use "№".
        QCOMPARE(row(0, 4), (QStringList{u"N"_s, u"Количество"_s, u"GTIN"_s, u"Наименование"_s}));
        QCOMPARE(row(1, 4), (QStringList{u"1"_s, u"12"_s, kGel, u"Гель \"Свежесть\""_s}));
        QCOMPARE(row(2, 4), (QStringList{u"2"_s, u"30"_s, kPowder, u"Порошок"_s}));
        // Column 11 belongs to babyFoodProduct and column 6 to volumeWeight, counted as in the
        // merge test, with the information starting at column 3.
        QCOMPARE(m->sgOSU->Cells(11, 0), u"Для детского питания"_s);
        QCOMPARE(m->sgOSU->Cells(11, 1), u"ДА"_s);
        QCOMPARE(m->sgOSU->Cells(11, 2), u"НЕТ"_s);
        QCOMPARE(m->sgOSU->Cells(6, 1), u"500"_s);
        // No product has a brand: its column stays hidden and untitled.
        QCOMPARE(m->sgOSU->ColWidths(4), -1);
        QCOMPARE(m->sgOSU->Cells(4, 0), QString());
        QVERIFY(m->pSearchOsu->isVisibleTo(m));
        const QByteArray asked = products->bodies.last();
        // One request carries the GTINs of all balances, in the order of the warehouse answer and
        // before anything is filtered by group. The comparison is byte for byte, without spaces.
        QCOMPARE(asked, QByteArray("{\"gtins\":[\"04600000000011\",\"04600000000035\",\"04600000000028\"]}"));
        screenshot(m, u"volumesort_warehouse.png"_s);

        // One balance gets the titles and the fixed row and column as well.
        warehouse->balances = {{kPowder, 1}};
        // The second fill replaces the first: two data rows become one, and nothing of the gel
        // remains.
        m->sbSkladOSU->click();
        QCOMPARE(m->sgOSU->RowCount(), 2);
        QCOMPARE(m->sgOSU->FixedRows(), 1);
        QCOMPARE(row(0, 4), (QStringList{u"N"_s, u"Количество"_s, u"GTIN"_s, u"Наименование"_s}));
        QCOMPARE(row(1, 4), (QStringList{u"1"_s, u"1"_s, kPowder, u"Порошок"_s}));

        // Only another group's balances: the grid is emptied and the group named.
        warehouse->balances = {{kPills, 4}};
        // The product information arrives but none of it is for this group, which is the NoneLeft
        // outcome of the merge. The grid shrinks to a single cell.
        m->sbSkladOSU->click();
        QCOMPARE(prompt->lastText(), kNoBalance + kChemistry);
        QCOMPARE(m->sgOSU->RowCount(), 1);
        QCOMPARE(m->sgOSU->ColCount(), 1);
    }

    // What goes wrong leaves the grid as far as it was filled, with a message.
    void warehouseFailures()
    {
        warehouse->balances = {{kGel, 12}};
        products->infos.insert(kGel, testsupport::productInfo(u"chemistry"_s, kGel, u"Гель"_s));
        start(kChemistry);
        modeOn();
        // A good fill first, so that the failures after it have a row to preserve.
        m->sbSkladOSU->click();
        QCOMPARE(m->sgOSU->RowCount(), 2);
        const QStringList filled = m->sgOSU->Rows(1);

        // The operator refuses: the message joins the status and the text, and the grid is not
        // touched.
        warehouse->refusalStatus = 403;
        warehouse->refusalMessage = u"Нет доступа к складу"_s;
        m->sbSkladOSU->click();
        QCOMPARE(prompt->lastText(), u"Ошибка (403) Нет доступа к складу"_s);
        QCOMPARE(m->sgOSU->Rows(1), filled);

        // Zero switches the refusal off; raw then replaces the body of the warehouse's answer.
        warehouse->refusalStatus = 0;
        warehouse->raw = "<html>Bad gateway</html>";
        m->sbSkladOSU->click();
        // A body that is not JSON is reported as unreadable and leaves the old rows, unlike the
        // next case.
        QCOMPARE(prompt->lastText(), u"Ответ сервера честного знака не удалось прочитать"_s);
        QCOMPARE(m->sgOSU->Rows(1), filled);

        // A warehouse answer without balances.
        warehouse->raw = "{\"total\":0}";
        // A readable object without "balances" means an empty warehouse, so the old rows are
        // removed and just the titles row remains.
        m->sbSkladOSU->click();
        QCOMPARE(prompt->lastText(), kNoBalance + kChemistry);
        QCOMPARE(m->sgOSU->RowCount(), 1);

        // The product information refused or empty: the quantities and GTINs stay.
        warehouse->raw.clear();
        // A fixed reply for this path takes the place of the product route. Its error_message is
        // shown after the status, with a full stop and two spaces, unlike the warehouse message.
        op->http().reply(u"POST"_s, u"/api/v4/true-api/product/info"_s, 500,
                         "{\"error_message\":\"Сервис недоступен\"}");
        m->sbSkladOSU->click();
        QCOMPARE(prompt->lastText(), u"Ошибка (500).  Сервис недоступен"_s);
        // The quantity and the GTIN were written before the product request, so they survive its
        // failure with an empty name.
        QCOMPARE(row(1, 4), (QStringList{u"1"_s, u"12"_s, kGel, QString()}));
        // The request succeeds but brings no products: another message, the same grid.
        op->http().reply(u"POST"_s, u"/api/v4/true-api/product/info"_s, 200, "{\"results\":[]}");
        m->sbSkladOSU->click();
        QCOMPARE(prompt->lastText(), u"Сервер честного знака не вернул сведения о товарах"_s);
        QCOMPARE(row(1, 4), (QStringList{u"1"_s, u"12"_s, kGel, QString()}));
    }

    // The GTIN list: quoted fields with ";" inside, "”" as a double quote, a column for
    // the quantity in front of the GTIN, empty columns hidden.
    void gtinList()
    {
        start(kChemistry);
        modeOn();
        // Missing: the card request runs, then the error box.
        int requests = 0;
        // The hook takes the place of the request that creates the list file. This one just
        // counts, so the file is still missing afterwards and the error box follows.
        TVolumeSortPart::requestGtinList = [&requests] { ++requests; };
        m->sbMyGtin->click();
        QCOMPARE(requests, 1);
        QCOMPARE(prompt->lastText(), u"Ваша организация не зарегистрировала ни одного GTIN"_s);
        QCOMPARE(m->sgOSU->RowCount(), 1);

        // Covers the parsing of fields: a ";" inside quotes does not split, a doubled quote
        // becomes one, and the last field of the second row has no quotes at all.
        const QString list = u"\"№\";\"GTIN\";\"Наименование\";\"Тип карточки\"\r\n"
                             u"\"1\";\"04600000000011\";\"Гель ”Свежесть”; 500 мл\";\"Опубликована\"\r\n"
                             u"\"2\";\"04600000000028\";\"Порошок \"\"Снег\"\"\";Черновик\r\n"_s;
        // Writes the file before it returns, because the button reads the list right after the
        // hook. list is captured by value; requests is a reference to the local counter.
        TVolumeSortPart::requestGtinList = [this, &requests, list] {
            ++requests;
            home->write(u"Gtin_chemistry_"_s + kOrg + u".txt"_s, platform::toCp1251(list));
        };
        m->sbMyGtin->click();
        QCOMPARE(requests, 2);
        QCOMPARE(m->sgOSU->RowCount(), 3);
        // The four columns of the file become five: "Количество" is inserted at index 1, between
        // the number and the GTIN, and left empty in the rows.
        QCOMPARE(row(0, 5),
                 (QStringList{u"№"_s, u"Количество"_s, u"GTIN"_s, u"Наименование"_s, u"Тип карточки"_s}));
        QCOMPARE(row(1, 5),
                 (QStringList{u"1"_s, QString(), kGel, u"Гель \"Свежесть\"; 500 мл"_s, u"Опубликована"_s}));
        QCOMPARE(row(2, 5), (QStringList{u"2"_s, QString(), kPowder, u"Порошок \"Снег\""_s, u"Черновик"_s}));
        QVERIFY(m->sgOSU->ColWidths(4) > 20);
        // Column 4 has values and is sized to them; column 5 has none and is hidden.
        QCOMPARE(m->sgOSU->ColWidths(5), -1);
        // The file is there now: no request.
        m->sbMyGtin->click();
        QCOMPARE(requests, 2);

        // A typed INN that is no number names no file.
        m->INN_CZ->setText(u"../7707083893"_s);
        m->sbMyGtin->click();
        // The same message as for a missing list, although the list of the signed-in organisation
        // is still on the disk.
        QCOMPARE(prompt->lastText(), u"Ваша организация не зарегистрировала ни одного GTIN"_s);
    }

    // A workbook in, the grid out as a workbook, and the empty grid's template.
    void workbooks()
    {
        start(kChemistry);
        modeOn();
        // The null becomes a cell without a GTIN, so the third row is dropped and the powder gets
        // number 2.
        const QString in =
            writeTable(u"in/osu.xlsx"_s, json::array({json::array({"Количество", "GTIN", "Наименование"}),
                                                      json::array({"2", kGel.toStdString(), "Гель ”А”"}),
                                                      json::array({"5", nullptr, "без GTIN"}),
                                                      json::array({"1", kPowder.toStdString(), "Порошок"})}));
        // Queued before the click, since the file dialog opens within it.
        prompt->expectFile(in);
        m->sbOpenXls->click();
        // The folder of the chosen file is remembered in the settings, without the file name.
        QCOMPARE(setting(DocumentsSettings::PathOSU), QFileInfo(in).absolutePath());
        QCOMPARE(m->sgOSU->RowCount(), 3);
        QCOMPARE(row(0, 4), (QStringList{u"№"_s, u"Количество"_s, u"GTIN"_s, u"Наименование"_s}));
        QCOMPARE(row(1, 4), (QStringList{u"1"_s, u"2"_s, kGel, u"Гель \"А\""_s}));
        QCOMPARE(row(2, 4), (QStringList{u"2"_s, u"1"_s, kPowder, u"Порошок"_s}));

        const QString out = home->file(u"out.xlsx"_s);
        // The name is chosen without an extension, and the file is expected under out.xlsx.
        prompt->expectFile(home->file(u"out"_s));
        m->sbSaveGtinXls->click();
        QJsonObject sheet = workbook(out)[u"sheets"_s].toArray()[0].toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Список ГТИН"_s);
        // Saving leaves out the number column, the reverse of loading, which adds it. A saved
        // workbook can therefore be loaded again.
        QCOMPARE(texts(sheet[u"rows"_s], 0), (QStringList{u"Количество"_s, u"GTIN"_s, u"Наименование"_s}));
        QCOMPARE(texts(sheet[u"rows"_s], 2), (QStringList{u"1"_s, kPowder, u"Порошок"_s}));
        // The titles are bold and centred; the data below them is not bold.
        QVERIFY(sheet[u"a1"_s][u"bold"_s].toBool() && sheet[u"a1"_s][u"centre"_s].toBool());
        QVERIFY(!sheet[u"a2"_s][u"bold"_s].toBool());
        QCOMPARE(sheet[u"b2"_s][u"border"_s].toArray().first().toString(), u"thin"_s);
        // toVariant lets the value match whether the script delivers it as a number or as text.
        QCOMPARE(sheet[u"paper"_s].toVariant().toString(), u"9"_s);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);

        // The empty grid saves the template and stays empty.
        m->sbClearZ->click();
        const QString tpl = home->file(u"template.xlsx"_s);
        prompt->expectFile(tpl);
        m->sbSaveGtinXls->click();
        QCOMPARE(m->sgOSU->RowCount(), 1);
        sheet = workbook(tpl)[u"sheets"_s].toArray()[0].toObject();
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        // The template has the two columns needed to fill the grid; the name column seen above is
        // absent.
        QCOMPARE(texts(rows, 0), (QStringList{u"Количество"_s, u"GTIN"_s}));
        // The empty rows are there with their borders.
        QCOMPARE(sheet[u"b2"_s][u"border"_s].toArray().first().toString(), u"thin"_s);

        // A file that is no workbook: the message, the grid as it was.
        prompt->expectFile(in);
        // Loads the good workbook again so that there are three rows for the failed load to leave
        // alone.
        m->sbOpenXls->click();
        const QString bad = home->write(u"bad.xlsx"_s, "not a workbook");
        prompt->expectFile(bad);
        m->sbOpenXls->click();
        QCOMPARE(prompt->lastText(), u"Ошибка! Не удалось открыть файл с заказом\r\nФайл "_s + bad +
                                         u" не является книгой xlsx"_s);
        QCOMPARE(m->sgOSU->RowCount(), 3);
    }

    // The permit-document table saved as a template, read back with openpyxl, and a
    // filled template of 20 columns loaded into 15.
    void permitTemplate()
    {
        start(u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s);
        // Sets up by hand the state in which the permit table is open: its tab, its panel shown
        // and pDopVvod hidden. The close button at the end has to undo the last two.
        m->PageControl1->setCurrentWidget(m->tsIntroduse);
        m->pTabGtin->show();
        m->pDopVvod->hide();
        platform::StringGrid* g = m->sgRd;
        g->setRows(0, {u"ГТИН"_s, u"Вид разрешительного документа"_s, u"Номер РД"_s, u"Дата выдачи РД"_s});
        g->setRows(1, {kGel, u"Сертификат соответствия"_s, kPermit, u"05.03.2024"_s});
        const QString saved = home->file(u"rd.xlsx"_s);
        prompt->expectFile(home->file(u"rd"_s));
        m->sbSaveShablonRD->click();
        const QJsonObject sheet = workbook(saved)[u"sheets"_s].toArray()[0].toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Разрешительные документы"_s);
        // The rows go out as they stand in the grid, from the first column on; no number column is
        // left out as in the volume-sort workbook.
        QCOMPARE(texts(sheet[u"rows"_s], 1).mid(0, 4), g->Rows(1).mid(0, 4));
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
        screenshot(m, u"permit_table.png"_s);

        // Three rows of twenty cells, each naming its own place, such as r2c14, so that a shifted
        // row or column shows up at once.
        json wide = json::array();
        for (int r = 0; r < 3; ++r) {
            json cells = json::array();
            for (int c = 0; c < 20; ++c)
                cells.push_back(u"r%1c%2"_s.arg(r).arg(c).toStdString());
            wide.push_back(cells);
        }
        const QString filled = writeTable(u"rd/filled.xlsx"_s, wide);
        prompt->expectFile(filled);
        m->sbOpenShablonRD->click();
        QCOMPARE(setting(DocumentsSettings::PathRD), QFileInfo(filled).absolutePath());
        // Columns 15 to 19 of the workbook are cut off; the last one kept is c14.
        QCOMPARE(g->ColCount(), 15);
        QCOMPARE(g->RowCount(), 3);
        QCOMPARE(g->Cells(14, 2), u"r2c14"_s);
        QCOMPARE(g->Cells(0, 0), u"r0c0"_s);

        // Begins with "PK" like a real xlsx, which is a zip archive, so looking at the first two
        // bytes would not be enough to refuse it.
        const QString bad = home->write(u"rd/bad.xlsx"_s, "PK not really");
        prompt->expectFile(bad);
        m->sbOpenShablonRD->click();
        QCOMPARE(prompt->lastText(),
                 u"Не удалось прочитать xlsx-файл\r\nФайл "_s + bad + u" не является книгой xlsx"_s);
        QCOMPARE(g->ColCount(), 15);
        // The earlier rows are still there after the failed load.
        QCOMPARE(g->Cells(14, 2), u"r2c14"_s);

        m->sbCloseTabGtin->click();
        QVERIFY(!m->pTabGtin->isVisibleTo(m));
        QVERIFY(m->pDopVvod->isVisibleTo(m));
    }

    // Both lookups against the fake register: the report on 200, the operator's error
    // with the hint, no answer, a blank number.
    void permitLookup_data()
    {
        // The same lookup exists on two forms, and the flag picks the fields and the button of one
        // of them.
        QTest::addColumn<bool>("correction");
        QTest::newRow("introduction") << false;
        QTest::newRow("correction") << true;
    }
    void permitLookup()
    {
        QFETCH(bool, correction);
        start(u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s);
        QLineEdit* number = correction ? m->edNameDokKorr : m->edSertSootv;
        QComboBox* kind = correction ? m->cbVidDocKorr : m->cbSertSootv;
        QDateEdit* date = correction ? m->dtpDateSertKorr : m->DateSertSootv;
        QPushButton* look = correction ? m->sbSearchRD : m->sbRdInfo;
        choose(kind, u"Сертификат соответствия"_s);
        date->setDate(QDate(2024, 3, 5));

        // Blanks count as no number: the message appears and the field is marked through its
        // "required" property.
        number->setText(u"  "_s);
        look->click();
        QCOMPARE(prompt->lastText(), u"Вы не указали номер разрешительного документа для проверки"_s);
        QVERIFY(number->property("required").toBool());

        // The surrounding blanks have to be trimmed, because the request is compared with the bare
        // number below.
        number->setText(u" "_s + kPermit + u" "_s);
        QStringList report;
        QColor status;
        // Set up before the click, as the report window is modal and blocks it. The lambda runs
        // while the window is open, copies what is needed and closes it; otherwise click() would
        // not return.
        whenModal<TInfoRD>([&report, &status](TInfoRD* w) {
            for (QTextBlock b = w->reRd->document()->begin(); b.isValid(); b = b.next())
                report << b.text();
            // Block 3 is the status line, and the colour is taken from its first fragment.
            const QTextBlock line = w->reRd->document()->findBlockByNumber(3);
            status = line.begin().fragment().charFormat().foreground().color();
            screenshot(w, u"permit_lookup.png"_s);
            w->SpeedButton2Click();
        });
        look->click();
        // value() gives an empty string past the end, so a report that is too short fails the
        // comparison instead of reading out of range.
        QCOMPARE(report.value(1), u"СЕРТИФИКАТ СООТВЕТСТВИЯ  "_s + kPermit);
        QCOMPARE(report.value(3), u"Статус:    Действует"_s);
        QCOMPARE(status, PermitReport::kGreen);
        const json asked = json::parse(products->bodies.last().toStdString());
        // The kind of document goes out as a code and the date as year, month, day: 5 March 2024
        // becomes 2024-03-05.
        QCOMPARE(
            QString::fromStdString(asked.dump()),
            QString::fromStdString(json{{"documents", json::array({json{{"type", "CONFORMITY_CERTIFICATE"},
                                                                        {"number", kPermit.toStdString()},
                                                                        {"dateFrom", "2024-03-05"}}})}}
                                       .dump()));

        // On an error no report window opens, so no handler is set up for it. The message quotes
        // the body of the answer in full and adds the hint.
        op->http().reply(u"POST"_s, u"/api/v4/true-api/rd/list"_s, 400,
                         "{\"error_message\":\"Неверный тип\"}");
        look->click();
        QCOMPARE(prompt->lastText(),
                 u"Сервер честного знака вернул ошибку (400) {\"error_message\":\"Неверный тип\"}\r\n"
                 u"Возможно Вы ошиблись с видом документа или номером"_s);
        // No reply at all has its own message, without a status.
        op->http().noAnswer(u"POST"_s, u"/api/v4/true-api/rd/list"_s);
        look->click();
        QCOMPARE(prompt->lastText(), u"Сервер честного знака не отвечает или отсутствует интернет"_s);
    }

    // The menu item turns the act into the text beside it.
    void lamodaAct()
    {
        start(u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s);
        QFile fixture(QStringLiteral(TEST_DATA_DIR "/lamoda/act_1251.xml"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // Copied into the temporary home, since the result is saved beside the act.
        const QString act = home->write(u"edo/act.xml"_s, fixture.readAll());
        prompt->expectFile(act);
        m->Lamoda1->trigger();
        QCOMPARE(prompt->lastText(),
                 u"Результат успешно сохранен в текстовый файл, рядом с исходным\r\n"_s + act + u".txt"_s);
        // The act has its own remembered folder, separate from those of the workbooks.
        QCOMPARE(setting(DocumentsSettings::PathLamoda), QFileInfo(act).absolutePath());
        QFile expected(QStringLiteral(TEST_DATA_DIR "/lamoda/act.expected.txt"));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        // Compared as bytes, so the encoding and the line ends are checked along with the text.
        QCOMPARE(home->read(u"edo/act.xml.txt"_s), expected.readAll());
    }
};

// As in the other test, the moc code of a class defined in a source file must be included after
// it.
TEXTORIAN_TEST_MAIN(TestVolumeSortWindow)
#include "tst_volumesortwindow.moc"
