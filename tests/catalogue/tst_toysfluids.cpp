#include "CardFormHost.h"
#include "ListedCard.h"
#include "catalogue/autofluids/NC_autofluids_frm.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkAttributeFetch.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/core/PermitDocuments.h"
#include "catalogue/core/UpakForm.h"
#include "catalogue/toys/NC_toys_frm.h"
#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/CmsCheck.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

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

// A toy working-table row that passes the table check.
QStringList toyRow()
{
    QStringList r(32);
    r[0] = u"9503"_s;
    r[1] = u"Кукла"_s;
    r[2] = u"Альфа"_s;
    r[3] = u"КУКЛА"_s;
    r[4] = u"Артикул"_s;
    r[5] = u"A-1"_s;
    r[6] = u"ПЛАСТМАССА"_s;
    r[7] = u"ОТ 3 ЛЕТ"_s;
    r[8] = u"СРОК СЛУЖБЫ"_s;
    r[9] = u"г; лет"_s;
    r[10] = u"2"_s;
    r[11] = u"9503002100"_s;
    r[12] = u"32.40.31.110"_s;
    r[14] = u"4600000000017"_s;
    r[15] = u"Единица товара"_s;
    r[16] = u"CN"_s;
    r[17] = u"Куклы, изображающие людей"_s;
    return r;
}

// A fluid working-table row that passes the table check.
QStringList fluidRow()
{
    QStringList r(38);
    r[0] = u"2710"_s;
    r[1] = u"Масло"_s;
    r[2] = u"Альфа"_s;
    r[3] = u"МАСЛО МОТОРНОЕ"_s;
    r[4] = u"М-10Г2к"_s;
    r[5] = u"4"_s;
    r[6] = u"л"_s;
    r[7] = u"КАНИСТРА"_s;
    r[8] = u"ПЛАСТИК"_s;
    r[9] = u"ДЛЯ ДВИГАТЕЛЕЙ"_s;
    r[10] = u"базовое масло"_s;
    r[11] = u"2710198200"_s;
    r[12] = u"19.20.29.110"_s;
    r[13] = u"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"_s;
    r[14] = u"4600000000017"_s;
    r[15] = u"Единица товара"_s;
    r[16] = u"RU"_s;
    r[17] = u"Масла моторные"_s;
    return r;
}

// "col=value" changes of a row.
void change(platform::StringGrid& g, int row, const QStringList& changes)
{
    for (const QString& c : changes) {
        const qsizetype at = c.indexOf(u'=');
        g.setCells(c.left(at).toInt(), row, c.mid(at + 1));
    }
}

} // namespace

