/*
 * Checks the token rules at a fixed time, and the control states that follow from them. The first
 * tests put a thumbprint, token and expiry into AppSettings, the stored copy, and Shoes, the copy
 * in memory, then call activationCheck, timerTick, threadDone or dropToken and compare the answer
 * and what is left in both places. The later ones build a GridView, turn it into a command list
 * with goodToken, badToken or enableButton, and read that list through finalState. The last test
 * applies such lists to real widgets, where each call builds on the state the one before left.
 */
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "operator/CommandStates.h"
#include "operator/OperatorToken.h"
#include "operator/TokenState.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using TokenState::Action;

// The tables keep their cells by meta type, and activation and timer have a column of this enum.
Q_DECLARE_METATYPE(TokenState::Action)

namespace {

// Passed to the token rules in place of the clock, so limits that lie one second apart can be
// tested exactly.
const QDateTime kNow(QDate(2026, 3, 5), QTime(9, 0, 0));

// An expiry that many seconds after kNow, as the text the settings hold; a negative number lies in
// the past. in(361) gives "05.03.2026 09:06:01".
QString in(int seconds)
{
    return kNow.addSecs(seconds).toString(u"dd.MM.yyyy hh:mm:ss"_s);
}

// The state a control ends with after the list (later entries win).
TokenState::ControlState finalState(const TokenState::Commands& c, const QString& name)
{
    // Starts with the name alone, so a property that no entry sets stays an empty optional. Tests
    // use that to tell "left as it was" from "set to false".
    TokenState::ControlState out{name};
    for (const auto& s : c.controls) {
        if (s.name != name)
            continue;
        // Asks whether the entry sets the property, not whether it is true: an entry that hides
        // the control holds false and still replaces an earlier true.
        if (s.visible)
            out.visible = s.visible;
        if (s.enabled)
            out.enabled = s.enabled;
        if (s.checked)
            out.checked = s.checked;
        if (s.left)
            out.left = s.left;
        if (s.width)
            out.width = s.width;
        if (s.text)
            out.text = s.text;
    }
    return out;
}

} // namespace

class TestTokenState : public QObject, testsupport::PromptFixture
{
    Q_OBJECT

private slots:
    // Runs before each table row, not once per test, so every row gets a session of its own.
    void init() { startSession(); }
    void cleanup() { endSession(); }

