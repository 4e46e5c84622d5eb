/*
 * Drives the catalogue's card forms without a user: makeForm builds a form for a named group, the
 * test fills its editors or its grid, calls the handlers directly and compares widgets, settings
 * text or the bytes that reached a fake catalogue. Most cases are tables of rows, where the same
 * steps run over several profiles and the expected values show how the profile's data changes the
 * result. The tests share the fixture's session, with its settings file and prompt recorder, which
 * init() opens and cleanup() closes around each row. Answers to dialogs are queued before the
 * click that asks, and a fake server is attached before the call that sends.
 */
#include "CardFormHost.h"
#include "catalogue/bicycle/BicycleProfile.h"
#include "catalogue/bicycle/NC_bicycle_frm.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkProfile.h"
#include "catalogue/core/NkWorkbooks.h"
#include "catalogue/gadgets/NC_gadgets_frm.h"
#include "catalogue/lp/LpProfile.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "catalogue/lp/NkLpUnit.h"
#include "catalogue/radio/NC_radio_frm.h"
#include "catalogue/radio/RadioProfile.h"
#include "common/GroupForms.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The tenth digit is a check digit over the first nine. With weights 2, 4, 10, 3, 5, 9, 4, 6, 8
// the sum is 267, the remainder by 11 is 3, and 3 is the last digit here. settingsWithoutAValidInn
// uses the same number ending in 4, which therefore fails.
const QString kInn = u"7707083893"_s; // passes the INN check
// The test group: a small perfume group made of data alone, which differs from
// clothing in every switch, its card kinds, its columns and its documents' member order.
const QStringList kTestProfile{QStringLiteral(TEST_DATA_DIR) + u"/catalogue/testgroup_profile.json"_s,
                               QStringLiteral(TEST_DATA_DIR) + u"/catalogue/testgroup_switches.json"_s};

// Reads the two files of kTestProfile in their order into a fresh profile. It returns by value, so
// a test such as profileFileIsTakenOrRefusedWhole may change its copy without touching the profile
// of another test.
NkProfile::Profile testProfile()
{
    NkProfile::Profile p;
    QString error;
    // qFatal ends the whole run. Going on with a profile that did not load would make later
    // comparisons fail for reasons that have nothing to do with what they check.
    if (!NkProfile::readFiles(kTestProfile, p, &error))
        qFatal("test profile: %s", qPrintable(error));
    return p;
}

// Every profile of the program (a folder of resources/catalogue/ but the kit's own,
// its main file first) and the test profile, each with its files.
QList<QPair<QString, QStringList>> everyProfile()
{
    // Each entry pairs a name, used as the data row's tag, with the list of files that readFiles
    // takes in order. Sorting folders and files by name keeps the rows in the same order on each
    // machine.
    QList<QPair<QString, QStringList>> out;
    const QDir root(QStringLiteral(TEST_DATA_DIR) + u"/../../resources/catalogue"_s);
    for (const QString& group : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(root.filePath(group));
        // A group's folder may hold its tree before its profile exists.
        if (group == "core"_L1 || !dir.exists(u"profile.json"_s))
            continue;
        // The main file goes in by hand, before the rest, because a plain sort by name could put
        // another file ahead of it. The loop below then skips it so that it is not read twice.
        QStringList files{dir.filePath(u"profile.json"_s)};
        for (const QString& name : dir.entryList({u"*.json"_s}, QDir::Files, QDir::Name))
            if (name != "profile.json"_L1)
                files << dir.filePath(name);
        out.append({group, files});
    }
    // The test profile lies outside the resources folder, so the walk cannot find it. Adding it
    // last also means that the list is not empty even if no folder matched.
    out.append({u"test profile"_s, kTestProfile});
    return out;
}

// As testProfile(), but for a list the caller puts together. makeForm appends one more file to
// kTestProfile to lay a feed description over the test group, or passes the first file alone for
// the "bare" group.
NkProfile::Profile layered(const QStringList& files)
{
    NkProfile::Profile p;
    QString error;
    if (!NkProfile::readFiles(files, p, &error))
        qFatal("test profile: %s", qPrintable(error));
    return p;
}

// A group of the test profile that places its own hooks at the card path's steps.
class TStepProbe : public TNkCardForm
{
public:
    // The using lines below make onStep and the step types public in this class, whatever access
    // they have in the base, so that a test can place hooks from outside. A test reaches them by
    // casting the result of makeForm("steps") to this type.
    explicit TStepProbe(NkProfile::Profile p) : TNkCardForm(std::move(p)) { finishBuild(); }
    using TNkCardForm::At;
    using TNkCardForm::onStep;
    using TNkCardForm::Step;
    using TNkCardForm::StepRun;
};

// Adds up the codes listed at a heading itself and those listed under its subtypes. Both places
// must be counted, since a heading such as 6302 shows different codes for each subtype: 14, 7 and
// 6 in headingLists.
int codesOf(const NkProfile::Profile& p)
{
    int n = 0;
    for (const NkProfile::Heading& h : p.headings) {
        n += int(h.codes.size());
        for (const NkProfile::Subtype& s : h.subtypes)
            n += int(s.codes.size());
    }
    return n;
}

} // namespace

// The card-form kit: the profile files and their reader, the texts and the table
// routines, and the form itself driven by two profiles (the clothing one and a small
// probe group that differs by its data alone), against the settings file and the
// fake catalogue.
class TestCardKit : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    QString inn;
    // Set by the host callback that makeForm installs, when the form reports a wrong INN. The inn
    // string above is read through a lambda at the moment the form asks, so a test may change it
    // after the form is built and the form sees the new text.
    bool innMarked = false;

    // Builds the form of a group by its name in the data rows. A name without a branch here,
    // "probe" among them, gets the plain test profile, so a new group needs its own branch before
    // rows can use it. The caller owns the form and must not let it outlive this test object,
    // because the host callbacks hold a pointer to it.
    std::unique_ptr<TNkCardForm> makeForm(const QString& which)
    {
        std::unique_ptr<TNkCardForm> form;
        if (which == "lp"_L1)
            form = std::make_unique<TNC_lp_frm>();
        else if (which == "radio"_L1)
            form = std::make_unique<TNC_radio_frm>();
        else if (which == "bicycle"_L1)
            form = std::make_unique<TNC_bicycle_frm>();
        else if (which == "gadgets"_L1)
            form = std::make_unique<TNC_gadgets_frm>();
        else if (which == "feed"_L1)
            form =
                TNkCardForm::make(layered(kTestProfile + QStringList{QStringLiteral(TEST_DATA_DIR) +
                                                                     u"/catalogue/testgroup_feed.json"_s}));
        else if (which == "feedSwitches"_L1)
            form = TNkCardForm::make(
                layered(kTestProfile + QStringList{QStringLiteral(TEST_DATA_DIR) +
                                                   u"/catalogue/testgroup_feedswitches.json"_s}));
        else if (which == "bare"_L1)
            form = TNkCardForm::make(layered({kTestProfile.first()}));
        else if (which == "steps"_L1)
            form = std::make_unique<TStepProbe>(testProfile());
        else
            form = TNkCardForm::make(testProfile());
        // The host must be wired before any handler runs, since the form asks it for the INN. The
        // marker callback is assigned after the general wiring, so it is this one that stands.
        wireCardHost(*form, [this] { return inn; });
        form->host.markInnWrong = [this] { innMarked = true; };
        return form;
    }
    // Gives the section of the settings file where this form keeps its values: the group's code if
    // the profile says "group", otherwise the INN. Tests that write with store() and read with
    // stored() go through it, so the same steps work for both ways. It uses the constant INN, not
    // the member inn that a test may change.
    QString section(const TNkCardForm& form) const
    {
        return form.profile().settings.section == "group"_L1 ? form.profile().groupCode : kInn;
    }
    void store(const QString& sectionName, const QString& key, const QString& value)
    {
        // The file is opened anew for each call and the object goes out of scope at once, so the
        // test holds no open settings object while the form reads or writes the same file.
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        ini.WriteString(sectionName, key, value);
    }
    QString stored(const QString& sectionName, const QString& key)
    {
        MyIniFiles::TIniFile ini(home->file(u"Textorian.ini"_s));
        return ini.ReadString(sectionName, key, u"<none>"_s);
    }
    // A card list as the catalogue's list fills the shadow grid.
    static void fillList(TNkCardForm& form, const QList<QStringList>& rows)
    {
        // Only the shadow grid is filled. The visible grid sgNK stays as it was until
        // cbStatOtborSelect() copies the rows that pass the status filter, so a test calls that
        // handler after this one. Nine columns match the nine titles of the "AL" layout, and one
        // extra row holds those titles.
        platform::StringGrid& shad = *form.sgNkShad;
        shad.setColCount(9);
        shad.setRowCount(int(rows.size()) + 1);
        shad.setRows(0, form.profile().layouts.value(u"AL"_s).titles);
        for (int r = 0; r < rows.size(); ++r)
            shad.setRows(r + 1, rows.at(r));
        // The filter tests work on the list view, so the mode is switched here too. A form that
        // has been shown may stand in "TK", as clothing does after FormShow().
        form.ModeNK = u"AL"_s;
    }

