/*
 * Exercises the window that shows the saved GTIN list beside the descriptions kept per product in
 * a second file. start() writes both files and sets the product group and INN from which their
 * names are made, and open() shows the window, which then loads them. Tests act with real clicks
 * on rows, headers and buttons, and compare the grid, the card of the current row and the store on
 * disk. A click on a row fills the card, and saving, deleting and importing write to the store and
 * bring the grid up to date.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "printing/Gtin_Frm.h"
#include "support/ScriptedPrompt.h"
#include "support/SessionFixture.h"
#include "support/TempHome.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using platform::ModalResult;

namespace {

// The INN and the group code shoes are both part of the two file names, so these constants must
// agree with what start() sets.
const QString kInn = u"7707083893"_s;
const QString kList = u"Gtin_shoes_7707083893.txt"_s;
const QString kStore = u"Gtin_shoes_7707083893.ini"_s;
const QString kBoots = u"04601234567893"_s;
const QString kShoes = u"04601234567800"_s;
const QString kSneakers = u"04601234567817"_s;

// The list as the catalogue saves it: single-byte text, the list's own quote.
const QString kListText = u"№;GTIN;Наименование;Бренд;Цвет\r\n"
                          u"1;04601234567893;\"Ботинки &quot;Зима&quot;\";Бренд;чёрный\r\n"
                          u"2;04601234567800;Туфли;Альфа;белый\r\n"
                          u"3;04601234567817;Кеды;Бета;mail\r\n"_s;
// The boots have no section here, the shoes have no print name, and the rate мой is not one the
// window offers. The tests below use these gaps.
const QString kStoreText = u"[04601234567800]\r\ncountry=Китай\r\nemail=b@x.ru\r\ndeskription=Удобные\r\n"
                           u"price=1500,00\r\nsno=мой\r\n"
                           u"[04601234567817]\r\nnameprint=Кеды летние\r\nemail=a@x.ru\r\n"_s;

} // namespace

class TestGtinForm : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    platform::StringGrid* grid() const { return Gtin_Frm->sgGtin; }

    // An empty text means that the file is not written at all, which is how a test starts without
    // a list or without a store.
    void start(const QString& list = kListText, const QString& store = kStoreText)
    {
        if (!list.isEmpty())
            home->write(kList, platform::toCp1251(list));
        if (!store.isEmpty())
            home->write(kStore, platform::toCp1251(store));
        createForms();
        QVERIFY(Gtin_Frm);
        Markirovka->cbGrupp->setCurrentText(u"ОБУВНЫЕ ТОВАРЫ"_s);
        // Set after the group box, so this code holds whatever a change of the box does to it.
        Shoes::KodTG = u"shoes"_s;
        Markirovka->INN_CZ->setText(kInn);
    }

    void open()
    {
        Gtin_Frm->show();
        // Mouse clicks are aimed by coordinates, so the window has to be on screen and laid out
        // before the first one.
        QVERIFY(QTest::qWaitForWindowExposed(Gtin_Frm));
    }

    void clickHeader(int col)
    {
        QHeaderView* header = grid()->horizontalHeader();
        // Scrolling comes first because the section's position is measured in the visible area:
        // column 38 would otherwise lie outside it and the click would miss.
        grid()->scrollTo(grid()->model()->index(0, col));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2,
                                 header->height() / 2));
    }

    void clickRow(int row)
    {
        // Rows are counted as the grid counts them, header included, while the model starts at the
        // first data row. clickRow(2) therefore clicks model row 1, the second product.
        const QModelIndex index = grid()->model()->index(row - grid()->FixedRows(), 1);
        grid()->scrollTo(index);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(index).center());
    }

    // The GTINs of the data rows, top down.
    QStringList gtinColumn() const
    {
        QStringList out;
        for (int row = 1; row < grid()->RowCount(); ++row)
            out << grid()->Cells(1, row);
        return out;
    }

    QString stored(const QString& gtin, const QString& key) const
    {
        return IniFiles::TIniFile(home->file(kStore)).ReadString(gtin, key, u"<none>"_s);
    }

    void screenshot(const QString& name)
    {
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            Gtin_Frm->grab().save(QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(name));
    }

private slots:
    void init() { startSession(); }
    void cleanup() { endSession(); }

    // ---- showing

    void showsListBesideStore()
    {
        start();
        open();
        QCOMPARE(Gtin_Frm->pGruppNk->text(), u"   ОБУВНЫЕ ТОВАРЫ"_s);
        QCOMPARE(Gtin_Frm->pINN->text(), u" ИНН: 7707083893"_s);
        // The header and three products. The width is fixed at 60 columns, of which those from 31
        // on hold the descriptions.
        QCOMPARE(grid()->RowCount(), 4);
        QCOMPARE(grid()->ColCount(), 60);
        QCOMPARE(grid()->FixedRows(), 1);
        QVERIFY(Gtin_Frm->sbDelGtin->isVisible());
        // Row 1 is shown in the card; the list's quotes are double quotes again.
        QCOMPARE(grid()->Row(), 1);
        QCOMPARE(Gtin_Frm->edGTIN->text(), kBoots);
        QCOMPARE(Gtin_Frm->mNamePrint->toPlainText(), u"Ботинки \"Зима\""_s);
        QCOMPARE(Gtin_Frm->pNameTovar->text(), u"Ботинки \"Зима\""_s);
        QCOMPARE(Gtin_Frm->ACcbBrand->currentText(), u"Бренд"_s);
        // Only the description columns some product has are titled and shown.
        const QList<std::pair<int, QString>> shown = {{31, u"Наименование для печати"_s},
                                                      {33, u"Страна"_s},
                                                      {38, u"E-Mail"_s},
                                                      {41, u"Цена"_s},
                                                      {42, u"Ставка НДС"_s},
                                                      {56, u"Описание"_s}};
        // The expected set joins the keys of all products: the print name comes from the sneakers,
        // country, price, rate and description from the shoes, and the e-mail from both. Any other
        // description column must have neither width nor title.
        for (int col = 31; col < 60; ++col) {
            const auto it =
                std::find_if(shown.begin(), shown.end(), [col](auto& s) { return s.first == col; });
            QCOMPARE(grid()->ColWidths(col) > 0, it != shown.end());
            QCOMPARE(grid()->Cells(col, 0), it != shown.end() ? it->second : QString());
        }

        // A product without a stored print name shows the list's name; a VAT rate the
        // list of rates lacks leaves the rate empty.
        clickRow(2);
        QCOMPARE(Gtin_Frm->edGTIN->text(), kShoes);
        QCOMPARE(Gtin_Frm->mNamePrint->toPlainText(), u"Туфли"_s);
        QCOMPARE(Gtin_Frm->edCountry->text(), u"Китай"_s);
        QCOMPARE(Gtin_Frm->edPrice->text(), u"1500,00"_s);
        QCOMPARE(Gtin_Frm->cbStavka->currentIndex(), -1);
        QCOMPARE(Gtin_Frm->mmDeskription->toPlainText(), u"Удобные"_s);
        clickRow(3);
        QCOMPARE(Gtin_Frm->mNamePrint->toPlainText(), u"Кеды летние"_s);
        QCOMPARE(Gtin_Frm->pNameTovar->text(), u"Кеды"_s);
        // The sneakers have no country, so the field must be emptied and not keep the value of the
        // shoes shown just before.
        QCOMPARE(Gtin_Frm->edCountry->text(), QString());
        screenshot(u"Gtin_Frm.png"_s);
    }

    void showsPictureOfTheRow()
    {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(home->file(u"boots.png"_s)));
        start(kListText, u"[04601234567893]\r\npicture="_s + home->file(u"boots.png"_s) +
                             u"\r\n[04601234567800]\r\npicture="_s + home->file(u"missing.png"_s) +
                             u"\r\n"_s);
        open();
        QVERIFY(Gtin_Frm->Image1->isVisible());
        QCOMPARE(Gtin_Frm->Image1->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
        // A file that cannot be loaded hides the picture; so does a product without one.
        clickRow(2);
        QCOMPARE(Gtin_Frm->edPicture->text(), home->file(u"missing.png"_s));
        QVERIFY(!Gtin_Frm->Image1->isVisible());
        // Going back to the boots shows the picture again, so the next check proves that a product
        // without one hides it.
        clickRow(1);
        QVERIFY(Gtin_Frm->Image1->isVisible());
        clickRow(3);
        QVERIFY(!Gtin_Frm->Image1->isVisible());
    }

    void presetGtinOpensOnItsProduct()
    {
        start();
        // The last digits are enough to find the product: 4567817 ends the GTIN of the sneakers,
        // and the card then shows the full number.
        Gtin_Frm->edGTIN->setText(u"4567817"_s);
        open();
        QCOMPARE(grid()->Row(), 3);
        QCOMPARE(Gtin_Frm->edGTIN->text(), kSneakers);
        QCOMPARE(Gtin_Frm->mNamePrint->toPlainText(), u"Кеды летние"_s);
    }

    void withoutListShowsEmptyCardButSaves()
    {
        start(QString(), QString());
        open();
        QVERIFY(!Gtin_Frm->sbDelGtin->isVisible());
        // The defaults of an empty card: price zero, quantity one and the rate without VAT.
        QCOMPARE(Gtin_Frm->edPrice->text(), u"0,00"_s);
        QCOMPARE(Gtin_Frm->edKol->text(), u"1"_s);
        QCOMPARE(Gtin_Frm->cbStavka->currentText(), u"без НДС"_s);
        Gtin_Frm->edGTIN->setText(u"4601234567824"_s);
        Gtin_Frm->mNamePrint->setPlainText(u"Сапоги"_s);
        QTest::mouseClick(Gtin_Frm->sbSaveGtin, Qt::LeftButton);
        // Saving pads the GTIN with a leading zero to 14 digits, and that padded number names the
        // section.
        QCOMPARE(Gtin_Frm->edGTIN->text(), u"04601234567824"_s);
        QCOMPARE(stored(u"04601234567824"_s, u"nameprint"_s), u"Сапоги"_s);
        QCOMPARE(stored(u"04601234567824"_s, u"quantity"_s), u"1"_s);
        // A zero price counts as no price and is not written, unlike the default quantity.
        QCOMPARE(stored(u"04601234567824"_s, u"price"_s), u"<none>"_s);
        QCOMPARE(grid()->Cells(2, grid()->RowCount() - 1), u"Сапоги"_s);
    }

    // ---- sorting

    void headerClicksCycleTheSort()
    {
        start();
        open();
        // The clicks run through three states: ascending, descending and back to the order of the
        // list.
        const QStringList listOrder = {kBoots, kShoes, kSneakers};
        // By name: Ботинки, Кеды, Туфли.
        clickHeader(2);
        QCOMPARE(gtinColumn(), (QStringList{kBoots, kSneakers, kShoes}));
        clickHeader(2);
        QCOMPARE(gtinColumn(), (QStringList{kShoes, kSneakers, kBoots}));
        clickHeader(2);
        QCOMPARE(gtinColumn(), listOrder);
        // The mode is one for all columns: after a switch the next click continues it.
        clickHeader(38);
        // Three clicks have brought the mode back to the list order, so this one sorts upwards.
        // The boots have no e-mail, and the empty text comes first.
        QCOMPARE(gtinColumn(), (QStringList{kBoots, kSneakers, kShoes})); // "", a@, b@
        clickHeader(2);
        QCOMPARE(gtinColumn(), (QStringList{kShoes, kSneakers, kBoots}));
        // Rows move whole: number, GTIN and descriptions stay together.
        for (int row = 1; row <= 3; ++row) {
            // Column 0 keeps the number from the list, so it tells which product the row should
            // hold: the number 2 must stand beside the GTIN of the shoes.
            const int n = grid()->Cells(0, row).toInt();
            QCOMPARE(grid()->Cells(1, row), listOrder[n - 1]);
        }
        QCOMPARE(grid()->Cells(38, 1), u"b@x.ru"_s);
        QCOMPARE(Gtin_Frm->sortMode(), 2);
        // The row number sorts as a number in any mode.
        clickHeader(0);
        QCOMPARE(gtinColumn(), listOrder);
    }

    // ---- saving

    void savesCardAndRefreshesRow()
    {
        start();
        open();
        clickRow(2);
        // An emptied field removes its key from the store instead of writing an empty value.
        Gtin_Frm->edCountry->clear();
        Gtin_Frm->edPrice->setText(u"123456,78"_s);
        Gtin_Frm->cbStavka->setCurrentText(u"22%"_s);
        // The store keeps one line per key, so the line break becomes a single space, and the grid
        // shows the text as it was stored.
        Gtin_Frm->mmDeskription->setPlainText(u"Удобные\r\nи лёгкие"_s);
        Gtin_Frm->edDp2Name->setText(u" Размер "_s);
        QTest::mouseClick(Gtin_Frm->sbSaveGtin, Qt::LeftButton);
        QCOMPARE(stored(kShoes, u"country"_s), u"<none>"_s);
        // The card showed the list's own name, and a print name equal to it is not stored.
        QCOMPARE(stored(kShoes, u"nameprint"_s), u"<none>"_s);
        QCOMPARE(stored(kShoes, u"price"_s), u"123456,78"_s);
        QCOMPARE(stored(kShoes, u"sno"_s), u"22%"_s);
        QCOMPARE(stored(kShoes, u"deskription"_s), u"Удобные и лёгкие"_s);
        QCOMPARE(stored(kShoes, u"dp2Name"_s), u"Размер"_s);
        QCOMPARE(grid()->Cells(33, 2), QString());
        QCOMPARE(grid()->Cells(41, 2), u"123456,78"_s);
        QCOMPARE(grid()->Cells(56, 2), u"Удобные и лёгкие"_s);
        QCOMPARE(grid()->Cells(48, 2), u"Размер"_s);
        // No product had this description before, so its column gets a title only now, with the
        // save.
        QCOMPARE(grid()->Cells(48, 0), u"Имя Р2"_s);
        // The price back at zero removes it with its rate.
        Gtin_Frm->edPrice->setText(u"0"_s);
        QTest::mouseClick(Gtin_Frm->sbSaveGtin, Qt::LeftButton);
        QCOMPARE(Gtin_Frm->edPrice->text(), u"0,00"_s);
        QCOMPARE(stored(kShoes, u"price"_s), u"<none>"_s);
        QCOMPARE(stored(kShoes, u"sno"_s), u"<none>"_s);
        QCOMPARE(grid()->Cells(42, 2), QString());
        QVERIFY(prompt->requests().isEmpty());
    }

    void saveRefusesInvalidCard_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ean");
        QTest::addColumn<QString>("message");
        // In each row a single field is wrong, so the message can only come from the check of that
        // field. A name of blanks counts as missing.
        QTest::newRow("GTIN not digits")
            << u"12a"_s << u"Имя"_s << QString() << u"Ошибка! GTIN должен состоять только из цифр"_s;
        QTest::newRow("no print name")
            << kBoots << u"  "_s << QString() << u"Ошибка! Вы не указали наименование товара"_s;
        QTest::newRow("EAN not digits")
            << kBoots << u"Имя"_s << u"46x"_s << u"Штрих код EAN должен быть числом"_s;
    }
    void saveRefusesInvalidCard()
    {
        QFETCH(QString, gtin);
        QFETCH(QString, name);
        QFETCH(QString, ean);
        QFETCH(QString, message);
        // The store is absent from the start, so its absence at the end proves that a refused card
        // writes nothing, not even the valid country.
        start(kListText, QString());
        open();
        Gtin_Frm->edGTIN->setText(gtin);
        Gtin_Frm->mNamePrint->setPlainText(name);
        Gtin_Frm->edEan->setText(ean);
        Gtin_Frm->edCountry->setText(u"Россия"_s);
        prompt->expectAnswer(ModalResult::OK);
        QTest::mouseClick(Gtin_Frm->sbSaveGtin, Qt::LeftButton);
        QCOMPARE(prompt->texts(), QStringList{message});
        QVERIFY(!QFile::exists(home->file(kStore)));
    }

    void saveNeedsValidParticipantInn()
    {
        start(kListText, QString());
        // The INN is part of the store's file name, so a text that is no INN must be refused
        // before any file is created. The listing below finds nothing but the list that start()
        // wrote.
        Markirovka->INN_CZ->setText(u"../../x"_s);
        open();
        Gtin_Frm->edGTIN->setText(kBoots);
        Gtin_Frm->mNamePrint->setPlainText(u"Имя"_s);
        QTest::mouseClick(Gtin_Frm->sbSaveGtin, Qt::LeftButton);
        QCOMPARE(prompt->texts(), QStringList{u"Необходимо указать ИНН УОТ (участника оборота торговли)"_s});
        QCOMPARE(QDir(home->path()).entryList({u"Gtin_*"_s}, QDir::Files), QStringList{kList});
    }

    // ---- deleting

    void deletesAfterConfirmation()
    {
        start();
        open();
        clickRow(2);
        // Cancel must leave both the store and the grid as they were, which the two checks after
        // the question confirm before the same deletion is accepted.
        prompt->expectAnswer(ModalResult::Cancel);
        QTest::mouseClick(Gtin_Frm->sbDelGtin, Qt::LeftButton);
        QCOMPARE(prompt->lastText(), u"Вы уверены, что хотите удалить GTIN 04601234567800?"_s);
        QCOMPARE(stored(kShoes, u"country"_s), u"Китай"_s);
        QCOMPARE(grid()->RowCount(), 4);

        prompt->expectAnswer(ModalResult::OK);
        QTest::mouseClick(Gtin_Frm->sbDelGtin, Qt::LeftButton);
        QCOMPARE(stored(kShoes, u"country"_s), u"<none>"_s);
        // Only the section of the deleted product goes; its neighbour in the same file stays.
        QCOMPARE(stored(kSneakers, u"nameprint"_s), u"Кеды летние"_s);
        QCOMPARE(gtinColumn(), (QStringList{kBoots, kSneakers}));
        QCOMPARE(grid()->Row(), 1);
        QCOMPARE(Gtin_Frm->edGTIN->text(), kBoots);
        // The description columns of the deleted product go with it.
        QCOMPARE(grid()->ColWidths(56), -1);
    }

    void deletingOnlyProductLeavesEmptyRow()
    {
        start(u"№;GTIN;Наименование\r\n1;04601234567800;Туфли\r\n"_s);
        open();
        prompt->expectAnswer(ModalResult::OK);
        QTest::mouseClick(Gtin_Frm->sbDelGtin, Qt::LeftButton);
        // The header and one blank row remain, since the grid keeps a data row even when there is
        // no product.
        QCOMPARE(grid()->RowCount(), 2);
        QCOMPARE(grid()->Rows(1).join(QString()), QString());
        QCOMPARE(stored(kShoes, u"country"_s), u"<none>"_s);
    }

    // ---- import

    void importsFromFile()
    {
        start();
        open();
        // The rate is not in the file: the one chosen in the card is stored with each imported
        // price, so it has to be set before the import.
        Gtin_Frm->cbStavka->setCurrentText(u"10%"_s);
        // Three cases in one file: a GTIN without its leading zero that must still match, a price
        // that is no number and leaves the old 1500,00, and a whole number that is stored with two
        // decimals as 7,00.
        const QString prices =
            home->write(u"prices.csv"_s, "4601234567893;12.5\r\n04601234567800;abc\r\n4601234567817;7\r\n");
        prompt->expectFile(prices);
        QTest::mouseClick(Gtin_Frm->sbPrice, Qt::LeftButton);
        QCOMPARE(prompt->requests().first().caption, u"Выбор файла с данными для товаров"_s);
        QCOMPARE(stored(kBoots, u"price"_s), u"12,50"_s);
        QCOMPARE(stored(kBoots, u"sno"_s), u"10%"_s);
        QCOMPARE(stored(kShoes, u"price"_s), u"1500,00"_s);
        QCOMPARE(stored(kSneakers, u"price"_s), u"7,00"_s);
        // The window loaded itself again.
        QCOMPARE(grid()->Cells(41, 1), u"12,50"_s);
        QCOMPARE(grid()->Cells(42, 3), u"10%"_s);

        Gtin_Frm->cbImport->setCurrentText(u"EAN13"_s);
        // Neither a cancelled dialog nor a file that cannot be opened may change the store, so it
        // is compared byte for byte.
        const QByteArray before = home->read(kStore);
        prompt->expectCancel();
        QTest::mouseClick(Gtin_Frm->sbPrice, Qt::LeftButton);
        prompt->expectFile(home->file(u"missing.txt"_s));
        QTest::mouseClick(Gtin_Frm->sbPrice, Qt::LeftButton);
        QCOMPARE(prompt->lastText(), u"Не удалось открыть файл с ценами"_s);
        QCOMPARE(home->read(kStore), before);
    }

    // ---- fields

    void typedProducerInnFillsProducer()
    {
        // Written before the forms are created. The producer's name is looked up in the section
        // named by the typed INN, here under short_name.
        home->write(u"Textorian.ini"_s, platform::toCp1251(u"[7707083893]\r\nshort_name=ПАО Тест\r\n"_s));
        start();
        open();
        Gtin_Frm->edINN_GTIN->clear();
        Gtin_Frm->edINN_GTIN->setFocus();
        // The letter is dropped, which leaves nine digits, one short of a full INN. The producer
        // therefore stays empty until the tenth digit arrives, and is cleared again when that
        // digit is deleted.
        QTest::keyClicks(Gtin_Frm->edINN_GTIN, u"77a0708389"_s);
        QCOMPARE(Gtin_Frm->edINN_GTIN->text(), u"770708389"_s);
        QCOMPARE(Gtin_Frm->edProduser_GTIN->text(), QString());
        QTest::keyClicks(Gtin_Frm->edINN_GTIN, u"3"_s);
        QCOMPARE(Gtin_Frm->edProduser_GTIN->text(), u"ПАО Тест"_s);
        QTest::keyClick(Gtin_Frm->edINN_GTIN, Qt::Key_Backspace);
        QCOMPARE(Gtin_Frm->edProduser_GTIN->text(), QString());
    }

    void priceFieldTakesOneDecimalComma()
    {
        start();
        open();
        QLineEdit* price = Gtin_Frm->edPrice;
        price->clear();
        price->setFocus();
        // The point turns into the decimal comma, the x is dropped and the second comma is
        // refused, so the 3 joins the decimals: 12,53.
        QTest::keyClicks(price, u"12.5x,3"_s);
        QCOMPARE(price->text(), u"12,53"_s);
        // Leaving the field writes the number with two decimals; a text that is not
        // a number stays as it is.
        Gtin_Frm->edPriceExit();
        QCOMPARE(price->text(), u"12,53"_s);
        // setText goes past the key filter, which makes it possible to put in a text that typing
        // would not allow, such as 1,2,3 further down.
        price->setText(u"1234567,8"_s);
        Gtin_Frm->edPriceExit();
        // The number gets its second decimal but no separator between the thousands.
        QCOMPARE(price->text(), u"1234567,80"_s);
        price->setText(u"1,2,3"_s);
        Gtin_Frm->edPriceExit();
        QCOMPARE(price->text(), u"1,2,3"_s);
    }

    void openersShowTheWindow()
    {
        start();
        QVERIFY(Markirovka->GTIN1);
        QCOMPARE(Markirovka->GTIN1->text(), u"Расширенное описание GTIN"_s);
        for (QAction* opener : {Markirovka->GTIN1, Markirovka->sbFullTovar}) {
            bool shown = false;
            // trigger() returns only after the window has been closed, so the check is queued
            // beforehand and runs in the window's own event loop. It must close the window itself,
            // or the test would hang. The reference to shown stays valid because the loop body is
            // still waiting in trigger().
            QTimer::singleShot(0, Gtin_Frm, [&shown] {
                shown = Gtin_Frm->isVisible() && Gtin_Frm->sgGtin->RowCount() == 4;
                Gtin_Frm->sbCloseForm->click();
            });
            opener->trigger();
            QVERIFY(shown);
            // Closed again, so the second opener has to show the window anew.
            QVERIFY(!Gtin_Frm->isVisible());
        }
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the .moc that Qt generates for it has to be
// included after the class.
TEXTORIAN_TEST_MAIN(TestGtinForm)
#include "tst_gtinform.moc"
