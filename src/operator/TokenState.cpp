/*
 * Decides what has to happen to the operator token and which controls the window should change as
 * a result. The token lives twice: the settings keep it between runs, and Shoes holds the one in
 * use. The checks at activation and at each timer tick compare expiry times, tidy both copies and
 * return an Action for the caller to carry out; a finished renewal is turned into flags and a
 * message. The control rules touch no widget: they return lists of ControlState entries, computed
 * from the GridView where the grid's content matters.
 */
#include "operator/TokenState.h"

#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "operator/OperatorToken.h"
#include "platform/Home.h"
#include "platform/IniFile.h"

#include <cmath>

namespace TokenState {

namespace {

// Seconds since 30.12.1899, rounded: the day count times 86 400 plus the time of day.
qint64 serialSeconds(const QDateTime& t)
{
    static const QDate epoch(1899, 12, 30);
    // Noon on 31.12.1899 is 1.5 days, hence 129600 seconds. Date and time are taken as they stand,
    // without time zone conversion, so both sides of a difference must be in the same local time.
    const double days = double(epoch.daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
    return qint64(std::llround(days * 86400.0));
}

// Both values in Shoes and the stored expiry go in either case; dateOnly spares just the stored
// token, for callers that have found it blank already.
void clearToken(bool dateOnly)
{
    if (!dateOnly)
        AppSettings::write(AppSettings::TokenCRPT, QString());
    AppSettings::write(AppSettings::TokenDate, QString());
    Shoes::TokenCRPT.clear();
    Shoes::TokenDate.clear();
}

QString stored(const AppSettings::Key& k)
{
    return AppSettings::read(k).trimmed();
}

// This helper and the two after it each set one aspect of a control and leave the remaining fields
// at their defaults, so that one entry does not have to know about the others.
ControlState show(const QString& name, bool visible)
{
    ControlState s{name};
    s.visible = visible;
    return s;
}
ControlState enable(const QString& name, bool enabled)
{
    ControlState s{name};
    s.enabled = enabled;
    return s;
}
// An empty left gives the entry a width and no position.
ControlState place(const QString& name, std::optional<int> left, int width)
{
    ControlState s{name};
    s.left = left;
    s.width = width;
    return s;
}
ControlState comesLater(ControlState s, ComesWith subsystem)
{
    s.later = subsystem;
    return s;
}

} // namespace

// Positive while the token is valid, negative after its expiry: at 12:00:00 an expiry of 12:05:00
// gives 300. A text that does not parse in the Shoes::FS format, an empty one included, counts as
// ending now and gives 0, which the callers treat as due for renewal or expired.
qint64 remainingSeconds(const QString& expiry, const QDateTime& now)
{
    QDateTime end = QDateTime::fromString(expiry, Shoes::FS.dateTimeFormat());
    if (!end.isValid())
        end = now;
    return serialSeconds(end) - serialSeconds(now);
}

// The clearing comes before the expiry is read, because it also empties the stored date. A missing
// thumbprint or a blank token therefore always arrives at the last line, which starts a renewal
// only when there is a certificate to renew with.
Action activationCheck(const QDateTime& now)
{
    const QString thumbprint = stored(AppSettings::ThumbPrint);
    if (thumbprint.isEmpty())
        clearToken(false);
    if (stored(AppSettings::TokenCRPT).isEmpty())
        clearToken(true);
    const QString date = stored(AppSettings::TokenDate);
    if (!date.isEmpty()) {
        const qint64 left = remainingSeconds(date, now);
        // A token that has not expired yet keeps working while it is renewed, so that
        // a failed renewal leaves it in use until its expiry.
        if (left > 0)
            holdToken(AppSettings::read(AppSettings::TokenCRPT), date);
        // With 400 seconds left the stored token is held and taken; with 200 it is held and a
        // renewal starts as well; with -5 it is not held and only the renewal starts.
        return left <= 360 ? Action::StartRenewal : Action::TakeToken;
    }
    return thumbprint.isEmpty() ? Action::Nothing : Action::StartRenewal;
}

Action timerTick(const QDateTime& now)
{
    // Exactly 300 seconds left already counts as due. An empty held expiry skips this exit, so
    // after dropToken the next tick goes on to renew if a thumbprint is stored.
    if (!Shoes::TokenDate.isEmpty() && remainingSeconds(Shoes::TokenDate, now) > 300)
        return Action::Nothing;
    if (!stored(AppSettings::ThumbPrint).isEmpty()) {
        if (stored(AppSettings::TokenCRPT).isEmpty())
            clearToken(true);
        return Action::StartRenewal;
    }
    // Without a thumbprint no renewal is possible, so both copies are emptied before the caller is
    // told.
    clearToken(false);
    return Action::BadToken;
}

// An empty error returns the default outcome. Otherwise exactly one of goodToken and badToken is
// set, depending on whether the held token can still be used; a held token without an expiry
// counts as usable.
DoneOutcome threadDone(const QString& error, const QDateTime& now)
{
    DoneOutcome out;
    if (error.isEmpty())
        return out;
    out.message = QStringLiteral("Ошибка: ") + error;
    // A held token works on until its expiry; tmrToken's next tick tries again.
    const bool expired = !Shoes::TokenDate.isEmpty() && remainingSeconds(Shoes::TokenDate, now) <= 0;
    out.goodToken = !Shoes::TokenCRPT.isEmpty() && !expired;
    out.badToken = !out.goodToken;
    // These two errors wipe the certificate settings, so later checks find no thumbprint and do
    // not start another renewal. The values in Shoes are left alone, which keeps the goodToken
    // answer above true.
    if (error == OperatorToken::kNoStoredCertificate || error == OperatorToken::kCannotRenew) {
        for (const auto* k : {&AppSettings::ThumbPrint, &AppSettings::TokenCRPT, &AppSettings::TokenDate,
                              &AppSettings::MCHdINN})
            AppSettings::write(*k, QString());
        out.showSession = true;
    }
    return out;
}

// Forgets the token in memory and deletes its keys from the settings file. The thumbprint stays,
// and that lets timerTick start a renewal.
void dropToken()
{
    Shoes::TokenCRPT.clear();
    Shoes::TokenDate.clear();
    Shoes::TrueApiOn = false;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    for (const auto* k : {&AppSettings::TokenCRPT, &AppSettings::TokenDate})
        ini.DeleteKey(AppSettings::sectionOf(*k), AppSettings::nameOf(*k));
}

bool tokenRefused(const QString& token)
{
    // Only a refusal of the token now held counts. If a renewal has replaced it while a request
    // was under way, the late refusal of the old token leaves the new one in place. A second
    // refusal of a dropped token returns false too, as nothing is held any more.
    if (token.isEmpty() || token != Shoes::TokenCRPT)
        return false;
    dropToken();
    return true;
}

// Changes the values in memory only; the settings are not written. The expiry has to be in the
// Shoes::FS format that remainingSeconds parses.
void holdToken(const QString& token, const QString& expiry)
{
    Shoes::TokenCRPT = token;
    Shoes::TokenDate = expiry;
}

// Lists the controls for a working token. A control can appear more than once, with the special
// cases after the general rule, so entries have to keep their order: btnAgregat, for example, is
// first enabled by the codes and may be disabled again near the end.
Commands goodToken(const GridView& g)
{
    Commands c;
    auto& s = c.controls;
    const bool codes = g.holdsCodes;
    s << show(QStringLiteral("btnCheck"), codes) << show(QStringLiteral("btnCheckGS"), codes);
    if (codes)
        s << show(kCheckMenuItem, true);
    for (const char* send : {"btnGisSendVvod", "sbVivod", "sbReturn", "sbKill", "btnATK", "cbRemark"})
        s << show(QString::fromLatin1(send), codes);
    for (const char* name :
         {"btnSheepGoods", "btnAgregat", "cbCisChange", "sbCheckSSCC", "sbSertGS", "sbOtchet", "cbCheckUtil"})
        s << enable(QString::fromLatin1(name), codes);

    if (codes) {
        // With xmlGrupp the file button and the send button share a row: btnVvodOborotXML is 255
        // wide and btnGisSendVvod runs from 254 to 436. Otherwise the file button shrinks to width
        // 0 and the send button starts at 1 with a width of 436.
        if (g.xmlGrupp) {
            s << place(QStringLiteral("btnVvodOborotXML"), {}, 255)
              << place(QStringLiteral("btnGisSendVvod"), 254, 182)
              << place(QStringLiteral("sbVivodXml"), {}, 255) << place(QStringLiteral("sbVivod"), 256, 174)
              << place(QStringLiteral("sbReturnXML"), {}, 255) << place(QStringLiteral("sbReturn"), 256, 174);
        } else {
            s << place(QStringLiteral("btnVvodOborotXML"), {}, 0)
              << place(QStringLiteral("btnGisSendVvod"), 1, 436) << place(QStringLiteral("sbVivodXml"), {}, 0)
              << place(QStringLiteral("sbVivod"), 1, 436) << place(QStringLiteral("sbReturnXML"), {}, 0)
              << place(QStringLiteral("sbReturn"), 1, 436);
        }
        s << place(QStringLiteral("sbATK_XML"), {}, 255) << place(QStringLiteral("sbRemarkXML"), {}, 255);
    } else {
        // The send buttons were hidden above for a grid without codes, so the file buttons are
        // widened.
        for (const char* file : {"btnVvodOborotXML", "sbVivodXml", "sbReturnXML", "sbKillXml", "sbATK_XML"})
            s << place(QString::fromLatin1(file), {}, 431);
        s << place(QStringLiteral("sbRemarkXML"), {}, 540);
    }

    // Has to follow the rules for codes: on a grid without them sbVivod was hidden and
    // btnSheepGoods disabled above, and osuValue reverses both.
    if (g.osuValue)
        s << show(QStringLiteral("sbVivod"), true) << place(QStringLiteral("sbVivodXml"), {}, 255)
          << enable(QStringLiteral("btnSheepGoods"), true);
    // The one change made here outside the returned list; dropToken sets it back to false.
    Shoes::TrueApiOn = true;
    s << enable(QStringLiteral("btnSSCCGet"), true) << enable(QStringLiteral("sbAtkGet"), true)
      << enable(QStringLiteral("sbSale"), true);
    // An index of 0 or below adds nothing. For packages the two division buttons are disabled and
    // btnAgregat is enabled even without codes; for other kinds btnAgregat is disabled unless the
    // caption is the single-package one.
    if (g.actionSsccIndex > 0) {
        if (!g.kind.packages) {
            if (g.actionSsccCaption != QStringLiteral("Создание единичной упаковки"))
                s << enable(QStringLiteral("btnAgregat"), false);
        } else {
            s << enable(QStringLiteral("bDivSScc"), false) << enable(QStringLiteral("bDivKitu"), false)
              << enable(QStringLiteral("btnAgregat"), true);
        }
    }
    c.edoShipmentSwitch = true;
    return c;
}

// Withdraws what goodToken offers, whatever the grid holds. The file buttons are only widened
// here; whether they are enabled is left to enableButton.
Commands badToken()
{
    Commands c;
    auto& s = c.controls;
    for (const QString& name :
         {QStringLiteral("btnCheck"), QStringLiteral("btnCheckGS"), kCheckMenuItem,
          QStringLiteral("btnGisSendVvod"), QStringLiteral("sbVivod"), QStringLiteral("sbKill"),
          QStringLiteral("btnATK"), QStringLiteral("sbReturn"), QStringLiteral("cbRemark")})
        s << show(name, false);
    for (const char* file :
         {"btnVvodOborotXML", "sbVivodXml", "sbKillXml", "sbATK_XML", "sbReturnXML", "sbRemarkXML"})
        s << place(QString::fromLatin1(file), {}, 431);
    for (const char* name :
         {"btnSheepGoods", "btnAgregat", "btnSSCCGet", "sbAtkGet", "sbSale", "cbCisChange", "sbCheckSSCC"})
        s << enable(QString::fromLatin1(name), false);
    ControlState sert = enable(QStringLiteral("sbSertGS"), false);
    // Disabling alone would leave the tick standing, so it is removed as well.
    sert.checked = false;
    s << sert;
    return c;
}

// Derives the controls from the grid's content and the kind of list, without looking at the token.
// It shares some controls with goodToken and badToken, such as btnCheck and btnAgregat, so
// whichever list is applied last decides those.
Commands enableButton(const GridView& g)
{
    Commands c;
    auto& s = c.controls;
    const bool codes = g.holdsCodes;
    ControlState nameWb = show(QStringLiteral("cbNameWB"), false);
    nameWb.checked = false;
    s << nameWb;

    for (const char* name :
         {"sbKmOsu", "btnVvodOborotXML", "sbVivodXml", "sbKillXml", "sbATK_XML", "sbReturnXML", "sbRemarkXML",
          "sbPrintCsv", "cbView", "sbPrintPdf", "sbPrintAllSSCC", "sbSaveSsccExcel", "bDivKitu", "bDivSScc"})
        s << enable(QString::fromLatin1(name), codes);
    // "Контроль" checks a report once: the report's import enables it, the control
    // disables it, and codes in the grid never enable it again (they may be the very
    // codes the control passed, or withdrew). Without a report it has nothing to check.
    if (!codes || !g.kind.marketplaceReport)
        s << enable(QStringLiteral("sbCheckWB"), false);
    s << comesLater(enable(QStringLiteral("VvodOborot"), codes), ComesWith::Documents);
    // Only the disabling is done here; with codes in the grid, goodToken is what enables the
    // button.
    if (!codes)
        s << enable(QStringLiteral("btnAgregat"), false);
    for (const char* name : {"pSearsh", "sbSaveXlsx", "sbDel", "sbDelAll", "btnClear", "btnCheck",
                             "btnFillGTIN", "nSaveKM", "nSaveCSV", "nDopRek", "nDuble", "cbKillAll"})
        s << show(QString::fromLatin1(name), codes);
    ControlState itog{QStringLiteral("lbItog")};
    itog.text = codes ? QString::number(g.rowCount) : QStringLiteral("0");
    s << itog;
    ControlState grid{QStringLiteral("sgKod")};
    grid.gridLineWidth = codes ? 1 : 0;
    grid.popupMenu = codes;
    s << grid;
    for (const char* name : {"sbSertGS", "cbAddFasovka"}) {
        ControlState x = show(QString::fromLatin1(name), codes);
        // With codes the user's tick is left as it was; only an emptied grid removes it. The two
        // boxes of the loop further down lose their tick in both cases.
        if (!codes)
            x.checked = false;
        s << x;
    }
    if (!codes)
        s << show(QStringLiteral("tsFasovka"), false);
    for (const char* name : {"cbTail", "cbAddFullCode"}) {
        ControlState x = enable(QString::fromLatin1(name), codes);
        x.checked = false;
        s << x;
    }

    const bool marketplace = g.kind.marketplaceReport;
    if (!marketplace) {
        ControlState doc = enable(QStringLiteral("DocVivod"), true);
        // The report's layout, number and date go with it: the tab takes its reason's
        // own layout back; what the user typed stays, for this runs at every activation
        // and after every change of the grid.
        if (g.withdrawalFromReport) {
            doc.text = QString();
            c.withdrawalReportLeft = true;
        }
        s << show(QStringLiteral("pWB"), false) << doc << enable(QStringLiteral("DateSpisan"), true);
        // sbVivodXml follows sbRemarkXML, which the grid's content set above.
        ControlState vivodXml = enable(QStringLiteral("sbVivodXml"), codes);
        ControlState vivod{QStringLiteral("sbVivod")};
        // Refers to cbRemark instead of giving a value, since this function does not work out that
        // control's enabled state itself.
        vivod.enabledLike = QStringLiteral("cbRemark");
        s << vivodXml << vivod << enable(QStringLiteral("cbPrichina"), true);
        // A marketplace report with the return tab active matches neither branch, so the
        // withdrawal fields get no entries from them.
        c.edoShipmentSwitch = true;
    } else if (!g.returnTabActive) {
        s << show(QStringLiteral("pWB"), true) << show(QStringLiteral("pNameDocVivod"), false)
          << show(QStringLiteral("pDopVivod"), true) << enable(QStringLiteral("cbPrichina"), false);
        c.withdrawalReason = true;
        ControlState vid = enable(QStringLiteral("cbVidDoc"), false);
        vid.text = QStringLiteral("Кассовый чек");
        s << vid << show(QStringLiteral("pDopKKT"), false);
        for (const char* name : {"DocVivod", "DateSpisan", "sbVivodXml", "sbVivod"})
            s << enable(QString::fromLatin1(name), false);
    }
    // Placed last so that it outweighs both the missing codes and the marketplace branch, each of
    // which may have disabled sbVivodXml above.
    if (g.osuValue)
        s << enable(QStringLiteral("sbVivodXml"), true);
    return c;
}

} // namespace TokenState
