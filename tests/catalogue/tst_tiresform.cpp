/*
 * Drives the tyre card form and the tyre code picker through their widgets and handlers, and
 * checks what they show, ask, save and send. init() starts a session and creates the picker; a
 * test then calls open(), fills the editors or the working table, and runs a check, a button or
 * its handler. Prompts are answered from a queue, so an answer has to be queued before the call
 * that asks. Tests that send first attach a FakeCatalogue to a local HTTP service and point the
 * host there, then compare the recorded feeds. cleanup() drops both windows before the session
 * ends.
 */
#include "CardFormHost.h"
#include "ListedCard.h"
#include "PickerTests.h"
#include "catalogue/core/NkTnVedPicker.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/tires/NC_tires_frm.h"
#include "catalogue/tires/tires_OpisanieFRM.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

// The participant's number, handed to the form by the callback wired in open(). It also names the
// participant's section in the settings file and is part of the GTIN list's file name, so the
// tests build those names from it.
const QString kInn = u"7707083893"_s;
// Thirteen digits with a valid check digit: 24 + 3 * 31 = 117, and 3 more make 120. Where 14
// digits are expected, the same number appears with a zero in front.
const QString kGtin = u"4601234567893"_s;

// A working-table row of 30 columns: the tyre of the example with these kind, GTIN,
// category and catalogue id.
QStringList tyreRow(const QString& kind, const QString& gtin, const QString& category,
                    const QString& goodId = {})
{
    // The blanks around the name and the backslash in the brand are deliberate: the table check
    // turns the backslash into a slash, and the feed trims the blanks. The position in this list
    // is the column number, so the 10-digit code is column 14, the GTIN 15, the kind 16 and the
    // category 18.
    QStringList row = {u"4011"_s,
                       u" Автошина Michelin 195/65R15 Primacy 4 91T "_s,
                       u"Mich\\elin"_s,
                       u"Модель"_s,
                       u"Primacy 4"_s,
                       u"мм"_s,
                       u"195"_s,
                       u"65"_s,
                       u"РАДИАЛЬНЫЙ (R)"_s,
                       u"15"_s,
                       u"91"_s,
                       u"T"_s,
                       u"ЛЕТНИЕ ШИНЫ"_s,
                       u"БЕСКАМЕРНЫЕ"_s,
                       u"4011100003"_s,
                       gtin,
                       kind,
                       QString(),
                       category};
    // The list above gives 19 cells. The padding must come before the assignment to cell 28, which
    // would otherwise lie outside the list.
    while (row.size() < 30)
        row << QString();
    // Column 28 holds the catalogue id. Left empty, the row is sent as a new card with its GTIN;
    // filled, it is sent under the id alone.
    row[28] = goodId;
    return row;
}

} // namespace

// The tyre card form: its editors composing the name, the card check, the settings of
// the name in the group's section, and the tyre TN VED picker.
class TestTiresForm : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_tires_frm> form;
    // Made anew by init() for every test and data row, whereas the form exists only after a test
    // calls open().
    std::unique_ptr<Ttires_OpisanieFRM> picker;

    void open()
    {
        // On a second call the new form is built before the old one is destroyed. The global
        // pointer is set again straight afterwards, because it would otherwise keep the address of
        // the destroyed form.
        form = std::make_unique<TNC_tires_frm>();
        NC_tires_frm = form.get();
        // The host callbacks are wired before the two handlers below run, so they are in place
        // when the form is shown and activated.
        wireCardHost(*form, [] { return kInn; });
        form->FormShow();
        form->FormActivate();
    }
    void describeTheExample()
    {
        // Only three editors are set. The prefix, the size 195/65R15 and the speed T come from the
        // form's starting values, so a test that stores other name settings first gets another
        // name from the same call.
        form->ACcbBrand->setEditText(u"Michelin"_s);
        form->acbArtikul->setEditText(u"Primacy 4"_s);
        form->acbIndex->setEditText(u"91: (615 кг)"_s);
    }
    static QString setting(const QString& section, const QString& key)
    {
        // The file is opened anew on each call, so the result is what has been written, not what a
        // form holds. The default text tells a key that is missing from one that is stored empty.
        MyIniFiles::TIniFile ini(platform::settingsFile());
        return ini.ReadString(section, key, u"<none>"_s);
    }