private slots:
    void init()
    {
        // Qt Test calls init() before each test function and before each of its data rows, so a
        // value left by one row, such as a changed INN or a raised mark, cannot reach the next.
        startSession();
        inn = kInn;
        innMarked = false;
    }
    void cleanup()
    {
        // gtinsAreAskedWithTheFormsKey points this global at a form it owns. The form is gone when
        // that function returns, also when a failed comparison returns early, so the pointer is
        // reset here and not at the end of the test.
        NC_lp_frm = nullptr;
        endSession();
    }

    // ---- the profile files

    void clothingProfileHoldsItsVocabularies_data()
    {
        // Each row names a list of the clothing profile and the number of its entries. Several of
        // these counts come back in headingLists, where 232, 59 and 41 are the sizes of the kind
        // list after a heading is chosen.
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("count");
        QTest::newRow("initial kinds") << u"ListVid"_s << 41;
        QTest::newRow("colours") << u"ListColor"_s << 75;
        QTest::newRow("textiles") << u"ListTextil"_s << 97;
        QTest::newRow("size types") << u"ListSizeType"_s << 43;
        QTest::newRow("colour box, 77 and 40 empty") << u"colourBox"_s << 117;
        QTest::newRow("reasons") << u"reasons"_s << 9;
        QTest::newRow("reason hints") << u"reasonHints"_s << 9;
        QTest::newRow("clothing kinds") << u"kindsClothing"_s << 232;
        QTest::newRow("accessory kinds") << u"kindsAccessory"_s << 59;
        QTest::newRow("linen kinds") << u"kindsLinen"_s << 41;
        QTest::newRow("clothing categories") << u"categoriesClothing"_s << 19;
        QTest::newRow("accessory categories") << u"categoriesAccessory"_s << 4;
        QTest::newRow("linen categories") << u"categoriesLinen"_s << 16;
        QTest::newRow("standards") << u"standards"_s << 8;
        QTest::newRow("consumer ages with the empty first") << u"consumerAges"_s << 9;
    }
    void clothingProfileHoldsItsVocabularies()
    {
        QFETCH(QString, list);
        QFETCH(int, count);
        const NkProfile::Profile& p = LpProfile::shared();
        QCOMPARE(p.list(list).size(), count);
        QStringList distinct = p.list(list);
        // removeDuplicates() returns how many entries it took out. The colour box has 117 entries,
        // 40 of them empty; one empty entry stays and 39 go. In each other list the result must be
        // 0, so a repeated entry fails here even if the count above still fits.
        QCOMPARE(distinct.removeDuplicates(), list == "colourBox"_L1 ? 39 : 0);
    }
    void clothingProfileHoldsItsTables()
    {
        const NkProfile::Profile& p = LpProfile::shared();
        // With 22 headings the last index is 21. Other tests select linen, heading 6302, by that
        // number, so adding or moving a heading means changing them as well.
        QCOMPARE(p.headings.size(), 22);
        QCOMPARE(codesOf(p), 279);
        QCOMPARE(p.categories.size(), 57);
        // 31 titles mean columns 0 to 30, which is why tests on the clothing table set the column
        // count to 31. The nine titles of "AL" are the nine cells of a row given to fillList().
        QCOMPARE(p.layouts.value(u"TK"_s).titles.size(), 31);
        QCOMPARE(p.layouts.value(u"AL"_s).titles.size(), 9);
        QCOMPARE(p.layouts.value(u"NABOR"_s).titles.size(), 7);
        const QStringList& countries = NkProfile::countries();
        // The count guards against a lost or doubled entry, the four samples against wrong text,
        // and the pattern below against a wrong shape. In "643: РОССИЯ (RU|RUS)" the two letters
        // after the bracket are what countryIntoEveryRow later expects in the grid.
        QCOMPARE(countries.size(), 251);
        for (const QString& entry :
             {u"643: РОССИЯ (RU|RUS)"_s, u"156: КИТАЙ (CN|CHN)"_s, u"840: СОЕДИНЕННЫЕ ШТАТЫ (US|USA)"_s,
              u"826: СОЕДИНЕННОЕ КОРОЛЕВСТВО (GB|GBR)"_s})
            QVERIFY2(countries.contains(entry), qPrintable(entry));
        // Every entry keeps its alpha-2 code where the grid takes it from.
        for (const QString& entry : countries)
            QVERIFY2(
                QRegularExpression(u"^\\d{3}: [^|()]+ \\([A-Z]{2}\\|[A-Z]{3}\\)$"_s).match(entry).hasMatch(),
                qPrintable(entry));
        // The quotation marks belong to the entry itself, so they are escaped here and must be
        // kept in the profile.
        QCOMPARE(p.list(u"standards"_s).last(),
                 u"\"Действие технических регламентов не распространяется\""_s);
    }

    void profileFileIsTakenOrRefusedWhole_data()
    {
        // Each row is a whole profile file as bytes and whether the reader must accept it. The bad
        // ones fail at different stages: the JSON itself, the type of a member, a number's range,
        // or a word that is not among those the reader knows.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("taken");
        QTest::newRow("small") << QByteArray("{\"sizes\":{\"hideBelow\":17},\"lists\":{\"a\":[\"x\",\"y\"]}}")
                               << true;
        QTest::newRow("no JSON") << QByteArray("{\"sizes\":") << false;
        QTest::newRow("array at the top") << QByteArray("[1,2]") << false;
        QTest::newRow("nested too deep")
            << QByteArray("{\"lists\":{\"a\":[[[[[[[[[\"x\"]]]]]]]]]}}") << false;
        QTest::newRow("a number for a list") << QByteArray("{\"lists\":{\"a\":5}}") << false;
        QTest::newRow("threshold out of bounds") << QByteArray("{\"sizes\":{\"hideBelow\":-3}}") << false;
        // A base is a file of the kit's own, read first: the file's members win over it.
        QTest::newRow("the clothing base") << QByteArray("{\"base\":\"clothing\"}") << true;
        QTest::newRow("unknown base") << QByteArray("{\"base\":\"nosuch\"}") << false;
        // A base is named, not addressed. A name that climbs out of the kit's folder must be
        // refused even where a file might exist at that path.
        QTest::newRow("base out of the kit") << QByteArray("{\"base\":\"../lp3v/profile\"}") << false;
        QTest::newRow("unknown match")
            << QByteArray("{\"statuses\":{\"single\":{\"match\":\"regex\"}}}") << false;
        // The layout has one title, so index 0 is the only one a variant could replace. Index 4
        // points past the end and the whole file must be refused.
        QTest::newRow("variant beyond the titles")
            << QByteArray("{\"layouts\":{\"TK\":{\"titles\":[\"a\"],\"variants\":{\"x\":{\"4\":\"b\"}}}}}")
            << false;
        QTest::newRow("known log record")
            << QByteArray("{\"requests\":{\"documents\":{\"log\":\"headersThenBody\"}}}") << true;
        QTest::newRow("unknown log record")
            << QByteArray("{\"requests\":{\"documents\":{\"log\":\"verbose\"}}}") << false;
        // One character over kMaxText. Building the text from the constant keeps the row at the
        // edge if the limit is changed.
        QTest::newRow("text too long")
            << QByteArray("{\"lists\":{\"a\":[\"" + QByteArray(NkProfile::kMaxText + 1, 'x') + "\"]}}")
            << false;
        // The loop runs from 0 to kMaxItems inclusive, which makes kMaxItems + 1 entries, one too
        // many. The comma is left out before the first entry only, so the text stays valid JSON
        // and the count is the reason for refusal.
        QByteArray many = "{\"lists\":{\"a\":[";
        for (int i = 0; i <= NkProfile::kMaxItems; ++i)
            many += i ? ",\"x\"" : "\"x\"";
        QTest::newRow("too many items") << many + "]}}" << false;
        // The value alone is kMaxFileBytes long, so with the member name and the braces around it
        // the file is over the limit.
        QTest::newRow("file too large")
            << QByteArray("{\"httpNoAnswer\":\"") + QByteArray(NkProfile::kMaxFileBytes, ' ') + "\"}"
            << false;
    }
    void profileFileIsTakenOrRefusedWhole()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, taken);
        // The test starts from a loaded profile and not an empty one: to show that a refused file
        // changed nothing, there must be a value to keep. The threshold is remembered before the
        // reading for the last comparison.
        NkProfile::Profile p = testProfile();
        const int threshold = p.sizes.hideBelow;
        QString error;
        // A refused file changes nothing, not even the members it read before failing.
        const QByteArray withThreshold = file.startsWith("{") && file.size() > 2
                                             ? QByteArray("{\"sizes\":{\"hideBelow\":3},") + file.mid(1)
                                             : file;
        // The file is read with an extra "sizes" member put in front, so a valid value comes
        // before the fault. An array at the top cannot take the member and is read as it is. The
        // size test keeps out a bare "{}", where the added comma would itself break the JSON.
        QCOMPARE(NkProfile::read(withThreshold, p, &error), taken);
        // The message must be there exactly when the file is refused; an accepted file leaves it
        // empty.
        QCOMPARE(error.isEmpty(), taken);
        // Three outcomes. A refused file leaves the old threshold. An accepted one without a
        // threshold of its own shows the 3 put in front. The "small" row holds "sizes" twice, 3
        // and then 17, and the later one wins.
        QCOMPARE(p.sizes.hideBelow, taken ? (file.contains("hideBelow") ? 17 : 3) : threshold);
    }

    // ---- the messages

    void everyProfileSpeaksEveryMessage_data()
    {
        QTest::addColumn<QStringList>("files");
        // One data row per profile, tagged with the group's folder name, so a failure tells which
        // group is at fault. A new group folder with a profile.json gets its row without a change
        // here.
        for (const auto& [group, files] : everyProfile())
            QTest::newRow(qPrintable(group)) << files;
    }
    void everyProfileSpeaksEveryMessage()
    {
        QFETCH(QStringList, files);
        // The files are read into an empty profile, not over the test group's, so that a message
        // found below comes from these files or from the kit.
        NkProfile::Profile p;
        QString error;
        QVERIFY2(NkProfile::readFiles(files, p, &error), qPrintable(error));
        const QHash<QString, QString>& kit = NkProfile::kitTexts();
        QVERIFY(!kit.isEmpty());
        // Ё and ё are named apart because they lie outside the ranges А-Я and а-я in Unicode.
        // Without them a text whose only Russian letter is Ё would not count.
        static const QRegularExpression russian(u"[А-Яа-яЁё]"_s);
        for (auto it = kit.cbegin(); it != kit.cend(); ++it) {
            // A text equal to its key would mean that the user sees the bare name of the message.
            // Asking for a Cyrillic letter as well catches a message left empty or in another
            // language.
            const QString text = p.text(it.key());
            QVERIFY2(text != it.key() && text.contains(russian), qPrintable(it.key()));
        }
        // A message of the profile that the kit never asks for is a misspelt name.
        for (auto it = p.texts.cbegin(); it != p.texts.cend(); ++it)
            QVERIFY2(kit.contains(it.key()), qPrintable(it.key()));
    }

    // Each message the card forms ask a profile for has a text of the kit's own.
    void kitKnowsEveryMessageItAsksFor()
    {
        // Matches the calls profile.text(u"name"_s) and profile().text(u"name"_s) and captures the
        // name. It sees names written as literals in that form only: a name put together at run
        // time, or a call split over lines inside these parts, is not checked by this test.
        static const QRegularExpression asked(u"profile(?:\\(\\))?\\.text\\(u\"(\\w+)\"_s\\)"_s);
        QStringList names;
        // The sources themselves are searched, in the folder and those below it, so the test needs
        // the source tree beside the test data when it runs.
        QDirIterator it(QStringLiteral(TEST_DATA_DIR) + u"/../../src/catalogue"_s, {u"*.cpp"_s, u"*.h"_s},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString source = QString::fromUtf8(f.readAll());
            for (auto m = asked.globalMatch(source); m.hasNext();)
                names << m.next().captured(1);
        }
        // Without this check a wrong path would give no names, the loop below would not run and
        // the test would pass while checking nothing.
        QVERIFY(!names.isEmpty());
        for (const QString& name : names)
            QVERIFY2(NkProfile::kitTexts().contains(name), qPrintable(name));
    }

    // A group made of data alone refuses a table in Russian, never by a message's name.
    void dataOnlyGroupRefusesInRussian()
    {
        // The table is eight columns wide, cells 0 to 7, and only three cells of its row are
        // filled, so no card kind is given. In this group the kind stands in column 8, as
        // documentsKeepTheGroupsMemberOrder shows, and CheckTabNK() must refuse the table for
        // that.
        auto form = makeForm(u"probe"_s);
        form->sgNK->setColCount(8);
        form->sgNK->setRowCount(2);
        form->sgNK->setRows(1, {u"3303"_s, u"Духи"_s, u"Бренд"_s});
        QVERIFY(!form->CheckTabNK());
        QCOMPARE(prompt->lastText(), NkProfile::kitTexts().value(u"noCardKind"_s));
        // The comparison above would also hold if the kit's text were wrong in the same way, so
        // the start of the sentence is checked by its wording too.
        QVERIFY(prompt->lastText().startsWith(u"Не для всех товаров"_s));
    }

    // ---- texts and table routines

    void statusTexts_data()
    {
        // Two expected texts for the same input: "single" is what CardStatusText() gives,
        // "several" what CardStatusesText() gives. They differ because a profile sets the matching
        // of each apart, so one word may be known to one and unknown to the other.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("single");
        QTest::addColumn<QString>("several");
        QTest::newRow("lp draft") << u"lp"_s << u"draft"_s << u"Черновик"_s << u"Черновик"_s;
        QTest::newRow("lp archived has no single text")
            << u"lp"_s << u"archived"_s << u"Не известно"_s << u"В архиве"_s;
        QTest::newRow("lp array of two")
            << u"lp"_s << u"[\"draft\",\"errors\"]"_s << u"Не известно"_s << u"Черновик, Требует изменений"_s;
        QTest::newRow("lp empty") << u"lp"_s << QString() << u"Не известно"_s << u"Неизвестный статус"_s;
        // For clothing the second routine looks for a known word inside the text, so "unarchivedx"
        // still yields the archive status. The first routine wants the word as it is and finds
        // nothing.
        QTest::newRow("lp substring in a longer word")
            << u"lp"_s << u"unarchivedx"_s << u"Не известно"_s << u"В архиве"_s;
        // The joined text follows the profile's order and not the order in the array: archived,
        // published, moderation come in, and moderation, published, archived come out.
        QTest::newRow("lp fixed order") << u"lp"_s << u"[\"archived\",\"published\",\"moderation\"]"_s
                                        << u"Не известно"_s << u"На модерации, Опубликована, В архиве"_s;
        QTest::newRow("probe single ignores case")
            << u"probe"_s << u"DRAFT"_s << u"Черновик"_s << u"Нет статуса"_s;
        // The two routines of the test group differ the other way round: the single one finds
        // "draft" inside the brackets, while the one for several compares the whole text and finds
        // no such word.
        QTest::newRow("probe several by the whole word")
            << u"probe"_s << u"[\"draft\"]"_s << u"Черновик"_s << u"Нет статуса"_s;
        QTest::newRow("probe exact word")
            << u"probe"_s << u"notsigned"_s << u"Не известно"_s << u"Ожидает подписания"_s;
        QTest::newRow("radio archived has no single text")
            << u"radio"_s << u"archived"_s << u"Не известно"_s << u"В архиве"_s;
        QTest::newRow("radio fixed order") << u"radio"_s << u"[\"notsigned\",\"errors\"]"_s
                                           << u"Не известно"_s << u"Требует изменений, Ожидает подписания"_s;
        QTest::newRow("radio none") << u"radio"_s << QString() << u"Не известно"_s << u"Неизвестный статус"_s;
        // Bicycles: an unknown code is told as it came; several words, the first found.
        QTest::newRow("bicycle unknown code as it came")
            << u"bicycle"_s << u"archived"_s << u"archived"_s << u"В архиве"_s;
        // The input is the one of the "radio fixed order" row. Radio joins both statuses; bicycles
        // stop at the first one found in the profile's order, which is "errors" although it stands
        // second in the array. The single routine returns the unknown text unchanged.
        QTest::newRow("bicycle first found") << u"bicycle"_s << u"[\"notsigned\",\"errors\"]"_s
                                             << u"[\"notsigned\",\"errors\"]"_s << u"Требует изменений"_s;
        QTest::newRow("bicycle exact word") << u"bicycle"_s << u"draft"_s << u"Черновик"_s << u"Черновик"_s;
    }
    void statusTexts()
    {
        QFETCH(QString, group);
        QFETCH(QString, word);
        QFETCH(QString, single);
        QFETCH(QString, several);
        // A name that is none of the three real groups takes the test profile, so the "probe" rows
        // need no branch of their own.
        const NkProfile::Profile p = group == "lp"_L1        ? LpProfile::shared()
                                     : group == "radio"_L1   ? RadioProfile::shared()
                                     : group == "bicycle"_L1 ? BicycleProfile::shared()
                                                             : testProfile();
        QCOMPARE(NkCardKit::CardStatusText(p, word), single);
        QCOMPARE(NkCardKit::CardStatusesText(p, word), several);
    }

    void smallTexts()
    {
        // The lookup is exact, letter case included: "Платья" has an id, "платья" gives an empty
        // string and not a near match.
        QCOMPARE(NkLpUnit::KindToCategoryId(u"Платья"_s), u"30684"_s);
        QCOMPARE(NkLpUnit::KindToCategoryId(u"платья"_s), QString());
        QCOMPARE(NkLpUnit::KindToCategoryId(u"Кухонные принадлежности"_s), u"234237"_s);
        // The text is decoded once. "&amp;lt;" becomes "&lt;" and must not go on to become "<",
        // which would happen if the ampersand were replaced first and the result searched again.
        QCOMPARE(NkLpUnit::XmlUnescape(u"a &amp;lt; b"_s), u"a &lt; b"_s);
        // A name that holds the letters of the entity keeps them.
        QCOMPARE(NkLpUnit::XmlUnescape(u"Camp; Co &amp; &quot;Ли&quot; &apos;x&apos;"_s),
                 u"Camp; Co & \"Ли\" 'x'"_s);
        QCOMPARE(NkLpUnit::QuotToEntity(u"\"Лето\""_s), u"&quot;Лето&quot;"_s);
        // The first letter is raised and the rest lowered, so text typed with the wrong case is
        // put right as well. An empty string must come back empty and not be indexed.
        QCOMPARE(NkLpUnit::FirstUpper(u"пЛАТЬЕ"_s), u"Платье"_s);
        QCOMPARE(NkLpUnit::FirstUpper(QString()), QString());
        // An empty string counts as digits only, since no character breaks the rule. A caller that
        // needs a number must check for empty text itself.
        QVERIFY(NkLpUnit::OnlyDigits(QString()));
        QVERIFY(!NkLpUnit::OnlyDigits(u"12a"_s));
        QCOMPARE(NkLpUnit::HttpResultText(0), NK_ALL::HttpResultText(0));
        // The code 0 gets its wording from the profile, as 429 does, which is the standard HTTP
        // answer for too many requests. Two different codes show that the text depends on the
        // code.
        QCOMPARE(NkCardKit::HttpResultText(testProfile(), 0),
                 u"Сервер Национального Каталога не доступен. Попробуйте позже"_s);
        QCOMPARE(NkCardKit::HttpResultText(testProfile(), 429), u"Превышен лимит запросов к API"_s);
        // Subtypes 0, 1 and 2 are the bed, table and toilet rows of headingLists. A code outside
        // the linen heading gives -1, which must not be taken as an index.
        QCOMPARE(NkLpUnit::LinenSubtype(u"6302399000"_s), 0);
        QCOMPARE(NkLpUnit::LinenSubtype(u"6302510001"_s), 1);
        QCOMPARE(NkLpUnit::LinenSubtype(u"6302910000"_s), 2);
        QCOMPARE(NkLpUnit::LinenSubtype(u"6204110000"_s), -1);
    }

    void sortOrder_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("sorted");
        // Keys are compared as text, character by character: "10" is the start of "100" and comes
        // before it, and both come before "9" because "1" is less than "9".
        QTest::newRow("numbers as text")
            << QStringList{u"10"_s, u"9"_s, u"100"_s} << QStringList{u"10"_s, u"100"_s, u"9"_s};
        // windows-1251: Ё A8, ё B8, № B9, А C0, Я DF, а E0.
        QTest::newRow("by windows-1251 bytes") << QStringList{u"а"_s, u"№"_s, u"ё"_s, u"Я"_s, u"Ё"_s, u"1"_s}
                                               << QStringList{u"1"_s, u"Ё"_s, u"ё"_s, u"№"_s, u"Я"_s, u"а"_s};
        // Capital Latin letters have lower codes than small ones, so "B" (42 hexadecimal) comes
        // before "a" (61). A comparison blind to case would give a, b, B or a, B, b.
        QTest::newRow("upper case first")
            << QStringList{u"b"_s, u"B"_s, u"a"_s} << QStringList{u"B"_s, u"a"_s, u"b"_s};
    }
    void sortOrder()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, sorted);
        // Column 0 holds the old position, column 1 the key and column 2 an "x" followed by the
        // key. The last one is how the test later proves that the cells of a row moved together.
        platform::StringGrid grid;
        grid.setColCount(3);
        grid.setRowCount(int(keys.size()) + 1);
        grid.setRows(0, {u"№"_s, u"Ключ"_s, u"Прочее"_s});
        for (int r = 0; r < keys.size(); ++r)
            grid.setRows(r + 1, {QString::number(r + 1), keys.at(r), u"x"_s + keys.at(r)});
        NkLpUnit::SortGridByColumn(grid, 1);
        // The title row must stay on top. Its key "Ключ" would otherwise be sorted in among the
        // data, so it is compared before the keys, which are taken from row 1 down.
        QCOMPARE(grid.Rows(0), (QStringList{u"№"_s, u"Ключ"_s, u"Прочее"_s}));
        QCOMPARE(grid.Cols(1).mid(1), sorted);
        for (int r = 1; r < grid.RowCount(); ++r) // every row moved whole
            QCOMPARE(grid.Cells(2, r), u"x"_s + grid.Cells(1, r));
    }
    void sortTiesGoByTheWholeRow()
    {
        // The three rows share one key, so sorting by column 1 has to fall back on the row as a
        // whole. Its first cell decides, which puts 0, 1, 2 in order. Sorting by column 2
        // afterwards has distinct keys and goes by them alone.
        platform::StringGrid grid;
        grid.setColCount(3);
        grid.setRowCount(4);
        grid.setRows(1, {u"1"_s, u"ПЛАТЬЕ"_s, u"в"_s});
        grid.setRows(2, {u"2"_s, u"ПЛАТЬЕ"_s, u"а"_s});
        grid.setRows(3, {u"0"_s, u"ПЛАТЬЕ"_s, u"б"_s});
        NkLpUnit::SortGridByColumn(grid, 1);
        QCOMPARE(grid.Cols(0).mid(1), (QStringList{u"0"_s, u"1"_s, u"2"_s}));
        NkLpUnit::SortGridByColumn(grid, 2);
        QCOMPARE(grid.Cols(2).mid(1), (QStringList{u"а"_s, u"б"_s, u"в"_s}));
    }

    // ---- the form over both profiles

    void tableStatesOverBothProfiles_data()
    {
        // The expected values per group: the width below which a column is hidden, the mode after
        // clearing the table, and the mode after the form's first showing. The probe differs from
        // clothing in the first two and from the other groups in the first and the last.
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("hideBelow");
        QTest::addColumn<QString>("modeAfterClear");
        QTest::addColumn<QString>("modeShown"); // after the first showing
        QTest::newRow("clothing") << u"lp"_s << 20 << u"TK"_s << u"TK"_s;
        QTest::newRow("probe") << u"probe"_s << 17 << u"AL"_s << u"TK"_s;
        // Radio opens on the catalogue's list, and clearing keeps the mode it finds.
        QTest::newRow("radio") << u"radio"_s << 20 << u"AL"_s << u"AL"_s;
        // So do bicycles.
        QTest::newRow("bicycle") << u"bicycle"_s << 20 << u"AL"_s << u"AL"_s;
        // And computers and phones.
        QTest::newRow("gadgets") << u"gadgets"_s << 20 << u"AL"_s << u"AL"_s;
    }
    void tableStatesOverBothProfiles()
    {
        QFETCH(QString, group);
        QFETCH(int, hideBelow);
        QFETCH(QString, modeAfterClear);
        QFETCH(QString, modeShown);
        auto form = makeForm(group);
        // A form is built in list mode whatever its group; it is the first FormShow() that moves
        // some groups to the working table and drops the FirstShow mark.
        QCOMPARE(form->ModeNK, u"AL"_s);
        QVERIFY(form->FirstShow);
        form->FormShow();
        QCOMPARE(form->ModeNK, modeShown);
        QVERIFY(!form->FirstShow);
        QCOMPARE(form->pINN->text(), u" ИНН: "_s + kInn);
        QCOMPARE(form->pGruppNk->text(), u"   "_s + form->profile().groupCaption);
        QCOMPARE(form->unitList(u"ListColor"_s), form->profile().list(u"ListColor"_s));

        // An empty table: no row shown, no table button.
        form->ClearSgNk();
        QCOMPARE(form->ModeNK, modeAfterClear);
        form->ModeNK = u"TK"_s; // the working table's states from here on
        QCOMPARE(form->sgNK->RowCount(), 1);
        QCOMPARE(form->sgNK->ColCount(), 1);
        QCOMPARE(form->sgNK->FixedRows(), 0);
        QCOMPARE(form->sgNK->DefaultRowHeight(), 0);
        // isHidden() tells whether a widget was hidden on purpose. The form is not on screen here,
        // so isVisible() would be false for each widget and prove nothing. The casts give the list
        // one common type.
        for (QWidget* w : {static_cast<QWidget*>(form->sbSaveXlsx), static_cast<QWidget*>(form->cbClearNK),
                           static_cast<QWidget*>(form->sbDelOne), static_cast<QWidget*>(form->pDraft),
                           static_cast<QWidget*>(form->sbCorrect), static_cast<QWidget*>(form->pSearsh)})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        QCOMPARE(form->lbItog->text(), QString());

        // A narrow column is hidden below the group's threshold only.
        const QFontMetrics metrics(form->sgNK->font());
        QString narrow;
        for (const QString& candidate :
             {u"."_s, u"i"_s, u"1"_s, u"l"_s, u"r"_s, u"f"_s, u"j"_s, u"t"_s, u"I"_s})
            if (const int width = metrics.horizontalAdvance(candidate) + 11; width >= 17 && width < 20)
                narrow = candidate;
        QVERIFY2(!narrow.isEmpty(), "no text of a width between the two thresholds in this font");
        form->TitleSgNK();
        // Both rows of column 0 get the narrow text, the title row too, because a long title would
        // widen the column past the threshold. Column 1 gets a long text and must stay visible
        // under either threshold.
        form->sgNK->setRowCount(2);
        form->sgNK->setCells(1, 1, u"ПЛАТЬЕ ЖЕНСКОЕ ДЛИННОЕ"_s);
        for (int r = 0; r < 2; ++r)
            form->sgNK->setCells(0, r, narrow);
        form->AutoSizeSgNK(0);
        // A width of -1 is how the grid reports a hidden column. The same text is hidden where the
        // threshold is 20 and kept where it is 17.
        QCOMPARE(form->sgNK->ColWidths(0) == -1, hideBelow == 20);
        QVERIFY(form->sgNK->ColWidths(1) > 0);
        // ClearSgNk() left no fixed row and a row height of 0. Sizing a table with data must bring
        // back both, or the title row would scroll with the rest and the rows would have no
        // height.
        QCOMPARE(form->sgNK->FixedRows(), 1);
        QCOMPARE(form->sgNK->DefaultRowHeight(), form->profile().sizes.rowHeight);
        QVERIFY(!form->sbCorrect->isHidden());
        // The profile's width is the most the box takes of its row; 0 leaves the box to
        // the page's layout.
        if (const int narrowBox = form->profile().sizes.countryBoxNarrow; narrowBox > 0)
            QCOMPARE(form->ACcbCountry->maximumWidth(), narrowBox);
        else
            QCOMPARE(form->ACcbCountry->maximumWidth(), QWIDGETSIZE_MAX);
    }

    void settingsRoundTrip_data()
    {
        // Each row stores one raw value in the settings file and tells what the tab must show
        // after reading it. A value that cannot be used is replaced by the group's own default, so
        // the same bad text ends differently in different groups.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lp count 40") << u"lp"_s << u"CountNK"_s << u"40"_s << u"25"_s;
        QTest::newRow("lp count letters") << u"lp"_s << u"CountNK"_s << u"abc"_s << u"25"_s;
        QTest::newRow("lp count 7") << u"lp"_s << u"CountNK"_s << u"7"_s << u"7"_s;
        // The text has the right shape, but February has no 31st day, so it is no date. The next
        // row has a real date in another order of its parts. Both fall back to the clothing
        // default.
        QTest::newRow("lp start 31.02.2024")
            << u"lp"_s << u"dateStartGS"_s << u"31.02.2024"_s << u"01.01.2020"_s;
        QTest::newRow("lp start year first")
            << u"lp"_s << u"dateStartGS"_s << u"2024-01-01"_s << u"01.01.2020"_s;
        // Blanks around a date are allowed in the file; the date is kept and later saved without
        // them.
        QTest::newRow("lp start kept") << u"lp"_s << u"dateStartGS"_s << u" 15.03.2023 "_s << u"15.03.2023"_s;
        QTest::newRow("lp stop wrong is today")
            << u"lp"_s << u"dateStopGS"_s << u"x"_s << QDate::currentDate().toString(u"dd.MM.yyyy"_s);
        // The probe tells two faults apart: a number too large ends at 10, text that is no number
        // at 7. In clothing both give 25, so its rows alone would not show that there are two
        // rules.
        QTest::newRow("probe count 40") << u"probe"_s << u"CountNK"_s << u"40"_s << u"10"_s;
        QTest::newRow("probe count letters") << u"probe"_s << u"CountNK"_s << u"abc"_s << u"7"_s;
        QTest::newRow("probe start wrong")
            << u"probe"_s << u"dateStartGS"_s << u"31.02.2024"_s << u"01.09.2024"_s;
        QTest::newRow("radio count 40") << u"radio"_s << u"CountNK"_s << u"40"_s << u"25"_s;
        QTest::newRow("radio count letters") << u"radio"_s << u"CountNK"_s << u"abc"_s << u"25"_s;
        QTest::newRow("radio start wrong")
            << u"radio"_s << u"dateStartGS"_s << u"31.02.2024"_s << u"01.01.2026"_s;
        QTest::newRow("gadgets count 40") << u"gadgets"_s << u"CountNK"_s << u"40"_s << u"25"_s;
        QTest::newRow("gadgets start wrong")
            << u"gadgets"_s << u"dateStartGS"_s << u"31.02.2024"_s << u"01.01.2026"_s;
        QTest::newRow("bicycle start wrong")
            << u"bicycle"_s << u"dateStartGS"_s << u"31.02.2024"_s << u"01.01.2024"_s;
    }
    void settingsRoundTrip()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        auto form = makeForm(group);
        // The value is written after the form is built and before FormActivate(), which is where
        // the form reads its settings.
        store(section(*form), key, value);
        form->FormActivate();
        const QString seen = key == "CountNK"_L1       ? QString::number(form->udKolGs->value())
                             : key == "dateStartGS"_L1 ? form->dtpStartGS->date().toString(u"dd.MM.yyyy"_s)
                                                       : form->dtpStopGS->date().toString(u"dd.MM.yyyy"_s);
        QCOMPARE(seen, shown);
        // Saved and read back by a new form: what the tab showed.
        form->sbSaveGSClick();
        QCOMPARE(stored(section(*form), key), shown);
        // A second form has nothing in memory from the first, so equal values can only have come
        // through the file.
        auto again = makeForm(group);
        again->FormActivate();
        QCOMPARE(again->udKolGs->value(), form->udKolGs->value());
        QCOMPARE(again->dtpStartGS->date(), form->dtpStartGS->date());
    }

    void settingsKeepTheKeyAndTheSwitches()
    {
        auto form = makeForm(u"lp"_s);
        // Values are stored for one key and two switches, the rest are left out on purpose: the
        // brand and height switches below must then show their defaults, one on and one off.
        store(kInn, u"apikeyGS"_s, u"key-42"_s);
        store(kInn, u"PolNK"_s, u"0"_s);
        store(kInn, u"MaterialNK"_s, u"2"_s);
        form->FormActivate();
        QCOMPARE(form->ApiKeyGS, u"key-42"_s);
        QVERIFY(form->cboxApiKey->isChecked());
        QVERIFY(!form->edApiKey->isHidden());
        QCOMPARE(form->edApiKey->echoMode(), QLineEdit::Password);
        QVERIFY(!form->switches.value(u"cbZPol"_s)->isChecked());
        QVERIFY(form->switches.value(u"cbMaterial"_s)->isChecked());
        QVERIFY(form->switches.value(u"cbBrand"_s)->isChecked()); // default on
        QVERIFY(!form->switches.value(u"cbRost"_s)->isChecked()); // default off
        // Unticking the box keeps the key: the hidden edit's text is saved.
        form->cboxApiKey->setChecked(false);
        form->cboxApiKeyClick();
        QVERIFY(form->edApiKey->isHidden());
        form->sbSaveGSClick();
        QCOMPARE(stored(kInn, u"apikeyGS"_s), u"key-42"_s);
        QCOMPARE(stored(kInn, u"PolNK"_s), u"0"_s);
        // "2" was stored, was read as ticked, and is written back as "1". A number other than 0
        // therefore survives as "on" but not as itself. The height switch, missing from the file
        // before, is now written with its default.
        QCOMPARE(stored(kInn, u"MaterialNK"_s), u"1"_s);
        QCOMPARE(stored(kInn, u"RostNK"_s), u"0"_s);

        // "Стандартные настройки" answered No: the tab shows the standard values, the
        // file keeps the old ones, and reopening the tab reloads the dates and key only.
        store(kInn, u"dateStartGS"_s, u"15.03.2023"_s);
        form->FormActivate();
        // The answer is queued first because the question is asked inside the click handler. After
        // No the tab and the file disagree, which the next lines check from both sides.
        prompt->expectAnswer(platform::ModalResult::No);
        form->sbDefaultGSClick();
        QCOMPARE(form->dtpStartGS->date(), QDate(2020, 1, 1));
        QVERIFY(form->switches.value(u"cbZPol"_s)->isChecked());
        QVERIFY(form->edApiKey->text().isEmpty());
        QCOMPARE(stored(kInn, u"dateStartGS"_s), u"15.03.2023"_s);
        QCOMPARE(stored(kInn, u"PolNK"_s), u"0"_s);
        // Opening the settings page reads the dates and the key from the file again but leaves the
        // switches alone. The gender switch stays ticked although the file holds "0" for it.
        form->sbSettingsGSClick();
        QCOMPARE(form->dtpStartGS->date(), QDate(2023, 3, 15));
        QCOMPARE(form->edApiKey->text(), u"key-42"_s);
        QVERIFY(form->switches.value(u"cbZPol"_s)->isChecked()); // not reloaded
        QCOMPARE(form->PageControl1->currentWidget(), form->tsSettings);
        // Leaving the page hides it.
        form->PageControl1->setCurrentIndex(0);
        QVERIFY(!form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
    }

    void settingsWithoutAValidInn_data()
    {
        QTest::addColumn<QString>("innText");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank") << u"   "_s << u"Вы не указали ИНН участника оборота!"_s;
        QTest::newRow("wrong check digit")
            << u"7707083894"_s << u"Введен некорректный ИНН участника оборота"_s;
    }
    void settingsWithoutAValidInn()
    {
        QFETCH(QString, innText);
        QFETCH(QString, message);
        auto form = makeForm(u"lp"_s);
        // For a blank INN the key is stored under the valid one, to show that the form does not
        // pick up another section when it has no INN. For the wrong INN it goes into the section
        // of that INN.
        store(innText.trimmed().isEmpty() ? kInn : innText, u"apikeyGS"_s, u"key-42"_s);
        inn = innText;
        form->FormActivate();
        if (innText.trimmed().isEmpty()) {
            // Nothing is read: the start date is the first day and no key is used.
            QCOMPARE(form->dtpStartGS->date(), QDate(2020, 1, 1));
            QVERIFY(form->ApiKeyGS.isEmpty());
        }
        // The whole file is kept as bytes before the save. Comparing it afterwards also catches a
        // change in a section or key that the test does not think of.
        const QByteArray before = [&] {
            QFile f(home->file(u"Textorian.ini"_s));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The form has to be on screen here, since one of the checks is that a refused save hides
        // it. The key typed next is what a save that went through would write.
        form->show();
        form->edApiKey->setText(u"other"_s);
        form->sbSaveGSClick();
        QCOMPARE(prompt->lastText(), message);
        // The refusal must do all of this together: a centred error message, a mark on the host's
        // INN, the form out of the way, and the file as it was.
        QVERIFY(prompt->requests().last().centred);
        QCOMPARE(prompt->requests().last().type, platform::MsgType::Error);
        QVERIFY(innMarked);
        QVERIFY(!form->isVisible());
        QFile f(home->file(u"Textorian.ini"_s));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // ---- TN VED headings

    void headingLists_data()
    {
        // For each heading the table gives the number of codes, categories and kinds that must be
        // in the boxes. Linen appears three times because its subtype changes the codes, 14, 7 and
        // 6, while its categories and kinds stay the same.
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("subtype");
        QTest::addColumn<int>("codes");
        QTest::addColumn<int>("categories");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QString>("polCaption");
        QTest::newRow("6214") << u"6214"_s << 0 << 5 << 4
                              << u"Шали, галстуки и прочие принадлежности к одежде"_s << 59
                              << u"Целевой пол:"_s;
        QTest::newRow("4203") << u"4203"_s << 0 << 2 << 19 << u"Одежда второго и третьего слоя"_s << 232
                              << u"Целевой пол:"_s;
        QTest::newRow("6302 bed") << u"6302"_s << 0 << 14 << 16
                                  << u"Белье постельное, столовое, туалетное и кухонное"_s << 41
                                  << u"Возраст:"_s;
        QTest::newRow("6302 table") << u"6302"_s << 1 << 7 << 16
                                    << u"Белье постельное, столовое, туалетное и кухонное"_s << 41
                                    << u"Возраст:"_s;
        QTest::newRow("6302 toilet") << u"6302"_s << 2 << 6 << 16
                                     << u"Белье постельное, столовое, туалетное и кухонное"_s << 41
                                     << u"Возраст:"_s;
    }
    void headingLists()
    {
        QFETCH(QString, heading);
        QFETCH(int, subtype);
        QFETCH(int, codes);
        QFETCH(int, categories);
        QFETCH(QString, category);
        QFETCH(int, kinds);
        QFETCH(QString, polCaption);
        TNC_lp_frm form;
        form.FormShow();
        // The subtype is chosen first so that the heading change already finds it and fills the
        // matching codes. The heading is looked up by its first characters because the box shows
        // the code followed by its name.
        form.cbTip6302->setCurrentIndex(subtype);
        form.cbTnved_G->setCurrentIndex(form.cbTnved_G->findText(heading, Qt::MatchStartsWith));
        QCOMPARE(form.edTNVED->count(), codes);
        QVERIFY(form.edTNVED->currentText().startsWith(heading));
        QCOMPARE(form.cbKategoriya->count(), categories);
        QCOMPARE(form.cbKategoriya->currentText(), category);
        QCOMPARE(form.unitList(u"ListVid"_s).size(), kinds);
        QCOMPARE(form.lbPol->text(), polCaption);
        // Three rows depend on one question, whether the heading is linen: subtype and textile
        // appear for it, the size type only for the others, and the caption of the size is
        // shortened to match.
        QCOMPARE(form.rowTip6302->isHidden(), heading != "6302"_L1);
        QCOMPARE(form.rowTextil->isHidden(), heading != "6302"_L1);
        QCOMPARE(form.acCbSizeType->isHidden(), heading == "6302"_L1);
        QCOMPARE(form.TabSheet1->findChild<QLabel*>(u"lbSize"_s)->text(),
                 heading == "6302"_L1 ? u"Размер: "_s : u"Размер        тип: "_s);
    }

    void linenSubtypeChangesCodesAndKind()
    {
        TNC_lp_frm form;
        form.FormShow();
        // Index 21 is the linen heading. With the subtype box at its start this is bed linen, so
        // the sample is a sheet; moving the subtype to 1 replaces both the codes and the sample
        // kind with those of table linen.
        form.cbTnved_G->setCurrentIndex(21);
        QCOMPARE(form.ACcbVid->currentText(), u"ПРОСТЫНЯ"_s);
        QCOMPARE(form.ACcbTextil->currentText(), u"ХЛОПКОВАЯ ТКАНЬ"_s);
        QCOMPARE(form.cbPol->currentText(), u"ЛЮБОЙ ВОЗРАСТ"_s);
        form.cbTip6302->setCurrentIndex(1);
        QCOMPARE(form.edTNVED->count(), 7);
        QCOMPARE(form.ACcbVid->currentText(), u"СКАТЕРТЬ (МНОГОРАЗОВАЯ)"_s);
        // Another heading: the subtype box changes nothing.
        form.cbTnved_G->setCurrentIndex(0);
        const int codes = form.edTNVED->count();
        form.cbTip6302->setCurrentIndex(2);
        QCOMPARE(form.edTNVED->count(), codes);
        QCOMPARE(form.ACcbVid->currentText(), u"ПЛАЩ"_s);
    }

    void eachHeadingsSampleInWorkingMode_data()
    {
        QTest::addColumn<int>("index");
        // The index is the distance of h from the start of the list's storage. The loop must
        // therefore go by reference: the address of a copy would have nothing to do with the list.
        // Linen is left out, as its sample depends on the subtype and has its own test.
        for (const NkProfile::Heading& h : LpProfile::shared().headings)
            if (h.code != "6302"_L1)
                QTest::newRow(qPrintable(h.code)) << int(&h - LpProfile::shared().headings.data());
    }
    void eachHeadingsSampleInWorkingMode()
    {
        QFETCH(int, index);
        const NkProfile::Heading& h = LpProfile::shared().headings.at(index);
        TNC_lp_frm form;
        form.FormShow();
        form.cbTnved_G->setCurrentIndex(index);
        // The sample is a list of control names and values, and textOf() reads a control by name,
        // so a control added to a heading's sample is checked here without a change.
        for (const auto& [control, value] : h.sample)
            QCOMPARE(form.textOf(control), value);
        // The list view keeps what the editors hold: no sample there.
        form.ModeNK = u"AL"_s;
        form.ACcbVid->setEditText(u"СВОЙ"_s);
        form.ACcbColor->setEditText(u"СИНИЙ"_s);
        // The new index must differ from the present one, because a combo box does not signal a
        // change to the index it already has. Heading 0 goes to 1 and the others go to 0.
        form.cbTnved_G->setCurrentIndex(index == 0 ? 1 : 0);
        QCOMPARE(form.ACcbVid->currentText(), u"СВОЙ"_s);
        QCOMPARE(form.ACcbColor->currentText(), u"СИНИЙ"_s);
        // Kind and colour stay as typed, while the gender box has no choice, the size stands at 38
        // and the composition is empty. A heading change in list mode is thus not free of effects;
        // it only leaves out the sample.
        QCOMPARE(form.cbPol->currentIndex(), -1);
        QCOMPARE(form.ACcbSize->currentText(), u"38"_s);
        QVERIFY(form.mmSostav->toPlainText().isEmpty());
    }

    void setLayoutIsKeptAfterAHeadingChange()
    {
        TNC_lp_frm form;
        form.FormShow();
        // Index 2 is the set in the clothing group's list of kinds. Setting the index from code
        // does not emit activated(), which only a user's choice does, so the select handler is
        // called by hand.
        form.cbTovarGtin->setCurrentIndex(2);
        form.cbTovarGtinSelect();
        QCOMPARE(form.gbKart->title(), u"Карточка набора"_s);
        // The heading change ends in the set layout again, which empties the GTIN box
        // and the name.
        form.acGtinBox->setEditText(u"4601234567890"_s);
        form.mmNK->setPlainText(u"Набор"_s);
        // The heading change refills the codes, 42 for this heading, and must not bring back the
        // layout of a single product. The checks below go through what a set shows, what it hides
        // and the titles of its member grid.
        form.cbTnved_G->setCurrentIndex(13);
        QVERIFY(form.acGtinBox->currentText().isEmpty());
        QVERIFY(form.mmNK->toPlainText().isEmpty());
        QCOMPARE(form.edTNVED->count(), 42);
        QVERIFY(!form.pNabor->isHidden());
        QVERIFY(form.rowArtikul->isHidden());
        QVERIFY(form.sbSaveGtin->isHidden());
        QVERIFY(form.ckbMy->isChecked());
        QVERIFY(form.nAddNabor->isVisible());
        QCOMPARE(form.sgNabor->Rows(0), (QStringList{u"ГТИН"_s, u"Кол-во"_s, u"Название"_s}));
    }

    void probeHeadingsVaryByData()
    {
        // The form starts at 3304, the second heading here, so the default comes from the profile
        // and not from the first place in the list.
        auto form = makeForm(u"probe"_s);
        form->FormShow();
        // The probe's default heading, its sample and its category choice.
        QCOMPARE(form->cbTnved_G->currentText(), u"3304: Косметика"_s);
        QCOMPARE(form->ACcbVid->currentText(), u"ОДЕКОЛОН"_s);
        QCOMPARE(form->cbKategoriya->currentText(), u"Вода туалетная"_s);
        QCOMPARE(form->unitList(u"ListVid"_s).size(), 3);
        // The name was composed from the sample alone. Moving to heading 0 gives another sample
        // and with it another name, without a call to UpdateMemo() by the test.
        QCOMPARE(form->mmNK->toPlainText(), u"Одеколон, "_s);
        form->cbTnved_G->setCurrentIndex(0);
        QCOMPARE(form->edTNVED->count(), 2);
        QCOMPARE(form->mmNK->toPlainText(), u"Духи, бесцветный"_s);
        // The probe's pages do not list a gender box, so none may exist. Code shared by the groups
        // has to allow for a control that is missing.
        QVERIFY(form->findChild<QWidget*>(u"cbPol"_s) == nullptr);
    }

    void editorHandlers()
    {
        TNC_lp_frm form;
        form.FormShow();
        // A kind that is not in the list narrows the main box to 150 and opens a second box for a
        // kind of one's own. A listed kind takes that back and widens the box to 345.
        form.ACcbVid->setEditText(u"НЕТ В СПРАВОЧНИКЕ"_s);
        form.ACcbVidSelect();
        QCOMPARE(form.ACcbVid->currentText(), u"НЕТ В СПРАВОЧНИКЕ"_s);
        QCOMPARE(form.ACcbVid->maximumWidth(), 150);
        QVERIFY(!form.ACcbVidMy->isHidden());
        QVERIFY(!form.lbMyVid->isHidden());
        form.ACcbVid->setEditText(u"ПЛАТЬЕ"_s);
        form.ACcbVidSelect();
        QCOMPARE(form.ACcbVid->maximumWidth(), 345);
        QVERIFY(form.ACcbVidMy->isHidden());
        // The lists drop down with the unit lists of the heading, the text kept.
        form.ACcbVidDropDown();
        QCOMPARE(form.ACcbVid->count(), 232);
        QCOMPARE(form.ACcbVid->currentText(), u"ПЛАТЬЕ"_s);
        form.ACcbColorDropDown();
        QCOMPARE(form.ACcbColor->count(), 75);

        // With no conformity document the permit edits give way to a list of reasons, and the
        // caption of that row changes with them. Clearing the box must undo all of it, the hint
        // included.
        form.cbNoSert->setChecked(true);
        form.cbNoSertClick();
        QCOMPARE(form.Label33->text(), u"Основание для отсутствия: "_s);
        QVERIFY(form.edDS->isHidden() && form.tSS->isHidden() && form.edSGR->isHidden());
        QVERIFY(!form.edOtkP->isHidden());
        QVERIFY(form.edOtkP->toolTip().startsWith(
            u"Форменная одежда, головные уборы, постельное бельё\r\nдля"_s));
        // The hint goes by the chosen reason. The profile has nine reasons and nine hints, so
        // index 6 of one list belongs to index 6 of the other.
        form.edOtkP->setCurrentIndex(6);
        form.edOtkPSelect();
        QCOMPARE(form.edOtkP->toolTip(), u"Например, подтяжки, детские галстуки/галстуки-бабочки"_s);
        form.cbNoSert->setChecked(false);
        form.cbNoSertClick();
        QCOMPARE(form.Label33->text(), u"Свидетельство о ГР: "_s);
        QVERIFY(form.edOtkP->isHidden() && form.edOtkP->toolTip().isEmpty() && !form.edDS->isHidden());

        // The filter lets through digits and the character 8, backspace, without which a typed
        // code could not be corrected. A letter is refused.
        QVERIFY(form.edTNVEDKeyPress(u'7'));
        QVERIFY(form.edTNVEDKeyPress(QChar(8)));
        QVERIFY(!form.edTNVEDKeyPress(u'a'));
        form.edTNVED->setEditText(u"6101209000"_s);
        QCOMPARE(form.edTNVED->toolTip(), u"6101209000"_s);
        form.pGruppMouseMove();
        QCOMPARE(form.pGrupp->toolTip(), form.cbTnved_G->currentText());

        // The page's position is looked up once and stays valid, because hiding a tab does not
        // remove it. The handler both shows the page and moves to it; the way back hides it and
        // returns to page 0.
        const int dop = form.PageControl1->indexOf(form.tsDop);
        form.cbNotMandat->setChecked(true);
        form.cbNotMandatClick();
        QVERIFY(form.PageControl1->isTabVisible(dop));
        QCOMPARE(form.PageControl1->currentIndex(), dop);
        form.cbNotMandat->setChecked(false);
        form.cbNotMandatClick();
        QVERIFY(!form.PageControl1->isTabVisible(dop));
        QCOMPARE(form.PageControl1->currentIndex(), 0);

        // "?" opens the picker of the form's own group.
        struct Picker : GroupForms::TnVedPicker
        {
            int shown = 0;
            int ShowModal() override { return ++shown; }
            QStringList nodeTexts() const override { return {}; }
        } picker, other;
        // The slot with the lower number holds a picker but no form. Taking the first picker found
        // would therefore open the wrong one; the handler must look for the slot of its own form.
        GroupForms::groupSlots[3] = {nullptr, &other};
        GroupForms::groupSlots[5] = {&form, &picker};
        form.SpeedButton3Click();
        // The slots point at objects of this function, so they are emptied right after the click
        // and before the comparisons, which may return early on failure.
        GroupForms::groupSlots = {};
        QCOMPARE(picker.shown, 1);
        QCOMPARE(other.shown, 0);

        form.sbSettingsGSClick();
        form.FormClose();
        QVERIFY(!form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.tsSettings)));
        form.FormDestroy();
        QVERIFY(form.unitLists.isEmpty());
    }

    // ---- the composed name

    void composedName_data()
    {
        // The gender box has women at 0, men at 1, no word at 2 and unisex at 3. The adjective
        // must agree with the noun: "Платье женское", "Куртка женская", "Пиджак мужской", "Брюки
        // мужские". A brand that says there is none is left out, in any case of letters, but
        // "Нетто" only begins like "нет" and stays.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pol");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("country");
        QTest::addColumn<QString>("name");
        QTest::newRow("whole example") << u"ПЛАТЬЕ"_s << 0 << u"Без товарного знака"_s << u"6204"_s << true
                                       << u"Платье женское, цвет красный, размер 44, артикул A-77, Россия"_s;
        QTest::newRow("trousers") << u"БРЮКИ"_s << 1 << u"нет"_s << u"6204"_s << false
                                  << u"Брюки мужские, цвет красный, размер 44, артикул A-77"_s;
        QTest::newRow("jacket") << u"КУРТКА"_s << 0 << u"НЕТ"_s << u"6204"_s << false
                                << u"Куртка женская, цвет красный, размер 44, артикул A-77"_s;
        QTest::newRow("blazer") << u"ПИДЖАК"_s << 1 << u"Нетто"_s << u"6204"_s << false
                                << u"Пиджак мужской Нетто, цвет красный, размер 44, артикул A-77"_s;
        QTest::newRow("unisex") << u"ХУДИ"_s << 3 << u"Лето"_s << u"6204"_s << false
                                << u"Худи унисекс Лето, цвет красный, размер 44, артикул A-77"_s;
        QTest::newRow("no gender word") << u"ПАЛЬТО"_s << 2 << u"Лето"_s << u"6204"_s << false
                                        << u"Пальто Лето, цвет красный, размер 44, артикул A-77"_s;
        QTest::newRow("linen has no gender") << u"ПРОСТЫНЯ"_s << 0 << u"нет"_s << u"6302"_s << false
                                             << u"Простыня, цвет красный, размер 44, артикул A-77"_s;
        // Without a kind there is no name at all, although brand, colour and country are filled;
        // the parts on their own would not make sense.
        QTest::newRow("empty kind") << QString() << 0 << u"Лето"_s << u"6204"_s << true << QString();
    }
    void composedName()
    {
        QFETCH(QString, kind);
        QFETCH(int, pol);
        QFETCH(QString, brand);
        QFETCH(QString, heading);
        QFETCH(bool, country);
        QFETCH(QString, name);
        TNC_lp_frm form;
        form.FormShow();
        form.switches.value(u"cbCountry"_s)->setChecked(country);
        // The heading has to come before the editors. In the working mode a heading change loads
        // its sample, which would overwrite a kind, colour or size set earlier.
        form.cbTnved_G->setCurrentIndex(form.cbTnved_G->findText(heading, Qt::MatchStartsWith));
        form.ACcbVid->setEditText(kind);
        form.cbPol->setCurrentIndex(pol);
        form.ACcbBrand->setEditText(brand);
        form.ACcbColor->setEditText(u"КРАСНЫЙ"_s);
        form.ACcbSize->setEditText(u"44"_s);
        form.cbArtikul->setCurrentIndex(1);
        form.edArtikul->setText(u"A-77"_s);
        form.ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        // Composes the name from the editors as they now stand. The country "643: РОССИЯ (RU|RUS)"
        // enters it as "Россия", without the number and the codes, and only if its switch is on.
        form.UpdateMemo();
        QCOMPARE(form.mmNK->toPlainText(), name);
    }
    void ownNameIsNotRecomposed()
    {
        TNC_lp_frm form;
        form.FormShow();
        // With the mark set, the changes of kind and colour below must leave the typed name alone.
        // Taking the mark off lets the next change compose again.
        form.ckbMy->setChecked(true);
        form.mmNK->setPlainText(u"Моё название"_s);
        form.ACcbVid->setEditText(u"ПЛАТЬЕ"_s);
        form.ACcbColor->setEditText(u"СИНИЙ"_s);
        QCOMPARE(form.mmNK->toPlainText(), u"Моё название"_s);
        // The own kind stands in for a kind that is not listed; its other parts follow.
        form.ckbMy->setChecked(false);
        // Height and composition take part in the name only through their switches, and the first
        // is off by default as settingsKeepTheKeyAndTheSwitches shows. The composition is put in
        // with a small first letter, as it stands inside a sentence.
        form.switches.value(u"cbRost"_s)->setChecked(true);
        form.switches.value(u"cbMaterial"_s)->setChecked(true);
        form.ACcbVid->setEditText(u"НЕТ В СПРАВОЧНИКЕ"_s);
        form.ACcbVidMy->setEditText(u"ТОГА"_s);
        form.edRost->setText(u"170"_s);
        form.mmSostav->setPlainText(u"Лён 100%"_s);
        QVERIFY2(form.mmNK->toPlainText().startsWith(u"Тога"_s), qPrintable(form.mmNK->toPlainText()));
        QVERIFY(form.mmNK->toPlainText().contains(u", рост 170, состав: лён 100%, "_s));
    }

    // ---- the table: filter, search, country, row update

    void statusFilter_data()
    {
        QTest::addColumn<QString>("group");
        QTest::newRow("clothing") << u"lp"_s;
        QTest::newRow("probe") << u"probe"_s;
    }
    void statusFilter()
    {
        QFETCH(QString, group);
        auto form = makeForm(group);
        form->FormShow();
        // The rows are chosen for the difference between column 4, the single status, and column
        // 5, the detailed one. The second row is archived in the first and waits for signing in
        // the other. The first row also carries quotes, an at sign and an escaped ampersand.
        fillList(*form,
                 {
                     {u"1"_s, u"4601"_s, u"Платье \"Лето\" @ сад"_s, u"A&amp;B"_s, u"Ожидает подписания"_s,
                      u"Ожидает подписания"_s, u"11"_s, u"01.01.2024"_s, u"10:00:00"_s},
                     {u"2"_s, u"4602"_s, u"Юбка"_s, u"Бренд"_s, u"В архиве"_s, u"Ожидает подписания"_s,
                      u"12"_s, u"02.01.2024"_s, u"11:00:00"_s},
                     {u"3"_s, u"4603"_s, u"Блуза"_s, u"Бренд"_s, u"Черновик"_s, u"Черновик"_s, u"13"_s,
                      u"03.01.2024"_s, u"12:00:00"_s},
                 });
        form->cbStatOtbor->setCurrentIndex(form->cbStatOtbor->findText(u"Ожидает подписания"_s));
        form->cbStatOtborSelect();
        // Two rows and the title. The archived card is among them, so the filter goes by the
        // detailed status in column 5. The ampersand arrives decoded in the visible grid, while
        // the quotes in the name stay.
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->sgNK->Cells(2, 1), u"Платье \"Лето\" @ сад"_s);
        QCOMPARE(form->sgNK->Cells(3, 1), u"A&B"_s);
        QCOMPARE(form->sgNK->Cells(0, 2), u"2"_s);
        QCOMPARE(form->sgNK->Cells(6, 2), u"12"_s);
        QVERIFY(form->pSignAll->isVisibleTo(form.get()));
        QCOMPARE(form->lbItog->text(), u"2"_s);
        // Rows take the colours of their detailed status, from column 1 on.
        form->sgNK->setFixedRows(1);
        // The grid's model does not count the fixed title row, so grid row 1 is row 0 of the
        // model. This is also why the fixed row is set just before.
        const auto colour = [&](int col, int row, int role) {
            return form->sgNK->gridModel()
                ->data(form->sgNK->gridModel()->index(row - 1, col), role)
                .value<QColor>();
        };
        QCOMPARE(colour(2, 1, Qt::BackgroundRole), QColor(0xCC, 0xFF, 0xCC));
        QCOMPARE(colour(2, 1, Qt::ForegroundRole), QColor(Qt::black));
        QVERIFY(!colour(0, 1, Qt::BackgroundRole).isValid() ||
                colour(0, 1, Qt::BackgroundRole) != QColor(0xCC, 0xFF, 0xCC));
        // Only archived rows wait for signing: the sign panel stays hidden.
        form->sgNkShad->deleteRow(1);
        form->cbStatOtborSelect();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QVERIFY(!form->pSignAll->isVisibleTo(form.get()));
        form->cbStatOtbor->setCurrentIndex(0);
        form->cbStatOtborSelect();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QVERIFY(form->pModerat->isVisibleTo(form.get()));
        QCOMPARE(colour(4, 2, Qt::BackgroundRole), QColor(0xFF, 0xFF, 0xAA));
        // The draft had number 3 in the shadow grid and shows 2 here: rows are numbered by their
        // place in the visible grid and not copied with their old number.
        QCOMPARE(form->sgNK->Cells(0, 2), u"2"_s);
    }

    void searchWrapsAround()
    {
        auto form = makeForm(u"lp"_s);
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(3);
        g.setRowCount(5);
        g.setFixedRows(1);
        // The word in column 0 of row 1 must not be found, as that column is not searched. Row 2
        // matches in another case and row 4 as part of a longer word in the last column.
        g.setRows(1, {u"платье"_s, u"ЮБКА"_s, u"x"_s});
        g.setRows(2, {u"2"_s, u"ПЛАТЬЕ"_s, u"x"_s});
        g.setRows(3, {u"3"_s, u"БЛУЗА"_s, u"x"_s});
        g.setRows(4, {u"4"_s, u"x"_s, u"Платье-рубашка"_s});
        form->edSearch->setText(u"  платье "_s);
        // Each click goes on from the last find: row 2, then 4, then past the end and round to 2
        // again. The blanks around the search text are dropped.
        const QList<int> expected = {2, 4, 2};
        for (int row : expected) {
            form->sbSearchClick();
            QCOMPARE(g.Row(), row);
        }
        form->edSearch->setText(u"пальто"_s);
        form->sbSearchClick();
        // After a search without a result the next one starts from the top, but the selected row
        // stays where the last find put it.
        QCOMPARE(form->SearchRow, 0);
        QCOMPARE(g.Row(), 2);
    }

    // The switches of the small differences, clothing's way and the other way.
    void switchesOverTwoGroups_data()
    {
        // The columns foundRow and filteredRows encode two switches. Row 2 is found if case is
        // ignored and row 3 if it matters; two rows pass if the status may be part of the text and
        // one if it must be the whole.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("modeAfterClear");
        QTest::addColumn<int>("foundRow");
        QTest::addColumn<int>("filteredRows");
        QTest::newRow("clothing") << u"lp"_s << u"TK"_s << 2 << 2;
        QTest::newRow("probe") << u"probe"_s << u"AL"_s << 3 << 1;
        QTest::newRow("radio") << u"radio"_s << u"AL"_s << 2 << 2;
        QTest::newRow("gadgets") << u"gadgets"_s << u"AL"_s << 2 << 2;
        // Bicycles search with the letter case and filter by the whole status.
        QTest::newRow("bicycle") << u"bicycle"_s << u"AL"_s << 3 << 1;
    }
    void switchesOverTwoGroups()
    {
        QFETCH(QString, group);
        QFETCH(QString, modeAfterClear);
        QFETCH(int, foundRow);
        QFETCH(int, filteredRows);
        auto form = makeForm(group);
        form->FormShow();
        form->ModeNK = u"AL"_s;
        form->ClearSgNk();
        QCOMPARE(form->ModeNK, modeAfterClear);

        platform::StringGrid& g = *form->sgNK;
        g.setColCount(3);
        g.setRowCount(4);
        g.setFixedRows(1);
        g.setRows(1, {u"1"_s, u"ЮБКА"_s, u"x"_s});
        g.setRows(2, {u"2"_s, u"ПЛАТЬЕ"_s, u"x"_s});
        g.setRows(3, {u"3"_s, u"Платье"_s, u"x"_s});
        // The start is reset so that the first click searches from the top and the row found
        // depends on the case rule alone.
        form->SearchRow = 0;
        form->edSearch->setText(u"Платье"_s);
        form->sbSearchClick();
        QCOMPARE(g.Row(), foundRow);

        fillList(*form, {
                            {u"1"_s, u"4601"_s, u"Юбка"_s, u"Б"_s, u"Черновик"_s, u"Черновик"_s, u"11"_s},
                            {u"2"_s, u"4602"_s, u"Блуза"_s, u"Б"_s, u"Черновик"_s,
                             u"Черновик, Требует изменений"_s, u"12"_s},
                        });
        form->cbStatOtbor->setCurrentIndex(form->cbStatOtbor->findText(u"Черновик"_s));
        form->cbStatOtborSelect();
        QCOMPARE(form->sgNK->RowCount() - 1, filteredRows);
    }

    // Asking before a fetched list replaces the table, the list's times and its pause
    // between pages, clothing's way and the other way.
    void listSwitchesOverTwoGroups_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("clothing") << u"lp"_s << true << u"08:15:00"_s << u"17:45:00"_s << 1000;
        QTest::newRow("probe") << u"probe"_s << false << u"00:00:00"_s << u"23:59:59"_s << 250;
    }
    void listSwitchesOverTwoGroups()
    {
        QFETCH(QString, group);
        QFETCH(bool, asks);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, pauseMs);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        // 1500 goods are more than the probe fetches in one go, so it has to ask again and the
        // pause between pages is reached.
        catalogue.setListed(testsupport::FakeCatalogue::waitingGoods(1500));
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm(group);
        QList<int> pauses;
        // The pause is replaced by a note of its length. The test sees how long the form would
        // have waited and does not wait itself.
        form->pause = [&](int ms) { pauses << ms; };
        form->FormShow();
        form->dtpStartTime->setTime(QTime(8, 15));
        form->dtpStopTime->setTime(QTime(17, 45));
        // The working table has a row in it that the fetched list would replace. This is what a
        // group that asks wants to be confirmed.
        form->ModeNK = u"TK"_s;
        form->sgNK->setRowCount(2);
        if (asks)
            prompt->expectAnswer(platform::ModalResult::Cancel);
        form->sbGetAllClick();
        // Cancel must stop the fetch before the first request. For a group that asks, the row ends
        // here, since there is no request whose times could be looked at.
        if (asks) {
            QVERIFY(prompt->lastText().contains(u"Вы уверены, что хотите запросить карточки из НК?"_s));
            QVERIFY(http.requests().isEmpty());
            return;
        }
        QVERIFY(!http.requests().isEmpty());
        const testsupport::RecordedRequest first = http.requests().first();
        // Looks a parameter up by name in the recorded request and gives an empty string if it is
        // not there, which then fails the comparison below with the query printed.
        const auto param = [&](const QString& name) {
            for (const auto& [key, value] : first.params)
                if (key == name)
                    return value;
            return QString();
        };
        // Only the end is compared, because the value begins with the date. The editors hold 08:15
        // and 17:45, yet the probe must send the whole day, from 00:00:00 to 23:59:59.
        QVERIFY2(param(u"from_date"_s).endsWith(from), qPrintable(first.query));
        QVERIFY2(param(u"to_date"_s).endsWith(to), qPrintable(first.query));
        QVERIFY(pauses.contains(pauseMs));
    }

    // The archive colour's columns, resizable columns, the start dates of each
    // handler, the kinds and columns of GTINs, and the workbook rules, clothing's way
    // and the other way.
    void moreSwitchesOverTwoGroups_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("archiveByColumn4");
        QTest::addColumn<bool>("resizable");
        // The three dates belong to three handlers, and in the probe each has its own default:
        // 2024, then two in 2023. Clothing has one date for all three, so only the probe shows
        // that they are looked up apart.
        QTest::addColumn<QStringList>("starts"); // activation, settings page, standard
        QTest::addColumn<int>("gtinCol");
        QTest::addColumn<int>("gtinRow");
        QTest::addColumn<QList<QStringList>>("opened");
        QTest::newRow("clothing") << u"lp"_s << false << true
                                  << QStringList{u"01.01.2020"_s, u"01.01.2020"_s, u"01.01.2020"_s} << 14 << 2
                                  << QList<QStringList>{};
        // The last column is the table expected after the template is opened, title row first and
        // without empty cells at the ends. An empty list means that the file must be refused, as
        // clothing does.
        QTest::newRow("probe") << u"probe"_s << true << false
                               << QStringList{u"01.09.2024"_s, u"01.01.2023"_s, u"01.09.2023"_s} << 6 << 1
                               << QList<QStringList>{
                                      {u"Код ТНВЭД"_s, u"Полное наименование товара"_s, u"Товарный знак"_s,
                                       QString(), QString(), QString(), u"ГТИН"_s, u"Страна"_s, u"Признак"_s},
                                      {u"3303"_s, u"Духи"_s, QString(), QString(), u"07.10.2024"_s,
                                       u"3303001000"_s, QString(), QString(), u"Техническая карточка"_s},
                                      {QString(), u"Вода"_s, u"Б"_s, QString(), QString(), QString(),
                                       QString(), QString(), u"Техническая карточка"_s}};
    }
    void moreSwitchesOverTwoGroups()
    {
        QFETCH(QString, group);
        QFETCH(bool, archiveByColumn4);
        QFETCH(bool, resizable);
        QFETCH(QStringList, starts);
        QFETCH(int, gtinCol);
        QFETCH(int, gtinRow);
        QFETCH(QList<QStringList>, opened);
        auto form = makeForm(group);
        form->FormShow();

        // A card archived by its single status while its detailed one is unknown.
        form->sgNK->setColCount(9);
        form->sgNK->setRowCount(3);
        form->sgNK->setRows(1,
                            {u"1"_s, u"4601"_s, u"Юбка"_s, u"Б"_s, u"В архиве"_s, u"Неизвестный статус"_s});
        form->sgNK->setFixedRows(1);
        // The current row is moved to 2 so that row 1, whose colour is read next, is not the
        // selected one.
        form->sgNK->setRow(2);
        const QColor back = form->sgNK->gridModel()
                                ->data(form->sgNK->gridModel()->index(0, 2), Qt::BackgroundRole)
                                .value<QColor>();
        // One row, two readings. By column 4 the card is archived and takes the button colour; by
        // column 5 its status is unknown and it turns red. Exactly one of them must hold.
        QCOMPARE(back == form->palette().color(QPalette::Button), archiveByColumn4);
        QCOMPARE(back == QColor(0xFF, 0, 0), !archiveByColumn4);
        QCOMPARE(form->sgNK->horizontalHeader()->sectionResizeMode(1) == QHeaderView::Interactive, resizable);

        // No start date stored: each handler's own.
        const auto start = [&] { return form->dtpStartGS->date().toString(u"dd.MM.yyyy"_s); };
        form->FormActivate();
        QCOMPARE(start(), starts.at(0));
        form->sbSettingsGSClick();
        QCOMPARE(start(), starts.at(1));
        // No keeps the standard values out of the file, and the date must be shown in the tab all
        // the same.
        prompt->expectAnswer(platform::ModalResult::No);
        form->sbDefaultGSClick();
        QCOMPARE(start(), starts.at(2));

        // Generated GTINs go to the group's kinds, into its GTIN column.
        const int kindCol = form->profile().feed.colKind;
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(31);
        g.setRowCount(3);
        // One row is a set and one a kit, and a single GTIN is handed out. Which row gets it shows
        // the kinds the group generates for: the kit in clothing, the set in the probe. The number
        // 3 - gtinRow below is the other of the rows 1 and 2.
        g.setCells(kindCol, 1, u"Набор"_s);
        g.setCells(kindCol, 2, u"Комплект"_s);
        form->FillDraftGtins(uR"({"result":{"drafts":[{"gtin":"4600000000017"}]}})"_s);
        QCOMPARE(g.Cells(gtinCol, gtinRow), u"4600000000017"_s);
        QCOMPARE(g.Cells(gtinCol, 3 - gtinRow), QString());

        // The operator site's template: refused, or its rows taken as technical cards
        // (its blank rows dropped by the group's columns, its dates rewritten).
        NkWorkbooks::Sheet sheet;
        sheet.name = u"IMPORT_TNVED_3303"_s;
        // Four lines of titles come first in the template, then the data. Of the three data rows
        // one has only a brand; for the probe it counts as blank and must be dropped.
        sheet.rows = {{u"Код ТНВЭД"_s, u"Полное наименование товара"_s, u"Товарный знак"_s},
                      {u"Tnved"_s, u"2478"_s, u"2504"_s},
                      {u"value"_s, u"value"_s, u"value"_s},
                      {QString(), u"Текстовое значение"_s, u"Текстовое значение"_s},
                      {u"3303"_s, u"Духи"_s, QString(), QString(), u"2024-10-07T00:00:00"_s, u"3303001000"_s,
                       u"4600000000017"_s, u"FR"_s, u"Единица товара"_s},
                      {QString(), QString(), u"только бренд"_s},
                      {QString(), u"Вода"_s, u"Б"_s}};
        const QString book = home->file(u"template.xlsx"_s);
        QString error;
        QVERIFY2(NkWorkbooks::write(book, sheet, &error), qPrintable(error));
        // The file is queued as the answer to the open dialog, which sbOpenXLSXClick() brings up.
        prompt->expectFile(book);
        form->sbOpenXLSXClick();
        QList<QStringList> rows;
        // A grid with no more than the title row counts as nothing opened and leaves the list
        // empty, which is what clothing expects. Cells at the end are cut off because the grid may
        // be wider than the rows written above.
        if (g.RowCount() > 1)
            for (int r = 0; r < g.RowCount(); ++r) {
                QStringList row = g.Rows(r);
                while (!row.isEmpty() && row.last().isEmpty())
                    row.removeLast();
                rows << row;
            }
        // In the probe "2024-10-07T00:00:00" has become "07.10.2024", and the GTIN and the country
        // are gone, as the row is now a technical card.
        QCOMPARE(rows, opened);
        QCOMPARE(form->ModeNK, u"TK"_s);
        QVERIFY(
            prompt->lastText().startsWith(opened.isEmpty() ? u"Вы открыли шаблон"_s : u"Вы открыли файл"_s));
    }

    // Each card kind with its own layout, and the panels of a TN VED heading, as the
    // group's data: clothing's four kinds and the probe's three of its own.
    void kindLayoutsOverTwoGroups_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("gtin");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        const QStringList none;
        QTest::newRow("clothing unit") << u"lp"_s << u"Единица товара"_s << u"Карточка товара"_s << true
                                       << false << QStringList{u"edKodProd"_s, u"cbStandart"_s} << none;
        QTest::newRow("clothing kit")
            << u"lp"_s << u"Комплект"_s << u"Карточка комплекта"_s << true << false << none << none;
        QTest::newRow("clothing set")
            << u"lp"_s << u"Набор"_s << u"Карточка набора"_s << true << true << none << none;
        QTest::newRow("clothing technical")
            << u"lp"_s << u"Техническая карточка"_s << u"Техническая карточка"_s << false << false
            << QStringList{u"edKodProd"_s, u"cbStandart"_s} << none;
        // A group without kinds of its own lays its kinds out by their names, not by
        // their places in clothing's list.
        QTest::newRow("bare set") << u"bare"_s << u"Набор"_s << u"Карточка набора"_s << true << true << none
                                  << none;
        QTest::newRow("probe unit") << u"probe"_s << u"Единица товара"_s << u"Карточка духов"_s << true
                                    << false << QStringList{u"edKodProd"_s, u"cbStandart"_s} << none;
        QTest::newRow("probe set") << u"probe"_s << u"Набор"_s << u"Набор духов"_s << true << true
                                   << QStringList{u"cbStandart"_s} << QStringList{u"edKodProd"_s};
        QTest::newRow("probe technical")
            << u"probe"_s << u"Техническая карточка"_s << u"Техкарточка духов"_s << false << false << none
            << QStringList{u"edKodProd"_s, u"cbStandart"_s};
    }
    void kindLayoutsOverTwoGroups()
    {
        QFETCH(QString, group);
        QFETCH(QString, kind);
        QFETCH(QString, title);
        QFETCH(bool, gtin);
        QFETCH(bool, set);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        auto form = makeForm(group);
        form->FormShow();
        // Another kind first: what it showed or hid is put back.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->count() - 1);
        form->cbTovarGtinSelect();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(kind));
        form->cbTovarGtinSelect();
        QCOMPARE(form->gbKart->title(), title);
        QCOMPARE(!form->acGtinBox->isHidden(), gtin);
        QCOMPARE(!form->sbGenerateGTIN->isHidden(), gtin);
        QCOMPARE(!form->pNabor->isHidden(), set);
        // The button that saves a single card is hidden for a set and shown for each other kind,
        // so it must follow the same value as the set panel, turned round.
        QCOMPARE(form->sbSaveGtin->isHidden(), set);
        for (const QString& name : shown)
            QVERIFY2(!form->control(name)->isHidden(), qPrintable(name));
        for (const QString& name : hidden)
            QVERIFY2(form->control(name)->isHidden(), qPrintable(name));

        // The producer's edit belongs to heading 3304 in the probe; clothing has no
        // such panel.
        for (const QString& heading : {u"3304"_s, u"3303"_s}) {
            // A group without this heading gets -1 and the step is skipped. Selecting -1 would
            // empty the box instead of testing the panel.
            const int item = form->cbTnved_G->findText(heading, Qt::MatchStartsWith);
            if (item < 0)
                continue;
            form->cbTnved_G->setCurrentIndex(item);
            QCOMPARE(form->edProduser->isHidden(), group == "probe"_L1 && heading == "3303"_L1);
        }
    }

    // A kind with columns of its own fills only them; the others of its row stay empty.
    void kindFillsItsOwnColumns()
    {
        auto form = makeForm(u"probe"_s);
        form->FormShow();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Техническая карточка"_s));
        form->cbTovarGtinSelect();
        // Colour and country are filled in on purpose. The technical card has no columns for them,
        // so cells 4 and 7 must stay empty although the editors hold values.
        form->ACcbVid->setEditText(u"ДУХИ"_s);
        form->ACcbColor->setEditText(u"БЕСЦВЕТНЫЙ"_s);
        form->ACcbBrand->setEditText(u"Бренд"_s);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 2);
        QCOMPARE(form->sgNK->Cells(3, 1), u"ДУХИ"_s);
        QCOMPARE(form->sgNK->Cells(4, 1), QString());
        QCOMPARE(form->sgNK->Cells(7, 1), QString());
        QCOMPARE(form->sgNK->Cells(8, 1), u"Техническая карточка"_s);
        // The unit card fills every column, the colour and the country among them.
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Единица товара"_s));
        form->cbTovarGtinSelect();
        // GTIN and colour are given again for the second card. The country is not, and still
        // reaches its cell as "RU", so saving a card leaves that editor alone.
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->ACcbColor->setEditText(u"БЕСЦВЕТНЫЙ"_s);
        form->sbSaveGtinClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        QCOMPARE(form->sgNK->Cells(4, 2), u"БЕСЦВЕТНЫЙ"_s);
        QCOMPARE(form->sgNK->Cells(6, 2), u"4600000000017"_s);
        QCOMPARE(form->sgNK->Cells(7, 2), u"RU"_s);
    }

    // The members of the three documents in the group's order, byte for byte at the
    // fake; those the order does not name follow as built.
    void documentsKeepTheGroupsMemberOrder()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm(u"probe"_s);
        form->FormShow();
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(30);
        g.setRowCount(2);
        // Only the cells the document needs are filled. The quotes in the name are there to check
        // that they are escaped in the JSON.
        for (const auto& [col, text] : QList<QPair<int, QString>>{{0, u"3303"_s},
                                                                  {1, u"Духи \"Роза\""_s},
                                                                  {2, u"Бренд"_s},
                                                                  {3, u"ДУХИ"_s},
                                                                  {6, u"4600000000017"_s},
                                                                  {8, u"Единица товара"_s},
                                                                  {11, u"3303001000"_s},
                                                                  {17, u"Духи"_s}})
            g.setCells(col, 1, text);
        QVERIFY(form->SaveModerationAll(0).contains(u"feed_id"_s));

        // This is the same grid again, now narrowed to the seven columns of the set table. The
        // second row has only a member and its quantity; with its first cells empty it belongs to
        // the set begun in the row above.
        platform::StringGrid& sets = *form->sgNK;
        sets.setColCount(7);
        sets.setRowCount(3);
        sets.setRows(1, {u"4600000000024"_s, u"Набор"_s, u"Б"_s, u"3303001000"_s, QString(),
                         u"4600000000017"_s, u"2"_s});
        sets.setRows(2, {QString(), QString(), QString(), QString(), QString(), u"4600000000031"_s, u"1"_s});
        QVERIFY(form->SaveSetCards(1).contains(u"feed_id"_s));

        form->cbTnved_G->setCurrentIndex(form->cbTnved_G->findText(u"3303"_s, Qt::MatchStartsWith));
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Единица товара"_s));
        form->acGtinBox->setEditText(u"4600000000048"_s);
        form->ACcbBrand->setEditText(u"Бренд"_s);
        form->ACcbColor->setEditText(u"БЕСЦВЕТНЫЙ"_s);
        form->cbKategoriya->setCurrentIndex(form->cbKategoriya->findText(u"Духи"_s));
        // The mark for a name of one's own is set before the text, so that the name sent is the
        // typed one and is not composed from the editors.
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Духи"_s);
        QVERIFY(form->SaveModerationOne(0).contains(u"feed_id"_s));

        // The documents in the order they were sent: the table, the sets, the single card. The
        // order of members differs in each, and the moderation values 0, 1, 0 are the arguments of
        // the three calls. The code 3303001000 is sent as its first four digits here.
        const QList<QByteArray> expected{
            "[{\"good_name\":\"Духи "
            "\\\"Роза\\\"\",\"gtin\":\"4600000000017\",\"tnved\":\"3303\",\"moderation\":0,"
            R"("brand":"Бренд","categories":[1001],"good_attrs":[{"attr_value":"ДУХИ","attr_id":101}]}])",
            R"([{"gtin":"4600000000024","is_set":1,"moderation":1,"tnved":"3303","brand":"Б",)"
            R"("good_name":"Набор","set_gtins":[{"gtin":"4600000000017","quantity":2},)"
            R"({"gtin":"4600000000031","quantity":1}],"good_attrs":[{"attr_value":1,"attr_id":23768},)"
            R"({"attr_value":"3","attr_id":23821}]}])",
            R"([{"good_name":"Духи","brand":"Бренд","gtin":"4600000000048","moderation":0,"tnved":"3303",)"
            R"("categories":[1001],"good_attrs":[{"attr_value":"БЕСЦВЕТНЫЙ","attr_id":201}]}])",
        };
        QCOMPARE(catalogue.feeds(), expected);
    }

    // The editor pages are the group's data: each control lands in its box on its page.
    void pagesAreTheGroupsData_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("page");
        QTest::newRow("clothing brand")
            << u"lp"_s << u"ACcbBrand"_s << u"Реквизиты, которые нужно заполнить самостоятельно"_s
            << u"TabSheet1"_s;
        QTest::newRow("clothing kind")
            << u"lp"_s << u"ACcbVid"_s << u"Реквизиты, которые нужно выбрать из списка"_s << u"TabSheet1"_s;
        QTest::newRow("clothing height")
            << u"lp"_s << u"edRost"_s << u"Потребительские свойства"_s << u"tsDop"_s;
        QTest::newRow("probe brand") << u"probe"_s << u"ACcbBrand"_s << u"Духи"_s << u"TabSheet1"_s;
        QTest::newRow("probe name") << u"probe"_s << u"mmNK"_s << u"Карточка товара"_s << u"TabSheet1"_s;
        QTest::newRow("probe code") << u"probe"_s << u"edKodProd"_s << u"Участники оборота"_s << u"tsDop"_s;
    }
    void pagesAreTheGroupsData()
    {
        QFETCH(QString, group);
        QFETCH(QString, control);
        QFETCH(QString, box);
        QFETCH(QString, page);
        auto form = makeForm(group);
        QWidget* w = form->control(control);
        QVERIFY(w);
        QString title;
        // Goes up from the control through its parents to the first group box that has a title. A
        // control outside any box would leave the title empty and fail the comparison with the
        // expected one.
        for (QWidget* up = w->parentWidget(); up && title.isEmpty(); up = up->parentWidget())
            if (auto* g = qobject_cast<QGroupBox*>(up))
                title = g->title();
        QCOMPARE(title, box);
        QVERIFY(form->control(page)->isAncestorOf(w));
        // A row's caption takes the group's width.
        if (auto* row = w->parentWidget(); row->objectName() == "rowBrand"_L1 || control == "ACcbBrand"_L1) {
            // Only the label directly in the row is its caption; a search through deeper levels
            // could return a label inside some other widget. The widths 128 and 110 are checked
            // for the brand row alone, in both groups.
            auto* caption = row->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            QVERIFY(caption);
            QCOMPARE(caption->minimumWidth(), group == "lp"_L1 ? 128 : 110);
        }
    }

    void pageItemOfAnUnknownKindIsRefused()
    {
        NkProfile::Profile p;
        QString error;
        // An item of an unknown kind must refuse the file and not be skipped, or a misspelt word
        // would leave a control off the page without a message. A stretch needs no name and is
        // accepted.
        QVERIFY(!NkProfile::read(R"({"pages":{"TabSheet1":{"items":[{"kind":"table","name":"x"}]}}})", p,
                                 &error));
        QVERIFY(!NkProfile::read(R"({"pages":{"TabSheet1":{"items":[{"kind":"grid"}]}}})", p, &error));
        QVERIFY(NkProfile::read(R"({"pages":{"tsDop":{"items":[{"kind":"stretch"}]}}})", p, &error));
        QCOMPARE(p.pages.items.value(u"tsDop"_s).size(), 1);
    }

    // ---- attributes sent on conditions, in their value forms

    void conditionalAttributesReachTheCatalogue()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm(u"feed"_s);
        form->FormShow();

        // Every condition holds in row 1 and none in row 2; in row 3 they hold but the
        // values do not take their forms.
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(30);
        g.setRowCount(4);
        // Sets cells by column number, so the rows below list only what they fill and the rest of
        // the 30 columns stays empty.
        const auto row = [&](int r, const QMap<int, QString>& cells) {
            for (auto it = cells.cbegin(); it != cells.cend(); ++it)
                g.setCells(it.key(), r, it.value());
        };
        // The values that change form on the way: "ЛЕТО" is sent as "summer", "12,5" as the number
        // 12.5 and "01.02.2024" as "2024-02-01". The kind "Комплект" adds the member is_kit.
        row(1, {{0, u"3303"_s},
                {1, u"Подарочный набор духов"_s},
                {2, u"Бренд"_s},
                {3, u"Вид"_s},
                {4, u"ЛЕТО"_s},
                {6, u"12,5"_s},
                {7, u"x"_s},
                {8, u"01.02.2024"_s},
                {11, u"3303001000"_s},
                {14, u"4600000000017"_s},
                {15, u"Комплект"_s},
                {17, u"Духи"_s}});
        // The card is still sent, with an empty list of attributes: a condition that fails takes
        // out its attribute and not the card.
        row(2, {{0, u"3304"_s},
                {1, u"Крем"_s},
                {2, u"Б"_s},
                {4, u"ЗИМА"_s},
                {6, u"7"_s},
                {8, u"01.02.2024"_s},
                {11, u"3304990000"_s},
                {14, u"4600000000024"_s},
                {15, u"Единица товара"_s},
                {17, u"Вода туалетная"_s}});
        // "abc" is no number, "не дата" no date and "ОСЕНЬ" has no translation, so these
        // attributes are left out and 101 and 102 remain. This profile drops such values; the one
        // in feedRefusalsSendNothing stops the document.
        row(3, {{0, u"3303"_s},
                {1, u"подарочный крем"_s},
                {2, u"Б"_s},
                {3, u"Вид"_s},
                {4, u"ОСЕНЬ"_s},
                {6, u"abc"_s},
                {7, u"y"_s},
                {8, u"не дата"_s},
                {11, u"3303009000"_s},
                {14, u"4600000000031"_s},
                {15, u"Единица товара"_s},
                {17, u"Духи"_s}});
        QVERIFY(form->SaveModerationAll(0).contains(u"feed_id"_s));

        // The card in the editors.
        form->cbTnved_G->setCurrentIndex(form->cbTnved_G->findText(u"3303"_s, Qt::MatchStartsWith));
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Единица товара"_s));
        form->acGtinBox->setEditText(u"4600000000048"_s);
        // The editor holds the code with its name. Only the code is sent, here as a number without
        // quotes, and the heading in the document is its first four digits.
        form->edTNVED->setEditText(u"3303001000: Духи"_s);
        form->ACcbColor->setEditText(u"ЛЕТО"_s);
        form->ACcbBrand->setEditText(u"Бренд"_s);
        form->cbKategoriya->setCurrentIndex(form->cbKategoriya->findText(u"Духи"_s));
        form->edKodProd->setText(u"01.02.2024"_s);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Подарочные духи"_s);
        QVERIFY(form->SaveModerationOne(0).contains(u"feed_id"_s));

        // Both documents byte for byte. In the second, the attributes numbered from 201 show that
        // a card sent from the editors has its own description, apart from the one for table rows,
        // which are numbered from 101.
        const QList<QByteArray> expected{
            R"([{"is_kit":1,"gtin":"4600000000017","moderation":0,"tnved":"3303","brand":"Бренд",)"
            R"("categories":[1001],"good_name":"Подарочный набор духов","good_attrs":[)"
            R"({"attr_id":101,"attr_value":"Вид"},{"attr_id":102,"attr_value":"3303001000"},)"
            R"({"attr_id":103,"attr_value":"да"},{"attr_id":104,"attr_value":"summer"},)"
            R"({"attr_id":105,"attr_value":12.5},{"attr_id":106,"attr_value":"2024-02-01"}]},)"
            R"({"gtin":"4600000000024","moderation":0,"tnved":"3304","brand":"Б","categories":[1002],)"
            R"("good_name":"Крем","good_attrs":[]},)"
            R"({"gtin":"4600000000031","moderation":0,"tnved":"3303","brand":"Б","categories":[1001],)"
            R"("good_name":"подарочный крем","good_attrs":[{"attr_id":101,"attr_value":"Вид"},)"
            R"({"attr_id":102,"attr_value":"3303009000"}]}])",
            R"([{"gtin":"4600000000048","moderation":0,"tnved":"3303","brand":"Бренд","categories":[1001],)"
            R"("good_name":"Подарочные духи","good_attrs":[{"attr_id":201,"attr_value":"summer"},)"
            R"({"attr_id":202,"attr_value":3303001000},{"attr_id":203,"attr_value":"да"},)"
            R"({"attr_id":204,"attr_value":"Подарочные духи"},{"attr_id":205,"attr_value":"2024-02-01"},)"
            R"({"attr_id":206,"attr_value":"духи"}]}])",
        };
        QCOMPARE(catalogue.feeds(), expected);
    }

    // The feed's switches as a group's profile sets them: cells sent as they stand, a
    // blank before "attr_value", a "" map key, a case-blind and an exact list, the
    // categories of the unit kind even without an id, the closing line break.
    void feedSwitchesShapeTheDocuments()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm(u"feedSwitches"_s);
        form->FormShow();
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(30);
        g.setRowCount(3);
        const auto row = [&](int r, const QMap<int, QString>& cells) {
            for (auto it = cells.cbegin(); it != cells.cend(); ++it)
                g.setCells(it.key(), r, it.value());
        };
        // Several cells have blanks at their ends, and these must reach the document: this profile
        // sends cells as they stand. The blank cell 5 is sent as "НЕТ МАРКИ", and the permit in
        // cell 7 is joined with its date from cell 8 into "ДС-1:::2024-02-01".
        row(1, {{1, u"Духи "_s},
                {2, u"Бренд "_s},
                {3, u" Вид "_s},
                {4, u"кег"_s},
                {5, u"  "_s},
                {6, u"12"_s},
                {7, u"ДС-1"_s},
                {8, u"01.02.2024"_s},
                {9, u"ДА"_s},
                {11, u"3303001000 "_s},
                {14, u" 4600000000017"_s},
                {15, u"Товар"_s}});
        // A set, written out without the member "categories", although cell 17 names one. Cell 3
        // was not filled, yet attribute 301 is sent with an empty value. "298" goes out unchanged,
        // and "БУТЫЛКА" and the small "да" are not sent.
        row(2, {{1, u"Набор"_s},
                {2, u"Б"_s},
                {4, u"БУТЫЛКА"_s},
                {5, u"298"_s},
                {9, u"да"_s},
                {11, u"3303009000"_s},
                {14, u"4600000000024"_s},
                {15, u"Набор"_s},
                {17, u"Духи"_s}});
        QVERIFY(form->SaveModerationAll(0).contains(u"feed_id"_s));

        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Единица товара"_s));
        form->acGtinBox->setEditText(u"4600000000048"_s);
        form->edTNVED->setEditText(u"3303001000: Духи"_s);
        form->ACcbBrand->setEditText(u"Бренд"_s);
        // The empty colour is part of the case: the document gets an empty list of categories and
        // the value "ДА" in attribute 401. The second card below has a text there and gets
        // category 1002 and "НЕТ".
        form->ACcbColor->setEditText(QString());
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u" Духи "_s);
        QVERIFY(form->SaveModerationOne(0).contains(u"feed_id"_s));
        // The new card sent left its GTIN behind: the next one goes by the GTIN given again.
        QCOMPARE(form->acGtinBox->currentText(), QString());
        form->acGtinBox->setEditText(u"4600000000048"_s);
        form->ACcbColor->setEditText(u"Вода туалетная"_s);
        // The mark is taken off before the name is typed and the name comes after the colour. A
        // change of colour without the mark would compose the name again and overwrite it.
        form->ckbMy->setChecked(false);
        form->mmNK->setPlainText(u" Духи "_s);
        form->edKodProd->setText(u"1,5"_s);
        QVERIFY(form->SaveModerationOne(1).contains(u"feed_id"_s));

        // The table's document ends with a line break, the two from the editors do not. The blank
        // before "attr_value" stands at 301 and 402 only. "1,5" arrives as the number 1.5.
        const QList<QByteArray> expected{
            R"([{"gtin":" 4600000000017","moderation":0,"tnved":"3303001000 ","brand":"Бренд ",)"
            R"("categories":[],"good_name":"Духи ","good_attrs":[{"attr_id":301, "attr_value":" Вид "},)"
            R"({"attr_id":302,"attr_value":"кег"},{"attr_id":303,"attr_value":"НЕТ МАРКИ"},)"
            R"({"attr_id":304,"attr_value":12},{"attr_id":305,"attr_value":"ДС-1:::2024-02-01"},)"
            R"({"attr_id":306,"attr_value":"ДА"}]},)"
            R"({"is_set":1,"gtin":"4600000000024","moderation":0,"tnved":"3303009000","brand":"Б",)"
            R"("good_name":"Набор","good_attrs":[{"attr_id":301, "attr_value":""},)"
            R"({"attr_id":303,"attr_value":"298"}]}])"
            "\r\n",
            R"([{"gtin":"4600000000048","moderation":0,"tnved":"3303001000","brand":"Бренд",)"
            R"("categories":[],"good_name":" Духи ","good_attrs":[{"attr_id":401,"attr_value":"ДА"},)"
            R"({"attr_id":402, "attr_value":" Духи "}]}])",
            R"([{"gtin":"4600000000048","moderation":1,"tnved":"3303001000","brand":"Бренд",)"
            R"("categories":[1002],"good_name":" Духи ","good_attrs":[{"attr_id":401,"attr_value":"НЕТ"},)"
            R"({"attr_id":402, "attr_value":" Духи "},{"attr_id":403,"attr_value":1.5}]}])",
        };
        QCOMPARE(catalogue.feeds(), expected);
    }

    // A value its form refuses, or a permit whose date does not convert, stops the whole
    // document where the profile says so; a set sends only its counted members.
    void feedRefusalsSendNothing_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        // Each row spoils one cell of a row that is otherwise complete, so the refusal can only
        // come from that cell. The text names the bad value, an empty one as two quotes.
        QTest::newRow("not a number") << 6 << u"12,5x"_s << u"Не число: 12,5x"_s;
        QTest::newRow("no such date") << 8 << u"31.02.2024"_s << u"'31.02.2024' - недопустимая дата"_s;
        QTest::newRow("no date") << 8 << QString() << u"'' - недопустимая дата"_s;
    }
    void feedRefusalsSendNothing()
    {
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto form = makeForm(u"feedSwitches"_s);
        form->FormShow();
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(30);
        g.setRowCount(2);
        for (const auto& [c, t] : QList<QPair<int, QString>>{{1, u"Духи"_s},
                                                             {7, u"ДС-1"_s},
                                                             {8, u"01.02.2024"_s},
                                                             {11, u"3303001000"_s},
                                                             {14, u"4600000000017"_s},
                                                             {15, u"Товар"_s}})
            g.setCells(c, 1, t);
        // Overwrites one cell after the good values are in place. Here SaveModerationAll() returns
        // the refusal and not an answer of the catalogue, so the caller sees both in the same way.
        g.setCells(col, 1, text);
        QCOMPARE(form->SaveModerationAll(0), refusal);

        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Единица товара"_s));
        form->acGtinBox->setEditText(u"4600000000048"_s);
        form->edTNVED->setEditText(u"3303001000: Духи"_s);
        form->ACcbBrand->setEditText(u"Бренд"_s);
        form->mmNK->setPlainText(u"Духи"_s);
        // The same rule for the card in the editors: text where a number belongs stops the
        // document.
        form->edKodProd->setText(u"много"_s);
        QCOMPARE(form->SaveModerationOne(0), u"Не число: много"_s);

        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->acGtinBox->setEditText(u"4600000000048"_s);
        form->mmNK->setPlainText(u"Набор"_s);
        platform::StringGrid& members = *form->sgNabor;
        // Three members, none with a quantity above zero: two have "0" and one a blank, which
        // counts as nothing. A set without a single counted member must not be sent.
        members.setRowCount(4);
        members.setRows(1, {u"4600000000017"_s, u"0"_s});
        members.setRows(2, {u"4600000000024"_s, u" "_s});
        members.setRows(3, {u"4600000000031"_s, u"0"_s});
        QCOMPARE(form->SaveModerationOne(0), u"В наборе нет ни одного товара с количеством больше нуля"_s);
        // Checked after the table, the card and the set have all been refused, so no one of them
        // may have sent a thing. Then one quantity becomes 2, and the set goes out with that
        // member alone.
        QVERIFY(catalogue.feeds().isEmpty());
        members.setRows(3, {u"4600000000031"_s, u"2"_s});
        QVERIFY(form->SaveModerationOne(0).contains(u"feed_id"_s));
        QCOMPARE(
            catalogue.feeds(),
            QList<QByteArray>{
                R"([{"is_set":1,"gtin":"4600000000048","moderation":0,"tnved":"3303001000","brand":"Бренд",)"
                R"("good_name":"Набор","set_gtins":[{"quantity":2,"gtin":"4600000000031"}],)"
                R"("good_attrs":[{"attr_id":23768,"attr_value":1}]}])"});
    }

    void conditionOfAnUnknownKindIsRefused()
    {
        NkProfile::Profile p;
        QString error;
        // Unknown words in a feed description, a kind of condition or a form of value, refuse the
        // file when it is read, long before a card is sent. A table of translations is accepted as
        // plain pairs of texts.
        QVERIFY(!NkProfile::read(R"({"feed":{"table":[{"id":1,"if":[{"kind":"regex"}]}]}})", p, &error));
        QVERIFY(!NkProfile::read(R"({"feed":{"card":[{"id":1,"form":"upper"}]}})", p, &error));
        QVERIFY(NkProfile::read(R"({"maps":{"m":{"a":"b"}}})", p, &error));
        QCOMPARE(p.maps.value(u"m"_s).value(u"a"_s), u"b"_s);
    }

    // ---- the card path's steps, each taking a group's hook

    void eachCardStepTakesItsHook()
    {
        auto owned = makeForm(u"steps"_s);
        // The cast holds because makeForm("steps") builds a TStepProbe. It is needed to reach
        // onStep(), which the base type returned by makeForm() does not offer to the test.
        auto& form = static_cast<TStepProbe&>(*owned);
        using Step = TStepProbe::Step;
        using At = TStepProbe::At;
        using Run = TStepProbe::StepRun;
        form.FormShow();
        QStringList ran;

        // The composed name replaced.
        form.onStep(Step::ComposeName, At::Instead, [&](Run&) { form.mmNK->setPlainText(u"Своё имя"_s); });
        QCOMPARE(form.mmNK->toPlainText(), u"Одеколон, "_s);
        form.ACcbVid->setEditText(u"ДУХИ"_s);
        QCOMPARE(form.mmNK->toPlainText(), u"Своё имя"_s);

        // The card check refused before the kit's; then the kit's verdict seen after it.
        form.onStep(Step::CheckCard, At::Before, [&](Run& r) { r.ok = false; });
        QVERIFY(!form.CheckKartNK());
        form.sbSaveGtinClick();
        QCOMPARE(form.sgNK->RowCount(), 1);
        // An empty function takes the hook away. Without this the refusal would go on and the hook
        // placed after the check would not see a passed card.
        form.onStep(Step::CheckCard, At::Before, {});
        form.onStep(Step::CheckCard, At::After, [&](Run& r) { ran << (r.ok ? u"проверена"_s : u"нет"_s); });

        // The row written, then completed by the group.
        form.onStep(Step::WriteRow, At::After,
                    [&](Run& r) { form.sgNK->setCells(4, r.row, u"после хука"_s); });
        form.ACcbBrand->setEditText(u"Бренд"_s);
        form.sbSaveGtinClick();
        // Exactly one entry: the check ran once for the save and its verdict reached the hook.
        QCOMPARE(ran, QStringList{u"проверена"_s});
        QCOMPARE(form.sgNK->RowCount(), 2);
        QCOMPARE(form.sgNK->Cells(2, 1), u"Бренд"_s);
        QCOMPARE(form.sgNK->Cells(4, 1), u"после хука"_s);

        // A row loaded by the group alone.
        form.ACcbBrand->setEditText(QString());
        form.onStep(Step::LoadRow, At::Instead, [&](Run& r) { ran << u"строка %1"_s.arg(r.row); });
        form.sgNK->setRow(1);
        form.sgNKClick();
        QCOMPARE(ran.last(), u"строка 1"_s);
        QCOMPARE(form.ACcbBrand->currentText(), QString());

        // The card kind's layout extended.
        form.onStep(Step::CardKind, At::After, [&](Run&) { form.gbKart->setTitle(u"Карточка пробы"_s); });
        form.cbTovarGtinSelect();
        QCOMPARE(form.gbKart->title(), u"Карточка пробы"_s);

        // The card kept by a refusal before the clearing; the table's clearing extended.
        form.edGoodId->setText(u"77"_s);
        // Refusing the step before it starts keeps the card. The clearing of the table below is a
        // step of its own and is not stopped by this hook.
        form.onStep(Step::ClearCard, At::Before, [&](Run& r) { r.ok = false; });
        form.ClearKartNK();
        QCOMPARE(form.edGoodId->text(), u"77"_s);
        form.onStep(Step::ClearTable, At::After, [&](Run&) { form.lbItog->setText(u"очищено"_s); });
        form.ClearSgNk();
        QCOMPARE(form.sgNK->RowCount(), 1);
        QCOMPARE(form.lbItog->text(), u"очищено"_s);

        // The page change replaced: the buttons stay where they were.
        QWidget* buttonsOn = form.pKnopki->parentWidget();
        form.onStep(Step::PageChange, At::Instead, [&](Run&) { ran << u"страница"_s; });
        form.PageControl1->setCurrentWidget(form.tsDop);
        QCOMPARE(ran.last(), u"страница"_s);
        QCOMPARE(form.pKnopki->parentWidget(), buttonsOn);

        // A catalogue card loaded, then completed by the group.
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.addSamples();
        home->pointHostAt(u"NationalCatalog"_s, http);
        // The hook runs after the card has been read from the answer and can look at it through
        // r.card. The editor holding the same id shows that the form's own loading was done too.
        form.onStep(Step::LoadCard, At::After, [&](Run& r) { ran << u"карточка "_s + r.card->goodId; });
        QVERIFY(form.GetOneTovarGS1(u"04607777777778"_s, 1));
        QCOMPARE(ran.last(), u"карточка 1070701"_s);
        QCOMPARE(form.edGoodId->text(), u"1070701"_s);
    }

    // The three feed documents built by the group reach the catalogue as built.
    void feedStepsSendWhatTheGroupBuilt()
    {
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        home->pointHostAt(u"NationalCatalog"_s, http);
        auto owned = makeForm(u"steps"_s);
        auto& form = static_cast<TStepProbe&>(*owned);
        using Step = TStepProbe::Step;
        using Run = TStepProbe::StepRun;
        form.FormShow();
        // One document per kind of feed, each different, so that a mix-up of the steps shows in
        // the comparison. The members are out of the usual set on purpose: the document must go
        // out as the group built it.
        const QList<QPair<Step, QByteArray>> feeds{
            {Step::TableFeed, "[{\"good_name\":\"Таблица \\\"проба\\\"\",\"moderation\":1}]"},
            {Step::SetFeed, "[{\"good_name\":\"Набор\",\"moderation\":1}]"},
            {Step::CardFeed, "[{\"good_name\":\"Одна\",\"moderation\":1}]"},
        };
        QList<int> moderation;
        // The document is captured by value because the hook is called after the loop has moved
        // on; the list of moderation values is shared by reference to collect from all three
        // hooks.
        for (const auto& [step, document] : feeds)
            form.onStep(step, TStepProbe::At::Instead, [&moderation, document](Run& r) {
                moderation << r.moderation;
                r.document = QString::fromUtf8(document);
            });
        form.ModeNK = u"TK"_s;
        // The table has to hold a row, though its content does not reach the documents: each of
        // them comes from a hook.
        form.sgNK->setRowCount(2);
        form.sgNK->setCells(0, 1, u"Таблица"_s);
        QVERIFY(form.SaveModerationAll(1).contains(u"feed_id"_s));
        QVERIFY(form.SaveSetCards(1).contains(u"feed_id"_s));
        QVERIFY(form.SaveModerationOne(1).contains(u"feed_id"_s));
        QCOMPARE(catalogue.feeds(), (QList<QByteArray>{feeds[0].second, feeds[1].second, feeds[2].second}));
        QCOMPARE(moderation, (QList<int>{1, 1, 1}));
        // A refusal of the group's stops the sending.
        form.onStep(Step::TableFeed, TStepProbe::At::After, [](Run& r) { r.refusal = u"Нельзя"_s; });
        QCOMPARE(form.SaveModerationAll(0), u"Нельзя"_s);
        QCOMPARE(catalogue.feeds().size(), 3);
    }

    void countryIntoEveryRow_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("col");
        QTest::newRow("clothing") << u"lp"_s << 16;
        QTest::newRow("probe") << u"probe"_s << 7;
    }
    void countryIntoEveryRow()
    {
        QFETCH(QString, group);
        QFETCH(int, col);
        auto form = makeForm(group);
        platform::StringGrid& g = *form->sgNK;
        g.setColCount(31);
        g.setRowCount(3);
        // One row has a country and the other has none, so the test shows both an overwritten and
        // a filled cell. The column differs by group, 16 in clothing and 7 in the probe.
        g.setCells(col, 1, u"CN"_s);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        prompt->expectAnswer(platform::ModalResult::Cancel);
        form->cbContryClick();
        QCOMPARE(g.Cells(col, 1), u"CN"_s);
        prompt->expectAnswer(platform::ModalResult::OK);
        form->cbContryClick();
        // The whole column is compared, title row included: its cell stays empty, so the country
        // was written from row 1 down. Before that, Cancel left "CN" in place.
        QCOMPARE(g.Cols(col), (QStringList{QString(), u"RU"_s, u"RU"_s}));
        QVERIFY(prompt->lastText().startsWith(u"ВНИМАНИЕ! Страна производства будет изменена"_s));
        // An empty country is allowed, after a question of its own, and empties the column.
        form->ACcbCountry->setEditText(QString());
        prompt->expectAnswer(platform::ModalResult::OK);
        form->cbContryClick();
        QCOMPARE(g.Cols(col), (QStringList{QString(), QString(), QString()}));
        QVERIFY(prompt->lastText().startsWith(u"Вы не выбрали страну производства"_s));
        // A bare name is not an entry of the list and has no code to take. The form says so; no
        // answer is queued for this call.
        form->ACcbCountry->setEditText(u"РОССИЯ"_s);
        form->cbContryClick();
        QCOMPARE(prompt->lastText(),
                 u"ВНИМАНИЕ! Страна в карточке не будет указана, так как ее нужно выбирать из списка"_s);
    }

    void editorsIntoTheRow_data()
    {
        QTest::addColumn<int>("heading");
        QTest::addColumn<QString>("tnved");
        QTest::addColumn<QStringList>("cols8to11");
        // The four cells 8 to 11 mean different things by heading. For clothing they hold size
        // type, size, composition and code; for linen textile, composition, size and code.
        QTest::newRow("clothing") << 14 << u"6204110000: костюмы"_s
                                  << QStringList{u"РОССИЯ"_s, u"46"_s, u"Шерсть 100%"_s, u"6204110000"_s};
        QTest::newRow("linen") << 21 << u"6302100001"_s
                               << QStringList{u"ХЛОПКОВАЯ ТКАНЬ"_s, u"Хлопок 100%"_s, u"150х200"_s,
                                              u"6302100001"_s};
        QTest::newRow("picker node text")
            << 2 << u"6101201000: пальто, полупальто, накидки, плащи и аналогичные изделия"_s
            << QStringList{u"РОССИЯ"_s, u"52"_s, u"Хлопчатобумажная ткань 100%"_s, u"6101201000"_s};
        // The code is taken as the first ten characters of the text. Nine are not a whole code, so
        // the cell keeps its old value and does not get a shortened one.
        QTest::newRow("nine characters keep the cell")
            << 2 << u"610120100"_s
            << QStringList{u"РОССИЯ"_s, u"52"_s, u"Хлопчатобумажная ткань 100%"_s, u"old"_s};
    }
    void editorsIntoTheRow()
    {
        QFETCH(int, heading);
        QFETCH(QString, tnved);
        QFETCH(QStringList, cols8to11);
        TNC_lp_frm form;
        form.FormShow();
        form.cbTnved_G->setCurrentIndex(heading);
        // Composition and size are set after the heading because the heading change loads the
        // sample. Only linen needs them here; the other rows expect what the sample brings.
        if (heading == 21) {
            form.mmSostav->setPlainText(u"Хлопок 100%"_s);
            form.ACcbSize->setEditText(u"150х200"_s);
        }
        form.edTNVED->setEditText(tnved);
        form.ACcbCountry->setEditText(u"  156: КИТАЙ (CN|CHN) "_s);
        form.acGtinBox->setEditText(u" 4601234567890 "_s);
        form.cbNotMandat->setChecked(true);
        form.cbNoSert->setChecked(true);
        form.edOtkP->setCurrentIndex(2);
        // A declaration number of blanks with a date beside it. When the permits count, further
        // down, the date must be dropped, because there is no number it could belong to.
        form.edDS->setText(u"  "_s);
        form.tDS->setDate(QDate(2024, 5, 6));
        form.edSS->setText(u"СС-1"_s);
        form.tSS->setDate(QDate(2024, 5, 7));
        form.edProduser->setText(u" ООО Ромашка "_s);
        platform::StringGrid& g = *form.sgNK;
        g.setColCount(31);
        g.setRowCount(3);
        // The old code shows whether cell 11 was written. The current row is 1, and that is the
        // row sbCorrectClick() updates.
        g.setCells(11, 1, u"old"_s);
        g.setFixedRows(1);
        g.setRow(1);
        form.sbCorrectClick();
        QCOMPARE(g.Cells(0, 1), form.cbTnved_G->currentText().left(4));
        QCOMPARE(g.Cells(1, 1), form.mmNK->toPlainText().trimmed());
        // The texts around are trimmed, as the GTIN and the country show: both were typed with
        // blanks and arrive without them, the country as its two letters.
        QCOMPARE((QStringList{g.Cells(8, 1), g.Cells(9, 1), g.Cells(10, 1), g.Cells(11, 1)}), cols8to11);
        QCOMPARE(g.Cells(14, 1), u"4601234567890"_s);
        QCOMPARE(g.Cells(15, 1), u"Единица товара"_s);
        QCOMPARE(g.Cells(16, 1), u"CN"_s);
        QCOMPARE(g.Cells(18, 1), form.edOtkP->currentText());
        // With no conformity confirmation needed, the permits typed earlier are given
        // up: the row keeps none, so no feed sends them beside the reason.
        QCOMPARE(
            (QStringList{g.Cells(19, 1), g.Cells(20, 1), g.Cells(21, 1), g.Cells(22, 1), g.Cells(23, 1)}),
            QStringList(5));
        QCOMPARE(g.Cells(24, 1), u"ООО Ромашка"_s);
        QVERIFY(g.Rows(2).join(QString()).isEmpty()); // other rows untouched
        // The title of column 7 follows the heading as well: age for linen, gender for the others.
        QCOMPARE(g.Cells(7, 0), heading == 21 ? u"Возраст потребителя"_s : u"Целевой пол"_s);
        QCOMPARE(g.Cells(0, 0), u"Код ТНВЭД"_s);

        // The editors have kept the certificate while the row had none, so unticking the box and
        // writing again brings it back with its date, and the reason is emptied.
        form.cbNoSert->setChecked(false);
        form.sbCorrectClick();
        QCOMPARE(g.Cells(18, 1), QString());
        QCOMPARE(g.Cells(21, 1), QString()); // no declaration number: no date
        QCOMPARE(g.Cells(22, 1), u"СС-1"_s);
        QCOMPARE(g.Cells(23, 1), u"07.05.2024"_s);
    }

    // ---- the catalogue over loopback

    void gtinsAreAskedWithTheFormsKey_data()
    {
        QTest::addColumn<QString>("apikey");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QByteArray>("authorization");
        // Two ways of proving who asks, never both: the key goes into the query and no header is
        // sent, or the token goes into the Authorization header and the query has no key.
        QTest::newRow("form's key") << u"key-42"_s << u"quantity=2&apikey=key-42"_s << QByteArray();
        QTest::newRow("no key") << QString() << u"quantity=2"_s << QByteArray("Bearer operator-token");
    }
    void gtinsAreAskedWithTheFormsKey()
    {
        QFETCH(QString, apikey);
        QFETCH(QString, query);
        QFETCH(QByteArray, authorization);
        testsupport::FakeHttpService http;
        testsupport::FakeCatalogue catalogue(http);
        catalogue.setApiKey(u"key-42"_s);
        catalogue.setDrafts({u"4601234567890"_s, u"4601234567906"_s});
        home->pointHostAt(u"NationalCatalog"_s, http);
        // The settings file holds another key: the form's own is sent.
        store(kInn, u"apikeyGS"_s, u"stale"_s);
        auto form = makeForm(u"lp"_s);
        // GenerateGtin() takes only a quantity, so it has to find the form through this global. It
        // is set by hand here and cleared in cleanup().
        NC_lp_frm = static_cast<TNC_lp_frm*>(form.get());
        NC_lp_frm->host.token = [] { return u"operator-token"_s; };
        // Set directly, without FormActivate(), so the "stale" key in the file is not read. An
        // empty key must lead to the operator's token and not to the key from the file.
        form->ApiKeyGS = apikey;
        const NK_ALL::Answer answer = NkLpUnit::GenerateGtin(2);
        QCOMPARE(answer.code, 200);
        QVERIFY(answer.text.contains(u"4601234567906"_s));
        const testsupport::RecordedRequest r = http.last();
        QCOMPARE(r.method, u"POST"_s);
        QCOMPARE(r.path, u"/v3/generate-gtins"_s);
        QCOMPARE(r.query, query);
        QCOMPARE(r.header("Authorization"), authorization);
    }

    // ---- the form on screen

    void formFitsTheScreen()
    {
        auto owner = makeForm(u"lp"_s);
        TNC_lp_frm& form = static_cast<TNC_lp_frm&>(*owner);
        form.FormShow();
        form.FormActivate();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The smallest size the layout allows, not the present one: if it is larger than 1280 by
        // 1024, the window cannot be made to fit such a screen. The message prints the size found.
        const QSize hint = form.minimumSizeHint();
        QVERIFY2(hint.width() <= 1280 && hint.height() <= 1024,
                 qPrintable(u"%1x%2"_s.arg(hint.width()).arg(hint.height())));
        // Pictures are written only if the environment variable names a folder, so a normal run
        // leaves no files.
        const auto save = [&](const char* name) {
            if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
                form.grab().save(
                    QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(QLatin1String(name)));
        };
        save("NC_lp_frm_clothing.png");
        form.cbTnved_G->setCurrentIndex(21);
        form.cbNotMandat->setChecked(false);
        save("NC_lp_frm_linen.png");
        form.cbNotMandat->setChecked(true);
        // Makes the page of further properties visible and opens it, which the picture that
        // follows needs.
        form.cbNotMandatClick();
        QCOMPARE(form.PageControl1->currentWidget(), form.tsDop);
        save("NC_lp_frm_dop.png");
        form.sbSettingsGSClick();
        save("NC_lp_frm_settings.png");
        form.PageControl1->setCurrentIndex(0);
        // Four cards with four statuses, so the picture shows the rows in their different colours.
        // Filter index 0 lets all of them through.
        fillList(form, {{u"1"_s, u"04601234567890"_s, u"Платье женское, цвет красный"_s, u"Лето"_s,
                         u"Опубликована"_s, u"Опубликована"_s, u"101"_s, u"01.02.2024"_s, u"10:00:00"_s},
                        {u"2"_s, u"04601234567906"_s, u"Брюки мужские"_s, u"Лето"_s, u"Черновик"_s,
                         u"Черновик"_s, u"102"_s, u"02.02.2024"_s, u"11:00:00"_s},
                        {u"3"_s, u"04601234567913"_s, u"Куртка женская"_s, u"Зима"_s, u"Ожидает подписания"_s,
                         u"Ожидает подписания"_s, u"103"_s, u"03.02.2024"_s, u"12:00:00"_s},
                        {u"4"_s, u"04601234567920"_s, u"Шарф"_s, u"Зима"_s, u"Требует изменений"_s,
                         u"Требует изменений"_s, u"104"_s, u"04.02.2024"_s, u"13:00:00"_s}});
        form.cbStatOtbor->setCurrentIndex(0);
        form.cbStatOtborSelect();
        form.sgNK->setShowGrid(true);
        form.AutoSizeSgNK(0);
        // The panels are shown by hand to have them in the picture together with the list,
        // whatever the handlers decided.
        form.pStatNK->show();
        form.pSearsh->show();
        save("NC_lp_frm_list.png");
        form.hide();

        // The test group's pages, laid out from its data alone, fit as well.
        auto probe = makeForm(u"probe"_s);
        // The probe's pages come from its data alone, so a long caption or a wide column in a
        // profile can make it outgrow the screen just as code can.
        probe->FormShow();
        probe->show();
        QVERIFY(QTest::qWaitForWindowExposed(probe.get()));
        const QSize probeHint = probe->minimumSizeHint();
        QVERIFY2(probeHint.width() <= 1280 && probeHint.height() <= 1024,
                 qPrintable(u"%1x%2"_s.arg(probeHint.width()).arg(probeHint.height())));
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            probe->grab().save(
                QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"NC_test_frm.png"_s));
        probe->hide();
    }
};

// The class is declared in this source file and has Q_OBJECT, so the file that moc makes from it
// has to be included here, after the class. Without it the program would not link.
TEXTORIAN_TEST_MAIN(TestCardKit)
#include "tst_cardkit.moc"
