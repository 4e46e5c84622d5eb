/*
 * Drives the order table through the real session window, with a scripted prompt in place of
 * dialogs and a fake operator behind the card requests. A typical test starts the windows, shows
 * the cards, queues the dialog answers and then clicks; the results are read from two grids. sgNew
 * holds the order lines, while sgZakaz holds the cards and marks the ordered ones.
 * SUZ_Unit::GridMode and Shoes::KodTG are global and steer what a click does, so init sets them
 * again for every test. Workbooks are written and checked by Python scripts, independently of the
 * program's own reader and writer.
 */
#include "app/Forms.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGridMode.h"
#include "operator/SuzCardListHooks.h"
#include "orders/OrderEntry.h"
#include "orders/OrderEntryPart.h"
#include "orders/OrderTable.h"
#include "orders/OrdersSettings.h"
#include "orders/SuzOrders.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/FakeOperator.h"
#include "support/Python.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Rows = QList<QStringList>;

const QString kInn = u"7707083893"_s;
const QString kMethod = u"Производство в РФ"_s;
const QString kUnit = u"Единица товара"_s;
const QString kOwnerMethod = u"Вне производства, импорта"_s;
const QString kOpenFailed = u"Ошибка! Не удалось открыть файл с данными для заказов"_s;

// A card row of 30 columns.
QStringList card(int n, const QString& gtin, const QString& name, const QString& kind = u"Единица товара"_s)
{
    // All 30 strings start empty. The mark in column 21 and the milk attributes therefore read as
    // empty until something sets them.
    QStringList row(30);
    row[0] = QString::number(n);
    row[1] = gtin;
    row[2] = name;
    row[3] = kind;
    return row;
}

// Row 0 holds the titles, so kCards[1] is the first card and size() is 4 for three cards. The
// second card is a set, which the search test relies on.
const Rows kCards{card(0, u"GTIN"_s, u"Наименование"_s, u"Тип карточки"_s),
                  card(1, u"04601234567890"_s, u"Платье \"Лето\""_s),
                  card(2, u"04602222222222"_s, u"Набор платьев"_s, u"Набор"_s),
                  card(3, u"04603333333333"_s, u"Шарф"_s)};
// The same cards as the session window saves them in the participant's GTIN list file.
const QString kCardList = u"0;GTIN;Наименование;\"Тип карточки\"\r\n"
                          u"1;04601234567890;\"Платье &quot;Лето&quot;\";\"Единица товара\"\r\n"
                          u"2;04602222222222;\"Набор платьев\";Набор\r\n"
                          u"3;04603333333333;Шарф;\"Единица товара\"\r\n"_s;

// A sheet row of 30 columns: quantity, GTIN and name, the rest filled.
QJsonArray bookRow(const QJsonValue& quantity, const QString& gtin, const QString& name)
{
    // A null quantity makes an empty cell. The fillers к3 to к29 show up in a comparison if the
    // import reads a wrong column.
    QJsonArray row{quantity, gtin, name};
    for (int c = 3; c < 30; ++c)
        row.append(u"к%1"_s.arg(c));
    return row;
}

// Row 0 holds the titles and is left out, so index 0 of the result is grid row 1.
QStringList column(const platform::StringGrid& g, int col)
{
    return g.Cols(col).mid(1);
}

} // namespace