// The toys and vehicle-fluids card forms: their settings by handler, what they keep
// from one showing to the next, the session window's card lines and titles, and the
// card list's request as the exchange log records it.
class TestToysFluids : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    QString inn;
    QList<int> pauses; // the forms' fixed pauses, in order

    std::unique_ptr<TNkCardForm> makeForm(const QString& group)
    {
        std::unique_ptr<TNkCardForm> form;
        if (group == "toys"_L1)
            form = std::make_unique<TNC_toys_frm>();
        else
            form = std::make_unique<TNC_autofluids_frm>();
        wireCardHost(*form, [this] { return inn; });
        form->pause = [this](int ms) { pauses << ms; };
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

    // Puts texts into the form's editors by name ("name=value"; "name=[x]" / "[ ]"
    // ticks or unticks a check box).
    static void fill(TNkCardForm& form, const QStringList& values)
    {
        for (const QString& pair : values) {
            const qsizetype at = pair.indexOf(u'=');
            const QString name = pair.left(at);
            const QString value = pair.mid(at + 1);
            if (auto* box = qobject_cast<QCheckBox*>(form.control(name)))
                box->setChecked(value == "[x]"_L1);
            else
                form.setTextOf(name, value);
        }
    }
    // A toy unit card that passes the check; `values` change it.
    std::unique_ptr<TNkCardForm> toyCard(const QStringList& values = {})
    {
        auto form = makeForm(u"toys"_s);
        form->FormShow();
        fill(*form,
             {u"cbTovarGtin=Единица товара"_s, u"acGtinBox=4600000000017"_s, u"ACcbVid=КОЛЯСКА ДЛЯ КУКОЛ"_s,
              u"ACcbBrand=Альфа"_s, u"cbArtikul=Артикул"_s, u"edArtikul=A-12"_s, u"cbCharakter=СРОК СЛУЖБЫ"_s,
              u"edSrokSlug=2"_s, u"acOKPD=32.40.31.110: Коляски для кукол"_s, u"edDS=ЕАЭС N RU Д-CN.01"_s});
        fill(*form, values);
        return form;
    }
    // A fluid unit card that passes the check.
    std::unique_ptr<TNkCardForm> fluidCard(const QStringList& values = {})
    {
        auto form = makeForm(u"autofluids"_s);
        form->FormShow();
        fill(*form, {u"cbTovarGtin=Единица товара"_s, u"acGtinBox=4600000000017"_s, u"ACcbBrand=Альфа"_s,
                     u"edVolume=4"_s, u"cbEi=л"_s, u"mSostav=Базовое масло, присадки"_s});
        fill(*form, values);
        return form;
    }

    // The working table with `rows` rows of the group's passing row under its titles.
    static void table(TNkCardForm& form, int rows)
    {
        const bool toys = form.profile().groupCode == "toys"_L1;
        const QStringList titles = form.profile().layouts.value(u"TK"_s).titles;
        platform::StringGrid& g = *form.sgNK;
        form.ModeNK = u"TK"_s;
        g.setColCount(int(titles.size()));
        g.setRowCount(rows + 1);
        g.setRows(0, titles);
        for (int r = 1; r <= rows; ++r)
            g.setRows(r, toys ? toyRow() : fluidRow());
    }

private slots:
    void init()
    {
        startSession();
        inn = kInn;
        pauses.clear();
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

    // Showing the form again keeps the card being edited: its GTIN stays in the box,
    // a catalogue card's box stays shut.
    void showingAgainKeepsTheCard()
    {
        for (const QString& group : {u"toys"_s, u"autofluids"_s}) {
            auto form = makeForm(group);
            form->FormActivate();
            form->FormShow();
            fill(*form, {u"acGtinBox=4600000000017"_s});
            form->FormShow();
            QCOMPARE(form->acGtinBox->currentText(), u"4600000000017"_s);
            form->edGoodId->setText(u"777001"_s);
            form->acGtinBox->setEnabled(false);
            form->FormShow();
            QCOMPARE(form->acGtinBox->currentText(), u"4600000000017"_s);
            QVERIFY(!form->acGtinBox->isEnabled());
            QCOMPARE(form->edGoodId->text(), u"777001"_s);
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
        QCOMPARE(form->suggestionsOf(toys->acOKPD).size(), 154);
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
        QCOMPARE(form->suggestionsOf(fluids->AcCbBox).size(), 96);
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
        QCOMPARE(form->suggestionsOf(fluids->cbTipTNVed).size(), kinds);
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
        // The heading is the code's: a card whose heading member names the group's
        // heading while its ten-digit code is another's is left out.
        json otherHeading = kept;
        otherHeading["tnVedCode10"] = "8471300000";
        otherHeading["tnVedCode"] = toys ? "9503" : "2710";
        const json answer{{"results", json::array({otherGroup, archived, kept, otherHeading})}};
        auto form = makeForm(group);
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, false, lines, gtins));
        QCOMPARE(lines, QStringList{line});
        QCOMPARE(gtins, QStringList{u"04600000000003"_s});
        lines.clear();
        QVERIFY(!form->ViewGtinNK(u"{\"results\":[]}"_s, false, false, lines, gtins));
    }

    // The session window's titles: the first columns always, then those with text.
    void sessionTitles_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("col5");
        QTest::addColumn<QString>("last");
        QTest::newRow("toys") << u"toys"_s << 17 << u"Артикул/Модель"_s << u"Тип карточки"_s;
        QTest::newRow("fluids") << u"autofluids"_s << 20 << u"Марка продукции"_s << u"Тип карточки"_s;
    }
    void sessionTitles()
    {
        QFETCH(QString, group);
        QFETCH(int, columns);
        QFETCH(QString, col5);
        QFETCH(QString, last);
        auto form = makeForm(group);
        const QStringList& titles = form->profile().views.sessionTitles;
        QCOMPARE(int(titles.size()), columns);
        platform::StringGrid grid;
        grid.setColCount(columns);
        grid.setRowCount(2);
        // A card line with its fourth field (the kind) and the one before last empty.
        QStringList row;
        for (int col = 0; col < columns; ++col)
            row << (col == 4 || col == columns - 2 ? QString() : u"значение "_s + QString::number(col));
        grid.setRows(1, row);
        form->TitleSUZGrid(grid);
        for (int col = 0; col < columns; ++col) {
            const bool filled = col != 4 && col != columns - 2;
            QCOMPARE(grid.Cells(col, 0), filled || col <= 2 ? titles[col] : QString());
            QCOMPARE(grid.ColWidths(col) == -1, !filled);
        }
        QCOMPARE(grid.Cells(5, 0), col5);
        QCOMPARE(grid.Cells(columns - 1, 0), last);
    }

    // The TN VED box takes digits alone; a key typed into the fluid box also takes
    // back the colour a failed check gave it.
    void tnVedKeys_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("colourBack");
        QTest::newRow("toys") << u"toys"_s << false;
        QTest::newRow("fluids") << u"autofluids"_s << true;
    }
    void tnVedKeys()
    {
        QFETCH(QString, group);
        QFETCH(bool, colourBack);
        auto form = makeForm(group);
        form->edTNVED->setEditText(QString());
        QPalette red = form->edTNVED->palette();
        red.setColor(QPalette::Base, QColor(0xFF, 0xDD, 0xDD));
        form->edTNVED->setPalette(red);
        QTest::keyClicks(form->edTNVED, u"271x"_s);
        QCOMPARE(form->edTNVED->currentText(), u"271"_s);
        QCOMPARE(form->edTNVED->palette().color(QPalette::Base) == QColor(0xFF, 0xDD, 0xDD), !colourBack);
    }

    // Activation without an INN: the fluid form's portion size goes back to 25, the
    // toy form's stays as it was.
    void countWithoutInn()
    {
        for (const QString& group : {u"toys"_s, u"autofluids"_s}) {
            store(u"CountNK"_s, u"7"_s);
            inn = kInn;
            auto form = makeForm(group);
            form->FormActivate();
            QCOMPARE(form->udKolGs->value(), 7);
            inn = u" "_s;
            form->FormActivate();
            QCOMPARE(form->udKolGs->value(), group == "toys"_L1 ? 7 : 25);
        }
    }

    // A list whose pages keep no card of the group: toys also tell the last feed's
    // status, fluids say only that there are no cards.
    void emptyListFeedStatus_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("feedTold");
        QTest::newRow("toys") << u"toys"_s << true;
        QTest::newRow("fluids") << u"autofluids"_s << false;
    }
    void emptyListFeedStatus()
    {
        QFETCH(QString, group);
        QFETCH(bool, feedTold);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.setFeedStatus(u"feed-5"_s, {{"status", "Received"}});
        catalogue.setListed({FakeCatalogue::listedGood(u"04600000000001"_s, u"Ноутбук"_s, u"published"_s,
                                                       {u"published"_s}, 1, u"8471300000"_s)});
        auto form = makeForm(group);
        form->FormActivate();
        form->edFeed->setText(u"feed-5"_s);
        form->sgNK->setCells(0, 0, u"прежнее"_s);
        form->ModeNK = u"AL"_s; // no question before the list
        form->sbGetAllClick();
        QStringList expected{u"У Вас нет карточек в статусе: "_s + form->cbStatusNK->currentText()};
        if (feedTold)
            expected << u"Статус фида: На модерации"_s;
        QCOMPARE(prompt->texts(), expected);
        QCOMPARE(form->sgNK->Cells(0, 0), u"прежнее"_s);
    }

    // The composed card name: each switch admits its part; material, age and article
    // keep their separators even when empty; a brand "нет" or "без товарного знака"
    // and a country of five characters or fewer add nothing.
    void toyName_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("name");
        const QStringList allOn{u"cbBrand=[x]"_s, u"cbMaterial=[x]"_s, u"cbVozrast=[x]"_s, u"cbArt=[x]"_s,
                                u"cbCountry=[x]"_s};
        const QStringList allOff{u"cbBrand=[ ]"_s, u"cbMaterial=[ ]"_s, u"cbVozrast=[ ]"_s, u"cbArt=[ ]"_s,
                                 u"cbCountry=[ ]"_s};
        const QStringList card{u"acbMaterial=ПЛАСТМАССА"_s, u"cbAge=ОТ 3 ЛЕТ"_s,
                               u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s};
        QTest::newRow("every part")
            << allOn + card
            << u"Коляска для кукол Альфа, пластмасса, возраст от 3 лет, артикул A-12, Китай"_s;
        QTest::newRow("kind alone") << allOff + card << u"Коляска для кукол"_s;
        QTest::newRow("own kind") << allOff + QStringList{u"ACcbVid=НЕТ В СПРАВОЧНИКЕ"_s,
                                                          u"ACcbVidMy=РОБОТ-ТРАНСФОРМЕР"_s}
                                  << u"Робот-трансформер"_s;
        QTest::newRow("no kind") << allOn + card + QStringList{u"ACcbVid="_s} << QString();
        QTest::newRow("brand нет") << allOff + QStringList{u"cbBrand=[x]"_s, u"ACcbBrand=нет"_s}
                                   << u"Коляска для кукол"_s;
        QTest::newRow("no trade mark")
            << allOff + QStringList{u"cbBrand=[x]"_s, u"ACcbBrand=Без товарного знака"_s}
            << u"Коляска для кукол"_s;
        QTest::newRow("empty material keeps its comma")
            << allOff + QStringList{u"cbMaterial=[x]"_s, u"acbMaterial="_s} << u"Коляска для кукол, "_s;
        QTest::newRow("country typed") << allOff + QStringList{u"cbCountry=[x]"_s, u"ACcbCountry=ИТАЛИЯ"_s}
                                       << u"Коляска для кукол, Италия"_s;
        QTest::newRow("short country")
            << allOff + QStringList{u"cbCountry=[x]"_s, u"ACcbCountry=ИТАЛ"_s} << u"Коляска для кукол"_s;
    }
    void toyName()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, name);
        auto form = toyCard(values);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    void fluidName_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("name");
        QTest::newRow("volume") << QStringList{u"cbTipTNVed=ДИСТИЛЛЯТ"_s, u"edVolume=5"_s}
                                << u"Дистиллят, Альфа, объем 5 л"_s;
        QTest::newRow("weight, no trade mark")
            << QStringList{u"cbTipTNVed=ДИСТИЛЛЯТ"_s, u"ACcbBrand=Без товарного знака"_s, u"edVolume=2"_s,
                           u"cbEi=кг"_s}
            << u"Дистиллят, вес 2 кг"_s;
        QTest::newRow("empty brand keeps its comma")
            << QStringList{u"cbTipTNVed=ДИСТИЛЛЯТ"_s, u"ACcbBrand="_s, u"edVolume= "_s} << u"Дистиллят, "_s;
        // Only the box's own text, exactly, means no trade mark; typed otherwise it is kept.
        QTest::newRow("no trade mark typed in capitals")
            << QStringList{u"cbTipTNVed=ДИСТИЛЛЯТ"_s, u"ACcbBrand=БЕЗ ТОВАРНОГО ЗНАКА"_s, u"edVolume= "_s}
            << u"Дистиллят, БЕЗ ТОВАРНОГО ЗНАКА"_s;
    }
    void fluidName()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, name);
        auto form = fluidCard(values);
        form->UpdateMemo();
        QCOMPARE(form->mmNK->toPlainText(), name);
    }

    // The card check in its order: the first refusal is told and focused; the GTIN
    // question is asked of a toy GTIN that is not 13 characters, of a fluid one that
    // is neither 13 nor 14.
    void cardCheck_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("told"); // empty: passes without a word
        QTest::addColumn<QString>("focus");
        const QString gtinQuestion = u"Для создания (редактирования) товара необходимо указать ГТИН.\r\n"_s +
                                     QString(29, u' ') + u"Сгенерировать новый ГТИН?"_s;
        QTest::newRow("toy passes") << u"toys"_s << QStringList{} << QString() << QString();
        QTest::newRow("toy own kind before material")
            << u"toys"_s
            << QStringList{u"ACcbVid=НЕТ В СПРАВОЧНИКЕ"_s, u"acbMaterial=КОМБИНИРОВАННЫЙ"_s, u"mmSostav="_s}
            << u"Необходимо заполнить собственный вид изделия"_s << QString();
        QTest::newRow("toy combined material")
            << u"toys"_s << QStringList{u"acbMaterial=КОМБИНИРОВАННЫЙ"_s, u"mmSostav="_s}
            << u"При выборе материала изделия \"КОМБИНИРОВАННЫЙ\" необходимо заполнить состав изделия"_s
            << u"mmSostav"_s;
        QTest::newRow("toy name") << u"toys"_s << QStringList{u"ckbMy=[x]"_s, u"mmNK= \r\n "_s}
                                  << u"Необходимо указать название товара"_s << QString();
        QTest::newRow("toy brand") << u"toys"_s << QStringList{u"ACcbBrand= "_s}
                                   << u"Необходимо указать товарный знак"_s << u"ACcbBrand"_s;
        QTest::newRow("toy 14-digit GTIN")
            << u"toys"_s << QStringList{u"acGtinBox=14600000000017"_s} << gtinQuestion << u"acGtinBox"_s;
        QTest::newRow("toy article") << u"toys"_s << QStringList{u"edArtikul= "_s}
                                     << u"Необходимо заполнить артикул"_s << u"edArtikul"_s;
        QTest::newRow("toy service life") << u"toys"_s << QStringList{u"edSrokSlug="_s}
                                          << u"Необходимо заполнить срок службы товара"_s << u"edSrokSlug"_s;
        QTest::newRow("toy no service life asked")
            << u"toys"_s << QStringList{u"cbCharakter=СРОК ГОДНОСТИ"_s, u"edSrokSlug="_s} << QString()
            << QString();
        QTest::newRow("toy OKPD2") << u"toys"_s << QStringList{u"acOKPD="_s}
                                   << u"Необходимо выбрать/заполнить ОКПД"_s << u"acOKPD"_s;
        QTest::newRow("toy OKPD2 format") << u"toys"_s << QStringList{u"acOKPD=32403111"_s}
                                          << u"ОКПД должен быть в формате XX.XX.XX.XXX"_s << u"acOKPD"_s;
        QTest::newRow("toy set skips the unit fields")
            << u"toys"_s << QStringList{u"cbTovarGtin=Набор"_s, u"edArtikul="_s, u"acOKPD="_s} << QString()
            << QString();
        QTest::newRow("fluid passes") << u"autofluids"_s << QStringList{} << QString() << QString();
        QTest::newRow("fluid 14-digit GTIN")
            << u"autofluids"_s << QStringList{u"acGtinBox=04600000000017"_s} << QString() << QString();
        QTest::newRow("fluid 12-digit GTIN")
            << u"autofluids"_s << QStringList{u"acGtinBox=460000000001"_s} << gtinQuestion << u"acGtinBox"_s;
        QTest::newRow("fluid name before volume")
            << u"autofluids"_s << QStringList{u"ckbMy=[x]"_s, u"mmNK="_s, u"edVolume="_s}
            << u"Необходимо указать название товара"_s << QString();
        QTest::newRow("fluid volume before GTIN")
            << u"autofluids"_s << QStringList{u"edVolume= "_s, u"acGtinBox="_s}
            << u"Необходимо указать объем/вес единицы"_s << u"edVolume"_s;
        QTest::newRow("fluid composition") << u"autofluids"_s << QStringList{u"mSostav=\n"_s}
                                           << u"Необходимо заполнить состав продукта"_s << u"mSostav"_s;
    }
    void cardCheck()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, values);
        QFETCH(QString, told);
        QFETCH(QString, focus);
        auto form = group == "toys"_L1 ? toyCard() : fluidCard();
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Showing the fluid form chooses its card type anew, which empties the GTIN box.
        fill(*form, {u"acGtinBox=4600000000017"_s});
        form->UpdateMemo();
        fill(*form, values);
        if (told.startsWith(u"Для создания"_s))
            prompt->expectAnswer(platform::ModalResult::Cancel);
        const bool passed = form->CheckKartNK();
        QCOMPARE(prompt->texts(), told.isEmpty() ? QStringList{} : QStringList{told});
        QCOMPARE(passed, told.isEmpty());
        QCOMPARE(prompt->texts(), told.isEmpty() ? QStringList{} : QStringList{told});
        if (!focus.isEmpty()) {
            QWidget* at = form->control(focus);
            QVERIFY2(at->hasFocus() || at->isAncestorOf(QApplication::focusWidget()), qPrintable(focus));
        }
    }

    // A toy card without any permit: OK sends the user to the permit page, Cancel
    // adds the card as it is.
    void toyPermitQuestion()
    {
        for (const platform::ModalResult answer :
             {platform::ModalResult::OK, platform::ModalResult::Cancel}) {
            auto form = toyCard({u"edDS="_s});
            prompt->expectAnswer(answer);
            QCOMPARE(form->CheckKartNK(), answer == platform::ModalResult::Cancel);
            QCOMPARE(
                prompt->texts(),
                QStringList{
                    u"Вы не заполнили разрешительную документацию в карточке и не сможете ввести "
                    u"коды в оборот, без ее указания\r\nХотите добавить разрешительную документацию?"_s});
            QCOMPARE(form->cbNotMandat->isChecked(), answer == platform::ModalResult::OK);
            prompt->clearRecord();
        }
    }
    // The fluid volume's comma becomes a point in the box and the row.
    void fluidVolumeComma()
    {
        auto form = fluidCard({u"edVolume=1,5"_s});
        form->sbSaveGtinClick();
        QCOMPARE(form->textOf(u"edVolume"_s), u"1.5"_s);
        QCOMPARE(form->sgNK->Cells(5, 1), u"1.5"_s);
    }

    // A card added to the working table: every column of its row, then the row put
    // back into emptied editors gives the same row again.
    void toyRowRoundTrip_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("drive");
        QTest::newRow("code with a drive") << u"9503004100"_s << u"ЗАВОДНОЙ"_s;
        QTest::newRow("code without") << u"9503003500"_s << QString();
    }
    void toyRowRoundTrip()
    {
        QFETCH(QString, code);
        QFETCH(QString, drive);
        auto form = toyCard();
        form->cbTnved_G->setCurrentIndex(0);
        form->edTNVED->setEditText(code);
        fill(*form,
             {u"ACcbVid=КОЛЯСКА ДЛЯ КУКОЛ"_s, u"cbArtikul=Артикул"_s, u"edArtikul=A-12"_s,
              u"cbCharakter=СРОК СЛУЖБЫ"_s, u"edSrokSlug=2"_s, u"acOKPD=32.40.31.110: Коляски для кукол"_s,
              u"acbMaterial=ПЛАСТМАССА"_s, u"cbAge=ОТ 3 ЛЕТ"_s, u"acPrivod=ЗАВОДНОЙ"_s,
              u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s, u"cbNotMandat=[x]"_s, u"edProduser=ООО Завод"_s});
        form->tDS->setDate(QDate(2024, 5, 6));
        form->sbSaveGtinClick();
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 32);
        QCOMPARE(form->sgNK->RowCount(), 2);
        const QStringList row = form->sgNK->Rows(1).mid(0, 32);
        QStringList expected(32);
        expected[0] = u"9503"_s;
        expected[1] = form->mmNK->toPlainText();
        expected[2] = u"Альфа"_s;
        expected[3] = u"КОЛЯСКА ДЛЯ КУКОЛ"_s;
        expected[4] = u"Артикул"_s;
        expected[5] = u"A-12"_s;
        expected[6] = u"ПЛАСТМАССА"_s;
        expected[7] = u"ОТ 3 ЛЕТ"_s;
        expected[8] = u"СРОК СЛУЖБЫ"_s;
        expected[9] = form->textOf(u"cbSrokSlug"_s);
        expected[10] = u"2"_s;
        expected[11] = code;
        expected[12] = u"32.40.31.110"_s;
        expected[13] = drive;
        expected[14] = u"4600000000017"_s;
        expected[15] = u"Единица товара"_s;
        expected[16] = u"CN"_s;
        expected[17] = form->cbKategoriya->currentText();
        expected[20] = u"ЕАЭС N RU Д-CN.01"_s;
        expected[21] = u"06.05.2024"_s;
        expected[24] = u"ДА"_s;
        expected[25] = u"ООО Завод"_s;
        QCOMPARE(row, expected);
        QVERIFY(!expected[17].isEmpty());
        if (!drive.isEmpty()) {
            form->resize(1280, 800);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            testsupport::screenshot(form.get(), u"toys_editor.png"_s);
            form->hide();
        }

        form->ClearKartNK();
        fill(*form, {u"acbMaterial=ДЕРЕВО"_s, u"cbNotMandat=[ ]"_s});
        fill(*form, {u"cbAutoRD=[ ]"_s});
        form->sgNK->setRow(1);
        form->sgNKClick();
        QVERIFY(form->cbNotMandat->isChecked());
        form->sbSaveGtinClick(); // the same GTIN: refused, the row is left alone
        QCOMPARE(
            prompt->texts(),
            QStringList{u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый!"_s});
        QCOMPARE(form->sgNK->RowCount(), 2);
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QStringList again = form->sgNK->Rows(2).mid(0, NkCardKit::CarriedColumn(*form->sgNK));
        again[14] = expected[14];
        QCOMPARE(again, expected);
    }

    void fluidRowRoundTrip_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("grade"); // as the table keeps it
        QTest::addColumn<QString>("kind");  // of the heading's kinds
        QTest::newRow("oil with a subscript grade")
            << u"2710198200"_s << u"М-4з/8-В?Г?"_s << u"МАСЛО МОТОРНОЕ"_s;
        QTest::newRow("antifreeze") << u"3820000000"_s << u"G12"_s << u"АНТИФРИЗ"_s;
    }
    void fluidRowRoundTrip()
    {
        QFETCH(QString, code);
        QFETCH(QString, grade);
        QFETCH(QString, kind);
        auto form = fluidCard();
        auto* fluids = static_cast<TNC_autofluids_frm*>(form.get());
        const int at = fluids->edTNVED->findText(code, Qt::MatchStartsWith);
        fluids->edTNVED->setCurrentIndex(at);
        fluids->edTNVEDSelect();
        fill(*form, {u"cbTipTNVed="_s + kind, u"ACcbVid=КАНИСТРА"_s, u"AcCbBox=ПОЛИЭТИЛЕН"_s,
                     u"acbFunction=ДЛЯ ДВИГАТЕЛЕЙ"_s, u"acbAntifriz=G12"_s, u"cbNotMandat=[x]"_s,
                     u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s, u"edSS=ЕАЭС RU С-CN.02"_s});
        fluids->accbSyrie->setCurrentIndex(2);
        fluids->acOKPD->setCurrentIndex(0);
        fluids->acbAkciz->setCurrentIndex(0);
        form->tSS->setDate(QDate(2025, 1, 2));
        fill(*form, {u"cbAutoRD=[ ]"_s});
        form->sbSaveGtinClick();
        QCOMPARE(prompt->texts(), QStringList{});
        // The table's own columns; the row carries its card out of sight past them.
        QCOMPARE(NkCardKit::CarriedColumn(*form->sgNK), 38);
        QStringList expected(38);
        expected[0] = code.left(4);
        expected[1] = form->mmNK->toPlainText();
        expected[2] = u"Альфа"_s;
        expected[3] = kind;
        expected[4] = grade;
        expected[5] = u"4"_s;
        expected[6] = u"л"_s;
        expected[7] = u"КАНИСТРА"_s;
        expected[8] = u"ПОЛИЭТИЛЕН"_s;
        expected[9] = u"ДЛЯ ДВИГАТЕЛЕЙ"_s;
        expected[10] = u"Базовое масло, присадки"_s;
        expected[11] = code;
        expected[12] = fluids->acOKPD->currentText().left(12);
        expected[13] = u"640"_s;
        expected[14] = u"4600000000017"_s;
        expected[15] = u"Единица товара"_s;
        expected[16] = u"CN"_s;
        expected[17] = form->cbKategoriya->currentText();
        expected[22] = u"ЕАЭС RU С-CN.02"_s;
        expected[23] = u"02.01.2025"_s;
        expected[24] = u"НЕТ"_s;
        QCOMPARE(form->sgNK->Rows(1).mid(0, 38), expected);
        QCOMPARE(expected[12].size(), 12);
        if (code.startsWith(u"2710"_s)) {
            form->resize(1280, 800);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            testsupport::screenshot(form.get(), u"autofluids_editor.png"_s);
            form->hide();
        }

        form->ClearKartNK();
        fill(*form, {u"cbTipTNVed=ДИСТИЛЛЯТ"_s, u"edVolume=9"_s, u"ACcbCountry="_s, u"cbNotMandat=[ ]"_s});
        fluids->acbAkciz->setCurrentIndex(1);
        form->sgNK->setRow(1);
        form->sgNKClick();
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QStringList again = form->sgNK->Rows(2).mid(0, NkCardKit::CarriedColumn(*form->sgNK));
        again[14] = expected[14];
        QCOMPARE(again, expected);
    }

    // Emptying the editor for a new card: what each form keeps.
    void clearKeeps_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("emptied");
        QTest::newRow("toys") << u"toys"_s
                              << QStringList{u"mmNK"_s, u"ACcbBrand"_s, u"acGtinBox"_s, u"mmSostav"_s}
                              << QStringList{u"edArtikul"_s,   u"ACcbCountry"_s, u"edDS"_s,
                                             u"edProduser"_s,  u"acOKPD"_s,      u"cbAge"_s,
                                             u"acbMaterial"_s, u"edSrokSlug"_s};
        QTest::newRow("fluids") << u"autofluids"_s << QStringList{u"edDS"_s, u"edProduser"_s, u"edImporter"_s}
                                << QStringList{u"mmNK"_s,     u"ACcbBrand"_s, u"acGtinBox"_s,
                                               u"edVolume"_s, u"mSostav"_s,   u"ACcbCountry"_s,
                                               u"cbEi"_s,     u"acbAkciz"_s,  u"cbTipTNVed"_s,
                                               u"edTNVED"_s};
    }
    void clearKeeps()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, emptied);
        auto form = group == "toys"_L1 ? toyCard() : fluidCard();
        fill(*form,
             {u"mmSostav=дерево, краска"_s, u"edDS=ЕАЭС N RU Д-CN.01"_s, u"edProduser=ООО Завод"_s,
              u"edImporter=ООО Ввоз"_s, u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s, u"acbMaterial=ДЕРЕВО"_s});
        form->UpdateMemo();
        QHash<QString, QString> before;
        for (const QString& name : kept + emptied)
            before.insert(name, form->textOf(name));
        const int codes = form->edTNVED->count();
        form->ClearKartNK();
        for (const QString& name : kept) {
            QVERIFY2(!before.value(name).isEmpty(), qPrintable(name));
            QCOMPARE(form->textOf(name), before.value(name));
        }
        for (const QString& name : emptied) {
            QVERIFY2(!before.value(name).isEmpty(), qPrintable(name));
            QVERIFY2(form->textOf(name).isEmpty(), qPrintable(name));
        }
        // The fluid codes are a fixed list: only the choice goes.
        QCOMPARE(form->edTNVED->count(), group == "toys"_L1 ? 0 : codes);
    }

    // The working table as one feed, byte for byte: a new unit card (its composition
    // for the combined material, its drive for a code that has one, the permit with
    // its date, the auto-attach answer) and a row of an existing card.
    void toyTableFeed()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = toyCard({u"ckbMy=[x]"_s});
        form->tDS->setDate(QDate(2024, 5, 6));
        const auto card = [&](const QString& code, const QStringList& values) {
            form->cbTnved_G->setCurrentIndex(0);
            form->edTNVED->setEditText(code);
            fill(*form, {u"ACcbVid=КОЛЯСКА ДЛЯ КУКОЛ"_s, u"cbArtikul=Артикул"_s, u"edArtikul=A-12"_s,
                         u"cbCharakter=СРОК СЛУЖБЫ"_s, u"edSrokSlug=2"_s,
                         u"acOKPD=32.40.31.110: Коляски для кукол"_s, u"cbAge=ОТ 3 ЛЕТ"_s,
                         u"acPrivod=ЗАВОДНОЙ"_s, u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s});
            fill(*form, values);
            form->sbSaveGtinClick();
        };
        card(u"9503004100"_s,
             {u"mmNK=Коляска \"Люкс\""_s, u"acbMaterial=КОМБИНИРОВАННЫЙ"_s, u"mmSostav=дерево, краска"_s,
              u"cbNotMandat=[x]"_s, u"edProduser=ООО Завод"_s});
        card(u"9503003500"_s, {u"acGtinBox=4600000000024"_s, u"mmNK=Юла"_s, u"ACcbVid=НЕТ В СПРАВОЧНИКЕ"_s,
                               u"ACcbVidMy=ЮЛА"_s, u"acbMaterial=ПЛАСТМАССА"_s, u"cbNotMandat=[ ]"_s});
        QCOMPARE(prompt->texts(), QStringList{});
        QCOMPARE(form->sgNK->RowCount(), 3);
        form->sgNK->setCells(29, 2, u"12345"_s);
        QVERIFY(form->SaveModerationAll(1).contains(u"feed-1"_s));
        QCOMPARE(catalogue.feeds().size(), 1);
        const QString common =
            u"{\"attr_id\":13914,\"attr_value\":\"A-12\",\"attr_value_type\":\"Артикул\"},"_s;
        QCOMPARE(
            QString::fromUtf8(catalogue.feeds().first()),
            u"[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"9503004100\",\"brand\":\"Альфа\","
            u"\"categories\":[237030],\"good_name\":\"Коляска \\\"Люкс\\\"\",\"good_attrs\":["
            u"{\"attr_id\":12,\"attr_value\":\"КОЛЯСКА ДЛЯ КУКОЛ\"},"_s +
                common +
                u"{\"attr_id\":2477,\"attr_value\":\"КОМБИНИРОВАННЫЙ\"},"
                u"{\"attr_id\":2483,\"attr_value\":\"дерево, краска\"},"
                u"{\"attr_id\":23823,\"attr_value\":\"ОТ 3 ЛЕТ\"},"
                u"{\"attr_id\":23513,\"attr_value\":\"СРОК СЛУЖБЫ\"},"
                u"{\"attr_id\":23515,\"attr_value\":\"2\",\"attr_value_type\":\"г; лет\"},"
                u"{\"attr_id\":13933,\"attr_value\":\"9503004100\"},"
                u"{\"attr_id\":3961,\"attr_value\":\"32.40.31.110\"},"
                u"{\"attr_id\":15453,\"attr_value\":\"ЗАВОДНОЙ\"},"
                u"{\"attr_id\":2630,\"attr_value\":\"CN\"},"
                u"{\"attr_id\":23557,\"attr_value\":\"ЕАЭС N RU Д-CN.01:::2024-05-06\"},"
                u"{\"attr_id\":23811,\"attr_value\":\"ДА\"},"
                u"{\"attr_id\":2503,\"attr_value\":\"ООО Завод\"}]},"
                u"{\"good_id\":12345,\"moderation\":1,\"good_name\":\"Юла\",\"good_attrs\":["
                u"{\"attr_id\":12,\"attr_value\":\"НЕТ В СПРАВОЧНИКЕ\"},"
                u"{\"attr_id\":23828,\"attr_value\":\"ЮЛА\"},"_s +
                common +
                u"{\"attr_id\":2477,\"attr_value\":\"ПЛАСТМАССА\"},"
                u"{\"attr_id\":23823,\"attr_value\":\"ОТ 3 ЛЕТ\"},"
                u"{\"attr_id\":23513,\"attr_value\":\"СРОК СЛУЖБЫ\"},"
                u"{\"attr_id\":23515,\"attr_value\":\"2\",\"attr_value_type\":\"г; лет\"},"
                u"{\"attr_id\":13933,\"attr_value\":\"9503003500\"},"
                u"{\"attr_id\":3961,\"attr_value\":\"32.40.31.110\"},"
                u"{\"attr_id\":2630,\"attr_value\":\"CN\"}]}]"_s);
        QCOMPARE(http.last().header("Authorization"), QByteArray("Bearer operator-token"));
    }

    // The fluid table as one feed, byte for byte: a grade an old workbook keeps with
    // question marks goes out with its subscript digits (another grade as held); a
    // refusal letter leaves the permits and the auto-attach answer out; without one
    // the answer goes only beside a permit, and a permit whose date is no date stays out.
    void fluidTableFeed()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm(u"autofluids"_s);
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(38);
        g.setRowCount(4);
        form->ModeNK = u"TK"_s;
        const auto row = [](const QString& grade, const QString& kind, const QStringList& tail) {
            return QStringList{u"2710"_s,
                               u"Масло \"Турбо\""_s,
                               u"Альфа"_s,
                               u"МАСЛО МОТОРНОЕ"_s,
                               grade,
                               u"4"_s,
                               u"л"_s,
                               u"КАНИСТРА"_s,
                               u"ПЛАСТИК"_s,
                               u"ДЛЯ ДВИГАТЕЛЕЙ"_s,
                               u"базовое масло"_s,
                               u"2710198200"_s,
                               u"19.20.29.110"_s,
                               u"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"_s,
                               kind == u"Единица товара"_s ? u"4600000000017"_s : QString(),
                               kind} +
                   tail;
        };
        g.setRows(1, row(u"М-8-В1?"_s, u"Единица товара"_s,
                         {u"RU"_s, u"Масла моторные"_s, u"Письмо 1"_s, u"СГР-1"_s, u"ДС-1"_s, u"06.05.2024"_s,
                          QString(), QString(), u"ДА"_s, u"ООО Завод"_s}));
        g.setRows(2, row(u"М-4з/8-В₂Г₁"_s, u"Техническая карточка"_s,
                         {u"RUS"_s, u"Прочее"_s, QString(), QString(), u"ДС-2"_s, u"07.05.2024"_s, u"СС-2"_s,
                          u"31.02.2024"_s, u"ДА"_s}));
        g.setRows(3, row(u"М-10Г2к"_s, u"Техническая карточка"_s,
                         {QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                          QString(), u"ДА"_s}));
        QVERIFY(form->SaveModerationAll(1).contains(u"feed-1"_s));
        QCOMPARE(catalogue.feeds().size(), 1);
        const auto head = [](const QString& grade) {
            return u"\"good_name\":\"Масло \\\"Турбо\\\"\",\"good_attrs\":["
                   u"{\"attr_id\":12,\"attr_value\":\"МАСЛО МОТОРНОЕ\"},"
                   u"{\"attr_id\":15837,\"attr_value\":\""_s +
                   grade +
                   u"\"},{\"attr_id\":15448,\"attr_value\":\"4\",\"attr_value_type\":\"л\"},"
                   u"{\"attr_id\":2710,\"attr_value\":\"КАНИСТРА\"},"
                   u"{\"attr_id\":2713,\"attr_value\":\"ПЛАСТИК\"},"
                   u"{\"attr_id\":2673,\"attr_value\":\"ДЛЯ ДВИГАТЕЛЕЙ\"},"
                   u"{\"attr_id\":2483,\"attr_value\":\"базовое масло\"},"
                   u"{\"attr_id\":13933,\"attr_value\":\"2710198200\"},"
                   u"{\"attr_id\":3961,\"attr_value\":\"19.20.29.110\"},"
                   u"{\"attr_id\":13796,\"attr_value\":\"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ\"}"_s;
        };
        const QString tech =
            u"{\"is_tech_gtin\":1,\"moderation\":1,\"tnved\":\"2710198200\",\"brand\":\"Альфа\","_s;
        QCOMPARE(
            QString::fromUtf8(catalogue.feeds().first()),
            u"[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"2710198200\",\"brand\":\"Альфа\","
            u"\"categories\":[234539],"_s +
                head(u"М-8-В1₁"_s) +
                u",{\"attr_id\":2630,\"attr_value\":\"RU\"},"
                u"{\"attr_id\":23300,\"attr_value\":\"Письмо 1\",\"attr_value_type\":\"ДА\"},"
                u"{\"attr_id\":2503,\"attr_value\":\"ООО Завод\"}]},"_s +
                tech + u"\"categories\":[],"_s + head(u"М-4з/8-В₂Г₁"_s) +
                u",{\"attr_id\":23557,\"attr_value\":\"ДС-2:::2024-05-07\"},"
                u"{\"attr_id\":23811,\"attr_value\":\"ДА\"}]},"_s +
                tech + head(u"М-10Г2к"_s) + u"]}]"_s);
    }

    // A set member's quantity that is not a number stops the set table's check at its
    // row; nothing is sent.
    void toySetQuantityRefused()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm(u"toys"_s);
        form->ModeNK = u"NABOR"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(7);
        g.setRowCount(3);
        g.setRows(1, {u"4600000000024"_s, u"Набор кубиков"_s, u"Альфа"_s, u"9503007000"_s, QString(),
                      u"4600000000017"_s, u"2"_s});
        g.setRows(2, {QString(), QString(), QString(), QString(), QString(), u"4600000000031"_s, u"2 шт"_s});
        QVERIFY(!form->CheckTabNabor());
        QCOMPARE(prompt->texts(), QStringList{u"Не все количества в таблице представлены числом\r\nПроверьте "
                                              u"значения в колонке \"Количество в наборе\""_s});
        QCOMPARE(g.Row(), 2);
        QVERIFY(catalogue.feeds().isEmpty());
    }

    // A set of three members as one feed, byte for byte: the whole TN VED code, the
    // members' quantities as numbers and their total as text. A member GTIN of 14 digits
    // loses its leading "0" in the table and the document; one beginning with another
    // digit is refused at its row.
    void toySetFeed()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm(u"toys"_s);
        form->ModeNK = u"NABOR"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(7);
        g.setRowCount(4);
        g.setRows(1, {u"4600000000024"_s, u"Набор \"Кубики\""_s, u"Альфа"_s, u"9503007000"_s,
                      u"кубики, мяч"_s, u"04600000000017"_s, u"2"_s});
        g.setRows(2, {QString(), QString(), QString(), QString(), QString(), u"4600000000031"_s, u"3"_s});
        g.setRows(3, {QString(), QString(), QString(), QString(), QString(), u"14600000000048"_s, u"5"_s});
        QVERIFY(!form->CheckTabNabor());
        QCOMPARE(prompt->texts(),
                 QStringList{u"ГТИН должен состоять из 13 или 14 цифр\r\nПроверьте значения в "
                             u"колонке \"ГТИН в составе набора\""_s});
        QCOMPARE(g.Row(), 3);
        g.setCells(5, 3, u"4600000000048"_s);
        QVERIFY(form->CheckTabNabor());
        QCOMPARE(g.Cells(5, 1), u"4600000000017"_s);
        QVERIFY(form->SaveSetCards(1).contains(u"feed-1"_s));
        QCOMPARE(catalogue.feeds().size(), 1);
        QCOMPARE(QString::fromUtf8(catalogue.feeds().first()),
                 u"[{\"is_set\":1,\"gtin\":\"4600000000024\",\"moderation\":1,\"tnved\":\"9503007000\","
                 u"\"brand\":\"Альфа\",\"good_name\":\"Набор \\\"Кубики\\\"\",\"set_gtins\":["
                 u"{\"quantity\":2,\"gtin\":\"4600000000017\"},{\"quantity\":3,\"gtin\":\"4600000000031\"},"
                 u"{\"quantity\":5,\"gtin\":\"4600000000048\"}],\"good_attrs\":["
                 u"{\"attr_id\":16271,\"attr_value\":\"кубики, мяч\"},{\"attr_id\":23768,\"attr_value\":27},"
                 u"{\"attr_id\":23821,\"attr_value\":\"10\"}]}]"_s);
    }

    // The card in the editor as a feed of its own, byte for byte: a toy unit card (its
    // additional attributes while they are asked for), a toy set with its members, a
    // fluid unit card (its grade with the subscript digits, the excise code).
    void oneCardFeeds()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto toy = toyCard();
        toy->cbTnved_G->setCurrentIndex(0);
        toy->edTNVED->setEditText(u"9503004100"_s);
        fill(*toy,
             {u"ACcbVid=КОЛЯСКА ДЛЯ КУКОЛ"_s, u"cbArtikul=Артикул"_s, u"edArtikul=A-12"_s,
              u"cbCharakter=СРОК СЛУЖБЫ"_s, u"edSrokSlug=2"_s, u"acOKPD=32.40.31.110: Коляски для кукол"_s,
              u"cbAge=ОТ 3 ЛЕТ"_s, u"acPrivod=ЗАВОДНОЙ"_s, u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s,
              u"acbMaterial=КОМБИНИРОВАННЫЙ"_s, u"mmSostav=дерево, краска"_s, u"cbNotMandat=[x]"_s,
              u"edProduser=ООО Завод"_s, u"cbAutoRD=[x]"_s});
        toy->tDS->setDate(QDate(2024, 5, 6));
        QVERIFY(toy->SaveModerationOne(1).contains(u"feed-1"_s));
        QCOMPARE(toy->edFeed->text(), u"feed-1"_s);
        fill(*toy, {u"cbTovarGtin=Набор"_s, u"acGtinBox=4600000000024"_s});
        toy->sgNabor->setRowCount(3);
        toy->sgNabor->setRows(1, {u"4600000000031"_s, u"2"_s});
        toy->sgNabor->setRows(2, {u"4600000000048"_s, u"3"_s});
        QVERIFY(toy->SaveModerationOne(0).contains(u"feed-2"_s));
        auto fluid = fluidCard();
        auto* fluids = static_cast<TNC_autofluids_frm*>(fluid.get());
        fluids->edTNVED->setCurrentIndex(fluids->edTNVED->findText(u"2710198200"_s, Qt::MatchStartsWith));
        fluids->edTNVEDSelect();
        fill(*fluid,
             {u"cbTipTNVed=МАСЛО МОТОРНОЕ"_s, u"ACcbVid=КАНИСТРА"_s, u"AcCbBox=ПОЛИЭТИЛЕН"_s,
              u"acbFunction=ДЛЯ ДВИГАТЕЛЕЙ"_s, u"cbNotMandat=[x]"_s, u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s,
              u"cbNoSert=[x]"_s, u"edSGR=СГР-1"_s, u"cbAutoRD=[x]"_s});
        // The group lists no reasons of its own: the test gives the box one.
        fluid->edOtkP->addItem(u"Письмо 1"_s);
        fluid->edOtkP->setCurrentIndex(fluid->edOtkP->count() - 1);
        fluids->accbSyrie->setCurrentIndex(0);
        fluids->acOKPD->setCurrentIndex(0);
        fluids->acbAkciz->setCurrentIndex(0);
        QVERIFY(fluid->SaveModerationOne(1).contains(u"feed-3"_s));
        QCOMPARE(catalogue.feeds().size(), 3);
        QCOMPARE(
            QString::fromUtf8(catalogue.feeds().at(0)),
            u"[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"9503004100\",\"brand\":\"Альфа\","
            u"\"categories\":[237030],\"good_name\":\"Коляска для кукол Альфа, комбинированный, возраст от 3 "
            u"лет, артикул A-12\",\"good_attrs\":[{\"attr_id\":12,\"attr_value\":\"КОЛЯСКА ДЛЯ КУКОЛ\"},"
            u"{\"attr_id\":13914,\"attr_value\":\"A-12\",\"attr_value_type\":\"Артикул\"},"
            u"{\"attr_id\":23823,\"attr_value\":\"ОТ 3 ЛЕТ\"},"
            u"{\"attr_id\":2477,\"attr_value\":\"КОМБИНИРОВАННЫЙ\"},"
            u"{\"attr_id\":2483,\"attr_value\":\"дерево, краска\"},"
            u"{\"attr_id\":23513,\"attr_value\":\"СРОК СЛУЖБЫ\"},"
            u"{\"attr_id\":23515,\"attr_value\":\"2\",\"attr_value_type\":\"г; лет\"},"
            u"{\"attr_id\":3961,\"attr_value\":\"32.40.31.110\"},"
            u"{\"attr_id\":15453,\"attr_value\":\"ЗАВОДНОЙ\"},"
            u"{\"attr_id\":13933,\"attr_value\":\"9503004100\"},"
            u"{\"attr_id\":2630,\"attr_value\":\"CN\"},"
            u"{\"attr_id\":23557,\"attr_value\":\"ЕАЭС N RU Д-CN.01:::2024-05-06\"},"
            u"{\"attr_id\":23811,\"attr_value\":\"ДА\"},"
            u"{\"attr_id\":2503,\"attr_value\":\"ООО Завод\"}]}]"_s);
        QCOMPARE(
            QString::fromUtf8(catalogue.feeds().at(1)),
            u"[{\"is_set\":1,\"gtin\":\"4600000000024\",\"moderation\":0,\"tnved\":\"9503004100\",\"brand\":"
            u"\"Альфа\",\"good_name\":\"Коляска для кукол Альфа, комбинированный, возраст от 3 лет, артикул "
            u"A-12\",\"set_gtins\":[{\"quantity\":2,\"gtin\":\"4600000000031\"},"
            u"{\"quantity\":3,\"gtin\":\"4600000000048\"}],\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":27}]}]"_s);
        QCOMPARE(
            QString::fromUtf8(catalogue.feeds().at(2)),
            u"[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"2710198200\",\"brand\":\"Альфа\","
            u"\"categories\":[234522],\"good_name\":\"Масло моторное, Альфа, объем 4 "
            u"л\",\"good_attrs\":[{\"attr_id\":2478,\"attr_value\":\"Масло моторное, Альфа, объем 4 л\"},"
            u"{\"attr_id\":2504,\"attr_value\":\"Альфа\"},"
            u"{\"attr_id\":12,\"attr_value\":\"МАСЛО МОТОРНОЕ\"},"
            u"{\"attr_id\":13933,\"attr_value\":\"2710198200\"},"
            u"{\"attr_id\":15837,\"attr_value\":\"М-8-В1₁\"},"
            u"{\"attr_id\":2673,\"attr_value\":\"ДЛЯ ДВИГАТЕЛЕЙ\"},"
            u"{\"attr_id\":2710,\"attr_value\":\"КАНИСТРА\"},"
            u"{\"attr_id\":2713,\"attr_value\":\"ПОЛИЭТИЛЕН\"},"
            u"{\"attr_id\":2483,\"attr_value\":\"Базовое масло, присадки\"},"
            u"{\"attr_id\":15448,\"attr_value\":\"4\",\"attr_value_type\":\"л\"},"
            u"{\"attr_id\":13796,\"attr_value\":\"640\"},"
            u"{\"attr_id\":3961,\"attr_value\":\"19.20.29.111\"},"
            u"{\"attr_id\":2630,\"attr_value\":\"CN\"},"
            u"{\"attr_id\":23300,\"attr_value\":\"Письмо 1\",\"attr_value_type\":\"ДА\"}]}]"_s);
        QCOMPARE(http.last().header("Authorization"), QByteArray("Bearer operator-token"));
    }

    // A toy card read back in a fresh form shows its use of the service life as the
    // user's own choice of that use showed it: the note "МОЖНО НЕ УКАЗЫВАТЬ" beside the
    // service life only where the service life is not what the card uses.
    void toyUsageNoteAfterReadBack_data()
    {
        QTest::addColumn<QString>("usage");
        QTest::newRow("service life") << u"СРОК СЛУЖБЫ"_s;
        QTest::newRow("shelf life") << u"СРОК ГОДНОСТИ"_s;
        QTest::newRow("none set") << u"СРОК ИСПОЛЬЗОВАНИЯ НЕ УСТАНАВЛИВАЕТСЯ"_s;
    }
    void toyUsageNoteAfterReadBack()
    {
        QFETCH(QString, usage);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        catalogue.keepFeeds();
        home->pointHostAt(u"NationalCatalog"_s, http);
        bool noteByHand = false;
        {
            auto composed = toyCard();
            composed->cbTnved_G->setCurrentIndex(0);
            composed->edTNVED->setEditText(u"9503004100"_s);
            auto* usages = composed->findChild<QComboBox*>(u"cbCharakter"_s);
            usages->setCurrentIndex(usages->findText(usage));
            noteByHand = !composed->findChild<QLabel*>(u"lbSs"_s)->isHidden();
            QVERIFY(composed->SaveModerationOne(1).contains(u"feed-1"_s));
        }
        QCOMPARE(noteByHand, usage != u"СРОК СЛУЖБЫ"_s);
        auto form = makeForm(u"toys"_s);
        form->FormShow();
        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        QCOMPARE(form->textOf(u"cbCharakter"_s), usage);
        QCOMPARE(!form->findChild<QLabel*>(u"lbSs"_s)->isHidden(), noteByHand);
    }

    // A GTIN pasted into the box (the key filter never sees it) reaches the catalogue
    // trimmed, or not at all with a message when it holds anything but digits.
    void pastedGtin_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("sent"); // empty: refused
        for (const char* g : {"toys", "autofluids"}) {
            const QString group = QString::fromLatin1(g);
            QTest::addRow("%s blank after", g) << group << u"4601234000178 "_s << u"4601234000178"_s;
            QTest::addRow("%s blanks around", g) << group << u" 4601234000178\t"_s << u"4601234000178"_s;
            QTest::addRow("%s letter", g) << group << u"460123400017X"_s << QString();
            QTest::addRow("%s inner blank", g) << group << u"460123 4000178"_s << QString();
        }
    }
    void pastedGtin()
    {
        QFETCH(QString, group);
        QFETCH(QString, pasted);
        QFETCH(QString, sent);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = group == "toys"_L1 ? toyCard() : fluidCard();
        form->cbTnved_G->setCurrentIndex(0);
        form->edTNVED->setEditText(group == "toys"_L1 ? u"9503004100"_s : u"2710198200"_s);
        QLineEdit* box = form->acGtinBox->lineEdit();
        box->clear();
        box->insert(pasted); // what a paste does
        prompt->clearRecord();
        form->sbSaveOneKardClick();
        if (sent.isEmpty()) {
            QCOMPARE(prompt->texts(), QStringList{u"ГТИН должен состоять из 13 или 14 цифр"_s});
            QVERIFY(catalogue.feeds().isEmpty());
            return;
        }
        QCOMPARE(catalogue.feeds().size(), 1);
        const json feed = json::parse(catalogue.feeds().first().toStdString());
        QCOMPARE(QString::fromStdString(feed.at(0).at("gtin").get<std::string>()), sent);
    }

    // A card read back whose GTIN came as 14 digits with a leading zero is the card it
    // is: saving it asks to change it and sends its good id, not a new card.
    void changedCardOfAGtin14_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("toys") << u"toys"_s;
        QTest::newRow("autofluids") << u"autofluids"_s;
    }
    void changedCardOfAGtin14()
    {
        QFETCH(QString, group);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.store().add(cardWith(u"04601234000413"_s, {u"2504=Альфа"_s}));
        auto form = group == "toys"_L1 ? toyCard() : fluidCard();
        form->ClearKartNK();
        QVERIFY(form->GetOneTovarGS1(u"04601234000413"_s, 1));
        QCOMPARE(form->edGoodId->text(), u"555"_s);
        // What the check asks beside the GTIN, typed again.
        if (group == "toys"_L1)
            fill(*form, {u"ACcbVid=КОЛЯСКА ДЛЯ КУКОЛ"_s, u"cbArtikul=Артикул"_s, u"edArtikul=A-12"_s,
                         u"cbCharakter=СРОК СЛУЖБЫ"_s, u"edSrokSlug=2"_s,
                         u"acOKPD=32.40.31.110: Коляски для кукол"_s, u"edDS=ЕАЭС N RU Д-CN.01"_s});
        else
            fill(*form, {u"edVolume=4"_s, u"cbEi=л"_s, u"mSostav=Базовое масло, присадки"_s});
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbSaveOneKardClick();
        QCOMPARE(prompt->texts().value(0),
                 u"Вы действительно хотите внести изменения в существующую карточку?"_s);
        QCOMPARE(catalogue.generateCalls(), 0);
        QCOMPARE(catalogue.feeds().size(), 1);
        const json feed = json::parse(catalogue.feeds().first().toStdString());
        QCOMPARE(feed.at(0).at("good_id").get<int>(), 555);
    }

    // A toy card sent to moderation with its additional details, read back from the
    // card list in a fresh form (the program started again), shows them under the
    // ticked switch, and its changed article sent to moderation keeps the declaration,
    // the permits flag, the producer and the country.
    void aReadBackToyKeepsItsAdditionalDetails()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.keepFeeds();
        {
            auto toy = toyCard({u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s, u"cbNotMandat=[x]"_s,
                                u"edProduser=ООО Завод"_s, u"cbAutoRD=[x]"_s});
            toy->cbTnved_G->setCurrentIndex(0);
            toy->edTNVED->setEditText(u"9503004100"_s);
            toy->tDS->setDate(QDate(2024, 5, 6));
            toy->sbModerationOne->click();
            QCOMPARE(catalogue.feeds().size(), 1);
        }

        auto form = makeForm(u"toys"_s);
        form->FormShow();
        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        QVERIFY(!form->edGoodId->text().isEmpty());
        QVERIFY(showsOptionalDetails(*form));
        QCOMPARE(form->edDS->text(), u"ЕАЭС N RU Д-CN.01"_s);
        QCOMPARE(form->edProduser->text(), u"ООО Завод"_s);
        QVERIFY(qobject_cast<QCheckBox*>(form->control(u"cbAutoRD"_s))->isChecked());

        fill(*form, {u"edArtikul=A-13"_s});
        const QMap<int, QString> attrs = sendChange(*prompt, *form->sbModerationOne, catalogue);
        QCOMPARE(catalogue.feeds().size(), 2);
        const json sent = json::parse(catalogue.feeds().last().toStdString());
        QCOMPARE(QString::fromStdString(sent.at(0).at("good_id").dump()), form->edGoodId->text());
        QCOMPARE(attrs.value(13914), u"A-13"_s);
        QCOMPARE(attrs.value(23557), u"ЕАЭС N RU Д-CN.01:::2024-05-06"_s);
        QCOMPARE(attrs.value(23811), u"ДА"_s);
        QCOMPARE(attrs.value(2503), u"ООО Завод"_s);
        QCOMPARE(attrs.value(2630), u"CN"_s);
    }

    // A country chosen on the first page with "Описывать не обязательные реквизиты"
    // unticked is the card's: the row added and the row corrected keep it, the one card
    // sent carries it, and a fresh form reading the card back from the list shows it.
    void fluidCountryGoesWithTheOptionalBoxUnticked()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.keepFeeds();
        {
            auto form = fluidCard({u"cbNotMandat=[ ]"_s, u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s});
            auto* fluids = static_cast<TNC_autofluids_frm*>(form.get());
            const int code = fluids->edTNVED->findText(u"2710198200"_s, Qt::MatchStartsWith);
            fluids->edTNVED->setCurrentIndex(code);
            emit fluids->edTNVED->activated(code);
            fill(*form, {u"cbTipTNVed=МАСЛО МОТОРНОЕ"_s, u"ACcbVid=КАНИСТРА"_s, u"AcCbBox=ПОЛИЭТИЛЕН"_s,
                         u"acbFunction=ДЛЯ ДВИГАТЕЛЕЙ"_s});
            fluids->accbSyrie->setCurrentIndex(0);
            fluids->acOKPD->setCurrentIndex(0);
            QVERIFY(!form->cbNotMandat->isChecked());
            form->sbSaveGtinClick();
            QCOMPARE(prompt->texts(), QStringList{});
            QCOMPARE(form->sgNK->RowCount(), 2);
            QCOMPARE(form->sgNK->Cells(16, 1), u"CN"_s);
            form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
            form->sgNK->setRow(1);
            form->sbCorrectClick();
            QCOMPARE(form->sgNK->Cells(16, 1), u"RU"_s);
            form->sbSaveOneKard->click();
            QCOMPARE(catalogue.feeds().size(), 1);
            QCOMPARE(feedAttrs(catalogue.feeds().first()).value(2630), u"RU"_s);
        }

        auto form = makeForm(u"autofluids"_s);
        form->FormShow();
        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        QCOMPARE(form->ACcbCountry->currentText(), u"643: РОССИЯ (RU|RUS)"_s);
    }

    // A fluid card saved as a draft, opened again from the card list and changed
    // elsewhere goes out with the function it was saved with: picked from the box's
    // list (and read back another day, in a form whose list has not dropped down yet),
    // taken from its suggestions while typed, or typed as the user's own.
    void fluidChangeKeepsItsFunction_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("anotherDay");
        QTest::newRow("picked from the list") << u"list"_s << u"ОТ КОРРОЗИИ"_s << true;
        QTest::newRow("a suggestion typed") << u"typed"_s << u"ОТ ИЗНОСА И КОРРОЗИИ"_s << false;
        QTest::newRow("the user's own") << u"typed"_s << u"ДЛЯ ГИДРОУСИЛИТЕЛЯ"_s << false;
    }
    void fluidChangeKeepsItsFunction()
    {
        QFETCH(QString, how);
        QFETCH(QString, function);
        QFETCH(bool, anotherDay);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.keepFeeds();
        auto form = fluidCard();
        auto* fluids = static_cast<TNC_autofluids_frm*>(form.get());
        const int code = fluids->edTNVED->findText(u"2710198200"_s, Qt::MatchStartsWith);
        fluids->edTNVED->setCurrentIndex(code);
        emit fluids->edTNVED->activated(code);
        if (how == "list"_L1) {
            fluids->acbFunction->showPopup();
            const int at = fluids->acbFunction->findText(function);
            QVERIFY(at >= 0);
            fluids->acbFunction->hidePopup();
            fluids->acbFunction->setCurrentIndex(at);
            emit fluids->acbFunction->activated(at);
        } else {
            QLineEdit* line = fluids->acbFunction->lineEdit();
            line->clear();
            line->insert(function); // what the typed keys leave in the box
        }
        QCOMPARE(fluids->acbFunction->currentText(), function);
        form->sbSaveOneKard->click();
        QCOMPARE(catalogue.feeds().size(), 1);

        if (anotherDay) {
            form = fluidCard();
            fluids = static_cast<TNC_autofluids_frm*>(form.get());
        }
        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        QVERIFY(!form->edGoodId->text().isEmpty());
        QCOMPARE(fluids->acbFunction->currentText(), function);
        fluids->edVolume->setText(u"5"_s);
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        form->sbSaveOneKard->click();
        QCOMPARE(catalogue.feeds().size(), 2);
        const json sent = json::parse(catalogue.feeds().last().toStdString());
        QCOMPARE(QString::fromStdString(sent.at(0).at("good_id").dump()), form->edGoodId->text());
        QString sentFunction = u"<none>"_s;
        for (const json& a : sent.at(0).at("good_attrs"))
            if (a.at("attr_id") == 2673)
                sentFunction = QString::fromStdString(a.at("attr_value").get<std::string>());
        QCOMPARE(sentFunction, function);
    }

    // A set saved from the editor: its members are the rows with a GTIN and a quantity
    // (a row without a quantity is passed over); a set without such rows is described
    // by its composition and item count.
    void setByItsComposition_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QList<QStringList>>("members");
        QTest::addColumn<QString>("setGtins"); // the members sent; empty: none
        QTest::addColumn<QString>("attrs");
        const QString composition = u",{\"attr_id\":16271,\"attr_value\":\"кубики, мяч\"},"
                                    u"{\"attr_id\":23821,\"attr_value\":\"10\"}]"_s;
        for (const QString& group : {u"toys"_s, u"autofluids"_s}) {
            const QString flag =
                u"[{\"attr_id\":23768,\"attr_value\":%1}"_s.arg(group == "toys"_L1 ? 27 : 43);
            const QByteArray g = group.toLatin1() + ": ";
            QTest::newRow(g + "composition alone")
                << group << QList<QStringList>{{QString(), QString()}} << QString() << flag + composition;
            QTest::newRow(g + "a member without its quantity")
                << group << QList<QStringList>{{u"4600000000031"_s, u"2"_s}, {u"4600000000048"_s, u" "_s}}
                << u"[{\"quantity\":2,\"gtin\":\"4600000000031\"}]"_s << flag + u"]"_s;
        }
    }
    void setByItsComposition()
    {
        QFETCH(QString, group);
        QFETCH(QList<QStringList>, members);
        QFETCH(QString, setGtins);
        QFETCH(QString, attrs);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = group == "toys"_L1 ? toyCard() : fluidCard();
        fill(*form, {u"cbTovarGtin=Набор"_s, u"acGtinBox=4600000000024"_s});
        form->cbTovarGtinSelect();
        fill(*form, {u"acGtinBox=4600000000024"_s, u"mmNK=Набор кубиков"_s, u"mmSostavNabor=кубики, мяч"_s,
                     u"edKolNabor=10"_s});
        form->sgNabor->setRowCount(int(members.size()) + 1);
        for (int r = 0; r < members.size(); ++r)
            form->sgNabor->setRows(r + 1, members.at(r));
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue.feeds().size(), 1);
        const json card = json::parse(catalogue.feeds().first().toStdString()).at(0);
        QCOMPARE(card.value("is_set", 0), 1);
        QCOMPARE(card.contains("set_gtins") ? QString::fromStdString(card.at("set_gtins").dump()) : QString(),
                 setGtins);
        QCOMPARE(QString::fromStdString(card.at("good_attrs").dump()), attrs);
    }

    // A bulk send of a table without cards posts nothing and says so.
    void emptyTableSendsNothing()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        for (const QString& group : {u"toys"_s, u"autofluids"_s}) {
            auto form = makeForm(group);
            form->FormShow();
            table(*form, 0);
            form->sbAllModerationClick();
            QCOMPARE(prompt->texts(), QStringList{u"В таблице нет карточек для отправки"_s});
            QCOMPARE(catalogue.feeds().size(), 0);
            prompt->clearRecord();
        }
    }

    // The fluid form composes the card's name anew before it saves the one card as a
    // draft: a name left over from an earlier card is not sent.
    void fluidDraftComposesName()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = fluidCard();
        form->mmNK->setPlainText(u"Прежняя карточка"_s);
        form->sbSaveOneKardClick();
        QCOMPARE(catalogue.feeds().size(), 1);
        const QString sent = QString::fromStdString(
            json::parse(catalogue.feeds().first().toStdString()).at(0).at("good_name").get<std::string>());
        QVERIFY(!sent.isEmpty());
        QVERIFY(sent != u"Прежняя карточка"_s);
        QCOMPARE(sent, form->mmNK->toPlainText());
    }

    // A fluid card of the catalogue (its good id in the editor) goes to moderation as
    // its edit, as the editors hold it: the catalogue's older version is never what is
    // moved, and no success is told of a change that was not sent.
    void fluidCatalogueCardToModeration()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = fluidCard({u"edGoodId=777"_s});
        form->sbModerationOneClick();
        QCOMPARE(catalogue.feeds().size(), 1);
        const json sent = json::parse(catalogue.feeds().first().toStdString()).at(0);
        QCOMPARE(sent.value("good_id", 0), 777);
        QCOMPARE(sent.value("moderation", -1), 1);
        for (const testsupport::RecordedRequest& r : http.requests())
            QVERIFY(r.path != "/v3/feed-moderation"_L1);
        QCOMPARE(form->edFeed->text(), u"feed-1"_s);
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id "
                              u"feed-1"_s,
                              NK_ALL::FeedStatusText(u"feed-1"_s, u"operator-token"_s)}));
    }

    // A fluid card composed with its country and declaration and saved as a draft, read
    // back another day in a fresh form from the list and changed, goes from either
    // one-card button as that card's edit: its id, the change, and what the user left as
    // it was (the country, the declaration); the code, which names a new card's goods,
    // stays out of the edit.
    void fluidChangedCardGoesAsItsEdit_data()
    {
        QTest::addColumn<int>("moderation");
        QTest::addColumn<QString>("told");
        QTest::newRow("draft") << 0 << u"Черновик карточки товара создан успешно. Присвоен feed_id feed-2"_s;
        QTest::newRow("moderation")
            << 1 << u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id feed-2"_s;
    }
    void fluidChangedCardGoesAsItsEdit()
    {
        QFETCH(int, moderation);
        QFETCH(QString, told);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.keepFeeds();
        auto form = fluidCard({u"cbTipTNVed=МАСЛО МОТОРНОЕ"_s, u"ACcbVid=КАНИСТРА"_s, u"AcCbBox=ПОЛИЭТИЛЕН"_s,
                               u"acbFunction=ДЛЯ ДВИГАТЕЛЕЙ"_s, u"cbNotMandat=[x]"_s,
                               u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s, u"edDS=ЕАЭС N RU Д-CN.01"_s});
        auto* fluids = static_cast<TNC_autofluids_frm*>(form.get());
        const int code = fluids->edTNVED->findText(u"2710198200"_s, Qt::MatchStartsWith);
        fluids->edTNVED->setCurrentIndex(code);
        emit fluids->edTNVED->activated(code);
        form->tDS->setDate(QDate(2024, 5, 6));
        form->sbSaveOneKard->click();
        QCOMPARE(catalogue.feeds().size(), 1);
        const auto attrsOf = [](const QByteArray& feed) {
            QMap<int, QString> out;
            const json doc = json::parse(feed.toStdString());
            for (const json& a : doc.at(0).at("good_attrs"))
                out.insert(a.at("attr_id").get<int>(), QString::fromStdString(a.at("attr_value").dump()));
            return out;
        };
        const QString declaration = u"\"ЕАЭС N RU Д-CN.01:::2024-05-06\""_s;
        QCOMPARE(attrsOf(catalogue.feeds().first()).value(23557), declaration);

        form = fluidCard();
        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        const QString id = form->edGoodId->text();
        QVERIFY(!id.isEmpty());
        form->setTextOf(u"edVolume"_s, u"5"_s);
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        (moderation ? form->sbModerationOne : form->sbSaveOneKard)->click();
        QCOMPARE(catalogue.feeds().size(), 2);
        const json edit = json::parse(catalogue.feeds().last().toStdString()).at(0);
        QCOMPARE(QString::fromStdString(edit.value("good_id", json()).dump()), id);
        QCOMPARE(edit.value("moderation", -1), moderation);
        const QMap<int, QString> sent = attrsOf(catalogue.feeds().last());
        QCOMPARE(sent.value(15448), u"\"5\""_s);
        QVERIFY2(!sent.contains(13933), catalogue.feeds().last().constData());
        QCOMPARE(sent.value(2630), u"\"CN\""_s);
        QCOMPARE(sent.value(23557), declaration);
        for (const testsupport::RecordedRequest& r : http.requests())
            QVERIFY(r.path != "/v3/feed-moderation"_L1);
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Вы действительно хотите внести изменения в существующую карточку?"_s, told,
                              NK_ALL::FeedStatusText(u"feed-2"_s, u"operator-token"_s)}));
    }

    // A fluid card read back from the list goes to moderation by its id, as the catalogue
    // holds it, while the editors hold nothing the catalogue lacks: read and left as it
    // is, or changed and that change saved as its draft first. Nothing is posted as a feed
    // by the moderation button then.
    void fluidReadCardMovedToModerationById_data()
    {
        QTest::addColumn<bool>("changeSavedFirst");
        QTest::newRow("as read") << false;
        QTest::newRow("change saved as a draft") << true;
    }
    void fluidReadCardMovedToModerationById()
    {
        QFETCH(bool, changeSavedFirst);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.keepFeeds();
        fluidCard({u"cbTipTNVed=МАСЛО МОТОРНОЕ"_s, u"ACcbVid=КАНИСТРА"_s, u"AcCbBox=ПОЛИЭТИЛЕН"_s,
                   u"acbFunction=ДЛЯ ДВИГАТЕЛЕЙ"_s})
            ->sbSaveOneKard->click();
        QCOMPARE(catalogue.feeds().size(), 1);

        auto form = fluidCard();
        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        const QString id = form->edGoodId->text();
        QVERIFY(!id.isEmpty());
        if (changeSavedFirst) {
            form->setTextOf(u"edVolume"_s, u"5"_s);
            QCOMPARE(sendChange(*prompt, *form->sbSaveOneKard, catalogue).value(15448), u"5"_s);
            QCOMPARE(catalogue.feeds().size(), 2);
        }
        const qsizetype feeds = catalogue.feeds().size();
        http.clearRequests();
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        form->sbModerationOne->click();
        QCOMPARE(catalogue.feeds().size(), feeds);
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http.requests())
            asked << r.method + u' ' + r.path + u'?' + r.query;
        QVERIFY2(!asked.isEmpty() && asked.first() == u"GET /v3/feed-moderation?good_id="_s + id,
                 qPrintable(asked.join(u" | "_s)));
        QVERIFY2(prompt->texts().value(1) == u"Карточка c ID "_s + id + u" успешно отправлена на модерацию"_s,
                 qPrintable(prompt->texts().join(u" | "_s)));
    }

    // A bulk sending takes 500 cards at most: 501 data rows are refused before any
    // other check; 500 go on to the next one.
    void tableSizeLimit_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("toys") << u"toys"_s;
        QTest::newRow("fluids") << u"autofluids"_s;
    }
    void tableSizeLimit()
    {
        QFETCH(QString, group);
        auto form = makeForm(group);
        platform::StringGrid& g = *form->sgNK;
        const QString tooMany =
            u"Количество карточек в одном пакете не может превышать 500\r\nРазделите таблицу на части и попробуйте снова"_s;
        g.setRowCount(502);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{tooMany});
        prompt->clearRecord();
        g.setRowCount(501);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts().size(), 1);
        QVERIFY(prompt->texts().first() != tooMany);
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

    // The toy form's splitter: the editor never narrower than its page width, and the
    // editor boxes following the group panel as the user widens it; the fluid form has
    // none.
    void editorSplitter()
    {
        auto fluids = makeForm(u"autofluids"_s);
        QVERIFY(!fluids->Splitter1);
        auto toys = makeForm(u"toys"_s);
        QVERIFY(toys->Splitter1);
        QCOMPARE(toys->Splitter1->objectName(), u"Splitter1"_s);
        // As wide as the screen: the table beside keeps room for the tools a card list
        // brings, and the editor may take the rest.
        toys->resize(1280, 900);
        toys->show();
        QVERIFY(QTest::qWaitForWindowExposed(toys.get()));
        QCOMPARE(toys->PageControl1->width(), 468); // as it opens
        toys->Splitter1->setSizes({200, 1050});
        toys->Splitter1Moved();
        QCOMPARE(toys->PageControl1->width(), 468);
        const int narrow = toys->control(u"cbKategoriya"_s)->width();
        const int total = toys->Splitter1->sizes().value(0) + toys->Splitter1->sizes().value(1);
        toys->Splitter1->setSizes({640, total - 640});
        toys->Splitter1Moved();
        QCOMPARE(toys->PageControl1->width(), 640);
        for (const QString& name :
             {u"cbTnved_G"_s, u"cbKategoriya"_s, u"edTNVED"_s, u"acOKPD"_s, u"ACcbVid"_s}) {
            QWidget* box = toys->control(name);
            QVERIFY2(box, qPrintable(name));
            QCOMPARE(box->maximumWidth(), toys->pGrupp->width() - 107);
        }
        QVERIFY2(toys->control(u"cbKategoriya"_s)->width() > narrow, "the boxes widen with the editor");
        testsupport::screenshot(toys.get(), u"toys-splitter.png"_s);
    }

    // ---- packaging levels