private slots:
    void init()
    {
        // The session comes first, as both windows are used inside it. The two callbacks to the
        // main window are then given harmless bodies: a pick is not passed on, and the main
        // window's geometry is an empty rectangle.
        startSession();
        picker = std::make_unique<Ttires_OpisanieFRM>();
        picker->mainPick = [](const QString&, const QString&) {};
        picker->mainGeometry = [] { return QRect(); };
    }
    void cleanup()
    {
        // Qt Test runs this after every test and data row, also when a check failed. The global
        // pointer is cleared so that nothing can reach the form of the previous run.
        form.reset();
        picker.reset();
        NC_tires_frm = nullptr;
        endSession();
    }

    // The editors start as a passenger tyre and compose the example's name as the
    // user types; the lists behind the boxes are filled at the showing.
    void theEditorsComposeTheName()
    {
        open();
        // Only the ten digits are compared, since the entry goes on with a description.
        QCOMPARE(form->edTNVED->currentText().left(10), u"4011100003"_s);
        QCOMPARE(form->cbTnved_G->currentText(), u"4011: Шины и покрышки пневматические резиновые новые"_s);
        QCOMPARE(form->acbIndex->currentText(), u"95: (690 кг)"_s);
        // The data list spells this entry with "км/ч"; the box shows it in upper case, so a
        // comparison with the list's own spelling would fail here.
        QCOMPARE(form->acbSpeed->currentText(), u"T: (190 КМ/Ч)"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"РАДИАЛЬНЫЙ (R)"_s);
        QCOMPARE(form->cbSezon->currentText(), u"ЛЕТНИЕ ШИНЫ"_s);
        // "AL" stands for the card list and "TK" for the working table. Tests of the table set the
        // mode by hand before they fill the grid.
        QCOMPARE(form->ModeNK, u"AL"_s);
        describeTheExample();
        QCOMPARE(form->mmNK->toPlainText(), u"АВТОШИНА MICHELIN 195/65R15 PRIMACY 4 91T"_s);
        // Typed in lower case, the speed category still reads upper case.
        form->acbSpeed->setEditText(QString());
        // Real key presses are used so that the editing of the box takes part. The box is emptied
        // first, so the single letter is its whole text.
        QTest::keyClicks(form->acbSpeed->lineEdit(), u"h"_s);
        QCOMPARE(form->acbSpeed->currentText(), u"H"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"АВТОШИНА MICHELIN 195/65R15 PRIMACY 4 91H"_s);
        // The own name stops the composition.
        form->ckbMy->setChecked(true);
        // With the own name ticked the name can be edited, and a changed brand must leave it
        // alone. The brand is put back before the tick is removed, so the next composed name
        // differs only by the load index.
        QVERIFY(!form->mmNK->isReadOnly());
        form->ACcbBrand->setEditText(u"Nokian Tyres"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"АВТОШИНА MICHELIN 195/65R15 PRIMACY 4 91H"_s);
        form->ACcbBrand->setEditText(u"Michelin"_s);
        form->ckbMy->setChecked(false);
        form->acbIndex->setEditText(u"НЕ КЛАССИФИЦИРОВАНО"_s);
        QVERIFY(form->mmNK->isReadOnly());
        // The unclassified index adds neither a number nor its separating blank, so the speed H
        // follows the article directly and the name ends in "4H".
        QCOMPARE(form->mmNK->toPlainText(), u"АВТОШИНА MICHELIN 195/65R15 PRIMACY 4H"_s);
        // Opening the load-index list offers the whole list again; a choice stays alone.
        form->acbIndex->onDropDown();
        QCOMPARE(form->acbIndex->count(), 281);
        // Position 96 is load index 95, as the unclassified entry takes position 0. The selection
        // handler is then called by hand, and it cuts the 281 entries down to the chosen one.
        form->acbIndex->setCurrentIndex(96);
        form->acbIndexSelect();
        QCOMPARE(form->acbIndex->count(), 1);
        QCOMPARE(form->acbIndex->currentText(), u"95: (690 кг)"_s);
        QCOMPARE(form->mmNK->toPlainText(), u"АВТОШИНА MICHELIN 195/65R15 PRIMACY 4 95H"_s);
    }

    // The name's switches and prefix come from the group's section, the dates and the
    // key from the participant's; a blank prefix is never saved.
    void theNameSettingsLiveInTheGroupsSection()
    {
        {
            // The inner block ends the life of this file object before open() reads the same
            // settings.
            MyIniFiles::TIniFile ini(platform::settingsFile());
            QVERIFY(ini.WriteString(u"tires"_s, u"PrefixNK"_s, u"Шина"_s));
            QVERIFY(ini.WriteString(u"tires"_s, u"VRegNK"_s, u"0"_s));
            QVERIFY(ini.WriteString(u"tires"_s, u"IndexNK"_s, u"0"_s));
        }
        open();
        describeTheExample();
        QCOMPARE(form->edPrefiks->text(), u"Шина"_s);
        // The stored values at work: the prefix is "Шина", the 0 in VRegNK keeps the case as
        // typed, and the 0 in IndexNK leaves out 91, so T follows "Primacy 4" directly.
        QCOMPARE(form->mmNK->toPlainText(), u"Шина Michelin 195/65R15 Primacy 4T"_s);

        form->switches.value(u"cbInd"_s)->setChecked(true);
        // Two blanks count as no prefix. The save below writes the changed switch but leaves the
        // stored "Шина" as it was.
        form->edPrefiks->setText(u"  "_s);
        form->sbSaveGSClick();
        QCOMPARE(setting(u"tires"_s, u"IndexNK"_s), u"1"_s);
        QCOMPARE(setting(u"tires"_s, u"VRegNK"_s), u"0"_s);
        QCOMPARE(setting(u"tires"_s, u"PrefixNK"_s), u"Шина"_s);
        // Each setting is looked up in both sections to show that it is written to one only: the
        // start date under the participant's number, the index switch under the group.
        QCOMPARE(setting(u"tires"_s, u"dateStartGS"_s), u"<none>"_s);
        QCOMPARE(setting(kInn, u"dateStartGS"_s), u"01.01.2020"_s);
        QCOMPARE(setting(kInn, u"IndexNK"_s), u"<none>"_s);
        // This save writes no stop date for the participant, so the key is still missing.
        QCOMPARE(setting(kInn, u"dateStopGS"_s), u"<none>"_s);

        // The standard settings answered No: the defaults on screen, the file unchanged.
        prompt->expectAnswer(platform::ModalResult::No);
        // The handler puts the defaults into the editors whatever the answer is; the answer
        // decides only whether they are saved. After No the switch is ticked on screen while the
        // file still holds 0.
        form->sbDefaultGSClick();
        QCOMPARE(form->edPrefiks->text(), u"Автошина"_s);
        QVERIFY(form->switches.value(u"cbVReg"_s)->isChecked());
        QCOMPARE(setting(u"tires"_s, u"VRegNK"_s), u"0"_s);
        // ... answered Yes: saved.
        prompt->expectAnswer(platform::ModalResult::Yes);
        // The second run starts from the defaults already on screen, so only the file can change:
        // VRegNK goes from 0 to 1 and the prefix from "Шина" to "Автошина".
        form->sbDefaultGSClick();
        QCOMPARE(setting(u"tires"_s, u"VRegNK"_s), u"1"_s);
        QCOMPARE(setting(u"tires"_s, u"PrefixNK"_s), u"Автошина"_s);
    }

    void theCheckRefusesAWrongLoadIndex_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("refused");
        QTest::newRow("280") << u"280"_s << true;
        QTest::newRow("minus one") << u"-1"_s << true;
        QTest::newRow("letters") << u"XL"_s << true;
        QTest::newRow("279") << u"279"_s << false;
        QTest::newRow("not classified") << u"НЕ КЛАССИФИЦИРОВАНО"_s << false;
    }
    void theCheckRefusesAWrongLoadIndex()
    {
        QFETCH(QString, index);
        QFETCH(bool, refused);
        open();
        describeTheExample();
        form->acbIndex->setEditText(index);
        // An accepted card goes on to its GTIN: twelve digits ask for a new one.
        form->acGtinBox->setEditText(u"460123456789"_s);
        // Only an accepted index gets as far as the GTIN question, so only then is an answer
        // queued. Cancel makes the check return false there as well; the result is therefore false
        // for every row, and the last prompt text tells a refused index from an accepted one.
        if (!refused)
            prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        const QString said = prompt->texts().last();
        if (refused)
            QCOMPARE(said, u"Индекс нагрузки на шину должен быть числом от 0 до 279"_s);
        else
            QCOMPARE(said, u"Для создания карточки товара необходимо указать ГТИН.\r\n"_s +
                               QString(29, u' ') + u"Сгенерировать новый ГТИН?"_s);
    }

    void theCheckAsksForEachField_data()
    {
        // The column holds the object name of the editor to empty, which the test looks up at run
        // time. A renamed editor needs its name changed here too.
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<QString>("message");
        QTest::newRow("model") << u"acbArtikul"_s << u"Необходимо заполнить артикул"_s;
        QTest::newRow("width") << u"edProfil"_s << u"Необходимо указать ширину профиля"_s;
        QTest::newRow("height") << u"acbPercent"_s
                                << u"Необходимо указать отношение высоты профиля к ширине"_s;
        QTest::newRow("brand") << u"ACcbBrand"_s << u"Необходимо указать товарный знак"_s;
        QTest::newRow("speed") << u"acbSpeed"_s << u"Необходимо выбрать категорию скорости"_s;
        QTest::newRow("load") << u"acbIndex"_s << u"Необходимо указать индекс нагрузки"_s;
    }
    void theCheckAsksForEachField()
    {
        QFETCH(QString, emptied);
        QFETCH(QString, message);
        open();
        describeTheExample();
        // With the own name ticked, emptying an editor doesn't recompose the name, so the name
        // stays complete while one field is missing.
        form->ckbMy->setChecked(true);
        // The name is looked up as a combo box first and as a line edit after that, so it has to
        // belong to one of the two. Blanks are put in rather than nothing, to show that a field of
        // blanks counts as empty.
        if (auto* box = form->findChild<QComboBox*>(emptied))
            box->setEditText(u"  "_s);
        else
            form->findChild<QLineEdit*>(emptied)->setText(u" "_s);
        QVERIFY(!form->CheckKartNK());
        QCOMPARE(prompt->texts().last(), message);
    }

    // A technical card read from the catalogue asks before it is changed.
    void aTechnicalCardNeedsNoGtin()
    {
        open();
        describeTheExample();
        form->cbTovarGtin->setCurrentIndex(1);
        // The handler is called by hand after the entry is chosen; it hides the GTIN box and
        // changes the title of the group box.
        form->cbTovarGtinSelect();
        // isHidden() is used because the form itself is not on screen here: isVisible() would be
        // false for all its children and would prove nothing.
        QVERIFY(form->acGtinBox->isHidden());
        QCOMPARE(form->gbKart->title(), u"Техническая карточка"_s);
        // The GTIN box is empty and no answer is queued: for this kind the check passes without
        // asking for a number.
        QVERIFY(form->CheckKartNK());
        // A disabled GTIN box is how the check sees a card that was read from the catalogue. It
        // then asks first, and Cancel stops the check but leaves the box enabled for editing.
        form->acGtinBox->setEnabled(false);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        QVERIFY(!form->CheckKartNK());
        QVERIFY(form->acGtinBox->isEnabled());
    }

    // The one card in the editors goes out under "4011" with its values as the boxes
    // hold them, the load index and speed category as their kept values.
    void theOneCardFeed()
    {
        // The service, the catalogue on top of it and the host setting are all in place before the
        // form opens, so whatever the form requests goes to the local service and is recorded
        // there.
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        open();
        describeTheExample();
        form->acGtinBox->setEditText(kGtin);
        // Position 5 is the fifth pair of the profile's categories, because position 0 is not one
        // of them. It is sent as the bare number 215037.
        form->cbKategoriya->setCurrentIndex(5);
        // The trailing blank here and the leading blank in the speed below show where the feed
        // trims. The article goes out with its blank and the speed as plain T, but the name keeps
        // both: "PRIMACY 4 " plus the separator gives two blanks before 91, and the blank before T
        // stays.
        form->acbArtikul->setEditText(u"Primacy 4 "_s);
        form->acbSpeed->setEditText(u" T: (190 КМ/Ч)"_s);
        // The argument becomes the card's "moderation" value: 0 makes a draft, 1 sends it to
        // moderation.
        const QString said = form->SaveModerationOne(0);
        QVERIFY2(said.startsWith(u"Черновик карточки товара создан успешно. Присвоен feed_id "_s),
                 qPrintable(said));
        QCOMPARE(catalogue.feeds().size(), 1);
        // The whole text is compared, so the order of the keys and of the ten attributes is fixed
        // too, as is the category being a number while the GTIN is a string.
        QCOMPARE(
            QString::fromUtf8(catalogue.feeds().first()),
            u"[{\"gtin\":\"4601234567893\",\"moderation\":0,\"tnved\":\"4011\",\"brand\":\"Michelin\","
            u"\"categories\":[215037],"
            u"\"good_name\":\"АВТОШИНА MICHELIN 195/65R15 PRIMACY 4  91 T\",\"good_attrs\":["
            u"{\"attr_id\":13914,\"attr_value\":\"Primacy 4 \",\"attr_value_type\":\"Модель\"},"
            u"{\"attr_id\":14210,\"attr_value\":\"195\",\"attr_value_type\":\"мм\"},"
            u"{\"attr_id\":14198,\"attr_value\":\"65\"},{\"attr_id\":14207,\"attr_value\":\"РАДИАЛЬНЫЙ "
            u"(R)\"},"
            u"{\"attr_id\":14195,\"attr_value\":\"15\"},{\"attr_id\":14216,\"attr_value\":\"91\"},"
            u"{\"attr_id\":14204,\"attr_value\":\"T\"},{\"attr_id\":2493,\"attr_value\":\"ЛЕТНИЕ ШИНЫ\"},"
            u"{\"attr_id\":14201,\"attr_value\":\"БЕСКАМЕРНЫЕ\"},{\"attr_id\":13933,\"attr_value\":\"4011100003\"}]}]"_s);

        // The optional page in use: the producer (a quote escaped) and the declaration.
        form->cbNotMandat->setChecked(true);
        // The outer blanks are trimmed and the inner quotes are escaped in the feed.
        form->edProduser->setText(u" ООО \"Шина\" "_s);
        form->edDS->setText(u"ЕАЭС N RU Д-1"_s);
        // The date is joined to the declaration number with three colons and written year first,
        // so 5 April 2023 ends the value as 2023-04-05.
        form->tDS->setDate(QDate(2023, 4, 5));
        // Filled already here, although it is not sent yet: the reason goes out only after the
        // switch for cards without conformity is ticked.
        form->edOtkP->setEditText(u"Письмо"_s);
        form->SaveModerationOne(1);
        const json doc = json::parse(catalogue.feeds().last().toStdString());
        // The ordered JSON type keeps the keys as they were sent, so the dumps below can be
        // compared as text.
        const json& attrs = doc.at(0).at("good_attrs");
        // The ten attributes of the plain card come first, then the declaration at position 10 and
        // the producer at 11.
        QCOMPARE(attrs.size(), size_t(12));
        QCOMPARE(attrs.at(10).dump(), "{\"attr_id\":23557,\"attr_value\":\"ЕАЭС N RU Д-1:::2023-04-05\"}");
        QCOMPARE(attrs.at(11).dump(), "{\"attr_id\":2503,\"attr_value\":\"ООО \\\"Шина\\\"\"}");
        // No conformity needed: the reason goes out alone.
        form->cbNoSert->setChecked(true);
        form->cbNoSertClick();
        form->SaveModerationOne(1);
        const json third = json::parse(catalogue.feeds().last().toStdString()).at(0).at("good_attrs");
        // The reason now takes position 10, where the declaration stood, and the producer still
        // follows it.
        QVERIFY2(third.at(10).value("attr_id", 0) == 23300, third.dump().c_str());
        QCOMPARE(third.at(10).dump(),
                 "{\"attr_id\":23300,\"attr_value\":\"Письмо\",\"attr_value_type\":\"ДА\"}");
        QCOMPARE(third.at(11).at("attr_id"), 2503);
    }

    // The speed category pasted with control, direction and tag characters goes to the
    // catalogue as the table's road sends it: without them.
    void theOneCardFeedCleansTheSpeed_data()
    {
        QTest::addColumn<QString>("pasted");
        // Builds the string from one code point with its length given. A NUL is thus kept as a
        // character instead of ending the text, and a code point above U+FFFF becomes a surrogate
        // pair, which a single QChar could not hold.
        const auto of = [](char32_t c) { return QString::fromUcs4(&c, 1); };
        QTest::newRow("NUL") << u"T"_s + of(0x00) + u": (190 КМ/Ч)"_s;
        QTest::newRow("ESC") << u"T"_s + of(0x1B) + u": (190 КМ/Ч)"_s;
        QTest::newRow("BEL") << of(0x07) + u"T: (190 КМ/Ч)"_s;
        QTest::newRow("U+202E") << of(0x202E) + u"T: (190 КМ/Ч)"_s;
        // Two tag characters take four UTF-16 units, so a filter that looks at single units would
        // have to deal with surrogates.
        QTest::newRow("tags") << u"T"_s + of(0xE0001) + of(0xE0054) + u": (190 КМ/Ч)"_s;
        QTest::newRow("U+0600") << u"T"_s + of(0x0600) + u": (190 КМ/Ч)"_s;
    }
    void theOneCardFeedCleansTheSpeed()
    {
        QFETCH(QString, pasted);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        open();
        describeTheExample();
        form->acGtinBox->setEditText(kGtin);
        form->cbKategoriya->setCurrentIndex(5);
        // The window is really shown and waited for, because the speed editor needs the keyboard
        // focus for the paste below.
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QLineEdit* speed = form->acbSpeed->lineEdit();
        speed->setFocus();
        // Selecting everything makes the paste replace the starting speed instead of adding to it.
        speed->selectAll();
        QApplication::clipboard()->setText(pasted);
        // Pasting with the keyboard takes the text through the line edit's own input handling,
        // which setting the text directly would bypass.
        QTest::keyClick(speed, Qt::Key_V, Qt::ControlModifier);
        form->SaveModerationOne(0);
        QCOMPARE(catalogue.feeds().size(), 1);
        const QByteArray feed = catalogue.feeds().first();
        // The character is gone and the rest is still cut at the colon, so exactly T is left of
        // every pasted text.
        QVERIFY2(feedAttrs(feed).value(14204) == u"T"_s, feed.constData());
        QVERIFY2(!feed.contains("\\u00"), feed.constData());
    }

    // The table's feed: a unit, a kit and a set each with its GTIN, a card of the
    // catalogue by its id alone, every cell but the group trimmed.
    void theTableFeed()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        open();
        form->ModeNK = u"TK"_s;
        // The grid gets its size before its rows: 30 columns as in the layout, and one title row
        // with four cards.
        form->sgNK->setColCount(30);
        form->sgNK->setRowCount(5);
        form->sgNK->setRows(0, form->profile().layouts.value(u"TK"_s).titles);
        // The four rows cover the ways a category is sent: a known name becomes its id, 230895; an
        // unknown name gives an empty array; an empty cell leaves the key out; and a card with an
        // id sends no category at all.
        form->sgNK->setRows(1, tyreRow(u"Единица товара"_s, kGtin, u"Шины прочие"_s));
        form->sgNK->setRows(2, tyreRow(u"Комплект"_s, u"4601234567800"_s, u"Нет такой"_s));
        form->sgNK->setRows(3, tyreRow(u"Набор"_s, u"4601234567817"_s, QString()));
        form->sgNK->setRows(4, tyreRow(u"Единица товара"_s, kGtin, u"Шины прочие"_s, u"12345"_s));
        // Row 1 gets a declaration with its date, and row 2 a reason in column 27, so one feed
        // shows both kinds of conformity attribute. Rows 3 and 4 have neither and end with the ten
        // common attributes.
        form->sgNK->setCells(20, 1, u" ЕАЭС N RU Д-1 "_s);
        form->sgNK->setCells(21, 1, u"05.04.2023"_s);
        form->sgNK->setCells(27, 2, u"Письмо"_s);
        // The check also corrects the table: it turns the backslash in the brand into a slash. It
        // runs before the sending, so the feed has "Mich/elin".
        QVERIFY(form->CheckTabNK());
        QCOMPARE(form->sgNK->Cells(2, 1), u"Mich/elin"_s);
        const QString said = form->SaveModerationAll(1);
        QVERIFY2(said.startsWith(u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id "_s),
                 qPrintable(said));
        // Shared by the four cards, whose rows differ only in kind, GTIN, category, id and
        // conformity. The name has lost the blanks it has in the table.
        const QString head =
            u"\"good_name\":\"Автошина Michelin 195/65R15 Primacy 4 91T\",\"good_attrs\":["
            u"{\"attr_id\":13914,\"attr_value\":\"Primacy 4\",\"attr_value_type\":\"Модель\"},"
            u"{\"attr_id\":14210,\"attr_value\":\"195\",\"attr_value_type\":\"мм\"},"
            u"{\"attr_id\":14198,\"attr_value\":\"65\"},{\"attr_id\":14207,\"attr_value\":\"РАДИАЛЬНЫЙ "
            u"(R)\"},"
            u"{\"attr_id\":14195,\"attr_value\":\"15\"},{\"attr_id\":14216,\"attr_value\":\"91\"},"
            u"{\"attr_id\":14204,\"attr_value\":\"T\"},{\"attr_id\":2493,\"attr_value\":\"ЛЕТНИЕ ШИНЫ\"},"
            u"{\"attr_id\":14201,\"attr_value\":\"БЕСКАМЕРНЫЕ\"},{\"attr_id\":13933,\"attr_value\":\"4011100003\"}"_s;
        // A unit has no mark of its own, a kit starts with is_kit and a set with is_set. The
        // fourth card starts with its id and has no GTIN, group, brand or category, though its row
        // holds them. The date 05.04.2023 is sent as 2023-04-05.
        QCOMPARE(
            QString::fromUtf8(catalogue.feeds().first()),
            u"[{\"gtin\":\"4601234567893\",\"moderation\":1,\"tnved\":\"4011\",\"brand\":\"Mich/elin\",\"categories\":[230895],"_s +
                head + u",{\"attr_id\":23557,\"attr_value\":\"ЕАЭС N RU Д-1:::2023-04-05\"}]},"_s +
                u"{\"is_kit\":1,\"gtin\":\"4601234567800\",\"moderation\":1,\"tnved\":\"4011\",\"brand\":\"Mich/elin\",\"categories\":[],"_s +
                head + u",{\"attr_id\":23300,\"attr_value\":\"Письмо\",\"attr_value_type\":\"ДА\"}]},"_s +
                u"{\"is_set\":1,\"gtin\":\"4601234567817\",\"moderation\":1,\"tnved\":\"4011\",\"brand\":\"Mich/elin\","_s +
                head + u"]},"_s + u"{\"good_id\":12345,\"moderation\":1,"_s + head + u"]}]"_s);
    }

    // A declaration whose date is no date stops the table; 500 cards pass, 501 do not.
    void theTableCheck()
    {
        open();
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(30);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, tyreRow(u"Единица товара"_s, kGtin, QString()));
        form->sgNK->setCells(20, 1, u"ЕАЭС N RU Д-1"_s);
        // The form of the date is right but February has no day 31, so checking the pattern alone
        // would let it through.
        form->sgNK->setCells(21, 1, u"31.02.2024"_s);
        QVERIFY(!form->CheckTabNK());
        QVERIFY(prompt->lastText().startsWith(
            u"Дата декларации о соответствии указана в не допустимом формате"_s));
        // The number without any date is a separate case with its own message. Once both cells are
        // empty, the row passes.
        form->sgNK->setCells(21, 1, QString());
        QVERIFY(!form->CheckTabNK());
        QVERIFY(prompt->lastText().startsWith(
            u"Вы заполнили номер декларации о соответствии, но не указали ее дату"_s));
        form->sgNK->setCells(20, 1, QString());
        // The row count includes the titles, so 501 rows are 500 cards and the loop fills rows 2
        // to 500. The added rows are technical cards, which pass without a GTIN.
        form->sgNK->setRowCount(501);
        for (int r = 2; r < 501; ++r)
            form->sgNK->setRows(r, tyreRow(u"Техническая карточка"_s, QString(), QString()));
        QVERIFY(form->CheckTabNK());
        // One more row makes 501 cards. The new row is as valid as the others, so only the count
        // can stop the table.
        form->sgNK->setRowCount(502);
        form->sgNK->setRows(501, tyreRow(u"Техническая карточка"_s, QString(), QString()));
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->lastText(), u"Количество карточек в одном пакете не может превышать 500\r\n"
                                     u"Разделите таблицу на части и попробуйте снова"_s);
    }

    // A catalogue card read back: the load index shows as its list entry, the rest in
    // their boxes; as the start of a technical card it loses GTIN and id.
    void aCardReadBackAndATechnicalCard()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // The card stores its GTIN in 14 digits, a zero in front of kGtin, while the form asks for
        // it with 13. Some values are shorter than the entries of their boxes, so reading the card
        // has to find the matching entry.
        const json card = {
            {"good_id", 777},
            {"identified_by", json::array({{{"type", "gtin"}, {"value", "0" + kGtin.toStdString()}}})},
            {"good_name", "Шина Nokian 205/55R16"},
            {"brand_name", "Nokian Tyres"},
            {"categories", json::array({{{"cat_id", 215037},
                                         {"cat_name", "Для легковых автомобилей (включая "
                                                      "грузопассажирские автомобили-фургоны и "
                                                      "спортивные автомобили)"}}})},
            {"good_attrs",
             json::array(
                 {{{"attr_id", 13933}, {"attr_value", "4011100009"}},
                  {{"attr_id", 13914}, {"attr_value", "Hakka Green 3"}, {"attr_value_type", "Артикул"}},
                  {{"attr_id", 14210}, {"attr_value", "8"}, {"attr_value_type", "дюйм"}},
                  {{"attr_id", 14207}, {"attr_value", "ДИАГОНАЛЬНЫЙ"}},
                  {{"attr_id", 14216}, {"attr_value", "95"}},
                  {{"attr_id", 14204}, {"attr_value", "Q7"}},
                  {{"attr_id", 2493}, {"attr_value", "НЕШИПОВАННЫЕ"}},
                  {{"attr_id", 23557}, {"attr_value", "Д-7:::2022-10-06"}}})}};
        catalogue.sharedStore()->add(card, false);
        open();
        QVERIFY(form->NewTechKart(kGtin));
        QCOMPARE(http.last().path, u"/v3/product"_s);
        // This is the name the catalogue gave. Filling the editors from the card must not compose
        // a new one over it, which would start with the form's own prefix.
        QCOMPARE(form->mmNK->toPlainText(), u"Шина Nokian 205/55R16"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Nokian Tyres"_s);
        QCOMPARE(form->edTNVED->currentText().left(10), u"4011100009"_s);
        // The id 215037 leads back to position 5, the same place the sending tests choose it from.
        QCOMPARE(form->cbKategoriya->currentIndex(), 5);
        QCOMPARE(form->acbArtikul->currentText(), u"Hakka Green 3"_s);
        QCOMPARE(form->cbArtikul->currentText(), u"Артикул"_s);
        QCOMPARE(form->acCbSizeType->currentText(), u"дюйм"_s);
        // The card says only "ДИАГОНАЛЬНЫЙ"; the box has to show its full entry with the letter.
        // The season further down is completed in the same way.
        QCOMPARE(form->ACcbVid->currentText(), u"ДИАГОНАЛЬНЫЙ (D)"_s);
        QCOMPARE(form->acbIndex->currentText(), u"95: (690 кг)"_s);
        QCOMPARE(form->acbSpeed->currentText(), u"Q7"_s);
        QCOMPARE(form->cbSezon->currentText(), u"НЕШИПОВАННЫЕ ЗИМНИЕ ШИНЫ"_s);
        // The one attribute value "Д-7:::2022-10-06" is split at the three colons into the number
        // and the date editor.
        QCOMPARE(form->edDS->text(), u"Д-7"_s);
        QCOMPARE(form->tDS->date(), QDate(2022, 10, 6));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
        QCOMPARE(form->acGtinBox->currentText(), QString());
        QVERIFY(form->edGoodId->text().isEmpty());
        QCOMPARE(form->gbKart->title(), u"Техническая карточка"_s);
        // A card the catalogue cannot give makes no technical card.
        catalogue.failCardsOf(u"4601234567800"_s, 0);
        // Failures are set for one GTIN each. Code 0 leads to the message that the catalogue is
        // not available, while 429 below gives a message that names the code; the call returns
        // false in both cases.
        QVERIFY(!form->NewTechKart(u"4601234567800"_s));
        QCOMPARE(prompt->lastText(), u"Не удалось получить карточку. Национальный каталог не доступен"_s);
        // Too many requests without a wait named is said so, not passed over in silence.
        catalogue.failCardsOf(u"4601234567800"_s, 429);
        QVERIFY(!form->NewTechKart(u"4601234567800"_s));
        QVERIFY2(prompt->lastText().startsWith(u"Ошибка (429). "_s), qPrintable(prompt->lastText()));
    }

    // A card saved as a draft from the editor, opened again from the card list, comes
    // back with its brand and category (the card as fed names its category by id), and
    // its change goes out as that card's edit.
    void aSentCardReadsBackAndIsChanged()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        // Makes the sent cards available for reading, so that the card sent below can be opened
        // from the list.
        catalogue.keepFeeds();
        open();
        describeTheExample();
        form->acGtinBox->setEditText(kGtin);
        form->cbKategoriya->setCurrentIndex(5);
        const QString category = form->cbKategoriya->currentText();
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue.feeds().size(), 1);
        QVERIFY(QString::fromUtf8(catalogue.feeds().first()).contains(u"\"categories\":[215037]"_s));

        // Position 0 clears the category, so the text compared after the reading can only come
        // from the card itself.
        form->cbKategoriya->setCurrentIndex(0);
        QVERIFY(openListedCard(*form, *prompt, kGtin));
        QCOMPARE(form->edGoodId->text().isEmpty(), false);
        QCOMPARE(form->ACcbBrand->currentText(), u"Michelin"_s);
        QCOMPARE(form->cbKategoriya->currentText(), category);

        form->acbArtikul->setEditText(u"Primacy 5"_s);
        // Clearing the record lets the prompts be counted from here: text 0 is the question about
        // changing the existing card, and text 1 the result of the sending.
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue.feeds().size(), 2);
        const QString sent = QString::fromUtf8(catalogue.feeds().last());
        // The comma after the id makes the match exact; without it a longer id with the same
        // beginning would pass too.
        QVERIFY2(sent.startsWith(u"[{\"good_id\":"_s + form->edGoodId->text() + u','), qPrintable(sent));
        QVERIFY2(sent.contains(uR"({"attr_id":13914,"attr_value":"Primacy 5")"_s), qPrintable(sent));
        QVERIFY2(prompt->texts().value(1).startsWith(u"Черновик карточки"_s),
                 qPrintable(prompt->texts().join(u" | "_s)));
    }

    // A tyre sent to moderation with its declaration and producer, read back from the
    // card list in a fresh form (the program started again), shows them under the
    // ticked switch, and its changed model sent to moderation keeps both.
    void aReadBackTyreKeepsItsAdditionalDetails()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.keepFeeds();
        open();
        describeTheExample();
        form->acGtinBox->setEditText(kGtin);
        form->cbKategoriya->setCurrentIndex(5);
        form->cbNotMandat->setChecked(true);
        // Setting the tick from code is followed by the handler, which is called by hand as after
        // a user's click.
        form->cbNotMandatClick();
        form->edDS->setText(u"ЕАЭС N RU Д-FR.03"_s);
        form->tDS->setDate(QDate(2024, 5, 6));
        form->edProduser->setText(u"Мишлен"_s);
        form->sbModerationOne->click();
        QCOMPARE(catalogue.feeds().size(), 1);

        // Replaces the form, so nothing typed above is left in its editors. The catalogue belongs
        // to this test and still has the card.
        open();
        QVERIFY(openListedCard(*form, *prompt, kGtin));
        QVERIFY(!form->edGoodId->text().isEmpty());
        QVERIFY(showsOptionalDetails(*form));
        QCOMPARE(form->edDS->text(), u"ЕАЭС N RU Д-FR.03"_s);
        QCOMPARE(form->edProduser->text(), u"Мишлен"_s);

        form->acbArtikul->setEditText(u"Primacy 5"_s);
        // Presses the button with the prompts answered and returns the attributes of the feed by
        // their ids, so the checks below don't depend on the order of sending.
        const QMap<int, QString> attrs = sendChange(*prompt, *form->sbModerationOne, catalogue);
        QCOMPARE(catalogue.feeds().size(), 2);
        QVERIFY(catalogue.feeds().last().startsWith("[{\"good_id\":"));
        QCOMPARE(attrs.value(13914), u"Primacy 5"_s);
        // Only the model was edited. The date was not checked on screen, so this value also shows
        // that it came through the reading and the second sending unchanged.
        QCOMPARE(attrs.value(23557), u"ЕАЭС N RU Д-FR.03:::2024-05-06"_s);
        QCOMPARE(attrs.value(2503), u"Мишлен"_s);
    }

    // The main window's code grid: the tyre titles with their label-field numbers in
    // parentheses, a hidden column and those beyond the 22nd untitled.
    void codeGridTitles()
    {
        open();
        platform::StringGrid kod;
        kod.setColCount(24);
        kod.setRowCount(2);
        // Every column gets a width first, because the titles depend on whether a column is
        // visible. A width of -1 then hides column 7, which must stay untitled.
        for (int c = 0; c < 24; ++c)
            kod.setColWidths(c, 40);
        kod.setColWidths(7, -1);
        NkViews::TitleSgKod(form->profile(), kod);
        QCOMPARE(kod.Cells(4, 0), u"Расширинный статус"_s);
        QCOMPARE(kod.Cells(5, 0), u"Наименование (Pr3)"_s);
        QCOMPARE(kod.Cells(7, 0), QString());
        // The number in parentheses is the column number minus 2: column 15 shows 13 and column 21
        // shows 19. Column 21 is the 22nd and last titled one, as columns count from 0.
        QCOMPARE(kod.Cells(15, 0), u"Индекс нагрузки (13)"_s);
        QCOMPARE(kod.Cells(21, 0), u"Признак (19)"_s);
        QCOMPARE(kod.Cells(22, 0), QString());
    }

    // The permit lookup's test stays out of sight; run, it posts the sample declaration
    // between doubled braces with its quotes escaped, keeps the connection 120 s and
    // shows nothing.
    void thePermitLookupTest()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        open();
        // Asks whether the button would be seen if the form were shown, which gives a useful
        // answer although the form is not on screen.
        QVERIFY(!form->SpeedButton1->isVisibleTo(form.get()));
        // Opening the form may have left prompts in the record; once cleared, an empty list at the
        // end speaks for this click alone.
        prompt->clearRecord();
        form->SpeedButton1Click();
        const testsupport::RecordedRequest r = http.last();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(r.path, u"/v4/rd-info"_s);
        // In a raw string the doubled braces and the backslashes are plain characters, so the body
        // is compared byte for byte as it was posted.
        QCOMPARE(
            r.body,
            QByteArray(
                R"({{\"attr_id\":23557,\"attr_value\":\"ЕАЭС N RU Д-RU.РА01.В.12345/22:::2022-10-06\"}})"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer operator-token"));
        QCOMPARE(r.header("Keep-Alive"), QByteArray("120"));
        QVERIFY(prompt->texts().isEmpty());
    }

    // "Отправить все на модерацию" gives column 0 the group from column 14 in either
    // mode: the card list, which has no column 14, loses its column 0.
    void sendingAllCopiesTheGroup()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        open();
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(30);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(0, form->profile().layouts.value(u"TK"_s).titles);
        form->sgNK->setRows(1, tyreRow(u"Единица товара"_s, kGtin, QString()));
        // A wrong group is put in on purpose. The button overwrites it with the first four digits
        // of column 14: 4011100003 gives 4011.
        form->sgNK->setCells(0, 1, u"87"_s);
        // The copying happens before the question, so the new group stays in the table although
        // Cancel keeps anything from being sent.
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->sbModeratAll->click();
        // The title row is not touched by the copying.
        QCOMPARE(form->sgNK->Cells(0, 0), u"Группа ТН ВЭД"_s);
        QCOMPARE(form->sgNK->Cells(0, 1), u"4011"_s);
        QCOMPARE(prompt->lastText(), u"Вы действительно хотите отправить все карточки на модерацию?"_s);
        QVERIFY(catalogue.feeds().isEmpty());

        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, {u"1"_s, kGtin, u"Шина"_s, u"Бренд"_s, u"Черновик"_s, u"Опубликована"_s,
                                u"100"_s, u"05.03.2024"_s, u"10:11:12"_s});
        form->sbModeratAll->click();
        QCOMPARE(form->sgNK->Cells(0, 1), QString());
    }

    // The operator's upload file, marked in column B, is said so and read without its
    // three head rows; 26 of its 40 columns are kept, blank rows dropped, a date cell
    // written as a date; saved, the table comes back whole.
    void workbooks()
    {
        open();
        const QString upload = home->file(u"upload.xlsx"_s);
        QString error;
        // The workbook is written by a script outside the program, so the reading is not tested
        // against the program's own writer. A script error ends the test here, before the form is
        // blamed for a missing file.
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {u"upload"_s, upload}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        prompt->clearRecord();
        prompt->expectFile(upload);
        form->sbOpenXLSXClick();
        QCOMPARE(prompt->requests().first().caption, u"Файл выгрузки из Национального каталога"_s);
        QCOMPARE(prompt->texts(),
                 QStringList{u"Вы открыли файл, предназначенный для загрузки в личном кабинете "
                             u"честного знака\r\nЭтот формат не поддерживается. Сохраните "
                             u"шаблон из программы и заполните"_s});
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The profile's column limit of 26 cuts the sheet, so column 25 is the last one kept; the
        // cell "r2c25" below shows that it arrived in its own place.
        QCOMPARE(form->sgNK->ColCount(), 26);
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->sgNK->Cells(1, 1), u"Автошина Michelin"_s);
        QCOMPARE(form->sgNK->Cells(1, 2), u"Автошина Nokian"_s);
        QCOMPARE(form->sgNK->Cells(21, 1), u"10.04.2022"_s);
        QCOMPARE(form->sgNK->Cells(23, 1), u"10.04.2022"_s);
        QCOMPARE(form->sgNK->Cells(25, 2), u"r2c25"_s);
        // The total counts the cards without the title row: 3 rows give 2.
        QCOMPARE(form->lbItog->text(), u"2"_s);

        const QString saved = home->file(u"saved.xlsx"_s);
        prompt->expectFile(saved);
        form->sbSaveXlsxClick();
        // A script reads the saved file back, so a mistake shared by the program's writer and
        // reader would still show.
        const QJsonDocument doc = testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {saved}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonArray rows = doc.object()[u"sheets"_s].toArray().first().toObject()[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 3);
        // The titles are compared along with the cards, and comparing whole lists covers the
        // number of cells as well as their text.
        for (int r = 0; r < 3; ++r) {
            QStringList cells;
            for (const QJsonValue& v : rows[r].toArray())
                cells << v.toString();
            QCOMPARE(cells, form->sgNK->Rows(r));
        }
    }

    // Tool "1" turns a client's order of tyres into technical cards: the client's
    // columns into the working table's 26, the names with the gender's word and the
    // size and article parts, the regulation, the kinds all reported (the group keeps
    // no list of them), countries left as written and no colour checked; rows of one
    // name merged. Tool "2" then writes the GTIN and id of the tyre card of that name.
    void theOrderTableTools()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        open();
        // Set after open(), which wires the host callbacks of the new form. The nodes give the
        // tools the tyre codes, among them 4011100003, which the order uses.
        form->host.tnvedNodes = [] {
            return QStringList{u"4011: ШИНЫ"_s, u"4011100003: Для легковых автомобилей"_s,
                               u"4011200009: Для автобусов"_s};
        };
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(11);
        form->sgNK->setRowCount(4);
        form->sgNK->setRows(0, {u"Количество"_s, u"Вид изделия"_s, u"Целевой пол"_s, u"Бренд"_s, u"Артикул"_s,
                                u"Цвет"_s, u"Тип размера"_s, u"Размер"_s, u"Состав"_s, u"ТН ВЭД"_s,
                                u"Страна"_s});
        // Only the quantity, kind and gender differ between the rows. The fixed cells hold values
        // that need work: "нет" for the brand, a colour in lower case and a country with blanks
        // around it.
        const auto client = [](const QString& quantity, const QString& kind, const QString& gender) {
            return QStringList{quantity, kind,    gender,    u"нет"_s,        u"A1"_s,     u"черный"_s,
                               u"R"_s,   u"44"_s, QString(), u"4011100003"_s, u" Китай "_s};
        };
        form->sgNK->setRows(1, client(u"5"_s, u"ШИНА"_s, u"ЖЕНСКИЙ"_s));
        form->sgNK->setRows(2, client(u"3"_s, u"КОЛЕСО"_s, u"МУЖСКОЙ"_s));
        // The kind differs from row 1 only in case, so both rows get the same name and are merged:
        // 5 + 2 = 7. Row 2 has another kind and stays on its own with 3.
        form->sgNK->setRows(3, client(u"2"_s, u"шина"_s, u"ЖЕНСКИЙ"_s));
        prompt->clearRecord();
        form->sbCheckClick();
        QCOMPARE(form->sgNK->ColCount(), 26);
        QCOMPARE(form->sgNK->RowCount(), 3);
        // Starts as 26 empty strings, so the columns not set below, such as 10 and 14, are checked
        // to be empty.
        QStringList first(26);
        first[0] = u"7"_s;
        first[1] = u"Шина женская, размер 44, артикул A1"_s;
        first[2] = u"Без товарного знака"_s;
        first[3] = u"Артикул"_s;
        first[4] = u"A1"_s;
        first[5] = u"ШИНА"_s;
        first[6] = u"ЧЕРНЫЙ"_s;
        first[7] = u"ЖЕНСКИЙ"_s;
        first[8] = u"R"_s;
        first[9] = u"44"_s;
        first[11] = u"4011100003"_s;
        first[12] = u"ТР ТС 017/2011 \"О безопасности продукции легкой промышленности\""_s;
        first[13] = u"Китай"_s;
        first[15] = u"Тех. Карточка"_s;
        QCOMPARE(form->sgNK->Rows(1), first);
        // The gender's word agrees with the noun: "Шина" takes "женская", and the neuter "Колесо"
        // takes "мужское".
        QCOMPARE(form->sgNK->Cells(1, 2), u"Колесо мужское, размер 44, артикул A1"_s);
        for (const auto& [col, title] : {std::pair{1, u"Полное наименование товара"_s},
                                         {3, u"Арт.Тип"_s},
                                         {12, u"Регламент/Стандарт"_s},
                                         {14, u"ГТИН"_s},
                                         {15, u"Признак"_s}})
            QCOMPARE(form->sgNK->Cells(col, 0), title);
        // The texts come in a fixed order: the reported kinds, the ordered total, the totals
        // before and after the merging, and the request to save. The total stays at 10, first as 5
        // + 3 + 2 and then as 7 + 3.
        QCOMPARE(
            prompt->texts(),
            (QStringList{u"Вид изделия отсутствуют в списке допустимых \r\nКОЛЕСО  ШИНА   исправьте его и "
                         u"попробуйте снова"_s,
                         u"Количество кодов в заказе: 10"_s,
                         u"Количество кодов в заказе клиента: 10\r\nКоличество кодов  после  обработки: 10"_s,
                         u"Сохраните таблицу для последующей работы"_s}));
        // The reported kinds are also written to a file. No file may appear for colours or
        // countries, as nothing was reported about them.
        QVERIFY(QFile::exists(home->file(u"Вид изделия кривой.txt"_s)));
        QVERIFY(!QFile::exists(home->file(u"Цвет не возможен.txt"_s)));
        QVERIFY(!QFile::exists(home->file(u"Страны не существуют.txt"_s)));

        // Both cards have a name found in the table, but the second has a code outside 4011. It
        // shows that the name alone is not enough for a match.
        catalogue.setListed(
            {FakeCatalogue::listedGood(u"4601234567893"_s, u"Шина женская, размер 44, артикул A1"_s,
                                       u"draft"_s, {u"draft"_s}, 501, u"4011100003"_s),
             FakeCatalogue::listedGood(u"4601234567800"_s, u"Колесо мужское, размер 44, артикул A1"_s,
                                       u"draft"_s, {u"draft"_s}, 502, u"6104420000"_s)});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbPereborClick();
        QCOMPARE(form->sgNK->Cells(14, 0), u"GTIN"_s);
        QCOMPARE(form->sgNK->Cells(25, 0), u"good_ID"_s);
        // The GTIN is written with 14 digits, so the 13 digits of the card get a zero in front.
        QCOMPARE(form->sgNK->Cells(14, 1), u"04601234567893"_s);
        QCOMPARE(form->sgNK->Cells(25, 1), u"501"_s);
        // A card of another group is not the tyre row's.
        QCOMPARE(form->sgNK->Cells(14, 2), QString());
    }

    // The attribute view's rows appended to the participant's GTIN list: a header of
    // the 19 names, then per card the zero, the GTIN of 14 digits and 17 quoted
    // fields, the last field empty.
    void theGtinListLines()
    {
        Shoes::KodTG = u"tires"_s;
        open();
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(30);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, tyreRow(u"Единица товара"_s, kGtin, u"Шины прочие"_s, u"777"_s));
        // The quotes have to be replaced, since the fields are quoted themselves: the line below
        // has &quot; in their place.
        form->sgNK->setCells(1, 1, u"Шина \"Лето\""_s);
        form->sgNK->setCells(29, 1, u"Опубликована"_s);
        QVERIFY(form->SaveRekTxt());
        QFile list(platform::homePath(u"Gtin_tires_"_s + kInn + u".txt"_s));
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QStringList lines = platform::fromCp1251(list.readAll()).split(u"\r\n"_s);
        // The header, one card, and the empty piece that the split leaves after the last line
        // break.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0),
                 u"№;GTIN;\"Наименование товара\";\"Товарный знак\";Модель;\"Ширина профиля\";"
                 u"\"% высоты к ширине\";\"D обода\";Сезонность;Конструкция;Герметизация;"
                 u"\"Категория скорости\";\"Индекс нагрузки\";\"ИНН произв.\";\"ТН ВЭД\";\"ТН ВЭД 10\";"
                 u"Статус;\"Id товара\";Признак;"_s);
        // The line starts with 0 rather than a row number. The brand keeps its backslash because
        // no table check ran here, and the participant's number fills the producer's field. The
        // two semicolons at the end enclose the empty last field.
        QCOMPARE(lines.at(1),
                 u"0;04601234567893;\"Шина &quot;Лето&quot;\";\"Mich\\elin\";\"Primacy 4\";\"195\";\"65\";"
                 u"\"15\";\"ЛЕТНИЕ ШИНЫ\";\"РАДИАЛЬНЫЙ (R)\";\"БЕСКАМЕРНЫЕ\";\"T\";\"91\";\"7707083893\";"
                 u"\"4011\";\"4011100003\";\"Опубликована\";\"777\";\"Единица товара\";;"_s);
    }

    // The session window's card lines: 19 fields, the status as the answer has it and
    // the card kind; archived cards left out; an answer without cards is said so.
    void theSessionLines()
    {
        open();
        // The first card has every field of the line, with a quoted word in its name. The second
        // has only a GTIN and the archived status, so it would add a nearly empty line if it were
        // not left out.
        const json answer = {
            {"results", json::array({{{"gtin", "04601234567893"},
                                      {"name", "Шина \"Лето\""},
                                      {"brand", "Michelin"},
                                      {"model", "Primacy 4"},
                                      {"tireSectionWidth", "195"},
                                      {"heightWidthRatio", "65"},
                                      {"rimDiameter", "15"},
                                      {"seasonality", "ЛЕТНИЕ ШИНЫ"},
                                      {"frameConstructionType", "РАДИАЛЬНЫЙ (R)"},
                                      {"frameSealingType", "БЕСКАМЕРНЫЕ"},
                                      {"speedCategory", "T"},
                                      {"tireLoadIndex", "91"},
                                      {"inn", "7707083893"},
                                      {"tnVedCode", "4011"},
                                      {"tnVedCode10", "4011100003"},
                                      {"goodStatus", "published"},
                                      {"id", "5"},
                                      {"isTechGtin", 1}},
                                     {{"gtin", "04601234567800"}, {"goodStatus", "archived"}}})}};
        QStringList lines, gtins;
        // The lines and the GTINs come back through the last two arguments, in step: one of each
        // for the card that is kept.
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, false, lines, gtins));
        // The status stays "published" as in the answer, and isTechGtin 1 becomes the technical
        // kind in words. The line is numbered from 1 and ends without a semicolon, unlike a line
        // of the GTIN list file.
        const QString line =
            u"1;04601234567893;\"Шина &quot;Лето&quot;\";\"Michelin\";\"Primacy 4\";\"195\";"
            u"\"65\";\"15\";\"ЛЕТНИЕ ШИНЫ\";\"РАДИАЛЬНЫЙ (R)\";\"БЕСКАМЕРНЫЕ\";\"T\";\"91\";"
            u"\"7707083893\";\"4011\";\"4011100003\";\"published\";\"5\";\"Техническая карточка\""_s;
        QVERIFY2(lines.value(0) == line, qPrintable(lines.value(0)));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(gtins, QStringList{u"04601234567893"_s});
        // An answer that is well formed but has no cards returns false and tells the user.
        QVERIFY(!form->ViewGtinNK(u"{\"results\":[]}"_s, false, false, lines, gtins));
        QCOMPARE(
            prompt->lastText(),
            u"Не удалось получить реквизиты карточек\r\nВоспользуйтесь методами Национального каталога"_s);
    }

    void theTyreTree()
    {
        QCOMPARE(picker->nodes().size(), 15);
        const int pickable = int(std::count_if(picker->nodes().cbegin(), picker->nodes().cend(),
                                               [](const auto& n) { return NkTnVedTree::pickable(n.text); }));
        // The other four of the 15 nodes are headings, which a double click must not pick.
        QCOMPARE(pickable, 11);
        // Every code the form offers is a node of the tree.
        open();
        // A search for the ten digits with the colon after them finds the node of that very code
        // and not a heading whose shorter code it begins with.
        for (const QString& code : form->profile().headings.first().codes)
            QVERIFY2(nodeIndex(*picker, code.left(10) + u':') >= 0, qPrintable(code));
        // Saved: the heading without a tab, eight nodes after one, six after two.
        const QString path = home->file(u"tree"_s);
        // The path is given without an extension; the file is read below with ".txt" added by the
        // saving.
        prompt->expectFile(path);
        picker->SpeedButton2Click();
        QCOMPARE(prompt->requests().last().fileName, u"ТН ВЭД tires"_s);
        QFile saved(path + u".txt"_s);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QStringList lines = platform::fromCp1251(saved.readAll()).split(u"\r\n"_s);
        // The 15 nodes, 1 + 8 + 6 by depth, and the empty piece after the last line break.
        QCOMPARE(lines.size(), 16);
        // A line with two tabs also starts with one, so the deeper nodes have to be excluded here
        // to get the count of a single level.
        QCOMPARE(
            std::count_if(lines.cbegin(), lines.cend(),
                          [](const QString& l) { return l.startsWith(u'\t') && !l.startsWith(u"\t\t"_s); }),
            8);
        QCOMPARE(std::count_if(lines.cbegin(), lines.cend(),
                               [](const QString& l) { return l.startsWith(u"\t\t"_s); }),
                 6);
    }

    void aPickGoesIntoTheTyreCode_data()
    {
        // A positive number is the expected position in the code box, 0 stands for a code that can
        // be picked but is not in the list, and -1 for a node that is refused.
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("entry");
        QTest::newRow("a code of the list") << u"4011201000:"_s << 2;
        QTest::newRow("a code the list lacks") << u"4011500001:"_s << 0;
        QTest::newRow("not pickable: nine digits") << u"401150000:"_s << -1;
    }
    void aPickGoesIntoTheTyreCode()
    {
        QFETCH(QString, node);
        QFETCH(int, entry);
        open();
        describeTheExample();
        // No row expects position 7, so a box left unchanged is told apart from a successful pick,
        // and a refused pick must leave exactly this position.
        form->edTNVED->setCurrentIndex(7);
        const QString name = form->mmNK->toPlainText();
        form->show();
        const int index = nodeIndex(*picker, node);
        // The search gives a negative number for a missing node, which must not be used as a
        // position in the list below.
        QVERIFY(index >= 0);
        const QString text = picker->nodes().at(index).text;
        picker->show();
        picker->selectNode(index);
        picker->TreeView1DblClick();
        // A refused node leaves the picker open for another choice and the form as it was, so the
        // checks for a successful pick don't apply.
        if (entry < 0) {
            QVERIFY(picker->isVisible());
            QCOMPARE(form->edTNVED->currentIndex(), 7);
            return;
        }
        QVERIFY(!picker->isVisible());
        QCOMPARE(form->edTNVED->currentText(), text);
        QCOMPARE(form->edTNVED->toolTip(), text);
        // For a code that the list lacks, only the text and the tool tip are checked, as there is
        // no position to expect.
        if (entry > 0)
            QCOMPARE(form->edTNVED->currentIndex(), entry);
        // No group change: the card's other editors stay as they were.
        QCOMPARE(form->acbArtikul->currentText(), u"Primacy 4"_s);
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    void screenshotsOfTheFormAndThePicker()
    {
        open();
        describeTheExample();
        form->resize(1200, 760);
        form->show();
        // A window is captured only after it is exposed; before that it may not have been painted.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        testsupport::screenshot(form.get(), u"tires_form.png"_s);
        picker->resize(900, 600);
        picker->show();
        // All branches are opened before the node is selected, so the picture shows the whole tree
        // and not just its heading.
        picker->TreeView1->expandAll();
        picker->selectNode(nodeIndex(*picker, u"4011100003:"_s));
        QVERIFY(QTest::qWaitForWindowExposed(picker.get()));
        testsupport::screenshot(picker.get(), u"tires_picker.png"_s);
        // The same eight nodes that the saved tree writes with one tab.
        QCOMPARE(picker->TreeView1->topLevelItem(0)->childCount(), 8);
    }

    // The one-card buttons compose the card's name before they check and send it, so
    // a name left from earlier editing never goes out.
    void oneCardButtonsComposeTheNameFirst_data()
    {
        QTest::addColumn<int>("moderation");
        QTest::newRow("draft") << 0;
        QTest::newRow("moderation") << 1;
    }
    void oneCardButtonsComposeTheNameFirst()
    {
        QFETCH(int, moderation);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        open();
        // Replaces the form's waiting with nothing, so a pause asked for while sending costs the
        // test no time.
        form->pause = [](int) {};
        describeTheExample();
        form->acGtinBox->setEditText(kGtin);
        form->cbKategoriya->setCurrentIndex(5);
        const QString composed = form->mmNK->toPlainText();
        QCOMPARE(composed, u"АВТОШИНА MICHELIN 195/65R15 PRIMACY 4 91T"_s);
        // Puts a foreign name into the editor after the composition. The own name is not ticked,
        // so the button has to replace this text.
        form->mmNK->setPlainText(u"Имя прежней карточки"_s);
        if (moderation)
            form->sbModerationOneClick();
        else
            form->sbSaveOneKardClick();
        // The composed name must be back both in the editor and in the feed; checking only the
        // feed would miss an editor that still shows the old one.
        QCOMPARE(form->mmNK->toPlainText(), composed);
        QCOMPARE(catalogue.feeds().size(), 1);
        const json doc = json::parse(catalogue.feeds().first().toStdString());
        QCOMPARE(QString::fromStdString(doc.at(0).at("good_name").get<std::string>()), composed);
        QCOMPARE(doc.at(0).at("moderation").get<int>(), moderation);
    }
};

TEXTORIAN_TEST_MAIN(TestTiresForm)
#include "tst_tiresform.moc"