// The order table on the session window: order lists from workbooks and ";" texts,
// the order grid saved as a workbook and read back, the unload file, the card search,
// clearing and deleting lines, and cancelled dialogs.
class TestOrderTable : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    // The operator answers the card requests of the session window; it knows no card
    // of the participant unless a test adds one.
    std::unique_ptr<testsupport::FakeOperator> op;
    // Shared with the routes of op, which look up tokens and cards in it.
    std::shared_ptr<testsupport::ProductData> products;

    // Settings, host and token must be in place before createForms, so that the windows come up
    // with this participant and never reach for a real operator.
    void startWindows()
    {
        home->write(u"Textorian.ini"_s, platform::toCp1251(u"[Ovner]\r\nINN=%1\r\n"_s.arg(kInn)));
        op = std::make_unique<testsupport::FakeOperator>();
        products = std::make_shared<testsupport::ProductData>();
        // Has to equal Shoes::TokenCRPT below, the token under which the program sends its card
        // requests.
        products->tokens << u"operator-token"_s;
        testsupport::addProductRoutes(*op, products);
        home->pointHostAt(u"TrueApi"_s, op->http());
        Shoes::TokenCRPT = u"operator-token"_s;
        createForms();
        QVERIFY(orderTable());
        SUZ_Form->PageControl1->setCurrentIndex(1);
        // The order form shows the add action (a hidden action reads as disabled).
        orderTab()->entry->AddGtinZakaz->setVisible(true);
    }

    // The participant's saved card list, shown by the session window as the order tab
    // shows it: the order grid in mode "GTIN" and its unfiltered copy.
    void showCards()
    {
        // The file name is built from the product group and the INN. "lp" agrees with the group
        // set in init, and kInn with the ini file from startWindows.
        home->write(u"Gtin_lp_"_s + kInn + u".txt"_s, platform::toCp1251(kCardList));
        SuzCardList->sbViewGtinClick();
        QCOMPARE(SUZ_Form->sgZakaz->RowCount(), int(kCards.size()));
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::GTIN);
        // The list's first row was clicked, which hides the grid menu's items, the add
        // action among them; the tests read that action's enabled state.
        orderTab()->entry->AddGtinZakaz->setVisible(true);
    }
    // Cards of a group whose list columns the tests set one by one, in both grids.
    void showCards(const Rows& rows)
    {
        // The filtered grid and its unfiltered copy must hold the same rows, as they would after
        // the session window had loaded a list.
        for (platform::StringGrid* g : {SUZ_Form->sgZakaz, orderTable()->sgTovarShad}) {
            g->setColCount(30);
            g->setRowCount(int(rows.size()));
            for (int r = 0; r < rows.size(); ++r)
                g->setRows(r, rows[r]);
            g->setFixedRows(1);
            g->setFixedCols(1);
        }
        // No list was clicked on this way, so the mode has to be set by hand.
        SUZ_Unit::GridMode = SessionGrid::Mode::GTIN;
    }

    QString writeBook(const QString& name, const QJsonArray& rows)
    {
        const QString path = home->file(name);
        QString error;
        testsupport::runPython(u"xlsx/order_list.py"_s,
                               {u"write"_s, path, QString::fromUtf8(QJsonDocument(rows).toJson())}, &error);
        // A failed script does not stop the test, and the path is returned even if no file was
        // written. When an import test fails, look for this warning first.
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return path;
    }

    // The workbook order list of the tests: 30 columns, a row without quantity.
    QString orderBook()
    {
        // Of the three data rows two become order lines, with 10 and 3 pieces, as the middle one
        // has no quantity. The quotes, the semicolon and the @ in the last name have to survive
        // the import unchanged.
        return writeBook(u"Заказ.xlsx"_s, {bookRow(u"Количество"_s, u"GTIN"_s, u"Наименование"_s),
                                           bookRow(10, u"04601234567890"_s, u"Платье \"Лето\""_s),
                                           bookRow(QJsonValue(), u"04609999999999"_s, u"без количества"_s),
                                           bookRow(3, u"04603333333333"_s, u"Шарф; \"зимний\"@"_s)});
    }

    // One entry per card in the order of kCards: "1" if the card is in the order, empty if not.
    QStringList marks() const { return column(*SUZ_Form->sgZakaz, 21); }

    // Opens the list; `answer` is given to the question about ordering without cards.
    void openOrderList(const QString& path, int filter,
                       std::optional<platform::ModalResult> answer = std::nullopt)
    {
        // The answers are queued before the click because the dialogs run inside it. Filter 0 goes
        // with workbooks and 1 with ";" texts.
        prompt->expectFile(path, filter);
        if (answer)
            prompt->expectAnswer(*answer);
        orderTable()->sbOpenXlsClick();
    }

