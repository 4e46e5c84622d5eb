/*
 * Drives the card forms of the product groups through their own buttons and methods and compares
 * what each one asks of the catalogue, says to the user, stores and shows. A group's name is the
 * key of it all: the _data functions put it in a row with the expected outcome, and the helpers at
 * the top turn it into a form, a commodity code and ready table rows. init() builds a session, an
 * HTTP service and a catalogue on it for each row, makeForm() wires and activates a form, and
 * cleanup() takes everything down again. Answers to questions must be queued on the prompt before
 * the click that asks them, and ini values must be written before the form is activated. Requests
 * pile up in the service from init() on, so a test that counts them counts everything its form
 * did.
 */
#include "CardFormHost.h"
#include "catalogue/antiseptic/NC_antiseptic_frm.h"
#include "catalogue/autofluids/NC_autofluids_frm.h"
#include "catalogue/bicycle/NC_bicycle_frm.h"
#include "catalogue/bio/NC_bio_frm.h"
#include "catalogue/chemistry/NC_chemistry_frm.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/furslp/NC_furslp_frm.h"
#include "catalogue/gadgets/NC_gadgets_frm.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "catalogue/perfumery/NC_perfum_frm.h"
#include "catalogue/radio/NC_radio_frm.h"
#include "catalogue/shoes/NC_shoes_frm.h"
#include "catalogue/softdrinks/NC_softdrinks_frm.h"
#include "catalogue/tires/NC_tires_frm.h"
#include "catalogue/toys/NC_toys_frm.h"
#include "catalogue/wheelchairs/NC_wheelchairs_frm.h"
#include "common/ExchangeLog.h"
#include "operator/Signing.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <optional>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s; // passes the INN check

// Maps a group's name to its form. The name "lp" has no branch of its own: whatever matches
// nothing above gets the TNC_lp_frm of the last line, so a new group needs its branch here before
// a data row may name it.
std::unique_ptr<TNkCardForm> newForm(const QString& group)
{
    if (group == "perfumery"_L1)
        return std::make_unique<TNC_perfum_frm>();
    if (group == "softdrinks"_L1)
        return std::make_unique<TNC_softdrinks_frm>();
    if (group == "bio"_L1)
        return std::make_unique<TNC_bio_frm>();
    if (group == "antiseptic"_L1)
        return std::make_unique<TNC_antiseptic_frm>();
    if (group == "chemistry"_L1)
        return std::make_unique<TNC_chemistry_frm>();
    if (group == "tires"_L1)
        return std::make_unique<TNC_tires_frm>();
    if (group == "bicycle"_L1)
        return std::make_unique<TNC_bicycle_frm>();
    if (group == "wheelchairs"_L1)
        return std::make_unique<TNC_wheelchairs_frm>();
    if (group == "toys"_L1)
        return std::make_unique<TNC_toys_frm>();
    if (group == "autofluids"_L1)
        return std::make_unique<TNC_autofluids_frm>();
    if (group == "radio"_L1)
        return std::make_unique<TNC_radio_frm>();
    if (group == "gadgets"_L1)
        return std::make_unique<TNC_gadgets_frm>();
    if (group == "shoes"_L1)
        return std::make_unique<TNC_shoes_frm>();
    if (group == "furslp"_L1)
        return std::make_unique<TNC_furslp_frm>();
    return std::make_unique<TNC_lp_frm>();
}

// A heading each group lists.
QString codeOf(const QString& group)
{
    // The code decides whether a form keeps a listed card at all, as listKeepsAndTells shows, so
    // goods() must give its cards the code of the form under test or the table stays empty. The
    // last line answers for perfumery and for each remaining group: lp, shoes and furslp share
    // 4203300000.
    if (group == "softdrinks"_L1)
        return u"2009711000"_s;
    if (group == "bio"_L1)
        return u"1204009000"_s;
    if (group == "antiseptic"_L1)
        return u"3808941000"_s;
    if (group == "chemistry"_L1)
        return u"3305100000"_s;
    if (group == "tires"_L1)
        return u"4011100003"_s;
    if (group == "bicycle"_L1)
        return u"8712003000"_s;
    if (group == "wheelchairs"_L1)
        return u"9021100000"_s;
    if (group == "toys"_L1)
        return u"9503001009"_s;
    if (group == "autofluids"_L1)
        return u"3403191000"_s;
    if (group == "radio"_L1)
        return u"9405110001"_s;
    if (group == "gadgets"_L1)
        return u"8471300000"_s;
    return group == "perfumery"_L1 ? u"3303001000"_s : u"4203300000"_s;
}

// The four forms of one frame with the table's GTIN completion in reach.
template <class Form> struct Completing : Form
{
    // The base class is a template parameter, so the plain name askForMissingGtins would not be
    // looked up in it; "this->" puts the lookup off until Form is known.
    bool completeGtins() { return this->askForMissingGtins(); }
};

// The caller gets the form as a plain TNkCardForm, which has no completeGtins(), so the call is
// handed out separately through complete. That function holds a bare pointer to the form and may
// be called only while the returned object lives. Only the four groups of kFrameForms belong here,
// since any other name ends in the supplements' form of the last line.
std::unique_ptr<TNkCardForm> newCompleting(const QString& group, std::function<bool()>& complete)
{
    const auto make = [&complete](auto form) {
        // The pointer must be taken before the move below: a moved-from unique_ptr is null. The
        // form itself stays at the same address when its ownership passes on, so the pointer
        // remains good.
        auto* raw = form.get();
        complete = [raw] { return raw->completeGtins(); };
        return std::unique_ptr<TNkCardForm>(std::move(form));
    };
    if (group == "perfumery"_L1)
        return make(std::make_unique<Completing<TNC_perfum_frm>>());
    if (group == "antiseptic"_L1)
        return make(std::make_unique<Completing<TNC_antiseptic_frm>>());
    if (group == "chemistry"_L1)
        return make(std::make_unique<Completing<TNC_chemistry_frm>>());
    return make(std::make_unique<Completing<TNC_bio_frm>>());
}

// A card of the group already in the catalogue, as a technical card of the table.
QStringList knownCard(const TNkCardForm& form, const QString& code)
{
    // Builds the row as "column=value" strings for workingTable(). The column numbers come from
    // the form's own profile, so one description fits tables whose columns stand in different
    // places. Only the first four digits of the code go to the group column: 3303001000 gives 3303
    // there and the full code in colCode.
    const NkProfile::Feed& f = form.profile().feed;
    return {u"%1=%2"_s.arg(f.colGroup).arg(code.left(4)),
            u"%1=Карточка"_s.arg(f.colName),
            u"%1=Бренд"_s.arg(f.colBrand),
            u"%1=%2"_s.arg(f.colCode).arg(code),
            u"%1=Техническая карточка"_s.arg(f.colKind),
            u"%1=3050001"_s.arg(f.colGoodId)};
}

// A unit row of the group still without a GTIN.
QStringList unitWithoutGtin(const TNkCardForm& form, const QString& code)
{
    // The GTIN column is simply not named: workingTable() blanks a row before filling it, so a
    // column without an entry stays empty. The kind is a unit, not the technical card of
    // knownCard(), so that askForMissingGtins() counts the row as one that lacks a GTIN.
    const NkProfile::Feed& f = form.profile().feed;
    return {u"%1=%2"_s.arg(f.colGroup).arg(code.left(4)), u"%1=Карточка"_s.arg(f.colName),
            u"%1=Бренд"_s.arg(f.colBrand), u"%1=%2"_s.arg(f.colCode).arg(code),
            u"%1=Единица товара"_s.arg(f.colKind)};
}

// A card of the group that its table check passes without a question.
QStringList checkedCard(const TNkCardForm& form, const QString& group)
{
    // Three groups spell out their column numbers, so these lists must follow any change of the
    // forms' column layout. A number left out, such as 14 for perfumery, is a cell left blank. The
    // entries are written in order and a later one for the same column wins, which
    // popupChecksFirst uses to blank a single cell of an otherwise complete card.
    if (group == "perfumery"_L1)
        return {u"0=3303"_s,
                u"1=Духи Роза, объем 50 мл"_s,
                u"2=Chanel"_s,
                u"3=мл"_s,
                u"4=50"_s,
                u"5=ФЛАКОН"_s,
                u"6=СТЕКЛО"_s,
                u"7=ДУХИ"_s,
                u"8=3303001000"_s,
                u"9=ТР ТС 009/2011"_s,
                u"10=FR"_s,
                u"11=4600000000017"_s,
                u"12=Единица товара"_s,
                u"13=ЖЕНСКИЙ"_s,
                u"15=ДС-1"_s,
                u"16=05.04.2023"_s};
    if (group == "antiseptic"_L1)
        return {u"0=3304"_s,
                u"1=Гель Руки"_s,
                u"2=Dettol"_s,
                u"3=250"_s,
                u"4=мл"_s,
                u"5=ГЕЛЬ"_s,
                u"6=АНТИСЕПТИК ДЛЯ КОЖИ"_s,
                u"7=ДА"_s,
                u"8=ПО МАССЕ"_s,
                u"9=ЭТИЛОВЫЙ СПИРТ (ЭТАНОЛ)"_s,
                u"10=70"_s,
                u"12=3304990000"_s,
                u"13=ЖИДКОСТЬ"_s,
                u"14=4600000000017"_s,
                u"15=Единица товара"_s,
                u"16=Кожные антисептики"_s,
                u"18=RU"_s,
                u"19=Д-1"_s,
                u"20=05.04.2023"_s,
                u"23=RU.1"_s};
    if (group == "chemistry"_L1)
        return {u"0=3305"_s,
                u"1=Шампунь Альфа, 250 мл"_s,
                u"2=Альфа"_s,
                u"3=ШАМПУНЬ"_s,
                u"4=250"_s,
                u"5=мл"_s,
                u"6=НЕТ"_s,
                u"8=СРОК ГОДНОСТИ"_s,
                u"9=1"_s,
                u"10=Вода, ПАВ"_s,
                u"11=3305100000"_s,
                u"14=4600000000017"_s,
                u"15=Единица товара"_s,
                u"16=RU"_s,
                u"17=Шампуни"_s};
    // Supplements need no list of their own: the technical card of knownCard() passes their check
    // once the category column is filled too. The code is the one codeOf() gives for this group.
    return knownCard(form, u"1204009000"_s) +
           QStringList{u"%1=Биологически активные добавки (БАД)"_s.arg(form.profile().feed.colCategory)};
}

// An answer of this status without a body.
testsupport::FakeResponse bare(int status)
{
    // With status 200 this is the "empty answer" of the message tests, with 500 a refusal that
    // brings no text of its own, so the words shown must come from the form.
    testsupport::FakeResponse r;
    r.status = status;
    return r;
}

// Many tests build their rows by looping over this list, and newCompleting() knows just these
// four, so a name added here needs a form there as well.
const QStringList kFrameForms{u"perfumery"_s, u"antiseptic"_s, u"chemistry"_s, u"bio"_s};

} // namespace

// The differences between the groups' card forms that their profiles say, one row per
// group: status texts, colours, search case, the list's pages, questions and texts,
// the settings' dates and standard, the text of no answer and the entities' case.
class TestCardGroups : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    // Built on the service above, so it has to go first. Members are destroyed in reverse order of
    // declaration, which keeps that order even without the explicit resets in cleanup().
    std::unique_ptr<FakeCatalogue> catalogue;

    // The host is wired before FormActivate(), because activation reads the participant's settings
    // and needs the INN for it. For the same reason a test that wants stored values writes them to
    // the ini before it calls this. The form is not shown: a test that looks at isVisible() of a
    // widget on it must call show() itself.
    std::unique_ptr<TNkCardForm> makeForm(const QString& group)
    {
        auto form = newForm(group);
        wireCardHost(*form, [] { return kInn; });
        form->FormActivate();
        return form;
    }
    static void addGroups()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("lp") << u"lp"_s;
        QTest::newRow("perfumery") << u"perfumery"_s;
    }
    // Makes one listed card per status, numbered from its place in the list: the first gets GTIN
    // 04600000010000, the name "Духи №1" and id 100, the second 04600000010001, "Духи №2" and id
    // 101. Tests rely on these ids, and the search test on the capital letter of the name.
    std::vector<json> goods(const QString& group, const QStringList& statuses)
    {
        std::vector<json> out;
        for (int i = 0; i < statuses.size(); ++i)
            out.push_back(FakeCatalogue::listedGood(u"046000000%1"_s.arg(10000 + i), u"Духи №%1"_s.arg(i + 1),
                                                    statuses.at(i), statuses.at(i).split(u','), 100 + i,
                                                    codeOf(group)));
        return out;
    }
    // One working-table row of the form's columns, "col=value" each.
    static void workingTable(TNkCardForm& form, const QList<QStringList>& rows)
    {
        // The titles come from the form's own "TK" layout and fix the number of columns, and
        // ModeNK is set to match, since the buttons act by that mode and not by what the cells
        // hold. Row 0 takes the titles, so rows.size() cards need one row more.
        const QStringList titles = form.profile().layouts.value(u"TK"_s).titles;
        form.ModeNK = u"TK"_s;
        form.sgNK->setColCount(int(titles.size()));
        form.sgNK->setRowCount(int(rows.size()) + 1);
        form.sgNK->setRows(0, titles);
        for (int r = 0; r < rows.size(); ++r) {
            // A row of empty strings is written first, so that a second call in one test leaves
            // nothing of the earlier table in cells the new card does not name.
            form.sgNK->setRows(r + 1, QStringList(titles.size()));
            for (const QString& v : rows.at(r)) {
                // The string is split at its first "=", so the value may hold further ones.
                // "0=3303" puts 3303 in column 0, and "12=" with nothing behind it empties column
                // 12.
                const qsizetype at = v.indexOf(u'=');
                form.sgNK->setCells(v.left(at).toInt(), r + 1, v.mid(at + 1));
            }
        }
    }
    // Gives the offset of each card-list request in the order they were sent, from init() on. An
    // empty result means that the list was not asked for at all, and {"0", "1000"} that two pages
    // were.
    QStringList offsets() const
    {
        QStringList out;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v4/product-list"_L1)
                out << r.param(u"offset"_s);
        return out;
    }
    QString stored(const QString& key) const
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(kInn, key, u"<none>"_s);
    }