private:
    // A catalogue card with its packaging levels: `levels` as "value/multiplier/level",
    // `attrs` as "id/value/gtin".
    static json packedCard(const QStringList& levels, const QStringList& attrs = {})
    {
        json ids = json::array();
        for (const QString& l : levels) {
            const QStringList p = l.split(u'/');
            ids.push_back({{"value", p[0].toStdString()},
                           {"type", "gtin"},
                           {"multiplier", p[1].toInt()},
                           {"level", p[2].toStdString()}});
        }
        json goodAttrs = json::array();
        for (const QString& a : attrs) {
            const QStringList p = a.split(u'/');
            goodAttrs.push_back({{"attr_id", p[0].toInt()},
                                 {"attr_value", p[1].toStdString()},
                                 {"gtin", p[2].toStdString()}});
        }
        return json{{"good_id", 123456},    {"good_name", "Кукла Альфа"},  {"good_status", "published"},
                    {"identified_by", ids}, {"categories", json::array()}, {"good_attrs", goodAttrs}};
    }
    // Runs `act` on the packaging dialog that `open` shows and closes it; false when
    // `open` showed none.
    static bool inDialog(const std::function<void()>& open, const std::function<void(TUpakForm&)>& act)
    {
        bool shown = false;
        QTimer watch;
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<TUpakForm*>(QApplication::activeModalWidget())) {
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
    // The form on its additional page, grabbed.
    static void grabPackaging(TNkCardForm& form, const QString& name)
    {
        form.resize(1280, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.PageControl1->setTabVisible(form.PageControl1->indexOf(form.tsDop), true);
        form.PageControl1->setCurrentWidget(form.tsDop);
        testsupport::screenshot(&form, name);
        form.hide();
    }
    void packagingCleanup()
    {
        delete UpakForm;
        UpakForm = nullptr;
    }

private slots:
    // The levels the catalogue holds for a card fill the packaging table (the trade
    // unit with the card's name and GTIN, the others with the names and contents the
    // catalogue binds to their GTINs); nothing is added, so nothing can be sent.
    void packagingLevelsRead_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("toys") << u"toys"_s;
        QTest::newRow("fluids") << u"autofluids"_s;
    }
    void packagingLevelsRead()
    {
        QFETCH(QString, group);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.store().add(
            packedCard({u"04600000000017/1/trade-unit"_s, u"04600000000055/6/inner-pack"_s,
                        u"14600000000014/4/box"_s, u"24600000000011/40/pallet"_s},
                       {u"4424/Коробка/14600000000014"_s, u"13763/04600000000055/14600000000014"_s,
                        u"4424/Блок/04600000000055"_s}));
        auto form = makeForm(group);
        form->FormShow();
        QVERIFY(form->pUpac->isHidden());
        QVERIFY(!form->sbAddUpac->isHidden());
        for (QWidget* hidden : {form->sbDelUpak, form->sbClearUpak, form->sbUpakModeration})
            QVERIFY(hidden->isHidden());
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QVERIFY(!form->pUpac->isHidden());
        QCOMPARE(form->sgUpak->FixedRows(), 1);
        QCOMPARE(form->sgUpak->RowCount(), 5);
        QCOMPARE(form->sgUpak->Rows(0).mid(0, 5),
                 (QStringList{u"ГТИН"_s, u"Кол-во"_s, u"Тип"_s, u"Наименование упаковки"_s,
                              u"ГТИН в упаковке"_s}));
        QCOMPARE(form->sgUpak->Rows(1),
                 (QStringList{u"04600000000017"_s, u"1"_s, u"Потребительская"_s, u"Кукла Альфа"_s, {}, {}}));
        QCOMPARE(form->sgUpak->Rows(2),
                 (QStringList{u"04600000000055"_s, u"6"_s, u"Групповая"_s, u"Блок"_s, {}, {}}));
        QCOMPARE(form->sgUpak->Rows(3),
                 (QStringList{
                     u"14600000000014"_s, u"4"_s, u"Транспортная"_s, u"Коробка"_s, u"04600000000055"_s, {}}));
        QCOMPARE(form->sgUpak->Cells(2, 4), u"Паллета"_s);
        QCOMPARE(form->acGtinBox->currentText(), u"04600000000017"_s);
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->edGoodId->text(), u"123456"_s);
        QVERIFY(form->sbUpakModeration->isHidden());
        // The same card read again shows its levels once.
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QCOMPARE(form->sgUpak->RowCount(), 5);

        // The consumer level is the card itself: no dialog for it.
        form->sgUpak->setRow(1);
        QVERIFY(!inDialog([&] { form->sgUpakDblClick(); }, [](TUpakForm&) {}));
        // A transport box opens on its own values, its contents chosen by GTIN.
        form->sgUpak->setRow(3);
        QStringList seen;
        QVERIFY(inDialog([&] { form->sgUpakDblClick(); },
                         [&](TUpakForm& d) {
                             seen = {d.edGoodId->text(),
                                     d.cbLevel->currentText(),
                                     d.edGtinUpak->text(),
                                     d.edKolUpak->text(),
                                     d.mmName->toPlainText(),
                                     d.cbGtinUpak->currentText(),
                                     QString::number(d.cbGtinUpak->count())};
                         }));
        QCOMPARE(seen, (QStringList{u"123456"_s, u"Транспортная"_s, u"14600000000014"_s, u"4"_s, u"Коробка"_s,
                                    u"04600000000055"_s, u"4"_s}));
        if (group == "autofluids"_L1)
            grabPackaging(*form, u"autofluids_packaging.png"_s);
        // Emptying the editor empties the table and hides the panel.
        form->ClearKartNK();
        QCOMPARE(form->sgUpak->RowCount(), 1);
        QVERIFY(form->pUpac->isHidden());
        packagingCleanup();
    }

    // Two levels added through the dialog (a group pack of 10 units, a box of 4 group
    // packs) go out as one feed: the trade unit first, the levels in table order, each
    // with its name and contents; a second send posts them again.
    void packagingLevelsSent()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.store().add(packedCard({u"04600000000017/1/trade-unit"_s}));
        catalogue.setFeedStatus(u"feed-1"_s, {{"status", "Received"}});
        NK_ALL::setFeedClock([] { return QDateTime(QDate(2026, 12, 14), QTime(17, 5, 0)); });
        auto form = makeForm(u"toys"_s);
        form->FormShow();
        // A card not read from the catalogue has no levels to add to.
        QVERIFY(!inDialog([&] { form->sbAddUpacClick(); }, [](TUpakForm&) {}));
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QString offeredName;
        QVERIFY(inDialog([&] { form->sbAddUpacClick(); },
                         [&](TUpakForm& d) {
                             offeredName = d.mmName->toPlainText();
                             d.edGtinUpak->setText(u"04600000000062"_s);
                             QTest::keyClicks(d.edKolUpak, u"10"_s);
                             d.sbAddTab->click();
                         }));
        QCOMPARE(offeredName, u"Кукла Альфа"_s);
        QVERIFY(!form->sbUpakModeration->isHidden());
        QVERIFY(inDialog([&] { form->sbAddUpacClick(); },
                         [&](TUpakForm& d) {
                             d.cbLevel->setCurrentIndex(1);
                             d.cbLevelSelect();
                             d.cbGtinUpak->setCurrentIndex(d.cbGtinUpak->findText(u"04600000000062"_s));
                             d.sbGenerate->click();
                             QTest::keyClicks(d.edKolUpak, u"4"_s);
                             d.mmName->setPlainText(u"Короб \"большой\""_s);
                             testsupport::screenshot(&d, u"upak_dialog.png"_s);
                             d.sbAddTab->click();
                         }));
        QCOMPARE(form->sgUpak->RowCount(), 4);
        QCOMPARE(form->sgUpak->Rows(3),
                 (QStringList{u"14600000000067"_s, u"4"_s, u"Транспортная"_s, u"Короб \"большой\""_s,
                              u"04600000000062"_s, u"Новая"_s}));
        form->sbUpakModerationClick();
        const QString feed =
            u"[{\"good_id\":123456,\"moderation\":1,\"identified_by\":["
            u"{\"value\":\"04600000000017\",\"type\":\"gtin\",\"multiplier\":1,\"level\":\"trade-unit\"},"
            u"{\"value\":\"04600000000062\",\"type\":\"gtin\",\"multiplier\":10,\"level\":\"inner-pack\"},"
            u"{\"value\":\"14600000000067\",\"type\":\"gtin\",\"multiplier\":4,\"level\":\"box\"}],"
            u"\"good_attrs\":["
            u"{\"attr_id\":4424,\"attr_value\":\"Кукла Альфа 10Х\",\"gtin\":\"04600000000062\"},"
            u"{\"attr_id\":13763,\"attr_value_type\":\"gtin\",\"attr_value\":\"04600000000017\","
            u"\"gtin\":\"04600000000062\"},"
            u"{\"attr_id\":4424,\"attr_value\":\"Короб \\\"большой\\\"\",\"gtin\":\"14600000000067\"},"
            u"{\"attr_id\":13763,\"attr_value_type\":\"gtin\",\"attr_value\":\"04600000000062\","
            u"\"gtin\":\"14600000000067\"}]}]"_s;
        QCOMPARE(catalogue.feeds().size(), 1);
        QCOMPARE(QString::fromUtf8(catalogue.feeds().at(0)), feed);
        QCOMPARE(http.last().header("Authorization"), QByteArray("Bearer operator-token"));
        QCOMPARE(
            prompt->texts(),
            (QStringList{u"Упаковки успешно созданы и отправлены на модерацию. Присвоен feed_id feed-1"_s,
                         u"Статус фида: На модерации"_s}));
        const QString key = NK_ALL::FeedKey(QDateTime(QDate(2026, 12, 14), QTime(17, 5, 0)));
        QCOMPARE(IniFiles::TIniFile(home->file(u"feed.ini"_s)).ReadString(u"active feed"_s, key, QString()),
                 u"feed-1"_s);
        // The rows stay added and can go again.
        QVERIFY(!form->sbUpakModeration->isHidden());
        QCOMPARE(form->sgUpak->Cells(5, 2), u"Новая"_s);
        form->sbUpakModerationClick();
        QCOMPARE(catalogue.feeds().size(), 2);
        QCOMPARE(QString::fromUtf8(catalogue.feeds().at(1)), feed);
        grabPackaging(*form, u"toys_packaging.png"_s);
        NK_ALL::setFeedClock({});
        packagingCleanup();
    }

    // Taking levels out: only added ones go; the last one gone hides the buttons and
    // fits the table; clearing keeps the catalogue's levels.
    void packagingLevelsRemoved_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("toys") << u"toys"_s;
        QTest::newRow("fluids") << u"autofluids"_s;
    }
    void packagingLevelsRemoved()
    {
        QFETCH(QString, group);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.store().add(
            packedCard({u"04600000000017/1/trade-unit"_s, u"04600000000055/6/inner-pack"_s}));
        auto form = makeForm(group);
        form->FormShow();
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        const auto add = [&](const QString& gtin) {
            QVERIFY(inDialog([&] { form->sbAddUpacClick(); },
                             [&](TUpakForm& d) {
                                 d.edGtinUpak->setText(gtin);
                                 d.edKolUpak->setText(u"12"_s);
                                 d.sbAddTab->click();
                             }));
        };
        add(u"04600000000079"_s);
        // A level read from the catalogue is not taken out.
        form->sgUpak->setRow(2);
        form->sgUpakClick();
        QVERIFY(form->sbDelUpak->isHidden());
        QVERIFY(!form->nDelUpak->isVisible());
        form->sbDelUpakClick();
        QCOMPARE(form->sgUpak->RowCount(), 4);
        // The added one is, and with it the buttons go.
        form->sgUpak->setRow(3);
        form->sgUpakClick();
        QVERIFY(!form->sbDelUpak->isHidden());
        QVERIFY(form->nDelUpak->isVisible());
        QVERIFY(form->PageControl1->width() >= form->profile().sizes.packLeast);
        form->nDelUpakClick();
        QCOMPARE(form->sgUpak->RowCount(), 3);
        for (QWidget* hidden : {form->sbDelUpak, form->sbClearUpak, form->sbUpakModeration})
            QVERIFY(hidden->isHidden());
        QVERIFY(form->PageControl1->width() >= 460);
        add(u"04600000000079"_s);
        add(u"04600000000086"_s);
        // The same GTIN again rewrites its row.
        add(u"04600000000086"_s);
        QCOMPARE(form->sgUpak->RowCount(), 5);
        form->sbClearUpakClick();
        QCOMPARE(form->sgUpak->RowCount(), 3);
        QCOMPARE(form->sgUpak->Cols(0).mid(1), (QStringList{u"04600000000017"_s, u"04600000000055"_s}));
        QVERIFY(form->sbUpakModeration->isHidden());
        packagingCleanup();
    }

    // A failed send tells why and writes no feed id; the fluid form's pages go back to
    // their width after an answer.
    void packagingSendFailures_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // "%1": the code's text
        QTest::newRow("toys, no answer")
            << u"toys"_s << 0 << QByteArray()
            << u"Не удалось добавить упаковки. Национальный каталог не доступен"_s;
        QTest::newRow("toys, 500") << u"toys"_s << 500 << QByteArray("{}")
                                   << u"Ошибка (500) при отправке упаковок на модерацию. %1"_s;
        QTest::newRow("fluids, 403") << u"autofluids"_s << 403 << QByteArray("{}")
                                     << u"Ошибка (403) при отправке упаковок на модерацию. %1"_s;
        QTest::newRow("fluids, empty") << u"autofluids"_s << 200 << QByteArray()
                                       << u"Пришел пустой ответ при добавлении упаковок. Попробуйте позже"_s;
        QTest::newRow("toys, no feed id")
            << u"toys"_s << 200 << QByteArray(R"({"result":{}})")
            << u"Пришел пустой ответ при добавлении упаковок. Попробуйте позже"_s;
    }
    void packagingSendFailures()
    {
        QFETCH(QString, group);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.store().add(packedCard({u"04600000000017/1/trade-unit"_s}));
        auto form = makeForm(group);
        form->FormShow();
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QVERIFY(inDialog([&] { form->sbAddUpacClick(); },
                         [&](TUpakForm& d) {
                             d.edGtinUpak->setText(u"04600000000062"_s);
                             d.edKolUpak->setText(u"10"_s);
                             d.sbAddTab->click();
                         }));
        if (status == 0)
            http.noAnswer(u"POST"_s, u"/v3/feed"_s);
        else
            http.reply(u"POST"_s, u"/v3/feed"_s, status, body);
        form->sgUpak->setRow(1);
        form->sgUpakClick();
        form->sbUpakModerationClick();
        QCOMPARE(
            prompt->texts(),
            QStringList{message.contains(u"%1"_s) ? message.arg(form->HttpResultText(status)) : message});
        QVERIFY(!QFile::exists(home->file(u"feed.ini"_s)));
        QCOMPARE(form->sgUpak->RowCount(), 3);
        if (group == "autofluids"_L1 && status != 0 && !body.isEmpty())
            QCOMPARE(form->PageControl1->width(), 460);
        packagingCleanup();
    }

    // ---- a catalogue card into the editor

