#pragma once
#include "common/CodeGridKind.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The main window's side of the operator token: when to take the stored token, when
// to renew it, what a renewal's end means, and which commands direct exchange and
// the grid's content allow. The decisions read and write [CRPT] and the shared token
// (Shoes::TokenCRPT, Shoes::TokenDate, Shoes::TrueApiOn); the window carries them out
// (starts the renewal thread, runs tmrToken, applies the control states by name).
namespace TokenState {

// tmrToken's interval.
inline constexpr int kTimerInterval = 240000;

// Whole seconds from now to the expiry text ("dd.mm.yyyy hh:nn:ss" in Shoes::FS);
// a text that does not parse counts as now (0).
qint64 remainingSeconds(const QString& expiry, const QDateTime& now);

enum class Action
{
    Nothing,
    StartRenewal, // stop tmrToken, start a TTokenThread
    TakeToken,    // the stored token is now held: start tmrToken, GoodToken
    BadToken,     // switch direct exchange off
};

// At every activation of the main window: a stored token with more than 360 s left
// is taken; otherwise, with a thumbprint stored, a renewal starts, and a stored token
// that has not expired yet is held meanwhile (Shoes::TokenCRPT, TokenDate), so that a
// failed renewal does not end it before its expiry.
Action activationCheck(const QDateTime& now);
// tmrToken's tick: more than 300 s left does nothing; otherwise a renewal with a
// thumbprint stored, direct exchange off without one.
Action timerTick(const QDateTime& now);

struct DoneOutcome
{
    QString message;        // shown to the user; empty after success or a stop
    bool goodToken = false; // after an error: GoodToken when a token is still held, else BadToken
    bool badToken = false;
    bool showSession = false; // the stored exchange was dropped: show SUZ_Form to set it up again
};
// The end of a renewal with its error text (TokenThreadDone); tmrToken runs again
// afterwards in every case, so a failed renewal is tried again at its next tick.
// After an error a held token that has not expired stays in use (GoodToken).
DoneOutcome threadDone(const QString& error, const QDateTime& now);

// The state part of BadToken: empties the shared token, TrueApiOn false, removes
// [CRPT] TokenCRPT and TokenDate.
void dropToken();

// The operator answered 401 to a request that carried `token`: when it is still the
// token held, it is dropped (dropToken), so that the next activation of the main
// window renews it and the session window offers the set-up again. A token renewed
// since the request was sent stays. True when the token was dropped.
bool tokenRefused(const QString& token);

// A token just issued or renewed becomes the shared one (Shoes::TokenCRPT and
// Shoes::TokenDate). Only the token code writes them; everyone else reads the
// token at the start of a user's action and hands it to the requests it sends.
void holdToken(const QString& token, const QString& expiry);

// ---- command states

// The later subsystem that brings a control the tables already name. Until it lands
// the window has no such control and its state is skipped; a name that is neither
// on the window nor marked is a fault of the table.
enum class ComesWith
{
    Documents, // the main window's introduction action VvodOborot
};

struct ControlState
{
    explicit ControlState(QString controlName = {}) : name(std::move(controlName)) {}

    QString name;                   // objectName; for a menu item without one, its caption
    std::optional<ComesWith> later; // the control is not on the window before that subsystem
    std::optional<bool> visible, enabled, checked;
    std::optional<int> left, width;
    std::optional<QString> text;
    std::optional<QString> enabledLike; // takes the enabled state of that control (after this list)
    std::optional<int> gridLineWidth;   // sgKod only
    std::optional<bool> popupMenu;      // sgKod only: pmCZ or none
};

struct GridView
{
    bool holdsCodes = false; // sgKod's code cell of the first row is not empty
    int rowCount = 0;
    CodeGridKind::Slot kind; // what the kind of codes the grid holds does
    bool xmlGrupp = false;   // Shoes::XmlGrupp
    bool osuValue = false;   // cboxOSU ticked and sgOSU has a value in column 2 of row 1
    int actionSsccIndex = 0; // cbActionSSCC's position
    QString actionSsccCaption;
    bool returnTabActive = false; // the active tab is "Возврат в оборот"
    // The withdrawal's document number and date are locked, holding what a marketplace
    // report put there.
    bool withdrawalFromReport = false;
};

struct Commands
{
    QList<ControlState> controls;
    bool edoShipmentSwitch = false; // run the EDO shipment switch afterwards
    bool withdrawalReason = false;  // select "Дистанционная продажа" in cbPrichina
    // The report has left the grid: DateSpisan := now and the withdrawal tab takes its
    // reason's own layout again, as when the user picks the reason.
    bool withdrawalReportLeft = false;
};

inline const QString kCheckMenuItem = QStringLiteral("Проверить в ГИС МТ");

// GoodToken's control states (the window sets Shoes::TrueApiOn through it too).
Commands goodToken(const GridView& grid);
// BadToken's control states; dropToken() does the rest.
Commands badToken();
// EnableButton's control states.
Commands enableButton(const GridView& grid);

} // namespace TokenState
