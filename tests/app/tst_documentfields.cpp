/*
 * Drives the main window's document fields by typing keys, ticking boxes and running the leave and
 * change handlers, then checks texts, required marks and panels; a few conversions are called
 * directly. Before every test and data row init() starts a session, seeds participant names and
 * builds the windows, which the tests reach through the global Markirovka; cleanup() ends the
 * session. A slot whose name ends in _data fills the table that its namesake reads with QFETCH.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "documents/DocumentFields.h"
#include "documents/DocumentTabKit.h"
#include "platform/StringGrid.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A property that was never set reads as false, so a field that has not been judged yet counts as
// not required.
bool required(QWidget* w)
{
    return w->property("required").toBool();
}

// Climbs through the parents and answers false at the first one hidden explicitly. It stops at a
// direct child of a QStackedWidget, which is what a tab page is: the stack hides the pages of
// unselected tabs, and counting that would make everything on them look hidden.
bool visible(QWidget* w)
{
    for (; w && w != Markirovka && !qobject_cast<QStackedWidget*>(w->parentWidget()); w = w->parentWidget())
        if (w->isHidden())
            return false;
    return true;
}

} // namespace

// The rules of the document fields on the main window's tabs.
class TestDocumentFields : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        // The session comes first because home is needed straight after it, and the names are on
        // disk before the windows are built. Adjacent literals join before toUtf8(), so the
        // byte-order mark is added once, at the start.
        startSession();
        // A known participant, so that no name is asked from the suggestion service.
        home->write(u"Textorian.ini"_s, u"[7707083893]\r\nshort_name=ООО \"Тест\"\r\n"
                                        u"[9714053621]\r\nshort_name=ООО \"Маркетплейс\"\r\n"_s.toUtf8()
                                            .prepend("\xEF\xBB\xBF"));
        createForms();
        QVERIFY(Markirovka);
    }
    void cleanup() { endSession(); }

    void reasonCodes_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        // The last three rows fix the edges of the match: a trailing blank, a small first letter
        // or an empty caption gives an empty code, so captions are matched exactly, without
        // trimming or case folding.
        const QList<QPair<const char*, const char*>> rows = {
            {"Розничная реализация", "RETAIL"},
            {"Трансграничная продажа в страны ЕАЭС", "EAS_TRADE"},
            {"Экспорт за пределы стран ЕАЭС", "BEYOND_EEC_EXPORT"},
            {"Возврат физическому лицу", "RETURN"},
            {"Дистанционная продажа", "DISTANCE"},
            {"Использование для собственных нужд", "OWN_USE"},
            {"Использование при техобслуживании или ремонте", "CAR_SERVICE_USE"},
            {"Утрата", "LOSS"},
            {"Уничтожение", "DESTRUCTION"},
            {"Конфискация", "CONFISCATION"},
            {"Утилизация", "UTILIZATION"},
            {"Демонстрационные образцы", "BY_SAMPLES"},
            {"Безвозмездная передача", "DONATION"},
            {"Продажа по государственному контракту", "STATE_CONTRACT"},
            {"Продажа по сделке с государственной тайной", "STATE_SECRET"},
            {"Аннулирование неиспользованных КМ", "AUTO_CANCELLATION"},
            {"Корректировка остатков (ОСУ)", "BALANCE_CORRECTION"},
            {"Выбытие до обязательности маркировки", "BEFORE_MARKING"},
            {"Рекламации", "COMPLAINTS"},
            {"Истечение срока годности", "EXPIRATION"},
            {"Использование для медицинского применения", "MEDICAL_USE"},
            {"Использование для производственных целей", "PRODUCTION_USE"},
            {"Реализация через вендинговый аппарат", "VENDING"},
            {"Другое", "OTHER"},
            {"Другое ", ""},
            {"другое", ""},
            {"", ""},
        };
        for (const auto& [caption, code] : rows)
            QTest::newRow(caption[0] ? caption : "empty")
                << QString::fromUtf8(caption) << QString::fromUtf8(code);
    }
    void reasonCodes()
    {
        QFETCH(QString, caption);
        QFETCH(QString, code);
        QCOMPARE(Shoes::PrichinaToCode(caption), code);
    }

    void priceOnLeave_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("comma");
        QTest::addColumn<QString>("point");
        QTest::newRow("one decimal") << u"12,5"_s << u"12,50"_s << u"12.00"_s;
        QTest::newRow("point typed") << u"12.5"_s << u"12,50"_s << u"12.50"_s;
        QTest::newRow("letters") << u"abc"_s << u"0,00"_s << u"0,00"_s.replace(u',', u'.');
        QTest::newRow("empty") << QString() << u"0,00"_s << u"0.00"_s;
        QTest::newRow("rounded") << u"1,239"_s << u"1,24"_s << u"0.00"_s;
        QTest::newRow("no infinity") << u"inf"_s << u"0,00"_s << u"0.00"_s;
    }
    // One decimal rule, not the system locale: the separator given is the mark.
    void priceOnLeave()
    {
        QFETCH(QString, text);
        QFETCH(QString, comma);
        QFETCH(QString, point);
        QCOMPARE(DocumentFields::priceOnLeave(text, u','), comma);
        if (!text.contains(u','))
            QCOMPARE(DocumentFields::priceOnLeave(text, u'.'), point);
    }

    void priceTypedIntoTheField()
    {
        QLineEdit* f = Markirovka->edPriceWB;
        f->clear();
        // Keys are filtered as they come: the point turns into a comma, and the second separator
        // and the letter are dropped. Padding to two decimals waits until the field is left.
        QTest::keyClicks(f, u"12.5,x"_s);
        QCOMPARE(f->text(), u"12,5"_s);
        Markirovka->edPriceWBExit();
        QCOMPARE(f->text(), u"12,50"_s);
    }

    void exporterInnByCountry()
    {
        TMarkirovka* m = Markirovka;
        m->cbOKSM->setCurrentIndex(2); // Kazakhstan
        m->cbOKSMChange();
        // The handler runs again with the same country selected: a 12-digit number that suits it
        // must survive, and the field is limited to 12 characters.
        m->edINNexp->setText(u"123456789012"_s);
        m->cbOKSMChange();
        QCOMPARE(m->edINNexp->text(), u"123456789012"_s);
        QCOMPARE(m->edINNexp->maxLength(), 12);
        // The change of country drops the 12-digit number and marks the empty field as required.
        // Of the nine keys typed next the letter is refused, and the 8 digits left are enough to
        // clear the mark.
        m->cbOKSM->setCurrentIndex(3); // Armenia
        m->cbOKSMChange();
        QCOMPARE(m->edINNexp->text(), QString());
        QVERIFY(required(m->edINNexp));
        QTest::keyClicks(m->edINNexp, u"1234567a8"_s);
        QCOMPARE(m->edINNexp->text(), u"12345678"_s);
        QVERIFY(!required(m->edINNexp));
    }

    void recipientInn()
    {
        TMarkirovka* m = Markirovka;
        m->cbNameWB->show();
        m->cbNameWB->setChecked(true);
        // Nine digits and a refused letter leave the INN incomplete and required. The tenth digit
        // completes an INN seeded by init(), so its name is filled in, the mark goes, and the box
        // loses its tick because this is not the marketplace.
        QTest::keyClicks(m->INN_Resiv, u"770708389"_s);
        QTest::keyClicks(m->INN_Resiv, u"x"_s);
        QVERIFY(required(m->INN_Resiv));
        QCOMPARE(m->INN_Resiv->text(), u"770708389"_s);
        QTest::keyClicks(m->INN_Resiv, u"3"_s);
        QCOMPARE(m->edName_Resiv->text(), u"ООО \"Тест\""_s);
        QVERIFY(!required(m->INN_Resiv));
        QVERIFY(!m->cbNameWB->isChecked());
    }

    // A marketplace's INN keeps "Наименования из акта" as it was, typed or left;
    // leaving the field with any other INN, valid or not, unticks and hides it.
    void recipientInnOnLeave_data()
    {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("keepsActNames");
        QTest::addColumn<QString>("name");
        QTest::newRow("marketplace") << u"9714053621"_s << true << true << u"ООО \"Маркетплейс\""_s;
        QTest::newRow("other valid") << u"7707083893"_s << true << false << u"ООО \"Тест\""_s;
        QTest::newRow("invalid") << u"7707083894"_s << false << false << QString();
    }
    void recipientInnOnLeave()
    {
        QFETCH(QString, inn);
        QFETCH(bool, valid);
        QFETCH(bool, keepsActNames);
        QFETCH(QString, name);
        TMarkirovka* m = Markirovka;
        m->cbNameWB->show();
        m->cbNameWB->setChecked(true);
        m->edName_Resiv->setText(u"прежнее"_s);
        QTest::keyClicks(m->INN_Resiv, inn);
        // During typing only a complete valid INN of another participant removes the tick. For
        // "7707083894" the box is therefore still ticked here, and it is unticked and hidden only
        // by INN_ResivExit(), which also clears the old name.
        QCOMPARE(m->cbNameWB->isChecked(), keepsActNames || !valid);
        m->INN_ResivExit();
        QCOMPARE(required(m->INN_Resiv), !valid);
        QCOMPARE(m->edName_Resiv->text(), name);
        QCOMPARE(m->cbNameWB->isChecked(), keepsActNames);
        QCOMPARE(m->cbNameWB->isHidden(), !keepsActNames);
    }

    // With "Отгрузка (ЕАЭС)" ticked the recipient's number is a foreign one: any key
    // is taken, nothing is judged and leaving changes nothing.
    void recipientInnOfAnEaesShipment()
    {
        TMarkirovka* m = Markirovka;
        m->ckbEaES->setChecked(true);
        m->cbNameWB->show();
        m->cbNameWB->setChecked(true);
        m->edName_Resiv->setText(u"ТОО Астана"_s);
        // Read after the box is ticked, so the later comparison covers typing and leaving only,
        // not what the ticking itself did.
        const bool requiredBefore = required(m->INN_Resiv);
        QTest::keyClicks(m->INN_Resiv, u"KZ1234"_s);
        QCOMPARE(m->INN_Resiv->text(), u"KZ1234"_s);
        m->INN_ResivExit();
        QCOMPARE(required(m->INN_Resiv), requiredBefore);
        QCOMPARE(m->edName_Resiv->text(), u"ТОО Астана"_s);
        QVERIFY(m->cbNameWB->isChecked());
    }

    // The buyer's INN: the recipient's key rules, without the marketplace option.
    void buyerInn()
    {
        TMarkirovka* m = Markirovka;
        m->cbNameWB->show();
        m->cbNameWB->setChecked(true);
        QTest::keyClicks(m->edPokINN, u"770708389x"_s);
        QCOMPARE(m->edPokINN->text(), u"770708389"_s);
        QVERIFY(required(m->edPokINN));
        QTest::keyClicks(m->edPokINN, u"3"_s);
        QCOMPARE(m->edPokName->text(), u"ООО \"Тест\""_s);
        QVERIFY(!required(m->edPokINN));
        // Nine digits are left, so the mark returns and the name goes too: it must not outlive the
        // INN it was found by.
        QTest::keyClick(m->edPokINN, Qt::Key_Backspace);
        QVERIFY(required(m->edPokINN));
        QCOMPARE(m->edPokName->text(), QString());
        QVERIFY(m->cbNameWB->isChecked());
    }

    // The document names are judged by the text as it will be after the key.
    void documentNameKeys()
    {
        for (QLineEdit* f : {Markirovka->edNameDoc, Markirovka->edNameDokRet}) {
            f->clear();
            // A handler that looked at the text before the key would still see an empty field
            // here, and would still see "A" at the Backspace below.
            QTest::keyClicks(f, u"A"_s);
            QVERIFY(!required(f));
            QTest::keyClick(f, Qt::Key_Backspace);
            QVERIFY(required(f));
            QCOMPARE(f->text(), QString());
        }
    }

    void requiredNumbers()
    {
        // The values are set by code, so the mark has to follow the text itself and not key
        // presses.
        for (QLineEdit* f : {Markirovka->DocNamber, Markirovka->edDokNumberReturn}) {
            f->setText(u"1"_s);
            QVERIFY(!required(f));
            f->clear();
            QVERIFY(required(f));
        }
    }

    void returnKinds_data()
    {
        QTest::addColumn<int>("type");
        // Shown: C pCostRet, V pVidRet, D pDokRet, E pDopRet.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("label");
        QTest::newRow("retail") << 0 << u"VD"_s << u"Наименование документа: "_s;
        // Paid: the paid switch shows the document panels.
        QTest::newRow("distance") << 1 << u"CVD"_s << u"Наименование документа: "_s;
        QTest::newRow("not for sale") << 2 << u""_s << u"Наименование документа: "_s;
        QTest::newRow("bought not for sale") << 3 << u"VDE"_s << u"Наименование документа: "_s;
        QTest::newRow("state secret") << 4 << u"E"_s << u"Идентификатор контракта: "_s;
    }
    void returnKinds()
    {
        QFETCH(int, type);
        QFETCH(QString, shown);
        QFETCH(QString, label);
        TMarkirovka* m = Markirovka;
        // The switch starts ticked so that the handler has to untick it for kinds other than 1;
        // starting unticked, those rows would pass without any work done. Kind 3 must also disable
        // cbVidDokReturn.
        m->cbCostRet->setChecked(true);
        m->cbTipDokReturn->setCurrentIndex(type);
        m->cbTipDokReturnChange();
        QCOMPARE(visible(m->pCostRet), shown.contains(u'C'));
        QCOMPARE(visible(m->pVidRet), shown.contains(u'V'));
        QCOMPARE(visible(m->pDokRet), shown.contains(u'D'));
        QCOMPARE(visible(m->pDopRet), shown.contains(u'E'));
        QCOMPARE(m->lbNameDocRet->text(), label);
        QCOMPARE(m->cbCostRet->isChecked(), type == 1);
        QCOMPARE(m->cbVidDokReturn->isEnabled(), type != 3);
    }

    void receiptCancelDocument()
    {
        // The bytes are compared whole, so key order and spacing count. The INN loses its outer
        // blanks, and quotes and the backslash in the receipt number are escaped for JSON.
        QCOMPARE(
            DocumentFields::receiptCancelDocument(u" 7707083893 "_s, u"id \"1\"\\"_s),
            QByteArray("{\"inn\":\"7707083893\",\"lk_gtin_receipt_id\":\"id \\\"1\\\"\\\\\",\"version\":1}"));
    }

    void searchGoesRoundTheGrid()
    {
        platform::StringGrid* g = Markirovka->sgKod;
        g->setRowCount(6);
        // Only rows 2 and 5 get "Ab" outside column 0, inside the text and at its end. Three
        // clicks must land on 2, 5 and 2, so each search goes on from the last hit and wraps
        // round.
        for (int r = 0; r < 6; ++r) {
            g->setCells(0, r, u"Ab"_s); // column 0 is not searched
            g->setCells(1, r, u"code%1"_s.arg(r));
        }
        g->setCells(2, 2, u"xAbx"_s);
        g->setCells(2, 5, u"zAb"_s);
        g->setCells(1, 4, u"ab"_s); // the search is case-sensitive
        Markirovka->edSearch->setText(u"Ab"_s);
        QList<int> rows;
        for (int i = 0; i < 3; ++i) {
            Markirovka->sbSearch->click();
            rows << g->Row();
        }
        QCOMPARE(rows, (QList<int>{2, 5, 2}));
        Markirovka->edSearch->setText(u"none"_s);
        Markirovka->sbSearch->click();
        QCOMPARE(Shoes::SearchRow, 0);
    }

    void shipmentButtonFollowsEaes()
    {
        TMarkirovka* m = Markirovka;
        m->btnSheepGoods->setText(u"как было"_s);
        m->ckbEaES->setChecked(true);
        // The mode switch names the action itself, also over an empty grid.
        QCOMPARE(m->btnSheepGoods->text(), u"Отправить в ГИС МТ"_s);
        m->sgKod->setCells(1, 0, u"0104600000000001215abc"_s);
        m->ckbEaES->setChecked(false);
        QCOMPARE(m->btnSheepGoods->text(), u"Создать УПД на отгрузку"_s);
        m->ckbEaES->setChecked(true);
        QCOMPARE(m->btnSheepGoods->text(), u"Отправить в ГИС МТ"_s);
    }

    // Leaving a declaration number dates its picker from the number's DDMMYY.
    void declarationDate_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QDate>("expected");
        const QDate unchanged(2020, 1, 1);
        // A trimmed number has 8 + 1 + 6 + 1 + 7 = 23 characters, and the 10th to 15th are the
        // date: 150326 gives 15 March 2026. A wrong length, no slash in ninth place or an
        // impossible date leaves the picker alone; a missing second slash does not matter.
        QTest::newRow("valid") << u"10702070/150326/3012345"_s << QDate(2026, 3, 15);
        QTest::newRow("blanks around") << u" 10702070/150326/3012345 "_s << QDate(2026, 3, 15);
        QTest::newRow("31 February") << u"10702070/310226/3012345"_s << unchanged;
        QTest::newRow("22 characters") << u"10702070/150326/301234"_s << unchanged;
        QTest::newRow("24 characters") << u"10702070/150326/30123456"_s << unchanged;
        QTest::newRow("slash at 9 only") << u"10702070/1503263012345X"_s << QDate(2026, 3, 15);
        QTest::newRow("no slash") << u"107020701503263012345XY"_s << unchanged;
    }
    void declarationDate()
    {
        QFETCH(QString, number);
        QFETCH(QDate, expected);
        TMarkirovka* m = Markirovka;
        for (auto [field, picker] : {std::pair{m->edFTS, m->dtFTS}, std::pair{m->edCustom, m->dtCustom}}) {
            // Each picker is set back first, so a left-over date cannot pass for a result.
            // Emitting editingFinished stands for leaving the field, and rejected numbers must
            // raise no message.
            picker->setDate(QDate(2020, 1, 1));
            field->setText(number);
            emit field->editingFinished();
            QCOMPARE(picker->date(), expected);
        }
        QVERIFY(prompt->texts().isEmpty());
    }

    void tnVedFromCards()
    {
        TMarkirovka* m = Markirovka;
        m->cbTnvedGS->setChecked(true);
        QVERIFY(m->edTnVED->isHidden() && m->btnTNVED->isHidden());
        QCOMPARE(m->cbTnvedGS->text(), u"Заполнять из карточек"_s);
        // At least the 144 pixels of its place, and never narrower than its caption.
        QCOMPARE(m->cbTnvedGS->width(), std::max(144, m->cbTnvedGS->sizeHint().width()));
        m->cbTnvedGS->setChecked(false);
        QVERIFY(!m->edTnVED->isHidden() && !m->btnTNVED->isHidden());
        QCOMPARE(m->cbTnvedGS->width(), 18);
    }

    // The code grid is edited on "Фасовка" only; leaving it ends the editing at once,
    // keeping what was typed.
    void gridEditedOnPackingTabOnly()
    {
        TMarkirovka* m = Markirovka;
        m->show();
        m->sgKod->setRowCount(2);
        m->sgKod->setCells(1, 0, u"old"_s);
        // The cell is made current beforehand because selecting the packing tab opens the editor
        // on the current cell, with no click or key.
        m->sgKod->setRow(0);
        m->sgKod->setCol(1);
        m->PageControl1->setCurrentWidget(m->tsReceipt);
        QVERIFY(!m->sgKod->Editable());
        QCOMPARE(m->sgKod->selectionBehavior(), QAbstractItemView::SelectRows);
        DocumentTabKit::setTabShown(m->tsFasovka, true);
        m->PageControl1->setCurrentWidget(m->tsFasovka);
        QVERIFY(m->sgKod->Editable());
        QCOMPARE(m->sgKod->selectionBehavior(), QAbstractItemView::SelectItems);
        auto* editor = qobject_cast<QLineEdit*>(m->sgKod->indexWidget(m->sgKod->currentIndex()));
        QVERIFY(editor);
        editor->setText(u"typed"_s);
        // Nothing confirms the typed text, so leaving the tab has to write it to the cell as the
        // editor closes; a plain close would leave "old" there.
        m->PageControl1->setCurrentWidget(m->tsIntroduse);
        QVERIFY(!m->sgKod->Editable());
        QVERIFY(!m->sgKod->indexWidget(m->sgKod->currentIndex()));
        QCOMPARE(m->sgKod->Cells(1, 0), u"typed"_s);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc code is included below, after the class
// definition it depends on.
TEXTORIAN_TEST_MAIN(TestDocumentFields)
#include "tst_documentfields.moc"