private:
    // A catalogue card of the given attributes ("id=value" or "id=value|type").
    static json cardWith(const QString& gtin, const QStringList& attrs, json extra = json::object())
    {
        json goodAttrs = json::array();
        for (const QString& a : attrs) {
            const qsizetype eq = a.indexOf(u'=');
            const QStringList value = a.mid(eq + 1).split(u'|');
            json attr{{"attr_id", a.left(eq).toInt()}, {"attr_value", value[0].toStdString()}};
            if (value.size() > 1)
                attr["attr_value_type"] = value[1].toStdString();
            goodAttrs.push_back(attr);
        }
        json card{{"good_id", 555},
                  {"good_name", "Карточка из каталога"},
                  {"identified_by", json::array({{{"value", gtin.toStdString()},
                                                  {"type", "gtin"},
                                                  {"multiplier", 1},
                                                  {"level", "trade-unit"}}})},
                  {"good_attrs", goodAttrs}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            card[it.key()] = it.value();
        return card;
    }

private slots:
    // A toy card: the code first (its lists follow), then every attribute into its
    // editor; permit dates rewritten, an unreadable one as 01.01.2020; the levels.
    void toyCardRead()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        json card =
            cardWith(u"04600000000017"_s,
                     {u"12=КОЛЯСКА ДЛЯ КУКОЛ"_s, u"2477=КОМБ"_s, u"2483=дерево, краска"_s,
                      u"23823=ОТ 3 ЛЕТ"_s, u"15453=ЗАВОД"_s, u"23515=18|мес"_s,
                      u"23513=СРОК ИСПОЛЬЗОВАНИЯ НЕ УСТАНАВЛИВАЕТСЯ"_s, u"3961=32.40.31.110"_s,
                      u"2504=Альфа"_s, u"13914=M-1|Модель"_s, u"2630=CN"_s, u"23557=Д-17:::2024-05-31"_s,
                      u"23561=С-5:::garbage"_s, u"23811=ДА"_s, u"2503=ООО Завод"_s, u"13933=9503004100"_s});
        card["identified_by"].push_back(
            {{"value", "14600000000014"}, {"type", "gtin"}, {"multiplier", 12}, {"level", "box"}});
        catalogue.store().add(card);
        auto form = makeForm(u"toys"_s);
        form->FormShow();
        form->tSS->setDate(QDate(2023, 1, 1));
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        QCOMPARE(http.last().path, u"/v3/feed-product"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->edGoodId->text(), u"555"_s);
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"9503"_s));
        QVERIFY(form->edTNVED->currentText().startsWith(u"9503004100"_s));
        const QStringList expected{
            u"ACcbVid=КОЛЯСКА ДЛЯ КУКОЛ"_s, u"acbMaterial=КОМБИНИРОВАННЫЙ"_s, u"mmSostav=дерево, краска"_s,
            u"cbAge=ОТ 3 ЛЕТ"_s, u"acPrivod=ЗАВОДНОЙ"_s, u"edSrokSlug=18"_s, u"cbSrokSlug=мес"_s,
            // The card's own use, not another one the list holds.
            u"cbCharakter=СРОК ИСПОЛЬЗОВАНИЯ НЕ УСТАНАВЛИВАЕТСЯ"_s,
            u"acOKPD=32.40.31.110: Коляски для кукол"_s, u"ACcbBrand=Альфа"_s, u"edArtikul=M-1"_s,
            u"cbArtikul=Модель"_s, u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s, u"edDS=Д-17"_s, u"tDS=31.05.2024"_s,
            u"edSS=С-5"_s, u"tSS=01.01.2020"_s, u"edProduser=ООО Завод"_s, u"mmNK=Карточка из каталога"_s};
        for (const QString& pair : expected) {
            const qsizetype at = pair.indexOf(u'=');
            QCOMPARE(pair.left(at) + u'=' + form->textOf(pair.left(at)), pair);
        }
        QVERIFY(static_cast<TNC_toys_frm*>(form.get())->cbAutoRD->isChecked());
        QCOMPARE(form->sgUpak->Cols(0).mid(1), (QStringList{u"04600000000017"_s, u"14600000000014"_s}));
        QCOMPARE(form->sgUpak->Cols(3).mid(1), (QStringList{u"Карточка из каталога"_s, QString()}));
        QCOMPARE(form->acGtinBox->currentText(), u"04600000000017"_s);
        QVERIFY(!form->acGtinBox->isEnabled());

        // A set card: its members in the member grid; a permit without a date shows none.
        catalogue.store().add(
            cardWith(u"04600000000024"_s, {u"23557=Д-18"_s, u"23821=5"_s},
                     {{"is_set", 1},
                      {"set_gtins", json::array({{{"gtin", "04600000000031"}, {"quantity", 2}},
                                                 {{"gtin", "04600000000048"}, {"quantity", 3}},
                                                 {{"gtin", "04600000000055"}, {"quantity", 1}}})}}));
        form->ClearKartNK();
        form->tDS->setDate(QDate(2022, 2, 2));
        QVERIFY(form->GetOneTovarGS1(u"04600000000024"_s, 2));
        QCOMPARE(http.last().path, u"/v3/product"_s);
        QCOMPARE(form->cbTovarGtin->currentText(), u"Набор"_s);
        QCOMPARE(form->sgNabor->RowCount(), 4);
        QCOMPARE(form->sgNabor->Cols(0).mid(1),
                 (QStringList{u"04600000000031"_s, u"04600000000048"_s, u"04600000000055"_s}));
        QCOMPARE(form->sgNabor->Cols(1).mid(1), (QStringList{u"2"_s, u"3"_s, u"1"_s}));
        QCOMPARE(form->edDS->text(), u"Д-18"_s);
        // A declaration held without a date shows none (not the date the editor had).
        QCOMPARE(form->tDS->date(), form->tDS->minimumDate());
        QCOMPARE(form->tDS->text().trimmed(), QString());
        QCOMPARE(form->edKolNabor->text(), u"5"_s);
        QVERIFY(prompt->texts().isEmpty());
    }

    // A fluid card: the code taken as picked, the excise and volume by their items, the
    // levels' names and contents; an optional attribute shows the additional page.
    void fluidCardRead()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        json card = cardWith(u"04600000000017"_s,
                             {u"13933=2710198200"_s, u"12=МАСЛО МОТОРНОЕ"_s, u"2504=Альфа"_s, u"13796=640"_s,
                              u"15448=4|л"_s, u"2503=ООО Нефть"_s, u"2630=cn"_s});
        card["identified_by"].push_back(
            {{"value", "04600000000062"}, {"type", "gtin"}, {"multiplier", 6}, {"level", "inner-pack"}});
        card["good_attrs"].push_back(
            {{"attr_id", 4424}, {"attr_value", "Блок 6 шт"}, {"gtin", "04600000000062"}});
        card["good_attrs"].push_back({{"attr_id", 13763},
                                      {"attr_value_type", "gtin"},
                                      {"attr_value", "04600000000017"},
                                      {"gtin", "04600000000062"}});
        catalogue.store().add(card);
        catalogue.store().add(cardWith(u"04600000000024"_s, {u"2504=Бета"_s, u"12=МАСЛО МОТОРНОЕ"_s}));
        auto form = makeForm(u"autofluids"_s);
        form->FormShow();
        QVERIFY(form->GetOneTovarGS1(u"04600000000017"_s, 1));
        auto* fluids = static_cast<TNC_autofluids_frm*>(form.get());
        QVERIFY(fluids->edTNVED->currentText().startsWith(u"2710198200"_s));
        QCOMPARE(form->cbKategoriya->count() > 0, true);
        QCOMPARE(fluids->acbAkciz->currentIndex(), 0);
        QCOMPARE(form->textOf(u"edVolume"_s), u"4"_s);
        QCOMPARE(form->textOf(u"cbEi"_s), u"л"_s);
        QCOMPARE(form->edProduser->text(), u"ООО Нефть"_s);
        QCOMPARE(form->textOf(u"ACcbCountry"_s), u"156: КИТАЙ (CN|CHN)"_s);
        QCOMPARE(form->sgUpak->Rows(2).mid(0, 5), (QStringList{u"04600000000062"_s, u"6"_s, u"Групповая"_s,
                                                               u"Блок 6 шт"_s, u"04600000000017"_s}));
        QVERIFY(form->cbNotMandat->isChecked());
        QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsDop)));
        QCOMPARE(form->PageControl1->currentIndex(), 0);
        // Brand and kind only: no optional attribute, no additional page.
        form->ClearKartNK();
        QVERIFY(form->GetOneTovarGS1(u"04600000000024"_s, 1));
        QCOMPARE(form->ACcbBrand->currentText(), u"Бета"_s);
        QVERIFY(!form->cbNotMandat->isChecked());
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsDop)));
        QVERIFY(prompt->texts().isEmpty());
    }

    // What a lookup that reads no card tells; a 429 without its header is read as a
    // card answer.
    void cardReadFailures_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("retryAfter"); // the rate limit's header; "-": none
        QTest::addColumn<QString>("message");    // empty: the card is read
        const QString limited =
            u"Информация по GTIN, не принадлежащих производителю, ограничена со стороны GS1\r\n"
            u"Следующую карточку получится создать через %1 сек."_s;
        const QByteArray card = QByteArray::fromStdString(
            json{{"result", json::array({cardWith(u"04600000000017"_s, {u"2504=Альфа"_s})})}}.dump());
        for (const QString& group : {u"toys"_s, u"autofluids"_s}) {
            const QByteArray g = group.toUtf8();
            QTest::newRow(g + ", not found")
                << group << 200 << QByteArray("{}") << QString()
                << u"GTIN 04600000000017 не найден в системе. Попробуйте повторить запрос позже"_s;
            QTest::newRow(g + ", malformed") << group << 200 << QByteArray("{\"result\":[") << QString()
                                             << u"Ошибка в структуре принятых данных"_s;
            QTest::newRow(g + ", 429 with 30") << group << 429 << QByteArray() << u"30"_s << limited.arg(30);
            QTest::newRow(g + ", 429 without") << group << 429 << card << u"-"_s << QString();
            QTest::newRow(g + ", 503") << group << 503 << QByteArray("{}") << QString()
                                       << u"Ошибка (503). Сервис недоступен, техническое обслуживание"_s;
        }
    }
    void cardReadFailures()
    {
        QFETCH(QString, group);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, retryAfter);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        if (!retryAfter.isEmpty() && retryAfter != "-"_L1)
            catalogue.limitRate(1, retryAfter);
        else
            http.reply(u"GET"_s, u"/v3/product"_s, status, body);
        if (message.startsWith(u"Информация"_s))
            prompt->expectAnswer(platform::ModalResult::OK);
        auto form = makeForm(group);
        form->FormShow();
        QCOMPARE(form->GetOneTovarGS1(u"04600000000017"_s, 2), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (message.isEmpty())
            QCOMPARE(form->ACcbBrand->currentText(), u"Альфа"_s);
    }

    // An analogue card started from a code: a technical card of its own, with no card
    // id and no GTIN; a GTIN the catalogue does not know starts none.
    void analogueCard_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("toys") << u"toys"_s;
        QTest::newRow("fluids") << u"autofluids"_s;
    }
    void analogueCard()
    {
        QFETCH(QString, group);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.store().add(cardWith(u"04600000000017"_s, {u"2504=Альфа"_s}), false);
        auto form = makeForm(group);
        form->FormShow();
        QVERIFY(form->NewTechKart(u"4600000000017"_s));
        QCOMPARE(http.last().path, u"/v3/product"_s);
        QVERIFY(form->edGoodId->text().isEmpty());
        QVERIFY(form->acGtinBox->currentText().isEmpty());
        QCOMPARE(form->ACcbBrand->currentText(), u"Альфа"_s);
        // The toy card becomes a technical one; the fluid card keeps its kind and waits
        // for a GTIN of its own.
        const bool toys = group == "toys"_L1;
        QCOMPARE(form->cbTovarGtin->currentText(), toys ? u"Техническая карточка"_s : u"Единица товара"_s);
        QCOMPARE(form->acGtinBox->isEnabled(), !toys);
        QVERIFY(!form->NewTechKart(u"4600000000093"_s));
        QCOMPARE(prompt->texts(),
                 QStringList{u"GTIN 4600000000093 не найден в системе. Попробуйте повторить запрос позже"_s});
    }

    // ---- GTIN tools

    // One new GTIN: into the GTIN box; a refusal is told, and the fluid card becomes a
    // technical one, which the fluid form remembers for its next showing.
    void oneNewGtin_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("drafts");
        QTest::addColumn<QString>("message"); // empty: none
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("techgtin"); // as stored; "<none>": not written
        QTest::newRow("toys") << u"toys"_s << QStringList{u"04600000000093"_s} << QString()
                              << u"Единица товара"_s << u"<none>"_s;
        // The toy form tells the catalogue's reason alone, and the card stays a unit card.
        QTest::newRow("toys, refused")
            << u"toys"_s << QStringList() << u"Лимит исчерпан"_s << u"Единица товара"_s << u"<none>"_s;
        QTest::newRow("fluids") << u"autofluids"_s << QStringList{u"04600000000093"_s} << QString()
                                << u"Единица товара"_s << u"0"_s;
        QTest::newRow("fluids, refused")
            << u"autofluids"_s << QStringList()
            << u"Лимит исчерпан\r\nВы можете создавать технические карточки для перемаркировки"_s
            << u"Техническая карточка"_s << u"1"_s;
    }
    void oneNewGtin()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, drafts);
        QFETCH(QString, message);
        QFETCH(QString, kind);
        QFETCH(QString, techgtin);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.setDrafts(drafts, drafts.isEmpty() ? u"Лимит исчерпан"_s : QString());
        auto form = makeForm(group);
        form->FormShow();
        form->cbTovarGtin->setCurrentIndex(0);
        form->cbTovarGtinSelect();
        form->edGoodId->setText(u"777"_s);
        form->sbGenerateGTINClick();
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(form->cbTovarGtin->currentText(), kind);
        QVERIFY(form->edGoodId->text().isEmpty());
        if (!drafts.isEmpty())
            QCOMPARE(form->acGtinBox->currentText(), drafts.first());
        QCOMPARE(stored(u"techgtin"_s), techgtin);
        QCOMPARE(catalogue.generateQuantities(), QList<int>{1});
    }

    // The participant's free GTINs: the toy form gives them to the unit rows that lack
    // one, asked with the API key; the fluid form asks with the token and fills no row.
    void freeGtins_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("gtinColumn"); // rows 1 to 3 after the fill
        QTest::addColumn<QString>("box");            // the GTIN box's first entry
        QTest::newRow("toys") << u"toys"_s << QStringList{u"04600000000093"_s, u"04600000000109"_s, QString()}
                              << QString();
        QTest::newRow("fluids") << u"autofluids"_s << QStringList{QString(), QString(), QString()}
                                << u"04600000000093"_s;
    }
    void freeGtins()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, gtinColumn);
        QFETCH(QString, box);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.setFree({u"04600000000093"_s, u"04600000000109"_s, u"04600000000017"_s});
        auto form = makeForm(group);
        form->FormShow();
        const NkProfile::Feed& f = form->profile().feed;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(std::max(f.colGtin, f.colKind) + 2);
        form->sgNK->setRowCount(5);
        for (int row = 1; row <= 3; ++row)
            form->sgNK->setCells(f.colKind, row, u"Единица товара"_s);
        // A GTIN the table already holds is no free one.
        form->sgNK->setCells(f.colKind, 4, u"Единица товара"_s);
        form->sgNK->setCells(f.colGtin, 4, u"04600000000017"_s);
        form->ApiKeyGS = u"key-1"_s;
        catalogue.setApiKey(u"key-1"_s);
        form->sbMyGtinClick();
        QVERIFY(prompt->texts().isEmpty());
        QCOMPARE(form->sgNK->Cols(f.colGtin).mid(1, 3), gtinColumn);
        QCOMPARE(form->acGtinBox->count() > 0 ? form->acGtinBox->itemText(0) : QString(), box);
        const bool toys = group == "toys"_L1;
        QCOMPARE(http.last().header("Authorization").isEmpty(), toys);
        QCOMPARE(http.last().param(u"apikey"_s), toys ? u"key-1"_s : QString());
    }

    // ---- bulk sending, signing, the own-card export and the code-grid fill

    // Each form's table check: its steps in order with its own words, the row a step
    // stops at, what the toy form asks that the fluid form does not (permit dates, a
    // composition, an own kind), and the cells both put right on the way.
    void tableCheck_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("titles");  // the first three titles; none: the layout's
        QTest::addColumn<QStringList>("changes"); // of row 2
        QTest::addColumn<QString>("message");     // empty: the table passes
        const QString paid =
            u"Вы загрузили таблицу для платного заказа. Работа с ней в программе не возможна"_s;
        const QString toyKind =
            u"Не для всех товаров в таблице заполнен признак карточек\r\nУкажите его в колонке "
            u"\"Признак\" (Единица товара)"_s;
        const QString fluidKind = u"Не для всех товаров в таблице заполнен признак карточек\r\nУкажите его в "
                                  u"колонке \"Признак\" (Единица товара или Техническая карточка)"_s;
        const QString codeLength =
            u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите заново"_s;
        const QString composition =
            u"В таблице не указан состав для значения материала \"КОМБИНИРОВАННЫЙ\"\r\n"
            u"Исправьте таблицу и загрузите заново"_s;
        const QString ownKind =
            u"В таблице не указан собственный вид товара для значения НЕТ В СПРАВОЧНИКЕ\r\n"
            u"Исправьте таблицу и загрузите заново"_s;
        const QString noDate =
            u"Вы заполнили номер декларации о соответствии, но не указали ее дату\r\nПроставьте "
            u"даты в таблице и повторите отправку"_s;
        const QString badDate =
            u"Дата сертификата соответствия указана в не допустимом формате\r\nУкажите даты в "
            u"таблице в формате ДД.ММ.ГГГГ и повторите отправку"_s;
        QTest::newRow("toys, paid order")
            << u"toys"_s << QStringList{u"Количество"_s, u"Вид изделия"_s, u"Целевой пол"_s} << QStringList()
            << paid;
        QTest::newRow("fluids, paid order")
            << u"autofluids"_s << QStringList{u"Количество"_s, u"Вид товара"_s, u"Марка продукции"_s}
            << QStringList() << paid;
        QTest::newRow("fluids, a toy paid order is no paid order")
            << u"autofluids"_s << QStringList{u"Количество"_s, u"Вид изделия"_s, u"Целевой пол"_s}
            << QStringList() << QString();
        QTest::newRow("toys, a technical card")
            << u"toys"_s << QStringList() << QStringList{u"15=Техническая карточка"_s, u"14="_s} << toyKind;
        QTest::newRow("fluids, a kit")
            << u"autofluids"_s << QStringList() << QStringList{u"15=Комплект"_s} << fluidKind;
        QTest::newRow("fluids, a technical card without GTIN")
            << u"autofluids"_s << QStringList() << QStringList{u"15=Техническая карточка"_s, u"14="_s}
            << QString();
        QTest::newRow("toys, a nine-digit code")
            << u"toys"_s << QStringList() << QStringList{u"11=950300210"_s} << codeLength;
        QTest::newRow("toys, a code with a blank")
            << u"toys"_s << QStringList() << QStringList{u"11=9503002100 "_s} << codeLength;
        QTest::newRow("toys, combined without composition")
            << u"toys"_s << QStringList() << QStringList{u"6= комбинированный"_s} << composition;
        QTest::newRow("toys, composition asked before the own kind")
            << u"toys"_s << QStringList() << QStringList{u"6=КОМБИНИРОВАННЫЙ"_s, u"3=нет в справочнике"_s}
            << composition;
        QTest::newRow("toys, no own kind")
            << u"toys"_s << QStringList() << QStringList{u"3=нет в справочнике "_s} << ownKind;
        QTest::newRow("toys, own kind given")
            << u"toys"_s << QStringList() << QStringList{u"3=НЕТ В СПРАВОЧНИКЕ"_s, u"28=ЮЛА"_s} << QString();
        QTest::newRow("fluids, an unlisted kind needs no own kind")
            << u"autofluids"_s << QStringList() << QStringList{u"3=НЕТ В СПРАВОЧНИКЕ"_s} << QString();
        QTest::newRow("toys, a declaration without date")
            << u"toys"_s << QStringList() << QStringList{u"20=ДС-1"_s} << noDate;
        QTest::newRow("toys, a certificate date that is no date")
            << u"toys"_s << QStringList() << QStringList{u"22=СС-1"_s, u"23=31.02.2024"_s} << badDate;
        QTest::newRow("fluids, permits without dates pass")
            << u"autofluids"_s << QStringList() << QStringList{u"20=ДС-1"_s, u"22=СС-1"_s, u"23=31.02.2024"_s}
            << QString();
        QTest::newRow("toys, a category without id passes")
            << u"toys"_s << QStringList() << QStringList{u"17=Прочее"_s} << QString();
        QTest::newRow("fluids, a category without id passes")
            << u"autofluids"_s << QStringList() << QStringList{u"17=Прочее"_s} << QString();
    }
    void tableCheck()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        auto form = makeForm(group);
        table(*form, 3);
        platform::StringGrid& g = *form->sgNK;
        for (int c = 0; c < titles.size(); ++c)
            g.setCells(c, 0, titles.at(c));
        change(g, 2, changes);
        g.setRow(1);
        QCOMPARE(form->CheckTabNK(), message.isEmpty());
        QCOMPARE(prompt->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty() && titles.isEmpty())
            QCOMPARE(g.Row(), 2);
    }

    // On the way both forms trim and capitalise the words of their lists and put a
    // backslash or a line break out of every cell; the fluid form leaves the toy
    // columns it does not hold in capitals alone.
    void tableCheckPutsCellsRight_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QList<int>>("upper");
        QTest::newRow("toys") << u"toys"_s << QList<int>{3, 6, 7, 13, 24};
        QTest::newRow("fluids") << u"autofluids"_s << QList<int>{3, 7, 8, 9};
    }
    void tableCheckPutsCellsRight()
    {
        QFETCH(QString, group);
        QFETCH(QList<int>, upper);
        auto form = makeForm(group);
        table(*form, 2);
        platform::StringGrid& g = *form->sgNK;
        const QString lower = u" слово "_s;
        for (int c : {3, 6, 7, 8, 9, 13, 24})
            if (group == "toys"_L1 ? c != 8 && c != 9 : c != 6)
                g.setCells(c, 2, lower);
        if (group == "toys"_L1)
            g.setCells(31, 2, u"x"_s); // a composition, should the material be combined
        g.setCells(1, 2, u"Кукла\\Мишка\r\nвторая"_s);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList());
        for (int c : upper)
            QCOMPARE(g.Cells(c, 2), u"СЛОВО"_s);
        if (group == "autofluids"_L1)
            QCOMPARE(g.Cells(13, 2), lower);
        QCOMPARE(g.Cells(1, 2), u"Кукла/Мишка  вторая"_s);
    }

    // 250 unit cards without GTIN: 100, 100 and 50 asked for, with a pause of 5 s after
    // each full portion; every row gets its own GTIN and the column is 90 wide.
    void gtinsInPortions_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("toys") << u"toys"_s;
        QTest::newRow("fluids") << u"autofluids"_s;
    }
    void gtinsInPortions()
    {
        QFETCH(QString, group);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.generateFresh();
        auto form = makeForm(group);
        table(*form, 250);
        platform::StringGrid& g = *form->sgNK;
        const int gtinCol = form->profile().feed.colGtin;
        for (int r = 1; r <= 250; ++r)
            g.setCells(gtinCol, r, QString());
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(form->CheckTabNK());
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать новые "
                             u"для отсутствующих 250?"_s});
        QCOMPARE(catalogue.generateQuantities(), (QList<int>{100, 100, 50}));
        QCOMPARE(pauses, (QList<int>{5000, 5000}));
        QStringList column = g.Cols(gtinCol).mid(1);
        QCOMPARE(column.first(), FakeCatalogue::freshGtin(0));
        QCOMPARE(column.last(), FakeCatalogue::freshGtin(249));
        column.removeDuplicates();
        QCOMPARE(column.size(), 250);
        QCOMPARE(g.ColWidths(gtinCol), 90);
    }

    // A refused portion ends the check: the GTINs of the portions before stay; the
    // fluid form words a refused full portion without "Описание: ", the toy form
    // never; a refusal without drafts adds the technical-card hint only in the fluid form.
    void gtinPortionRefused_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        const QString text = u"Не авторизован, в запросе отсутствует apikey/token"_s;
        QTest::newRow("toys, full portion")
            << u"toys"_s << 150 << u"Ошибка (401) при генерации GTIN. Описание: "_s + text;
        QTest::newRow("fluids, full portion")
            << u"autofluids"_s << 150 << u"Ошибка (401) при генерации GTIN. "_s + text;
        QTest::newRow("fluids, last portion")
            << u"autofluids"_s << 100 << u"Ошибка (401) при генерации GTIN. Описание: "_s + text;
    }
    void gtinPortionRefused()
    {
        QFETCH(QString, group);
        QFETCH(int, rows);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.setApiKey(u"good-key"_s);
        auto form = makeForm(group);
        form->ApiKeyGS = u"other-key"_s;
        table(*form, rows);
        const int gtinCol = form->profile().feed.colGtin;
        for (int r = 1; r <= rows; ++r)
            form->sgNK->setCells(gtinCol, r, QString());
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts().last(), message);
        QVERIFY(pauses.isEmpty());
    }
    void gtinNoDrafts_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("message");
        // The toy form tells the catalogue's reason alone.
        QTest::newRow("toys") << u"toys"_s << u"Лимит исчерпан"_s;
        QTest::newRow("fluids")
            << u"autofluids"_s
            << u"Лимит исчерпан\r\nВы можете создавать технические карточки для перемаркировки"_s;
    }
    void gtinNoDrafts()
    {
        QFETCH(QString, group);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.setDrafts({}, u"Лимит исчерпан"_s);
        auto form = makeForm(group);
        table(*form, 1);
        form->sgNK->setCells(form->profile().feed.colGtin, 1, QString());
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts().last(), message);
    }
    // "Сохранить все в черновиках": the toy form checks the table and asks first, then
    // tells the feed's status after 3 s; the fluid form sends the table as it stands
    // (a row its check would refuse among it) and tells the status after 5 s. A toy
    // user who declines sends nothing.
    void draftsButton_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("declined");
        QTest::addColumn<int>("wait"); // -1: nothing sent
        QTest::newRow("toys") << u"toys"_s << false << 3000;
        QTest::newRow("toys, declined") << u"toys"_s << true << -1;
        QTest::newRow("fluids") << u"autofluids"_s << false << 5000;
    }
    void draftsButton()
    {
        QFETCH(QString, group);
        QFETCH(bool, declined);
        QFETCH(int, wait);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm(group);
        table(*form, 2);
        const bool toys = group == "toys"_L1;
        if (!toys)
            form->sgNK->setCells(11, 2, u"271019"_s); // a code the check would refuse
        const QString ask = u"Вы действительно хотите сохранить черновики всех карточек?"_s;
        if (toys)
            prompt->expectAnswer(declined ? platform::ModalResult::Cancel : platform::ModalResult::OK);
        form->sbDraftAll->click();
        if (wait < 0) {
            QCOMPARE(prompt->texts(), QStringList{ask});
            QVERIFY(catalogue.feeds().isEmpty());
            return;
        }
        QCOMPARE(catalogue.feeds().size(), 1);
        const nlohmann::json sent = nlohmann::json::parse(catalogue.feeds().first().toStdString());
        QCOMPARE(int(sent.size()), 2);
        for (const auto& card : sent)
            QCOMPARE(card.at("moderation").get<int>(), 0);
        QStringList expected{u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s,
                             u"Статус фида: На модерации"_s};
        if (toys)
            expected.prepend(ask);
        QCOMPARE(prompt->texts(), expected);
        QCOMPARE(pauses, QList<int>{wait});
    }

    // The card menu's "На модерацию": outside the working table the row's card goes by
    // its id; the fluid form keeps the feed the catalogue opens for it and tells its
    // status after 10 s, the toy form leaves the feed box as it was (its older feed
    // told after 3 s). In the working table the whole table goes, unchecked. An empty
    // answer is told in each form's words.
    void menuModeration_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("answer"); // of the moderation request
        QTest::addColumn<QString>("feedBefore");
        QTest::addColumn<QString>("feedAfter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("wait"); // -1: no status asked
        const QByteArray opened = R"({"result":{"good_id":777,"feed_id":"feed-9"}})";
        const QString sent = u"Карточка c ID 777 успешно отправлена на модерацию"_s;
        QTest::newRow("fluids, by id")
            << u"autofluids"_s << u"AL"_s << opened << QString() << u"feed-9"_s << sent << 10000;
        QTest::newRow("fluids, an error instead of a feed")
            << u"autofluids"_s << u"AL"_s
            << QByteArray(R"({"result":{"good_id":777,"error":"Карточка в архиве"}})") << QString()
            << QString() << u"Карточка в архиве"_s << -1;
        QTest::newRow("toys, by id") << u"toys"_s << u"AL"_s << opened << u"feed-3"_s << u"feed-3"_s << sent
                                     << 3000;
        QTest::newRow("toys, by id, no feed")
            << u"toys"_s << u"AL"_s << opened << QString() << QString() << sent << -1;
        QTest::newRow("toys, empty answer")
            << u"toys"_s << u"AL"_s << QByteArray() << QString() << QString()
            << u"Пришел пустой ответ при отправке карточки. Попробуйте позже"_s << -1;
        QTest::newRow("fluids, empty answer")
            << u"autofluids"_s << u"AL"_s << QByteArray() << QString() << QString()
            << u"Пришел пустой ответ при создании карточки. Попробуйте позже"_s << -1;
        QTest::newRow("toys, working table")
            << u"toys"_s << u"TK"_s << QByteArray() << u"feed-3"_s << u"feed-1"_s
            << u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id "
               u"feed-1"_s
            << 3000;
        QTest::newRow("fluids, working table")
            << u"autofluids"_s << u"TK"_s << QByteArray() << QString() << u"feed-1"_s
            << u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s << 10000;
    }
    void menuModeration()
    {
        QFETCH(QString, group);
        QFETCH(QString, mode);
        QFETCH(QByteArray, answer);
        QFETCH(QString, feedBefore);
        QFETCH(QString, feedAfter);
        QFETCH(QString, message);
        QFETCH(int, wait);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        testsupport::FakeResponse reply;
        reply.body = answer;
        http.replySequence(u"GET"_s, u"/v3/feed-moderation"_s, {reply});
        catalogue.setFeedStatus(u"feed-3"_s, nlohmann::ordered_json{{"status", "Signed"}});
        catalogue.setFeedStatus(u"feed-9"_s, nlohmann::ordered_json{{"status", "Moderated"}});
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm(group);
        if (mode == "TK"_L1) {
            table(*form, 1);
            form->sgNK->setCells(11, 1, u"95030021"_s); // unchecked: a short code goes too
        } else {
            form->ModeNK = mode;
            platform::StringGrid& g = *form->sgNK;
            g.setColCount(9);
            g.setRowCount(2);
            g.setRows(1, {u"1"_s, u"4600000000017"_s, u"Кукла"_s, u"Альфа"_s, u"Черновик"_s, u"Черновик"_s,
                          u"777"_s});
        }
        form->sgNK->setRow(1);
        form->edFeed->setText(feedBefore);
        form->N2->trigger();
        if (mode == "TK"_L1) {
            QCOMPARE(catalogue.feeds().size(), 1);
            QVERIFY(catalogue.feeds().first().contains("\"moderation\":1"));
        } else {
            QCOMPARE(http.requests().first().path, u"/v3/feed-moderation"_s);
            QCOMPARE(http.requests().first().param(u"good_id"_s), u"777"_s);
        }
        QCOMPARE(form->edFeed->text(), feedAfter);
        QStringList expected{message};
        if (wait >= 0)
            expected << NK_ALL::FeedStatusText(feedAfter, u"operator-token"_s);
        QCOMPARE(prompt->texts(), expected);
        QCOMPARE(pauses, wait < 0 ? QList<int>() : QList<int>{wait});
    }
    // "Подписать все карточки" with 23 waiting cards: packets of 10, 10 and 3, each
    // document signed over its bytes as handed out (the fake checks every signature,
    // openssl one); the toy form asks for the documents with the API key and tells the
    // catalogue's lists whole, the fluid form asks with the token, each body closed by a
    // line break, and tells the lists without their brackets.
    void signingInPackets_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("told"); // the start of each packet's line
        QTest::newRow("toys") << u"toys"_s << u"9503"_s << u"Карточки успешно опубликованы, подписаны ["_s;
        QTest::newRow("fluids") << u"autofluids"_s << u"2710"_s << u"Карточки \"1000"_s;
    }
    void signingInPackets()
    {
        QFETCH(QString, group);
        QFETCH(QString, heading);
        QFETCH(QString, told);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        testsupport::ThrowawaySigner signer(home->file(u"signer"_s));
        QVERIFY2(signer.isValid(), qPrintable(signer.error()));
        auto form = makeForm(group);
        form->FormActivate();
        form->host.sign = [&signer](const QByteArray& data) { return signer.sign(data, false); };
        catalogue.setApiKey(u"key-1"_s);
        form->ApiKeyGS = u"key-1"_s;
        catalogue.setListed(FakeCatalogue::goodsOfCodes({heading}, 23));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 24);
        prompt->clearRecord();
        form->sbSignAllClick();
        QList<int> sizes;
        for (const QByteArray& u : catalogue.uploads())
            sizes << int(nlohmann::json::parse(u.toStdString()).size());
        QCOMPARE(sizes, (QList<int>{10, 10, 3}));
        QCOMPARE(catalogue.signaturesVerified(), 23);
        QCOMPARE(catalogue.signaturesRefused(), 0);
        QVERIFY(prompt->texts().contains(u"Все карточки успешно подписаны"_s));
        const QStringList lines = form->mmErr->toPlainText().split(u'\n');
        QCOMPARE(lines.first().left(told.size()), told);
        const bool toys = group == "toys"_L1;
        int documents = 0;
        for (const testsupport::RecordedRequest& r : http.requests()) {
            if (r.path != "/v3/feed-product-document"_L1)
                continue;
            ++documents;
            QCOMPARE(r.param(u"apikey"_s), toys ? u"key-1"_s : QString());
            QCOMPARE(r.hasHeader("Authorization"), !toys);
            QCOMPARE(r.body.endsWith("\r\n"), !toys);
        }
        QCOMPARE(documents, 3);
        const nlohmann::json first = nlohmann::json::parse(catalogue.uploads().last().toStdString()).at(0);
        const QByteArray xml =
            QByteArray::fromBase64(QByteArray::fromStdString(first["base64Xml"].get<std::string>()));
        QCOMPARE(xml, catalogue.documentOf(QString::fromStdString(first["goodId"].get<std::string>())));
        QVERIFY(testsupport::cms::opensslVerifiesDetached(
            QByteArray::fromStdString(first["signature"].get<std::string>()), xml, home->path()));
    }
    // A full packet whose documents the catalogue refuses: the user goes on, the
    // packet is dropped, the rest is signed and the run tells that not all were.
    void signingRefusedPacket_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("heading");
        QTest::newRow("toys") << u"toys"_s << u"9503"_s;
        QTest::newRow("fluids") << u"autofluids"_s << u"2710"_s;
    }
    void signingRefusedPacket()
    {
        QFETCH(QString, group);
        QFETCH(QString, heading);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        testsupport::ThrowawaySigner signer(home->file(u"signer"_s));
        QVERIFY2(signer.isValid(), qPrintable(signer.error()));
        auto form = makeForm(group);
        form->FormActivate();
        form->host.sign = [&signer](const QByteArray& data) { return signer.sign(data, false); };
        catalogue.setListed(FakeCatalogue::goodsOfCodes({heading}, 23));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        prompt->clearRecord();
        catalogue.failDocuments(1, 500);
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbSignAllClick();
        QList<int> sizes;
        for (const QByteArray& u : catalogue.uploads())
            sizes << int(nlohmann::json::parse(u.toStdString()).size());
        QCOMPARE(sizes, (QList<int>{10, 3}));
        QCOMPARE(catalogue.signaturesVerified(), 13);
        QVERIFY(prompt->texts().size() >= 2);
        QCOMPARE(prompt->texts().at(0),
                 u"ВНИМАНИЕ!!!\r\nОшибка 500 (Внутренняя ошибка сервера) при получении xml "
                 u"карточек товаров\r\nПродолжаем подписание?"_s);
        QVERIFY(!prompt->texts().contains(u"Все карточки успешно подписаны"_s));
        QVERIFY(prompt->texts().contains(
            u"Не все карточки подписаны. Пакетов с ошибкой: 1. Ответы каталога в окне результатов"_s));
    }

    // Each packet's answer to the signed documents goes into the results window as the
    // form words it: a refused packet with its code, a packet with a signature the
    // catalogue did not accept with the catalogue's errors (the toys' list whole, the
    // fluids' without its brackets). A run of full packets only ends with no "all
    // signed" message and reads the cards again.
    void signingPacketAnswers_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<QString>("upset");     // "", "upload" (the first refused), "signature" (one bad)
        QTest::addColumn<QStringList>("lines"); // the results window, each line's beginning
        QTest::addColumn<QString>("told");      // the run's closing message
        const QString toysDone = u"Карточки успешно опубликованы, подписаны [\"1000"_s;
        const QString fluidsDone = u"Карточки \"1000"_s;
        const QString refused = u"Ошибка (500) Внутренняя ошибка сервера"_s;
        const QString incomplete =
            u"Не все карточки подписаны. Пакетов с ошибкой: 1. Ответы каталога в окне результатов"_s;
        const QString badToys =
            u", с ошибками [{\"goodId\":\"100003\",\"message\":\"Подпись не прошла проверку\"}]"_s;
        const QString badFluids =
            u"Не удалось подписать {\"goodId\":\"100003\",\"message\":\"Подпись не прошла проверку\"}"_s;
        QTest::newRow("toys: 20, full packets only")
            << u"toys"_s << u"9503"_s << 20 << QString()
            << QStringList{toysDone, u", с ошибками []"_s, toysDone, u", с ошибками []"_s} << QString();
        QTest::newRow("fluids: 20, full packets only") << u"autofluids"_s << u"2710"_s << 20 << QString()
                                                       << QStringList{fluidsDone, fluidsDone} << QString();
        QTest::newRow("toys: packet refused")
            << u"toys"_s << u"9503"_s << 12 << u"upload"_s
            << QStringList{refused, toysDone, u", с ошибками []"_s} << incomplete;
        QTest::newRow("fluids: packet refused") << u"autofluids"_s << u"2710"_s << 12 << u"upload"_s
                                                << QStringList{refused, fluidsDone} << incomplete;
        QTest::newRow("toys: a signature refused")
            << u"toys"_s << u"9503"_s << 12 << u"signature"_s
            << QStringList{toysDone, badToys, toysDone, u", с ошибками []"_s} << incomplete;
        QTest::newRow("fluids: a signature refused")
            << u"autofluids"_s << u"2710"_s << 12 << u"signature"_s
            << QStringList{fluidsDone, badFluids, fluidsDone} << incomplete;
    }
    void signingPacketAnswers()
    {
        QFETCH(QString, group);
        QFETCH(QString, heading);
        QFETCH(int, waiting);
        QFETCH(QString, upset);
        QFETCH(QStringList, lines);
        QFETCH(QString, told);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        testsupport::ThrowawaySigner signer(home->file(u"signer"_s));
        QVERIFY2(signer.isValid(), qPrintable(signer.error()));
        Shoes::KodTG = group;
        auto form = makeForm(group);
        form->FormActivate();
        // The card 100003's document signed as something else.
        form->host.sign = [&](const QByteArray& data) {
            if (upset == "signature"_L1 && data.contains("good_id=\"100003\""))
                return signer.sign("другой документ", false);
            return signer.sign(data, false);
        };
        catalogue.setListed(FakeCatalogue::goodsOfCodes({heading}, waiting));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), waiting + 1);
        if (upset == "upload"_L1)
            catalogue.refuseUploads(1);
        prompt->clearRecord();
        http.clearRequests();
        form->sbSignAllClick();
        QCOMPARE(catalogue.uploads().size(), (waiting + 9) / 10);
        const QStringList shown = form->mmErr->toPlainText().split(u'\n');
        QCOMPARE(shown.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(shown[i].startsWith(lines[i]), qPrintable(shown[i]));
        QCOMPARE(prompt->texts(), told.isEmpty() ? QStringList{} : QStringList{told});
        if (!told.isEmpty()) {
            // The catalogue's answers stay in view.
            QVERIFY(form->pErr->isVisibleTo(form.get()));
            form->resize(1280, 900);
            testsupport::screenshot(form.get(), group + u"_signed_run.png"_s);
        }
        // The run ends by reading the cards again into the working table.
        QCOMPARE(http.requests().last().path, u"/v3/feed-product"_s);
        QCOMPARE(form->ModeNK, u"TK"_s);
    }

    // Runs that end early: no waiting card asks nothing; documents without an answer
    // end the run at the first packet; a packet that cannot be signed is dropped at the
    // user's word and a last one that cannot ends the run; a refused last packet ends
    // it too. None of them sends a signature or reads the cards again.
    void signingRunEndsEarly_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<QString>("upset"); // "published", "silent", "unsigned", "refused"
        QTest::addColumn<int>("documents"); // document requests made
        QTest::addColumn<QStringList>("told");
        const QString failed = u"Ошибка при подписании карточек"_s;
        for (const auto& [group, heading] :
             {std::pair{u"toys"_s, u"9503"_s}, std::pair{u"autofluids"_s, u"2710"_s}}) {
            const auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(group + u": "_s + QLatin1StringView(name)));
            };
            *row("none waiting") << group << heading << 3 << u"published"_s << 0
                                 << QStringList{u"Нет доступных карточек для публикации"_s};
            *row("no answer") << group << heading << 12 << u"silent"_s << 1
                              << QStringList{u"Сервер Честного знака не доступен или отсутствует интернет\r\n"
                                             u"Повторите попытку позднее"_s};
            *row("not signed") << group << heading << 12 << u"unsigned"_s << 2
                               << QStringList{u"ВНИМАНИЕ!!!\r\nНе получилось подписать карточки\r\n"
                                              u"Продолжаем подписание?"_s,
                                              failed};
            *row("last packet refused") << group << heading << 3 << u"refused"_s << 1 << QStringList{failed};
        }
    }
    void signingRunEndsEarly()
    {
        QFETCH(QString, group);
        QFETCH(QString, heading);
        QFETCH(int, waiting);
        QFETCH(QString, upset);
        QFETCH(int, documents);
        QFETCH(QStringList, told);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        testsupport::ThrowawaySigner signer(home->file(u"signer"_s));
        QVERIFY2(signer.isValid(), qPrintable(signer.error()));
        Shoes::KodTG = group;
        auto form = makeForm(group);
        form->FormActivate();
        // No certificate: the signing gives nothing.
        form->host.sign = [&](const QByteArray& data) {
            return upset == "unsigned"_L1 ? QByteArray() : signer.sign(data, false);
        };
        catalogue.setListed(FakeCatalogue::goodsOfCodes({heading}, waiting));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), waiting + 1);
        if (upset == "published"_L1) {
            const int col = form->profile().statusColumn;
            for (platform::StringGrid* g : {form->sgNK, form->sgNkShad})
                for (int r = 1; r < g->RowCount(); ++r)
                    g->setCells(col, r, u"Опубликована"_s);
        } else if (upset == "silent"_L1) {
            http.noAnswer(u"POST"_s, u"/v3/feed-product-document"_s);
        } else if (upset == "refused"_L1) {
            catalogue.failDocuments(1, 500);
        } else if (upset == "unsigned"_L1) {
            prompt->expectAnswer(platform::ModalResult::OK);
        }
        prompt->clearRecord();
        http.clearRequests();
        form->sbSignAllClick();
        QCOMPARE(prompt->texts(), told);
        // The packets asked for (a request the connection dropped goes out once more).
        QSet<QByteArray> asked;
        for (const testsupport::RecordedRequest& r : http.requests()) {
            if (r.path == "/v3/feed-product-document"_L1)
                asked.insert(r.body);
            QVERIFY2(r.path != "/v3/feed-product"_L1, "the cards read again");
        }
        QCOMPARE(asked.size(), documents);
        QVERIFY(catalogue.uploads().isEmpty());
        QVERIFY(form->pb1->isHidden());
    }

    // The set in the editor saved as a set template, read back with openpyxl: the
    // sheet "Описания наборов" with the set table's titles, the set's own GTIN, name,
    // trademark and bare ten-digit code in the first member's row only, each further
    // member a row of its own; A4 landscape, the company "Textorian".
    void setTemplate_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("code");
        QTest::newRow("toys") << u"toys"_s << u"9503007000"_s;
        QTest::newRow("fluids") << u"autofluids"_s << u"2710198200"_s;
    }
    void setTemplate()
    {
        QFETCH(QString, group);
        QFETCH(QString, code);
        auto form = makeForm(group);
        form->FormShow();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        const QStringList members{u"4600000000031"_s, u"4600000000048"_s, u"4600000000055"_s};
        form->sgNabor->setRowCount(int(members.size()) + 1);
        for (int r = 0; r < members.size(); ++r)
            form->sgNabor->setRows(r + 1, {members[r], QString::number(r + 1), u"Член"_s});
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->mmNK->setPlainText(u" Набор игрушек "_s);
        form->ACcbBrand->setEditText(u"Альфа"_s);
        form->edTNVED->setEditText(code + u": описание"_s);
        // A card table beside, its columns far wider than the set's texts.
        form->sgNK->setColCount(32);
        for (int c = 0; c < 7; ++c)
            form->sgNK->setColWidths(c, 400);
        const QString file = home->file(u"наборы.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveTabNaborClick();
        QCOMPARE(prompt->requests().first().fileName, u"Описание наборов для НК Textorian ИНН "_s + kInn);
        QVERIFY(prompt->texts().isEmpty());
        QString error;
        const QJsonObject book =
            testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = book[u"sheets"_s].toArray().first().toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания наборов"_s);
        QStringList rows;
        for (const QJsonValue& row : sheet[u"rows"_s].toArray()) {
            QStringList cells;
            for (const QJsonValue& v : row.toArray())
                cells << v.toString();
            rows << cells.join(u'|');
        }
        QCOMPARE(rows, (QStringList{u"ГТИН набора|Название набора|Товарный знак|ТН ВЭД|Состав набора|ГТИН в "
                                    u"составе набора|Количество в наборе"_s,
                                    u"4600000000024|Набор игрушек|Альфа|"_s + code + u"||4600000000031|1"_s,
                                    u"|||||4600000000048|2"_s, u"|||||4600000000055|3"_s}));
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
        QCOMPARE(book[u"company"_s].toString(), u"Textorian"_s);
        // Each column as wide as the set's own texts made it (Excel's character units,
        // 7 pixels a character past 5 of padding), the first one 60 pixels.
        const QJsonObject cols = sheet[u"cols"_s].toObject();
        for (int c = 0; c < 7; ++c) {
            const int pixels = c == 0 ? 60 : form->sgTabNabor->ColWidths(c);
            const double width = cols[QString::number(c)].toObject()[u"width"_s].toDouble();
            QVERIFY2(pixels < 300 && qAbs(width - (pixels - 5) / 7.0) < 1.0,
                     qPrintable(u"%1: %2 px, %3"_s.arg(c).arg(pixels).arg(width)));
        }

        // Nothing written without a name or a trademark; a file that cannot be
        // written is told.
        const QString elsewhere = home->file(u"нет такой папки/наборы.xlsx"_s);
        for (const auto& [name, brand, told] :
             {std::tuple{u" "_s, u"Альфа"_s, u"Вы не указали название набора"_s},
              std::tuple{u"Набор игрушек"_s, u" "_s, u"Вы не указали товарный знак набора"_s}}) {
            form->mmNK->setPlainText(name);
            form->ACcbBrand->setEditText(brand);
            prompt->clearRecord();
            form->sbSaveTabNaborClick();
            QCOMPARE(prompt->texts(), QStringList{told});
            QCOMPARE(prompt->requests().size(), 1); // no file asked for
        }
        form->ACcbBrand->setEditText(u"Альфа"_s);
        prompt->clearRecord();
        prompt->expectFile(elsewhere);
        form->sbSaveTabNaborClick();
        QCOMPARE(prompt->texts().size(), 1);
        QVERIFY2(prompt->texts().first().startsWith(u"Ошибка: "_s), qPrintable(prompt->texts().first()));
    }

    // The working table saved as a card workbook and opened again, each form's columns
    // one to one, a date with a time as the catalogue writes it opened as dd.mm.yyyy;
    // a fluid grade keeps its subscript digits both ways.
    void cardWorkbookRoundTrip_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("toys") << u"toys"_s;
        QTest::newRow("fluids") << u"autofluids"_s;
    }
    void cardWorkbookRoundTrip()
    {
        QFETCH(QString, group);
        auto form = makeForm(group);
        table(*form, 2);
        platform::StringGrid& g = *form->sgNK;
        // A grade as the table keeps it, its subscript digits lost to the single-byte
        // text, and the same text in another column.
        if (group == "autofluids"_L1) {
            g.setCells(4, 2, u"М-4з/8-В?Г?"_s);
            g.setCells(10, 2, u"М-4з/8-В?Г?"_s);
        }
        g.setCells(1, 1, u"Имя \"в кавычках\""_s);
        // A declaration's date with a time, as the catalogue gives it, and one as typed.
        g.setCells(21, 1, u"2024-05-17 00:00:00"_s);
        g.setCells(23, 2, u"17.05.2024"_s);
        QList<QStringList> saved;
        for (int r = 0; r < g.RowCount(); ++r)
            saved << g.Rows(r);
        g.setColWidths(13, -1);
        const QString file = home->file(u"карточки.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveXlsxClick();
        QCOMPARE(prompt->requests().last().fileName, u"Описание товаров для НК Textorian ИНН "_s + kInn);
        QString error;
        const QJsonObject book =
            testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = book[u"sheets"_s].toArray().first().toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Описания товаров"_s);
        QCOMPARE(book[u"company"_s].toString(), u"Textorian"_s);
        const QJsonArray rows = sheet[u"rows"_s].toArray();
        QCOMPARE(rows.size(), 3);
        // The grade with its digits in the workbook, in its own column only; the
        // table as it was.
        const bool fluids = group == "autofluids"_L1;
        QCOMPARE(rows[2].toArray().at(4).toString(), fluids ? u"М-4з/8-В₂Г₁"_s : saved[2].at(4));
        QCOMPARE(rows[2].toArray().at(10).toString(), saved[2].at(10));
        QCOMPARE(g.Rows(2), saved[2]);
        // Titles bold and centred without a frame, data framed thin; A4 landscape; each
        // column as wide as on screen, a column out of sight hidden.
        QCOMPARE(sheet[u"a1"_s].toObject()[u"bold"_s].toBool(), true);
        QCOMPARE(sheet[u"a1"_s].toObject()[u"centre"_s].toBool(), true);
        QCOMPARE(sheet[u"a1"_s].toObject()[u"border"_s].toArray(), (QJsonArray{{}, {}, {}, {}}));
        QCOMPARE(sheet[u"b2"_s].toObject()[u"bold"_s].toBool(), false);
        QCOMPARE(sheet[u"b2"_s].toObject()[u"border"_s].toArray(),
                 (QJsonArray{u"thin"_s, u"thin"_s, u"thin"_s, u"thin"_s}));
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(sheet[u"orientation"_s].toString(), u"landscape"_s);
        const QJsonObject cols = sheet[u"cols"_s].toObject();
        QCOMPARE(cols[u"13"_s].toObject()[u"hidden"_s].toBool(), true);
        for (int c : {1, 2, 14}) {
            const QJsonObject col = cols[QString::number(c)].toObject();
            QVERIFY(!col[u"hidden"_s].toBool());
            QVERIFY2(qAbs(col[u"width"_s].toDouble() - (g.ColWidths(c) - 5) / 7.0) < 1.0,
                     qPrintable(u"%1: %2 px"_s.arg(c).arg(g.ColWidths(c))));
        }
        g.setRowCount(1);
        g.setColCount(1);
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        saved[1][21] = u"17.05.2024"_s;
        // The sheet ends at its last column that holds a text.
        for (int r = 0; r < saved.size(); ++r) {
            QStringList opened = g.Rows(r);
            QVERIFY(opened.size() >= 30);
            opened.resize(saved[r].size());
            QCOMPARE(opened, saved[r]);
        }
    }

    // "РЕКВИЗИТЫ": the listed cards read again, each into its row of the working
    // layout by its id (the attributes each form knows, the country's long Chinese
    // name as the list's "КИТАЙ", the permit's date turned round), and the table
    // appended to the GTIN list file in windows-1251 under each form's header: the
    // GTIN padded to 14, a double quote as "&quot;", the own kind where the kind is
    // not listed. A card the catalogue did not give back writes no line.
    void ownCardExport_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QByteArray>("attrs");  // the card's good_attrs
        QTest::addColumn<QStringList>("cells"); // "col=value" of the read row
        QTest::addColumn<QString>("lines");     // the file as written
        using oj = nlohmann::ordered_json;
        const auto attr = [](const char* id, const char* value, const char* type = nullptr) {
            oj a{{"attr_id", id}, {"attr_value", value}};
            if (type)
                a["attr_value_type"] = type;
            return a;
        };
        const oj permits = oj::array({attr("2630", "кнр (Китайская Народная Республика)"),
                                      attr("23557", "ДС-1:::2023-04-05"), attr("23561", "СС-1"),
                                      attr("2503", "ООО \"Завод\"")});
        oj toyAttrs =
            oj::array({attr("12", "НЕТ В СПРАВОЧНИКЕ"), attr("23828", "ЮЛА"), attr("13914", "A-1", "Артикул"),
                       attr("2477", "ПЛАСТМАССА"), attr("23823", "ОТ 3 ЛЕТ"), attr("23513", "СРОК СЛУЖБЫ"),
                       attr("23515", "2", "г; лет"), attr("13933", "9503002100"),
                       attr("3961", "32.40.31.110"), attr("15453", "ЗАВОДНОЙ")});
        oj fluidAttrs = oj::array(
            {attr("3959", "2710"), attr("12", "МАСЛО МОТОРНОЕ"), attr("15837", "М-10Г2к"),
             attr("15448", "4", "л"), attr("2710", "КАНИСТРА"), attr("2713", "ПЛАСТИК"),
             attr("2673", "ДЛЯ ДВИГАТЕЛЕЙ"), attr("2483", "масло \"база\""), attr("13933", "2710198200"),
             attr("3961", "19.20.29.110"), attr("13796", "НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ")});
        for (const oj& a : permits) {
            toyAttrs.push_back(a);
            fluidAttrs.push_back(a);
        }
        QTest::newRow("toys")
            << u"toys"_s << QByteArray::fromStdString(toyAttrs.dump())
            << QStringList{u"0=9503"_s,
                           u"1=Юла \"Вихрь\""_s,
                           u"3=НЕТ В СПРАВОЧНИКЕ"_s,
                           u"4=Артикул"_s,
                           u"5=A-1"_s,
                           u"9=г; лет"_s,
                           u"10=2"_s,
                           u"14=04600000000017"_s,
                           u"15=Единица товара"_s,
                           u"16=CN"_s,
                           u"17=Мягкие игрушки"_s,
                           u"20=ДС-1"_s,
                           u"21=05.04.2023"_s,
                           u"22="_s,
                           u"25=ООО \"Завод\""_s,
                           u"28=ЮЛА"_s,
                           u"29=501"_s,
                           u"30=Опубликована"_s}
            << u"№;GTIN;\"Наименование товара\";Бренд;\"Вид товара\";Артикул/Модель;\"Возраст ребенка\";"
               u"\"Привод в движение\";\"Срок службы\";\"Материал изделия\";\"ТН ВЭД\";ОКПД2;Страна;Country;"
               u"\"ИНН произв.\";Статус;\"Тип карточки\";;;;;;;;;;;;;\r\n"
               u"0;04600000000017;\"Юла &quot;Вихрь&quot;\";\"Альфа\";\"ЮЛА\";\"A-1\";\"ОТ 3 "
               u"ЛЕТ\";\"ЗАВОДНОЙ\";"
               u"\"2 г; лет\";\"ПЛАСТМАССА\";9503002100;32.40.31.110;\"156: КИТАЙ (CN|CHN)\";CN;7707083893;"
               u"\"Опубликована\";\"Единица товара\";\r\n"_s;
        QTest::newRow("fluids")
            << u"autofluids"_s << QByteArray::fromStdString(fluidAttrs.dump())
            << QStringList{u"0=2710"_s,
                           u"4=М-10Г2к"_s,
                           u"5=4"_s,
                           u"6=л"_s,
                           u"10=масло \"база\""_s,
                           u"13=НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"_s,
                           u"14=04600000000017"_s,
                           u"16=CN"_s,
                           u"20=ДС-1"_s,
                           u"21=05.04.2023"_s,
                           u"29=501"_s,
                           u"30=Опубликована"_s}
            << u"№;GTIN;\"Наименование товара\";Бренд;\"Вид товара\";\"Марка продукции\";\"Объем, вес\";"
               u"\"Тип упаковки\";\"Материал упаковки\";Назначение;\"Состав продукта\";\"ТН ВЭД\";\"Гр.ТН "
               u"ВЭД\";"
               u"ОКПД2;Подакцизность;Страна;Country;\"ИНН произв.\";Статус;\"Тип карточки\";;;;;;;;;;\r\n"
               u"0;04600000000017;\"Юла &quot;Вихрь&quot;\";\"Альфа\";\"МАСЛО МОТОРНОЕ\";\"М-10Г2к\";\"4 л\";"
               u"\"КАНИСТРА\";\"ПЛАСТИК\";\"ДЛЯ ДВИГАТЕЛЕЙ\";\"масло &quot;база&quot;\";2710198200;2710;"
               u"19.20.29.110;\"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ\";\"156: КИТАЙ (CN|CHN)\";CN;7707083893;"
               u"\"Опубликована\";\"Единица товара\";\r\n"_s;
    }
    void ownCardExport()
    {
        QFETCH(QString, group);
        QFETCH(QByteArray, attrs);
        QFETCH(QStringList, cells);
        QFETCH(QString, lines);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        using oj = nlohmann::ordered_json;
        catalogue.store().add(
            oj{{"good_id", 501},
               {"good_name", "Юла \"Вихрь\""},
               {"brand_name", "Альфа"},
               {"good_status", "published"},
               {"is_set", false},
               {"is_kit", false},
               {"is_tech_gtin", false},
               {"identified_by", oj::array({oj{{"type", "gtin"},
                                               {"value", "04600000000017"},
                                               {"level", "trade-unit"},
                                               {"multiplier", 1}}})},
               {"categories", oj::array({oj{{"cat_id", 1}, {"cat_name", "30776"}},
                                         oj{{"cat_id", 2}, {"cat_name", "Мягкие игрушки"}}})},
               {"good_attrs", oj::parse(attrs.toStdString())}});
        Shoes::KodTG = group;
        auto form = makeForm(group);
        form->ModeNK = u"AL"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(9);
        g.setRowCount(3);
        g.setRows(1, {u"1"_s, u"04600000000017"_s, u"Юла"_s, u"Альфа"_s, u"Опубликована"_s, u"Опубликована"_s,
                      u"501"_s});
        // Another producer's card: the catalogue does not give it back.
        g.setRows(2, {u"2"_s, u"04600000000024"_s, u"Мяч"_s, u"Бета"_s, u"Опубликована"_s, u"Опубликована"_s,
                      u"502"_s});
        form->sbRekClick();
        QCOMPARE(form->ModeNK, u"TK"_s);
        // The working layout of each form.
        QCOMPARE(g.ColCount(), group == "toys"_L1 ? 32 : 38);
        for (const QString& c : cells) {
            const qsizetype at = c.indexOf(u'=');
            QCOMPARE(g.Cells(c.left(at).toInt(), 1), c.mid(at + 1));
        }
        QFile file(home->file(u"Gtin_%1_%2.txt"_s.arg(group, kInn)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), platform::toCp1251(lines));
    }
    // "Заполнить таблицу данными из ГС1" with each form's columns: codes of 18
    // characters give no key, a marking code and a bare GTIN give theirs; portions of
    // two keys, the public cards asked for a portion the own-card request refused, the
    // key still without a card asked again alone; each attribute in its column under
    // its label field's tag, permits as number and date, the bare GTIN's row rewritten.
    void codeGridFill_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("titles"); // "main-grid column=title"
        QTest::addColumn<QStringList>("cells");  // "main-grid column=value" of the marking code's row
        QTest::newRow("toys") << u"toys"_s << QStringList{u"5=Наименование [Pr3]"_s, u"8=Тип [Pr6]"_s,
                                                          u"9=Артикул [Pr7]"_s,      u"13=Тип [Pr11]"_s,
                                                          u"29=Дата ДС [Pr27]"_s,    u"33=Объём [Pr31]"_s,
                                                          u"34=Тип [Pr32]"_s,        u"37=Цвет [Pr35]"_s,
                                                          u"95=Тип карточки"_s}
                              << QStringList{u"4=4600000000017"_s,
                                             u"5=Юла"_s,
                                             u"7=КУКЛА"_s,
                                             u"8=Артикул"_s,
                                             u"9=A-1"_s,
                                             u"13=г; лет"_s,
                                             u"14=2"_s,
                                             u"28=ДС-1"_s,
                                             u"29=17.05.2023"_s,
                                             u"33=4"_s,
                                             u"34=л"_s,
                                             u"37=синий"_s,
                                             u"95=Единица товара"_s};
        QTest::newRow("fluids")
            << u"autofluids"_s
            << QStringList{u"5=Наименование [Pr3]"_s, u"10=ЕИ [Pr8]"_s,    u"24=ЕИ [Pr22]"_s,
                           u"29=Дата ДС [Pr27]"_s,    u"32=Цвет [Pr30]"_s, u"34=Артикул [Pr32]"_s}
            << QStringList{
                   u"4=4600000000017"_s, u"7=КУКЛА"_s, u"9=4"_s,           u"10=л"_s,     u"23=5"_s,
                   u"24=кг"_s,           u"28=ДС-1"_s, u"29=17.05.2023"_s, u"32=синий"_s, u"34=A-1"_s};
    }
    void codeGridFill()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, cells);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        using oj = nlohmann::ordered_json;
        const auto card = [](const char* gtin, const char* name) {
            const auto attr = [](const char* id, const char* attrName, const char* value,
                                 const char* type = nullptr) {
                oj a{{"attr_id", id}, {"attr_name", attrName}, {"attr_value", value}};
                if (type)
                    a["attr_value_type"] = type;
                return a;
            };
            return oj{
                {"good_id", 501},
                {"good_name", name},
                {"brand_name", "Альфа"},
                {"good_status", "published"},
                {"identified_by", oj::array({oj{{"type", "gtin"}, {"value", gtin}}})},
                {"good_attrs",
                 oj::array({attr("12", "Вид", "КУКЛА"), attr("13914", "Артикул", "A-1", "Артикул"),
                            attr("23515", "Срок", "2", "г; лет"), attr("15448", "Объём", "4", "л"),
                            attr("2440", "Вес", "5", "кг"), attr("23557", "Декларация", "ДС-1:::2023-05-17"),
                            attr("2478", "Цвет", "синий")})}};
        };
        catalogue.store().add(card("04600000000017", "Юла"));
        catalogue.store().add(card("04600000000024", "Мяч"), false);
        platform::StringGrid sgKod, sgKodZ;
        const QStringList codes{u"0104600000000017215abcdefghijkl"_s, u"046000000000000017"_s,
                                u"4600000000024"_s, u"04600000000031"_s};
        sgKod.setColCount(3);
        sgKod.setRowCount(int(codes.size()));
        for (int r = 0; r < codes.size(); ++r)
            sgKod.setRows(r, {QString::number(r + 1), codes[r], u"x"_s});
        sgKodZ.setColCount(3);
        sgKodZ.setRowCount(1);
        auto form = makeForm(group);
        NkAttributeFetch::Target target;
        target.sgKod = &sgKod;
        target.sgKodZ = &sgKodZ;
        target.portion = 2;
        target.token = u"operator-token"_s;
        NkAttributeFetch::GetAllRekvizitGS(form->profile(), target);
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http.requests())
            asked << r.path + u' ' + r.param(u"gtins"_s);
        QCOMPARE(asked,
                 (QStringList{u"/v3/feed-product 4600000000017;4600000000024"_s,
                              u"/v3/product 4600000000017;4600000000024"_s,
                              u"/v3/feed-product 4600000000031"_s, u"/v3/feed-product 4600000000031"_s}));
        for (const QString& t : titles) {
            const qsizetype at = t.indexOf(u'=');
            QCOMPARE(sgKodZ.Cells(t.left(at).toInt(), 0), t.mid(at + 1));
        }
        for (const QString& c : cells) {
            const qsizetype at = c.indexOf(u'=');
            QCOMPARE(sgKod.Cells(c.left(at).toInt(), 0), c.mid(at + 1));
        }
        // The SSCC and the unknown GTIN get nothing; the bare GTIN's row is rewritten.
        QVERIFY(sgKod.Cells(5, 1).isEmpty());
        QVERIFY(sgKod.Cells(5, 3).isEmpty());
        QCOMPARE(sgKod.Rows(2).mid(0, 6),
                 (QStringList{u"x"_s, u"4600000000024"_s, u"Мяч"_s, QString(), u"46"_s, u"Мяч"_s}));
        QCOMPARE(sgKodZ.Rows(0).mid(0, 5), (QStringList{u"Количество"_s, u"GTIN"_s, u"Наименование товара"_s,
                                                        u"ИНН Владельца"_s, u"Фильтр"_s}));
        QCOMPARE(prompt->texts(),
                 QStringList{
                     u"Не удалось получить данные для всех кодов. Всего 2 шт\r\nПроверьте данные в таблице, "
                     u"если печатаете этикетки"_s});
    }
    // A portion the catalogue refuses leaves its rows as listed and writes no line for
    // them; the refusal is told once, with the catalogue's words and the GTINs it
    // concerned.
    void ownCardExportFailedPortion()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.failCardsOf(u"04600000000017"_s, 500);
        Shoes::KodTG = u"toys"_s;
        auto form = makeForm(u"toys"_s);
        form->ModeNK = u"AL"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(9);
        g.setRowCount(2);
        g.setRows(1, {u"1"_s, u"04600000000017"_s, u"Юла"_s, u"Альфа"_s, u"Опубликована"_s, u"Опубликована"_s,
                      u"501"_s});
        form->sbRekClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Реквизиты получены не для всех карточек: 0 из 1\r\nНе получены:\r\n"
                             u"(500) Внутренняя ошибка сервера:\r\n04600000000017"_s});
        QVERIFY(g.Cells(14, 1).isEmpty());
        QFile file(home->file(u"Gtin_toys_%1.txt"_s.arg(kInn)));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count('\n'), 1); // the header alone
    }

    // "Подписать" on one listed card: its document asked with the token alone (the
    // API key set) and a line break after the body, signed over the bytes as handed
    // out and published; a refusal, the catalogue's errors and an unreadable answer
    // each told, an answer without documents or errors told nothing. Only the fluid
    // form logs the exchange.
    void oneCardSigning_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("answer"); // what the document request gets
        QTest::addColumn<QStringList>("told");
        const QStringList errors{
            u"Ошибки при подписании карточек: \r\nКарточка в архиве\r\nНет доверенности\r\n"_s};
        const QStringList refused{u"Ошибка (500) Внутренняя ошибка сервера"_s};
        const QStringList unreadable{u"Произошла ошибка при разборе ответа. Попробуйте позже."_s};
        for (const auto& [group, heading] :
             {std::pair{u"toys"_s, u"9503"_s}, std::pair{u"autofluids"_s, u"2710"_s}}) {
            const QString published =
                group == "toys"_L1
                    ? u"Карточки успешно опубликованы, подписаны [\"100000\"]\r\n, с ошибками []"_s
                    : u"Карточки \"100000\" успешно подписаны и опубликованы"_s;
            const auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(group + u' ' + QLatin1StringView(name)));
            };
            *row("signed") << group << heading << u"documents"_s << QStringList{published};
            *row("errors") << group << heading << u"errors"_s << errors;
            *row("refused") << group << heading << u"refused"_s << refused;
            *row("no documents") << group << heading << u"nothing"_s << QStringList{};
            *row("unreadable") << group << heading << u"unreadable"_s << unreadable;
        }
    }
    void oneCardSigning()
    {
        QFETCH(QString, group);
        QFETCH(QString, heading);
        QFETCH(QString, answer);
        QFETCH(QStringList, told);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        testsupport::ThrowawaySigner signer(home->file(u"signer"_s));
        QVERIFY2(signer.isValid(), qPrintable(signer.error()));
        auto form = makeForm(group);
        form->FormActivate();
        form->host.sign = [&signer](const QByteArray& data) { return signer.sign(data, false); };
        catalogue.setApiKey(u"key-1"_s);
        form->ApiKeyGS = u"key-1"_s;
        catalogue.setListed(FakeCatalogue::goodsOfCodes({heading}, 1));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        if (answer == "errors"_L1)
            http.replyJson(u"POST"_s, u"/v3/feed-product-document"_s,
                           json{{"result",
                                 {{"xmls", json::array()},
                                  {"errors", json::array({json{{"message", "Карточка в архиве"}},
                                                          json{{"message", "Нет доверенности"}}})}}}});
        else if (answer == "refused"_L1)
            catalogue.failDocuments(1, 500);
        else if (answer == "nothing"_L1)
            catalogue.failDocuments(1, 200);
        else if (answer == "unreadable"_L1)
            http.reply(u"POST"_s, u"/v3/feed-product-document"_s, 200, "<html>");
        form->sgNK->setRow(1);
        prompt->clearRecord();
        http.clearRequests();
        SUZ_Unit::setLogEnabled(true);
        // The card menu's "Подписать", by each form's name of it.
        QAction* sign = form->pmNK->findChild<QAction*>(group == "toys"_L1 ? u"N4"_s : u"nPubKart"_s);
        QVERIFY(sign);
        QCOMPARE(sign->text(), u"Подписать"_s);
        sign->trigger();
        SUZ_Unit::setLogEnabled(false);
        QCOMPARE(prompt->texts(), told);
        const testsupport::RecordedRequest asked = http.requests().first();
        QCOMPARE(asked.path, u"/v3/feed-product-document"_s);
        QCOMPARE(asked.body, "{\"gtins\":[\"" + form->sgNK->Cells(1, 1).toUtf8() +
                                 "\"],\"publicationAgreement\":true}\r\n");
        QVERIFY(asked.hasHeader("Authorization"));
        QCOMPARE(asked.param(u"apikey"_s), QString());
        const bool logged =
            platform::fromCp1251(home->read(u"GridLog.txt"_s)).contains(u"/v3/feed-product-document"_s);
        QCOMPARE(logged, group == "autofluids"_L1);
        if (answer != "documents"_L1) {
            QVERIFY(catalogue.uploads().isEmpty());
            return;
        }
        QCOMPARE(catalogue.signaturesVerified(), 1);
        const json first = json::parse(catalogue.uploads().first().toStdString()).at(0);
        const QByteArray xml =
            QByteArray::fromBase64(QByteArray::fromStdString(first["base64Xml"].get<std::string>()));
        // The Cyrillic text in the catalogue's own UTF-8 bytes.
        QCOMPARE(xml, catalogue.documentOf(u"100000"_s));
        QVERIFY(xml.contains(u"Состав"_s.toUtf8()));
    }

    // "Подписать все карточки": the bar counts the waiting rows (toys those that say
    // exactly so, fluids every row holding the status), all of them signed; the
    // results window keeps the lines of earlier runs.
    void signingRunBarAndResults_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("lines"); // of the results window after the run
        // The toys' packet line tells the errors on a line of its own.
        QTest::newRow("toys") << u"toys"_s << u"9503"_s << 2 << 3;
        QTest::newRow("fluids") << u"autofluids"_s << u"2710"_s << 3 << 2;
    }
    void signingRunBarAndResults()
    {
        QFETCH(QString, group);
        QFETCH(QString, heading);
        QFETCH(int, maximum);
        QFETCH(int, lines);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        testsupport::ThrowawaySigner signer(home->file(u"signer"_s));
        QVERIFY2(signer.isValid(), qPrintable(signer.error()));
        auto form = makeForm(group);
        form->FormActivate();
        form->host.sign = [&signer](const QByteArray& data) { return signer.sign(data, false); };
        catalogue.setListed(FakeCatalogue::goodsOfCodes({heading}, 3));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 4);
        // A status that holds the waiting words among others.
        const int col = form->profile().statusColumn;
        for (platform::StringGrid* g : {form->sgNK, form->sgNkShad})
            g->setCells(col, 3, g->Cells(col, 3) + u" (повторно)"_s);
        form->mmErr->setPlainText(u"Прежний запуск"_s);
        prompt->clearRecord();
        // The bar as the run has it while signing (the attribute request after the run
        // sets its own).
        int started = -1;
        form->host.sign = [&](const QByteArray& data) {
            if (started < 0)
                started = form->pb1->maximum();
            return signer.sign(data, false);
        };
        form->sbSignAllClick();
        QCOMPARE(started, maximum);
        QCOMPARE(catalogue.signaturesVerified(), 3);
        QVERIFY(prompt->texts().contains(u"Все карточки успешно подписаны"_s));
        const QStringList shown = form->mmErr->toPlainText().split(u'\n');
        QCOMPARE(shown.size(), lines);
        QCOMPARE(shown.first(), u"Прежний запуск"_s);
    }

    // "РЕКВИЗИТЫ" in the fluid form first takes out the packaging levels added by hand
    // (the catalogue's stay); the toy form leaves them.
    void rekvizityAndAddedLevels_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("levels"); // rows of the packaging table after
        QTest::newRow("toys") << u"toys"_s << 3;
        QTest::newRow("fluids") << u"autofluids"_s << 2;
    }
    void rekvizityAndAddedLevels()
    {
        QFETCH(QString, group);
        QFETCH(int, levels);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        Shoes::KodTG = group;
        auto form = makeForm(group);
        platform::StringGrid& upak = *form->sgUpak;
        upak.setColCount(6);
        upak.setRowCount(3);
        upak.setRows(1, {u"04600000000017"_s, u"1"_s, u"Потребительская"_s, u"Юла"_s, {}, {}});
        upak.setRows(
            2, {u"14600000000014"_s, u"6"_s, u"Групповая"_s, u"Юла 6Х"_s, u"04600000000017"_s, u"Новая"_s});
        form->ModeNK = u"AL"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(9);
        g.setRowCount(2);
        g.setRows(1, {u"1"_s, u"04600000000017"_s, u"Юла"_s, u"Альфа"_s, u"Опубликована"_s, u"Опубликована"_s,
                      u"501"_s});
        form->sbRekClick();
        QCOMPARE(upak.RowCount(), levels);
        QCOMPARE(upak.Cells(0, 1), u"04600000000017"_s);
    }

    // The toy form opens a set workbook as its set table; the fluid form, which has
    // none, as a working table.
    void setWorkbookOpened_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("toys") << u"toys"_s << u"NABOR"_s << 4 << 7;
        QTest::newRow("fluids") << u"autofluids"_s << u"TK"_s << 2 << 7;
    }
    void setWorkbookOpened()
    {
        QFETCH(QString, group);
        QFETCH(QString, mode);
        QFETCH(int, rows);
        QFETCH(int, columns);
        auto form = makeForm(group);
        form->FormShow();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        form->sgNabor->setRowCount(4);
        for (int r = 1; r <= 3; ++r)
            form->sgNabor->setRows(r,
                                   {u"460000000003"_s + QString::number(r), QString::number(r), u"Член"_s});
        form->mmNK->setPlainText(u"Набор игрушек"_s);
        form->ACcbBrand->setEditText(u"Альфа"_s);
        const QString file = home->file(u"наборы.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveTabNaborClick();
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        QCOMPARE(form->ModeNK, mode);
        QCOMPARE(form->sgNK->RowCount(), rows);
        QCOMPARE(form->sgNK->ColCount(), columns);
        QCOMPARE(form->sgNK->Cells(1, 1), u"Набор игрушек"_s);
        QCOMPARE(form->lbItog->text(), QString::number(mode == "NABOR"_L1 ? 1 : rows - 1));
    }

    // The card list saved as an order list, read back with openpyxl: "Кол-во" left
    // empty and 40 wide, each GTIN after a "0", the names beside; a file that cannot
    // be written is told.
    void orderListWorkbook()
    {
        auto form = makeForm(u"toys"_s);
        form->ModeNK = u"AL"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(9);
        g.setRowCount(3);
        g.setRows(0, form->profile().layouts.value(u"AL"_s).titles);
        g.setRows(1, {u"1"_s, u"4600000000017"_s, u"Юла"_s, u"Альфа"_s});
        g.setRows(2, {u"2"_s, u"4600000000024"_s, u"Мяч"_s, u"Альфа"_s});
        const QString file = home->file(u"заказ.xlsx"_s);
        prompt->expectFile(file);
        form->sbSaveXlsxClick();
        QCOMPARE(prompt->requests().last().fileName, u"Описание Gtin для заказов Textorian ИНН "_s + kInn);
        QString error;
        const QJsonObject book =
            testsupport::runPythonJson(u"xlsx/read_workbook.py"_s, {file}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject sheet = book[u"sheets"_s].toArray().first().toObject();
        QCOMPARE(sheet[u"title"_s].toString(), u"Gtin для заказов"_s);
        QStringList rows;
        for (const QJsonValue& row : sheet[u"rows"_s].toArray()) {
            QStringList cells;
            for (const QJsonValue& v : row.toArray())
                cells << v.toString();
            rows << cells.join(u'|');
        }
        QCOMPARE(rows, (QStringList{u"Кол-во|"_s + g.Cells(1, 0) + u'|' + g.Cells(2, 0),
                                    u"|04600000000017|Юла"_s, u"|04600000000024|Мяч"_s}));
        // 40 pixels in Excel's character units.
        const double width = sheet[u"cols"_s].toObject()[u"0"_s].toObject()[u"width"_s].toDouble();
        QVERIFY2(width > 5.0 && width < 6.4, qPrintable(QString::number(width)));
        QVERIFY(sheet[u"a1"_s].toObject()[u"bold"_s].toBool());
        QCOMPARE(sheet[u"paper"_s].toInt(), 9);
        QCOMPARE(book[u"company"_s].toString(), u"Textorian"_s);

        prompt->clearRecord();
        prompt->expectFile(home->file(u"нет такой папки/заказ.xlsx"_s));
        form->sbSaveXlsxClick();
        QCOMPARE(prompt->texts().size(), 1);
        QVERIFY2(prompt->texts().first().startsWith(u"Ошибка: "_s), qPrintable(prompt->texts().first()));
    }

    // "Обновить данные в выбранной строке": a row loaded into the editors, the editors
    // changed, the row corrected. Toys: the drive only for its six codes, the documents
    // only with the additional requisites ticked, a country typed by hand refused with
    // its cell kept; fluids: the antifreeze box's grade for 3820, the oil grade else,
    // the country of the first page whether or not the optional requisites are ticked,
    // those only where the editors give them.
    void correctRow_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("changes"); // editors after the row was loaded
        QTest::addColumn<QStringList>("cells");   // "col=value" of the corrected row
        QTest::addColumn<QStringList>("told");
        const QStringList countryWarning{
            u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка."_s};
        QTest::newRow("toys: code with a drive")
            << u"toys"_s << QStringList{u"edTNVED=9503004100"_s, u"acPrivod=ЗАВОДНОЙ"_s, u"edArtikul=B-7"_s}
            << QStringList{u"5=B-7"_s, u"11=9503004100"_s, u"13=ЗАВОДНОЙ"_s} << QStringList{};
        QTest::newRow("toys: code without a drive")
            << u"toys"_s << QStringList{u"edTNVED=9503007000"_s, u"acPrivod=ЗАВОДНОЙ"_s}
            << QStringList{u"11=9503007000"_s, u"13="_s} << QStringList{};
        QTest::newRow("toys: requisites unticked")
            << u"toys"_s << QStringList{u"cbNotMandat=[ ]"_s, u"edDS=ДС-2"_s, u"edProduser=ООО Новый"_s}
            << QStringList{u"20=ДС-0"_s, u"25=ООО Было"_s} << QStringList{};
        QTest::newRow("toys: country typed")
            << u"toys"_s << QStringList{u"ACcbCountry=Китай"_s, u"edArtikul=B-7"_s}
            << QStringList{u"5=B-7"_s, u"16=CN"_s} << countryWarning;
        QTest::newRow("toys: country emptied")
            << u"toys"_s << QStringList{u"ACcbCountry="_s} << QStringList{u"16="_s} << QStringList{};
        QTest::newRow("fluids: antifreeze")
            << u"autofluids"_s << QStringList{u"edTNVED=3820000000"_s, u"acbAntifriz=G12"_s}
            << QStringList{u"0=3820"_s, u"4=G12"_s, u"11=3820000000"_s} << QStringList{};
        QTest::newRow("fluids: oil grade")
            << u"autofluids"_s << QStringList{u"edTNVED=2710198200"_s, u"accbSyrie=М-8-В"_s}
            << QStringList{u"0=2710"_s, u"4=М-8-В"_s} << QStringList{};
        QTest::newRow("fluids: requisites given")
            << u"autofluids"_s
            << QStringList{u"cbNotMandat=[x]"_s, u"edProduser="_s, u"edImporter=ООО Ввоз"_s}
            << QStringList{u"25=ООО Было"_s, u"26=ООО Ввоз"_s} << QStringList{};
        QTest::newRow("fluids: country typed")
            << u"autofluids"_s << QStringList{u"cbNotMandat=[x]"_s, u"ACcbCountry=Китай"_s}
            << QStringList{u"16=RU"_s} << countryWarning;
        QTest::newRow("fluids: requisites unticked")
            << u"autofluids"_s
            << QStringList{u"cbNotMandat=[ ]"_s, u"ACcbCountry=156: КИТАЙ (CN|CHN)"_s,
                           u"edProduser=ООО Новый"_s}
            << QStringList{u"16=CN"_s, u"25=ООО Было"_s} << QStringList{};
    }
    void correctRow()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, told);
        auto form = makeForm(group);
        form->FormShow();
        table(*form, 1);
        platform::StringGrid& g = *form->sgNK;
        change(g, 1,
               {u"13="_s + (group == "toys"_L1 ? u"ЗАВОДНОЙ"_s : g.Cells(13, 1)), u"20=ДС-0"_s,
                u"25=ООО Было"_s});
        g.setRow(1);
        form->sgNKClick();
        fill(*form, changes);
        prompt->clearRecord();
        form->sbCorrectClick();
        QCOMPARE(prompt->texts(), told);
        for (const QString& c : cells) {
            const qsizetype at = c.indexOf(u'=');
            QCOMPARE(g.Cells(c.left(at).toInt(), 1), c.mid(at + 1));
        }
    }

    // The set member grid's width rule: the editor as wide as the three columns and
    // 20 more, at least each form's least width, and back to it when the set is emptied.
    void setMembersWidth_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("least");
        QTest::newRow("toys") << u"toys"_s << 468;
        QTest::newRow("fluids") << u"autofluids"_s << 460;
    }
    void setMembersWidth()
    {
        QFETCH(QString, group);
        QFETCH(int, least);
        auto form = makeForm(group);
        form->FormShow();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        form->ModeNK = u"AL"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(9);
        g.setRowCount(2);
        g.setRows(1, {u"1"_s, u"04600000000017"_s, u"Короткое"_s});
        g.setRow(1);
        form->nAddNaborClick();
        // Beside the toy form's splitter the rule gives the editor's least width.
        QCOMPARE(form->PageControl1->minimumWidth(), least);
        g.setRows(1, {u"1"_s, u"04600000000024"_s, QString(30, u'Ш')});
        form->nAddNaborClick();
        const platform::StringGrid& members = *form->sgNabor;
        const auto sum = [&] { return members.ColWidths(0) + members.ColWidths(1) + members.ColWidths(2); };
        QVERIFY(sum() + 20 > least);
        QCOMPARE(form->PageControl1->minimumWidth(), sum() + 20);
        // A name far longer: the window still fits a 1280-wide screen, the members
        // scrolling.
        g.setRows(1, {u"1"_s, u"04600000000031"_s, QString(200, u'Ш')});
        form->nAddNaborClick();
        QVERIFY(sum() + 20 > 1280);
        QVERIFY2(form->minimumSizeHint().width() <= 1280,
                 qPrintable(QString::number(form->minimumSizeHint().width())));
        form->resize(1280, 900);
        QCOMPARE(form->width(), 1280);
        QVERIFY(form->PageControl1->width() >= least);
        testsupport::screenshot(form.get(), group + u"_setmembers.png"_s);
        form->sbClearNaborClick();
        QCOMPARE(form->PageControl1->minimumWidth(), least);
    }

    // A refused portion of the attribute fetch, told as each form tells it: the toys'
    // own words for cards not found, with the portion's GTINs; the fluids' the
    // catalogue's messages; the closing portion in those messages in both. The bar
    // counts portions of the portion size in the toy form, of 25 in the fluid form.
    void codeGridFillRefusals_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("first"); // the question at the refused portion
        QTest::addColumn<int>("maximum");
        QTest::newRow("toys") << u"toys"_s
                              << u"ОШИБКА (404). Карточки не найдены в национальном каталоге\r\n\r\n"
                                 u"4600000000017;4600000000024\r\n\r\nПродолжить заполнение?"_s
                              << 2;
        QTest::newRow("fluids")
            << u"autofluids"_s
            << u"ОШИБКА (404)!\r\nВнутренняя ошибка сервера\r\n\r\nПродолжить заполнение?"_s << 1;
    }
    void codeGridFillRefusals()
    {
        QFETCH(QString, group);
        QFETCH(QString, first);
        QFETCH(int, maximum);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        for (const char* gtin : {"04600000000024", "04600000000031"})
            catalogue.store().add(
                json{{"good_id", 501},
                     {"good_name", "Юла"},
                     {"brand_name", "Альфа"},
                     {"good_status", "published"},
                     {"identified_by", json::array({json{{"type", "gtin"}, {"value", gtin}}})}});
        catalogue.failCardsOf(u"04600000000017"_s, 404);
        platform::StringGrid sgKod, sgKodZ;
        sgKod.setColCount(3);
        sgKod.setRowCount(3);
        for (int r = 0; r < 3; ++r)
            sgKod.setRows(r, {QString::number(r + 1),
                              u"01046000000000"_s + QString::number(17 + 7 * r) + u"215abcdefghijkl"_s});
        sgKodZ.setColCount(3);
        sgKodZ.setRowCount(1);
        auto form = makeForm(group);
        QProgressBar bar;
        int firstMaximum = -1;
        NkAttributeFetch::Target target;
        target.sgKod = &sgKod;
        target.sgKodZ = &sgKodZ;
        target.progress = &bar;
        target.portion = 2;
        target.request = [&](const QString& list, bool own) {
            if (firstMaximum < 0)
                firstMaximum = bar.maximum();
            return NK_ALL::RequestCardsByGtins(list, own, u"operator-token"_s);
        };
        prompt->expectAnswer(platform::ModalResult::Yes);
        NkAttributeFetch::GetAllRekvizitGS(form->profile(), target);
        QCOMPARE(firstMaximum, maximum);
        QCOMPARE(prompt->texts(),
                 (QStringList{first, u"ОШИБКА (404)!\r\nВнутренняя ошибка сервера\r\n"_s,
                              u"Не удалось получить данные для всех кодов. Всего 2 шт\r\nПроверьте данные в "
                              u"таблице, если печатаете этикетки"_s}));
        QCOMPARE(sgKod.Cells(5, 2), u"Юла"_s);
    }

    // With the participant's key both forms send the working table's feed with the key
    // in place of the operator's token, as their generation of GTINs does.
    void tableFeedCarriesTheKey_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("toys") << u"toys"_s;
        QTest::newRow("fluids") << u"autofluids"_s;
    }
    void tableFeedCarriesTheKey()
    {
        QFETCH(QString, group);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.setApiKey(u"key-1"_s);
        auto form = makeForm(group);
        form->ApiKeyGS = u"key-1"_s;
        table(*form, 2);
        QVERIFY(form->SaveModerationAll(1).contains(u"feed-1"_s));
        const testsupport::RecordedRequest posted = http.last();
        QCOMPARE(posted.path, u"/v3/feed"_s);
        QCOMPARE(posted.param(u"apikey"_s), u"key-1"_s);
        QVERIFY(!posted.hasHeader("Authorization"));
    }

    // What the exchange log keeps of the draft moderation and the free GTINs: the toy
    // form logs no draft moderation and the whole free-GTIN exchange; the fluid form
    // logs the list's drafts whole, and of one card's draft and of the free GTINs the
    // answers alone.
    void exchangeLogOfDraftsAndFreeGtins_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("request"); // the request's record written
        QTest::addColumn<bool>("answer");  // the answer's records written
        const QString free = u"/v3/generate-gtins?exist=1"_s;
        const QString draft = u"/v3/feed-moderation?good_id=100"_s;
        QTest::newRow("toys, free GTINs") << u"toys"_s << u"free"_s << free << true << true;
        QTest::newRow("fluids, free GTINs") << u"autofluids"_s << u"free"_s << free << false << true;
        QTest::newRow("toys, one draft") << u"toys"_s << u"one"_s << draft << false << false;
        QTest::newRow("fluids, one draft") << u"autofluids"_s << u"one"_s << draft << false << true;
        QTest::newRow("toys, the list's drafts") << u"toys"_s << u"list"_s << draft << false << false;
        QTest::newRow("fluids, the list's drafts") << u"autofluids"_s << u"list"_s << draft << true << true;
    }
    void exchangeLogOfDraftsAndFreeGtins()
    {
        QFETCH(QString, group);
        QFETCH(QString, what);
        QFETCH(QString, path);
        QFETCH(bool, request);
        QFETCH(bool, answer);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.setFree({u"04600000000093"_s});
        auto form = makeForm(group);
        form->FormShow();
        form->ModeNK = u"AL"_s;
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, {u"1"_s, u"04600000000017"_s, {}, {}, {}, u"Черновик"_s, u"100"_s, {}, {}});
        SUZ_Unit::setLogEnabled(true);
        if (what == "free"_L1)
            form->sbMyGtinClick();
        else if (what == "one"_L1)
            form->SaveModerationOneDraft(u"100"_s);
        else
            form->SaveModerationDraft();
        SUZ_Unit::setLogEnabled(false);
        QCOMPARE(http.count(), 1);
        const QString log = platform::fromCp1251(home->read(u"GridLog.txt"_s));
        QVERIFY2(log.contains(u"Request: "_s + http.baseUrl() + path) == request, qPrintable(log));
        QVERIFY2(log.contains(u" <-- "_s) == answer, qPrintable(log));
    }

    // A set without its GTIN that the generator refuses: the catalogue's reason is told
    // alone and the check fails.
    void toySetGtinRefused()
    {
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        catalogue.setDrafts({}, u"Лимит исчерпан"_s);
        auto form = makeForm(u"toys"_s);
        form->ModeNK = u"NABOR"_s;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(7);
        g.setRowCount(2);
        g.setRows(1, {QString(), u"Набор кубиков"_s, u"Альфа"_s, u"9503007000"_s, QString(),
                      u"4600000000017"_s, u"2"_s});
        prompt->expectAnswer(platform::ModalResult::OK);
        QVERIFY(!form->CheckTabNabor());
        QCOMPARE(prompt->texts().last(), u"Лимит исчерпан"_s);
        QVERIFY(g.Cells(0, 1).isEmpty());
    }

    // The free GTINs unanswered: the toy form says the catalogue is out of reach, the
    // fluid form tells the code 0 as any other failing code.
    void freeGtinsUnanswered_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("message");
        QTest::newRow("toys") << u"toys"_s
                              << u"Сервер Национального каталога не доступен. Попробуйте позже"_s;
        QTest::newRow("fluids")
            << u"autofluids"_s
            << u"Ошибка (0) при получении GTIN. Запрос не отправлен. Проверьте доступность "
               u"интернета"_s;
    }
    void freeGtinsUnanswered()
    {
        QFETCH(QString, group);
        QFETCH(QString, message);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        http.noAnswer(u"POST"_s, u"/v3/generate-gtins"_s);
        auto form = makeForm(group);
        form->FormShow();
        form->sbMyGtinClick();
        QCOMPARE(prompt->texts(), QStringList{message});
    }

    // Filling the editor from the GTIN box's code: a GTIN of 13 or 14 characters is
    // looked up among the public cards, into the editor as it stands (what the card does
    // not hold stays); another length is asked for again and nothing is sent.
    void fillByGtin_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asked");
        for (const QString& group : {u"toys"_s, u"autofluids"_s}) {
            const QByteArray g = group.toUtf8();
            QTest::newRow(g + ", 12 digits") << group << u"460000000001"_s << false;
            QTest::newRow(g + ", 13 digits") << group << u"4600000000017"_s << true;
            QTest::newRow(g + ", 14 digits") << group << u"04600000000017"_s << true;
        }
    }
    void fillByGtin()
    {
        QFETCH(QString, group);
        QFETCH(QString, typed);
        QFETCH(bool, asked);
        testsupport::FakeHttpService http;
        FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        http.reply(u"GET"_s, u"/v3/product"_s, 200,
                   QByteArray::fromStdString(
                       json{{"result", json::array({cardWith(typed, {u"2504=Альфа"_s})})}}.dump()));
        auto form = makeForm(group);
        form->FormShow();
        form->setTextOf(u"edProduser"_s, u"ООО Завод"_s);
        form->acGtinBox->setEditText(typed);
        form->sbSearchGTINClick();
        if (!asked) {
            QCOMPARE(prompt->texts(), QStringList{u"Введите ГТИН или EAN-13 для заполнения реквизитов"_s});
            QCOMPARE(http.count(), 0);
            return;
        }
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(http.count(), 1);
        QCOMPARE(http.last().param(u"gtin"_s), typed);
        QCOMPARE(form->ACcbBrand->currentText(), u"Альфа"_s);
        QCOMPARE(form->textOf(u"edProduser"_s), u"ООО Завод"_s);
    }
};

// The forms on the screen they are made for: their least width counts the tools a card
// list brings, more than the platform's usual 800 pixels hold.
TEXTORIAN_TEST_MAIN_ON_SCREEN(TestToysFluids, 1280, 1024)
#include "tst_toysfluids.moc"
