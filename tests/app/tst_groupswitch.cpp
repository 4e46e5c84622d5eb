/*
 * Switches the main window through the product groups and compares the global group state, the
 * tabs and the lists that each switch leaves behind. Most tests go through selectGroup, which sets
 * the caption and runs the window's own handler, and then read the widgets. Where the group's
 * catalogue windows matter, recorders are put into GroupForms::groupSlots and note the calls that
 * reach them. Some lists keep entries from the group before, so the order of kCaptions is part of
 * the expected values. init builds the session and the forms for each test or data row, and
 * cleanup empties the slots before the session ends.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "catalogue/lp/lp_OpisanieFRM.h"
#include "catalogue/perfumery/NC_perfum_frm.h"
#include "common/GroupForms.h"
#include "common/Shoes.h"
#include "documents/GroupTables.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Keeps the box order and any repeated entry, so a comparison of two results also catches a
// reordered or doubled list.
QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Shown on its tab page or in the window, whichever page is the current one.
bool visible(QWidget* w)
{
    // Climbs from the widget towards the main window, but stops below a QStackedWidget, where
    // QTabWidget keeps its pages. The page itself is therefore not asked: every page but the
    // current one is hidden, and that must not count. isHidden() reports only a widget's own
    // hiding, so the window need not be on screen.
    for (; w && w != Markirovka && !qobject_cast<QStackedWidget*>(w->parentWidget()); w = w->parentWidget())
        if (w->isHidden())
            return false;
    return true;
}

// Reads the tab's flag, not the page widget's, since a page behind another tab is hidden although
// its tab is offered. A page that PageControl1 does not hold has index -1 and counts as not shown.
bool tabShown(QWidget* page)
{
    return Markirovka->PageControl1->isTabVisible(Markirovka->PageControl1->indexOf(page));
}

void selectGroup(const QString& caption)
{
    const int i = Markirovka->cbGrupp->findText(caption);
    // An unknown caption fails here, before the -1 from findText could clear the box's selection.
    QVERIFY2(i >= 0, qPrintable(caption));
    Markirovka->cbGrupp->setCurrentIndex(i);
    // Called outright, because setCurrentIndex emits no change signal when the caption is already
    // the current one, and the switch has to run in that case too.
    Markirovka->cbGruppSelect();
}

// Records what the main window asks of a group's catalogue windows.
struct RecordingCard : GroupForms::CardForm
{
    // One list for the different kinds of call, so a test compares their order as well as their
    // number.
    QStringList calls;
    // The answer NewTechKart gives. Set to false, it stands for a card that could not be started.
    bool startCard = true;
    void TitleSgKod() override { calls << u"title"_s; }
    void TitleSUZGrid(platform::StringGrid&) override { calls << u"list title"_s; }
    bool ViewGtinNK(const QString&, bool, bool, QStringList&, QStringList&) override
    {
        calls << u"list lines"_s;
        return false;
    }
    void FormShow() override { calls << u"show"_s; }
    bool NewTechKart(const QString& gtin) override
    {
        calls << u"new "_s + gtin;
        return startCard;
    }
    int ShowModal() override
    {
        calls << u"modal"_s;
        return 1;
    }
    void GetAllRekvizitGS() override
    {
        calls << u"fetch"_s;
        // The hook runs in the middle of the fetch, the only moment at which a test can see the
        // window locked. An empty std::function throws when called, hence the check.
        if (duringFetch)
            duringFetch();
    }
    std::function<void()> duringFetch;
};

struct RecordingPicker : GroupForms::TnVedPicker
{
    QStringList nodes;
    int shown = 0;
    // Returns the running count, so the first call gives 1; tests read the count from shown.
    int ShowModal() override { return ++shown; }
    QStringList nodeTexts() const override { return nodes; }
};

// A caption's index is also its row in everyCaption_data and its slot in groupSlots: index 12 is
// cosmetics in all three places. Reordering the list means reordering the rows and the slot
// numbers used in the tests.
const QStringList kCaptions = {u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s,        u"ОДЕЖДА ( 1 СЛОЙ, ДЕТСКАЯ)"_s,
                               u"ОДЕЖДА ИНДИВИДУАЛЬНОЙ ЗАЩИТЫ"_s,  u"ОБУВНЫЕ ТОВАРЫ"_s,
                               u"ДУХИ И ТУАЛЕТНАЯ ВОДА"_s,         u"ШИНЫ И ПОКРЫШКИ"_s,
                               u"БИОЛОГИЧЕСКИ АКТИВНЫЕ ДОБАВКИ"_s, u"ВЕЛОСИПЕДЫ И РАМЫ"_s,
                               u"МЕДИЦИНСКИЕ ИЗДЕЛИЯ"_s,           u"АНТИСЕПТИКИ"_s,
                               u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s,      u"МОТОРНЫЕ МАСЛА"_s,
                               u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s,      u"НАТУРАЛЬНЫЙ МЕХ"_s,
                               u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s,    u"НОУТБУКИ И СМАРТФОНЫ"_s};

} // namespace

// The product-group switch over every caption of the group list, the dispatch to
// the groups' catalogue windows and the small handlers of the document tabs.
class TestGroupSwitch : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startSession();
        createForms();
        // A failure in init makes QtTest skip the test function, which would otherwise work
        // through a null window pointer.
        QVERIFY(Markirovka);
    }
    void cleanup()
    {
        // The slots may still point at recorders that were locals of the test just finished, so
        // they are emptied before endSession runs.
        GroupForms::groupSlots = {};
        endSession();
    }

    void everyCaption_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<bool>("xml");
        // Tabs shown, one letter each: U "Нанесение", N "Наборы", R "Возврат в оборот", W "Списание".
        QTest::addColumn<QString>("tabs");
        // The introduction kinds are pinned by their number and last entry; the first entry is the
        // same for all captions and is checked in the test itself.
        QTest::addColumn<QString>("lastVvod");
        QTest::addColumn<int>("vvodCount");
        QTest::addColumn<QString>("lastPrichina");
        QTest::addColumn<int>("remarkCount");
        QTest::addColumn<int>("permitCount");
        QTest::addColumn<int>("packageCount");
        // The entries of the country box in order, joined with a vertical bar.
        QTest::addColumn<QString>("countries");
        QTest::addColumn<bool>("eaesSwitch");
        QTest::addColumn<bool>("osuSwitch");

        const QString belarus = u"Республика Беларусь"_s, armenia = u"Республика Армения"_s;
        const QString imp = u"Импорт с ФТС"_s, outside = u"Производство вне ЕАЭС"_s, reason = u"С причиной"_s;
        const QString ret = u"Возврат физическому лицу"_s, util = u"Утилизация"_s;
        const QString expiry = u"Истечение срока годности"_s;
        // clang-format off
        struct Row { const char* kod; bool xml; const char* tabs; QString vvod; int nv; QString prich; int rem; int permits; int pk; QString countries; bool eaes; bool osu; };
        // Row i describes kCaptions[i]. The first three rows are equal because the three clothing
        // captions share the code lp.
        const Row rows[16] = {
            {"lp", true, "NRW", outside, 6, ret, 7, 3, 4, belarus, true, false},
            {"lp", true, "NRW", outside, 6, ret, 7, 3, 4, belarus, true, false},
            {"lp", true, "NRW", outside, 6, ret, 7, 3, 4, belarus, true, false},
            {"shoes", true, "RW", imp, 5, ret, 7, 2, 3, belarus + u"|Республика Казахстан"_s, true, false},
            {"perfumery", true, "NRW", imp, 5, u"Реализация через вендинговый аппарат"_s, 7, 3, 4, armenia, false, false},
            {"tires", true, "RW", imp, 5, ret, 7, 2, 3, belarus, true, false},
            {"bio", true, "UNRW", u"Маркировка остатков"_s, 5, expiry, 2, 0, 4, armenia, true, true},
            {"bicycle", true, "UW", reason, 7, u"Использование для производственных целей"_s, 7, 2, 3, armenia, false, false},
            {"wheelchairs", true, "UNRW", outside, 5, expiry, 2, 3, 4, belarus, false, false},
            {"antiseptic", true, "UNRW", imp, 4, expiry, 2, 3, 4, belarus, false, true},
            {"toys", false, "UNRW", reason, 8, util, 2, 3, 4, belarus, false, false},
            {"autofluids", false, "UNRW", reason, 6, u"Использование при техобслуживании или ремонте"_s, 2, 3, 4, armenia, true, false},
            {"chemistry", false, "UNRW", reason, 7, util, 7, 3, 4, armenia, true, true},
            {"furslp", false, "UR", reason, 6, util, 7, 2, 4, armenia, false, false},
            {"radio", false, "UN", reason, 7, util, 2, 3, 4, belarus, false, false},
            {"gadgets", false, "UN", reason, 7, util, 2, 3, 4, belarus, true, false},
        };
        // clang-format on
        // The lists the groups without EAEU shipment leave alone keep the entries of
        // the previous caption in this order, which the rows above expect.
        for (int i = 0; i < 16; ++i) {
            const Row& r = rows[i];
            // The caption serves as the row's tag, and the test reads it back from there, so there
            // is no caption column.
            QTest::newRow(qPrintable(kCaptions[i]))
                << QString::fromLatin1(r.kod) << r.xml << QString::fromLatin1(r.tabs) << r.vvod << r.nv
                << r.prich << r.rem << r.permits << r.pk << r.countries << r.eaes << r.osu;
        }
    }
    // The captions are switched in list order, each from the one before.
    void everyCaption()
    {
        QFETCH(QString, kod);
        QFETCH(bool, xml);
        QFETCH(QString, tabs);
        QFETCH(QString, lastVvod);
        QFETCH(int, vvodCount);
        QFETCH(QString, lastPrichina);
        QFETCH(int, remarkCount);
        QFETCH(int, permitCount);
        QFETCH(int, packageCount);
        QFETCH(QString, countries);
        QFETCH(bool, eaesSwitch);
        QFETCH(bool, osuSwitch);
        // qPrintable wrote the tag in the local 8-bit encoding, so reading it as UTF-8 needs a
        // UTF-8 locale.
        const QString caption = QString::fromUtf8(QTest::currentDataTag());
        const int row = kCaptions.indexOf(caption);
        // init starts afresh for each row, so just one earlier caption has an effect, and row 0
        // has none. That is why bicycle after bio expects Armenia, while wheelchairs after bicycle
        // expects Belarus.
        if (row > 0)
            selectGroup(kCaptions[row - 1]);
        selectGroup(caption);
        TMarkirovka* m = Markirovka;

        QCOMPARE(Shoes::KodTG, kod);
        QCOMPARE(Shoes::XmlGrupp, xml);
        QVERIFY(Shoes::GruppReady);
        QCOMPARE(tabShown(m->tsUtilisation), tabs.contains(u'U'));
        QCOMPARE(tabShown(m->tsNabor), tabs.contains(u'N'));
        QCOMPARE(tabShown(m->tsReturn), tabs.contains(u'R'));
        QCOMPARE(tabShown(m->tsWriteoff), tabs.contains(u'W'));
        // These three tabs have no letter in the table, as the sixteen captions agree on them.
        QVERIFY(tabShown(m->tsRemark));
        QVERIFY(tabShown(m->tsKorrekt));
        QVERIFY(!tabShown(m->tsFasovka));

        // The count is compared first: itemText gives an empty string for an index past the end,
        // which would hide the real reason of a failure further down.
        QCOMPARE(m->cbVvodVid->count(), vvodCount);
        QCOMPARE(m->cbVvodVid->itemText(0), u"Производство РФ"_s);
        QCOMPARE(m->cbVvodVid->itemText(vvodCount - 1), lastVvod);
        QCOMPARE(m->cbPrichina->itemText(m->cbPrichina->count() - 1), lastPrichina);
        QCOMPARE(m->cbPrichina->currentIndex(), 0);
        QCOMPARE(m->cbReasonRemark->count(), remarkCount);
        QCOMPARE(m->cbReasonRemark->currentIndex(), 0);
        QCOMPARE(m->cbSertSootv->count(), permitCount);
        // The box of permit kinds does not go below two entries. With three permits it holds
        // three, and for bio, which has none, it still holds two.
        QCOMPARE(m->cbVidSert->count(), qMax(permitCount, 2));
        QCOMPARE(m->cbVidDocKorr->currentIndex(), 1);
        QCOMPARE(m->cbTypeUpak->count(), packageCount);
        QCOMPARE(m->cbTypeUpak->currentIndex(), 1);
        QCOMPARE(items(m->cbContryEAES).join(u'|'), countries);
        QCOMPARE(visible(m->ckbEaES), eaesSwitch);
        QCOMPARE(visible(m->cbOSU), osuSwitch);
        QCOMPARE(visible(m->pAlk), kod == u"chemistry"_s);
        QCOMPARE(m->nAnalogAdd->isVisible(), kod != u"wheelchairs"_s);
        // Cells takes the column first, then the row, so this is the heading of column 1.
        QCOMPARE(m->sgOldKod->Cells(1, 0),
                 kod == u"bio"_s ? u"Предыдущий код (ОБЯЗАТЕЛЬНО!)"_s : u"Предыдущий код (не обязательно)"_s);
        QCOMPARE(m->pReportStatus->text(), u"        Список отчетов, на которые не получена квитанция"_s);
        QVERIFY(!m->sbKvitance->isEnabled());
    }

    // The juice caption is offered last; it sets the group's code and leaves every
    // other caption's tabs and lists as that caption makes them.
    void juiceCaption()
    {
        TMarkirovka* m = Markirovka;
        // Sixteen captions and the juice make 17, which puts the juice at index 16, the slot that
        // dispatchGoesToTheCaptionsForms reads for it.
        QCOMPARE(m->cbGrupp->count(), kCaptions.size() + 1);
        QCOMPARE(m->cbGrupp->itemText(m->cbGrupp->count() - 1), u"СОКОВАЯ ПРОДУКЦИЯ"_s);
        // Flattens what a switch may change into strings, so one comparison covers it and a
        // failure names the differing index. A list is written as its entries, a hash sign and the
        // current index, such as "a|b#0".
        const auto state = [m] {
            QStringList s{Shoes::KodTG, QString::number(Shoes::XmlGrupp)};
            for (QWidget* page : {m->tsUtilisation, m->tsNabor, m->tsReturn, m->tsWriteoff, m->tsRemark})
                s << QString::number(tabShown(page));
            for (const QComboBox* box : {m->cbVvodVid, m->cbPrichina, m->cbReasonRemark, m->cbSertSootv,
                                         m->cbTypeUpak, m->cbContryEAES})
                s << items(box).join(u'|') + u'#' + QString::number(box->currentIndex());
            s << QString::number(visible(m->ckbEaES)) << QString::number(visible(m->cbOSU))
              << QString::number(m->nAnalogAdd->isVisible());
            return s;
        };
        for (const QString& caption : kCaptions) {
            selectGroup(caption);
            // Taken anew for each caption: this test runs in one session, so some lists still
            // carry entries from the captions visited earlier in the loop.
            const QStringList before = state();
            selectGroup(u"СОКОВАЯ ПРОДУКЦИЯ"_s);
            QCOMPARE(Shoes::KodTG, u"softdrinks"_s);
            QVERIFY(!Shoes::XmlGrupp);
            QVERIFY(m->sbNkGS->isEnabled());
            selectGroup(caption);
            // Equal only if the juice neither changed a list that this caption leaves alone nor
            // left a tab or switch in a state that the caption does not set back.
            QCOMPARE(state(), before);
        }
    }

    void dispatchGoesToTheCaptionsForms()
    {
        // The slots hold plain pointers to these locals, so both arrays have to live through every
        // call made below.
        std::array<RecordingCard, GroupForms::kSlots> cards;
        std::array<RecordingPicker, GroupForms::kSlots> pickers;
        for (int i = 0; i < GroupForms::kSlots; ++i)
            GroupForms::groupSlots[size_t(i)] = {&cards[size_t(i)], &pickers[size_t(i)]};
        // Slots 12, 14 and 15 are cosmetics, radio electronics and gadgets; their cards are
        // started by CreateAnalog without a FormShow before it.
        const QSet<int> withoutShow = {12, 14, 15};
        for (int i = 0; i < kCaptions.size(); ++i) {
            selectGroup(kCaptions[i]);
            Markirovka->nNKClick();
            Markirovka->btnTNVEDClick();
            Markirovka->CreateAnalog(u"4600000000001"_s);
            Markirovka->TitleNkForm(kCaptions[i]);
            // nNKClick gives the first "modal". CreateAnalog gives "show" where the group has it,
            // then "new" with the GTIN and the second "modal". TitleNkForm gives "title".
            // btnTNVEDClick leaves no trace in the card, only in the picker's count.
            const QStringList expected =
                withoutShow.contains(i)
                    ? QStringList{u"modal"_s, u"new 4600000000001"_s, u"modal"_s, u"title"_s}
                    : QStringList{u"modal"_s, u"show"_s, u"new 4600000000001"_s, u"modal"_s, u"title"_s};
            QCOMPARE(cards[size_t(i)].calls, expected);
            QCOMPARE(pickers[size_t(i)].shown, 1);
        }
        // Only its own forms were reached; the juice caption answers too.
        QVERIFY(cards[16].calls.isEmpty());
        // No juice group is selected here. The last caption of kCaptions is still current, so
        // TitleNkForm goes by the caption it is given.
        Markirovka->TitleNkForm(u"СОКОВАЯ ПРОДУКЦИЯ"_s);
        QCOMPARE(cards[16].calls, QStringList{u"title"_s});
        // A card that is not started is not shown.
        cards[0].calls.clear();
        // With NewTechKart answering false, the list below ends after "new", and no "modal"
        // follows.
        cards[0].startCard = false;
        selectGroup(kCaptions[0]);
        Markirovka->CreateAnalog(u"4600000000001"_s);
        QCOMPARE(cards[0].calls, (QStringList{u"show"_s, u"new 4600000000001"_s}));
    }

    // "Заполнить таблицу данными из ГС1" goes to the card form of the group code, the
    // main window locked and the hourglass shown while it works: every clothing caption
    // to the first-layer clothing form, else the first clothing caption that has a form;
    // groups whose fill is the main window's own reach no form.
    void fetchGoesToTheCodesForm()
    {
        std::array<RecordingCard, GroupForms::kSlots> cards;
        // Just the card is replaced here, as the fetch does not go through the picker.
        for (int i = 0; i < GroupForms::kSlots; ++i)
            GroupForms::groupSlots[size_t(i)].card = &cards[size_t(i)];
        int lockedCalls = 0;
        for (RecordingCard& card : cards)
            card.duringFetch = [&lockedCalls] {
                // Counts a fetch only if the grid, the panel and the tool bar are disabled and the
                // hourglass is on at the same moment. Looking after the click would be too late,
                // as the window is open again by then.
                if (!Markirovka->sgKod->isEnabled() && !Markirovka->pPG_User->isEnabled() &&
                    !Markirovka->CoolBar1->isEnabled() && platform::isBusy())
                    ++lockedCalls;
            };
        const auto fetchesOf = [&cards] {
            QList<int> counts;
            for (const RecordingCard& card : cards)
                counts << int(card.calls.count(u"fetch"_s));
            return counts;
        };
        for (const QString& caption : kCaptions) {
            selectGroup(caption);
            Markirovka->btnCheckGSClick();
        }
        // The three clothing captions all land in slot 1, which gives 3. Footwear and slots 10 to
        // 15 have one each. That makes 3 + 1 + 6 = 10 fetches, and the next line expects the
        // window locked in each of them.
        QCOMPARE(fetchesOf(), (QList<int>{0, 3, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0}));
        QCOMPARE(lockedCalls, 10);
        QVERIFY(Markirovka->sgKod->isEnabled() && Markirovka->CoolBar1->isEnabled());

        // With slot 1 empty, the third clothing caption falls back to slot 0, the first clothing
        // slot with a card, and not to its own slot 2.
        GroupForms::groupSlots[1].card = nullptr;
        selectGroup(kCaptions[2]);
        Markirovka->btnCheckGSClick();
        QCOMPARE(cards[0].calls.count(u"fetch"_s), 1);
        // A click while the hourglass shows does nothing.
        {
            // The hourglass lasts until the end of this block, so the click falls within it. The
            // count staying at 1 shows that it was dropped, not put off.
            platform::ScopedHourglass busy;
            Markirovka->btnCheckGSClick();
        }
        QCOMPARE(cards[0].calls.count(u"fetch"_s), 1);
    }

    // A group whose slot holds no window (every group has its forms now; the slot is
    // emptied here): the catalogue commands do nothing and find no code.
    void withoutFormsNothingHappens()
    {
        GroupForms::groupSlots[12] = {};
        selectGroup(kCaptions[12]);
        Markirovka->nNKClick();
        Markirovka->btnTNVEDClick();
        Markirovka->CreateAnalog(u"4600000000001"_s);
        // With no picker to search, the answer is false and not a failure.
        QVERIFY(!Markirovka->CheckTNVED(u"3304"_s));
    }

    void checkTnVed_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("found");
        // "9999" stands in node 0 of the cosmetics picker, and false is expected: the search
        // leaves out the first node, which covers all codes.
        QTest::newRow("only in the first node") << u"9999"_s << false;
        QTest::newRow("whole code of a later node") << u"3304990000"_s << true;
        QTest::newRow("part of a later node") << u"33049"_s << true;
        QTest::newRow("in the description") << u"Духи"_s << true;
        // Every text contains the empty string, so a plain substring search would say true here;
        // an empty code has to be turned away by itself.
        QTest::newRow("empty") << QString() << false;
        // The clothing picker in slot 0 does hold 6403. Not finding it shows that only the current
        // group's picker is searched.
        QTest::newRow("absent") << u"6403"_s << false;
    }
    void checkTnVed()
    {
        QFETCH(QString, code);
        QFETCH(bool, found);
        // Both pickers are in place before the group is selected, so the search has a wrong one to
        // choose as well as the right one.
        RecordingPicker cosmetics, clothing;
        cosmetics.nodes = {u"9999 Все коды"_s, u"3303000000 Духи"_s, u"3304990000 Прочие"_s};
        clothing.nodes = {u"0000 Все"_s, u"6403000000 Обувь"_s};
        GroupForms::groupSlots[12].picker = &cosmetics;
        GroupForms::groupSlots[0].picker = &clothing;
        selectGroup(u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        QCOMPARE(Markirovka->CheckTNVED(code), found);
    }

    void clothingPickerServesTheMainWindow()
    {
        selectGroup(u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s);
        // No recorder is set in this test, so the answers come from the nodes of the clothing
        // window itself.
        QVERIFY(Markirovka->CheckTNVED(u"6101201000"_s));
        QVERIFY(!Markirovka->CheckTNVED(u"3304990000"_s));
        const QStringList nodes = lp_OpisanieFRM->nodeTexts();
        // The colon ends the code within a node's text. Without it "61012" would also match the
        // node "6101201000", as the one begins with the other. A code that is not there gives -1.
        const auto at = [&](const QString& code) {
            for (int i = 0; i < nodes.size(); ++i)
                if (nodes.at(i).startsWith(code + u':'))
                    return i;
            return -1;
        };
        lp_OpisanieFRM->show();
        lp_OpisanieFRM->selectNode(at(u"6101201000"_s));
        // Marks one field as required beforehand, so the palette comparison further down can show
        // that choosing a code takes the mark away.
        Shoes::PaintRequired(Markirovka->edTnVedRemark, true);
        const QPalette marked = Markirovka->edTnVedRemark->palette();
        lp_OpisanieFRM->TreeView1DblClick();
        for (QLineEdit* e : {Markirovka->edTnVED, Markirovka->edTnVedRemark, Markirovka->edTnVedKorr}) {
            QCOMPARE(e->text(), u"6101201000"_s);
            // The hint joins the text of node 61012 and that of the chosen node with two blanks,
            // so the wider heading is readable along with the full code.
            QCOMPARE(e->toolTip(), nodes.at(at(u"61012"_s)) + u"  "_s + nodes.at(at(u"6101201000"_s)));
        }
        QVERIFY(Markirovka->edTnVedRemark->palette() != marked);
        QVERIFY(!lp_OpisanieFRM->isVisible());
    }

    // The perfumery form, shown the first time, offers its brands in the main window's
    // producer box without changing what the box shows; showing it again adds nothing.
    void perfumeryBrandsJoinTheProducerBox()
    {
        selectGroup(u"ДУХИ И ТУАЛЕТНАЯ ВОДА"_s);
        QComboBox* producers = Markirovka->cbProduction;
        // Typed text that is not an entry of the list, to show that filling the list does not
        // replace what the user wrote.
        producers->setEditText(u"ООО Ромашка"_s);
        const int before = producers->count();
        NC_perfum_frm->FormShow();
        QCOMPARE(producers->count(), before + 1151);
        // The old count is the index of the first new entry, so this also proves that the brands
        // go after the existing entries.
        QCOMPARE(producers->itemText(before), u"Без товарного знака"_s);
        // findText gives the first match, so an index above the old count means that the name was
        // not in the box before.
        QVERIFY(producers->findText(u"Arabian Oud"_s, Qt::MatchFixedString | Qt::MatchCaseSensitive) >
                before);
        QCOMPARE(producers->currentText(), u"ООО Ромашка"_s);
        NC_perfum_frm->FormShow();
        QCOMPARE(producers->count(), before + 1151);
        QCOMPARE(producers->currentText(), u"ООО Ромашка"_s);
    }

    void toysKeepsBaseReasons()
    {
        selectGroup(u"ИГРЫ И ИГРУШКИ ДЛЯ ДЕТЕЙ"_s);
        // everyCaption pins only the last withdrawal reason and the number of re-marking reasons.
        // Here the withdrawal list has its length checked too, and the two re-marking reasons
        // their text.
        QCOMPARE(Markirovka->cbPrichina->count(), 14);
        QCOMPARE(items(Markirovka->cbReasonRemark),
                 (QStringList{u"Испорчен или утерян"_s, u"Ошибки описания"_s}));
    }

    void backFromShoesRestoresSetsAndRunsTwiceTheSame()
    {
        selectGroup(u"ОБУВНЫЕ ТОВАРЫ"_s);
        QVERIFY(!tabShown(Markirovka->tsNabor));
        selectGroup(u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s);
        QVERIFY(tabShown(Markirovka->tsNabor));
        // Footwear leaves three package kinds, so index 3 has an entry only if the switch back
        // adds the fourth one again.
        QCOMPARE(Markirovka->cbTypeUpak->itemText(3), u"Набор (КИН)"_s);
        const QStringList once = items(Markirovka->cbVvodVid) + items(Markirovka->cbPrichina);
        // Runs the handler again with the same caption. Lists that were added to and not rebuilt
        // would come out longer than before.
        Markirovka->cbGruppSelect();
        QCOMPARE(items(Markirovka->cbVvodVid) + items(Markirovka->cbPrichina), once);
    }

    // A current tab that the new group hides passes to the next tab on its right that
    // the new group shows.
    void hiddenCurrentTabPassesRight_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        // Footwear hides the sets tab and radio electronics shows it. It is found as the next tab
        // only if the new group's tabs are already set when the search runs.
        QTest::newRow("write-off, to the sets the new group shows again")
            << u"ОБУВНЫЕ ТОВАРЫ"_s << u"tsWriteoff"_s << u"tsNabor"_s;
        // Radio electronics hides return and write-off alike, so the search has to go on to
        // re-marking, which every caption in kCaptions shows.
        QTest::newRow("return, to re-marking")
            << u"ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ"_s << u"tsReturn"_s << u"tsRemark"_s;
    }
    void hiddenCurrentTabPassesRight()
    {
        QFETCH(QString, from);
        QFETCH(QString, current);
        QFETCH(QString, next);
        selectGroup(from);
        QTabWidget* pages = Markirovka->PageControl1;
        // The columns carry object names and not pointers, as the data function runs before init
        // has created the window.
        pages->setCurrentWidget(pages->findChild<QWidget*>(current));
        // Makes sure that the starting tab really is current; otherwise the last comparison could
        // pass without any move.
        QCOMPARE(pages->currentWidget()->objectName(), current);
        selectGroup(u"РАДИОЭЛЕКТРОННАЯ ПРОДУКЦИЯ"_s);
        QCOMPARE(pages->currentWidget()->objectName(), next);
    }

    // The switch enables the withdrawal file button and ends with the introduction
    // tab's layout, whose command enabling decides again: the empty grid leaves the
    // file buttons disabled.
    void whicheverRunsLastDecides()
    {
        Markirovka->EnableButton();
        QVERIFY(!Markirovka->sbVivodXml->isEnabled());
        // Runs the withdrawal step by itself, to show that it enables the button even with an
        // empty grid. The full switch below runs the same step and still ends with the button
        // disabled.
        Markirovka->applyWithdrawalGroup(GroupTables::layoutOf(u"lp"_s));
        QVERIFY(Markirovka->sbVivodXml->isEnabled());
        Markirovka->cbGruppSelect();
        QVERIFY(!Markirovka->sbVivodXml->isEnabled());
    }

    void volumeSortSwitch()
    {
        // Written before the mode is switched on, since the height of 240 checked below comes from
        // this setting.
        writeSetting(u"[Application]\r\nhOsu=240\r\n"_s);
        selectGroup(u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        TMarkirovka* m = Markirovka;
        m->cbOSU->setChecked(true);
        // setChecked does not emit clicked, so the handler is called by hand, here and after each
        // later change of the box.
        m->cbOSUClick();
        QVERIFY(m->cboxOSU->isChecked());
        // The two panels take turns: switching the mode on hides the shipment panel and shows the
        // sorting panel, and switching it off does the reverse.
        QVERIFY(!visible(m->pEaEsShip));
        QVERIFY(visible(m->pOSU));
        QCOMPARE(m->pOSU->height(), 240);
        m->cbOSU->setChecked(false);
        m->cbOSUClick();
        QVERIFY(!m->cboxOSU->isChecked());
        QVERIFY(!visible(m->pOSU));
        QVERIFY(visible(m->pEaEsShip));
        // The switch puts the group's base back: the mode off and hidden panel.
        m->cbOSU->setChecked(true);
        m->cbOSUClick();
        m->cbGruppSelect();
        QVERIFY(!m->cbOSU->isChecked());
        QVERIFY(!visible(m->pOSU));
    }

    void alcoholContent()
    {
        selectGroup(u"КОСМЕТИКА, БЫТОВАЯ ХИМИЯ"_s);
        QLineEdit* f = Markirovka->edAlk;
        QCOMPARE(f->text(), u"0"_s); // the field's default
        f->clear();
        // keyClicks sends one key at a time, so the field judges each character against the text
        // so far. The comma arrives as a point.
        QTest::keyClicks(f, u"4,5"_s);
        QCOMPARE(f->text(), u"4.5"_s);
        // All three keys are dropped: 6 would be a second decimal, the point a second point, and x
        // is no digit.
        QTest::keyClicks(f, u"6.x"_s);
        QCOMPARE(f->text(), u"4.5"_s);
        f->setCursorPosition(0);
        // The same field still takes a digit in front of the point, so it is not the length that
        // stops the 6 above.
        QTest::keyClicks(f, u"1"_s);
        QCOMPARE(f->text(), u"14.5"_s);
        QTest::keyClick(f, Qt::Key_End);
        // Deleting may leave an unfinished number: "14.5" becomes "14." and stays so.
        QTest::keyClick(f, Qt::Key_Backspace);
        QCOMPARE(f->text(), u"14."_s);
    }

    void tabChangeRefusedWhileBusy()
    {
        QTabWidget* pages = Markirovka->PageControl1;
        QTabBar* bar = pages->tabBar();
        const int target = pages->indexOf(Markirovka->tsShipment);
        pages->setCurrentIndex(0);
        {
            platform::ScopedHourglass busy;
            QVERIFY(!TMarkirovka::PageControl1Changing());
            // A real click on the tab, as setCurrentIndex would not go the way of the user's
            // mouse. The index staying at 0 shows the refusal.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(target).center());
            QCOMPARE(pages->currentIndex(), 0);
        }
        QVERIFY(TMarkirovka::PageControl1Changing());
        // The same click at the same place now works, so the earlier one was refused because of
        // the hourglass and did not simply miss the tab.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(target).center());
        QCOMPARE(pages->currentIndex(), target);
    }

private:
    // toLatin1 replaces characters it cannot hold with question marks, so Cyrillic settings need
    // another way of writing.
    void writeSetting(const QString& text) { home->write(u"Textorian.ini"_s, text.toLatin1()); }
};

// The moc file included below this line is needed because a class with Q_OBJECT is defined in a
// source file and not in a header.
TEXTORIAN_TEST_MAIN(TestGroupSwitch)
#include "tst_groupswitch.moc"
