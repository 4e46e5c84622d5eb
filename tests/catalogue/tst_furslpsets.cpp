/*
 * Drives the fur set editor and the seven-column set table of a card form against a fake
 * catalogue, and checks what the user is told, what the grid holds and which JSON goes out. init()
 * builds a new HTTP service, catalogue and form before a test, and cleanup() takes them down in
 * the reverse order. A test writes rows straight into the grid through table() or fills the
 * editors, calls the form's handlers itself, then reads the recorded prompts and feeds. Answers
 * and file names have to be queued on the prompt before the handler that asks for them runs.
 */
#include "CardFormHost.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/furslp/NC_furslp_frm.h"
#include "platform/StringGrid.h"
#include "platform/TextWidth.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s;
// The last digit of these GTINs is not a computed check digit: 460123456789 would give 3, not 0.
// The set table's check passes with them all the same, so it judges digits and length and not the
// checksum.
const QString kGtin1 = u"4601234567890"_s;
const QString kGtin2 = u"4601234567906"_s;
const QString kGtin3 = u"4601234567913"_s;
const QString kKey = u"fur-key-1"_s;

using Row = QStringList; // the seven columns of a set-table row

// Gives the expected document as text with its outer blanks trimmed, so a line break at the end of
// the file does not matter. A file that cannot be opened gives an empty string, which then fails
// the comparison with the feed instead of stopping the test here.
QString golden(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR "/catalogue/furslp/feeds/") + name + u".json"_s);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// Three grid rows that make two sets. The second row leaves its first five cells empty, which
// makes it a further member of the set above: that set holds 2 of kGtin1 and 3 of kGtin3. The
// third row starts a new set whose member has the quantity 0, a value the check accepts.
QList<Row> twoSets()
{
    return {{kGtin2, u"Набор \"Зима\""_s, u"Мехторг"_s, u"4303109080"_s, u"Шуба; шапка"_s, kGtin1, u"2"_s},
            {QString(), QString(), QString(), QString(), QString(), kGtin3, u"3"_s},
            {u"4601234567920"_s, u"Пара"_s, u"Мехторг"_s, u"4303109010"_s, QString(), kGtin1, u"0"_s}};
}

} // namespace

// Fur sets: the set editor, the set table's checks and its document, and the set
// card's layout, against the fake catalogue.
class TestFurslpSets : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_furslp_frm> owner;
    TNC_furslp_frm* form = nullptr;
    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on a reference to *http, so it has to be reset before http is.
    std::unique_ptr<FakeCatalogue> catalogue;
    QList<int> pauses;

    // A unit card in the editors, added to the working table.
    void addCard()
    {
        form->cbTnved_G->setCurrentIndex(0);
        form->edTNVED->setEditText(u"4303109010: Предметы одежды из норки"_s);
        form->acGtinBox->setEditText(kGtin1);
        form->ACcbBrand->setEditText(u"Мехторг"_s);
        form->edArtikul->setText(u"A-1"_s);
        form->ACcbColor->setEditText(u"ЧЕРНЫЙ"_s);
        form->cbPol->setCurrentIndex(0);
        form->ACcbSize->setEditText(u"48"_s);
        form->mmSostav->setPlainText(u"Норка 100%"_s);
        form->cbOkras->setChecked(true);
        form->edTNVEDChangeFur();
        // Comes after the editors are filled. With these values the card is accepted without a
        // prompt and becomes grid row 1, which screenshots() verifies.
        form->sbSaveGtinClick();
    }
    // Lays the rows out as an opened set table: seven columns, the profile's titles in row 0 and
    // rows.at(r) in grid row r + 1. ModeNK is set to NABOR by hand, the mode setWorkbookOpens()
    // finds after a set workbook is read.
    void table(const QList<Row>& rows)
    {
        form->ModeNK = u"NABOR"_s;
        form->sgNK->setColCount(7);
        form->sgNK->setRowCount(int(rows.size()) + 1);
        form->sgNK->setRows(0, form->profile().layouts.value(u"NABOR"_s).titles);
        for (int r = 0; r < rows.size(); ++r)
            form->sgNK->setRows(r + 1, rows.at(r));
    }

