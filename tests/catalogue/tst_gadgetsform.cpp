/*
 * Checks a computers and phones card form from its stored settings through the editors and the
 * working table to the JSON that leaves it, and back from catalogue cards to the editors. A test
 * first prepares the settings file, the fake HTTP answers or the fake catalogue and then works its
 * own form by calling the handlers. laptop() gives a card that passes the check, phone() turns it
 * into one without processor, memory and screen, and laptopCard() builds the catalogue's side of
 * such goods. The globals for the form, the packaging dialog and the goods group outlive a test
 * and are set or cleared by hand.
 */
#include "CardFormHost.h"
#include "ListedCard.h"
#include "PickerTests.h"
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/core/PermitDocuments.h"
#include "catalogue/core/UpakForm.h"
#include "catalogue/core/UpakUnit.h"
#include "catalogue/gadgets/GadgetsProfile.h"
#include "catalogue/gadgets/NC_gadgets_frm.h"
#include "catalogue/gadgets/gadgets_OpisanieFRM.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using nlohmann::json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s; // passes the INN check

} // namespace

// The computers and phones card form: its settings against the settings file, its
// card list against the fake catalogue, its views, its editor and table, its picker.
class TestGadgetsForm : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on a reference to *http, so it is declared after it and reset before it.
    std::unique_ptr<FakeCatalogue> catalogue;

    // Gives a form that has neither read its settings nor been shown. Tests call FormActivate()
    // and FormShow() themselves, so that stored values and queued answers can be prepared first.
    // The INN handed over here is also the section name that store() and stored() use in the
    // settings file.
    std::unique_ptr<TNC_gadgets_frm> makeForm()
    {
        auto form = std::make_unique<TNC_gadgets_frm>();
        wireCardHost(*form, [] { return kInn; });
        return form;
    }
    // Has to run before FormActivate(), which reads the switches from this section.
    void store(const QString& key, const QString& value)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        ini.WriteString(kInn, key, value);
    }
    QString stored(const QString& key)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(kInn, key, u"<none>"_s);
    }
    // Text typed key by key, Cyrillic letters too.
    static void type(QWidget* into, const QString& text)
    {
        for (const QChar c : text) {
            // The letter travels in the event's text and the key code stays unknown. A line edit
            // inserts the text of a key press, so Cyrillic letters need no key code of their own
            // this way.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(into, &press);
            QApplication::sendEvent(into, &release);
        }
    }
    // Where the widget lies in the form, its layouts applied.
    static QRect placeOf(QWidget* form, QWidget* w)
    {
        // Layout changes wait as posted events. They are delivered first, to all receivers, or the
        // geometry read next could be that from before the last change.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return {w->mapTo(form, QPoint()), w->size()};
    }
    // Finds the entry by its text, so a test does not depend on the list's order. The failure
    // macro leaves this helper, not the test that called it: the box then keeps its old choice and
    // the test runs on, already marked as failed.
    static void choose(QComboBox* box, const QString& text)
    {
        const int at = box->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        box->setCurrentIndex(at);
    }
    // A laptop that passes the check, in a form shown once.
    std::unique_ptr<TNC_gadgets_frm> laptop()
    {
        auto form = makeForm();
        form->FormActivate();
        form->FormShow();
        choose(form->cbTovarGtin, u"Единица товара"_s);
        form->cbTovarGtinSelect();
        choose(form->cbKategoriya, u"Ноутбуки"_s);
        form->ACcbVid->setEditText(u"УЛЬТРАБУК"_s);
        form->ACcbColor->setEditText(u"СЕРЕБРЯНЫЙ"_s);
        form->ACcbBrand->setEditText(u"Вектор"_s);
        form->edArtikul->setText(u"V14"_s);
        form->edCpuProduser->setText(u"Байкал"_s);
        form->edCpuModel->setText(u"BE-M1000"_s);
        form->edDisplay->setText(u"14"_s);
        form->edPZU->setText(u"512"_s);
        choose(form->cbPzu, u"Гбайт"_s);
        form->edOZU->setText(u"16"_s);
        choose(form->cbOZU, u"Гбайт"_s);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        return form;
    }
    // A mobile phone: no processor, memory or screen asked.
    std::unique_ptr<TNC_gadgets_frm> phone()
    {
        // Starts from the laptop and changes what differs. The five property edits are emptied but
        // the unit boxes keep Гбайт, which is why a phone's table row shows the units without
        // sizes. Brand and card kind stay as laptop() set them.
        auto form = laptop();
        choose(form->cbKategoriya, u"Мобильные телефоны"_s);
        form->ACcbVid->setEditText(u"ТЕЛЕФОН СОТОВЫЙ МОБИЛЬНЫЙ СЛАЙДЕР"_s);
        form->ACcbColor->setEditText(u"ЧЕРНЫЙ"_s);
        form->edArtikul->setText(u"S2"_s);
        for (QLineEdit* e :
             {form->edCpuProduser, form->edCpuModel, form->edDisplay, form->edPZU, form->edOZU})
            e->clear();
        form->acGtinBox->setEditText(u"4600000000024"_s);
        return form;
    }

    // A laptop card of the catalogue with its packaging levels ("value/multiplier/
    // level") and attributes ("id/value[/type]"), and any further members.
    static json laptopCard(const QStringList& levels, const QStringList& attrs,
                           const json& more = json::object())
    {
        json ids = json::array();
        // 04600000000017/1/trade-unit becomes the value, the number 1 and the level name. The
        // parts are taken by position, so all three must be given and none may hold a slash.
        for (const QString& l : levels) {
            const QStringList p = l.split(u'/');
            ids.push_back({{"value", p[0].toStdString()},
                           {"type", "gtin"},
                           {"multiplier", p[1].toInt()},
                           {"level", p[2].toStdString()}});
        }
        json goodAttrs = json::array();
        // 21639/512/Гбайт gives the id 21639, the value 512 and the type Гбайт; 12/НОУТБУК has two
        // parts and gets no type key. The value stays a text in the JSON even when it looks like a
        // number.
        for (const QString& a : attrs) {
            const QStringList p = a.split(u'/');
            json attr{{"attr_id", p[0].toInt()}, {"attr_value", p[1].toStdString()}};
            if (p.size() > 2)
                attr["attr_value_type"] = p[2].toStdString();
            goodAttrs.push_back(attr);
        }
        json card{{"good_id", 515001},      {"good_name", "Ноутбук Вектор V14"},
                  {"brand_name", "Вектор"}, {"good_status", "published"},
                  {"identified_by", ids},   {"categories", json::array({{{"cat_name", "Ноутбуки"}}})},
                  {"good_attrs", goodAttrs}};
        // Members given by the caller are written last and replace the defaults: ownCardFetch()
        // passes good_id 515002 to have a second card beside 515001.
        for (const auto& [key, value] : more.items())
            card[key] = value;
        return card;
    }
    // Works a modal dialog from the outside. open() does not return while the dialog runs its own
    // event loop, so a timer of interval 0, started beforehand, looks for the dialog from inside
    // that loop, lets act() work on it and closes it, after which open() returns. The result is
    // false when no packaging dialog came up.
    static bool inDialog(const std::function<void()>& open, const std::function<void(TUpakForm&)>& act)
    {
        bool shown = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<TUpakForm*>(QApplication::activeModalWidget())) {
                // Stopped before act() runs: act() may process events itself, and another tick
                // would start it a second time on the same dialog.
                watch.stop();
                shown = true;
                act(*dialog);
                dialog->sbCloseFormClick();
            }
        });
        watch.start();
        open();
        return shown;
    }

