#include "CardFormHost.h"
#include "catalogue/autofluids/NC_autofluids_frm.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/toys/NC_toys_frm.h"
#include "common/ExchangeLog.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabWidget>
#include <QTimeEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s; // passes the INN check

QDate day(const QString& text)
{
    return QDate::fromString(text, u"dd.MM.yyyy"_s);
}

} // namespace

// The toys and vehicle-fluids card forms: their settings by handler, what they keep
// from one showing to the next, the session window's card lines and titles, and the
// card list's request as the exchange log records it.
class TestToysFluids : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    QString inn;

    std::unique_ptr<TNkCardForm> makeForm(const QString& group)
    {
        std::unique_ptr<TNkCardForm> form;
        if (group == "toys"_L1)
            form = std::make_unique<TNC_toys_frm>();
        else
            form = std::make_unique<TNC_autofluids_frm>();
        wireCardHost(*form, [this] { return inn; });
        return form;
    }
    void store(const QString& key, const QString& value)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        ini.WriteString(kInn, key, value);
    }
    QString stored(const QString& key) const
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(kInn, key, u"<none>"_s);
    }

private slots:
    void init()
    {
        startSession();
        inn = kInn;
    }
    void cleanup()
    {
        SUZ_Unit::setLogEnabled(false);
        endSession();
    }

    // The start date each handler shows: a blank stored date is the first day of
    // marking at activation; an absent INN or an unreadable date takes the form's own.
    void startDateByHandler_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("withInn");
        QTest::addColumn<QString>("storedStart"); // "<none>": not written
        QTest::addColumn<bool>("page");           // the settings page, else activation
        QTest::addColumn<QString>("shown");
        QTest::newRow("toys, blank") << u"toys"_s << true << QString() << false << u"01.01.2020"_s;
        QTest::newRow("toys, not a date") << u"toys"_s << true << u"31.02.2024"_s << false << u"01.01.2025"_s;
        QTest::newRow("toys, kept") << u"toys"_s << true << u" 15.03.2023 "_s << false << u"15.03.2023"_s;
        QTest::newRow("toys, no INN") << u"toys"_s << false << u"<none>"_s << false << u"01.01.2025"_s;
        QTest::newRow("toys page, no INN") << u"toys"_s << false << u"<none>"_s << true << u"01.01.2020"_s;
        QTest::newRow("toys page, blank") << u"toys"_s << true << QString() << true << u"01.01.2020"_s;
        QTest::newRow("fluids, blank") << u"autofluids"_s << true << QString() << false << u"01.01.2020"_s;
        QTest::newRow("fluids, no INN")
            << u"autofluids"_s << false << u"<none>"_s << false << u"01.01.2025"_s;
        QTest::newRow("fluids page, no INN")
            << u"autofluids"_s << false << u"<none>"_s << true << u"01.01.2025"_s;
        QTest::newRow("fluids page, blank")
            << u"autofluids"_s << true << QString() << true << u"01.01.2025"_s;
    }
    void startDateByHandler()
    {
        QFETCH(QString, group);
        QFETCH(bool, withInn);
        QFETCH(QString, storedStart);
        QFETCH(bool, page);
        QFETCH(QString, shown);
        if (storedStart != "<none>"_L1)
            store(u"dateStartGS"_s, storedStart);
        store(u"apikeyGS"_s, u"key-1"_s);
        if (!withInn)
            inn = u"  "_s;
        auto form = makeForm(group);
        form->FormActivate();
        if (page)
            form->sbSettingsGSClick();
        QCOMPARE(form->dtpStartGS->date(), day(shown));
        QCOMPARE(form->dtpStopGS->date(), QDate::currentDate());
        QCOMPARE(form->ApiKeyGS, withInn ? u"key-1"_s : QString());
    }

    void countIsCapped()
    {
        for (const QString& group : {u"toys"_s, u"autofluids"_s}) {
            store(u"CountNK"_s, u"100"_s);
            auto form = makeForm(group);
            form->FormActivate();
            QCOMPARE(form->udKolGs->value(), 25);
        }
    }

    // The toy save writes the stop date and the name-part switches; the fluid save
    // writes neither and keeps a stored key when its edit is blank. The stop date the
    // toys saved is the fluids' at their next activation.
    void saveByForm()
    {
        auto toys = makeForm(u"toys"_s);
        toys->FormActivate();
        toys->dtpStartGS->setDate(QDate(2023, 4, 5));
        toys->dtpStopGS->setDate(QDate(2024, 6, 7));
        toys->switches.value(u"cbMaterial"_s)->setChecked(false);
        // The box unticked still saves and uses the key typed.
        toys->cboxApiKey->setChecked(false);
        toys->edApiKey->setText(u"toy-key"_s);
        toys->sbSaveGSClick();
        QCOMPARE(stored(u"dateStartGS"_s), u"05.04.2023"_s);
        QCOMPARE(stored(u"dateStopGS"_s), u"07.06.2024"_s);
        QCOMPARE(stored(u"MaterialNK"_s), u"0"_s);
        QCOMPARE(stored(u"BrandNK"_s), u"1"_s);
        QCOMPARE(stored(u"apikeyGS"_s), u"toy-key"_s);
        QCOMPARE(toys->ApiKeyGS, u"toy-key"_s);
        toys->FormActivate();
        QVERIFY(!toys->switches.value(u"cbMaterial"_s)->isChecked());

        auto fluids = makeForm(u"autofluids"_s);
        fluids->FormActivate();
        QCOMPARE(fluids->dtpStopGS->date(), QDate(2024, 6, 7));
        QCOMPARE(fluids->ApiKeyGS, u"toy-key"_s);
        fluids->edApiKey->clear();
        fluids->dtpStartGS->setDate(QDate(2022, 2, 2));
        fluids->dtpStopGS->setDate(QDate(2025, 1, 1));
        fluids->sbSaveGSClick();
        QCOMPARE(stored(u"dateStartGS"_s), u"02.02.2022"_s);
        QCOMPARE(stored(u"dateStopGS"_s), u"07.06.2024"_s);
        QCOMPARE(stored(u"apikeyGS"_s), u"toy-key"_s);
        QCOMPARE(fluids->ApiKeyGS, u"toy-key"_s);
    }

    // The toys' standard settings tick brand and article only; the fluids' blank the
    // date window and the key at once.
    void standardSettingsByForm()
    {
        store(u"apikeyGS"_s, u"key-2"_s);
        auto toys = makeForm(u"toys"_s);
        toys->FormActivate();
        prompt->expectAnswer(platform::ModalResult::No);
        toys->sbDefaultGSClick();
        QCOMPARE(toys->dtpStartGS->date(), QDate(2024, 9, 1));
        QStringList ticked;
        for (const QString& s : {u"cbBrand"_s, u"cbMaterial"_s, u"cbVozrast"_s, u"cbArt"_s, u"cbCountry"_s})
            if (toys->switches.value(s)->isChecked())
                ticked << s;
        QCOMPARE(ticked, (QStringList{u"cbBrand"_s, u"cbArt"_s}));
        QCOMPARE(stored(u"apikeyGS"_s), u"key-2"_s); // told no: nothing stored

        auto fluids = makeForm(u"autofluids"_s);
        fluids->FormActivate();
        fluids->sbDefaultGSClick();
        QCOMPARE(stored(u"apikeyGS"_s), QString());
        QCOMPARE(stored(u"dateStartGS"_s), QString());
        QCOMPARE(stored(u"dateStopGS"_s), QString());
        QVERIFY(fluids->ApiKeyGS.isEmpty());
    }

    // Both forms open on the catalogue's list: the first showing keeps the mode, and a
    // second showing rebuilds nothing.
    void firstShowingKeepsTheMode()
    {
        for (const QString& group : {u"toys"_s, u"autofluids"_s}) {
            auto form = makeForm(group);
            form->FormCreate();
            form->FormShow();
            QCOMPARE(form->ModeNK, u"AL"_s);
            QVERIFY(!form->FirstShow);
            form->ModeNK = u"TK"_s;
            form->FormShow();
            QCOMPARE(form->ModeNK, u"TK"_s);
        }
    }

    // ---- the toys' vocabulary

    void toyLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::newRow("OKPD2") << u"okpd2"_s << 154;
        QTest::newRow("codes 9503") << u"codes 9503"_s << 20;
        QTest::newRow("codes 9504") << u"codes 9504"_s << 3;
        QTest::newRow("ages") << u"ages"_s << 27;
        QTest::newRow("drives") << u"drives"_s << 12;
        QTest::newRow("kinds of the sets") << u"kinds K13"_s << 36;
        QTest::newRow("kinds of toys for the small") << u"kinds K9"_s << 47;
        QTest::newRow("materials of soft toys") << u"materials M5"_s << 39;
        QTest::newRow("OKPD2 of board games") << u"okpd2 C3"_s << 6;
    }
    void toyLists()
    {
        QFETCH(QString, list);
        QFETCH(int, count);
        auto form = makeForm(u"toys"_s);
        QCOMPARE(form->profile().list(list).size(), count);
    }

    // Every category of every code has its kinds, its materials and a catalogue id; a
    // kind list ends with the entry that asks for an own kind, a material list with
    // the one that asks for the composition.
    void everyToyCategoryIsComplete()
    {
        auto form = makeForm(u"toys"_s);
        auto* toys = static_cast<TNC_toys_frm*>(form.get());
        const NkProfile::Profile& p = form->profile();
        QCOMPARE(p.categories.size(), 24);
        for (const QString& entry : p.list(u"codes 9503"_s) + p.list(u"codes 9504"_s)) {
            const QStringList categories = p.list(u"categories "_s + entry.left(10));
            QVERIFY2(!categories.isEmpty(), qPrintable(entry));
            for (const QString& category : categories) {
                QVERIFY2(!form->KindToCategoryId(category).isEmpty(), qPrintable(category));
                toys->FillVidByKategoriya(category);
                QCOMPARE(form->unitList(u"ListVid"_s).last(), u"НЕТ В СПРАВОЧНИКЕ"_s);
                QCOMPARE(form->unitList(u"ListMaterial"_s).last(), u"КОМБИНИРОВАННЫЙ"_s);
            }
        }
        for (const QString& entry : p.list(u"okpd2"_s))
            QVERIFY2(QRegularExpression(u"^32\\.40\\.\\d\\d\\.\\d{3}: \\S"_s).match(entry).hasMatch(),
                     qPrintable(entry));
    }

    // A code gives its categories (the box enabled for several), its drive, OKPD2 entry
    // and list, and the kinds and materials of its first category.
    void toyCodeCascade_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("categories");
        QTest::addColumn<bool>("drive");
        QTest::addColumn<QString>("okpd");
        QTest::addColumn<int>("okpdList");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("material");
        const QString firstToy = u"32.40.11.111: Куклы пластмассовые без механизмов"_s;
        QTest::newRow("trains and models")
            << u"9503003000"_s << 3 << false << firstToy << 154 << u"ВЕРТОЛЁТ"_s << u"БУМАГА"_s;
        QTest::newRow("dolls, with a drive")
            << u"9503002100"_s << 1 << true << firstToy << 154 << u"КУКЛА"_s << u"БАРХАТ"_s;
        QTest::newRow("playing cards") << u"9504400000"_s << 1 << false << u"32.40.41.000 Карты игральные"_s
                                       << 1 << u"ИГРА КАРТОЧНАЯ"_s << u"ДЕРЕВО"_s;
        QTest::newRow("racing cars")
            << u"9504901000"_s << 1 << false
            << u"32.40.42.120 Изделия для увеселительных, настольных или комнатных игр"_s << 4
            << u"НАБОР ЭЛЕКТРИЧЕСКИХ ГОНОЧНЫХ АВТОМОБИЛЕЙ ДЛЯ СОРЕВНОВАТЕЛЬНЫХ ИГР"_s << u"ДЕРЕВО"_s;
        QTest::newRow("board games")
            << u"9504908009"_s << 1 << false
            << u"32.40.42.120 Изделия для увеселительных, настольных или комнатных игр"_s << 6
            << u"АВТОМАТИЧЕСКОЕ ОБОРУДОВАНИЕ ДЛЯ БОУЛИНГА"_s << u"ДЕРЕВО"_s;
        // Outside the table: no category, the whole OKPD2 list, the last kinds kept.
        QTest::newRow("another code")
            << u"8471300000"_s << 0 << false << firstToy << 154 << u"КУКЛА"_s << u"БАРХАТ"_s;
    }
    void toyCodeCascade()
    {
        QFETCH(QString, code);
        QFETCH(int, categories);
        QFETCH(bool, drive);
        QFETCH(QString, okpd);
        QFETCH(int, okpdList);
        QFETCH(QString, kind);
        QFETCH(QString, material);
        auto form = makeForm(u"toys"_s);
        auto* toys = static_cast<TNC_toys_frm*>(form.get());
        form->FormShow();
        form->edTNVED->setEditText(u"9503002100"_s);
        form->edTNVED->setEditText(code);
        QCOMPARE(form->cbKategoriya->count(), categories);
        QCOMPARE(form->cbKategoriya->isEnabled(), categories > 1);
        QCOMPARE(toys->acPrivod->isVisibleTo(form.get()), drive);
        QCOMPARE(toys->acOKPD->currentText(), okpd);
        QCOMPARE(form->unitList(u"ListOkpd"_s).size(), okpdList);
        // Typing still suggests the whole toy list.
        QCOMPARE(qobject_cast<QStringListModel*>(toys->acOKPD->completer()->model())->rowCount(), 154);
        QCOMPARE(form->ACcbVid->currentText(), kind);
        QCOMPARE(toys->acbMaterial->currentText(), material);
    }

    // Another category of the same code keeps the kinds; the drive goes with its code.
    void toyCategoryAndDriveFollowTheCode()
    {
        auto form = makeForm(u"toys"_s);
        auto* toys = static_cast<TNC_toys_frm*>(form.get());
        form->FormShow();
        form->edTNVED->setEditText(u"9503003000"_s);
        form->cbKategoriya->setCurrentIndex(2);
        QCOMPARE(form->ACcbVid->itemText(0), u"ВЕРТОЛЁТ"_s);
        form->edTNVED->setEditText(u"9503002100"_s);
        QVERIFY(toys->acPrivod->isVisibleTo(form.get()));
        form->edTNVED->setEditText(u"9503002900"_s);
        QVERIFY(!toys->acPrivod->isVisibleTo(form.get()));
        toys->acbMaterial->setEditText(u"КОМБИНИРОВАННЫЙ"_s);
        QVERIFY(toys->pSostav->isVisibleTo(form.get()));
    }

    // A group change keeps the code a row load put in while the working table is shown,
    // and takes the group's first code otherwise.
    void toyGroupChange_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("code");
        QTest::newRow("working table") << u"TK"_s << u"9503007000"_s;
        QTest::newRow("catalogue list") << u"AL"_s << u"9504400000"_s;
    }
    void toyGroupChange()
    {
        QFETCH(QString, mode);
        QFETCH(QString, code);
        auto form = makeForm(u"toys"_s);
        form->FormShow();
        form->ModeNK = mode;
        form->edTNVED->setEditText(u"9503007000"_s);
        form->cbTnved_G->setCurrentIndex(1);
        form->cbTnved_GChange();
        QCOMPARE(form->edTNVED->currentText().left(10), code);
        QCOMPARE(form->edTNVED->count(), 3);
    }

    void decimalKeys_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QChar>("taken"); // null: dropped
        QTest::newRow("digit") << u"1"_s << QChar(u'5') << QChar(u'5');
        QTest::newRow("comma to point") << u"1"_s << QChar(u',') << QChar(u'.');
        QTest::newRow("second point") << u"1.5"_s << QChar(u'.') << QChar();
        QTest::newRow("second comma") << u"1.5"_s << QChar(u',') << QChar();
        QTest::newRow("letter") << u"1"_s << QChar(u'a') << QChar();
        QTest::newRow("backspace") << u"1.5"_s << QChar(8) << QChar(8);
        QTest::newRow("arabic-indic digit") << u""_s << QChar(0x0663) << QChar();
    }
    void decimalKeys()
    {
        QFETCH(QString, text);
        QFETCH(QChar, key);
        QFETCH(QChar, taken);
        NkCardKit::DecimalKey(key, text);
        QCOMPARE(key, taken);
    }

    // The permit switch: without conformity requirements the auto-attach box is
    // unticked and hidden; with them toys show it as it was and fluids tick it again.
    // A toy permit number left non-blank ticks it.
    void permitSwitchAndAutoAttach_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("tickedAgain");
        QTest::newRow("toys") << u"toys"_s << false;
        QTest::newRow("fluids") << u"autofluids"_s << true;
    }
    void permitSwitchAndAutoAttach()
    {
        QFETCH(QString, group);
        QFETCH(bool, tickedAgain);
        auto form = makeForm(group);
        auto* autoRD = form->findChild<QCheckBox*>(u"cbAutoRD"_s);
        QVERIFY(autoRD && autoRD->isChecked());
        form->cbNoSert->click();
        QVERIFY(!autoRD->isChecked());
        QVERIFY(autoRD->isHidden());
        QVERIFY(!form->edOtkP->isHidden());
        form->cbNoSert->click();
        QCOMPARE(autoRD->isChecked(), tickedAgain);
        QVERIFY(!autoRD->isHidden());
        if (group != "toys"_L1)
            return;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->cbNotMandat->click();
        form->edDS->setFocus();
        form->edDS->setText(u" 12-34 "_s);
        form->edSS->setFocus();
        QVERIFY(autoRD->isChecked());
        form->edDS->clear();
        form->edSGR->setFocus();
        QVERIFY(!autoRD->isChecked());
        form->hide();
    }

    // ---- the fluids' vocabulary

    // The first showing fills the three lists once, each also its box's suggestions.
    void fluidListsAreFilledOnce()
    {
        auto form = makeForm(u"autofluids"_s);
        auto* fluids = static_cast<TNC_autofluids_frm*>(form.get());
        form->FormShow();
        form->FormShow();
        QCOMPARE(form->unitList(u"ListTipTNVed"_s).size(), 30);
        QCOMPARE(form->unitList(u"ListVid"_s).size(), 69);
        QCOMPARE(form->unitList(u"ListUpakMaterial"_s).size(), 96);
        QCOMPARE(qobject_cast<QStringListModel*>(fluids->AcCbBox->completer()->model())->rowCount(), 96);
        QCOMPARE(fluids->cbTipTNVed->currentText(), u"МАСЛО МОТОРНОЕ"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"КАНИСТРА"_s);
        QCOMPARE(fluids->AcCbBox->currentText(), u"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)"_s);
        QCOMPARE(form->ModeNK, u"AL"_s);
    }

    void fluidHeadingCascade_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("okpd");
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("grade"); // else the antifreeze class
        QTest::newRow("motor oils") << 0 << 18 << 11 << 30 << u"МАСЛО МОТОРНОЕ"_s << u"УНИВЕРСАЛЬНОЕ"_s
                                    << true;
        QTest::newRow("lubricants") << 2 << 1 << 11 << 30 << u"МАСЛО МОТОРНОЕ"_s << u"УНИВЕРСАЛЬНОЕ"_s
                                    << true;
        QTest::newRow("brake fluids")
            << 5 << 3 << 1 << 2 << u"ЖИДКОСТЬ ТОРМОЗНАЯ ГИДРАВЛИЧЕСКАЯ"_s
            << u"ДЛЯ ПРИМЕНЕНИЯ В СОВРЕМЕННЫХ ЭЛЕКТРОННЫХ ТОРМОЗНЫХ СИСТЕМАХ"_s << false;
        QTest::newRow("antifreezes") << 6 << 2 << 1 << 6 << u"АНТИОБЛЕДЕНИТЕЛЬ"_s
                                     << u"ДЛЯ ВЫСОКОФОРСИРОВАННЫХ ДВИГАТЕЛЕЙ"_s << false;
    }
    void fluidHeadingCascade()
    {
        QFETCH(int, entry);
        QFETCH(int, okpd);
        QFETCH(int, categories);
        QFETCH(int, kinds);
        QFETCH(QString, kind);
        QFETCH(QString, function);
        QFETCH(bool, grade);
        auto form = makeForm(u"autofluids"_s);
        auto* fluids = static_cast<TNC_autofluids_frm*>(form.get());
        form->FormShow();
        form->edTNVED->setCurrentIndex(entry);
        fluids->edTNVEDSelect();
        QCOMPARE(fluids->acOKPD->count(), okpd);
        QCOMPARE(fluids->acOKPD->currentIndex(), -1);
        QCOMPARE(form->cbKategoriya->count(), categories);
        QCOMPARE(form->unitList(u"ListTipTNVed"_s).size(), kinds);
        QCOMPARE(fluids->cbTipTNVed->currentText(), kind);
        QCOMPARE(fluids->acbFunction->currentText(), function);
        QCOMPARE(fluids->accbSyrie->isVisibleTo(form.get()), grade);
        QCOMPARE(fluids->acbAntifriz->isVisibleTo(form.get()), !grade);
        // Typing and the drop-down offer the heading's kinds.
        QCOMPARE(qobject_cast<QStringListModel*>(fluids->cbTipTNVed->completer()->model())->rowCount(),
                 kinds);
        fluids->cbTipTNVedDropDown();
        QCOMPARE(fluids->cbTipTNVed->count(), kinds);
        fluids->cbTipTNVedSelect();
        QCOMPARE(fluids->cbTipTNVed->count(), 1);
        QCOMPARE(fluids->cbTipTNVed->currentText(), kind);
    }

    // The first page's failure: toys tell no answer in words of their own and a refusal
    // with the catalogue's messages; fluids tell both as a later page's failure.
    void firstPageFailure_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QString>("text");
        QTest::newRow("toys, no answer")
            << u"toys"_s << 0 << u"Национальный каталог не доступен или отсутствует интернет"_s;
        QTest::newRow("toys, refused") << u"toys"_s << 500
                                       << u"Ошибка (500) при запросе карточек. Внутренняя ошибка сервера\r\n"
                                          "Сбой выборки\r\n"_s;
        QTest::newRow("fluids, no answer")
            << u"autofluids"_s << 0
            << u"Ошибка (0) при запросе карточек. Описание: Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("fluids, refused")
            << u"autofluids"_s << 500
            << u"Ошибка (500) при запросе карточек. Описание: Внутренняя ошибка сервера"_s;
    }
    void firstPageFailure()
    {
        QFETCH(QString, group);
        QFETCH(int, status);
        QFETCH(QString, text);
        testsupport::FakeHttpService http;
        home->pointHostAt(u"NationalCatalog"_s, http);
        if (status == 0)
            http.noAnswer(u"GET"_s, u"/v4/product-list"_s);
        else
            http.replyJson(
                u"GET"_s, u"/v4/product-list"_s,
                json{{"result", {{"total", 0}, {"errors", json::array({{{"message", "Сбой выборки"}}})}}}},
                status);
        auto form = makeForm(group);
        form->FormActivate();
        form->sgNK->setCells(0, 0, u"прежнее"_s);
        form->sbGetAllClick();
        QCOMPARE(prompt->texts(), QStringList{text});
        QCOMPARE(form->sgNK->Cells(0, 0), u"прежнее"_s);
    }

    // The session window's card lines: the position counts every element of the
    // answer, skipped ones included; other groups' ids and headings are left out.
    void cardLines_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("line");
        QTest::newRow("toys") << u"toys"_s
                              << u"3;04600000000003;\"Мяч "
                                 u"&quot;Звезда&quot;\";\"Бренд\";\"МЯЧ\";\"М-1\";\"3+\";\"НЕТ\";\"2 года\";"
                                 "\"ПЛАСТМАССА\";\"9503007000\";\"32.40.31.110\";\"КИТАЙ\";\"CN\";"
                                 "\"7707083893\";\"Опубликована\";"
                                 "\"Набор\""_s;
        QTest::newRow("fluids")
            << u"autofluids"_s
            << u"3;04600000000003;\"Масло &quot;Звезда&quot;\";\"Бренд\";\"МАСЛО МОТОРНОЕ\";\"5W-40\";\"4 "
               u"л\";"
               "\"КАНИСТРА\";\"ПЛАСТМАССА\";\"ДЛЯ "
               "ДВИГАТЕЛЕЙ\";\"СИНТЕТИКА\";\"2710198200\";\"2710\";\"19.20.29.111\";"
               "\"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ\";\"КИТАЙ\";\"CN\";\"7707083893\";\"Опубликована\";"
               "\"Групповая потреб. упаковка\""_s;
    }
    void cardLines()
    {
        QFETCH(QString, group);
        QFETCH(QString, line);
        const bool toys = group == "toys"_L1;
        const std::string id = toys ? "27" : "43";
        const std::string code = toys ? "9503007000" : "2710198200";
        json kept{{"gtin", "04600000000003"}, {"goodStatus", "published"}, {"productGroupId", id},
                  {"tnVedCode10", code},      {"brand", "Бренд"},          {"country", "КИТАЙ"},
                  {"countryAlpha2", "CN"},    {"inn", "7707083893"}};
        if (toys) {
            kept.update({{"name", "Мяч \"Звезда\""},
                         {"productKind", "НЕТ В СПРАВОЧНИКЕ"},
                         {"productKindOther", "МЯЧ"},
                         {"model", "М-1"},
                         {"minAgeChild", "3+"},
                         {"gearType", "НЕТ"},
                         {"serviceLife", "2 года"},
                         {"productMaterial", "ПЛАСТМАССА"},
                         {"okpd2Group", "32.40.31.110"},
                         {"isSet", true}});
        } else {
            kept.update({{"name", "Масло \"Звезда\""},
                         {"productKind", "МАСЛО МОТОРНОЕ"},
                         {"productBrand", "5W-40"},
                         {"volumeWeight", "4 л"},
                         {"packageType", "КАНИСТРА"},
                         {"packMaterial", "ПЛАСТМАССА"},
                         {"functionalPurpose", "ДЛЯ ДВИГАТЕЛЕЙ"},
                         {"structure", "СИНТЕТИКА"},
                         {"tnVedCode", "2710"},
                         {"okpd2Group", "19.20.29.111"},
                         {"exciseProductCode", "НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"},
                         {"level", "inner-pack"}});
        }
        json archived = kept;
        archived["goodStatus"] = "archived";
        json otherGroup = kept;
        otherGroup["productGroupId"] = "28";
        json otherHeading = kept;
        otherHeading["tnVedCode10"] = "8471300000";
        otherHeading["tnVedCode"] = "8471";
        const json answer{{"results", json::array({otherGroup, archived, kept, otherHeading})}};
        auto form = makeForm(group);
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, false, lines, gtins));
        QCOMPARE(lines, QStringList{line});
        QCOMPARE(gtins, QStringList{u"04600000000003"_s});
        lines.clear();
        QVERIFY(!form->ViewGtinNK(u"{\"results\":[]}"_s, false, false, lines, gtins));
    }

    // The main window's header titles: only columns that are not hidden get one.
    void codeGridTitles_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("col8");
        QTest::addColumn<QString>("last");
        QTest::newRow("toys") << u"toys"_s << u"Артикул/Модель [Pr6]"_s << u"Тип карточки"_s;
        QTest::newRow("fluids") << u"autofluids"_s << u"Марка продукции [Pr6]"_s << u"Тип карточки"_s;
    }
    void codeGridTitles()
    {
        QFETCH(QString, group);
        QFETCH(QString, col8);
        QFETCH(QString, last);
        auto form = makeForm(group);
        const int count = int(form->profile().views.codeGridTitles.size());
        QCOMPARE(count, group == "toys"_L1 ? 20 : 23);
        platform::StringGrid header;
        header.setColCount(count);
        header.setRowCount(1);
        header.setColWidths(9, -1);
        header.setCells(9, 0, u"старый"_s);
        NkViews::TitleSgKod(form->profile(), header);
        QCOMPARE(header.Cells(8, 0), col8);
        QCOMPARE(header.Cells(9, 0), u"старый"_s);
        QCOMPARE(header.Cells(count - 1, 0), last);
    }

    // The list request as the log keeps it: toys take the times of their pickers,
    // fluids the whole day; the key rides in the query and is masked.
    void listRequestRecord_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("query");
        QTest::newRow("toys") << u"toys"_s
                              << u"limit=1000&offset=0&from_date=2024-01-02%2008:30:00"
                                 "&to_date=2024-03-04%2017:45:10&good_status=draft&apikey="_s;
        QTest::newRow("fluids") << u"autofluids"_s
                                << u"limit=1000&offset=0&from_date=2024-01-02%2000:00:00"
                                   "&to_date=2024-03-04%2023:59:59&good_status=draft&apikey="_s;
    }
    void listRequestRecord()
    {
        QFETCH(QString, group);
        QFETCH(QString, query);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        store(u"apikeyGS"_s, u"secret-key-2718"_s);
        catalogue.setApiKey(u"secret-key-2718"_s);
        auto form = makeForm(group);
        form->FormActivate();
        form->dtpStartGS->setDate(QDate(2024, 1, 2));
        form->dtpStopGS->setDate(QDate(2024, 3, 4));
        form->dtpStartTime->setTime(QTime(8, 30, 0));
        form->dtpStopTime->setTime(QTime(17, 45, 10));
        form->cbStatusNK->setCurrentIndex(2);
        catalogue.setListed(
            {FakeCatalogue::listedGood(u"04600000000001"_s, u"Карточка"_s, u"draft"_s, {u"draft"_s}, 1,
                                       group == "toys"_L1 ? u"9503001009"_s : u"3403191000"_s)});
        SUZ_Unit::setLogEnabled(true);
        form->sbGetAllClick();
        SUZ_Unit::setLogEnabled(false);
        QCOMPARE(form->sgNK->RowCount(), 2);
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        QVERIFY2(
            log.contains(u"Method: GET\r\nRequest: "_s + http.baseUrl() + u"/v4/product-list?"_s + query),
            qPrintable(log));
        QVERIFY2(!log.contains(u"secret-key-2718"_s), qPrintable(log));
        QVERIFY(log.contains(u"Content-Type: application/json; charset=UTF-8\r\nConnection: keep-alive\r\n"
                             "Headers: "_s));
    }
};

TEXTORIAN_TEST_MAIN(TestToysFluids)
#include "tst_toysfluids.moc"