private slots:
    void init()
    {
        startSession();
        // The toys and milk tests change the group and nearly every test changes the mode; both
        // would otherwise carry over to the next test.
        Shoes::KodTG = u"lp"_s;
        SUZ_Unit::GridMode = SessionGrid::Mode::None;
    }
    void cleanup()
    {
        // The session is closed while the fake operator is still there, and the operator goes
        // before the data its routes use.
        endSession();
        op.reset();
        products.reset();
    }

    void workbookOrderList()
    {
        startWindows();
        showCards();
        const QString book = orderBook();
        openOrderList(book, 0);

        // A reference to the live grid, so the checks below see its state after the import.
        const platform::StringGrid& g = *orderTab()->entry->sgNew;
        QCOMPARE(g.ColCount(), 6);
        QCOMPARE(g.Rows(0), QStringList({u"№"_s, u"ГТИН"_s, u"Способ выпуска"_s, u"Кол-во"_s, u"Тип КМ"_s,
                                         u"Наименование"_s}));
        QCOMPARE(g.Rows(1),
                 QStringList({u"1"_s, u"04601234567890"_s, kMethod, u"10"_s, kUnit, u"Платье \"Лето\""_s}));
        QCOMPARE(g.Rows(2),
                 QStringList({u"2"_s, u"04603333333333"_s, kMethod, u"3"_s, kUnit, u"Шарф; \"зимний\"@"_s}));
        QCOMPARE(g.RowCount(), 3);
        // The first and third cards were ordered. The set has no line, and the GTIN of the row
        // without quantity belongs to no card.
        QCOMPARE(marks(), QStringList({u"1"_s, u""_s, u"1"_s}));
        QVERIFY(!orderTab()->entry->pSgNew->isHidden());
        QVERIFY(!SUZ_Form->sbClearZ->isHidden());
        QVERIFY(!SUZ_Form->sbDelString->isHidden());
        // The folder of the opened list is remembered under PathSuz; unloadFile shows that another
        // page uses PathTask.
        QCOMPARE(AppSettings::read(OrdersSettings::PathSuz), QFileInfo(book).absolutePath());
        QVERIFY(prompt->texts().isEmpty());

        // Saves a picture of the window when the variable names a folder; without it the test does
        // nothing more.
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
            SUZ_Form->resize(1400, 760);
            SUZ_Form->grab().save(dir + u"/ordertable-import.png"_s);
        }
    }

    // Lines added after an import join the imported ones: a known line grows, a new
    // one is appended with the full titles, nothing imported is lost.
    void addingAfterAnImport()
    {
        startWindows();
        showCards();
        openOrderList(orderBook(), 0);
        SUZ_Form->PageControl1->setCurrentWidget(orderTab()->tsSUZ);
        TOrderEntry* entry = orderTab()->entry;
        orderTab()->entry->cbMetod->setCurrentText(kMethod);
        // Fills in the form as a user would and runs the action directly. The method is chosen
        // once above and applies to both additions.
        const auto add = [&](const QString& gtin, const QString& quantity) {
            orderTab()->entry->cbGtin->setEditText(gtin);
            entry->edQuantity->setText(quantity);
            entry->cbTipKM->setCurrentIndex(entry->cbTipKM->findText(kUnit));
            entry->actionAddGtinZakazExecute();
        };
        // This GTIN already has an imported line of 10 pieces, so the line grows to 15 and no row
        // is added. The second call brings an unknown GTIN and appends a line of 7.
        add(u"04601234567890"_s, u"5"_s);
        add(u"04602222222222"_s, u"7"_s);
        const platform::StringGrid& g = *orderTab()->entry->sgNew;
        QCOMPARE(g.RowCount(), 4);
        // The import left 6 columns and adding by hand widens the grid to 10. The imported names
        // must remain in column 5 when that happens.
        QCOMPARE(g.ColCount(), 10);
        QCOMPARE(g.Cols(1).mid(1),
                 QStringList({u"04601234567890"_s, u"04603333333333"_s, u"04602222222222"_s}));
        QCOMPARE(g.Cols(3).mid(1), QStringList({u"15"_s, u"3"_s, u"7"_s}));
        QCOMPARE(g.Cells(5, 2), u"Шарф; \"зимний\"@"_s);
        // value(6) gives an empty string if there are fewer titles, in which case two empty
        // strings would compare equal. The next check rules that out.
        QCOMPARE(g.Cells(6, 0), OrderEntry::GridTitles(Shoes::KodTG).value(6));
        QVERIFY(!g.Cells(6, 0).isEmpty());
    }

    // A card-owner list of toys takes the owners' INN, needs no cards and closes the
    // add action.
    void toysOwnerList()
    {
        startWindows();
        Shoes::KodTG = u"toys"_s;
        // The item is added first, since a combo box that is not editable can select just a text
        // it already contains.
        orderTab()->entry->cbMetod->addItem(kOwnerMethod);
        orderTab()->entry->cbMetod->setCurrentText(kOwnerMethod);
        QJsonArray first = bookRow(10, u"04601234567890"_s, u"Кукла"_s);
        // Column 3 of the sheet carries the owner's INN. The blanks around it must be gone in the
        // grid.
        first[3] = u" 770123456789 "_s;
        const QString book =
            writeBook(u"owners.xlsx"_s, {bookRow(u"Количество"_s, u"GTIN"_s, u"Наименование"_s), first});
        openOrderList(book, 0);

        const platform::StringGrid& g = *orderTab()->entry->sgNew;
        // One column more than in a usual import: the INN takes column 5 and moves the name to
        // column 6.
        QCOMPARE(g.ColCount(), 7);
        QCOMPARE(g.Cells(5, 0), u"ИНН владельца"_s);
        QCOMPARE(g.Rows(1), QStringList({u"1"_s, u"04601234567890"_s, kOwnerMethod, u"10"_s, kUnit,
                                         u"770123456789"_s, u"Кукла"_s}));
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::INN_EXCEL);
        QVERIFY(!orderTab()->entry->AddGtinZakaz->isEnabled());

        // The add button and F2 obey the closed add action.
        SUZ_Form->PageControl1->setCurrentWidget(orderTab()->tsSUZ);
        // The GTIN is new, so an open action could have appended a line. The row count of 2, title
        // and imported line, shows that nothing was added.
        orderTab()->entry->cbGtin->setEditText(u"04609999999999"_s);
        orderTab()->entry->actionAddGtinZakazExecute();
        QCOMPARE(g.RowCount(), 2);
        QCOMPARE(g.Cells(5, 1), u"770123456789"_s);
    }

    // Without cards the user is asked; No keeps the lines copied and says the list
    // was not opened; a file the reader refuses changes nothing, and the message says
    // why in the reader's words (the file, the cell or the limit).
    void workbookRefused_data()
    {
        QTest::addColumn<QString>("broken"); // empty: the order book of the tests
        QTest::addColumn<QString>("reason");
        QTest::newRow("no cards, user declines") << QString() << QString();
        QTest::newRow("not a workbook") << u"broken.xlsx"_s << u"не является книгой xlsx"_s;
        QTest::newRow("a cell beyond the sheet") << u"xlsx_column_beyond.xlsx"_s << u"за пределами листа"_s;
    }
    void workbookRefused()
    {
        QFETCH(QString, broken);
        QFETCH(QString, reason);
        // An empty file name selects the readable order book, where the user's No ends the import;
        // otherwise the reader itself refuses the file.
        const bool workbook = broken.isEmpty();
        startWindows();
        QString path = orderBook();
        if (!workbook) {
            // The bad workbook is copied into the test's home. If the data file cannot be opened,
            // a short ";" text is written under its name, which is no workbook either.
            QFile hostile(QStringLiteral(TEST_DATA_DIR "/hostile/") + broken);
            path =
                home->write(broken, hostile.open(QIODevice::ReadOnly) ? hostile.readAll()
                                                                      : QByteArray("4601234567890;10\r\n"));
            // A line is put into the grid beforehand, so that a refused file can be seen to leave
            // it alone.
            orderTab()->entry->sgNew->setColCount(6);
            orderTab()->entry->sgNew->setRowCount(2);
            orderTab()->entry->sgNew->setRows(1, {u"1"_s, u"04600000000001"_s});
        }
        // An answer is queued just for the readable book. A refused file must fail before the
        // question about missing cards comes up.
        openOrderList(path, 0, workbook ? std::optional(platform::ModalResult::No) : std::nullopt);

        if (workbook) {
            // Declining gives two messages, the question and then the failure to open. The ";"
            // import stops after its question.
            QCOMPARE(prompt->texts(),
                     (QStringList{u"Для Вашего ИНН нет доступных GTIN и возможно заказ будет отклонен\r\n"
                                  u"Создаем в любом случае?"_s,
                                  kOpenFailed}));
        } else {
            QCOMPARE(prompt->texts().size(), 1);
            const QString text = prompt->lastText();
            QVERIFY2(text.startsWith(kOpenFailed + u"\r\n"_s), qPrintable(text));
            QVERIFY2(text.contains(reason) && text.contains(path), qPrintable(text));
        }
        // After No the two lines with a quantity stay in the grid; after a refusal the line set
        // above is still the sole one.
        QCOMPARE(column(*orderTab()->entry->sgNew, 1),
                 workbook ? QStringList({u"04601234567890"_s, u"04603333333333"_s})
                          : QStringList({u"04600000000001"_s}));
    }

    void textOrderList()
    {
        startWindows();
        showCards();
        const QString path = home->file(u"list.csv"_s);
        // The first GTIN has 13 digits and gets a leading zero to make 14. The second is on no
        // card, so its name stays empty. The third has blanks around the separator, which must be
        // trimmed from both the GTIN and the quantity.
        home->write(u"list.csv"_s, "4601234567890;10\r\n04609999999999;2\r\n04603333333333 ; 7\r\n");
        openOrderList(path, 1);

        const platform::StringGrid& g = *orderTab()->entry->sgNew;
        QCOMPARE(column(g, 1), QStringList({u"04601234567890"_s, u"04609999999999"_s, u"04603333333333"_s}));
        QCOMPARE(column(g, 3), QStringList({u"10"_s, u"2"_s, u"7"_s}));
        QCOMPARE(column(g, 5), QStringList({u"Платье \"Лето\""_s, QString(), u"Шарф"_s}));
        QCOMPARE(g.Cells(4, 0), u"Тип КМ"_s);
        QCOMPARE(g.Cells(5, 0), u"Наименование"_s);
        // Hidden columns are narrow instead of absent, so a width above 15 is taken as visible,
        // here and in the milk test.
        QVERIFY(g.ColWidths(5) > 15);
        QCOMPARE(marks(), QStringList({u"1"_s, u""_s, u"1"_s}));
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::EXCEL);
        QVERIFY(prompt->texts().isEmpty());
    }

    // Milk lines take package, volume and fat from their cards; columns that stay
    // empty stay hidden and untitled.
    void textOrderListMilk_data()
    {
        QTest::addColumn<bool>("attributes");
        QTest::newRow("cards with attributes") << true;
        QTest::newRow("cards without attributes") << false;
    }
    void textOrderListMilk()
    {
        QFETCH(bool, attributes);
        startWindows();
        Shoes::KodTG = u"milk"_s;
        // A copy, because the cards are shared by all tests. Columns 5, 7 and 13 hold package,
        // volume and fat.
        Rows cards = kCards;
        if (attributes) {
            cards[1][5] = u"бутылка"_s;
            cards[1][7] = u"1 л"_s;
            cards[1][13] = u"3,2"_s;
        }
        // Set in both data rows: a value in column 18 turns the first line's code type into the
        // group package, while the third card, without one, keeps the plain unit.
        cards[1][18] = u"inner-pack"_s;
        showCards(cards);
        openOrderList(home->write(u"milk.csv"_s, "04601234567890;4\r\n04603333333333;6\r\n"), 1);

        const platform::StringGrid& g = *orderTab()->entry->sgNew;
        QCOMPARE(g.ColCount(), 9);
        QCOMPARE(column(g, 4), QStringList({u"Групповая потреб. упаковка"_s, kUnit}));
        const QStringList titles{u"Упаковка"_s, u"Вес/объем"_s, u"Жирность"_s};
        // With attributes just the first line has values, which is enough to show and title the
        // columns. Without them the columns exist but stay narrow and untitled.
        for (int col = 6; col <= 8; ++col) {
            QCOMPARE(g.Cells(col, 0), attributes ? titles[col - 6] : QString());
            QCOMPARE(g.ColWidths(col) > 15, attributes);
        }
        if (attributes)
            QCOMPARE(g.Rows(1).mid(6), QStringList({u"бутылка"_s, u"1 л"_s, u"3,2"_s}));
    }

    void textOrderListRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("message");
        QTest::newRow("comma")
            << QByteArray("4601234567890,10\r\n") << false
            << u"ОШИБКА! Вы открываете файл неверного формата\r\nФайл должен содержать GTIN "
               u"(EAN-13) и количество, разделенные точкой с запятой"_s;
        QTest::newRow("no cards, user declines")
            << QByteArray("4601234567890;10\r\n") << true
            << u"Для Вашего ИНН нет доступных GTIN и вероятно заказ будет отклонен\r\nСоздаем в любом случае?"_s;
    }
    void textOrderListRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, asked);
        QFETCH(QString, message);
        startWindows();
        const QStringList before = orderTab()->entry->sgNew->Cols(1);
        // No cards were shown, so a readable list leads to the question. The comma line is
        // rejected for its format before that, and needs no answer.
        openOrderList(home->write(u"list.csv"_s, content), 1,
                      asked ? std::optional(platform::ModalResult::No) : std::nullopt);
        QCOMPARE(prompt->texts(), QStringList{message});
        // Declined: the lines stay without names; the cards were asked of the operator
        // first, since no list was saved, and the grid is left as that request left it.
        if (asked) {
            // The short GTIN is already padded and the method filled in, as the lines are built
            // before the question; the name is missing because no card was found.
            QCOMPARE(orderTab()->entry->sgNew->Rows(1).mid(1, 5),
                     QStringList({u"04601234567890"_s, kMethod, u"10"_s, kUnit, QString()}));
            QCOMPARE(op->http().last().path, u"/api/v3/product/search"_s);
            QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::GTIN);
        } else {
            QCOMPARE(orderTab()->entry->sgNew->Cols(1), before);
            // A file of the wrong format must be turned down before the operator is asked for
            // cards.
            QCOMPARE(op->http().count(), 0);
            QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::None);
        }
    }

    // The card list saved on the order tab, quantities typed into column A by another
    // program, and the workbook opened again as an order list.
    void exportedCardListOrdersAgain()
    {
        startWindows();
        showCards();
        // A column hidden on screen should stay in the workbook as a hidden one, which is checked
        // in the sheet below.
        SUZ_Form->sgZakaz->setColWidths(3, -1);
        const QString saved = home->file(u"cards.xlsx"_s);
        prompt->expectFile(saved);
        orderTable()->sbSaveGtinXlsClick();
        QCOMPARE(prompt->requests().last().fileName, u"Описание GTIN Textorian ИНН "_s + kInn);

        QString error;
        const QJsonDocument seen = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {saved}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = seen[u"sheets"_s][0].toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания товаров"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        // The title row and three cards. Column A, which numbers the rows on screen, becomes an
        // empty quantity column for the user to fill in.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0][0].toString(), u"Количество"_s);
        QCOMPARE(rows[1][0].toString(), QString());
        QCOMPARE(rows[1][2].toString(), u"Платье \"Лето\""_s);
        QVERIFY(sheet[u"cols"_s][u"3"_s][u"hidden"_s].toBool());

        const QString filled = home->file(u"order.xlsx"_s);
        // Sheet row 1 holds the titles, so A2 belongs to the first card and A4 to the third. A3
        // stays empty and the set is not ordered.
        testsupport::runPython(u"xlsx/order_list.py"_s,
                               {u"fill"_s, saved, filled, u"{\"A2\": 5, \"A4\": 7}"_s}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The fillled workbook goes through the ordinary import, so the exported columns must stay
        // where the import looks for them.
        openOrderList(filled, 0);
        const platform::StringGrid& g = *orderTab()->entry->sgNew;
        QCOMPARE(column(g, 1), QStringList({u"04601234567890"_s, u"04603333333333"_s}));
        QCOMPARE(column(g, 3), QStringList({u"5"_s, u"7"_s}));
        QCOMPARE(column(g, 5), QStringList({u"Платье \"Лето\""_s, u"Шарф"_s}));
        QCOMPARE(marks(), QStringList({u"1"_s, u""_s, u"1"_s}));
    }

    void exportedOrderList()
    {
        startWindows();
        showCards();
        // The grid still shows cards; the mode alone decides that the file name and the sheet
        // title are those of an order register.
        SUZ_Unit::GridMode = SessionGrid::Mode::ZAKAZ;
        // Chosen without an extension; the program has to add ".xlsx", and the script below reads
        // the file under that name.
        const QString saved = home->file(u"orders"_s);
        prompt->expectFile(saved);
        orderTable()->sbSaveGtinXlsClick();
        QCOMPARE(prompt->requests().last().fileName, u"Реестр заказов СУЗ Textorian ИНН "_s + kInn);
        QString error;
        const QJsonDocument seen =
            testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {saved + u".xlsx"_s}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = seen[u"sheets"_s][0].toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Список документов"_s);
        // 200 less 5, divided by 7, is about 27.86; the saved width may differ from that by less
        // than 0.75.
        QVERIFY(qAbs(sheet[u"cols"_s][u"1"_s][u"width"_s].toDouble() - (200 - 5) / 7.0) < 0.75);
    }

    // A cancelled dialog changes nothing: no list opened, no folder remembered, no file.
    void cancelledDialogs()
    {
        startWindows();
        showCards();
        const QStringList before = orderTab()->entry->sgNew->Cols(1);
        // One cancellation for the open dialog and one for the save dialog.
        for (int i = 0; i < 2; ++i)
            prompt->expectCancel();
        orderTable()->sbOpenXlsClick();
        orderTable()->sbSaveGtinXlsClick();
        QCOMPARE(orderTab()->entry->sgNew->Cols(1), before);
        QCOMPARE(AppSettings::read(OrdersSettings::PathSuz), QString());
        QCOMPARE(QDir(home->path()).entryList({u"*.xlsx"_s}), QStringList());
        QCOMPARE(SUZ_Form->sgZakaz->RowCount(), int(kCards.size()));
    }

    void unloadFile()
    {
        startWindows();
        // With the report page in front, the same open click reads an unload file instead of an
        // order list.
        SUZ_Form->PageControl1->setCurrentWidget(SUZ_Form->tsReport);
        const QString path = home->file(u"task.csv"_s);
        home->write(u"task.csv"_s, "cis,status\r\n\"010460\",\"INTRODUCED\"\r\n");
        prompt->expectFile(path);
        orderTable()->sbOpenXlsClick();
        // The title line is skipped, the quotes are removed, and the row number is put in front of
        // the two fields.
        QCOMPARE(SUZ_Form->sgZakaz->Rows(1).mid(0, 3), QStringList({u"1"_s, u"010460"_s, u"INTRODUCED"_s}));
        QCOMPARE(AppSettings::read(OrdersSettings::PathTask), QFileInfo(path).absolutePath());
        QCOMPARE(AppSettings::read(OrdersSettings::PathSuz), QString());
    }

    // The search narrows the saved card list; an empty search shows it whole again.
    void search()
    {
        startWindows();
        showCards();
        QCOMPARE(SUZ_Form->sgZakaz->Rows(1).mid(0, 4), kCards[1].mid(0, 4));
        // Typed in lower case to show that case does not matter. The search is limited to the card
        // type column, where one card of three matches.
        orderTable()->edSearch->setText(u"набор"_s);
        orderTable()->cbSearch->setCurrentText(u"Тип карточки"_s);
        orderTable()->sbSearch->click();
        const platform::StringGrid& g = *SUZ_Form->sgZakaz;
        QCOMPARE(g.RowCount(), 2);
        // The card was number 2 in the full list and is numbered 1 in the result.
        QCOMPARE(g.Rows(1).mid(0, 3), QStringList({u"1"_s, u"04602222222222"_s, u"Набор платьев"_s}));
        QCOMPARE(SUZ_Form->pColGtin->text(), u"1  "_s);

        orderTable()->edSearch->setText(u"пальто"_s);
        orderTable()->sbSearch->click();
        QCOMPARE(prompt->texts(), QStringList{u"По фильтру пальто ни чего не найдено"_s});
        // A search without a match reports it and leaves the previous result in the grid.
        QCOMPARE(g.RowCount(), 2);

        // Blanks count as an empty search. Besides restoring all cards it puts the column box back
        // to its first entry.
        orderTable()->edSearch->setText(u"  "_s);
        orderTable()->sbSearch->click();
        QCOMPARE(g.RowCount(), int(kCards.size()));
        QCOMPARE(orderTable()->cbSearch->currentIndex(), 0);

        // Opening the greyed column box brings its text back to black.
        QPalette grey = orderTable()->cbSearch->palette();
        grey.setColor(QPalette::Text, Qt::gray);
        grey.setColor(QPalette::ButtonText, Qt::gray);
        orderTable()->cbSearch->setPalette(grey);
        orderTable()->cbSearch->showPopup();
        orderTable()->cbSearch->hidePopup();
        QCOMPARE(orderTable()->cbSearch->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(orderTable()->cbSearch->palette().color(QPalette::ButtonText), QColor(Qt::black));
    }

    // Clearing asks first; deleting a line unmarks its card.
    void clearAndDelete()
    {
        startWindows();
        showCards();
        openOrderList(orderBook(), 0);
        // The delete button works on the current row of the order grid, so the line is selected
        // first.
        orderTab()->entry->sgNew->setRow(1);
        SUZ_Form->sbDelString->click();
        QCOMPARE(column(*orderTab()->entry->sgNew, 1), QStringList{u"04603333333333"_s});
        // The remaining line was number 2 and is renumbered, while the mark of the deleted line's
        // card disappears in the other grid.
        QCOMPARE(column(*orderTab()->entry->sgNew, 0), QStringList{u"1"_s});
        QCOMPARE(marks(), QStringList({u""_s, u""_s, u"1"_s}));

        prompt->expectAnswer(platform::ModalResult::Cancel);
        SUZ_Form->sbClearZ->click();
        // Title and one line: after Cancel nothing may be gone. With OK the title row alone is
        // left and the panel is hidden.
        QCOMPARE(orderTab()->entry->sgNew->RowCount(), 2);
        prompt->expectAnswer(platform::ModalResult::OK);
        SUZ_Form->sbClearZ->click();
        QCOMPARE(orderTab()->entry->sgNew->RowCount(), 1);
        QVERIFY(orderTab()->entry->pSgNew->isHidden());
        QCOMPARE(marks(), QStringList({u""_s, u""_s, u""_s}));
        QCOMPARE(prompt->texts(), QStringList(2, u"Вы уверены, что хотите очистить данные в таблице?"_s));
    }

    void deletingTheLastLine()
    {
        startWindows();
        showCards();
        home->write(u"one.csv"_s, "04601234567890;1\r\n");
        openOrderList(home->file(u"one.csv"_s), 1);
        // Closed by hand to show that removing the last line opens the add action again, along
        // with hiding the panel and the delete button.
        orderTab()->entry->AddGtinZakaz->setEnabled(false);
        orderTab()->entry->sgNew->setRow(1);
        SUZ_Form->sbDelString->click();
        QCOMPARE(orderTab()->entry->sgNew->RowCount(), 1);
        QVERIFY(orderTab()->entry->pSgNew->isHidden());
        QVERIFY(SUZ_Form->sbDelString->isHidden());
        QVERIFY(orderTab()->entry->AddGtinZakaz->isEnabled());
        QCOMPARE(marks(), QStringList({u""_s, u""_s, u""_s}));
    }
};

// As the class is defined in this .cpp file, its moc output has to be included below it.
TEXTORIAN_TEST_MAIN(TestOrderTable)
#include "tst_ordertable.moc"