private slots:
    // No form is made here, since what it is to find on activation differs between tests. The
    // goods group code is a global, so it is set again before a test runs.
    void init()
    {
        startSession();
        Shoes::KodTG = u"gadgets"_s;
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    void cleanup()
    {
        catalogue.reset();
        http.reset();
        // pickerChoosesTheCategory() points this at a form that is a local variable and is gone by
        // now.
        NC_gadgets_frm = nullptr;
        endSession();
    }

    // ---- activation and the settings tab

    // Each name switch is read at activation (ticked unless stored "0") and saved back.
    void nameSwitchesRoundTrip_data()
    {
        // control is the name under which the form keeps the check box in switches, key the name
        // in the settings file.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::newRow("brand") << u"cbBrand"_s << u"BrandNK"_s;
        QTest::newRow("model") << u"cbArt"_s << u"ArtikulNK"_s;
        QTest::newRow("processor") << u"cbCPU"_s << u"CpuNK"_s;
        QTest::newRow("diagonal") << u"cbDiagonal"_s << u"DisplayNK"_s;
        QTest::newRow("built-in memory") << u"cbNamePZU"_s << u"PzuNK"_s;
        QTest::newRow("RAM") << u"cbNameOZU"_s << u"OzuNK"_s;
    }
    void nameSwitchesRoundTrip()
    {
        QFETCH(QString, control);
        QFETCH(QString, key);
        store(key, u"0"_s);
        auto form = makeForm();
        form->FormActivate();
        // One key was stored as 0, so one box must be clear and all the others ticked. This shows
        // both the reading of the key and the default for keys that are absent.
        for (auto it = form->switches.cbegin(); it != form->switches.cend(); ++it)
            QCOMPARE(it.value()->isChecked(), it.key() != control);
        form->switches.value(control)->setChecked(true);
        form->sbSaveGSClick();
        QCOMPARE(stored(key), u"1"_s);
        // The standard settings tick every switch again.
        form->switches.value(control)->setChecked(false);
        prompt->expectAnswer(platform::ModalResult::Yes);
        form->sbDefaultGSClick();
        QVERIFY(form->switches.value(control)->isChecked());
    }

    void activationWithoutASection()
    {
        // Nothing was stored for the INN by this test. Activation then shows 1 January 2026 and 25
        // as the count, and opening the settings sets the date to 1 January 2020, so the two steps
        // have to be checked apart.
        auto form = makeForm();
        form->FormActivate();
        QCOMPARE(form->dtpStartGS->date(), QDate(2026, 1, 1));
        QCOMPARE(form->udKolGs->value(), 25);
        QVERIFY(form->ApiKeyGS.isEmpty());
        form->sbSettingsGSClick();
        QCOMPARE(form->dtpStartGS->date(), QDate(2020, 1, 1));
        // isHidden() is true just for a widget hidden by itself, so it can be asked while the form
        // is not on the screen; isVisible() would be false either way.
        QVERIFY(form->dtpStartTime->isHidden());
        QVERIFY(form->dtpStopTime->isHidden());
    }

    // ---- the card list and its views

    void listKeepsTheGroupsHeadings()
    {
        auto form = makeForm();
        form->FormActivate();
        form->FormShow();
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(form->pGruppNk->text(), u"   НОУТБУКИ И СМАРТФОНЫ"_s);
        std::vector<nlohmann::ordered_json> goods;
        // The index runs into the GTIN: entry 2 becomes 04600000000002. The codes that start with
        // 8471 and 8517 stand at 0, 2 and 3, so exactly these three numbers must come back.
        const QStringList codes{u"8471300000"_s, u"9405110001"_s, u"8517130000"_s, u"8517620000"_s,
                                u"8528720000"_s};
        for (int i = 0; i < codes.size(); ++i)
            goods.push_back(FakeCatalogue::listedGood(u"046000000000%1"_s.arg(i, 2, 10, QChar(u'0')),
                                                      u"Ноутбук \"Вектор %1\""_s.arg(i), u"draft"_s,
                                                      {u"draft"_s}, 10 + i, codes.at(i)));
        catalogue->setListed(std::move(goods));
        form->sbGetAllClick();
        // 9405 and 8528 are other groups' headings; 8517 is kept whatever follows it.
        QCOMPARE(form->sgNK->Cols(1).mid(1),
                 (QStringList{u"04600000000000"_s, u"04600000000002"_s, u"04600000000003"_s}));
        QCOMPARE(form->sgNK->Cells(2, 1), u"Ноутбук \"Вектор 0\""_s);
        form->resize(1200, 760);
        form->show();
        testsupport::screenshot(form.get(), u"gadgets_cardlist.png"_s);
    }

    void unreadableListIsNamed()
    {
        auto form = makeForm();
        form->FormActivate();
        // The answer is a success with valid JSON, but result is a text where a list belongs. That
        // leads past the handling of HTTP errors to the message for cards that cannot be read.
        http->reply(u"GET"_s, u"/v4/product-list"_s, 200, "{\"result\":\"x\"}");
        form->sbGetAllClick();
        QCOMPARE(prompt->lastText(), u"Не удалось разобрать реквизиты карточек. Возможно в названиях "
                                     u"присутствуют недопустимые символы"_s);
        QCOMPARE(form->sgNK->RowCount(), 1);
    }

    void codeGridTitles()
    {
        auto form = makeForm();
        platform::StringGrid kod;
        kod.setColCount(21);
        kod.setRowCount(2);
        for (int c = 0; c < 21; ++c)
            kod.setColWidths(c, 40);
        // The bracketed number follows the column's place: it is the column less 2, so column 9 is
        // Pr7 and column 14 is Pr12. The hidden column 12 gets no title but still takes up its
        // number, since the columns after it do not move up.
        kod.setColWidths(12, -1);
        NkViews::TitleSgKod(form->profile(), kod);
        QCOMPARE(kod.Cells(9, 0), u"Цвет [Pr7]"_s);
        QCOMPARE(kod.Cells(10, 0), u"Модель процессора [Pr8]"_s);
        QCOMPARE(kod.Cells(12, 0), QString()); // hidden: untitled
        QCOMPARE(kod.Cells(14, 0), u"Оперативная память [Pr12]"_s);
        QCOMPARE(kod.Cells(19, 0), u"Тип карточки"_s);
    }

    // The session window's lines: this group's cards (id 51) only, with the
    // processor, memory and screen fields in their places.
    void sessionLines()
    {
        auto form = makeForm();
        json results = json::array();
        // Builds an answer entry in which GTIN, status and group vary and the rest is fixed, so
        // what is left out of the lines depends on those three alone.
        const auto card = [](const char* gtin, const char* status, const char* group) {
            json c;
            c["gtin"] = gtin;
            c["goodStatus"] = status;
            c["productGroupId"] = group;
            c["name"] = "Ноутбук \"Вектор\"";
            c["brand"] = "Вектор";
            c["productKind"] = "НОУТБУК";
            c["model"] = "V14";
            c["color"] = "СЕРЫЙ";
            c["processorType"] = "BE-M1000";
            c["processorProducer"] = "Байкал";
            c["screenSize"] = "14";
            c["embeddedMemory"] = "512";
            c["coreMemory"] = "16";
            c["country"] = "РОССИЯ";
            c["tnVedCode10"] = "8471300000";
            c["inn"] = "7707083893";
            return c;
        };
        results.push_back(card("04600000000011", "published", "28")); // radio
        results.push_back(card("04600000000028", "published", "51"));
        // Of the same group as the kept card, but archived: the status drops it.
        results.push_back(card("04600000000035", "archived", "51"));
        json answer;
        answer["results"] = results;
        QStringList lines, gtins;
        // The fields are separated by semicolons and the texts stand in quotation marks, so a
        // quotation mark inside the name has to be written as an entity. The line starts with 2,
        // and the kept card is the second of the answer.
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, false, lines, gtins));
        QCOMPARE(gtins, QStringList{u"04600000000028"_s});
        QCOMPARE(lines,
                 QStringList{u"2;04600000000028;\"Ноутбук &quot;Вектор&quot;\";\"Вектор\";\"НОУТБУК\";"
                             "\"V14\";\"СЕРЫЙ\";\"BE-M1000\";\"Байкал\";\"14\";\"512\";\"16\";\"РОССИЯ\";"
                             "\"8471300000\";\"7707083893\";\"Опубликована\";\"Единица товара\""_s});
    }

    // ---- the editor: vocabulary, the name, the check, the working table

    void categoryVocabulary_data()
    {
        // tnved lists the codes offered for the category in their order; the first is the one the
        // box shows. properties tells whether the panel for processor, memories and screen is up.
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("tnved");
        QTest::addColumn<QString>("okpd");
        QTest::addColumn<bool>("properties");
        QTest::newRow("laptops") << u"Ноутбуки"_s << u"30463"_s << u"НОУТБУК"_s
                                 << QStringList{u"8471300000"_s} << u"26.20.11.110"_s << true;
        QTest::newRow("e-readers") << u"Электронные книги"_s << u"30467"_s << u"КНИГА ЭЛЕКТРОННАЯ"_s
                                   << QStringList{u"8471300000"_s} << u"26.20.11.110"_s << true;
        QTest::newRow("smartphones") << u"Смартфоны"_s << u"30514"_s << u"СМАРТФОН"_s
                                     << QStringList{u"8517130000"_s} << u"26.30.22.110"_s << true;
        QTest::newRow("mobile phones")
            << u"Мобильные телефоны"_s << u"30515"_s << u"АППАРАТ ТЕЛЕФОННЫЙ СОТОВЫЙ МОБИЛЬНЫЙ"_s
            << QStringList{u"8517140000"_s, u"8517180000"_s} << u"26.30.22.110"_s << false;
        QTest::newRow("fixed phones") << u"Стационарные сотовые телефоны"_s << u"237855"_s
                                      << u"АППАРАТ ТЕЛЕФОННЫЙ СОТОВЫЙ СТАЦИОНАРНЫЙ"_s
                                      << QStringList{u"8517110000"_s} << u"26.30.21.000"_s << false;
    }
    void categoryVocabulary()
    {
        QFETCH(QString, category);
        QFETCH(QString, id);
        QFETCH(QString, kind);
        QFETCH(QStringList, tnved);
        QFETCH(QString, okpd);
        QFETCH(bool, properties);
        auto form = laptop();
        form->show();
        choose(form->cbKategoriya, category);
        // For the case Ноутбуки the index does not change, as laptop() has chosen it already.
        // Calling the handler is what puts НОУТБУК back over УЛЬТРАБУК there.
        form->cbKategoriyaSelect();
        QCOMPARE(form->KindToCategoryId(category), id);
        QCOMPARE(form->ACcbVid->currentText(), kind);
        QCOMPARE(form->unitList(u"ListVid"_s).first(), kind);
        QStringList codes;
        // An entry reads as ten digits, a colon and a description; left(10) cuts out the code.
        for (int i = 0; i < form->edTNVED->count(); ++i)
            codes << form->edTNVED->itemText(i).left(10);
        QCOMPARE(codes, tnved);
        QVERIFY(form->edTNVED->currentText().startsWith(tnved.first() + u": "_s));
        QCOMPARE(form->edTNVED->toolTip(), form->edTNVED->currentText());
        QVERIFY(form->acOKPD->currentText().startsWith(okpd + u' '));
        QCOMPARE(form->pProperty->isVisible(), properties);
        // A set takes neither the model nor the properties.
        choose(form->cbTovarGtin, u"Набор"_s);
        form->cbTovarGtinSelect();
        // The form has been on the screen since the start of this test, so a false isVisible()
        // means that the panel itself is away, not that the form is hidden.
        QVERIFY(!form->pProperty->isVisible());
        QVERIFY(!form->control(u"pArtikul"_s)->isVisible());
    }

    void composedName_data()
    {
        QTest::addColumn<QStringList>("off");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QStringList>("blank"); // edits emptied
        QTest::addColumn<QString>("name");
        // The name is the kind with one capital letter and the brand after a blank, then the
        // model, processor, built-in memory, RAM and diagonal after commas. A memory is its size
        // with its unit, and the diagonal gets an inch mark.
        QTest::newRow("every part") << QStringList() << u"Вектор"_s << QStringList()
                                    << u"Ультрабук Вектор, V14, BE-M1000, 512 Гбайт, 16 Гбайт, 14\""_s;
        // Без товарного знака is a value of the brand box that means none, so it is left out with
        // its blank and the comma follows the kind.
        QTest::newRow("no brand word") << QStringList() << u"Без товарного знака"_s << QStringList()
                                       << u"Ультрабук, V14, BE-M1000, 512 Гбайт, 16 Гбайт, 14\""_s;
        QTest::newRow("model and memories off")
            << QStringList{u"cbArt"_s, u"cbNamePZU"_s, u"cbNameOZU"_s} << u"Вектор"_s << QStringList()
            << u"Ультрабук Вектор, BE-M1000, 14\""_s;
        // With all six switches off the kind is left alone, without a comma behind it.
        QTest::newRow("only the kind") << QStringList{u"cbBrand"_s,    u"cbArt"_s,     u"cbCPU"_s,
                                                      u"cbDiagonal"_s, u"cbNamePZU"_s, u"cbNameOZU"_s}
                                       << u"Вектор"_s << QStringList() << u"Ультрабук"_s;
        // A blank model still takes its place; blank properties (a phone's) add nothing.
        QTest::newRow("blank parts") << QStringList() << u"Вектор"_s
                                     << QStringList{u"edArtikul"_s, u"edCpuModel"_s, u"edPZU"_s, u"edOZU"_s,
                                                    u"edDisplay"_s}
                                     << u"Ультрабук Вектор, "_s;
    }
    void composedName()
    {
        QFETCH(QStringList, off);
        QFETCH(QString, brand);
        QFETCH(QStringList, blank);
        QFETCH(QString, name);
        auto form = laptop();
        // A switch can drop a part whose editor is filled, and an emptied edit can drop one whose
        // switch is ticked. The cases above use the two lists apart.
        for (const QString& s : off)
            form->switches.value(s)->setChecked(false);
        for (const QString& e : blank)
            form->setTextOf(e, QString());
        form->ACcbBrand->setEditText(brand);
        // UpdateMemo() is called directly, so the result does not depend on which editor's handler
        // would have called it.
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
        // An empty kind leaves the name empty.
        form->ACcbVid->setEditText(QString());
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), QString());
    }

    // The refusals of the card check: each row breaks one thing of a card that passes.
    void cardCheckRefusals_data()
    {
        // An empty control means that nothing is changed, an empty message that the card has to
        // pass. This makes the two starting cards cases of their own: if one of them failed, the
        // refusals below would prove nothing.
        QTest::addColumn<bool>("mobile"); // a mobile phone rather than a laptop
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // empty: the card passes
        QTest::newRow("laptop passes") << false << QString() << QString() << QString();
        QTest::newRow("phone passes") << true << QString() << QString() << QString();
        QTest::newRow("no card kind") << false << u"cbTovarGtin"_s << QString()
                                      << u"Вы не выбрали тип карточки, которую собрались создать"_s;
        QTest::newRow("short TN VED")
            << false << u"edTNVED"_s << u"847130000"_s << u"ТН ВЭД должен быть 10-и значным"_s;
        // After a category is chosen the box holds the code with its description. Ten digits alone
        // pass too, and so does the bare OKPD2 code of 12 characters below.
        QTest::newRow("TN VED typed whole") << false << u"edTNVED"_s << u"8471300000"_s << QString();
        QTest::newRow("OKPD2 cut to 11")
            << false << u"acOKPD"_s << u"26.20.11.11"_s << u"ОКПД должен быть в формате XX.XX.XX.XXX"_s;
        QTest::newRow("OKPD2 of 12 bare") << false << u"acOKPD"_s << u"26.20.11.110"_s << QString();
        QTest::newRow("colour") << false << u"ACcbColor"_s << u" "_s
                                << u"Необходимо выбрать цвет из предложенных"_s;
        QTest::newRow("register number") << false << u"edRRPP"_s << QString()
                                         << u"Необходимо заполнить номер в реестре российской промышленной "
                                            u"продукции"_s;
        QTest::newRow("laptop without processor")
            << false << u"edCpuModel"_s << QString() << u"Необходимо заполнить модель процессора"_s;
        QTest::newRow("laptop without screen")
            << false << u"edDisplay"_s << u" "_s << u"Необходимо заполнить размер экрана в дюймах"_s;
        QTest::newRow("laptop without RAM unit")
            << false << u"cbOZU"_s << QString()
            << u"Необходимо выбрать единицу измерения размера оперативной "
               u"памяти"_s;
        // The same empty processor model that stops a laptop: the check follows the category.
        QTest::newRow("phone without processor") << true << u"edCpuModel"_s << QString() << QString();
    }
    void cardCheckRefusals()
    {
        QFETCH(bool, mobile);
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, message);
        auto form = mobile ? phone() : laptop();
        form->show();
        // setTextOf() finds an editor by its name and takes edits and boxes alike, such as edRRPP
        // and ACcbColor.
        if (!control.isEmpty())
            form->setTextOf(control, value);
        const bool ok = form->CheckKartNK();
        QCOMPARE(ok, message.isEmpty());
        if (!ok)
            QCOMPARE(prompt->lastText(), message);
        // Refusing the empty register number also puts ОТСУТСТВУЕТ into the box, the text the
        // other tests find in the rows and the feeds.
        if (control == "edRRPP"_L1)
            QCOMPARE(form->edRRPP->text(), u"ОТСУТСТВУЕТ"_s);
    }

    void addedRowFillsTheColumns()
    {
        auto form = laptop();
        form->cbNotMandat->click(); // the optional page shows in the tab bar
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->edDS->setText(u"ЕАЭС N RU Д-RU.002"_s);
        form->tDS->setDate(QDate(2024, 3, 5));
        // With the automatic attachment off, column 28 of the row must read НЕТ.
        form->cbAutoRD->setChecked(false);
        form->edImporter->setText(u"ООО Ввоз"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The table's own columns; the row carries its card out of sight past them.
        const int columns = NkCardKit::CarriedColumn(*form->sgNK);
        QCOMPARE(columns, 34);
        QCOMPARE(form->sgNK->Rows(0).mid(0, columns), form->profile().layouts.value(u"TK"_s).titles);
        const QStringList r = form->sgNK->Rows(1).mid(0, columns);
        // Column 0 is the heading of the code, 8471 out of 8471300000, and not a running number.
        // Column 6 holds the type of the model beside the model itself in column 5.
        QCOMPARE(r.mid(0, 7),
                 (QStringList{u"8471"_s, u"Ультрабук Вектор, V14, BE-M1000, 512 Гбайт, 16 Гбайт, 14\""_s,
                              u"Вектор"_s, u"УЛЬТРАБУК"_s, u"СЕРЕБРЯНЫЙ"_s, u"V14"_s, u"Модель"_s}));
        QCOMPARE(r.at(7), u"26.20.11.110"_s);
        // Column 13 holds RU, the two-letter code taken out of the country box's 643: РОССИЯ
        // (RU|RUS).
        QCOMPARE(r.mid(8, 7), (QStringList{u"ОТСУТСТВУЕТ"_s, u"ОТСУТСТВУЕТ"_s, u"8471300000"_s,
                                           u"Единица товара"_s, u"Ноутбуки"_s, u"RU"_s, u"4600000000017"_s}));
        QCOMPARE(r.mid(15, 7), (QStringList{u"14"_s, u"512"_s, u"Гбайт"_s, u"16"_s, u"Гбайт"_s, u"Байкал"_s,
                                            u"BE-M1000"_s}));
        // The declaration's number stands in column 24 with its date as 05.03.2024 in column 25,
        // and the attachment flag in column 28. The others of this stretch stay empty because
        // nothing was entered for them.
        QCOMPARE(r.mid(22, 7), (QStringList{QString(), QString(), u"ЕАЭС N RU Д-RU.002"_s, u"05.03.2024"_s,
                                            QString(), QString(), u"НЕТ"_s}));
        QCOMPARE(r.at(30), u"ООО Ввоз"_s);
        form->resize(1200, 820);
        form->show();
        // The working table's narrower add button and the row-update button beside it
        // stay within the page; the country box keeps the width of the boxes above it.
        QVERIFY(placeOf(form.get(), form->sbSaveGtin).right() < placeOf(form.get(), form->sbCorrect).left());
        QVERIFY(placeOf(form.get(), form->sbCorrect).right() <= placeOf(form.get(), form->TabSheet1).right());
        QCOMPARE(placeOf(form.get(), form->ACcbCountry).left(), placeOf(form.get(), form->ACcbColor).left());
        testsupport::screenshot(form.get(), u"gadgets_laptop.png"_s);

        // A phone's row: the property columns stay empty.
        auto second = phone();
        second->sbSaveGtinClick();
        QCOMPARE(second->sgNK->Cells(0, 1), u"8517"_s);
        QCOMPARE(second->sgNK->Cells(12, 1), u"Мобильные телефоны"_s);
        // Columns 17 and 19 are the memory units. phone() empties the sizes but not the unit
        // boxes, so Гбайт stands there without a number.
        for (int c = 15; c <= 21; ++c)
            QCOMPARE(second->sgNK->Cells(c, 1), c == 17 || c == 19 ? u"Гбайт"_s : QString());
        second->resize(1200, 820);
        second->show();
        testsupport::screenshot(second.get(), u"gadgets_phone.png"_s);
    }

    void rowLoadsBackIntoTheEditors()
    {
        auto form = laptop();
        form->cbNotMandat->setChecked(true);
        form->edSS->setText(u"СС-1"_s);
        form->tSS->setDate(QDate(2023, 1, 2));
        form->sbSaveGtinClick();
        // The editors are moved away from the row first, by another category and by clearing, so
        // what they show after the click can come from the row alone.
        choose(form->cbKategoriya, u"Смартфоны"_s);
        form->ClearKartNK();
        QCOMPARE(form->edCpuModel->text(), QString());
        QCOMPARE(form->cbPzu->currentIndex(), -1);
        // sgNKClick() loads the current row, so the row is chosen before it.
        form->sgNK->setRow(1);
        form->sgNKClick();
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Ноутбуки"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), u"8471300000"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"УЛЬТРАБУК"_s);
        QCOMPARE(form->ACcbColor->currentText(), u"СЕРЕБРЯНЫЙ"_s);
        QVERIFY(form->acOKPD->currentText().startsWith(u"26.20.11.110 "_s));
        QCOMPARE(form->edCpuProduser->text(), u"Байкал"_s);
        QCOMPARE(form->edCpuModel->text(), u"BE-M1000"_s);
        QCOMPARE(form->edDisplay->text(), u"14"_s);
        QCOMPARE(form->cbPzu->currentText(), u"Гбайт"_s);
        QCOMPARE(form->edOZU->text(), u"16"_s);
        QVERIFY(form->cbAutoRD->isChecked());
        QCOMPARE(form->tSS->date(), QDate(2023, 1, 2));
        QCOMPARE(form->mmNK->toPlainText(), form->sgNK->Cells(1, 1));
    }

    // ---- documents

    // The working table's rows as the editor adds them, sent as drafts: a laptop with
    // every attribute of its row, a phone whose empty property columns are left out (its
    // country, on the first page, kept with the optional details unticked).
    void tableFeedByteForByte()
    {
        auto form = laptop();
        form->cbNotMandat->setChecked(true);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        // The quotation marks in the number must come out escaped inside the JSON. The feed joins
        // the number and its date with three colons and writes the date as 2023-05-17.
        form->edDS->setText(u"Д-\"1\""_s);
        form->tDS->setDate(QDate(2023, 5, 17));
        form->sbSaveGtinClick();
        // The second row is added with the optional details off. Its feed entry therefore ends
        // after the country and has neither a declaration nor the attachment flag 23811, which the
        // first entry has.
        form->cbNotMandat->setChecked(false);
        choose(form->cbKategoriya, u"Мобильные телефоны"_s);
        form->ACcbVid->setEditText(u"ТЕЛЕФОН СОТОВЫЙ МОБИЛЬНЫЙ"_s);
        form->edArtikul->setText(u"S2"_s);
        for (QLineEdit* e :
             {form->edCpuProduser, form->edCpuModel, form->edDisplay, form->edPZU, form->edOZU})
            e->clear();
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        // The argument ends up as the feed's moderation value: 0 leaves the cards as drafts. Both
        // rows go out in one document.
        QCOMPARE(form->SaveModerationAll(0),
                 u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s);
        // Two attributes that both entries share, cut out of the long text.
        const QString common = u"{\"attr_id\":23819,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
                               u"{\"attr_id\":2463,\"attr_value\":\"ОТСУТСТВУЕТ\"},"_s;
        // The phone's entry has no memory attributes although its row holds the unit Гбайт: a unit
        // without a size is not sent. Its code 8517140000 was not typed either, it is the first
        // one of the category.
        QCOMPARE(
            QString::fromUtf8(catalogue->feeds().first()),
            u"[{\"gtin\":\"4600000000017\",\"moderation\":0,\"tnved\":\"8471300000\",\"brand\":\"Вектор\","
            u"\"categories\":[30463],\"good_name\":\"Ультрабук Вектор, V14, BE-M1000, 512 Гбайт, 16 Гбайт, "
            u"14\\\"\",\"good_attrs\":[{\"attr_id\":12,\"attr_value\":\"УЛЬТРАБУК\"},"
            u"{\"attr_id\":36,\"attr_value\":\"СЕРЕБРЯНЫЙ\"},"
            u"{\"attr_id\":13914,\"attr_value\":\"V14\",\"attr_value_type\":\"Модель\"},"
            u"{\"attr_id\":3961,\"attr_value\":\"26.20.11.110\"},"_s +
                common +
                u"{\"attr_id\":13933,\"attr_value\":\"8471300000\"},"
                u"{\"attr_id\":2630,\"attr_value\":\"RU\"},"
                u"{\"attr_id\":14548,\"attr_value\":\"14\"},"
                u"{\"attr_id\":21639,\"attr_value\":\"512\",\"attr_value_type\":\"Гбайт\"},"
                u"{\"attr_id\":21579,\"attr_value\":\"16\",\"attr_value_type\":\"Гбайт\"},"
                u"{\"attr_id\":21942,\"attr_value\":\"Байкал\"},"
                u"{\"attr_id\":21573,\"attr_value\":\"BE-M1000\"},"
                u"{\"attr_id\":23557,\"attr_value\":\"Д-\\\"1\\\":::2023-05-17\"},"
                u"{\"attr_id\":23811,\"attr_value\":\"ДА\"}]},"
                u"{\"gtin\":\"4600000000024\",\"moderation\":0,\"tnved\":\"8517140000\",\"brand\":\"Вектор\","
                u"\"categories\":[30515],\"good_name\":\"Телефон сотовый мобильный Вектор, S2\","
                u"\"good_attrs\":[{\"attr_id\":12,\"attr_value\":\"ТЕЛЕФОН СОТОВЫЙ МОБИЛЬНЫЙ\"},"
                u"{\"attr_id\":36,\"attr_value\":\"СЕРЕБРЯНЫЙ\"},"
                u"{\"attr_id\":13914,\"attr_value\":\"S2\",\"attr_value_type\":\"Модель\"},"
                u"{\"attr_id\":3961,\"attr_value\":\"26.30.22.110\"},"_s +
                common +
                u"{\"attr_id\":13933,\"attr_value\":\"8517140000\"},{\"attr_id\":2630,\"attr_value\":\"RU\"}]}]"_s);
    }

    // One card of the editors: a laptop with its properties; a phone without them
    // whatever its editors hold; an industrial-marking set with its members and the
    // group's id 51.
    void oneCardFeedsByteForByte_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("feed");
        // One card from the editors lists its attributes in another order than a table row does:
        // 13914 stands before 36 here and after it in tableFeedByteForByte(), and 21579 stands
        // before 21639. The texts are compared whole, so the two orders have to be kept apart.
        const QString attrs = u"\"good_attrs\":[{\"attr_id\":12,\"attr_value\":\"УЛЬТРАБУК\"},"
                              u"{\"attr_id\":13914,\"attr_value\":\"V14\",\"attr_value_type\":\"Модель\"},"
                              u"{\"attr_id\":36,\"attr_value\":\"СЕРЕБРЯНЫЙ\"},"
                              u"{\"attr_id\":3961,\"attr_value\":\"26.20.11.110\"},"
                              u"{\"attr_id\":23819,\"attr_value\":\"ОТСУТСТВУЕТ\"},"
                              u"{\"attr_id\":2463,\"attr_value\":\"ОТСУТСТВУЕТ\"},"_s;
        QTest::newRow("laptop")
            << u"Ноутбуки"_s << u"Единица товара"_s
            << u"[{\"gtin\":\"4600000000017\",\"moderation\":0,\"tnved\":\"8471300000\",\"brand\":\"Вектор\","
               u"\"categories\":[30463],\"good_name\":\"Ноутбук \\\"Вектор\\\"\","_s +
                   attrs +
                   u"{\"attr_id\":13933,\"attr_value\":\"8471300000\"},"
                   u"{\"attr_id\":14548,\"attr_value\":\"14\"},"
                   u"{\"attr_id\":21579,\"attr_value\":\"16\",\"attr_value_type\":\"Гбайт\"},"
                   u"{\"attr_id\":21639,\"attr_value\":\"512\",\"attr_value_type\":\"Гбайт\"},"
                   u"{\"attr_id\":21942,\"attr_value\":\"Байкал\"},"
                   u"{\"attr_id\":21573,\"attr_value\":\"BE-M1000\"}]}]"_s;
        // An industrial-marking card is sent with is_sim and without a gtin key, although the GTIN
        // box is filled. laptop() has filled the processor, memory and screen editors too, and
        // they are left out because of the category.
        QTest::newRow("fixed phone")
            << u"Стационарные сотовые телефоны"_s << u"Карточка ИМ"_s
            << u"[{\"is_sim\":1,\"moderation\":0,\"tnved\":\"8517110000\",\"brand\":\"Вектор\","
               u"\"categories\":[237855],\"good_name\":\"Ноутбук \\\"Вектор\\\"\","_s +
                   QString(attrs).replace(u"26.20.11.110"_s, u"26.30.21.000"_s) +
                   u"{\"attr_id\":13933,\"attr_value\":\"8517110000\"}]}]"_s;
        // A set of this kind sends is_sim and is_set together, an empty gtin and no categories. Of
        // the attributes 23768 alone is left: the kind, colour and model in the editors do not go
        // out.
        QTest::newRow("industrial-marking set")
            << u"Ноутбуки"_s << u"Набор ИМ"_s
            << u"[{\"is_sim\":1,\"is_set\":1,\"gtin\":\"\",\"moderation\":0,\"tnved\":\"8471300000\","
               u"\"brand\":\"Вектор\",\"good_name\":\"Ноутбук "
               u"\\\"Вектор\\\"\",\"set_gtins\":[{\"quantity\":2,"
               u"\"gtin\":\"04600000000031\"}],\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":51}]}]"_s;
    }
    void oneCardFeedsByteForByte()
    {
        QFETCH(QString, category);
        QFETCH(QString, kind);
        QFETCH(QString, feed);
        auto form = laptop();
        choose(form->cbKategoriya, category);
        choose(form->cbTovarGtin, kind);
        form->cbTovarGtinSelect();
        // Set again after the category, the card kind and its handler, since those steps may
        // refill or empty the kind and GTIN boxes.
        form->ACcbVid->setEditText(u"УЛЬТРАБУК"_s);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Ноутбук \"Вектор\""_s);
        // The member is written for all three cases and sent in the set alone, so the member table
        // has no effect on the other kinds.
        form->sgNabor->setRowCount(2);
        form->sgNabor->setRows(1, {u"04600000000031"_s, u"2"_s});
        QCOMPARE(form->SaveModerationOne(0),
                 u"Черновик карточки товара создан успешно. Присвоен feed_id feed-1"_s);
        const QString sent = QString::fromUtf8(catalogue->feeds().first());
        QVERIFY2(sent == feed, qPrintable(sent));
    }

    // A set of the set table carries the group's id 51.
    void setTableFeedByteForByte()
    {
        auto form = makeForm();
        form->ModeNK = u"NABOR"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(7);
        g.setRowCount(3);
        g.setRows(1, {u"4600000000024"_s, u"Набор \"Офис\""_s, u"Вектор"_s, u"8471300000"_s, QString(),
                      u"4600000000017"_s, u"1"_s});
        // Blank first cells make this a second member of the set in row 1.
        g.setRows(2, {QString(), QString(), QString(), QString(), QString(), u"4600000000031"_s, u"2"_s});
        QVERIFY(form->CheckTabNabor());
        // The argument is the moderation value of the feed, here 1. Attribute 23821 comes out as
        // 3, the sum of the member quantities 1 and 2.
        form->SaveSetCards(1);
        QCOMPARE(QString::fromUtf8(catalogue->feeds().first()),
                 u"[{\"is_set\":1,\"gtin\":\"4600000000024\",\"moderation\":1,\"tnved\":\"8471300000\","
                 u"\"brand\":\"Вектор\",\"good_name\":\"Набор \\\"Офис\\\"\",\"set_gtins\":[{\"quantity\":1,"
                 u"\"gtin\":\"4600000000017\"},{\"quantity\":2,\"gtin\":\"4600000000031\"}],\"good_attrs\":["
                 u"{\"attr_id\":23768,\"attr_value\":51},{\"attr_id\":23821,\"attr_value\":\"3\"}]}]"_s);
    }

    // The working table's check before it is sent: the kinds and the code, the kind and
    // colour in capitals (not the model), no backslash, GTINs for the unit rows only.
    void tableCheck_data()
    {
        // col counts the table's columns from 0, and -1 leaves the second row unspoiled.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal"); // empty: passes
        QTest::newRow("passes") << -1 << QString() << QString();
        QTest::newRow("a set row")
            << 11 << u"Набор"_s
            << u"Не для всех товаров в таблице заполнен признак карточек\r\nУкажите его в колонке "
               u"\"Признак\" (Единица товара или Карточка ИМ)"_s;
        QTest::newRow("short code")
            << 10 << u"847130000"_s
            << u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите "
               u"заново"_s;
    }
    void tableCheck()
    {
        QFETCH(int, col);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        auto form = laptop();
        form->sbSaveGtinClick();
        // The second row is an industrial-marking card with its kind in small letters. It takes no
        // GTIN, so the question must count 1 missing GTIN, that of the unit row, and column 14 of
        // row 2 must stay empty.
        choose(form->cbTovarGtin, u"Карточка ИМ"_s);
        form->cbTovarGtinSelect();
        form->ACcbVid->setEditText(u"ультрабук"_s);
        form->sbSaveGtinClick();
        form->sgNK->setCells(14, 1, QString()); // the unit row lost its GTIN
        form->sgNK->setCells(5, 2, u"v14\\b"_s);
        // The blanks around the colour go and its letters become capitals, while the model above
        // keeps its small letters and just has its backslash turned into a slash.
        form->sgNK->setCells(4, 2, u" серый "_s);
        if (col >= 0)
            form->sgNK->setCells(col, 2, value);
        catalogue->setDrafts({u"4600000000093"_s});
        // Queued for the passing case alone. The two refusals come before the question about new
        // GTINs, so an answer would be left over there.
        if (refusal.isEmpty())
            prompt->expectAnswer(platform::ModalResult::OK);
        QCOMPARE(form->CheckTabNK(), refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QCOMPARE(prompt->lastText(), refusal);
            return;
        }
        QCOMPARE(
            prompt->texts().first(),
            u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать новые для отсутствующих 1?"_s);
        QCOMPARE(form->sgNK->Cells(14, 1), u"4600000000093"_s);
        QCOMPARE(form->sgNK->Cells(14, 2), QString());
        QCOMPARE(form->sgNK->Cells(3, 2), u"УЛЬТРАБУК"_s);
        QCOMPARE(form->sgNK->Cells(4, 2), u"СЕРЫЙ"_s);
        QCOMPARE(form->sgNK->Cells(5, 2), u"v14/b"_s);
    }

    // ---- the set editor

    // A listed card goes into a set only when its GTIN suits the set's kind: an
    // industrial-marking set takes GTINs that begin with "04", a plain set the others.
    void setMembersFollowTheKind_data()
    {
        // The other GTIN, 46000000000179, has 14 digits too, so the cases differ in the beginning
        // 04 and not in the length.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("refusal"); // empty: added
        QTest::newRow("marking set, marking card") << u"Набор ИМ"_s << u"04600000000017"_s << QString();
        QTest::newRow("marking set, other card")
            << u"Набор ИМ"_s << u"46000000000179"_s
            << u"В карточку набора индустриальной маркировки можно добавлять только товары индустриальной "
               u"маркировки\r\nГТИН таких карточек начинается на 04"_s;
        QTest::newRow("set, marking card")
            << u"Набор"_s << u"04600000000017"_s
            << u"В наборы нельзя добавлять карточки индустриальной маркировки\r\nИзмените тип карточки на "
               u"\"Набор ИМ\""_s;
        QTest::newRow("set, other card") << u"Набор"_s << u"46000000000179"_s << QString();
        QTest::newRow("unit card: nothing") << u"Единица товара"_s << u"04600000000017"_s << QString();
    }
    void setMembersFollowTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, gtin);
        QFETCH(QString, refusal);
        auto form = laptop();
        choose(form->cbTovarGtin, kind);
        form->cbTovarGtinSelect();
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, {u"1"_s, gtin, u"Ноутбук"_s});
        form->sgNK->setRow(1);
        // The member table is emptied so that its row 1 tells whether this one call added the
        // card.
        form->sbClearNaborClick();
        form->nAddNaborClick();
        const bool added = form->sgNabor->Cells(0, 1) == gtin;
        // A unit card adds nothing and says nothing, so an empty refusal alone does not mean that
        // the card was added.
        QCOMPARE(added, refusal.isEmpty() && kind != u"Единица товара"_s);
        QCOMPARE(prompt->texts().isEmpty() ? QString() : prompt->lastText(), refusal);
    }

    // The row rewritten from the editors: the processor, memory and screen only for
    // the categories that have them, the additional requisites only while ticked.
    void correctFollowsTheCategoryAndTheSwitch_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<bool>("additional");
        QTest::addColumn<QString>("screen");   // column 15
        QTest::addColumn<QString>("country");  // column 13
        QTest::addColumn<QString>("producer"); // column 29
        QTest::addColumn<QString>("attach");   // column 28
        QTest::newRow("smartphone, ticked")
            << u"Смартфоны"_s << true << u"6"_s << u"RU"_s << u"ООО Вектор"_s << u"ДА"_s;
        QTest::newRow("mobile phone, ticked")
            << u"Мобильные телефоны"_s << true << QString() << u"RU"_s << u"ООО Вектор"_s << u"ДА"_s;
        // The country stands on the first page: the switch does not take it from the row.
        QTest::newRow("smartphone, unticked")
            << u"Смартфоны"_s << false << u"6"_s << u"RU"_s << QString() << QString();
    }
    void correctFollowsTheCategoryAndTheSwitch()
    {
        QFETCH(QString, category);
        QFETCH(bool, additional);
        QFETCH(QString, screen);
        QFETCH(QString, country);
        QFETCH(QString, producer);
        QFETCH(QString, attach);
        auto form = laptop();
        form->cbNotMandat->setChecked(true);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        // An old producer goes into the row first, so the correction has something to replace or
        // to clear.
        form->edProduser->setText(u"ООО Старый"_s);
        form->edSGR->setText(u"RU.77.01"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->Cells(29, 1), u"ООО Старый"_s);
        QCOMPARE(form->sgNK->Cells(28, 1), QString()); // no declaration or certificate yet
        choose(form->cbKategoriya, category);
        form->cbKategoriyaSelect();
        // Typed for all the categories. The mobile phone's row must leave column 15 empty in spite
        // of it.
        form->edDisplay->setText(u"6"_s);
        form->edProduser->setText(u"ООО Вектор"_s);
        form->cbNotMandat->setChecked(additional);
        form->sgNK->setRow(1);
        form->sbCorrectClick();
        const QStringList r = form->sgNK->Rows(1);
        QCOMPARE(r.at(12), category);
        QCOMPARE(r.at(15), screen);
        QCOMPARE(r.at(13), country);
        QCOMPARE(r.at(29), producer);
        // With the details on, the corrected row reads ДА although no declaration or certificate
        // was entered; the same column was empty when the row was added. With the details off it
        // is empty.
        QCOMPARE(r.at(28), attach);
        QCOMPARE(r.at(23), additional ? u"RU.77.01"_s : QString());
    }

    // ---- workbooks

    // The working table saved as a workbook, read by an independent reader, and opened
    // back: its 34 columns with the catalogue's id and status; a wider sheet is read
    // into 34 columns.
    void workbookRoundTrip()
    {
        auto form = laptop();
        form->sbSaveGtinClick();
        // The last two columns, the catalogue's id and status, are filled by hand so that the test
        // sees them travel to the file and back.
        form->sgNK->setCells(32, 1, u"777"_s);
        form->sgNK->setCells(33, 1, u"Черновик"_s);
        // What the row carries out of sight is no column of the workbook.
        const QStringList written = form->sgNK->Rows(1).mid(0, NkCardKit::CarriedColumn(*form->sgNK));
        const QString file = home->file(u"gadgets.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveXlsxClick();
        QString error;
        // A script apart from the form's reading code opens the file, so a mistake shared by
        // saving and opening would still show.
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonArray rows = doc.object()[u"sheets"_s].toArray().first().toObject()[u"rows"_s].toArray();
        const auto texts = [](const QJsonValue& row) {
            QStringList out;
            for (const QJsonValue& v : row.toArray())
                out << v.toString();
            return out;
        };
        QCOMPARE(texts(rows[0]), form->profile().layouts.value(u"TK"_s).titles);
        QCOMPARE(texts(rows[1]), written);
        prompt->expectAnswer(platform::ModalResult::OK);
        form->cbClearNKClick();
        // The mode is set to another one so that TK afterwards is the work of opening the file.
        form->ModeNK = u"AL"_s;
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->Rows(1), written);
        // A sheet of 40 columns is read into 34.
        form->sgNK->setColCount(40);
        // A cell gets the number of its column. Column 33 must still read 33 after opening, which
        // shows that the cut took columns 34 to 39 off the end.
        for (int c = 0; c < 40; ++c)
            form->sgNK->setCells(c, 1, QString::number(c));
        const QString wide = home->file(u"wide.xlsx"_s);
        // The same name is queued twice, here for saving and below for opening, as one answer
        // serves one file question.
        prompt->expectFile(wide);
        form->sbSaveXlsxClick();
        prompt->expectFile(wide);
        form->sbOpenXLSXClick();
        QCOMPARE(form->sgNK->ColCount(), 34);
        QCOMPARE(form->sgNK->Cells(33, 1), u"33"_s);
    }

    // ---- the EAN-13 search

    void searchTakesAnEan13Only()
    {
        auto form = laptop();
        form->resize(1280, 900);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The search button beside the GTIN box, which still shows a whole EAN-13.
        checkSearchBesideGtinBox(form.get(), form->acGtinBox, form->sbSearchGTIN, u"4600000000017"_s);
        // A failure inside the shared check ends that function only, so the test has to stop
        // itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(form->sbSearchGTIN->toolTip(), u"Заполнить реквизиты по EAN-13 из Национального каталога"_s);
        // The same article as a 14-digit GTIN. It has to be refused before a request is made and
        // before the editor is cleared.
        form->acGtinBox->setEditText(u"04600000000017"_s);
        form->sbSearchGTIN->click();
        QCOMPARE(prompt->lastText(), u"Введите EAN-13 для заполнения реквизитов"_s);
        QVERIFY(http->requests().isEmpty());
        QCOMPARE(form->edCpuModel->text(), u"BE-M1000"_s); // nothing cleared

        nlohmann::ordered_json card;
        card["identified_by"] = nlohmann::ordered_json::array(
            {{{"type", "gtin"}, {"value", "4600000000017"}, {"multiplier", 1}, {"level", "trade-unit"}}});
        // The card has a name but no attributes. The processor model can thus end up empty only
        // because the editor was cleared, while the name shows that the card was read.
        card["good_id"] = 777;
        card["good_name"] = "Смартфон Вектор S9";
        catalogue->store().add(card, false);
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->sbSearchGTIN->click();
        const testsupport::RecordedRequest& asked = http->requests().last();
        QCOMPARE(asked.path, u"/v3/product"_s);
        QCOMPARE(asked.param(u"gtin"_s), u"4600000000017"_s);
        QCOMPARE(form->edCpuModel->text(), QString()); // the editor was cleared first
        QCOMPARE(form->mmNK->toPlainText(), u"Смартфон Вектор S9"_s);
    }

    // ---- the main window's attribute fetch

    // The memories' sizes after a blank with their units beside them, the model before
    // its kind, and the kinds of the industrial-marking cards.
    void attributeFetchColumns_data()
    {
        // The flags are set together where their rank matters: is_kit wins over is_sim, and
        // is_tech_gtin over is_set. Without a flag the card is a unit.
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<QString>("kind");
        QTest::newRow("marking set") << QStringList{u"is_sim"_s, u"is_set"_s} << u"Набор ИМ"_s;
        QTest::newRow("marking card") << QStringList{u"is_sim"_s} << u"Карточка ИМ"_s;
        QTest::newRow("kit before marking") << QStringList{u"is_kit"_s, u"is_sim"_s} << u"Комплект"_s;
        QTest::newRow("technical before set")
            << QStringList{u"is_tech_gtin"_s, u"is_set"_s} << u"Техническая карточка"_s;
        QTest::newRow("unit") << QStringList() << u"Единица товара"_s;
    }
    void attributeFetchColumns()
    {
        QFETCH(QStringList, flags);
        QFETCH(QString, kind);
        const NkProfile::Profile& p = GadgetsProfile::shared();
        platform::StringGrid sgKod;
        sgKod.setColCount(2);
        sgKod.setRowCount(1);
        // A marking code: 01 leads the 14-digit GTIN, 21 the serial number. The table's keys are
        // made from these codes, and a row is later found by 4600000000017, the GTIN without its
        // leading 0.
        sgKod.setRows(0, {u"1"_s, u"010460000000001721abcdefghijklm"_s});
        NkAttributeFetch::Table table(NkAttributeFetch::Keys(p.fetch, sgKod));
        // An attribute without a type has no attr_value_type key at all, rather than an empty one.
        const auto attr = [](int id, const char* value, const char* type = nullptr) {
            json a{{"attr_id", id}, {"attr_name", "a"}, {"attr_value", value}};
            if (type)
                a["attr_value_type"] = type;
            return a;
        };
        json card{{"identified_by", json::array({{{"type", "gtin"}, {"value", "04600000000017"}}})},
                  {"good_name", "Ноутбук"},
                  {"good_attrs", json::array({attr(13914, "V14", "Модель"), attr(21639, "512", "Гбайт"),
                                              attr(21579, "16", "Гбайт"), attr(21573, "BE-M1000")})}};
        for (const QString& f : flags)
            card[f.toStdString()] = true;
        NkAttributeFetch::ParseAllRekvizit(
            p, QString::fromStdString(json{{"result", json::array({card})}}.dump()), table);
        const int row = table.rowOf(u"4600000000017"_s);
        QVERIFY(row > 0);
        QCOMPARE(table.cell(91, row), kind);
        QCOMPARE(table.cell(5, row), u"V14"_s);
        QCOMPARE(table.cell(6, row), u"Модель"_s);
        // The leading blank is part of what is expected here, for both memory sizes; the units and
        // the model have none.
        QCOMPARE(table.cell(13, row), u" 512"_s);
        QCOMPARE(table.cell(14, row), u"Гбайт"_s);
        QCOMPARE(table.cell(15, row), u" 16"_s);
        QCOMPARE(table.cell(18, row), u"BE-M1000"_s);
    }

    // The fetch's bar counts portions of 25 keys whatever the portion size: three
    // keys asked one at a time fill a bar of one; a refused portion is told by the
    // catalogue's own messages, 404 as any other code.
    void attributeFetchBarAndRefusal()
    {
        for (const char* gtin : {"04600000000024", "04600000000031"})
            catalogue->store().add(
                laptopCard({QString::fromLatin1(gtin) + u"/1/trade-unit"_s}, {u"12/НОУТБУК"_s}));
        // The refused key is the first of the three. The cell checked at the end belongs to the
        // second row and shows that the fetch went on after the answers Yes.
        catalogue->failCardsOf(u"04600000000017"_s, 404);
        platform::StringGrid sgKod, sgKodZ;
        sgKod.setColCount(2);
        sgKod.setRowCount(3);
        // 17 + 7 * r gives 17, 24 and 31, the endings of the three GTINs. sgKod has no title row
        // here: its data starts at row 0.
        for (int r = 0; r < 3; ++r)
            sgKod.setRows(r, {QString::number(r + 1),
                              u"01046000000000"_s + QString::number(17 + 7 * r) + u"21abcdefghijklm"_s});
        sgKodZ.setColCount(2);
        sgKodZ.setRowCount(1);
        QProgressBar bar;
        QList<int> maxima;
        NkAttributeFetch::Target target;
        target.sgKod = &sgKod;
        target.sgKodZ = &sgKodZ;
        target.progress = &bar;
        target.portion = 1;
        // Stands in for the fetch's own request so that the bar can be read at the moment a
        // portion is asked for; the real request then follows.
        target.request = [&](const QString& list, bool own) {
            maxima << bar.maximum();
            return NK_ALL::RequestCardsByGtins(list, own, u"operator-token"_s);
        };
        // Asked on in the first pass and again when the key is asked alone.
        prompt->expectAnswer(platform::ModalResult::Yes);
        prompt->expectAnswer(platform::ModalResult::Yes);
        NkAttributeFetch::GetAllRekvizitGS(GadgetsProfile::shared(), target);
        // Three keys give 3 / 25 + 1 = 1, although three portions of one key are asked for.
        QCOMPARE(maxima.first(), 1);
        QCOMPARE(prompt->texts().first(),
                 u"ОШИБКА (404)!\r\nВнутренняя ошибка сервера\r\n\r\nПродолжить заполнение?"_s);
        QCOMPARE(sgKod.Cells(5, 1), u"Ноутбук Вектор V14"_s);
    }

    // The bar counts portions of 25 keys whatever the portion size asked, and once full
    // it stays full while the portions go on.
    void attributeFetchBarCountsPortionsOf25_data()
    {
        // The maximum is the whole part of keys / 25, plus 1: 100 keys give 5, 50 give 3, 24 and 7
        // give 1. Fifty keys by 25 make two portions, so the bar stands at 2 of 3 when the last
        // one is asked for.
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("portion");
        QTest::addColumn<int>("maximum");
        QTest::newRow("100 keys by 5") << 100 << 5 << 5;
        QTest::newRow("24 keys by 25") << 24 << 25 << 1;
        QTest::newRow("50 keys by 25") << 50 << 25 << 3;
        QTest::newRow("7 keys by 1") << 7 << 1 << 1;
    }
    void attributeFetchBarCountsPortionsOf25()
    {
        QFETCH(int, keys);
        QFETCH(int, portion);
        QFETCH(int, maximum);
        platform::StringGrid sgKod, sgKodZ;
        sgKod.setColCount(2);
        sgKod.setRowCount(keys);
        for (int k = 0; k < keys; ++k) {
            // Thirteen digits, of which the last three count the keys; the check digit makes the
            // fourteenth. The GTINs therefore differ from one another, and the loop puts a card in
            // the store for each.
            const QString body = u"0460000000%1"_s.arg(k, 3, 10, QChar(u'0'));
            const QString gtin = body + UpakUnit::Gs1CheckDigit(body);
            catalogue->store().add(laptopCard({gtin + u"/1/trade-unit"_s}, {u"12/НОУТБУК"_s}));
            sgKod.setRows(k, {QString::number(k + 1), u"01"_s + gtin + u"21abcdefghijklm"_s});
        }
        sgKodZ.setColCount(2);
        sgKodZ.setRowCount(1);
        QProgressBar bar;
        QList<int> maxima, values;
        NkAttributeFetch::Target target;
        target.sgKod = &sgKod;
        target.sgKodZ = &sgKodZ;
        target.progress = &bar;
        target.portion = portion;
        target.request = [&](const QString& list, bool own) {
            maxima << bar.maximum();
            values << bar.value();
            return NK_ALL::RequestCardsByGtins(list, own, u"operator-token"_s);
        };
        NkAttributeFetch::GetAllRekvizitGS(GadgetsProfile::shared(), target);
        // Rounds up: 100 keys by 5 make 104 / 5 = 20 requests, and 24 keys by 25 make 48 / 25 = 1.
        const int portions = (keys + portion - 1) / portion;
        QCOMPARE(maxima, QList<int>(portions, maximum));
        // The bar moves before the request: it reads 1 at the first one. With 100 keys by 5 it
        // reaches 5 at the fifth request and stays there for the other fifteen.
        for (int i = 0; i < portions; ++i)
            QCOMPARE(values.at(i), std::min(i + 1, maximum)); // advanced as each portion is asked
        // The name in the last row shows that a full bar does not end the fetch early.
        QCOMPARE(sgKod.Cells(5, keys - 1), u"Ноутбук Вектор V14"_s);
        QVERIFY(bar.isHidden());
    }

    // An answer without the catalogue's errors is told by the group's general words.
    void attributeFetchRefusalWithoutErrors()
    {
        // Both product addresses are answered with an object that has no error list, so there are
        // no words of the catalogue to repeat and the group's own sentence is told.
        http->reply(u"GET"_s, u"/v3/feed-product"_s, 404, "{}");
        http->reply(u"GET"_s, u"/v3/product"_s, 404, "{}");
        platform::StringGrid sgKod, sgKodZ;
        sgKod.setColCount(2);
        sgKod.setRowCount(1);
        sgKod.setRows(0, {u"1"_s, u"010460000000001721abcdefghijklm"_s});
        sgKodZ.setColCount(2);
        sgKodZ.setRowCount(1);
        // Neither a request function nor a progress bar is given: the fetch then sends its own
        // request with the token and does without the bar.
        NkAttributeFetch::Target target;
        target.sgKod = &sgKod;
        target.sgKodZ = &sgKodZ;
        target.portion = 1;
        target.token = u"operator-token"_s;
        prompt->expectAnswer(platform::ModalResult::No);
        NkAttributeFetch::GetAllRekvizitGS(GadgetsProfile::shared(), target);
        // value(0) gives an empty string when nothing was told, so the test then fails as a
        // comparison, where first() needs a list that is not empty.
        QCOMPARE(prompt->texts().value(0),
                 u"ОШИБКА (404)!\r\nНе удалось получить реквизиты по ГТИН из каталога"
                 u"\r\nПродолжить заполнение?"_s);
        QCOMPARE(sgKod.ColCount(), 2); // nothing copied
    }

    // ---- the vocabulary handlers

    // The code and OKPD2 boxes drop the category's list down and keep only the entry
    // chosen (the code also as its hint); a code chosen changes no other box and not
    // the name. Leaving the kind box after "НЕТ В СПРАВОЧНИКЕ" opens the own-kind box,
    // and typing there composes the name anew. The colours drop down whole, are
    // emptied with the card and drop down whole again.
    void vocabularyHandlers()
    {
        auto form = laptop();
        form->resize(1280, 900);
        form->show();
        // The editors gain and lose focus only in an active window, so the test waits until the
        // window is active and not merely shown.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // This category has two TN VED codes, so the box has a choice to narrow down and to open
        // again.
        choose(form->cbKategoriya, u"Мобильные телефоны"_s);
        QCOMPARE(form->edTNVED->count(), 2);
        const QString kind = form->ACcbVid->currentText();
        const QString okpd = form->acOKPD->currentText();
        const QString name = form->mmNK->toPlainText();
        form->edTNVED->setCurrentIndex(1);
        // Setting the index does not send activated, which Qt keeps for a user's choice. It is
        // sent by hand so that the box's handler runs.
        emit form->edTNVED->activated(1);
        QCOMPARE(form->edTNVED->count(), 1);
        QVERIFY(form->edTNVED->currentText().startsWith(u"8517180000"_s));
        QCOMPARE(form->edTNVED->toolTip(), form->edTNVED->currentText());
        QCOMPARE(form->ACcbVid->currentText(), kind);
        QCOMPARE(form->acOKPD->currentText(), okpd);
        QCOMPARE(form->mmNK->toPlainText(), name);
        // Opening the list fills it again from the category. The chosen code must outlast this
        // refill, or looking at the list would change the card.
        form->edTNVED->showPopup();
        QCOMPARE(form->edTNVED->count(), 2);
        QVERIFY(form->edTNVED->currentText().startsWith(u"8517180000"_s));
        form->edTNVED->hidePopup();

        choose(form->cbKategoriya, u"Ноутбуки"_s);
        const int okpds = form->acOKPD->count();
        QVERIFY(okpds > 1);
        form->acOKPD->setCurrentIndex(okpds - 1);
        emit form->acOKPD->activated(okpds - 1);
        QCOMPARE(form->acOKPD->count(), 1);
        form->acOKPD->showPopup();
        QCOMPARE(form->acOKPD->count(), okpds);
        form->acOKPD->hidePopup();

        form->ACcbVid->setFocus();
        form->ACcbVid->setEditText(u"НЕТ В СПРАВОЧНИКЕ"_s);
        // The text alone does not open the own-kind box; that happens when the focus leaves the
        // kind box, at the next line.
        QVERIFY(form->ACcbVidMy->isHidden());
        form->edArtikul->setFocus();
        QVERIFY(form->ACcbVidMy->isVisible());
        QVERIFY(form->lbMyVid->isVisible());
        QCOMPARE(form->ACcbVid->count(), 1);
        // The kind, the own kind's caption and its box side by side within the page, as
        // the country box and the add button are.
        const QRect page = placeOf(form.get(), form->TabSheet1);
        QVERIFY(placeOf(form.get(), form->ACcbVid).right() < placeOf(form.get(), form->lbMyVid).left());
        QVERIFY(placeOf(form.get(), form->lbMyVid).right() < placeOf(form.get(), form->ACcbVidMy).left());
        for (QWidget* w : {static_cast<QWidget*>(form->ACcbVidMy), static_cast<QWidget*>(form->ACcbCountry),
                           static_cast<QWidget*>(form->sbSaveGtin)})
            QVERIFY2(placeOf(form.get(), w).right() <= page.right(), qPrintable(w->objectName()));
        QCOMPARE(placeOf(form.get(), form->ACcbCountry).right(),
                 placeOf(form.get(), form->ACcbColor).right());
        testsupport::screenshot(form.get(), u"gadgets_ownkind.png"_s);
        form->mmNK->setPlainText(u"набрано вручную"_s);
        // The name is composed from the kind box's text and not from what is typed here: TABLET
        // sets off the composing, but the name begins with Нет в справочнике.
        QTest::keyClicks(form->ACcbVidMy, u"TABLET"_s);
        QVERIFY2(form->mmNK->toPlainText().startsWith(u"Нет в справочнике Вектор, V14"_s),
                 qPrintable(form->mmNK->toPlainText()));

        form->ACcbColor->showPopup();
        QCOMPARE(form->ACcbColor->count(), 44);
        QCOMPARE(form->ACcbColor->itemText(0), u"БЕЖЕВЫЙ"_s);
        QCOMPARE(form->ACcbColor->itemText(43), u"ЧЕРНЫЙ/СЕРЫЙ"_s);
        form->ACcbColor->hidePopup();
        // The colours drop down; what is typed is not completed from them.
        form->ACcbColor->setFocus();
        // An editor that completed its text could turn these three letters into a longer colour,
        // while typing or on leaving; both moments are checked.
        form->ACcbColor->lineEdit()->clear();
        type(form->ACcbColor->lineEdit(), u"СЕР"_s);
        QCOMPARE(form->ACcbColor->currentText(), u"СЕР"_s);
        form->edFNN->setFocus();
        QCOMPARE(form->ACcbColor->currentText(), u"СЕР"_s);
        form->ClearKartNK();
        QCOMPARE(form->ACcbColor->count(), 0);
        QCOMPARE(form->ACcbColor->currentText(), QString());
        form->ACcbColor->showPopup();
        QCOMPARE(form->ACcbColor->count(), 44);
        form->ACcbColor->hidePopup();
        form->hide();
        // A form that was just made shows ЧЕРНЫЙ, while a cleared card leaves the colour empty:
        // the starting colour is not what clearing restores.
        QCOMPARE(makeForm()->ACcbColor->currentText(), u"ЧЕРНЫЙ"_s);
    }

    // Leaving the colour, the country or the model, and changing the model, compose the
    // name anew over what was there; the processor, memory and screen edits have no
    // handler of their own.
    void editorsComposeTheName_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        // atChange and atLeave say at which of the two moments the name typed by hand must be
        // replaced. Where both are false the name column stays empty, as it is not compared.
        QTest::addColumn<bool>("atChange");
        QTest::addColumn<bool>("atLeave");
        QTest::addColumn<QString>("name");
        const QString laptopName = u"Ультрабук Вектор, V14, BE-M1000, 512 Гбайт, 16 Гбайт, 14\""_s;
        QTest::newRow("colour") << u"ACcbColor"_s << u"СЕРЫЙ"_s << false << true << laptopName;
        QTest::newRow("country") << u"ACcbCountry"_s << u"643: РОССИЯ (RU|RUS)"_s << false << true
                                 << laptopName;
        QTest::newRow("model") << u"edArtikul"_s << u"V15"_s << true << true
                               << u"Ультрабук Вектор, V15, BE-M1000, 512 Гбайт, 16 Гбайт, 14\""_s;
        QTest::newRow("processor") << u"edCpuModel"_s << u"BE-M2000"_s << false << false << QString();
        QTest::newRow("screen") << u"edDisplay"_s << u"15"_s << false << false << QString();
    }
    void editorsComposeTheName()
    {
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(bool, atChange);
        QFETCH(bool, atLeave);
        QFETCH(QString, name);
        const QString typed = u"набрано"_s;
        auto form = laptop();
        form->resize(1280, 900);
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* editor = form->findChild<QWidget*>(control);
        QVERIFY(editor);
        editor->setFocus();
        form->mmNK->setPlainText(typed);
        // A box is typed into through its line edit, while a plain edit is its own line. A control
        // of neither sort would fail at the check below.
        auto* box = qobject_cast<QComboBox*>(editor);
        QLineEdit* line = box ? box->lineEdit() : qobject_cast<QLineEdit*>(editor);
        QVERIFY(line);
        // Selected first, so that the typed text replaces the old one instead of being added to
        // it.
        line->selectAll();
        type(line, value);
        QCOMPARE(form->mmNK->toPlainText(), atChange ? name : typed);
        // The marker is put back: otherwise a name composed while typing could pass for one
        // composed on leaving.
        form->mmNK->setPlainText(typed);
        form->edFNN->setFocus();
        QCOMPARE(form->mmNK->toPlainText(), atLeave ? name : typed);
        form->hide();
    }

    // A GTIN box the card lookup shut opens at a double click; "Поиск фида" tells the
    // status of the trimmed feed id; unticking the permit switch ticks the auto-attach
    // box again.
    void gtinBoxFeedSearchAndPermitSwitch()
    {
        catalogue->store().add(laptopCard({u"04600000000017/1/trade-unit"_s}, {u"12/НОУТБУК"_s}));
        catalogue->setFeedStatus(u"feed-7"_s, {{"status", "Signed"}});
        auto form = makeForm();
        form->FormActivate();
        form->FormShow();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Reading the card shuts the GTIN box, which is the state the double click has to undo.
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QVERIFY(!form->acGtinBox->isEnabled());
        QTest::mouseDClick(form->acGtinBox->lineEdit(), Qt::LeftButton);
        QVERIFY(form->acGtinBox->isEnabled());

        // Texts told while the card was read must not mix with the feed's status.
        prompt->clearRecord();
        form->edFeed->setText(u" feed-7 "_s);
        form->sbStatusFeed->click();
        QCOMPARE(prompt->texts(), QStringList{u"Статус фида: Подписан"_s});
        QCOMPARE(http->last().param(u"feed_id"_s), u"feed-7"_s);

        // A real click is used, so that the switch's click handler runs along with the change of
        // its state.
        form->cbNoSert->click();
        QVERIFY(!form->cbAutoRD->isChecked());
        QVERIFY(form->cbAutoRD->isHidden());
        form->cbNoSert->click();
        QVERIFY(form->cbAutoRD->isChecked());
        QVERIFY(!form->cbAutoRD->isHidden());
        form->hide();
    }

    // ---- the picker

    void pickerChoosesTheCategory_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("category");
        QTest::newRow("portable computers") << u"8471300000"_s << u"Ноутбуки"_s;
        QTest::newRow("smartphones") << u"8517130000"_s << u"Смартфоны"_s;
        QTest::newRow("cordless") << u"8517110000"_s << u"Стационарные сотовые телефоны"_s;
        QTest::newRow("other cellular") << u"8517140000"_s << u"Мобильные телефоны"_s;
        // Both cellular codes lead to Мобильные телефоны. After 8517180000 is picked the TN VED
        // box still shows 8517140000, the first code of that category.
        QTest::newRow("other phones") << u"8517180000"_s << u"Мобильные телефоны"_s;
        // The colon keeps the search from matching codes that merely begin with 85171, such as
        // 8517110000.
        QTest::newRow("group node") << u"85171:"_s << u"Планшеты"_s; // not pickable: as it was
    }
    void pickerChoosesTheCategory()
    {
        QFETCH(QString, code);
        QFETCH(QString, category);
        auto form = laptop();
        // The picker is handed no reference to the form; it reaches the open one through this
        // global pointer, which cleanup() clears.
        NC_gadgets_frm = form.get();
        // Планшеты is not the answer of a pickable case, so a change shows, and for the group node
        // it must be what remains.
        choose(form->cbKategoriya, u"Планшеты"_s);
        form->show();
        Tgadgets_OpisanieFRM picker;
        QString mainCode;
        picker.mainPick = [&](const QString& c, const QString&) { mainCode = c; };
        picker.mainGeometry = [] { return QRect(); };
        int index = -1;
        for (int i = 0; i < picker.nodes().size(); ++i)
            if (picker.nodes().at(i).text.startsWith(code))
                index = i;
        QVERIFY(index >= 0);
        picker.show();
        picker.selectNode(index);
        picker.TreeView1DblClick();
        QCOMPARE(form->cbKategoriya->currentText(), category);
        // Ten digits mark the pickable nodes here; the group node must not reach mainPick, and
        // mainCode stays empty.
        QCOMPARE(mainCode, code.size() == 10 ? code : QString());
        // The form's TN VED box follows the category, not the node.
        QCOMPARE(form->edTNVED->currentText(), form->profile().list(u"tnved "_s + category).first());
    }

    void theSavedTreeIsTheResource()
    {
        Tgadgets_OpisanieFRM picker;
        const QString path = home->file(u"компьютеры"_s);
        // The name is given without an ending; the picker has to add .txt itself.
        prompt->expectFile(path);
        picker.SpeedButton2Click();
        QCOMPARE(prompt->requests().last().fileName, u"ТН ВЭД НОУТБУКИ И СМАРТФОНЫ"_s);
        const QByteArray saved = fileBytes(path + u".txt"_s);
        QCOMPARE(saved, Tgadgets_OpisanieFRM::treeText());
        QStringList starts;
        // The file is Windows-1251 with CR LF line ends. What stands before the colon is kept with
        // its tabs, because their number is the depth of the node in the tree.
        for (const QString& line : platform::fromCp1251(saved).split(u"\r\n"_s, Qt::SkipEmptyParts))
            starts << line.section(u':', 0, 0);
        QCOMPARE(starts,
                 (QStringList{u"8471"_s, u"\t8471300000"_s, u"8517"_s, u"\t85171"_s, u"\t\t8517110000"_s,
                              u"\t\t8517130000"_s, u"\t\t8517140000"_s, u"\t\t8517180000"_s}));
    }

    // ---- one card from the catalogue, its packaging levels, the own-card fetch

    // A laptop sent to moderation with its country and additional details, read back
    // from the card list in a fresh form (the program started again), shows them under
    // the ticked switch, and its changed article sent to moderation keeps the country,
    // the declaration, the permits flag and the producer.
    void aReadBackLaptopKeepsItsDetails()
    {
        // Makes the fake take a sent feed in as a card. Nothing is added to its store in this
        // test, so the card opened later can come from the first form's feed alone.
        catalogue->keepFeeds();
        {
            // The first form lives in this block alone. It is gone before the second is made, so
            // the second one has to get the details from the catalogue.
            auto form = laptop();
            form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
            form->cbNotMandat->setChecked(true);
            // setChecked() does not send clicked, so the click handler is called by hand.
            form->cbNotMandatClick();
            form->edDS->setText(u"ЕАЭС N RU Д-RU.02"_s);
            form->tDS->setDate(QDate(2024, 5, 6));
            form->edProduser->setText(u"ООО Вектор"_s);
            form->cbAutoRD->setChecked(true);
            form->sbModerationOne->click();
            QCOMPARE(catalogue->feeds().size(), 1);
            QCOMPARE(feedAttrs(catalogue->feeds().first()).value(2630), u"RU"_s);
        }

        auto form = makeForm();
        form->FormActivate();
        form->FormShow();
        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        QVERIFY(!form->edGoodId->text().isEmpty());
        QVERIFY(showsOptionalDetails(*form));
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
        QCOMPARE(form->edDS->text(), u"ЕАЭС N RU Д-RU.02"_s);
        QCOMPARE(form->edProduser->text(), u"ООО Вектор"_s);

        form->edArtikul->setText(u"V15"_s);
        // The attributes come back by id, so their order in the feed does not matter here, unlike
        // in the byte-for-byte tests.
        const QMap<int, QString> attrs = sendChange(*prompt, *form->sbModerationOne, *catalogue);
        QCOMPARE(catalogue->feeds().size(), 2);
        // A feed that starts with good_id changes the card the catalogue has; a new unit card in
        // the tests above starts with its gtin.
        QVERIFY(catalogue->feeds().last().startsWith("[{\"good_id\":"));
        QCOMPARE(attrs.value(13914), u"V15"_s);
        QCOMPARE(attrs.value(2630), u"RU"_s);
        QCOMPARE(attrs.value(23557), u"ЕАЭС N RU Д-RU.02:::2024-05-06"_s);
        QCOMPARE(attrs.value(23811), u"ДА"_s);
        QCOMPARE(attrs.value(2503), u"ООО Вектор"_s);
    }

    // A laptop read from the catalogue fills the editors with the group's attributes:
    // processor, memories with their units, screen, colour, documents; its levels the
    // packaging table. A level added through the dialog goes out alone with the trade
    // unit.
    void cardReadBackAndPackaging()
    {
        catalogue->store().add(laptopCard(
            {u"04600000000017/1/trade-unit"_s},
            {u"13933/8471300000"_s, u"3961/26.20.11.110"_s, u"36/СЕРЕБРЯНЫЙ"_s, u"2504/Вектор"_s,
             u"12/НОУТБУК"_s, u"13914/V14/Модель"_s, u"14548/14"_s, u"21639/512/Гбайт"_s, u"21579/16/Мбайт"_s,
             u"21942/Байкал"_s, u"21573/BE-M1000"_s, u"2630/РОССИЯ"_s, u"23561/С-1:::2024-01-02"_s}));
        // Read when the packaging is sent at the end: Received is told as На модерации.
        catalogue->setFeedStatus(u"feed-1"_s, {{"status", "Received"}});
        auto form = makeForm();
        form->FormActivate();
        form->FormShow();
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Ноутбуки"_s);
        QVERIFY(form->edTNVED->currentText().startsWith(u"8471300000: "_s));
        QVERIFY(form->acOKPD->currentText().startsWith(u"26.20.11.110 Ноутбуки"_s));
        QCOMPARE(form->ACcbColor->currentText(), u"СЕРЕБРЯНЫЙ"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"НОУТБУК"_s);
        QCOMPARE(form->edArtikul->text(), u"V14"_s);
        QCOMPARE(form->edDisplay->text(), u"14"_s);
        QCOMPARE(form->edPZU->text(), u"512"_s);
        // The two memories have different units in the card, Гбайт and Мбайт, so units put into
        // the wrong box would show.
        QCOMPARE(form->cbPzu->currentText(), u"Гбайт"_s);
        QCOMPARE(form->edOZU->text(), u"16"_s);
        QCOMPARE(form->cbOZU->currentText(), u"Мбайт"_s);
        QCOMPARE(form->edCpuProduser->text(), u"Байкал"_s);
        QCOMPARE(form->edCpuModel->text(), u"BE-M1000"_s);
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
        QCOMPARE(form->edSS->text(), u"С-1"_s);
        QCOMPARE(form->tSS->date(), QDate(2024, 1, 2));
        QCOMPARE(form->edGoodId->text(), u"515001"_s);
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->sgUpak->Rows(1),
                 (QStringList{
                     u"04600000000017"_s, u"1"_s, u"Потребительская"_s, u"Ноутбук Вектор V14"_s, {}, {}}));
        // The click does not return until the dialog is closed, so the dialog's fields are filled
        // from the callback of inDialog().
        QVERIFY(inDialog([&] { form->sbAddUpacClick(); },
                         [&](TUpakForm& d) {
                             d.edGtinUpak->setText(u"04600000000062"_s);
                             QTest::keyClicks(d.edKolUpak, u"5"_s);
                             d.sbAddTab->click();
                         }));
        QCOMPARE(form->sgUpak->Cells(5, 2), u"Новая"_s);
        QVERIFY(!form->sbUpakModeration->isHidden());
        form->PageControl1->setTabVisible(form->PageControl1->indexOf(form->tsDop), true);
        form->PageControl1->setCurrentWidget(form->tsDop);
        form->resize(1280, 900);
        testsupport::screenshot(form.get(), u"gadgets_packaging.png"_s);
        form->sbUpakModerationClick();
        // The 5 typed in the dialog is the multiplier and also ends the new level's name, which is
        // the card's name with 5Х behind it. Attribute 13763 gives the trade unit's GTIN for the
        // new level; the card's other attributes are not sent again.
        QCOMPARE(
            QString::fromUtf8(catalogue->feeds().last()),
            u"[{\"good_id\":515001,\"moderation\":1,\"identified_by\":["
            u"{\"value\":\"04600000000017\",\"type\":\"gtin\",\"multiplier\":1,\"level\":\"trade-unit\"},"
            u"{\"value\":\"04600000000062\",\"type\":\"gtin\",\"multiplier\":5,\"level\":\"inner-pack\"}],"
            u"\"good_attrs\":["
            u"{\"attr_id\":4424,\"attr_value\":\"Ноутбук Вектор V14 5Х\",\"gtin\":\"04600000000062\"},"
            u"{\"attr_id\":13763,\"attr_value_type\":\"gtin\",\"attr_value\":\"04600000000017\","
            u"\"gtin\":\"04600000000062\"}]}]"_s);
        QCOMPARE(
            prompt->texts(),
            (QStringList{u"Упаковки успешно созданы и отправлены на модерацию. Присвоен feed_id feed-1"_s,
                         u"Статус фида: На модерации"_s}));
        // The dialog is a global that outlives the form. It is deleted and set to null here, so
        // the next test does not find the dialog of this one.
        delete UpakForm;
        UpakForm = nullptr;
    }

    // The kind of a card read follows its flags; an industrial-marking set asks for no
    // free GTIN. A card modelled on another is an industrial-marking card of its own.
    void cardReadBackKinds_data()
    {
        // The flags are merged into the card through the last argument of laptopCard(). An empty
        // kind means that the card is read but leaves the kind box without a choice.
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("kind");
        QTest::newRow("industrial marking") << u"{\"is_sim\":1}"_s << u"Карточка ИМ"_s;
        QTest::newRow("industrial-marking set") << u"{\"is_sim\":1,\"is_set\":1}"_s << u"Набор ИМ"_s;
        QTest::newRow("technical card") << u"{\"is_tech_gtin\":1}"_s << QString();
    }
    void cardReadBackKinds()
    {
        QFETCH(QString, flags);
        QFETCH(QString, kind);
        catalogue->store().add(laptopCard({u"04600000000017/1/trade-unit"_s}, {u"12/НОУТБУК"_s},
                                          json::parse(flags.toStdString())),
                               false);
        auto form = makeForm();
        form->FormShow();
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 2));
        QCOMPARE(form->cbTovarGtin->currentText(), kind);
        if (kind == u"Набор ИМ"_s) {
            // The count is taken after the card was read, so a request made by sbMyGtinClick()
            // alone would raise it.
            const int asked = int(http->requests().size());
            form->sbMyGtinClick();
            QCOMPARE(int(http->requests().size()), asked);
        }
        // The new card does not take over the identity of its model: id and GTIN stay empty, and
        // the kind is Карточка ИМ whatever it was before.
        QVERIFY(form->NewTechKart(u"04600000000017"_s));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Карточка ИМ"_s);
        QVERIFY(form->edGoodId->text().isEmpty());
        QVERIFY(form->acGtinBox->currentText().isEmpty());
        QCOMPARE(form->gbKart->title(), u"Техническая карточка (новая)"_s);
    }

    // The listed cards become the 34-column working table by their card ids, the kind
    // told by the industrial-marking flags alone; no GTIN list file is written.
    void ownCardFetch()
    {
        // is_kit is set, and the row must still say Единица товара: this fetch goes by is_sim and
        // is_set for the kind, unlike attributeFetchColumns(), where is_kit makes a Комплект.
        catalogue->store().add(
            laptopCard({u"04600000000017/1/trade-unit"_s},
                       {u"13933/8471300000"_s, u"3961/26.20.11.110"_s, u"36/СЕРЕБРЯНЫЙ"_s, u"12/НОУТБУК"_s,
                        u"13914/V14/Модель"_s, u"14548/14"_s, u"21639/512/Гбайт"_s, u"21579/16/Гбайт"_s,
                        u"21942/Байкал"_s, u"21573/BE-M1000"_s, u"2630/китай"_s, u"23557/Д-77:::2024-03-05"_s,
                        u"23811/ДА"_s, u"2503/ООО Вектор"_s},
                       {{"is_kit", 1}}));
        json set = laptopCard({u"04600000000024/1/trade-unit"_s}, {u"13933/8517130000"_s},
                              {{"is_sim", 1}, {"is_set", 1}, {"good_id", 515002}});
        catalogue->store().add(set);
        auto form = makeForm();
        form->FormShow();
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(3);
        form->sgNK->setRows(
            1, {u"1"_s, u"04600000000017"_s, u"Ноутбук"_s, {}, {}, u"Опубликована"_s, u"515001"_s});
        form->sgNK->setRows(
            2, {u"2"_s, u"04600000000024"_s, u"Набор"_s, {}, {}, u"Опубликована"_s, u"515002"_s});
        form->sbRekClick();
        // Both cards are asked for in one request, their GTINs joined by a semicolon.
        QCOMPARE(http->last().param(u"gtins"_s), u"04600000000017;04600000000024"_s);
        QCOMPARE(form->ModeNK, u"TK"_s);
        QCOMPARE(form->sgNK->Rows(0).mid(0, 34), form->profile().layouts.value(u"TK"_s).titles);
        // Starts as 34 empty texts, so a column that is not listed below is checked too: it must
        // be empty.
        QStringList want(34);
        // Some values change on the way: китай becomes CN, and Д-77:::2024-03-05 is split into the
        // number in column 24 and 05.03.2024 in column 25.
        const QList<QPair<int, QString>> cells{{0, u"8471"_s},
                                               {1, u"Ноутбук Вектор V14"_s},
                                               {2, u"Вектор"_s},
                                               {3, u"НОУТБУК"_s},
                                               {4, u"СЕРЕБРЯНЫЙ"_s},
                                               {5, u"V14"_s},
                                               {6, u"Модель"_s},
                                               {7, u"26.20.11.110"_s},
                                               {10, u"8471300000"_s},
                                               {11, u"Единица товара"_s},
                                               {12, u"Ноутбуки"_s},
                                               {13, u"CN"_s},
                                               {14, u"04600000000017"_s},
                                               {15, u"14"_s},
                                               {16, u"512"_s},
                                               {17, u"Гбайт"_s},
                                               {18, u"16"_s},
                                               {19, u"Гбайт"_s},
                                               {20, u"Байкал"_s},
                                               {21, u"BE-M1000"_s},
                                               {24, u"Д-77"_s},
                                               {25, u"05.03.2024"_s},
                                               {28, u"ДА"_s},
                                               {29, u"ООО Вектор"_s},
                                               {32, u"515001"_s},
                                               {33, u"Опубликована"_s}};
        for (const auto& [col, text] : cells)
            want[col] = text;
        QCOMPARE(form->sgNK->Rows(1).mid(0, 34), want);
        QCOMPARE(form->sgNK->Cells(11, 2), u"Набор ИМ"_s);
        QVERIFY(!QFile::exists(home->file(u"Gtin_gadgets_"_s + kInn + u".txt"_s)));
    }

    // A new GTIN the generator refuses: its reason is told alone and the card keeps its
    // kind.
    void refusedGtin()
    {
        // An empty list with a reason makes the generator refuse, and this reason is what must
        // reach the user unchanged.
        catalogue->setDrafts({}, u"Лимит исчерпан"_s);
        auto form = makeForm();
        form->FormShow();
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        form->sbGenerateGTINClick();
        QCOMPARE(prompt->texts(), QStringList{u"Лимит исчерпан"_s});
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QVERIFY(form->acGtinBox->isEnabled());
    }

    // GTINs the generator refuses to the checks of the working table and of the set
    // table: the catalogue's reason is told alone and the check fails.
    void tableGtinsRefused_data()
    {
        QTest::addColumn<bool>("sets");
        QTest::newRow("working table") << false;
        QTest::newRow("set table") << true;
    }
    void tableGtinsRefused()
    {
        QFETCH(bool, sets);
        catalogue->setDrafts({}, u"Лимит исчерпан"_s);
        std::unique_ptr<TNC_gadgets_frm> form;
        if (sets) {
            form = makeForm();
            form->ModeNK = u"NABOR"_s;
            form->sgNK->setColCount(7);
            form->sgNK->setRowCount(2);
            form->sgNK->setRows(1, {QString(), u"Набор \"Офис\""_s, u"Вектор"_s, u"8471300000"_s, QString(),
                                    u"4600000000017"_s, u"1"_s});
        } else {
            form = laptop();
            form->sbSaveGtinClick();
            // The row was added with its GTIN. Emptied afterwards, the cell makes the table's
            // check ask for a new one.
            form->sgNK->setCells(14, 1, QString());
        }
        // Agrees to the question about generating, which comes before the refusal; that is why
        // lastText() is compared and not the whole list.
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!(sets ? form->CheckTabNabor() : form->CheckTabNK()));
        QCOMPARE(prompt->lastText(), u"Лимит исчерпан"_s);
    }

    // A card refused for the rate limit: with the wait in "retry-after" the wait is told
    // and nothing read; without it the answer is read on as a card.
    void rateLimitedCard_data()
    {
        QTest::addColumn<QString>("retryAfter"); // empty: no such header
        QTest::addColumn<QString>("message");    // empty: the card is read
        QTest::newRow("with retry-after")
            << u"30"_s
            << u"Информация по GTIN, не принадлежащих производителю, ограничена "
               u"со стороны GS1\r\nСледующую карточку получится создать через 30 "
               u"сек."_s;
        QTest::newRow("without retry-after") << QString() << QString();
    }
    void rateLimitedCard()
    {
        QFETCH(QString, retryAfter);
        QFETCH(QString, message);
        // Here the answer is 429 without a retry-after header, and its body is an ordinary card,
        // which has to be read as if the request had succeeded.
        if (retryAfter.isEmpty()) {
            const json card = laptopCard({u"04600000000017/1/trade-unit"_s}, {u"2504/Вектор"_s});
            http->reply(u"GET"_s, u"/v3/product"_s, 429,
                        QByteArray::fromStdString(json{{"result", json::array({card})}}.dump()));
        } else {
            catalogue->limitRate(1, retryAfter);
            prompt->expectAnswer(platform::ModalResult::OK);
        }
        auto form = makeForm();
        form->FormShow();
        QCOMPARE(form->GetOneTovarGS1(u"04600000000017"_s, 2), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (message.isEmpty())
            QCOMPARE(form->edGoodId->text(), u"515001"_s);
    }

    // The participant's free GTINs go to the working table's unit and kit rows that
    // lack one; a set row takes none.
    void freeGtinsPassSetRowsBy()
    {
        // Three GTINs are free for two rows that can take one, so the third is left over. The set
        // stands in row 1, ahead of the others: the first free GTIN must pass it by and go to row
        // 2.
        catalogue->setFree({u"04600000000093"_s, u"04600000000109"_s, u"04600000000116"_s});
        auto form = makeForm();
        form->FormShow();
        // The columns are taken from the profile, so the test keeps to the layout the form itself
        // works with.
        const NkProfile::Feed& f = form->profile().feed;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(34);
        form->sgNK->setRowCount(4);
        form->sgNK->setCells(f.colKind, 1, u"Набор"_s);
        form->sgNK->setCells(f.colKind, 2, u"Единица товара"_s);
        form->sgNK->setCells(f.colKind, 3, u"Комплект"_s);
        form->sbMyGtinClick();
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(form->sgNK->Cols(f.colGtin).mid(1, 3),
                 (QStringList{QString(), u"04600000000093"_s, u"04600000000109"_s}));
    }
};

// Q_OBJECT stands in a .cpp file, so moc's output for this class has to be included here, below
// the class definition, for the program to link.
TEXTORIAN_TEST_MAIN(TestGadgetsForm)
#include "tst_gadgetsform.moc"