    void activation_data()
    {
        QTest::addColumn<QString>("thumbprint");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("date");
        QTest::addColumn<Action>("action");
        // The limit at activation is 360 s inclusive: 361 s left is taken as it is, 360 s already
        // starts a renewal.
        QTest::newRow("361 s left: taken") << u"AB"_s << u"tok"_s << in(361) << Action::TakeToken;
        QTest::newRow("360 s left: renewed") << u"AB"_s << u"tok"_s << in(360) << Action::StartRenewal;
        QTest::newRow("past, thumbprint") << u"AB"_s << u"tok"_s << in(-60) << Action::StartRenewal;
        QTest::newRow("unparsable expiry") << u"AB"_s << u"tok"_s << u"завтра"_s << Action::StartRenewal;
        QTest::newRow("no token, thumbprint") << u"AB"_s << QString() << in(3600) << Action::StartRenewal;
        // Without a thumbprint a good token with an hour left is not used, and no renewal starts
        // either.
        QTest::newRow("no thumbprint") << QString() << u"tok"_s << in(3600) << Action::Nothing;
    }
    void activation()
    {
        QFETCH(QString, thumbprint);
        QFETCH(QString, token);
        QFETCH(QString, date);
        QFETCH(Action, action);
        AppSettings::write(AppSettings::ThumbPrint, thumbprint);
        AppSettings::write(AppSettings::TokenCRPT, token);
        AppSettings::write(AppSettings::TokenDate, date);
        // Both limits meet here: at 360 s the action is StartRenewal, yet the checks below still
        // expect the token in Shoes, because renewing and holding are decided apart.
        QCOMPARE(TokenState::activationCheck(kNow), action);
        // A token not yet expired is held also while it is renewed.
        const bool valid =
            !thumbprint.isEmpty() && !token.isEmpty() && TokenState::remainingSeconds(date, kNow) > 0;
        if (valid) {
            QCOMPARE(Shoes::TokenCRPT, token);
            QCOMPARE(Shoes::TokenDate, date);
        } else {
            QCOMPARE(Shoes::TokenCRPT, QString());
        }
        // A missing thumbprint or token also clears the stored expiry. The stored token itself
        // goes only when the thumbprint is missing, hence the second condition.
        if (thumbprint.isEmpty() || token.isEmpty())
            QCOMPARE(AppSettings::read(AppSettings::TokenDate), QString());
        if (thumbprint.isEmpty())
            QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), QString());
    }

    void timer_data()
    {
        QTest::addColumn<QString>("thumbprint");
        QTest::addColumn<QString>("held");
        QTest::addColumn<Action>("action");
        // While running the limit is 300 s inclusive, lower than the 360 s at activation. A token
        // with 330 s left would be renewed at start but left alone by a tick.
        QTest::newRow("301 s left") << u"AB"_s << in(301) << Action::Nothing;
        QTest::newRow("300 s left") << u"AB"_s << in(300) << Action::StartRenewal;
        QTest::newRow("no expiry held") << u"AB"_s << QString() << Action::StartRenewal;
        QTest::newRow("unparsable") << u"AB"_s << u"xx"_s << Action::StartRenewal;
        // The missing thumbprint outweighs the 10 s left: the answer is BadToken, not a renewal,
        // and the token is dropped from the settings and from memory.
        QTest::newRow("no thumbprint") << QString() << in(10) << Action::BadToken;
    }
    void timer()
    {
        QFETCH(QString, thumbprint);
        QFETCH(QString, held);
        QFETCH(Action, action);
        AppSettings::write(AppSettings::ThumbPrint, thumbprint);
        AppSettings::write(AppSettings::TokenCRPT, u"tok"_s);
        AppSettings::write(AppSettings::TokenDate, held);
        // The same token and expiry go into the settings and into memory, so a row does not depend
        // on which copy the tick reads.
        Shoes::TokenCRPT = u"tok"_s;
        Shoes::TokenDate = held;
        QCOMPARE(TokenState::timerTick(kNow), action);
        if (action == Action::BadToken) {
            QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), QString());
            QCOMPARE(Shoes::TokenCRPT, QString());
        } else {
            QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), u"tok"_s);
        }
    }

    void threadDone_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("good");
        QTest::addColumn<bool>("dropped");
        // Success sets neither flag: goodToken stays false although a token is held, since it
        // reports a token that outlives a failed renewal.
        QTest::newRow("success") << QString() << u"tok"_s << false << false;
        QTest::newRow("network, token held")
            << u"Сервер честного знака не доступен или отсутствует интернет"_s << u"tok"_s << true << false;
        QTest::newRow("network, held token expired")
            << u"Сервер честного знака не доступен или отсутствует интернет"_s << u"expired"_s << false
            << false;
        // This row still gets an expiry 100 s ahead, so it is the empty token alone that makes the
        // result bad.
        QTest::newRow("network, none held") << u"HTTP status 500: x"_s << QString() << false << false;
        QTest::newRow("cannot renew") << OperatorToken::kCannotRenew << QString() << false << true;
        // Both flags at once: the stored thumbprint is dropped and the session is to be shown,
        // while the token in memory still counts as good until it expires.
        QTest::newRow("no certificate") << OperatorToken::kNoStoredCertificate << u"tok"_s << true << true;
    }
    void threadDone()
    {
        QFETCH(QString, error);
        QFETCH(QString, held);
        QFETCH(bool, good);
        QFETCH(bool, dropped);
        // The same filler in all four keys, so that a dropped key can be told from a kept one
        // afterwards.
        for (const auto* k : {&AppSettings::ThumbPrint, &AppSettings::TokenCRPT, &AppSettings::TokenDate,
                              &AppSettings::MCHdINN})
            AppSettings::write(*k, u"v"_s);
        Shoes::TokenCRPT = held;
        // The word "expired" is a marker read by this line: such a row gets an expiry one second
        // in the past, all others 100 s ahead. The token text is not empty in either case, so the
        // date decides.
        Shoes::TokenDate = held == u"expired"_s ? in(-1) : in(100);
        const auto out = TokenState::threadDone(error, kNow);
        QCOMPARE(out.message, error.isEmpty() ? QString() : u"Ошибка: "_s + error);
        QCOMPARE(out.goodToken, good);
        // A bad token needs an error and no usable token; after success both flags are false.
        QCOMPARE(out.badToken, !error.isEmpty() && !good);
        QCOMPARE(out.showSession, dropped);
        QCOMPARE(AppSettings::read(AppSettings::ThumbPrint), dropped ? QString() : u"v"_s);
        QCOMPARE(AppSettings::read(AppSettings::MCHdINN), dropped ? QString() : u"v"_s);
    }

    // At start a token with 94 s left is renewed; the renewal fails: the token stays in
    // use until its expiry, and the timer's next tick starts the next try.
    void failedRenewalKeepsValidToken()
    {
        AppSettings::write(AppSettings::ThumbPrint, u"AB"_s);
        AppSettings::write(AppSettings::TokenCRPT, u"tok"_s);
        AppSettings::write(AppSettings::TokenDate, in(94));
        // Besides asking for the renewal, this call loads the token and its expiry into Shoes,
        // where threadDone looks for them. The test does not fill Shoes itself, so the order
        // matters.
        QCOMPARE(TokenState::activationCheck(kNow), Action::StartRenewal);
        const auto out = TokenState::threadDone(u"HTTP status 500: x"_s, kNow);
        QVERIFY(out.goodToken);
        QVERIFY(!out.badToken);
        QCOMPARE(Shoes::TokenCRPT, u"tok"_s);
        QCOMPARE(AppSettings::read(AppSettings::TokenCRPT), u"tok"_s);
        // 34 s are left at this tick, well under the 300 s limit, so the failed try does not block
        // the next one.
        QCOMPARE(TokenState::timerTick(kNow.addSecs(60)), Action::StartRenewal);
        // Past its expiry a failed renewal ends it.
        QVERIFY(TokenState::threadDone(u"HTTP status 500: x"_s, kNow.addSecs(95)).badToken);
    }

    void dropTokenRemovesTheKeys()
    {
        AppSettings::write(AppSettings::TokenCRPT, u"tok"_s);
        AppSettings::write(AppSettings::TokenDate, in(100));
        Shoes::TokenCRPT = u"tok"_s;
        Shoes::TrueApiOn = true;
        TokenState::dropToken();
        QVERIFY(!Shoes::TrueApiOn);
        QCOMPARE(Shoes::TokenCRPT, QString());
        // Looks into the file itself, since a key stored with an empty value would read back just
        // like a removed one.
        const QByteArray file = home->read(u"Textorian.ini"_s);
        QVERIFY(!file.contains("TokenCRPT"));
        QVERIFY(!file.contains("TokenDate"));
    }

    // ---- command states

    void goodToken_data()
    {
        QTest::addColumn<bool>("codes");
        QTest::addColumn<bool>("xml");
        QTest::addColumn<bool>("sendShown");
        QTest::addColumn<int>("vvodFileWidth");
        QTest::addColumn<int>("vvodSendLeft");
        QTest::addColumn<int>("remarkFileWidth");
        // With codes and XML the file button and the send button share the row: width 255 and a
        // left edge of 254. Without XML the file button shrinks to 0 and the send button moves to
        // 1. Without codes the file button takes all 431, and -1 says that the send button's place
        // is not set.
        QTest::newRow("codes, xml") << true << true << true << 255 << 254 << 255;
        QTest::newRow("codes, no xml") << true << false << true << 0 << 1 << 255;
        QTest::newRow("empty, no xml") << false << false << false << 431 << -1 << 540;
    }
    void goodToken()
    {
        QFETCH(bool, codes);
        QFETCH(bool, xml);
        QFETCH(bool, sendShown);
        QFETCH(int, vvodFileWidth);
        QFETCH(int, vvodSendLeft);
        QFETCH(int, remarkFileWidth);
        TokenState::GridView g;
        g.holdsCodes = codes;
        g.xmlGrupp = xml;
        const auto c = TokenState::goodToken(g);
        QVERIFY(Shoes::TrueApiOn);
        for (const char* send : {"btnGisSendVvod", "sbVivod", "sbReturn", "sbKill", "btnATK", "cbRemark"})
            QCOMPARE(finalState(c, QString::fromLatin1(send)).visible, std::optional<bool>(sendShown));
        QCOMPARE(finalState(c, u"btnVvodOborotXML"_s).width, std::optional<int>(vvodFileWidth));
        // Turns the table's -1 into an empty optional, meaning no entry may move the button.
        QCOMPARE(finalState(c, u"btnGisSendVvod"_s).left,
                 vvodSendLeft < 0 ? std::optional<int>() : std::optional<int>(vvodSendLeft));
        QCOMPARE(finalState(c, u"sbRemarkXML"_s).width, std::optional<int>(remarkFileWidth));
        QCOMPARE(finalState(c, u"btnSheepGoods"_s).enabled, std::optional<bool>(codes));
        QCOMPARE(finalState(c, u"btnSSCCGet"_s).enabled, std::optional<bool>(true));
        // The grid menu item is only ever shown here.
        QCOMPARE(finalState(c, TokenState::kCheckMenuItem).visible,
                 codes ? std::optional<bool>(true) : std::optional<bool>());
    }

    void goodTokenWithVolumeSortAndPackageAction()
    {
        TokenState::GridView g; // an empty grid
        // With this flag an empty grid is treated like one with codes: the send button shows, the
        // file button narrows to 255 and btnSheepGoods is enabled.
        g.osuValue = true;
        g.actionSsccIndex = 2;
        g.actionSsccCaption = u"Расформирование упаковки"_s;
        auto c = TokenState::goodToken(g);
        QCOMPARE(finalState(c, u"sbVivod"_s).visible, std::optional<bool>(true));
        QCOMPARE(finalState(c, u"sbVivodXml"_s).width, std::optional<int>(255));
        QCOMPARE(finalState(c, u"btnSheepGoods"_s).enabled, std::optional<bool>(true));
        QCOMPARE(finalState(c, u"btnAgregat"_s).enabled, std::optional<bool>(false));
        // The package action alone left btnAgregat disabled; it takes packages in the grid as
        // well. bDivKitu stays disabled even then.
        g.kind.packages = true;
        c = TokenState::goodToken(g);
        QCOMPARE(finalState(c, u"btnAgregat"_s).enabled, std::optional<bool>(true));
        QCOMPARE(finalState(c, u"bDivKitu"_s).enabled, std::optional<bool>(false));
    }

    void badToken()
    {
        const auto c = TokenState::badToken();
        // All six file buttons get 431 here, sbRemarkXML too, which goodToken sets to 540 for an
        // empty grid.
        for (const char* file :
             {"btnVvodOborotXML", "sbVivodXml", "sbKillXml", "sbATK_XML", "sbReturnXML", "sbRemarkXML"})
            QCOMPARE(finalState(c, QString::fromLatin1(file)).width, std::optional<int>(431));
        QCOMPARE(finalState(c, TokenState::kCheckMenuItem).visible, std::optional<bool>(false));
        QCOMPARE(finalState(c, u"sbSertGS"_s).checked, std::optional<bool>(false));
        QCOMPARE(finalState(c, u"sbOtchet"_s).enabled, std::optional<bool>()); // left as it was
    }

    void enableButton_data()
    {
        QTest::addColumn<bool>("codes");
        QTest::addColumn<bool>("marketplace");
        QTest::addColumn<bool>("returnTab");
        QTest::addColumn<QString>("itog");
        QTest::addColumn<std::optional<bool>>("vivodEnabled");
        QTest::addColumn<std::optional<bool>>("prichinaEnabled");
        QTest::newRow("codes") << true << false << false << u"12"_s << std::optional<bool>(true)
                               << std::optional<bool>(true);
        // The grid is still given a count of 12 in this row, but the total has to read 0: the text
        // follows the codes flag, not the count. The reason box stays enabled although the
        // withdrawal button is not.
        QTest::newRow("empty") << false << false << false << u"0"_s << std::optional<bool>(false)
                               << std::optional<bool>(true);
        QTest::newRow("marketplace report")
            << true << true << false << u"12"_s << std::optional<bool>(false) << std::optional<bool>(false);
        // On the return tab a marketplace report no longer blocks the withdrawal button, and the
        // reason box is not touched at all, which the empty optional stands for.
        QTest::newRow("marketplace on return tab")
            << true << true << true << u"12"_s << std::optional<bool>(true) << std::optional<bool>();
    }
    void enableButton()
    {
        QFETCH(bool, codes);
        QFETCH(bool, marketplace);
        QFETCH(bool, returnTab);
        QFETCH(QString, itog);
        QFETCH(std::optional<bool>, vivodEnabled);
        QFETCH(std::optional<bool>, prichinaEnabled);
        CodeGridKind::Slot kind;
        kind.marketplaceReport = marketplace;
        // Filled by position, so the values follow the order of GridView's members; a member added
        // in the middle would shift the ones after it.
        TokenState::GridView g{codes, 12, kind, false, false, 0, {}, returnTab};
        const auto c = TokenState::enableButton(g);
        QCOMPARE(finalState(c, u"lbItog"_s).text, std::optional<QString>(itog));
        QCOMPARE(finalState(c, u"sbVivodXml"_s).enabled, vivodEnabled);
        QCOMPARE(finalState(c, u"cbPrichina"_s).enabled, prichinaEnabled);
        QCOMPARE(c.withdrawalReason, marketplace && !returnTab);
        QCOMPARE(finalState(c, u"cbTail"_s).checked, std::optional<bool>(false));
        // An empty grid disables the button, but codes do not enable it here: the list leaves it
        // alone, and goodToken decides.
        QCOMPARE(finalState(c, u"btnAgregat"_s).enabled,
                 codes ? std::optional<bool>() : std::optional<bool>(false));
    }

    // The states reach the controls by name; controls a window lacks are skipped.
    void applyCommandsToAWindow()
    {
        QWidget root;
        // Sets the object name as well as the parent, because the states look for their controls
        // by name below root.
        const auto make = [&root]<class W>(W* w, const QString& name) {
            w->setParent(&root);
            w->setObjectName(name);
            return w;
        };
        auto* check = make(new QPushButton, u"btnCheck"_s);
        auto* vivodXml = make(new QPushButton, u"sbVivodXml"_s);
        auto* vivod = make(new QPushButton, u"sbVivod"_s);
        auto* remark = make(new QCheckBox, u"cbRemark"_s);
        auto* tail = make(new QCheckBox, u"cbTail"_s);
        auto* itog = make(new QLabel, u"lbItog"_s);
        auto* vidDoc = make(new QComboBox, u"cbVidDoc"_s);
        // Adding items to an empty combo box selects the first one, so the -1 expected later shows
        // that the selection was really cleared.
        vidDoc->addItems({u"Акт"_s, u"Кассовый чек"_s});
        auto* tabs = make(new QTabWidget, u"pcMain"_s);
        auto* fasovka = new QWidget;
        fasovka->setObjectName(u"tsFasovka"_s);
        tabs->addTab(new QWidget, u"Печать"_s);
        tabs->addTab(fasovka, u"Фасовка"_s);
        // The constant becomes the action's text; no object name is set. A new action is visible,
        // so it is hiding it after badToken that proves it was found.
        auto* menuItem = new QAction(TokenState::kCheckMenuItem, &root);
        // Starts as the opposite of what enableButton asks for, so the check below cannot pass by
        // default.
        tail->setChecked(true);
        remark->setEnabled(false);
        vivodXml->resize(431, 25);
        root.show();

        TokenState::GridView empty;
        TokenState::applyCommands(&root, TokenState::enableButton(empty));
        // isHidden tells whether the control itself was hidden, whatever the state of its parent
        // window.
        QVERIFY(check->isHidden());
        QVERIFY(!tail->isChecked());
        QVERIFY(!tail->isEnabled());
        QCOMPARE(itog->text(), u"0"_s);
        QVERIFY(!tabs->isTabVisible(1));
        QVERIFY(!vivod->isEnabled()); // follows cbRemark
        QVERIFY(!vivodXml->isEnabled());

        // Follows on the same window, so it also shows that btnCheck, hidden for the empty grid,
        // comes back.
        TokenState::GridView report{true, 3, {.marketplaceReport = true}, false, false, 0, {}, false};
        TokenState::applyCommands(&root, TokenState::enableButton(report));
        QCOMPARE(itog->text(), u"3"_s);
        QVERIFY(!check->isHidden());
        QCOMPARE(vidDoc->currentIndex(), -1);
        QVERIFY(!vidDoc->isEnabled());

        TokenState::GridView codes{true, 3, {.plainCodes = true}, true, false, 0, {}, false};
        TokenState::applyCommands(&root, TokenState::goodToken(codes));
        QVERIFY(menuItem->isVisible());
        QCOMPARE(vivodXml->width(), 255);
        // The send button starts at 256 and is 174 wide, so it ends at 430, within the 431 the
        // file button takes when it stands alone.
        QCOMPARE(vivod->geometry().left(), 256);
        QCOMPARE(vivod->width(), 174);
        // Undoes the split row: the send button is hidden and the file button returns to its full
        // width.
        TokenState::applyCommands(&root, TokenState::badToken());
        QVERIFY(!menuItem->isVisible());
        QVERIFY(vivod->isHidden());
        QCOMPARE(vivodXml->width(), 431);
    }
};

TEXTORIAN_TEST_MAIN(TestTokenState)
#include "tst_tokenstate.moc"