private slots:
    // The order matters: the catalogue needs the HTTP service, and the host has to point at that
    // service before the form exists and can send a request. The INN and the pause hook are set
    // before FormShow(), so whatever showing the form triggers already meets them.
    void init()
    {
        startSession();
        pauses.clear();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        owner = std::make_unique<TNC_furslp_frm>();
        form = owner.get();
        NC_furslp_frm = form;
        wireCardHost(*form, [] { return kInn; });
        form->pause = [this](int ms) { pauses << ms; };
        form->FormShow();
    }
    // The form goes first, while the services it was wired to still live. The global pointer is
    // cleared by hand because it is a second, non-owning reference to the same form and would
    // dangle.
    void cleanup()
    {
        owner.reset();
        form = nullptr;
        NC_furslp_frm = nullptr;
        catalogue.reset();
        http.reset();
        endSession();
    }

    // ---- the set table's checks

    void refusalsInOrder_data()
    {
        // row and col name one cell of the grid that twoSets() fills, with row counted from 1
        // below the titles. A case spoils that single cell, so the message comes from one rule
        // alone. Brand and code are spoiled in the rows that start a set, since row 2 leaves those
        // cells empty by right.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString memberCol = u"Проверьте значения в колонке \"ГТИН в составе набора\""_s;
        QTest::newRow("a member without GTIN") << 2 << 5 << u"  "_s
                                               << u"Не для всех наборов в таблице заполнен ГТИН "
                                                  u"единиц\r\nУкажите его в колонке \"ГТИН в составе "
                                                  u"набора\""_s;
        QTest::newRow("a member GTIN of letters")
            << 2 << 5 << u"46012345679AB"_s
            << u"ГТИН в составе наборов должен состоять из чисел\r\n"_s + memberCol;
        // Fourteen digits are right in number, but the first is 1. A 14-digit GTIN passes with a
        // leading 0, as 04601234567890 does in tidiedAndCompleted().
        QTest::newRow("14 digits not beginning with 0")
            << 1 << 5 << u"14601234567890"_s << u"ГТИН должен состоять из 13 или 14 цифр\r\n"_s + memberCol;
        QTest::newRow("12 digits") << 1 << 5 << u"460123456789"_s
                                   << u"ГТИН должен состоять из 13 или 14 цифр\r\n"_s + memberCol;
        QTest::newRow("no quantity")
            << 2 << 6 << QString()
            << u"Не для всех наборов в таблице заполнено количество единиц внутри\r\nУкажите его в колонке "
               u"\"Количество в наборе\""_s;
        QTest::newRow("a quantity in words")
            << 2 << 6 << u"3 шт"_s
            << u"Не все количества в таблице представлены числом\r\nПроверьте значения в колонке "
               u"\"Количество в наборе\""_s;
        QTest::newRow("no brand") << 3 << 2 << u" "_s
                                  << u"Вы не заполнили обязательный реквизит \"Товарный знак\"\r\nПроверьте "
                                     u"значения в одноименной колонке"_s;
        QTest::newRow("no code") << 3 << 3 << QString()
                                 << u"Вы не заполнили обязательный реквизит ТН ВЭД\r\nПроверьте значения в "
                                    u"одноименной колонке"_s;
        QTest::newRow("a code of nine") << 1 << 3 << u"430310908"_s
                                        << u"Длина ТН ВЭД должна быть 10 символов\r\nПроверьте значения в "
                                           u"колонке \"ТН ВЭД\""_s;
        QTest::newRow("a code of letters")
            << 1 << 3 << u"43031090AB"_s
            << u"ТН ВЭД должен быть числом длиной 10 цифр\r\nПроверьте значения "
               u"в колонке \"ТН ВЭД\""_s;
        QTest::newRow("a set GTIN of 12") << 3 << 0 << u"460123456792"_s
                                          << u"ГТИН набора должен состоять из 13 или 14 цифр\r\nСохраните "
                                             u"таблицу, исправьте ГТИН наборов в "
                                             u"первой колонке и загрузите таблицу заново"_s;
    }
    // A refusal ends the check: exactly one text is told, and the GTIN generator is not asked for
    // anything.
    void refusalsInOrder()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QList<Row> rows = twoSets();
        rows[row - 1][col] = value;
        table(rows);
        QVERIFY(!form->CheckTabNabor());
        QCOMPARE(prompt->texts(), QStringList{message});
        QCOMPARE(catalogue->generateCalls(), 0);
    }

    // 100 sets pass the size rule, 101 do not.
    void hundredSetsAtMost_data()
    {
        QTest::addColumn<int>("sets");
        QTest::addColumn<bool>("passes");
        QTest::newRow("100") << 100 << true;
        QTest::newRow("101") << 101 << false;
    }
    void hundredSetsAtMost()
    {
        QFETCH(int, sets);
        QFETCH(bool, passes);
        QList<Row> rows;
        // One row is one set here, because its first cell is filled. All rows share kGtin2 and are
        // still counted apart: 100 of them pass and 101 are refused.
        for (int i = 0; i < sets; ++i)
            rows << Row{kGtin2, u"Набор %1"_s.arg(i), u"Мехторг"_s, u"4303109080"_s, QString(), kGtin1,
                        u"1"_s};
        table(rows);
        QCOMPARE(form->CheckTabNabor(), passes);
        if (!passes)
            QCOMPARE(prompt->texts(),
                     QStringList{u"Количество карточек наборов в одном пакете не может превышать "
                                 u"100\r\nРазделите таблицу на части и попробуйте снова"_s});
    }

    // The rules tidy as they go: a member's 14-digit GTIN loses its leading 0, the texts
    // lose their line breaks and backslashes, and the one set without GTIN gets one.
    void tidiedAndCompleted()
    {
        QList<Row> rows = twoSets();
        rows[0][5] = u"0"_s + kGtin1;
        // The backslash inside the name turns into a slash, while the line break and the blank at
        // the end go: the cell must read Набор/Зима.
        rows[0][1] = u"Набор\\Зима\r\n "_s;
        // An empty first cell does not make this row a further member, since its name, brand and
        // code are filled. The table now has two empty GTIN cells, in grid rows 2 and 3, and the
        // question must count 1.
        rows[2][0] = QString();
        table(rows);
        catalogue->setDrafts({u"4601234567937"_s});
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNabor());
        QCOMPARE(
            prompt->texts().first(),
            u"Не для всех наборов в таблице заполнен ГТИН\r\nСгенерировать новые для отсутствующих 1?"_s);
        QCOMPARE(catalogue->generateQuantities(), QList<int>{1});
        QCOMPARE(form->sgNK->Cells(5, 1), kGtin1);
        QCOMPARE(form->sgNK->Cells(1, 1), u"Набор/Зима"_s);
        QCOMPARE(form->sgNK->Cells(0, 3), u"4601234567937"_s);
    }

    // ---- the set table's document

    void setTableFeed()
    {
        // The form and the fake catalogue have to hold the same key. With a key set the request
        // carries it as the apikey parameter and has no Authorization header, which the last lines
        // check.
        form->ApiKeyGS = kKey;
        catalogue->setApiKey(kKey);
        table(twoSets());
        const QString message = form->SaveSetCards(1);
        QVERIFY2(message.endsWith(u"feed-1"_s), qPrintable(message));
        QCOMPARE(QString::fromUtf8(catalogue->feeds().last()), golden(u"sets"_s));
        const auto r = http->requests().last();
        QCOMPARE(r.param(u"apikey"_s), kKey);
        QVERIFY(!r.hasHeader("Authorization"));
    }

    // "Отправить все на модерацию" over a set table: the check, the question, the sets.
    void setTableThroughTheButton()
    {
        table(twoSets());
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbAllModerationClick();
        QCOMPARE(catalogue->feeds().size(), 1);
        QVERIFY(QString::fromUtf8(catalogue->feeds().last()).startsWith(u"[{\"is_set\":1"_s));
        QCOMPARE(pauses, QList<int>{5000});
    }

    // ---- the set editor

    void setLayout()
    {
        form->mmNK->setPlainText(u"Шуба"_s);
        form->cbTovarGtin->setCurrentIndex(1);
        form->cbTovarGtinSelect();
        QCOMPARE(form->gbKart->title(), u"Карточка набора"_s);
        // isVisibleTo(form) tells whether the panel would show once the form does. isVisible()
        // would be false for everything here, as the form itself is not shown.
        QVERIFY(form->pNabor->isVisibleTo(form));
        QVERIFY(form->ckbMy->isChecked());
        QVERIFY(!form->ckbMy->isVisibleTo(form));
        QVERIFY(form->mmNK->toPlainText().isEmpty());
        QVERIFY(!form->sbSaveGtin->isVisibleTo(form));
        QVERIFY(!form->edArtikul->isVisibleTo(form));
        QVERIFY(!form->mmSostav->isVisibleTo(form));
        // A code chosen for a set brings no fur kind.
        form->ACcbVid->setEditText(QString());
        form->edTNVED->setEditText(u"4303109010: Предметы одежды из норки"_s);
        QVERIFY(form->ACcbVid->currentText().isEmpty());
        // The set check asks for no fur fields.
        form->acGtinBox->setEditText(kGtin2);
        form->mmNK->setPlainText(u"Набор"_s);
        form->ACcbBrand->setEditText(u"Мехторг"_s);
        QVERIFY(form->CheckKartNK());
    }

    // The same catalogue card added twice is one member of quantity 2.
    void sameCardAddedTwice()
    {
        form->cbTovarGtin->setCurrentIndex(1);
        form->cbTovarGtinSelect();
        // A list of catalogue cards is imitated: mode AL, nine columns, with the GTIN in column 1
        // and the name in column 2. nAddNaborClick() takes the current row, so setRow(1) comes
        // before it.
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, {u"1"_s, kGtin1, u"Шуба"_s});
        form->sgNK->setRow(1);
        form->nAddNaborClick();
        form->nAddNaborClick();
        QCOMPARE(form->sgNabor->RowCount(), 2);
        // The member table orders its columns differently: GTIN, quantity, name. The second call
        // finds the GTIN already there and raises 1 to 2, so the table keeps its titles and one
        // row.
        QCOMPARE(form->sgNabor->Rows(1), (QStringList{kGtin1, u"2"_s, u"Шуба"_s}));
        QVERIFY(!form->pSostavNabor->isVisibleTo(form));
    }

    // The members of a set in the editor that go as "set_gtins": those with a GTIN and a
    // quantity; a set whose members all lack one goes by its composition and number.
    void countedMembers_data()
    {
        QTest::addColumn<QList<Row>>("members"); // GTIN, quantity
        QTest::addColumn<QString>("setGtins");   // the JSON of "set_gtins"; empty: none sent
        QTest::addColumn<QString>("attrs");      // the JSON of "good_attrs"
        // Attribute 23768 is expected in all the cases. 16271 and 23821 carry the composition text
        // and the number of units from the editors, and are expected just when no member counts.
        const QString flagOnly = uR"j([{"attr_id":23768,"attr_value":49}])j"_s;
        const QString described = uR"j([{"attr_id":23768,"attr_value":49},{"attr_id":16271,"attr_value":)j"
                                  uR"j("Шуба (1 шт.)"},{"attr_id":23821,"attr_value":"2"}])j"_s;
        QTest::newRow("every member filled")
            << QList<Row>{{kGtin1, u"2"_s}, {kGtin3, u"1"_s}}
            << uR"j([{"quantity":2,"gtin":"4601234567890"},{"quantity":1,"gtin":"4601234567913"}])j"_s
            << flagOnly;
        QTest::newRow("a member without quantity is left out")
            << QList<Row>{{kGtin1, u"2"_s}, {kGtin3, QString()}}
            << uR"j([{"quantity":2,"gtin":"4601234567890"}])j"_s << flagOnly;
        QTest::newRow("a quantity of blanks is none")
            << QList<Row>{{kGtin1, u"  "_s}, {kGtin3, u"1"_s}}
            << uR"j([{"quantity":1,"gtin":"4601234567913"}])j"_s << flagOnly;
        // What decides is whether the cell is blank, not its value: 0 is sent as the number 0.
        QTest::newRow("a quantity 0 still counts")
            << QList<Row>{{kGtin1, u"0"_s}} << uR"j([{"quantity":0,"gtin":"4601234567890"}])j"_s << flagOnly;
        QTest::newRow("a GTIN of blanks is none") << QList<Row>{{u"   "_s, u"2"_s}} << QString() << described;
        QTest::newRow("no member counts: the composition goes")
            << QList<Row>{{kGtin1, QString()}, {kGtin3, u" "_s}} << QString() << described;
    }
    void countedMembers()
    {
        QFETCH(QList<Row>, members);
        QFETCH(QString, setGtins);
        QFETCH(QString, attrs);
        form->cbTovarGtin->setCurrentIndex(1);
        form->cbTovarGtinSelect();
        form->acGtinBox->setEditText(kGtin2);
        form->mmNK->setPlainText(u"Набор шуб"_s);
        form->ACcbBrand->setEditText(u"Мехторг"_s);
        form->edTNVED->setEditText(u"4303109080: Предметы одежды из натурального меха"_s);
        form->mmSostavNabor->setPlainText(u"Шуба (1 шт.)"_s);
        form->edKolNabor->setText(u"2"_s);
        form->sgNabor->setRowCount(int(members.size()) + 1);
        for (int r = 0; r < members.size(); ++r)
            form->sgNabor->setRows(r + 1, members.at(r));
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue->feeds().size(), 1);
        // The ordered JSON type keeps the keys as they were sent, so dump() gives them back in the
        // feed's own order and can be compared as text.
        const json card = json::parse(catalogue->feeds().last().toStdString()).at(0);
        QCOMPARE(card.contains("set_gtins"), !setGtins.isEmpty());
        // The card is const, and reading a missing key of a const JSON object by index is not
        // allowed, so the lookup is made only when the key is expected.
        if (!setGtins.isEmpty())
            QCOMPARE(QString::fromStdString(card["set_gtins"].dump()), setGtins);
        QCOMPARE(QString::fromStdString(card["good_attrs"].dump()), attrs);
    }

    // A set workbook opened: the set table's rows, the columns fitted to their texts
    // (the empty composition column too), the panels of sending and search shown; the
    // table is not sized as a working table is, so the saving, clearing, deleting and
    // correcting buttons, the country box and the add button stay as the emptied table
    // left them, whatever stood in the table before.
    void setWorkbookOpens_data()
    {
        QTest::addColumn<bool>("working"); // a working table stood there before
        QTest::newRow("over an empty table") << false;
        QTest::newRow("over a working table") << true;
    }
    void setWorkbookOpens()
    {
        QFETCH(bool, working);
        if (working)
            addCard();
        QCOMPARE(form->sgNK->RowCount(), working ? 2 : 1);
        const QString file = home->file(u"sets.xlsx"_s);
        QString error;
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {u"sets"_s, file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, u"NABOR"_s);
        QCOMPARE(form->sgNK->ColCount(), 7);
        QCOMPARE(form->sgNK->RowCount(), 4);
        QCOMPARE(form->sgNK->Cells(5, 3), u"4600000000031"_s);
        QCOMPARE(form->sgNK->FixedRows(), 1);
        QCOMPARE(form->sgNK->DefaultRowHeight(), 18);
        for (int c = 0; c < 7; ++c)
            QVERIFY2(form->sgNK->ColWidths(c) >=
                         platform::widestAdvance(form->sgNK->Cols(c), form->sgNK->font()),
                     qPrintable(QString::number(c)));
        // The total shows 1 although three rows stand below the titles, so it does not count grid
        // rows.
        QCOMPARE(form->lbItog->text(), u"1"_s);
        QVERIFY(form->pDraft->isVisibleTo(form));
        QVERIFY(form->pModerat->isVisibleTo(form));
        QVERIFY(form->pSearsh->isVisibleTo(form));
        for (QWidget* w : {static_cast<QWidget*>(form->sbSaveXlsx), static_cast<QWidget*>(form->cbClearNK),
                           static_cast<QWidget*>(form->sbDelOne), static_cast<QWidget*>(form->sbCorrect)})
            QVERIFY2(!w->isVisibleTo(form), qPrintable(w->objectName()));
        QCOMPARE(form->ACcbCountry->maximumWidth(), form->profile().sizes.countryBoxWide);
        QCOMPARE(form->sbSaveGtin->maximumWidth(), form->profile().sizes.addButtonWide);
        if (!working) {
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            form->setGeometry(0, 0, 1280, 1000);
            testsupport::screenshot(form, u"furslp_settable.png"_s);
        }
    }

    void screenshots()
    {
        addCard();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QVERIFY(prompt->texts().isEmpty());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->setGeometry(0, 0, 1280, 1000);
        testsupport::screenshot(form, u"furslp_card.png"_s);
        form->ClearSgNk();
        form->cbTovarGtin->setCurrentIndex(1);
        form->cbTovarGtinSelect();
        form->acGtinBox->setEditText(kGtin2);
        form->mmNK->setPlainText(u"Набор шуб"_s);
        form->sgNabor->setRowCount(3);
        // setCells takes the column first and the row second: column 0 is the member's GTIN,
        // column 1 its quantity. Row 0 holds the titles, so three rows leave room for two members.
        form->sgNabor->setCells(0, 1, kGtin1);
        form->sgNabor->setCells(1, 1, u"2"_s);
        form->sgNabor->setCells(0, 2, kGtin3);
        form->sgNabor->setCells(1, 2, u"1"_s);
        testsupport::screenshot(form, u"furslp_set.png"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestFurslpSets)
#include "tst_furslpsets.moc"