private slots:
    // Qt calls this before each data row, not just once per test, so no row sees the requests,
    // prompts or ini values of another. startSession() has to come first: home, where the
    // service's address is written, belongs to the session.
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
    }
    // Runs after a failed row as well. The catalogue goes before the service it was built on, and
    // the session, which owns the home directory, goes last.
    void cleanup()
    {
        catalogue.reset();
        http.reset();
        endSession();
    }

    // Return typed in an editing box of any group's card form presses no button of the
    // form: nothing is asked of the catalogue, nothing said, the card stays as typed.
    void returnInABoxPressesNothing_data()
    {
        QTest::addColumn<QString>("group");
        // These are the fifteen groups that have a form, the names newForm() branches on and "lp",
        // which it reaches by its last line.
        for (const QString& group : {u"lp"_s, u"perfumery"_s, u"softdrinks"_s, u"bio"_s, u"antiseptic"_s,
                                     u"chemistry"_s, u"tires"_s, u"bicycle"_s, u"wheelchairs"_s, u"toys"_s,
                                     u"autofluids"_s, u"radio"_s, u"gadgets"_s, u"shoes"_s, u"furslp"_s})
            QTest::newRow(group.toUtf8()) << group;
    }
    void returnInABoxPressesNothing()
    {
        QFETCH(QString, group);
        auto form = makeForm(group);
        // The form has to be on screen for the box to take the focus, and the last check needs it
        // visible to begin with: Return must not have closed the form either.
        form->show();
        form->ACcbBrand->setEditText(u"Альфа"_s);
        form->ACcbBrand->setFocus();
        // Requests are counted from here and the prompt's record is emptied, so that only what the
        // key press causes is compared, not what activation or the typed brand may have done.
        const qsizetype asked = http->requests().size();
        prompt->clearRecord();
        QTest::keyClick(form->ACcbBrand, Qt::Key_Return);
        QCOMPARE(http->requests().size(), asked);
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(form->ACcbBrand->currentText(), u"Альфа"_s);
        QVERIFY(form->isVisible());
    }

    // A status reaches the form as a bare word or as the text of a JSON array. Some groups join
    // the texts of all the words, others show one of them. In both cases the order is the form's,
    // not the array's: ["errors","draft"] gives "Черновик" in perfumery and "Черновик, Требует
    // изменений" in chemistry. Words that match nothing, and an empty status in soft drinks, give
    // "Неизвестный статус".
    void statusTexts_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("lp two") << u"lp"_s << u"[\"draft\",\"errors\"]"_s << u"Черновик, Требует изменений"_s;
        QTest::newRow("perfumery two: the first")
            << u"perfumery"_s << u"[\"errors\",\"draft\"]"_s << u"Черновик"_s;
        QTest::newRow("lp none") << u"lp"_s << u"lost"_s << u"Неизвестный статус"_s;
        QTest::newRow("perfumery none") << u"perfumery"_s << u"lost"_s << u"Неизвестный статус"_s;
        QTest::newRow("perfumery archived") << u"perfumery"_s << u"archived"_s << u"В архиве"_s;
        QTest::newRow("softdrinks two: errors first")
            << u"softdrinks"_s << u"[\"notsigned\",\"errors\"]"_s << u"Требует изменений"_s;
        QTest::newRow("softdrinks none") << u"softdrinks"_s << QString() << u"Неизвестный статус"_s;
        QTest::newRow("tires two: the first")
            << u"tires"_s << u"[\"notsigned\",\"draft\"]"_s << u"Черновик"_s;
        QTest::newRow("tires archived") << u"tires"_s << u"archived"_s << u"В архиве"_s;
        QTest::newRow("wheelchairs two: errors first")
            << u"wheelchairs"_s << u"[\"notsigned\",\"errors\"]"_s << u"Требует изменений"_s;
        QTest::newRow("wheelchairs none") << u"wheelchairs"_s << u"lost"_s << u"Неизвестный статус"_s;
        QTest::newRow("toys published and archived")
            << u"toys"_s << u"[\"archived\",\"published\"]"_s << u"Опубликована, В архиве"_s;
        QTest::newRow("autofluids draft and notsigned")
            << u"autofluids"_s << u"[\"notsigned\",\"draft\"]"_s << u"Черновик, Ожидает подписания"_s;
        QTest::newRow("autofluids none") << u"autofluids"_s << u"lost"_s << u"Неизвестный статус"_s;
        QTest::newRow("bio two: the first") << u"bio"_s << u"[\"errors\",\"draft\"]"_s << u"Черновик"_s;
        QTest::newRow("bio none") << u"bio"_s << u"lost"_s << u"Неизвестный статус"_s;
        QTest::newRow("antiseptic two: the first")
            << u"antiseptic"_s << u"[\"errors\",\"draft\"]"_s << u"Черновик"_s;
        QTest::newRow("chemistry two: all joined")
            << u"chemistry"_s << u"[\"errors\",\"draft\"]"_s << u"Черновик, Требует изменений"_s;
        QTest::newRow("chemistry none") << u"chemistry"_s << u"lost"_s << u"Неизвестный статус"_s;
    }
    // The form is a temporary that lives to the end of the comparison's expression; this is
    // enough, as the text is returned from it and no later line needs the form.
    void statusTexts()
    {
        QFETCH(QString, group);
        QFETCH(QString, status);
        QFETCH(QString, text);
        QCOMPARE(makeForm(group)->CardStatusesText(status), text);
    }

    // The list: a card that needs changes shows the moderation panel where the group
    // says so, the rows take their colours, and the search minds the letter case.
    // "Подписать все карточки": the clothing form first shows the waiting rows through
    // the status filter and fetches the attributes after the last packet; the tyre and
    // bicycle forms (and the medical-devices and soft-drinks ones) leave the list as it
    // is and fetch nothing. Each signs exactly the two waiting cards.
    void signingAll_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("filtersAndFetches");
        QTest::newRow("lp") << u"lp"_s << true;
        QTest::newRow("tires") << u"tires"_s << false;
        QTest::newRow("bicycle") << u"bicycle"_s << false;
        QTest::newRow("radio") << u"radio"_s << true;
        QTest::newRow("gadgets") << u"gadgets"_s << true;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << false;
        QTest::newRow("softdrinks") << u"softdrinks"_s << false;
    }
    void signingAll()
    {
        QFETCH(QString, group);
        QFETCH(bool, filtersAndFetches);
        // The signatures are real ones: a certificate is made for this test and installed in the
        // session's home, and the catalogue counts only the signatures that verify. A sign
        // function returning arbitrary bytes would therefore leave signaturesVerified() at zero.
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.isValid());
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        auto form = makeForm(group);
        const QString thumbprint = signer.thumbprint();
        // The thumbprint is captured by value, so the function does not depend on the local
        // variable and may be kept by the host for as long as the form lives.
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        // An empty pause keeps the waits between packets from slowing the run; the tests that care
        // about the lengths record them here instead.
        form->pause = [](int) {};
        // Two waiting cards around a published one: the packet must hold exactly two documents, so
        // a form that signed each row, or just the first waiting one, would be noticed. The table
        // then has four rows, the titles and three cards.
        catalogue->setListed(goods(group, {u"notsigned"_s, u"published"_s, u"notsigned"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 4);
        prompt->clearRecord();
        form->sbSignAllClick();
        // Both documents must go in a single upload, whose body is an array with one element per
        // card; the next line counts the elements.
        QCOMPARE(catalogue->uploads().size(), 1);
        QCOMPARE(json::parse(catalogue->uploads().first().toStdString()).size(), size_t(2));
        QCOMPARE(catalogue->signaturesVerified(), 2);
        QCOMPARE(form->cbStatOtbor->currentText(),
                 filtersAndFetches ? u"Ожидает подписания"_s : u"Любой статус"_s);
        // The whole record is searched, the loading of the list included, so for the groups that
        // fetch nothing neither the list nor the signing may ask for a card's attributes.
        bool fetched = false;
        for (const testsupport::RecordedRequest& r : http->requests())
            fetched = fetched || r.path == "/v3/feed-product"_L1;
        QCOMPARE(fetched, filtersAndFetches);
        // A filter would take the published row out of the table, so all four rows still being
        // there shows that the list was left as it was.
        if (!filtersAndFetches)
            QCOMPARE(form->sgNK->RowCount(), 4);
    }

    // The exchange log of signing in the four forms that share one frame: which record
    // each request leaves — the packet's document request, its upload, and one card's
    // document request ("" for none; "answer" for the answer's records alone).
    void signingLogRecords_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("documents");
        QTest::addColumn<QString>("upload");
        QTest::addColumn<QString>("one");
        // The three patterns tell the log's layouts apart by what stands right before the body:
        // the headers and a blank line, the word "Document" with the body joined to it, or
        // "Document: " and a brace. holds() lets the dot match line ends, so ".*" can run over
        // several header lines.
        const QString afterHeaders = u"Headers: .*\r\n\r\n[\\[{]"_s;
        const QString document = u"Document[\\[{]"_s;
        const QString documentColon = u"Document: \\{"_s;
        QTest::newRow("perfumery") << u"perfumery"_s << afterHeaders << afterHeaders << u"answer"_s;
        QTest::newRow("antiseptic") << u"antiseptic"_s << afterHeaders << afterHeaders << u"answer"_s;
        QTest::newRow("chemistry") << u"chemistry"_s << document << document << QString();
        QTest::newRow("bio") << u"bio"_s << afterHeaders << QString() << documentColon;
    }
    void signingLogRecords()
    {
        QFETCH(QString, group);
        QFETCH(QString, documents);
        QFETCH(QString, upload);
        QFETCH(QString, one);
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        auto form = makeForm(group);
        const QString thumbprint = signer.thumbprint();
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        form->pause = [](int) {};
        // One waiting card is enough here, since the same card serves for signing alone and for
        // signing all.
        catalogue->setListed(goods(group, {u"notsigned"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        // One request's records: its request record (or "answer" when only answer
        // records name nothing before them), read from the log written during `act`.
        const auto records = [&](const std::function<void()>& act) {
            // The old log is removed and logging is switched on just around the action, so the
            // text returned holds the records of that action and none of the list's loading before
            // it. The file is written in windows-1251 and is decoded before it is searched.
            QFile::remove(home->file(u"GridLog.txt"_s));
            SUZ_Unit::setLogEnabled(true);
            act();
            SUZ_Unit::setLogEnabled(false);
            return platform::fromCp1251(home->read(u"GridLog.txt"_s));
        };
        // Finds the record of one POST request by its path. It starts at the first POST mark and
        // goes from one " --> " to the next, taking the text up to the line of equals signs as one
        // record and looking for the path in its second line only, the one that begins with
        // "Request: ". A path that merely occurs in a body does not count. With no POST in the log
        // the index is -1, the loop does not start and the result is empty.
        const auto requestRecord = [](const QString& log, const QString& path) {
            const qsizetype at = log.indexOf(u" --> Method: POST\r\nRequest: "_s);
            for (qsizetype i = at; i >= 0; i = log.indexOf(u" --> "_s, i + 1)) {
                const qsizetype end = log.indexOf(u"\r\n================================="_s, i);
                const QString record = log.mid(i, end - i);
                if (record.section(u"\r\n"_s, 1, 1).contains(path))
                    return record;
            }
            return QString();
        };
        const auto holds = [](const QString& record, const QString& pattern) {
            return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption)
                .match(record)
                .hasMatch();
        };

        // N4Click() signs the card of the current row, so the row must be chosen first; row 0
        // holds the titles.
        form->sgNK->setRow(1);
        const QString oneLog = records([&] { form->N4Click(); });
        QCOMPARE(catalogue->signaturesVerified(), 1);
        // For "" and "answer" alike no request record may exist; the two are told apart further
        // down by the record of the answer. Any other value is a pattern the request record has to
        // match.
        const QString oneRecord = requestRecord(oneLog, u"/v3/feed-product-document"_s);
        if (one.isEmpty() || one == "answer"_L1)
            QVERIFY2(oneRecord.isEmpty(), qPrintable(oneLog));
        else
            QVERIFY2(holds(oneRecord, one), qPrintable(oneRecord));
        // The document answer's records, where the group logs that exchange at all.
        QCOMPARE(QRegularExpression(u" <-- \\{\"result\":[^\r]*\"xmls\""_s).match(oneLog).hasMatch(),
                 !one.isEmpty());

        // The count of verified signatures runs through the whole test, so it goes from one to two
        // here: the card just signed alone is still listed as waiting in the table and is signed
        // again with the packet.
        const QString allLog = records([&] { form->sbSignAllClick(); });
        QCOMPARE(catalogue->signaturesVerified(), 2);
        const QString documentsRecord = requestRecord(allLog, u"/v3/feed-product-document"_s);
        QVERIFY2(holds(documentsRecord, documents), qPrintable(allLog));
        // An empty pattern means that the upload must leave no request record, although the check
        // two lines above has shown that the upload itself took place.
        const QString uploadRecord = requestRecord(allLog, u"/v3/feed-product-sign-pkcs"_s);
        if (upload.isEmpty())
            QVERIFY2(uploadRecord.isEmpty(), qPrintable(uploadRecord));
        else
            QVERIFY2(holds(uploadRecord, upload), qPrintable(allLog));
    }

    void listPanelsColoursAndSearch_data()
    {
        // "found" is a row of the table, titles being row 0. The names begin with a capital "Духи"
        // and the search is for "духи", so a group that minds the case finds nothing, and one that
        // does not finds the first card, row 1.
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("moderate");
        QTest::addColumn<int>("found"); // the row "духи" finds, -1 none
        QTest::newRow("lp") << u"lp"_s << true << 1;
        QTest::newRow("perfumery") << u"perfumery"_s << true << -1;
        QTest::newRow("softdrinks") << u"softdrinks"_s << true << -1;
        QTest::newRow("tires") << u"tires"_s << true << -1;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << true << -1;
        QTest::newRow("toys") << u"toys"_s << false << 1;
        QTest::newRow("autofluids") << u"autofluids"_s << true << -1;
        QTest::newRow("bio") << u"bio"_s << true << 1;
        QTest::newRow("antiseptic") << u"antiseptic"_s << true << -1;
        QTest::newRow("chemistry") << u"chemistry"_s << true << -1;
    }
    void listPanelsColoursAndSearch()
    {
        QFETCH(QString, group);
        QFETCH(bool, moderate);
        QFETCH(int, found);
        auto form = makeForm(group);
        // The order of the statuses is the order of the rows that the colours are read from below:
        // changes needed in row 1, published in row 2, on moderation in row 3.
        catalogue->setListed(goods(group, {u"errors"_s, u"published"_s, u"moderation"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 4);
        // The form was not shown, so isVisible() would be false for any panel; isVisibleTo()
        // answers whether it would be seen if the form were.
        QCOMPARE(form->pModerat->isVisibleTo(form.get()), moderate);
        // The title row is a header and no part of the model, so the table's row 1 is the model's
        // row 0. The colour is read from column 2 as the view would ask for it.
        const auto back = [&](int row) {
            return form->sgNK->gridModel()
                ->data(form->sgNK->gridModel()->index(row - 1, 2), Qt::BackgroundRole)
                .value<QColor>();
        };
        QCOMPARE(back(1), QColor(0xFF, 0, 0));
        QCOMPARE(back(3), QColor(0xFF, 0xDD, 0xDD));
        form->edSearch->setText(u"духи"_s);
        // The current row is put on the last card, so a hit in row 1 shows that the search does
        // not simply go on from where the cursor stands.
        form->sgNK->setRow(3);
        form->sbSearchClick();
        // After a hit SearchRow stands one past the row found, so row 1 leaves 2 there; without a
        // hit it is 0.
        QCOMPARE(form->SearchRow, found < 0 ? 0 : found + 1);
    }

    // Pages of the list: 1000 cards take one request, 2000 three; perfumery asks first
    // and, told no, shows the first page alone.
    void listPages_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("allPages"); // perfumery's answer
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("texts");
        const QStringList one{u"0"_s};
        // A page holds 1000 cards and the forms ask for "total div 1000" further pages: 2000 cards
        // give offsets 0, 1000 and 2000, the last of them past the final card and so an empty
        // page. With 1500 cards the division gives one further page, hence the two offsets of the
        // list below.
        const QStringList three{u"0"_s, u"1000"_s, u"2000"_s};
        // The question quotes both the status chosen in the box and the total, so the text holds
        // only for index 0 of that box and for 2000 cards.
        const QString question =
            u"ВНИМАНИЕ!!!\r\nУ Вас более 1 000 карточек в статусе Любой статус ( Всего: 2000 )"
            u"\r\nВы уверены что хотите увидеть их все?"_s;
        QTest::newRow("lp 1000") << u"lp"_s << 1000 << true << one << QStringList();
        QTest::newRow("lp 2000") << u"lp"_s << 2000 << true << three << QStringList();
        QTest::newRow("tires 2000") << u"tires"_s << 2000 << true << three << QStringList();
        QTest::newRow("perfumery 1000") << u"perfumery"_s << 1000 << true << one << QStringList();
        QTest::newRow("perfumery 2000") << u"perfumery"_s << 2000 << true << three << QStringList{question};
        QTest::newRow("perfumery 2000, no")
            << u"perfumery"_s << 2000 << false << one
            << QStringList{question, u"В таблице будут видимы только 1000 карточек"_s};
        QTest::newRow("softdrinks 1000") << u"softdrinks"_s << 1000 << true << one << QStringList();
        QTest::newRow("softdrinks 2000") << u"softdrinks"_s << 2000 << true << three << QStringList();
        QTest::newRow("wheelchairs 1000") << u"wheelchairs"_s << 1000 << true << one << QStringList();
        QTest::newRow("wheelchairs 2000") << u"wheelchairs"_s << 2000 << true << three << QStringList();
        // Toys ask further pages only beyond 1000 cards; fluids ask total div 1000 more,
        // an empty page after exactly 1000 included.
        const QStringList two{u"0"_s, u"1000"_s};
        QTest::newRow("toys 1000") << u"toys"_s << 1000 << true << one << QStringList();
        QTest::newRow("toys 1500") << u"toys"_s << 1500 << true << two << QStringList();
        QTest::newRow("toys 2000") << u"toys"_s << 2000 << true << three << QStringList();
        QTest::newRow("autofluids 1000") << u"autofluids"_s << 1000 << true << two << QStringList();
        QTest::newRow("autofluids 1500") << u"autofluids"_s << 1500 << true << two << QStringList();
        QTest::newRow("autofluids 2000") << u"autofluids"_s << 2000 << true << three << QStringList();
        QTest::newRow("antiseptic 1000") << u"antiseptic"_s << 1000 << true << one << QStringList();
        QTest::newRow("antiseptic 2000") << u"antiseptic"_s << 2000 << true << three << QStringList();
        QTest::newRow("chemistry 2000") << u"chemistry"_s << 2000 << true << three << QStringList();
        QTest::newRow("bio 2000") << u"bio"_s << 2000 << true << three << QStringList();
    }
    void listPages()
    {
        QFETCH(QString, group);
        QFETCH(int, total);
        QFETCH(bool, allPages);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, texts);
        auto form = makeForm(group);
        std::vector<json> all;
        // The number added to "0460" has ten digits for each i, so all GTINs are 14 digits long
        // and differ from one another. The ids start at 1.
        for (int i = 0; i < total; ++i)
            all.push_back(FakeCatalogue::listedGood(u"0460%1"_s.arg(1000000000 + i), u"Карточка"_s,
                                                    u"draft"_s, {u"draft"_s}, i + 1, codeOf(group)));
        catalogue->setListed(std::move(all));
        // An answer is queued only where a question is expected; a group that asks unexpectedly
        // shows up in the comparison of the texts below.
        if (!texts.isEmpty())
            prompt->expectAnswer(allPages ? platform::ModalResult::OK : platform::ModalResult::Cancel);
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(offsets(), asked);
        QCOMPARE(prompt->texts(), texts);
        // With "no" the table keeps the first page alone, 1000 cards and the title row, whatever
        // the total is.
        QCOMPARE(form->sgNK->RowCount(), (allPages ? total : 1000) + 1);
    }

    // The list button is disabled while the list loads, at every exit enabled again, in
    // antiseptics as in every other group.
    void listButtonWhileLoading_data()
    {
        // The refused row is there for the second check: the button has to come back after an
        // error as well as after a list that arrived.
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("enabledDuring");
        QTest::newRow("antiseptic") << u"antiseptic"_s << 200 << false;
        QTest::newRow("antiseptic refused") << u"antiseptic"_s << 500 << false;
        QTest::newRow("perfumery") << u"perfumery"_s << 200 << false;
    }
    void listButtonWhileLoading()
    {
        QFETCH(QString, group);
        QFETCH(int, code);
        QFETCH(bool, enabledDuring);
        auto form = makeForm(group);
        catalogue->setListed({FakeCatalogue::listedGood(u"04601000000001"_s, u"Карточка"_s, u"draft"_s,
                                                        {u"draft"_s}, 1, codeOf(group))});
        if (code != 200)
            catalogue->failList(code);
        // Starts out empty, which is different from both true and false: if the timer below did
        // not fire before the click returned, the comparison fails instead of passing on a default
        // value.
        std::optional<bool> during;
        // A timer of zero fires as soon as events are processed. That happens inside
        // sbGetAllClick() while the form waits for its answer, so the lambda sees the button in
        // the middle of loading. The form is given as context, so the timer cannot fire once the
        // form is gone.
        QTimer::singleShot(0, form.get(), [&] { during = form->sbGetAll->isEnabled(); });
        form->sbGetAllClick();
        QCOMPARE(during, std::optional<bool>(enabledDuring));
        QVERIFY(form->sbGetAll->isEnabled());
    }

    // Perfumery keeps a first page's card whose code holds its heading anywhere, and
    // says which cards it lacks in words of its own.
    void listKeepsAndTells_data()
    {
        // The kept GTINs end in the place of their code in the list of the test, counted from 1:
        // perfumery keeps 3303001000 and also 9933030000, which holds 3303 in its middle, while
        // the other groups named here keep just their own card.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("none");
        QTest::newRow("lp") << u"lp"_s << QStringList{u"04600000000003"_s}
                            << u"У Вас нет карточек в статусе: Любой статус"_s;
        QTest::newRow("perfumery") << u"perfumery"_s << QStringList{u"04600000000001"_s, u"04600000000002"_s}
                                   << u"У Вас нет черновиков и карточек в статусе: Любой статус"_s;
        QTest::newRow("tires") << u"tires"_s << QStringList{u"04600000000004"_s}
                               << u"У Вас нет карточек в статусе: Любой статус"_s;
        QTest::newRow("toys") << u"toys"_s << QStringList{u"04600000000005"_s}
                              << u"У Вас нет карточек в статусе: Любой статус"_s;
        QTest::newRow("autofluids") << u"autofluids"_s << QStringList{u"04600000000006"_s}
                                    << u"У Вас нет карточек в статусе: Любой статус"_s;
    }
    void listKeepsAndTells()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, kept);
        QFETCH(QString, none);
        auto form = makeForm(group);
        // One heading per group of the table above, one that only contains 3303, and at the end a
        // gadget's code that no row of this test expects to see.
        const QStringList codes{u"3303001000"_s, u"9933030000"_s, u"4203300000"_s, u"4011100003"_s,
                                u"9503001009"_s, u"3403191000"_s, u"8471300000"_s};
        std::vector<json> listed;
        for (int i = 0; i < codes.size(); ++i)
            listed.push_back(FakeCatalogue::listedGood(u"0460000000000%1"_s.arg(i + 1), u"Карточка"_s,
                                                       u"draft"_s, {u"draft"_s}, i + 1, codes.at(i)));
        catalogue->setListed(std::move(listed));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QStringList gtins;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            gtins << form->sgNK->Cells(1, r);
        QCOMPARE(gtins, kept);
        // The second call finds a catalogue without cards, so the last text said is the group's
        // wording for an empty list and not something left over from the first.
        catalogue->setListed({});
        form->sbGetAllClick();
        QCOMPARE(prompt->lastText(), none);
    }

    // A working table, even an empty one, is asked about before a list replaces it in
    // perfumery; clothing asks only for a table with rows.
    void askBeforeAList_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("asks");
        QTest::newRow("lp") << u"lp"_s << false;
        QTest::newRow("perfumery") << u"perfumery"_s << true;
        QTest::newRow("softdrinks") << u"softdrinks"_s << true;
        QTest::newRow("tires") << u"tires"_s << false;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << false;
        QTest::newRow("toys") << u"toys"_s << false;
        QTest::newRow("autofluids") << u"autofluids"_s << true;
        QTest::newRow("antiseptic") << u"antiseptic"_s << false;
        QTest::newRow("chemistry") << u"chemistry"_s << false;
        QTest::newRow("bio") << u"bio"_s << false;
    }
    void askBeforeAList()
    {
        QFETCH(QString, group);
        QFETCH(bool, asks);
        auto form = makeForm(group);
        // The mode alone is set, without any row: this is the empty working table, where a form
        // that goes by the mode asks and one that counts rows does not.
        form->ModeNK = u"TK"_s;
        catalogue->setListed({});
        if (asks)
            prompt->expectAnswer(platform::ModalResult::Cancel);
        // Where the form asks, the queued Cancel must stop it before the first request; where it
        // does not ask, the request goes out. So "no list request was sent" has to equal "it
        // asks".
        form->sbGetAllClick();
        QCOMPARE(offsets().isEmpty(), asks);
    }

    // The settings: the standard settings of clothing ask and save; perfumery's ask
    // nothing and blank the window and the key, which is then no longer used.
    void standardSettings_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("key");
        QTest::newRow("lp") << u"lp"_s << true << u"01.01.2020"_s << QString();
        QTest::newRow("perfumery") << u"perfumery"_s << false << QString() << QString();
        QTest::newRow("softdrinks") << u"softdrinks"_s << false << QString() << QString();
        QTest::newRow("tires") << u"tires"_s << true << u"01.01.2020"_s << QString();
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << true << u"01.01.2020"_s << QString();
        QTest::newRow("toys") << u"toys"_s << true << u"01.09.2024"_s << QString();
        QTest::newRow("autofluids") << u"autofluids"_s << false << QString() << QString();
        // Antiseptics and supplements never write a blank key: the stored one stays.
        QTest::newRow("antiseptic") << u"antiseptic"_s << false << u"01.09.2024"_s << u"key-42"_s;
        QTest::newRow("chemistry") << u"chemistry"_s << true << u"01.09.2024"_s << QString();
        QTest::newRow("bio") << u"bio"_s << false << u"01.09.2023"_s << u"key-42"_s;
    }
    void standardSettings()
    {
        QFETCH(QString, group);
        QFETCH(bool, asks);
        QFETCH(QString, start);
        QFETCH(QString, key);
        {
            // The inner block ends the ini object before the form opens the same file in
            // makeForm().
            MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
            ini.WriteString(kInn, u"apikeyGS"_s, u"key-42"_s);
            ini.WriteString(kInn, u"dateStartGS"_s, u"15.03.2023"_s);
        }
        auto form = makeForm(group);
        QCOMPARE(form->ApiKeyGS, u"key-42"_s);
        QCOMPARE(form->dtpStartGS->date(), QDate(2023, 3, 15));
        // The settings page is opened before its button is pressed, as the user would do it; the
        // prompt's record must hold only the question of the standard settings.
        form->sbSettingsGSClick();
        if (asks)
            prompt->expectAnswer(platform::ModalResult::Yes);
        form->sbDefaultGSClick();
        QCOMPARE(prompt->texts().size(), asks ? 1 : 0);
        QCOMPARE(stored(u"dateStartGS"_s), start);
        QCOMPARE(stored(u"apikeyGS"_s), key);
        // The key in use is dropped in each group, also in antiseptics and supplements, where the
        // ini still holds key-42. What is stored and what is sent are two things here.
        QVERIFY(form->ApiKeyGS.isEmpty());
        // A standard start stored is shown again; a blank one gives the first day of marking.
        const QDate shown = start.isEmpty() ? QDate(2020, 1, 1) : QDate::fromString(start, u"dd.MM.yyyy"_s);
        QCOMPARE(form->dtpStartGS->date(), shown);
        // Activating again reads the ini back, so the date must come out the same whether it was
        // set in the window or read: 01.01.2020 for a blank one, otherwise the stored day.
        form->FormActivate();
        QCOMPARE(form->dtpStartGS->date(), shown);
    }

    // The settings page offers the count of cards a request for attributes under each
    // group's own caption, and not at all where the group keeps no such count; times of
    // day only where the card list asks between them, which it does from the pickers.
    void countOfCardsPerRequest_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("caption"); // empty: no count on the page
        QTest::addColumn<bool>("times");      // the list is asked between times of day
        const QString plain = u"Количество карточек в запросе реквизитов:"_s;
        const QString fetching = u"Количество карточек в запросе получения реквизитов:"_s;
        QTest::newRow("lp") << u"lp"_s << plain << true;
        // This caption differs from the plain one only by a second blank before the last word. The
        // texts are compared exactly, so it must stay in its own literal.
        QTest::newRow("shoes") << u"shoes"_s << u"Количество карточек в запросе  реквизитов:"_s << true;
        QTest::newRow("toys") << u"toys"_s << plain << true;
        QTest::newRow("furslp") << u"furslp"_s << plain << false;
        QTest::newRow("autofluids") << u"autofluids"_s << fetching << false;
        QTest::newRow("chemistry") << u"chemistry"_s << fetching << false;
        QTest::newRow("radio") << u"radio"_s << fetching << false;
        QTest::newRow("gadgets") << u"gadgets"_s << fetching << false;
        QTest::newRow("perfumery") << u"perfumery"_s << QString() << true;
        QTest::newRow("antiseptic") << u"antiseptic"_s << QString() << false;
        QTest::newRow("bio") << u"bio"_s << QString() << false;
        QTest::newRow("bicycle") << u"bicycle"_s << QString() << false;
        QTest::newRow("tires") << u"tires"_s << QString() << false;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << QString() << false;
        QTest::newRow("softdrinks") << u"softdrinks"_s << QString() << false;
    }
    void countOfCardsPerRequest()
    {
        QFETCH(QString, group);
        QFETCH(QString, caption);
        QFETCH(bool, times);
        auto form = makeForm(group);
        // Visibility is asked of widgets on the page below, and isVisible() is true only when the
        // form and the page are really shown.
        form->show();
        form->sbSettingsGSClick();
        QCOMPARE(form->PageControl1->currentWidget(), form->tsSettings);
        QStringList shown;
        // Every visible label that begins with these words is collected, so a second caption left
        // on the page would be noticed as well as a missing or wrong one.
        for (const QLabel* label : form->tsSettings->findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith(u"Количество карточек"_s))
                shown << label->text();
        QCOMPARE(shown, caption.isEmpty() ? QStringList() : QStringList{caption});
        QCOMPARE(form->udKolGs->isVisible(), !caption.isEmpty());
        QCOMPARE(form->dtpStartTime->isVisible(), times);
        QCOMPARE(form->dtpStopTime->isVisible(), times);
        testsupport::screenshot(form.get(), u"settings_%1.png"_s.arg(group));
        // Seconds are set too, so the request must carry the picker's full time: 01:02:03 where
        // the group uses times, and 00:00:00 where it asks for whole days.
        form->dtpStartTime->setTime(QTime(1, 2, 3));
        form->dtpStopTime->setTime(QTime(22, 0, 0));
        form->dtpStartGS->setDate(QDate(2021, 2, 3));
        // The mode is that of the card list, so the list button has no working table to ask about.
        form->ModeNK = u"AL"_s;
        catalogue->setListed({});
        form->sbGetAllClick();
        QList<testsupport::RecordedRequest> lists;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v4/product-list"_L1)
                lists << r;
        QVERIFY(!lists.isEmpty());
        QCOMPARE(lists.first().param(u"from_date"_s),
                 times ? u"2021-02-03 01:02:03"_s : u"2021-02-03 00:00:00"_s);
        // The stop date was not set in this test, so only the time at the end of the text is
        // compared: the picker's 22:00:00, or the last second of the day.
        QVERIFY(lists.first().param(u"to_date"_s).endsWith(times ? u" 22:00:00"_s : u" 23:59:59"_s));
    }

    // The table's feed in the four forms of one frame: what each outcome says, for
    // drafts (0) and moderation (1). "%T" stands for the code's text of the form.
    void tableFeedMessages_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("status"); // -1: no answer, 0: an empty 200
        QTest::addColumn<int>("moderation");
        QTest::addColumn<QString>("message");
        for (const QString& g : kFrameForms) {
            const bool chemistry = g == "chemistry"_L1;
            // Three of the forms put "Описание: " before the code's text in a refusal; chemistry
            // goes straight on to the text.
            const QString described = chemistry ? QString() : u"Описание: "_s;
            QTest::addRow("%s accepted, moderation", qPrintable(g))
                << g << 200 << 1
                << u"Карточки товаров успешно отправлены на модерацию. Присвоен feed_id feed-1"_s;
            QTest::addRow("%s accepted, drafts", qPrintable(g))
                << g << 200 << 0 << u"Черновики карточек товаров успешно созданы. Присвоен feed_id feed-1"_s;
            QTest::addRow("%s empty", qPrintable(g))
                << g << 0 << 1 << u"Пришел пустой ответ при создании карточек. Попробуйте позже."_s;
            QTest::addRow("%s no answer", qPrintable(g))
                << g << -1 << 1
                << (chemistry
                        ? u"Национальный каталог не доступен или отсутствует интернет. Попробуйте позже"_s
                        : u"Ошибка (0) при отправке на модерацию. Описание: %T"_s);
            QTest::addRow("%s refused, moderation", qPrintable(g))
                << g << 500 << 1 << u"Ошибка (500) при отправке на модерацию. "_s + described + u"%T"_s;
            QTest::addRow("%s refused, drafts", qPrintable(g))
                << g << 500 << 0 << u"Ошибка (500) при сохранении черновиков. "_s + described + u"%T"_s;
        }
    }
    void tableFeedMessages()
    {
        QFETCH(QString, group);
        QFETCH(int, status);
        QFETCH(int, moderation);
        QFETCH(QString, message);
        auto form = makeForm(group);
        // For 200 nothing is registered and the catalogue answers by itself with feed-1. The
        // values -1 and 0 are marks of the data rows and not HTTP codes: 0 is turned into a 200
        // without a body, -1 into no answer at all.
        if (status == -1)
            http->noAnswer(u"POST"_s, u"/v3/feed"_s);
        else if (status != 200)
            http->on(u"POST"_s, u"/v3/feed"_s, [status](const testsupport::RecordedRequest&) {
                return bare(status == 0 ? 200 : status);
            });
        workingTable(*form, {knownCard(*form, codeOf(group))});
        // A feed id left from before must not survive a failed sending, or the user would ask for
        // the status of the wrong feed. The text "earlier" makes a box that was not emptied
        // visible.
        form->edFeed->setText(u"earlier"_s);
        // The form's word for "no answer" is that of code 0, so -1 becomes 0 before the text is
        // looked up. In rows whose message has no %T the replacement changes nothing.
        QCOMPARE(form->SaveModerationAll(moderation),
                 QString(message).replace(u"%T"_s, form->HttpResultText(status == -1 ? 0 : status)));
        // Only an accepted feed leaves its id to ask the status of.
        QCOMPARE(form->edFeed->text(), status == 200 ? u"feed-1"_s : QString());
    }

    // The editor's one card (a catalogue card changed) in the four forms: what each
    // outcome says, for a draft (0) and moderation (1). "%T" stands for the code's text.
    void oneCardMessages_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("status"); // -1: no answer, 0: an empty 200
        QTest::addColumn<int>("moderation");
        QTest::addColumn<QString>("message");
        for (const QString& g : kFrameForms) {
            // In this function "bare" is a flag for the forms whose refusal is just "Ошибка (500)"
            // and the code's text, and it hides the helper function of the same name;
            // oneCardMessages() below uses the helper.
            const bool bare = g == "perfumery"_L1 || g == "antiseptic"_L1;
            const QString described = g == "bio"_L1 ? u"Описание: "_s : QString();
            QTest::addRow("%s draft", qPrintable(g))
                << g << 200 << 0 << u"Черновик карточки товара создан успешно. Присвоен feed_id feed-1"_s;
            QTest::addRow("%s moderation", qPrintable(g))
                << g << 200 << 1
                << u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id feed-1"_s;
            QTest::addRow("%s empty", qPrintable(g))
                << g << 0 << 1
                << (bare ? u"Пришел пустой ответ при создании карточки. Попробуйте позже."_s
                         : u"Пришел пустой ответ при создании карточки. Попробуйте позже"_s);
            QTest::addRow("%s no answer", qPrintable(g))
                << g << -1 << 1
                << (bare ? u"Не удалось обработать карточку. Национальный каталог не доступен"_s
                         : u"Не удалось создать карточку. Национальный каталог не доступен"_s);
            QTest::addRow("%s refused, draft", qPrintable(g))
                << g << 500 << 0
                << (bare ? u"Ошибка (500) %T"_s
                         : u"Ошибка (500) при сохранении черновика. "_s + described + u"%T"_s);
            QTest::addRow("%s refused, moderation", qPrintable(g))
                << g << 500 << 1
                << (bare ? u"Ошибка (500) %T"_s
                         : u"Ошибка (500) при отправке на модерацию. "_s + described + u"%T"_s);
        }
    }
    void oneCardMessages()
    {
        QFETCH(QString, group);
        QFETCH(int, status);
        QFETCH(int, moderation);
        QFETCH(QString, message);
        auto form = makeForm(group);
        if (status == -1)
            http->noAnswer(u"POST"_s, u"/v3/feed"_s);
        else if (status != 200)
            http->on(u"POST"_s, u"/v3/feed"_s, [status](const testsupport::RecordedRequest&) {
                return bare(status == 0 ? 200 : status);
            });
        // With a good's id in the editor the card counts as a changed card of the catalogue and
        // not as a new one. The name is the other thing this test gives it.
        form->edGoodId->setText(u"3050001"_s);
        form->mmNK->setPlainText(u"Карточка"_s);
        // The status goes to HttpResultText() as it is, even as -1: the messages for no answer and
        // for an empty answer have no %T, so the text obtained is used in the 500 rows alone.
        QCOMPARE(form->SaveModerationOne(moderation),
                 QString(message).replace(u"%T"_s, form->HttpResultText(status)));
        QCOMPARE(form->edFeed->text(), status == 200 ? u"feed-1"_s : QString());
    }

    // One new GTIN for the editor's card: no answer, a refusal and a generator without
    // GTINs, whose card becomes a technical card and is remembered so.
    void generateOneMessages_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("status"); // -1: no answer; 200: without drafts
        QTest::addColumn<QString>("message");
        const QString noAnswer = u"Не удалось сгенерировать ГТИН. Национальный каталог не доступен"_s;
        const QString technical =
            u"Превышен лимит генерации GTIN\r\nВы можете создавать технические карточки для перемаркировки"_s;
        for (const QString& g : kFrameForms) {
            const bool chemistry = g == "chemistry"_L1;
            const bool bio = g == "bio"_L1;
            QTest::addRow("%s no answer", qPrintable(g))
                << g << -1 << (chemistry ? u"Ошибка (0) при генерации GTIN. Описание: %T"_s : noAnswer);
            QTest::addRow("%s refused", qPrintable(g))
                << g << 500
                << (bio ? u"Ошибка (500) при генерации GTIN. %T"_s
                        : u"Ошибка (500) при генерации GTIN. Описание: %T"_s);
            QTest::addRow("%s no drafts", qPrintable(g))
                << g << 200
                << (g == "perfumery"_L1
                        ? u"Превышен лимит генерации GTIN\r\nПока Вы можете создавать только технические карточки."_s
                        : technical);
        }
    }
    void generateOneMessages()
    {
        QFETCH(QString, group);
        QFETCH(int, status);
        QFETCH(QString, message);
        auto form = makeForm(group);
        if (status == -1)
            http->noAnswer(u"POST"_s, u"/v3/generate-gtins"_s);
        else if (status != 200)
            http->on(u"POST"_s, u"/v3/generate-gtins"_s,
                     [status](const testsupport::RecordedRequest&) { return bare(status); });
        else
            catalogue->setDrafts({}, u"Превышен лимит генерации GTIN"_s);
        // The kind is looked up by its text because its place in the box may differ from form to
        // form. It must be a unit to begin with, or the change to a technical card at the end
        // would show nothing.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Единица товара"_s));
        prompt->clearRecord();
        form->sbGenerateGTINClick();
        QCOMPARE(prompt->texts(), QStringList{QString(message).replace(
                                      u"%T"_s, form->HttpResultText(status == -1 ? 0 : status))});
        QCOMPARE(stored(u"techgtin"_s), status == 200 ? u"1"_s : u"<none>"_s);
        if (status == 200)
            QCOMPARE(form->cbTovarGtin->currentText(), u"Техническая карточка"_s);
    }

    // The table's missing GTINs: three forms ask in portions of 100 with 5 s between
    // them, perfumery all at once; each form's words for a portion that failed.
    void tableGtins_data()
    {
        // Quantities are what the catalogue was asked for, portion by portion. They are empty
        // where a test handler answers in its place, since the catalogue counts only the requests
        // it handles itself.
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("status"); // 200: answered; -1: no answer; 201: without drafts
        QTest::addColumn<QList<int>>("quantities");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<QString>("message");
        const QString noServer = u"Сервер Национального каталога не отвечает или отсутствует интернет"_s;
        const QString technical =
            u"Превышен лимит генерации GTIN\r\nВы можете создавать технические карточки для перемаркировки"_s;
        for (const QString& g : kFrameForms) {
            const bool perfumery = g == "perfumery"_L1;
            // With 101 rows the portions are 100 and 1, the smallest table that needs a second
            // request. There is one wait of 5000 ms, between them and not after the last.
            // Perfumery sends 101 in one request and so has nothing to wait for.
            QTest::addRow("%s 101", qPrintable(g))
                << g << 200 << (perfumery ? QList<int>{101} : QList<int>{100, 1})
                << (perfumery ? QList<int>{} : QList<int>{5000}) << QString();
            QTest::addRow("%s no answer", qPrintable(g))
                << g << -1 << QList<int>{} << QList<int>{}
                << (perfumery ? u"Ошибка (0) при генерации GTIN. Описание: %T"_s : noServer);
            QTest::addRow("%s refused", qPrintable(g))
                << g << 500 << QList<int>{} << QList<int>{}
                << (g == "bio"_L1 ? u"Ошибка (500) при генерации GTIN. %T"_s
                                  : u"Ошибка (500) при генерации GTIN. Описание: %T"_s);
            // The first portion without drafts ends the work: three forms have asked for 100 and
            // not for the remaining one, and no wait follows.
            QTest::addRow("%s no drafts", qPrintable(g))
                << g << 201 << QList<int>{perfumery ? 101 : 100} << QList<int>{}
                << (perfumery
                        ? u"        Превышен лимит генерации GTIN\r\nНо Вы можете создавать технические карточки для перемаркировки"_s
                        : technical);
        }
    }
    void tableGtins()
    {
        QFETCH(QString, group);
        QFETCH(int, status);
        QFETCH(QList<int>, quantities);
        QFETCH(QList<int>, waits);
        QFETCH(QString, message);
        std::function<bool()> complete;
        // makeForm() cannot be used, since completing the GTINs is reached only through the
        // derived type that newCompleting() builds. The wiring and activation of makeForm() are
        // therefore repeated here in the same order.
        auto form = newCompleting(group, complete);
        wireCardHost(*form, [] { return kInn; });
        form->FormActivate();
        QList<int> pauses;
        form->pause = [&pauses](int ms) { pauses << ms; };
        if (status == 200)
            catalogue->generateFresh();
        else if (status == 201)
            catalogue->setDrafts({}, u"Превышен лимит генерации GTIN"_s);
        else if (status == -1)
            http->noAnswer(u"POST"_s, u"/v3/generate-gtins"_s);
        else
            http->on(u"POST"_s, u"/v3/generate-gtins"_s,
                     [status](const testsupport::RecordedRequest&) { return bare(status); });
        workingTable(*form, QList<QStringList>(101, unitWithoutGtin(*form, codeOf(group))));
        // Each row needs the answer, as the question comes before the first request; the four
        // outcomes differ only in what the generator does afterwards.
        prompt->expectAnswer(platform::ModalResult::OK);
        prompt->clearRecord();
        // The call tells success by its result: true when the GTINs were given out, false as soon
        // as a portion failed and its message was shown.
        QCOMPARE(complete(), message.isEmpty());
        QCOMPARE(catalogue->generateQuantities(), quantities);
        QCOMPARE(pauses, waits);
        // The first text is the question with the number of rows lacking a GTIN. It is checked and
        // taken off, so that what remains is exactly the failure message, or nothing.
        QStringList shown = prompt->texts();
        QCOMPARE(
            shown.value(0),
            u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать новые для отсутствующих 101?"_s);
        shown.removeFirst();
        QCOMPARE(shown, message.isEmpty() ? QStringList()
                                          : QStringList{QString(message).replace(
                                                u"%T"_s, form->HttpResultText(status == -1 ? 0 : status))});
        // The column is taken from the profile because it differs between the forms. Row 1 must
        // hold the first GTIN given out and row 101 the hundred-and-first, which shows that the
        // second portion goes on where the first stopped.
        const int gtinCol = form->profile().feed.colGtin;
        if (status == 200) {
            QCOMPARE(form->sgNK->Cells(gtinCol, 1), FakeCatalogue::freshGtin(0));
            // The fake hands out at most 100 a request, so perfumery's one request
            // leaves the last row without.
            if (group != "perfumery"_L1)
                QCOMPARE(form->sgNK->Cells(gtinCol, 101), FakeCatalogue::freshGtin(100));
        }
    }

    // One catalogue card moved to moderation by its id: each form's words for a refusal
    // and an empty answer; supplements keep the feed the move opened, in the feed box
    // and "feed.ini".
    void moderationMoveMessages_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("status"); // 0: an empty 200
        QTest::addColumn<QString>("message");
        for (const QString& g : kFrameForms) {
            const bool bio = g == "bio"_L1;
            QTest::addRow("%s refused", qPrintable(g)) << g << 500
                                                       << u"Ошибка (500) отправки карточки на модерацию. "_s +
                                                              (bio ? QString() : u"Описание: "_s) + u"%T"_s;
            QTest::addRow("%s empty", qPrintable(g))
                << g << 0
                << (bio ? u"Пришел пустой ответ при создании карточки. Попробуйте позже"_s
                        : u"Пришел пустой ответ при отправке карточки. Попробуйте позже"_s);
            QTest::addRow("%s with a feed", qPrintable(g))
                << g << 200 << u"Карточка c ID 3050001 успешно отправлена на модерацию"_s;
        }
    }
    void moderationMoveMessages()
    {
        QFETCH(QString, group);
        QFETCH(int, status);
        QFETCH(QString, message);
        auto form = makeForm(group);
        // The answer names a feed in each group, so a form that keeps none has ignored it. For 0
        // the answer is a 200 without a body, as in the feed tests.
        http->on(u"GET"_s, u"/v3/feed-moderation"_s, [status](const testsupport::RecordedRequest&) {
            if (status == 200)
                return testsupport::FakeResponse::json(
                    json{{"result", json{{"good_id", 3050001}, {"feed_id", "feed-77"}}}});
            return bare(status == 0 ? 200 : status);
        });
        QCOMPARE(form->SaveModerationOneDraft(u"3050001"_s),
                 QString(message).replace(u"%T"_s, form->HttpResultText(status)));
        // Only supplements with an accepted move keep the feed, and they must do so in both
        // places; for the other forms the box stays empty and feed.ini does not mention it.
        const bool kept = status == 200 && group == "bio"_L1;
        QCOMPARE(form->edFeed->text(), kept ? u"feed-77"_s : QString());
        const QString feeds = QString::fromUtf8(home->read(u"feed.ini"_s));
        QCOMPARE(feeds.contains(u"__feed_id=feed-77"_s), kept);
    }

    // The pauses before a sent feed's status: the all-to-moderation button, the drafts
    // button and the pop-up's "На модерацию", each form's own, the requested pause
    // recorded (the card list shown; chemistry's drafts from its working table).
    void statusWaits_data()
    {
        // The three numbers stand in the order the test presses the buttons, and the pauses are
        // compared as one list, so a button that waited twice or not at all would shift the rest.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QList<int>>("waits"); // all to moderation, the pop-up, drafts
        QTest::newRow("perfumery") << u"perfumery"_s << QList<int>{3000, 3000, 3000};
        QTest::newRow("antiseptic") << u"antiseptic"_s << QList<int>{3000, 3000, 3000};
        QTest::newRow("chemistry") << u"chemistry"_s << QList<int>{5000, 3000, 3000};
        QTest::newRow("bio") << u"bio"_s << QList<int>{5000, 10000, 5000};
    }
    void statusWaits()
    {
        QFETCH(QString, group);
        QFETCH(QList<int>, waits);
        auto form = makeForm(group);
        QList<int> pauses;
        form->pause = [&pauses](int ms) { pauses << ms; };
        // A published card gives the buttons nothing to move, so the waits come from asking for
        // the status of the feed already in the box and not from sending cards.
        catalogue->setListed(goods(group, {u"published"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->ModeNK, u"AL"_s);
        // Without a feed id there is no status to ask about; any id will do, as only the pauses
        // are looked at.
        form->edFeed->setText(u"feed-9"_s);
        form->sbAllModerationClick();
        form->sgNK->setRow(1);
        form->N2Click();
        if (group == "chemistry"_L1) {
            // Its drafts button checks and sends whatever the table holds.
            workingTable(*form, {checkedCard(*form, group)});
            prompt->expectAnswer(platform::ModalResult::OK);
            form->sbDraftAllClick();
            QCOMPARE(catalogue->feeds().size(), 1);
        } else {
            form->sbDraftAllClick();
            // The card list is no working table: nothing is sent.
            QVERIFY(catalogue->feeds().isEmpty());
        }
        QCOMPARE(pauses, waits);
        // The queued OK must have been used, which shows that chemistry asked before it sent its
        // drafts.
        QVERIFY(prompt->allConsumed());
    }

    // The question before the whole table goes: a warning, or a confirmation where the
    // form asks so.
    void sendQuestions_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("confirmAll");
        QTest::addColumn<bool>("confirmDrafts");
        QTest::newRow("perfumery") << u"perfumery"_s << false << false;
        QTest::newRow("antiseptic") << u"antiseptic"_s << true << false;
        QTest::newRow("chemistry") << u"chemistry"_s << false << false;
        QTest::newRow("bio") << u"bio"_s << true << true;
    }
    void sendQuestions()
    {
        QFETCH(QString, group);
        QFETCH(bool, confirmAll);
        QFETCH(bool, confirmDrafts);
        auto form = makeForm(group);
        workingTable(*form, {checkedCard(*form, group)});
        // The type of the question the button asked (-1: none), answered Cancel.
        const auto asked = [&](const std::function<void()>& press, const QString& text) {
            // The record is emptied and Cancel queued for each press, so the two buttons do not
            // see each other's questions. The requests are searched by their exact text, and a
            // question in other words gives -1, which matches neither type.
            prompt->clearRecord();
            prompt->expectAnswer(platform::ModalResult::Cancel);
            press();
            for (const platform::PromptRequest& r : prompt->requests())
                if (r.text == text)
                    return int(r.type);
            return -1;
        };
        // Both sides are turned into int so that "no question" can be told by a value outside the
        // enumeration.
        const auto type = [](bool confirm) {
            return int(confirm ? platform::MsgType::Confirmation : platform::MsgType::Warning);
        };
        QCOMPARE(asked([&] { form->sbAllModerationClick(); },
                       u"Вы действительно хотите отправить все карточки на модерацию?"_s),
                 type(confirmAll));
        QCOMPARE(asked([&] { form->sbDraftAllClick(); },
                       u"Вы действительно хотите сохранить черновики всех карточек?"_s),
                 type(confirmDrafts));
        // Cancel sends nothing.
        QVERIFY(catalogue->feeds().isEmpty());
    }

    // A workbook opened in each of the four forms: how many columns it keeps, whether a
    // set table is told apart, and which date columns are rewritten as dd.mm.yyyy.
    void workbookOpen_data()
    {
        // The kind names the sort of workbook the Python script writes, and the mode is what the
        // form makes of it. Only chemistry recognises a table of sets and goes to NABOR; the
        // others open the same seven columns as an ordinary working table.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("cols");
        QTest::addColumn<QString>("date"); // column 21 of the first card, "" not looked at
        QTest::newRow("perfumery wide") << u"perfumery"_s << u"wide"_s << u"TK"_s << 20 << QString();
        // Its own table holds 26 columns, the permit dates in 20 and 22 among them.
        QTest::newRow("antiseptic wide") << u"antiseptic"_s << u"wide"_s << u"TK"_s << 25 << QString();
        QTest::newRow("chemistry wide") << u"chemistry"_s << u"wide"_s << u"TK"_s << 32 << QString();
        QTest::newRow("bio wide") << u"bio"_s << u"wide"_s << u"TK"_s << 35 << QString();
        QTest::newRow("perfumery sets") << u"perfumery"_s << u"sets"_s << u"TK"_s << 7 << QString();
        QTest::newRow("antiseptic sets") << u"antiseptic"_s << u"sets"_s << u"TK"_s << 7 << QString();
        QTest::newRow("chemistry sets") << u"chemistry"_s << u"sets"_s << u"NABOR"_s << 7 << QString();
        QTest::newRow("bio sets") << u"bio"_s << u"sets"_s << u"TK"_s << 7 << QString();
        // Both workbooks hold a date with a time in column 21. Chemistry cuts it to the day,
        // 17.05.2023, while supplements leave that column as it was, 10:20:30 included.
        QTest::newRow("chemistry dates") << u"chemistry"_s << u"times"_s << u"TK"_s << 31 << u"17.05.2023"_s;
        QTest::newRow("bio dates") << u"bio"_s << u"times"_s << u"TK"_s << 31 << u"17.05.2023 10:20:30"_s;
    }
    void workbookOpen()
    {
        QFETCH(QString, group);
        QFETCH(QString, kind);
        QFETCH(QString, mode);
        QFETCH(int, cols);
        QFETCH(QString, date);
        auto form = makeForm(group);
        const QString file = home->file(u"book.xlsx"_s);
        QString error;
        // The workbook is written anew for each row into the session's home; an error of the
        // script ends the row here instead of showing up later as a wrong number of columns.
        testsupport::runPython(u"xlsx/write_card_tables.py"_s, {kind, file}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The file dialog is answered from this queue, so the path has to be set before the button
        // is pressed.
        prompt->expectFile(file);
        form->sbOpenXLSXClick();
        // The catalogue's own upload files in three forms, a template in chemistry.
        const bool chemistry = group == "chemistry"_L1;
        QCOMPARE(prompt->requests().first().caption, chemistry
                                                         ? u"Выбор файла шаблона для Национального каталога"_s
                                                         : u"Файл выгрузки из Национального каталога"_s);
        // A filter is "description|pattern"; only the part before the bar is compared.
        QCOMPARE(prompt->requests().first().filter.section(u'|', 0, 0),
                 chemistry ? u"Файлы шаблонов для Национального каталога(*.xlsx)"_s
                           : u"Файлы выгрузки из Национального каталога(*.xlsx)"_s);
        QCOMPARE(form->ModeNK, mode);
        QCOMPARE(form->sgNK->ColCount(), cols);
        if (kind == "sets"_L1)
            QCOMPARE(form->sgNK->Cells(1, 0), u"Название набора"_s);
        if (!date.isEmpty())
            QCOMPARE(form->sgNK->Cells(21, 1), date);
        // "Заполнить" fills the country of the whole table, which supplements never do.
        QCOMPARE(form->cbContry->isHidden(), group == "bio"_L1);
    }

    // "Подписать" on one card in the four forms: the document signed in the bytes the
    // catalogue sent, the document errors one a line, and each form's words for no answer.
    void signOne_data()
    {
        // "%T" is replaced by the form's own text for code 0, so these rows and those of
        // noAnswerText lean on the same wording.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("noAnswer"); // "%T": the code's text
        const QString server = u"Сервер Честного знака не доступен или отсутствует интернет"_s;
        QTest::newRow("perfumery") << u"perfumery"_s << server;
        QTest::newRow("antiseptic") << u"antiseptic"_s << server;
        QTest::newRow("chemistry") << u"chemistry"_s << u"Ошибка (0) %T"_s;
        QTest::newRow("bio") << u"bio"_s << u"Ошибка (0) %T"_s;
    }
    void signOne()
    {
        QFETCH(QString, group);
        QFETCH(QString, noAnswer);
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        auto form = makeForm(group);
        const QString thumbprint = signer.thumbprint();
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        catalogue->setListed(goods(group, {u"notsigned"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        form->sgNK->setRow(1);
        form->N4Click();
        QCOMPARE(catalogue->signaturesVerified(), 1);
        const json sent = json::parse(catalogue->uploads().first().toStdString());
        const QString goodId = QString::fromStdString(sent[0]["goodId"].get<std::string>());
        // The document has to come back byte for byte as it was sent. The signature covers those
        // bytes, so even a harmless re-encoding or a changed line end would make it a signature of
        // something else.
        QCOMPARE(QByteArray::fromBase64(QByteArray::fromStdString(sent[0]["base64Xml"].get<std::string>())),
                 catalogue->documentOf(goodId));

        // From here on this handler answers in place of the catalogue. It gives no document and
        // two errors, so the form has nothing to sign and must list both messages, each closed by
        // a line end, the last included.
        http->on(u"POST"_s, u"/v3/feed-product-document"_s, [](const testsupport::RecordedRequest&) {
            return testsupport::FakeResponse::json(
                json{{"result", json{{"xmls", json::array()},
                                     {"errors", json::array({json{{"message", "Карточка в архиве"}},
                                                             json{{"message", "Нет прав"}}})}}}});
        });
        prompt->clearRecord();
        form->N4Click();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Ошибки при подписании карточек: \r\nКарточка в архиве\r\nНет прав\r\n"_s});

        // Replaces the handler once more, and the same button is pressed a third time: the card is
        // still in the current row, so only the answer has changed.
        http->noAnswer(u"POST"_s, u"/v3/feed-product-document"_s);
        prompt->clearRecord();
        form->N4Click();
        QCOMPARE(prompt->texts(), QStringList{QString(noAnswer).replace(u"%T"_s, form->HttpResultText(0))});
    }

    // The card list's drafts moved to moderation: three forms move the cards that need
    // changes too, the others only those whose status holds "Черновик".
    void listToModeration_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("moved");
        // The ids are those goods() gives to the first two cards: 100 is the draft and 101 the
        // card that needs changes. The published card, 102, is in no row's list.
        const QStringList both{u"100"_s, u"101"_s};
        QTest::newRow("perfumery") << u"perfumery"_s << both;
        QTest::newRow("antiseptic") << u"antiseptic"_s << both;
        QTest::newRow("chemistry") << u"chemistry"_s << QStringList{u"100"_s};
        QTest::newRow("bio") << u"bio"_s << both;
        QTest::newRow("toys") << u"toys"_s << QStringList{u"100"_s};
        QTest::newRow("autofluids") << u"autofluids"_s << QStringList{u"100"_s};
        QTest::newRow("gadgets") << u"gadgets"_s << QStringList{u"100"_s};
        QTest::newRow("radio") << u"radio"_s << QStringList{u"100"_s};
    }
    void listToModeration()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, moved);
        auto form = makeForm(group);
        // The answer repeats the id it was asked for, so the ids in the final message come from
        // the requests really made.
        http->on(u"GET"_s, u"/v3/feed-moderation"_s, [](const testsupport::RecordedRequest& r) {
            return testsupport::FakeResponse::json(
                json{{"result", json{{"good_id", r.param(u"good_id"_s).toLongLong()}}}});
        });
        catalogue->setListed(goods(group, {u"draft"_s, u"errors"_s, u"published"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 4);
        QStringList asked;
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v3/feed-moderation"_L1)
                asked << r.param(u"good_id"_s);
        // Loading the list must not move any card by itself; the same variable is then filled
        // again after the move.
        QVERIFY(asked.isEmpty());
        const QString message = form->SaveModerationDraft();
        for (const testsupport::RecordedRequest& r : http->requests())
            if (r.path == "/v3/feed-moderation"_L1)
                asked << r.param(u"good_id"_s);
        QCOMPARE(asked, moved);
        // The message names the moved cards one a line, with a line end after the last as well:
        // for 100 and 101 it is the heading and two lines.
        QCOMPARE(message, u"Карточки товаров успешно отправлены на модерацию\r\n"_s + moved.join(u"\r\n"_s) +
                              u"\r\n"_s);
    }

    // With the participant's API key: who sends it beside the operator's token. The
    // generator and the table's feed carry the key (with the token in three forms, in
    // place of it in chemistry; chemistry's table feed goes with the token alone); the
    // editor's feed never carries the key.
    void apiKey_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("generatorBearer");
        QTest::addColumn<bool>("tableKey");
        QTest::newRow("perfumery") << u"perfumery"_s << true << true;
        QTest::newRow("antiseptic") << u"antiseptic"_s << true << true;
        QTest::newRow("chemistry") << u"chemistry"_s << false << false;
        QTest::newRow("bio") << u"bio"_s << true << true;
    }
    void apiKey()
    {
        QFETCH(QString, group);
        QFETCH(bool, generatorBearer);
        QFETCH(bool, tableKey);
        auto form = makeForm(group);
        // The catalogue is told the key, and to accept it together with the operator's token,
        // because three of the forms send both in one request.
        catalogue->setApiKey(u"key-42"_s);
        catalogue->acceptKeyWithBearer(true);
        catalogue->setDrafts({u"4600000000017"_s});
        // The key is set on the form directly, so neither the settings page nor the ini takes part
        // in this test.
        form->ApiKeyGS = u"key-42"_s;
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Единица товара"_s));
        form->sbGenerateGTINClick();
        QCOMPARE(form->acGtinBox->currentText(), u"4600000000017"_s);
        workingTable(*form, {knownCard(*form, codeOf(group))});
        QVERIFY(form->SaveModerationAll(0).startsWith(u"Черновики карточек товаров успешно созданы"_s));
        // From here the editor's card is sent as a second feed. The requests are told apart by
        // their order alone: the first feed is the table's and the last the editor's, so the two
        // calls must not change places.
        form->edGoodId->setText(u"3050001"_s);
        form->SaveModerationOne(0);
        QList<testsupport::RecordedRequest> generated, feeds;
        for (const testsupport::RecordedRequest& r : http->requests()) {
            if (r.path == "/v3/generate-gtins"_L1)
                generated << r;
            if (r.path == "/v3/feed"_L1)
                feeds << r;
        }
        QCOMPARE(generated.size(), 1);
        QCOMPARE(generated.first().param(u"apikey"_s), u"key-42"_s);
        QCOMPARE(generated.first().hasHeader("Authorization"), generatorBearer);
        QCOMPARE(feeds.size(), 2);
        QCOMPARE(feeds.first().param(u"apikey"_s), tableKey ? u"key-42"_s : QString());
        // Both feeds carry the token in each group; what differs is only whether the table's feed
        // has the key beside it.
        QVERIFY(feeds.first().hasHeader("Authorization"));
        QCOMPARE(feeds.last().param(u"apikey"_s), QString());
        QVERIFY(feeds.last().hasHeader("Authorization"));
    }

    // The packet limit of the table check: 500 cards pass, 501 are refused with the
    // form's words and nothing is asked of the catalogue.
    void packetLimit_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("word");
        QTest::newRow("perfumery") << u"perfumery"_s << u"запросе"_s;
        QTest::newRow("antiseptic") << u"antiseptic"_s << u"запросе"_s;
        QTest::newRow("chemistry") << u"chemistry"_s << u"пакете"_s;
        QTest::newRow("bio") << u"bio"_s << u"запросе"_s;
    }
    void packetLimit()
    {
        QFETCH(QString, group);
        QFETCH(QString, word);
        auto form = makeForm(group);
        // The same complete card is repeated, so the count is the only thing that changes between
        // the two calls: with 500 the check passes, with one more it must refuse.
        workingTable(*form, QList<QStringList>(500, checkedCard(*form, group)));
        QVERIFY(form->CheckTabNK());
        workingTable(*form, QList<QStringList>(501, checkedCard(*form, group)));
        prompt->clearRecord();
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->texts(), QStringList{u"Количество карточек в одном "_s + word +
                                              u" не может превышать 500\r\nРазделите таблицу на части и "
                                              u"попробуйте снова"_s});
        // The count covers the whole life of the form, so creating and activating it and both
        // checks must have sent nothing.
        QCOMPARE(http->count(), 0);
    }

    // "На модерацию" from the pop-up on the working table checks the table and asks
    // first in all four forms: a card without a kind is not sent, Cancel sends nothing,
    // OK sends the table.
    void popupChecksFirst_data()
    {
        QTest::addColumn<QString>("group");
        for (const QString& g : kFrameForms)
            QTest::newRow(qPrintable(g)) << g;
    }
    void popupChecksFirst()
    {
        QFETCH(QString, group);
        auto form = makeForm(group);
        QStringList kindless = checkedCard(*form, group);
        // Added behind the card's own entries, this empties the kind column again: workingTable()
        // writes the entries in order, and the last one for a column stays.
        kindless << u"%1="_s.arg(form->profile().feed.colKind);
        workingTable(*form, {kindless});
        prompt->clearRecord();
        form->N2Click();
        QVERIFY(catalogue->feeds().isEmpty());
        // One text is the complaint about the card. No answer was queued, and no question follows
        // once the check has failed.
        QCOMPARE(prompt->texts().size(), 1);
        workingTable(*form, {checkedCard(*form, group)});
        // The same complete table is used for Cancel and for OK, so the answer alone decides
        // whether a feed goes out.
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->N2Click();
        QVERIFY(catalogue->feeds().isEmpty());
        prompt->expectAnswer(platform::ModalResult::OK);
        form->N2Click();
        QCOMPARE(catalogue->feeds().size(), 1);
        QCOMPARE(form->edFeed->text(), u"feed-1"_s);
    }

    // For lp the expected text is taken from a default-made profile, which says that this group
    // keeps the common wording; the other groups here give their text in full.
    void noAnswerText_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("text");
        QTest::newRow("lp") << u"lp"_s << NkCardKit::HttpResultText(NkProfile::Profile{}, 0);
        QTest::newRow("perfumery") << u"perfumery"_s
                                   << u"Сервер Национального Каталога не доступен. Попробуйте позже"_s;
        QTest::newRow("softdrinks") << u"softdrinks"_s
                                    << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s
                                     << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("toys") << u"toys"_s << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("autofluids") << u"autofluids"_s
                                    << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("antiseptic") << u"antiseptic"_s
                                    << u"Сервер Национального Каталога не доступен. Попробуйте позже"_s;
        QTest::newRow("chemistry") << u"chemistry"_s
                                   << u"Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("bio") << u"bio"_s << u"Запрос не отправлен. Проверьте доступность интернета"_s;
    }
    void noAnswerText()
    {
        QFETCH(QString, group);
        QFETCH(QString, text);
        QCOMPARE(makeForm(group)->HttpResultText(0), text);
        // Code 418 stands for any code the forms have no text for, and there all the groups of
        // this test agree.
        QCOMPARE(makeForm(group)->HttpResultText(418), u"Не известная ошибка"_s);
    }

    // Entities come back whatever their case where the group says so; an escaped
    // ampersand before "quot;" ends as a quote, as the replacements' order gives.
    void entities_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lp") << u"lp"_s << u"A &AMP; B \"x\" <y>"_s;
        QTest::newRow("perfumery") << u"perfumery"_s << u"A & B \"x\" <y>"_s;
        QTest::newRow("antiseptic") << u"antiseptic"_s << u"A & B \"x\" <y>"_s;
        QTest::newRow("chemistry") << u"chemistry"_s << u"A & B \"x\" <y>"_s;
        QTest::newRow("bio") << u"bio"_s << u"A & B \"x\" <y>"_s;
        QTest::newRow("toys") << u"toys"_s << u"A & B \"x\" <y>"_s;
        QTest::newRow("autofluids") << u"autofluids"_s << u"A & B \"x\" <y>"_s;
    }
    void entities()
    {
        QFETCH(QString, group);
        QFETCH(QString, shown);
        auto form = makeForm(group);
        // The case rule is read from the form's profile and not from the data row, so the switch
        // and the replacement are tested together.
        const Qt::CaseSensitivity cs =
            form->profile().switches.unescapeNoCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // With case minded, &AMP; and &GT; stay as they are, so lp is compared with the text given
        // here. In both cases "&amp;quot;" first becomes "&quot;" and then a quote, since the
        // ampersand is replaced before the quote; in the other order "&quot;" would be left
        // standing.
        QCOMPARE(NkCardKit::XmlUnescape(u"A &AMP; B &amp;quot;x&amp;quot; &lt;y&GT;"_s, cs),
                 group == "lp"_L1 ? u"A &AMP; B \"x\" <y&GT;"_s : shown);
    }

    // The title-click sort's key compared whole as windows-1251 bytes: a key that
    // another continues with a digit sorts after it, one continued with a letter before.
    void sortKey_data()
    {
        // In the joined order something that follows "ab" in its key compares above "1" and below
        // "c", so ab1 comes first and abc last. Comparing the cell alone puts the shorter "ab"
        // before both.
        QTest::addColumn<bool>("joined");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("cell, then row") << false << QStringList{u"ab"_s, u"ab1"_s, u"abc"_s};
        QTest::newRow("joined key") << true << QStringList{u"ab1"_s, u"ab"_s, u"abc"_s};
    }
    void sortKey()
    {
        QFETCH(bool, joined);
        QFETCH(QStringList, order);
        platform::StringGrid grid;
        grid.setColCount(2);
        grid.setRowCount(4);
        grid.setRows(0, {u"№"_s, u"Ключ"_s});
        // The rows go in with the largest key first, so neither expected order is the one the
        // table already has.
        grid.setRows(1, {u"1"_s, u"abc"_s});
        grid.setRows(2, {u"2"_s, u"ab"_s});
        grid.setRows(3, {u"3"_s, u"ab1"_s});
        NkCardKit::SortGridByColumn(grid, 1, joined);
        QCOMPARE((QStringList{grid.Cells(1, 1), grid.Cells(1, 2), grid.Cells(1, 3)}), order);
        // The title row must stay on top and takes no part in the sort.
        QCOMPARE(grid.Rows(0), (QStringList{u"№"_s, u"Ключ"_s}));
    }

    // The list's first page unanswered or refused: soft drinks tell it as a later page's
    // failure (the code and its text alone); the others word no answer on their own and
    // a refusal with the catalogue's messages. The table stays as it was.
    void listFirstPageFailure_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QString>("text");
        const QString noAnswer = u"Национальный каталог не доступен или отсутствует интернет"_s;
        const QString refused =
            u"Ошибка (500) при запросе карточек. Внутренняя ошибка сервера\r\nСбой каталога\r\n"_s;
        QTest::newRow("softdrinks, no answer")
            << u"softdrinks"_s << 0
            << u"Ошибка (0) при запросе карточек. Описание: Запрос не отправлен. Проверьте доступность интернета"_s;
        QTest::newRow("softdrinks, refused")
            << u"softdrinks"_s << 500
            << u"Ошибка (500) при запросе карточек. Описание: Внутренняя ошибка сервера"_s;
        QTest::newRow("wheelchairs, no answer") << u"wheelchairs"_s << 0 << noAnswer;
        QTest::newRow("wheelchairs, refused") << u"wheelchairs"_s << 500 << refused;
        QTest::newRow("radio, no answer") << u"radio"_s << 0 << noAnswer;
        QTest::newRow("radio, refused") << u"radio"_s << 500 << refused;
    }
    void listFirstPageFailure()
    {
        QFETCH(QString, group);
        QFETCH(int, status);
        QFETCH(QString, text);
        auto form = makeForm(group);
        // In this test 0 stands for no answer, unlike the feed tests, where 0 is an empty 200 and
        // -1 no answer.
        if (status == 0)
            http->noAnswer(u"GET"_s, u"/v4/product-list"_s);
        else
            catalogue->failList(status);
        // A mark in the corner of the title row: a form that cleared or rebuilt the table before
        // it knew the answer would wipe it out.
        form->sgNK->setCells(0, 0, u"прежнее"_s);
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(prompt->texts(), QStringList{text});
        QCOMPARE(form->sgNK->Cells(0, 0), u"прежнее"_s);
    }

    // A listed card archived by its single status while its detailed one is unknown:
    // soft drinks paint it as archived, the others as unknown (red).
    void archivedUnknownColour_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("archived");
        QTest::newRow("softdrinks") << u"softdrinks"_s << true;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << false;
        QTest::newRow("radio") << u"radio"_s << false;
    }
    void archivedUnknownColour()
    {
        QFETCH(QString, group);
        QFETCH(bool, archived);
        auto form = makeForm(group);
        catalogue->setListed(goods(group, {u"archived"_s, u"published"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        // The list gives column 4 the single status and column 5 the detailed one. The detailed
        // one is overwritten by hand, as the colour is worked out from the cells and this pair of
        // values is what the test needs.
        form->sgNK->setCells(5, 1, u"Неизвестный статус"_s);
        // The current row is moved to the other card, so the colour read from row 1 is not that of
        // the current row.
        form->sgNK->setRow(2);
        QCOMPARE(form->sgNK->Cells(4, 1), u"В архиве"_s);
        const QColor back = form->sgNK->gridModel()
                                ->data(form->sgNK->gridModel()->index(0, 2), Qt::BackgroundRole)
                                .value<QColor>();
        // An archived card has the palette's button colour; the full red is the one that cards
        // needing changes have in listPanelsColoursAndSearch.
        QCOMPARE(back, archived ? form->palette().color(QPalette::Button) : QColor(0xFF, 0, 0));
    }

    // The card list offers to delete its rows from the pop-up, after the list and on a
    // row's click, except in soft drinks.
    void listRowDeletes_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("lp") << u"lp"_s << true;
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << true;
        QTest::newRow("radio") << u"radio"_s << true;
        QTest::newRow("softdrinks") << u"softdrinks"_s << false;
    }
    void listRowDeletes()
    {
        QFETCH(QString, group);
        QFETCH(bool, deletes);
        auto form = makeForm(group);
        catalogue->setListed(goods(group, {u"draft"_s, u"notsigned"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        // The pop-up's entry is checked twice, because the list sets it when it has loaded and a
        // click on a row sets it again; both ways must agree.
        QCOMPARE(form->nDelKart->isVisible(), deletes);
        form->sgNK->setRow(2);
        form->sgNKClick();
        QCOMPARE(form->nDelKart->isVisible(), deletes);
        // Row 2 waits for its signature, so the pop-up offers to sign it, in soft drinks too.
        QVERIFY(form->N4->isVisible());
    }

    // The add button's width: with no card row, beside the card list and beside the
    // working table.
    void addButtonWidths_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << QList<int>{448, 448, 412};
        QTest::newRow("softdrinks") << u"softdrinks"_s << QList<int>{445, 453, 420};
    }
    void addButtonWidths()
    {
        QFETCH(QString, group);
        QFETCH(QList<int>, widths);
        auto form = makeForm(group);
        QList<int> seen;
        // The three situations follow one another in the order of the expected widths: no card,
        // the card list, the working table. The maximum width is read because the form is not
        // shown and its layout need not have set a real width.
        form->ClearSgNk();
        seen << form->sbSaveGtin->maximumWidth();
        catalogue->setListed(goods(group, {u"draft"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->ModeNK, u"AL"_s);
        seen << form->sbSaveGtin->maximumWidth();
        form->ModeNK = u"TK"_s;
        // Changing the mode alone moves nothing; the widths are worked out when the table is sized
        // again.
        form->AutoSizeSgNK(0);
        seen << form->sbSaveGtin->maximumWidth();
        QCOMPARE(seen, widths);
    }

    // A list that fills the table asks for the last feed's status in medical devices
    // alone; with no card of the group every one of them asks.
    void feedStatusAfterList_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("afterFilled");
        QTest::newRow("wheelchairs") << u"wheelchairs"_s << true;
        QTest::newRow("softdrinks") << u"softdrinks"_s << false;
        QTest::newRow("radio") << u"radio"_s << false;
    }
    void feedStatusAfterList()
    {
        QFETCH(QString, group);
        QFETCH(bool, afterFilled);
        auto form = makeForm(group);
        form->edFeed->setText(u"feed-7"_s);
        // Counts the status requests since init(), so the second comparison holds the sum: medical
        // devices go from 1 to 2, the others from 0 to 1.
        const auto asked = [&] {
            int n = 0;
            for (const testsupport::RecordedRequest& r : http->requests())
                n += r.path == "/v3/feed-status"_L1 ? 1 : 0;
            return n;
        };
        catalogue->setListed(goods(group, {u"draft"_s}));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(asked(), afterFilled ? 1 : 0);
        catalogue->setListed({});
        form->sbGetAllClick();
        QCOMPARE(asked(), afterFilled ? 2 : 1);
    }

    // The settings page's box of name-part switches, only where the group has switches.
    void namePartsBox_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("switches");
        QTest::newRow("wheelchairs") << u"wheelchairs"_s
                                     << QStringList{u"Пол"_s,     u"Брэнд"_s,  u"Цвет"_s,   u"Размер"_s,
                                                    u"Артикул"_s, u"Состав"_s, u"Страна"_s, u"Рост"_s};
        QTest::newRow("radio") << u"radio"_s << QStringList{u"Брэнд"_s, u"Артикул"_s, u"Страна"_s};
        QTest::newRow("softdrinks") << u"softdrinks"_s << QStringList();
    }
    void namePartsBox()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, switches);
        auto form = makeForm(group);
        form->show();
        form->sbSettingsGSClick();
        QGroupBox* box = nullptr;
        // The box is found by its title, and it must exist in each group: where there are no
        // switches it is hidden and not missing.
        for (QGroupBox* b : form->tsSettings->findChildren<QGroupBox*>())
            if (b->title() == u"Использовать при создании наименования"_s)
                box = b;
        QVERIFY(box);
        QCOMPARE(box->isVisible(), !switches.isEmpty());
        QStringList shown;
        // Only the visible boxes count. They come in the order they were added to their parent,
        // which has to be the order in the data row.
        for (const QCheckBox* c : box->findChildren<QCheckBox*>())
            if (c->isVisible())
                shown << c->text();
        QCOMPARE(shown, switches);
    }

    // The date window at activation: the start date without a participant and with a
    // blank stored one, the stop date shown over one the user picked before (a stored
    // one, today, or the pick kept), whether a save stores the stop date, and the
    // count of cards per request without a participant (-1: the group keeps none).
    void settingsAtActivation_data()
    {
        // "start" has to hold in two cases, with a blank date stored for a participant and with no
        // participant at all, so one expected value serves both halves of the test.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop"); // "stored", "today" or "picked"
        QTest::addColumn<bool>("stopSaved");
        QTest::addColumn<int>("countWithoutInn");
        QTest::newRow("perfumery") << u"perfumery"_s << u"01.01.2020"_s << u"stored"_s << true << -1;
        QTest::newRow("antiseptic") << u"antiseptic"_s << u"01.09.2024"_s << u"stored"_s << false << -1;
        QTest::newRow("chemistry") << u"chemistry"_s << u"01.01.2025"_s << u"picked"_s << false << 25;
        QTest::newRow("bio") << u"bio"_s << u"01.01.2023"_s << u"today"_s << false << -1;
    }
    void settingsAtActivation()
    {
        QFETCH(QString, group);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(bool, stopSaved);
        QFETCH(int, countWithoutInn);
        const QDate startDate = QDate::fromString(start, u"dd.MM.yyyy"_s);
        {
            MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
            // A single blank is stored and not an empty string: the key is there, but what it
            // holds is no date, and the form must fall back to the group's first day.
            ini.WriteString(kInn, u"dateStartGS"_s, u" "_s);
            ini.WriteString(kInn, u"dateStopGS"_s, u"10.10.2024"_s);
        }
        auto form = makeForm(group);
        QCOMPARE(form->dtpStartGS->date(), startDate);
        const QDate picked(2024, 5, 5);
        // A day that is neither the stored one nor today, so after the second activation the box
        // shows which of the three the form took.
        form->dtpStopGS->setDate(picked);
        form->FormActivate();
        const QDate shown = stop == "stored"_L1  ? QDate(2024, 10, 10)
                            : stop == "today"_L1 ? QDate::currentDate()
                                                 : picked;
        QCOMPARE(form->dtpStopGS->date(), shown);
        form->show();
        form->sbSettingsGSClick();
        // Yet another day, different from the 10.10.2024 written before: where the group does not
        // save the stop date, the old one must still be in the file.
        form->dtpStopGS->setDate(QDate(2024, 11, 11));
        form->sbSaveGSClick();
        QCOMPARE(stored(u"dateStopGS"_s), stopSaved ? u"11.11.2024"_s : u"10.10.2024"_s);

        auto without = newForm(group);
        wireCardHost(*without, [] { return QString(); });
        // The count is moved off its standard first, so the 25 expected in chemistry must have
        // been set by the activation and cannot be left over.
        without->udKolGs->setValue(10);
        without->FormActivate();
        QCOMPARE(without->dtpStartGS->date(), startDate);
        if (countWithoutInn > 0)
            QCOMPARE(without->udKolGs->value(), countWithoutInn);
    }

    // Whether the user may widen and narrow the card table's columns.
    void userResizesColumns_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("resizable");
        QTest::newRow("perfumery") << u"perfumery"_s << false;
        QTest::newRow("antiseptic") << u"antiseptic"_s << false;
        QTest::newRow("chemistry") << u"chemistry"_s << false;
        QTest::newRow("bio") << u"bio"_s << true;
    }
    void userResizesColumns()
    {
        QFETCH(QString, group);
        QFETCH(bool, resizable);
        auto form = makeForm(group);
        // The columns are added after FormShow(), so the rule has to reach columns that did not
        // exist when it was set.
        form->FormShow();
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(2);
        for (int col = 0; col < 9; ++col)
            QCOMPARE(form->sgNK->horizontalHeader()->sectionResizeMode(col) == QHeaderView::Interactive,
                     resizable);
    }

    // The text of one status word: chemistry and supplements know no archived card there.
    void oneStatusText_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("archived");
        QTest::newRow("perfumery") << u"perfumery"_s << u"В архиве"_s;
        QTest::newRow("antiseptic") << u"antiseptic"_s << u"В архиве"_s;
        QTest::newRow("chemistry") << u"chemistry"_s << u"Не известно"_s;
        QTest::newRow("bio") << u"bio"_s << u"Не известно"_s;
    }
    void oneStatusText()
    {
        QFETCH(QString, group);
        QFETCH(QString, archived);
        auto form = makeForm(group);
        QCOMPARE(form->CardStatusText(u"archived"_s), archived);
        QCOMPARE(form->CardStatusText(u"draft"_s), u"Черновик"_s);
        // This method takes one word only: two joined by a comma match nothing. Its words for
        // that, "Не известно", differ from the "Неизвестный статус" of CardStatusesText().
        QCOMPARE(form->CardStatusText(u"draft,errors"_s), u"Не известно"_s);
    }

    // A card-list field left empty (a brand, the time of a date without one) holds one
    // blank in the four forms of one frame.
    void listEmptyFields_data()
    {
        QTest::addColumn<QString>("group");
        for (const QString& g : kFrameForms)
            QTest::newRow(qPrintable(g)) << g;
    }
    void listEmptyFields()
    {
        QFETCH(QString, group);
        const QString empty = u" "_s;
        auto form = makeForm(group);
        json card = FakeCatalogue::listedGood(u"04600000000017"_s, u"Карточка"_s, u"draft"_s, {u"draft"_s}, 7,
                                              codeOf(group));
        // Two ways for a field to be empty: a brand that is there but has no letters, and a date
        // without its time part. Both must come out as one blank in the table.
        card["brand_name"] = "";
        card["updated_date"] = "2024-05-02";
        catalogue->setListed({card});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(3, 1), empty);
        // The date is split over two columns, the day in 7 and the time in 8, so the day must
        // survive although there is no time to split off.
        QCOMPARE(form->sgNK->Cells(7, 1), u"2024-05-02"_s);
        QCOMPARE(form->sgNK->Cells(8, 1), empty);
        QCOMPARE(form->sgNK->Cells(6, 1), u"7"_s);
    }

    // A list without a card, whether the catalogue has none or none of the group's:
    // the words, then the last feed's status where the group tells it.
    void emptyListThenFeedStatus_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("otherGroup"); // the catalogue's card is another group's
        QTest::addColumn<bool>("tells");
        for (const QString& g : kFrameForms) {
            QTest::addRow("%s, no card", qPrintable(g)) << g << false << (g != "perfumery"_L1);
            QTest::addRow("%s, another group's", qPrintable(g)) << g << true << (g != "perfumery"_L1);
        }
    }
    void emptyListThenFeedStatus()
    {
        QFETCH(QString, group);
        QFETCH(bool, otherGroup);
        QFETCH(bool, tells);
        auto form = makeForm(group);
        // The feed box must hold an id for a status to be asked, so a missing request is the
        // group's choice and not a lack of something to ask about.
        form->edFeed->setText(u"777"_s);
        std::vector<json> listed;
        // 9503001009 is a toy's code, which none of the four forms keeps, so the catalogue answers
        // with a card and the table still stays empty.
        if (otherGroup)
            listed.push_back(FakeCatalogue::listedGood(u"04600000000017"_s, u"Карточка"_s, u"draft"_s,
                                                       {u"draft"_s}, 7, u"9503001009"_s));
        catalogue->setListed(std::move(listed));
        catalogue->setFeedStatus(u"777"_s, json{{"status", "Received"}});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 1);
        QVERIFY(!prompt->texts().isEmpty());
        // Only the end is compared, since perfumery also names drafts in this sentence. The feed's
        // status comes after it, as the second text.
        QVERIFY(prompt->texts().first().endsWith(u"в статусе: Любой статус"_s));
        QCOMPARE(prompt->texts().size(), tells ? 2 : 1);
        bool asked = false;
        for (const testsupport::RecordedRequest& r : http->requests())
            asked = asked || r.path == "/v3/feed-status"_L1;
        QCOMPARE(asked, tells);
    }

    // A further page of the list that fails is told, and the cards of the other pages
    // are shown.
    void laterPageFails_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("told");
        const QString described = u"Ошибка (500) при запросе карточек. Описание: Внутренняя ошибка сервера"_s;
        QTest::newRow("perfumery") << u"perfumery"_s << described;
        QTest::newRow("antiseptic") << u"antiseptic"_s << described;
        QTest::newRow("chemistry") << u"chemistry"_s << described;
        QTest::newRow("bio") << u"bio"_s << u"Ошибка (500) при запросе карточек. Внутренняя ошибка сервера"_s;
    }
    void laterPageFails()
    {
        QFETCH(QString, group);
        QFETCH(QString, told);
        auto form = makeForm(group);
        const json card = FakeCatalogue::listedGood(u"04600000000017"_s, u"Карточка"_s, u"draft"_s,
                                                    {u"draft"_s}, 7, codeOf(group));
        // The answers are given in turn: the first page with one card and a total of 2000, which
        // makes the form ask for two more, then a 500, then an empty page. A form that stopped at
        // the error would still show the card, so what is looked at is the message and the card
        // together.
        http->replySequence(
            u"GET"_s, u"/v4/product-list"_s,
            {testsupport::FakeResponse::json(
                 json{{"result", {{"total", 2000}, {"goods", json::array({card})}}}}),
             bare(500),
             testsupport::FakeResponse::json(json{{"result", {{"total", 2000}, {"goods", json::array()}}}})});
        if (group == "perfumery"_L1) // it asks before further pages
            prompt->expectAnswer(platform::ModalResult::OK);
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        // The message is searched for among the texts and not compared with the whole list,
        // because perfumery has its question about further pages there as well.
        QVERIFY2(prompt->texts().contains(told), qPrintable(prompt->texts().join(u'|')));
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(1, 1), u"04600000000017"_s);
    }

    // Saving the settings without a participant: the forms that check the INN refuse
    // and close; the others keep the name's switches in the group's section, refuse
    // nothing and read the switches back at activation without a participant too. With
    // a participant those take the key trimmed.
    void savingWithoutInn_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("refused");
        QTest::newRow("perfumery") << u"perfumery"_s << true;
        QTest::newRow("antiseptic") << u"antiseptic"_s << false;
        QTest::newRow("chemistry") << u"chemistry"_s << true;
        QTest::newRow("bio") << u"bio"_s << false;
    }
    void savingWithoutInn()
    {
        QFETCH(QString, group);
        QFETCH(bool, refused);
        // Captured by reference, so the participant can be changed later in the test by assigning
        // to it. It is declared before the form and so outlives it.
        QString inn;
        auto form = newForm(group);
        wireCardHost(*form, [&inn] { return inn; });
        form->FormActivate();
        form->show();
        form->sbSettingsGSClick();
        const QList<NkProfile::Switch>& switches = form->profile().settings.switches;
        // The group's first switch stands for them all; a group without switches gives a null
        // pointer, and the steps that need one are then left out.
        const NkProfile::Switch* flipped = switches.isEmpty() ? nullptr : &switches.first();
        if (flipped)
            form->switches.value(flipped->control)->setChecked(!flipped->def);
        form->edApiKey->setText(u"key-7"_s);
        form->sbSaveGSClick();
        QCOMPARE(form->isVisible(), !refused);
        QCOMPARE(prompt->texts(),
                 refused ? QStringList{u"Вы не указали ИНН участника оборота!"_s} : QStringList());
        // Opened only after the save, so it reads what the form has written. The switch lives in
        // the section of the group's code, as without a participant there is no INN to name one.
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        if (flipped)
            QCOMPARE(ini.ReadString(form->profile().groupCode, flipped->key, u"-"_s),
                     refused ? u"-"_s : (flipped->def ? u"0"_s : u"1"_s));
        // The key typed is not taken without a participant, whether the form refused or not.
        QVERIFY(form->ApiKeyGS.isEmpty());
        if (refused)
            return;
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
        // A second form starts without any state from the first, so a switch that is off its
        // default there was read from the ini. The rows that come this far need a group with at
        // least one switch, since flipped is used without a check.
        auto again = newForm(group);
        wireCardHost(*again, [] { return QString(); });
        again->FormActivate();
        QCOMPARE(again->switches.value(flipped->control)->isChecked(), !flipped->def);
        // The participant appears only now, in the same form: with an INN the key is accepted, and
        // the blanks around it are removed before it is used.
        inn = kInn;
        form->sbSettingsGSClick();
        form->edApiKey->setText(u" key-7 "_s);
        form->sbSaveGSClick();
        QCOMPARE(form->ApiKeyGS, u"key-7"_s);
        // Trimmed before the comparison, so this line does not say whether the file keeps the
        // blanks; the line above says that the form does not.
        QCOMPARE(stored(u"apikeyGS"_s).trimmed(), u"key-7"_s);
    }

    // "Заполнить доступными " with a key in use: who is asked with the operator's token
    // alone and who with the key, and which kinds of working-table rows take the free
    // GTINs (a unit, a kit, a set and a technical card, each still without one).
    void freeGtinsWithAKey_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("bearer");
        QTest::addColumn<QStringList>("filled"); // the kinds whose rows took one, in order
        const QString unit = u"Единица товара"_s, kit = u"Комплект"_s, set = u"Набор"_s;
        // The second value goes with the last in an expectation: antiseptics fill sets and kits,
        // perfumery only sets besides the unit, the other two only kits. The technical card, the
        // fourth row, takes a GTIN in none of the groups.
        QTest::newRow("perfumery") << u"perfumery"_s << true << QStringList{unit, set};
        QTest::newRow("antiseptic") << u"antiseptic"_s << true << QStringList{unit, kit, set};
        QTest::newRow("chemistry") << u"chemistry"_s << false << QStringList{unit, kit};
        QTest::newRow("bio") << u"bio"_s << false << QStringList{unit, kit};
    }
    void freeGtinsWithAKey()
    {
        QFETCH(QString, group);
        QFETCH(bool, bearer);
        QFETCH(QStringList, filled);
        auto form = makeForm(group);
        form->ApiKeyGS = u"key-9"_s;
        const NkProfile::Feed& f = form->profile().feed;
        const QStringList kinds{u"Единица товара"_s, u"Комплект"_s, u"Набор"_s, u"Техническая карточка"_s};
        QList<QStringList> rows;
        // The rows hold the group and the kind and nothing else, so the kind alone decides which
        // of them takes a GTIN.
        for (const QString& kind : kinds)
            rows << QStringList{u"%1=%2"_s.arg(f.colGroup).arg(codeOf(group).left(4)),
                                u"%1=%2"_s.arg(f.colKind).arg(kind)};
        workingTable(*form, rows);
        // As many GTINs as there are rows, so a row left empty was passed over because of its kind
        // and not because the supply ran out.
        const QStringList free{u"4600000000017"_s, u"4600000000024"_s, u"4600000000031"_s,
                               u"4600000000048"_s};
        catalogue->setFree(free);
        catalogue->setApiKey(u"key-9"_s);
        form->sbMyGtinClick();
        // The button's request is the last one recorded, and it goes to the same address as the
        // generator's.
        const testsupport::RecordedRequest asked = http->requests().last();
        QCOMPARE(asked.path, u"/v3/generate-gtins"_s);
        QCOMPARE(asked.header("Authorization") == "Bearer operator-token", bearer);
        // One or the other: a form that comes with the operator's token must not send the key,
        // although it has one.
        QCOMPARE(asked.param(u"apikey"_s), bearer ? QString() : u"key-9"_s);
        QStringList took;
        for (int r = 1; r <= kinds.size(); ++r)
            if (!form->sgNK->Cells(f.colGtin, r).trimmed().isEmpty())
                took << form->sgNK->Cells(f.colKind, r);
        QCOMPARE(took, filled);
        // The unit stands first in the table and must have the first GTIN, so the numbers are
        // handed out from the top and none is skipped.
        QCOMPARE(form->sgNK->Cells(f.colGtin, 1), free.first());
    }
};

// The .moc line that follows belongs at the end: the class with Q_OBJECT is defined in a source
// file and not in a header, so its generated code has to be included here, after the definition,
// or the test would not link.
TEXTORIAN_TEST_MAIN(TestCardGroups)
#include "tst_cardgroups.moc"
