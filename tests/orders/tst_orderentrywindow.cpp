#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "operator/OperatorSettings.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGridMode.h"
#include "operator/SuzCardListHooks.h"
#include "orders/OrderEntryPart.h"
#include "orders/OrderTable.h"
#include "orders/SuzOrders.h"
#include "platform/Cp1251.h"
#include "platform/FormPlacement.h"
#include "platform/FrameExtents.h"
#include "platform/StringGrid.h"
#include "support/FakeOperator.h"
#include "support/FakeOrderStation.h"
#include "support/FakeOrderStationCreate.h"
#include "support/RecordingTray.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

const QString kInn = u"7707083893"_s;
const QString kConnection = u"0f8fad5b-d9cb-469f-a165-70867728950e"_s;
const QString kProd = u"Производство в РФ"_s;
const QString kUnit = u"Единица товара"_s;

QString gtin(int n)
{
    return u"046000000%1"_s.arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

// The order form of the session window against the fake order station and national
// catalogue: the group options, adding and merging lines, sets with their
// components, and the signed orders with the readiness notice.
class TestOrderEntryWindow : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeOperator> op;
    std::unique_ptr<testsupport::FakeOrderStation> station;
    std::shared_ptr<testsupport::OrderCreation> created;
    std::unique_ptr<testsupport::ThrowawaySigner> signer;
    TOrderEntry* entry = nullptr;

    void startWindows()
    {
        const QString later = QDateTime::currentDateTime().addSecs(3600).toString(u"dd.MM.yyyy hh:mm:00"_s);
        QString ini =
            u"[Ovner]\nINN=%1\nUser=ООО Ромашка\n[CRPT]\nThumbPrint=%2\nTokenCRPT=tok\nTokenDate=%3\n"
            u"[%1]\nOMS_ID=oms-42\nIdConnect=%4\nToken=stored-token\nTokDate=%3\n"
            u"[Hosts]\nTrueApi=%5\nSUZ=%5\nNationalCatalog=%5\n"_s.arg(kInn, signer->thumbprint(), later,
                                                                       kConnection, op->baseUrl());
        ini.replace(u"\n"_s, u"\r\n"_s);
        home->write(u"Textorian.ini"_s, platform::toCp1251(ini));
        createForms();
        Shoes::TokenCRPT = u"operator-token"_s;
        QVERIFY(orderTab());
        entry = orderTab()->entry;
        QVERIFY(entry);
    }

    // The window as the user opens it for the group, on the order tab.
    void showOrderTab(const QString& group = u"lp"_s)
    {
        Shoes::KodTG = group;
        SUZ_Form->FormShow();
        SUZ_Form->lbBalans->setText(u"Баланс: 100000.00 руб."_s);
        const QSignalBlocker quiet(SUZ_Form->PageControl1);
        SUZ_Form->PageControl1->setCurrentWidget(orderTab()->tsSUZ);
    }

    void add(const QString& code, int quantity, const QString& type = kUnit)
    {
        orderTab()->entry->cbGtin->setEditText(code);
        entry->edQuantity->setText(QString::number(quantity));
        entry->cbTipKM->setCurrentIndex(entry->cbTipKM->findText(type));
        QCOMPARE(entry->cbTipKM->currentText(), type);
        entry->actionAddGtinZakazExecute();
    }

    // The card list of the order grid: a GTIN with its name and clothing attributes.
    void showCards(const QList<QStringList>& cards) // gtin, name, article, colour, size
    {
        platform::StringGrid& g = *SUZ_Form->sgZakaz;
        SUZ_Unit::GridMode = SessionGrid::Mode::GTIN;
        g.setColCount(30);
        g.setRowCount(int(cards.size()) + 1);
        g.setCells(1, 0, u"GTIN"_s);
        for (int i = 0; i < cards.size(); ++i) {
            const QStringList& c = cards[i];
            g.setCells(1, i + 1, c[0]);
            g.setCells(2, i + 1, c[1]);
            g.setCells(5, i + 1, c[2]);
            g.setCells(6, i + 1, c[3]);
            g.setCells(7, i + 1, c[4]);
        }
    }

    QStringList column(int col) const { return orderTab()->entry->sgNew->Cols(col).mid(1); }

    // An imported card-owner list of toys: a GTIN number with the owner's INN per line.
    void ownerList(const QList<std::pair<int, QString>>& lines)
    {
        showOrderTab(u"toys"_s);
        const QString reapply = u"Вне производства, импорта"_s;
        platform::StringGrid& g = *orderTab()->entry->sgNew;
        g.setColCount(10);
        g.setRowCount(int(lines.size()) + 1);
        for (int i = 0; i < lines.size(); ++i)
            g.setRows(i + 1, {QString::number(i + 1), gtin(lines[i].first), reapply, QString::number(i + 3),
                              kUnit, lines[i].second});
        SUZ_Unit::GridMode = SessionGrid::Mode::INN_EXCEL;
    }

private slots:
    void init()
    {
        startSession();
        Shoes::KodTG = u"lp"_s;
        op = std::make_unique<testsupport::FakeOperator>();
        station = std::make_unique<testsupport::FakeOrderStation>(op->http());
        station->acceptToken(u"stored-token"_s);
        created = std::make_shared<testsupport::OrderCreation>();
        testsupport::addOrderCreateRoutes(*station, op->http(), created);
        signer = std::make_unique<testsupport::ThrowawaySigner>(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY2(signer->isValid(), qPrintable(signer->error()));
        QVERIFY(signer->installInto(home->file(u"Certificates"_s)));
    }
    void cleanup()
    {
        endSession();
        entry = nullptr;
        station.reset();
        op.reset();
        signer.reset();
        SUZ_Unit::GridMode = SessionGrid::Mode::None;
    }

    // The group's options reach the form when the window is shown; the release
    // method then shows the card owner's field and sets the payment.
    void groupOptionsOnShow()
    {
        startWindows();
        showOrderTab(u"toys"_s);
        QCOMPARE(orderTab()->entry->cbMetod->currentText(), u"Вне производства, импорта"_s);
        QCOMPARE(orderTab()->entry->cbOplata->currentIndex(), 1);
        QVERIFY(orderTab()->entry->cbOplata->isEnabled());
        QCOMPARE(entry->cbTipKM->count(), 2);
        QVERIFY(entry->cbShort->isHidden());
        entry->cbMetodChange();
        QCOMPARE(orderTab()->entry->cbOplata->currentIndex(), 0);
        QVERIFY(!orderTab()->entry->cbOplata->isEnabled());
        QVERIFY(!entry->pProdInn->isHidden());
        QCOMPARE(entry->gbDopRek->height(), 64);
        entry->resize(1100, entry->sizeHint().height());
        QVERIFY(entry->grab().save(QDir::temp().filePath(u"orderentry-owner.png"_s)));

        Shoes::KodTG = u"bio"_s;
        entry->SetGruppOptions();
        QVERIFY(!entry->cbShort->isHidden());
        QCOMPARE(entry->edQuantity->width(), 49);
        QCOMPARE(entry->TemplateId(), u"30"_s);
        prompt->clearRecord();
        entry->cbShort->setChecked(true);
        QCOMPARE(entry->TemplateId(), u"23"_s);
        QCOMPARE(prompt->lastText(),
                 u"Укороченный код настоятельно не рекомендуется, так как не каждый контрагент "
                 u"его принимает. Подумайте..."_s);

        // Radio: the code types follow the release method.
        Shoes::KodTG = u"radio"_s;
        entry->SetGruppOptions();
        orderTab()->entry->cbMetod->setCurrentIndex(0);
        entry->cbMetodChange();
        QCOMPARE(entry->cbTipKM->count(), 3);
        QVERIFY(entry->cbTipKM->isEnabled() && entry->pProdInn->isHidden());
        orderTab()->entry->cbMetod->setCurrentIndex(2);
        entry->cbMetodChange();
        QCOMPARE(entry->cbTipKM->count(), 1);
        QVERIFY(!entry->cbTipKM->isEnabled() && !entry->pProdInn->isHidden());

        Shoes::KodTG = u"shoes"_s;
        entry->SetGruppOptions();
        QVERIFY(!entry->cbTipKM->isEnabled());
        QVERIFY(entry->cbShort->isHidden());
        QVERIFY(!orderTab()->entry->cbOplata->isEnabled());
        QCOMPARE(orderTab()->entry->cbOplata->currentIndex(), 0);
        orderTab()->entry->cbMetod->setCurrentIndex(
            orderTab()->entry->cbMetod->findText(u"Перемаркировка"_s));
        entry->cbMetodChange();
        QVERIFY(!entry->pProdInn->isHidden());
        QCOMPARE(orderTab()->entry->cbOplata->currentIndex(), 0); // shoes keep the payment fixed
    }

    // Lines merge by GTIN, method and code type; the card list names them and keeps
    // their ordered mark; a look at the filled grid.
    void addAndMerge()
    {
        startWindows();
        showOrderTab();
        showCards({{gtin(17), u"Платье женское \"Лето\""_s, u"A-17"_s, u"синий"_s, u"44"_s},
                   {gtin(24), u"Блузка"_s, u"B-24"_s, u"белый"_s, u"46"_s}});
        add(gtin(17).mid(1), 5); // 13 digits get their leading zero
        QCOMPARE(orderTab()->entry->cbGtin->currentText(), gtin(17));
        add(gtin(17), 7);
        add(gtin(17), 2, u"Комплект"_s);
        entry->edQuantity->setText(u"3"_s);
        entry->actionAddGtinZakaz->trigger(); // F2: the same GTIN and type again
        QCOMPARE(entry->actionAddGtinZakaz->shortcut(), QKeySequence(Qt::Key_F2));
        add(gtin(24), 149999);
        QVERIFY(prompt->texts().isEmpty());
        add(gtin(24), 2); // the sum would exceed 150 000
        QCOMPARE(prompt->lastText(), u"Количество GTIN в одном заказе не должно превышать 150000!"_s);
        add(gtin(31), 150001);
        QCOMPARE(prompt->lastText(), u"Количество GTIN в одном заказе не должно превышать 150000!"_s);
        QCOMPARE(entry->edQuantity->text(), u"150000"_s);

        QCOMPARE(column(0), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
        QCOMPARE(column(1), (QStringList{gtin(17), gtin(17), gtin(24), gtin(31)}));
        QCOMPARE(column(3), (QStringList{u"12"_s, u"5"_s, u"2"_s, u"150000"_s}));
        QCOMPARE(column(4), (QStringList{kUnit, u"Комплект"_s, kUnit, kUnit}));
        QCOMPARE(orderTab()->entry->sgNew->Rows(1).mid(5, 4),
                 (QStringList{u"Платье женское \"Лето\""_s, u"синий"_s, u"44"_s, u"A-17"_s}));
        QCOMPARE(orderTab()->entry->sgNew->Rows(0).mid(5, 4),
                 (QStringList{u"Наименование"_s, u"Цвет"_s, u"Размер"_s, u"Артикул"_s}));
        QCOMPARE(SUZ_Form->sgZakaz->Cells(21, 1), u"1"_s);
        QCOMPARE(SUZ_Form->sgZakaz->Cells(21, 2), u"1"_s);
        QVERIFY(entry->btnZakasCreate->isEnabled());
        QVERIFY(!orderTab()->entry->pSgNew->isHidden());

        // Another release method is refused with the first line's.
        prompt->clearRecord();
        orderTab()->entry->cbMetod->setCurrentIndex(
            orderTab()->entry->cbMetod->findText(u"Перемаркировка"_s));
        add(gtin(48), 1);
        QCOMPARE(
            prompt->texts(),
            QStringList{u"Способ выпуска товаров в пределах одного заказа должен быть одинаков: "_s + kProd});
        QCOMPARE(orderTab()->entry->sgNew->RowCount(), 5);
        // A technical card's GTIN is refused for production, and the method changed.
        orderTab()->entry->cbMetod->setCurrentIndex(0);
        add(u"02900000000017"_s, 1);
        QCOMPARE(prompt->lastText(),
                 u"Вы добавляете ГТИН технической карточки!\r\nСпособ выпуска для него может быть "
                 u"только ПЕРЕМАРКИРОВКА"_s);
        QCOMPARE(orderTab()->entry->cbMetod->currentText(), u"Перемаркировка"_s);
        orderTab()->entry->cbMetod->setCurrentIndex(0);

        SUZ_Form->resize(1200, 760);
        SUZ_Form->show();
        orderTab()->entry->sgNew->setRow(2);
        QVERIFY(SUZ_Form->grab().save(QDir::temp().filePath(u"orderentry-sgnew.png"_s)));
        SUZ_Form->hide();

        // Deleting a line numbers the rest and takes its card's mark off.
        orderTab()->entry->sgNew->setRow(1);
        entry->MenuItem1Click();
        QCOMPARE(column(0), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        QCOMPARE(column(1), (QStringList{gtin(17), gtin(24), gtin(31)}));
        QCOMPARE(SUZ_Form->sgZakaz->Cells(21, 1), QString());
    }

    // At the session window's own size, with lines in the new-order grid, every
    // control of the order tab keeps the size it needs to be read and used.
    void orderTabUsableAtDefaultSize()
    {
        startWindows();
        showOrderTab();
        showCards({{gtin(17), u"Платье"_s, u"A-17"_s, u"синий"_s, u"44"_s}});
        add(gtin(17), 5);
        add(gtin(24), 3);
        SUZ_Form->show();
        SUZ_Form->resize(1142, 728);
        QTRY_COMPARE(SUZ_Form->size(), QSize(1142, 728));
        QCoreApplication::processEvents();
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty())
            SUZ_Form->grab().save(QDir(dir).filePath(u"SUZ_Form_order_tab.png"_s));
        QWidget* tab = orderTab()->tsSUZ;
        // The parts inside a list, a grid or a field are the control's own.
        const auto inner = [tab](QWidget* w) {
            for (QWidget* p = w->parentWidget(); p && p != tab; p = p->parentWidget())
                if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QComboBox*>(p) ||
                    qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QLineEdit*>(p))
                    return true;
            return false;
        };
        int checked = 0;
        for (QWidget* w : tab->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(SUZ_Form) || inner(w) || w->isWindow())
                continue;
            // A height the window fixes on purpose (the extra-details box) is its own.
            if (w->minimumHeight() == w->maximumHeight())
                continue;
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                 qobject_cast<QComboBox*>(w) || qobject_cast<QLabel*>(w);
            const QSize needed = control ? w->minimumSizeHint().expandedTo(QSize(0, w->sizeHint().height()))
                                         : w->minimumSizeHint();
            const QString what = w->objectName() + u" "_s + w->metaObject()->className() + u" "_s;
            QVERIFY2(w->height() >= needed.height(), qPrintable(what + QString::number(w->height()) +
                                                                u" < "_s + QString::number(needed.height())));
            QVERIFY2(w->width() >= needed.width(), qPrintable(what + QString::number(w->width()) + u" < "_s +
                                                              QString::number(needed.width())));
            ++checked;
        }
        QVERIFY(checked > 20);
        QVERIFY(entry->btnZakasCreate->isVisibleTo(SUZ_Form));
        SUZ_Form->hide();
    }

    // The session window opened from the main window stands where it opened, at its
    // size, while the user works in it: a GTIN added to the order with F2 (the new order
    // shows under the form), the order made over its boxes, the order statuses fetched.
    // Run under window managers too, where the frame comes after the show.
    void sessionWindowKeepsItsFrame()
    {
        startWindows();
        TMarkirovka* m = Markirovka;
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QTest::mouseClick(m->CoolBar1->widgetForAction(m->sbChZ), Qt::LeftButton);
        TSUZ_Form* f = SUZ_Form;
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const bool managed = QGuiApplication::platformName() != u"offscreen"_s;
        if (managed)
            QVERIFY(QTest::qWaitFor([f] { return platform::placedInFrame(*f); }, 10000));
        const QRect area = f->screen()->availableGeometry();
        const auto frame = [f] {
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
            return platform::windowFrame(*f);
        };
        const auto text = [](const QRect& r) {
            return u"%1,%2 %3×%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        // A box over the window closed: the window is active again.
        const auto boxClosed = [f] {
            QDialog box(f);
            box.show();
            QApplication::setActiveWindow(&box);
            box.hide();
            QApplication::setActiveWindow(f);
        };
        const QRect opening = frame();
        QVERIFY2(area.contains(opening), qPrintable(text(opening) + u" off "_s + text(area)));
        QStringList faults;
        const auto unchanged = [&](const QString& when) {
            if (const QRect now = frame(); now != opening)
                faults << u"after %1: %2, opened at %3"_s.arg(when, text(now), text(opening));
        };

        f->PageControl1->setCurrentWidget(orderTab()->tsSUZ);
        unchanged(u"the order tab"_s);
        showCards({{gtin(17), u"Платье"_s, u"A-17"_s, u"синий"_s, u"44"_s}});
        entry->cbGtin->setFocus();
        entry->cbGtin->setEditText(gtin(17));
        QTest::keyClick(entry->cbGtin, Qt::Key_F2);
        QCOMPARE(entry->sgNew->RowCount(), 2);
        QVERIFY(entry->pSgNew->isVisible());
        unchanged(u"\"Добавить ГТИН в заказ (F2)\""_s);
        prompt->expectAnswer(platform::ModalResult::Yes); // create the order
        prompt->expectAnswer(platform::ModalResult::Yes); // the notice of readiness
        QTest::mouseClick(entry->btnZakasCreate, Qt::LeftButton);
        boxClosed();
        QCOMPARE(created->orders().size(), 1);
        unchanged(u"the order and its box"_s);
        QTest::mouseClick(orderTab()->btnStatus, Qt::LeftButton);
        boxClosed();
        QVERIFY(op->http().hits(u"GET"_s, u"/api/v3/order/list"_s) > 1);
        unchanged(u"\"Получить статус заказов\""_s);
        // Closed and opened again from the main window: where and as big as the first time.
        f->close();
        QTRY_VERIFY(!f->isVisible());
        QTest::mouseClick(m->CoolBar1->widgetForAction(m->sbChZ), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(f));
        if (managed)
            QVERIFY(QTest::qWaitFor([f] { return platform::placedInFrame(*f); }, 10000));
        unchanged(u"opened again"_s);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"\n"_s)));
        f->hide();
    }

    // Leaving the quantity field checks it: not a whole number becomes "0", more than
    // 150000 becomes 150000, each with its message, and the focus goes back.
    void quantityCheckedOnLeave_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << u"0"_s << u"Введите количество кодов для заказа"_s;
        QTest::newRow("pasted letters") << u"12a"_s << u"0"_s << u"Введите количество кодов для заказа"_s;
        QTest::newRow("too many")
            << u"150001"_s << u"150000"_s
            << u"Одна товарная позиция (КТ, GTIN) в одном заказе не должна превышать 150000 "_s;
        QTest::newRow("the limit") << u"150000"_s << u"150000"_s << QString();
    }
    void quantityCheckedOnLeave()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, message);
        startWindows();
        showOrderTab();
        SUZ_Form->show();
        SUZ_Form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(SUZ_Form));
        entry->edQuantity->setFocus();
        QTRY_VERIFY(entry->edQuantity->hasFocus());
        entry->edQuantity->setText(typed);
        entry->cbTipKM->setFocus();
        QCOMPARE(entry->edQuantity->text(), kept);
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QTRY_VERIFY(entry->edQuantity->hasFocus());
        SUZ_Form->hide();
    }

    // A set with attachments brings its components from the national catalogue.
    void setWithAttachments()
    {
        startWindows();
        showOrderTab();
        created->setCard(
            gtin(100), json{{"gtin", gtin(100).toStdString()},
                            {"is_set", true},
                            {"set_gtins", json::array({json{{"gtin", "4600000000117"}, {"quantity", 2}},
                                                       json{{"gtin", "4600000000124"}, {"quantity", 3}}})}});
        add(gtin(100), 10, u"Набор с вложениями"_s);
        QVERIFY2(prompt->texts().isEmpty(), qPrintable(prompt->texts().join(u" | "_s)));
        QCOMPARE(column(1), (QStringList{gtin(100), gtin(117), gtin(124)}));
        QCOMPARE(column(3), (QStringList{u"10"_s, u"20"_s, u"30"_s}));
        QCOMPARE(column(4), (QStringList{u"Набор с вложениями"_s, kUnit, kUnit}));
        QCOMPARE(column(0), (QStringList{u"1"_s, QString(), QString()}));
        const QString setId = orderTab()->entry->sgNew->Cells(9, 1);
        QVERIFY2(setId.startsWith(u"Nabor1"_s) && setId.size() > 12, qPrintable(setId));
        QCOMPARE(column(9), (QStringList{setId, setId, setId}));
        QCOMPARE(orderTab()->entry->sgNew->Cells(9, 0), u"Id набора"_s);

        // A card that is no set leaves the set line alone.
        add(gtin(17), 1, u"Набор с вложениями"_s);
        QCOMPARE(prompt->lastText(),
                 u"ОШИБКА!\r\nВы добавляете ГТИН не от набора и он не содержит вложений\r\nВыберите "
                 u"другой ГТИН для заказа наборов с вложениями"_s);
        QCOMPARE(orderTab()->entry->sgNew->RowCount(), 5);
    }

    // The order tab shows the saved GTIN list file; a card clicked there goes to the
    // GTIN box, its line takes the card's name and attributes and marks the card, and the
    // components of a set find theirs in the whole list while a search narrows the
    // grid, each marking its own card.
    void ordersFromTheSavedList()
    {
        startWindows();
        home->write(
            u"Gtin_lp_"_s + kInn + u".txt"_s,
            platform::toCp1251(u"№;GTIN;Наименование;Бренд;\"Тип карточки\";Артикул;Цвет;Размер\r\n"
                               u"1;%1;\"Платье &quot;Лето&quot;\";Бренд;\"Единица товара\";A-1;синий;44\r\n"
                               u"2;%2;Носки;Бренд;\"Единица товара\";N-7;белый;23\r\n"
                               u"3;%3;\"Шарф; зимний\";Бренд;\"Единица товара\";S-3;серый;\r\n"_s.arg(
                                   gtin(1), gtin(117), gtin(124))));
        showOrderTab();
        {
            const QSignalBlocker quiet(SUZ_Form->PageControl1);
            SUZ_Form->PageControl1->setCurrentIndex(0);
        }
        SUZ_Form->PageControl1->setCurrentWidget(orderTab()->tsSUZ);
        platform::StringGrid& cards = *SUZ_Form->sgZakaz;
        QCOMPARE(cards.Cols(1).mid(1), (QStringList{gtin(1), gtin(117), gtin(124)}));
        QCOMPARE(cards.Cells(2, 1), u"Платье \"Лето\""_s);
        // A click on a card puts its GTIN into the order form.
        cards.setRow(1);
        SUZ_Form->sgZakazClick();
        QCOMPARE(entry->cbGtin->currentText(), gtin(1));
        entry->edQuantity->setText(u"5"_s);
        entry->actionAddGtinZakazExecute();
        QCOMPARE(entry->sgNew->Rows(1).mid(1, 8),
                 (QStringList{gtin(1), kProd, u"5"_s, kUnit, u"Платье \"Лето\""_s, u"синий"_s, u"44"_s,
                              u"A-1"_s}));
        QCOMPARE(cards.Cells(21, 1), u"1"_s);

        orderTable()->edSearch->setText(u"шарф"_s);
        orderTable()->sbSearch->click();
        QCOMPARE(cards.Cols(1).mid(1), QStringList{gtin(124)});
        created->setCard(
            gtin(100),
            json{{"gtin", gtin(100).toStdString()},
                 {"is_set", true},
                 {"set_gtins", json::array({json{{"gtin", gtin(117).toStdString()}, {"quantity", 2}},
                                            json{{"gtin", gtin(124).toStdString()}, {"quantity", 3}}})}});
        add(gtin(100), 10, u"Набор с вложениями"_s);
        QVERIFY2(prompt->texts().isEmpty(), qPrintable(prompt->texts().join(u" | "_s)));
        QCOMPARE(column(1), (QStringList{gtin(1), gtin(100), gtin(117), gtin(124)}));
        QCOMPARE(column(5), (QStringList{u"Платье \"Лето\""_s, QString(), u"Носки"_s, u"Шарф; зимний"_s}));
        QCOMPARE(column(8), (QStringList{u"A-1"_s, QString(), u"N-7"_s, u"S-3"_s}));
        QCOMPARE(cards.Cols(21).mid(1), QStringList{u"1"_s}); // the shown card: the scarf's own row
    }

    // The new-order grid's look: navy centred titles, quantities and line numbers
    // right-aligned; the serial-number panel follows the (disabled) method box.
    void orderGridLookAndSerialPanel()
    {
        startWindows();
        showOrderTab();
        showCards({{gtin(17), u"Платье"_s, u"A-17"_s, u"синий"_s, u"44"_s}});
        add(gtin(17), 5);
        QCOMPARE(orderTab()->entry->sgNew->RowCount(), 2);
        // The title row stays fixed: the view's header, not a line to edit.
        QCOMPARE(orderTab()->entry->sgNew->FixedRows(), 1);
        const QAbstractItemModel* m = orderTab()->entry->sgNew->model();
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), u"Кол-во"_s);
        const auto role = [&](int col, int row, int r) {
            return row < 1 ? m->headerData(col, Qt::Horizontal, r) : m->data(m->index(row - 1, col), r);
        };
        QCOMPARE(role(1, 0, Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
        QCOMPARE(role(3, 0, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QVERIFY(role(0, 1, Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        QVERIFY(role(3, 1, Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        QVERIFY(role(1, 1, Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
        QVERIFY(role(2, 1, Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);

        QVERIFY(!entry->cbSposobKM->isEnabled());
        QVERIFY(!entry->Panel16->isVisibleTo(entry->gbOrderForm));
        entry->cbSposobKM->setCurrentIndex(1);
        QVERIFY(entry->Panel16->isVisibleTo(entry->gbOrderForm));
        entry->cbSposobKM->setCurrentIndex(0);
        QVERIFY(!entry->Panel16->isVisibleTo(entry->gbOrderForm));
    }

    // Choosing a code type narrows the card list to the cards of that kind and
    // selects the first of them; every other kind's title holds "то".
    void codeTypeFiltersCardList()
    {
        startWindows();
        showOrderTab(u"lp"_s);
        home->write(u"Gtin_lp_"_s + kInn + u".txt"_s,
                    platform::toCp1251(
                        u";GTIN;Наименование;\"Тип карточки\"\r\n"
                        u"1;%1;Платье;\"Единица товара\"\r\n"
                        u"2;%2;\"Набор платьев\";Набор\r\n"
                        u"3;%3;\"Комплект белья\";Комплект\r\n"
                        u"4;%4;Юбка;\"Единица товара\"\r\n"_s.arg(gtin(1), gtin(2), gtin(3), gtin(4))));
        SuzCardList->sbViewGtinClick();
        QCOMPARE(SUZ_Form->sgZakaz->Cols(1).mid(1), (QStringList{gtin(1), gtin(2), gtin(3), gtin(4)}));

        const struct
        {
            QString type;
            QStringList gtins;
        } cases[] = {{u"Набор"_s, {gtin(2)}},
                     {u"Комплект"_s, {gtin(3)}},
                     {u"Набор с вложениями"_s, {gtin(2)}},
                     {kUnit, {gtin(1), gtin(4)}}};
        for (const auto& c : cases) {
            entry->cbTipKM->setCurrentIndex(entry->cbTipKM->findText(c.type));
            QCOMPARE(entry->cbTipKM->currentText(), c.type);
            entry->cbTipKMSelect();
            QCOMPARE(SUZ_Form->sgZakaz->Cols(1).mid(1), c.gtins);
            QCOMPARE(SUZ_Form->sgZakaz->Row(), 1);
            QCOMPARE(orderTable()->edSearch->text(), QString());
            QCOMPARE(orderTable()->cbSearch->currentIndex(), 0);
        }
    }

    // Twelve lines go as two signed orders; the user asks for the readiness notice,
    // which comes as a tray balloon when the expected time has passed.
    void createSignedOrders()
    {
        testsupport::RecordingTray tray;
        startWindows();
        showOrderTab();
        for (int i = 1; i <= 12; ++i)
            add(gtin(i), i);
        created->setExpected(600000);
        qint64 now = 1000000;
        entry->tickCount = [&now] { return now += 5000; };
        prompt->expectAnswer(platform::ModalResult::Yes); // two orders
        prompt->expectAnswer(platform::ModalResult::Yes); // create them
        prompt->expectAnswer(platform::ModalResult::Yes); // notice of readiness
        entry->btnZakasCreateClick();
        const QStringList texts = prompt->texts();
        const QString caption = prompt->requests().value(0).caption;
        QVERIFY(prompt->verifyDone());
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(0), u"Количество позиций в одном заказе не может превышать 10 (Один заказ - 10 "
                              u"GTIN). Создаем 2  заказов?"_s);
        QCOMPARE(caption, u"Подтверждение создания нескольких заказов"_s);

        const QList<testsupport::OrderCreation::Order> orders = created->orders();
        QCOMPARE(orders.size(), 2);
        for (const auto& o : orders)
            QVERIFY(o.signedOk);
        // The order names its content type in a header line of its own.
        int posts = 0;
        for (const auto& r : op->http().requests())
            if (r.method == u"POST"_s && r.path == u"/api/v3/order"_s) {
                ++posts;
                QCOMPARE(r.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
            }
        QCOMPARE(posts, 2);
        const QString first = QString::fromUtf8(orders[0].body);
        QCOMPARE(first.count(u"\"serialNumberType\""_s), 10);
        QVERIFY(first.startsWith(
            u"{\"products\":[{\"gtin\":\"04600000000001\",\"quantity\":1,\"serialNumberType\":"
            u"\"OPERATOR\",\"templateId\":\"10\",\"cisType\":\"UNIT\"},"_s));
        QCOMPARE(
            QString::fromUtf8(orders[1].body),
            u"{\"products\":[{\"gtin\":\"04600000000011\",\"quantity\":11,\"serialNumberType\":\"OPERATOR\","
            u"\"templateId\":\"10\",\"cisType\":\"UNIT\"},{\"gtin\":\"04600000000012\",\"quantity\":12,"
            u"\"serialNumberType\":\"OPERATOR\",\"templateId\":\"10\",\"cisType\":\"UNIT\"}],"
            u"\"productGroup\":"
            u"\"lp\",\"attributes\":{\"releaseMethodType\":\"PRODUCTION\",\"createMethodType\":\"SELF_MADE\"}}"_s);
        QVERIFY(texts.at(2).contains(u"Заказ "_s + orders[1].orderId +
                                     u" создан в системе\r\nПримерное время подготовки заказа 10 мин."_s));

        QCOMPARE(orderTab()->entry->sgNew->RowCount(), 1);
        QVERIFY(orderTab()->entry->pSgNew->isHidden());
        QVERIFY(!entry->btnZakasCreate->isEnabled());
        QCOMPARE(SUZ_Form->lbErr->text(), u"Все заказы успешно созданы в СУЗ. Дождитесь их обработки"_s);
        QCOMPARE(AppSettings::read(kInn, QString::fromLatin1(OperatorSettings::MethodText)), kProd);
        QCOMPARE(AppSettings::read(kInn, QString::fromLatin1(OperatorSettings::ReleaseMethod)), u"0"_s);
        QCOMPARE(AppSettings::read(kInn, QString::fromLatin1(OperatorSettings::PaymentType)), u"0"_s);
        // Asked 5 s after the last order: the notice waits the rest of the 10 minutes.
        QVERIFY(!entry->tmZakaz->isActive());
        QVERIFY(entry->tmr2->isActive());
        QCOMPARE(entry->tmr2->interval(), 595000);

        const int lists = op->http().hits(u"GET"_s, u"/api/v3/order/list"_s);
        QCOMPARE(lists, 1); // the list reloaded after the orders
        entry->tmr2Timer();
        QVERIFY(!entry->tmr2->isActive());
        QCOMPARE(tray.lastBalloon().title, u"Textorian сообщение!"_s);
        QCOMPARE(tray.lastBalloon().text, u"Заказ "_s + orders[1].orderId + u" готов к получению"_s);
        QCOMPARE(tray.lastBalloon().timeoutMs, 10000);
        QVERIFY(entry->edZakaz->text().isEmpty());
        QCOMPARE(op->http().hits(u"GET"_s, u"/api/v3/order/list"_s), lists + 1);
    }

    // A refused second order leaves only its own lines and those after it; pressing
    // again orders just those, never the first order's lines twice.
    void refusedOrderKeepsOnlyTheRest()
    {
        startWindows();
        showOrderTab();
        for (int i = 1; i <= 12; ++i)
            add(gtin(i), 1);
        created->refuseOrder(1);
        prompt->expectAnswer(platform::ModalResult::Yes);
        prompt->expectAnswer(platform::ModalResult::Yes);
        entry->btnZakasCreateClick();
        QVERIFY(prompt->verifyDone());
        QCOMPARE(created->orders().size(), 2);
        QCOMPARE(SUZ_Form->lbErr->text(), u"Ошибка создания заказа (400). Описание: Заказ отклонен[]"_s);
        QCOMPARE(column(1), (QStringList{gtin(11), gtin(12)}));
        QCOMPARE(column(0), (QStringList{u"1"_s, u"2"_s}));
        QVERIFY(AppSettings::read(kInn, QString::fromLatin1(OperatorSettings::MethodText)).isEmpty());
        QVERIFY(!entry->tmZakaz->isActive());

        created->refuseOrder(-1);
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::Yes); // create
        prompt->expectAnswer(platform::ModalResult::No);  // no notice
        entry->btnZakasCreateClick();
        QVERIFY(prompt->verifyDone());
        const auto orders = created->orders();
        QCOMPARE(orders.size(), 3);
        const QString again = QString::fromUtf8(orders[2].body);
        QCOMPARE(again.count(u"\"gtin\""_s), 2);
        QVERIFY(again.contains(gtin(11)) && again.contains(gtin(12)));
        QVERIFY(!again.contains(gtin(1) + u"\""_s));
        QVERIFY(orders[2].signedOk);
        QVERIFY(!entry->tmr2->isActive());
        QVERIFY(entry->edZakaz->text().isEmpty());
    }

    // Toys' imported card-owner list: orders per owner INN, each product with its
    // producer; afterwards the grid shows the card list again.
    void cardOwnerListOfToys()
    {
        startWindows();
        ownerList({{1, u"770123456789"_s}, {2, u"7701234567"_s}, {3, u"нет ИНН"_s}});
        prompt->expectAnswer(platform::ModalResult::Yes);
        prompt->expectAnswer(platform::ModalResult::No);
        entry->btnZakasCreateClick();
        QVERIFY(prompt->verifyDone());
        const auto orders = created->orders();
        QCOMPARE(orders.size(), 2);
        QVERIFY(orders[0].signedOk && orders[1].signedOk);
        QVERIFY(orders[0].body.contains(
            "\"gtin\":\"04600000000002\",\"quantity\":4,\"serialNumberType\":\"OPERATOR\","
            "\"templateId\":\"34\",\"cisType\":\"UNIT\",\"attributes\":{\"producer\":"
            "\"7701234567\"}}]"));
        QVERIFY(orders[1].body.contains("{\"producer\":\"770123456789\"}"));
        QVERIFY(orders[1].body.contains("\"releaseMethodType\":\"REAPPLY\""));
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::GTIN);
    }

    // A second press while the orders go out (the waits between them take input)
    // orders nothing twice.
    void secondPressWhileSendingIsIgnored()
    {
        startWindows();
        showOrderTab();
        for (int i = 1; i <= 12; ++i)
            add(gtin(i), 1);
        prompt->expectAnswer(platform::ModalResult::Yes); // two orders
        prompt->expectAnswer(platform::ModalResult::Yes); // create
        prompt->expectAnswer(platform::ModalResult::No);  // no notice
        bool pressed = false;
        QTimer::singleShot(0, entry, [&] {
            pressed = true;
            entry->btnZakasCreateClick();
        });
        entry->btnZakasCreateClick();
        QVERIFY(pressed);
        QVERIFY(prompt->verifyDone());
        QCOMPARE(created->orders().size(), 2);
    }

    // A refused owner's order leaves its lines in the owner list's mode, so the second
    // press sends them with their owner again; then the list is done.
    void refusedOwnerListKeepsItsOwners()
    {
        startWindows();
        ownerList({{1, u"770123456789"_s}, {2, u"7701234567"_s}});
        const platform::StringGrid& g = *orderTab()->entry->sgNew;
        created->refuseOrder(1);
        prompt->expectAnswer(platform::ModalResult::Yes);
        entry->btnZakasCreateClick();
        QCOMPARE(created->orders().size(), 2);
        QCOMPARE(g.RowCount(), 2);
        QCOMPARE(g.Cells(1, 1), gtin(1));
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::INN_EXCEL);

        created->refuseOrder(-1);
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::Yes);
        prompt->expectAnswer(platform::ModalResult::No);
        entry->btnZakasCreateClick();
        QVERIFY(prompt->verifyDone());
        const auto orders = created->orders();
        QCOMPARE(orders.size(), 3);
        QVERIFY(orders[2].body.contains("{\"producer\":\"770123456789\"}"));
        QVERIFY(!orders[2].body.contains(gtin(2).toUtf8()));
        QCOMPARE(SUZ_Unit::GridMode, SessionGrid::Mode::GTIN);
    }

    // Without an answer from the order station the user is told, and the lines stay.
    void stationDown()
    {
        startWindows();
        showOrderTab();
        add(gtin(1), 1);
        op->http().noAnswer(u"POST"_s, u"/api/v3/order"_s);
        prompt->expectAnswer(platform::ModalResult::Yes);
        entry->btnZakasCreateClick();
        const QString down = u"Станция управления заказами не доступна или отсутствует интернет"_s;
        QCOMPARE(prompt->lastText(), u"ПРОБЛЕМА!!!\r\n"_s + down);
        QVERIFY(prompt->verifyDone());
        QCOMPARE(SUZ_Form->lbErr->text(), down);
        QCOMPARE(column(1), QStringList{gtin(1)});
        QVERIFY(entry->btnZakasCreate->isEnabled());
    }

    // Without a chosen certificate no order goes out unsigned; the message names what
    // is missing, and the lines stay.
    void noCertificateNothingSent()
    {
        startWindows();
        showOrderTab();
        add(gtin(1), 1);
        SUZ_Form->cmbThumbprint->setEditText(QString());
        prompt->expectAnswer(platform::ModalResult::Yes);
        entry->btnZakasCreateClick();
        QCOMPARE(prompt->lastText(),
                 u"Не найден сертификат сохраненный в настройках (сертификат не выбран)"_s);
        QCOMPARE(op->http().hits(u"POST"_s, u"/api/v3/order"_s), 0);
        QCOMPARE(column(1), QStringList{gtin(1)});
    }

    // A failed connection check stops the order, as it stops the order list.
    void failedConnectionCheckStops()
    {
        startWindows();
        showOrderTab();
        add(gtin(1), 1);
        station->setRefuseAll(true);
        entry->btnZakasCreateClick();
        QVERIFY2(SUZ_Form->lbErr->text().startsWith(u"Ошибка проверки ("_s),
                 qPrintable(SUZ_Form->lbErr->text()));
        QCOMPARE(op->http().hits(u"POST"_s, u"/api/v3/order"_s), 0);
        QCOMPARE(column(1), QStringList{gtin(1)});
    }

    // The checks stop the click before anything is sent.
    void checksStopBeforeSending()
    {
        startWindows();
        showOrderTab();
        add(gtin(1), 1);
        orderTab()->entry->sgNew->setCells(3, 1, u"0"_s);
        entry->btnZakasCreateClick();
        QCOMPARE(prompt->lastText(), u"Количество заказываемых кодов не должно быть нулевым"_s);
        orderTab()->entry->sgNew->setCells(3, 1, u"3"_s);
        SUZ_Form->edIdConnect->clear();
        entry->btnZakasCreateClick();
        QCOMPARE(prompt->lastText(), u"Необходимо заполнить идентификатор соединения"_s);
        QCOMPARE(created->orders().size(), 0);
        QCOMPARE(op->http().hits(u"POST"_s, u"/api/v3/order"_s), 0);
    }
};

TEXTORIAN_TEST_MAIN_ON_SCREEN(TestOrderEntryWindow, 1280, 1024)
#include "tst_orderentrywindow.moc"
