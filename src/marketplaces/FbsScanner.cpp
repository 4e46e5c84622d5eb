/*
 * Takes what the barcode scanner types into the input and binds it as a marking code to an order,
 * in the sticker template grid or in the order list. An event filter detects the end of a scan,
 * ScanCode rejects unusable text, and GridMode decides whether the template or the list receives
 * the code. In the template, ScanKind alternates between sticker and code, and the last column of
 * each row holds its state as a digit. In the list, the row is fixed beforehand through ScanRow,
 * and the scanner bar is borrowed from the template and later given back. Binding may also pass
 * the code to the marketplace and to the local Ozon base, so the screen, those two and the shared
 * FbsUnit::Unit state have to be kept in step.
 */
#include "common/AppSettings.h"
#include "common/MainParts.h"
#include "marketplaces/FbsBases.h"
#include "marketplaces/FbsErrors.h"
#include "marketplaces/FbsForm.h"
#include "marketplaces/FbsPostings.h"
#include "marketplaces/FbsScan.h"
#include "marketplaces/FbsText.h"
#include "marketplaces/FbsUnit.h"
#include "marketplaces/FbsWbTasks.h"
#include "platform/Guarded.h"
#include "platform/KeyboardInput.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;
using FbsUnit::Grid;
using FbsUnit::Scan;

namespace {

// SaveKizToOzonBase writes to this column directly, while other list code goes through
// listCodeCol(), which picks another column for new WB tasks.
constexpr int kCodeCol = 7;
constexpr int kSkuCol = 9;
// Holds the second part of a split code. The Excel export appends it to the text of the code
// column to get the whole code back.
constexpr int kTailCol = 19;
const QColor kScanColour(238, 220, 0);
const QColor kOzonColour(0, 91, 255);
const QColor kWbColour(171, 17, 203);

void say(const QString& text)
{
    platform::prompt().showMessage(text);
}

void error(const QString& text)
{
    platform::prompt().messageDlg(text, platform::MsgType::Error, platform::Button::OK);
}

bool confirm(const QString& text)
{
    return platform::prompt().confirmCenter(text);
}

// Gives an empty string when the main window or its field does not exist, so the shipment and
// return checks can be called either way.
QString mainInn()
{
    return MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text().trimmed() : QString();
}

// A scan ends with Enter (never reaching the window's buttons) or when the seller
// leaves the input for another control with something typed in it. A text is checked
// once: Enter followed by leaving the input does not check it again, nor does the focus
// a message box takes while the check runs.
class ScanEndFilter : public QObject
{
public:
    // The filter is a child of the input and is deleted with it. It does not install itself: the
    // caller has to pass it to installEventFilter.
    ScanEndFilter(QLineEdit* input, std::function<void()> onEnd) : QObject(input), m_onEnd(std::move(onEnd))
    {
        // textChanged also fires when the program clears the input, so a reset after a check drops
        // the pending mark and leaving the empty input starts nothing.
        QObject::connect(input, &QLineEdit::textChanged, this,
                         platform::guarded([this](const QString& text) { m_pending = !text.isEmpty(); }));
    }
    // Enter ends a scan whatever the pending mark says, and returning true stops the key there.
    // Loss of focus is observed and then passed on, so the input still handles it itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            // Return is the main key and Enter the one on the numeric keypad; scanners and sellers
            // may send either.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                end();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Another window (a message, another program) taking the focus is no leaving.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Typing a code and pressing Tab gives a tab reason and ends the scan. A message box
            // gives the active-window reason and the input's context menu the popup reason, and
            // both leave the text pending.
            if (m_pending && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                end();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void end()
    {
        // The callback may open a message box, whose event loop can deliver further events to the
        // input. Without this guard such an event would start a second check inside the first.
        if (m_running)
            return;
        // Dropped before the callback runs, so a focus loss that follows finds nothing pending.
        // Text typed during the callback sets it again.
        m_pending = false;
        m_running = true;
        m_onEnd();
        m_running = false;
    }
    std::function<void()> m_onEnd;
    // True while the input holds text that has not yet been handed to the callback.
    bool m_pending = false;
    // True from just before the callback is entered until it returns.
    bool m_running = false;
};

} // namespace

// Builds the context menus and connects the scanner's signals. The two grids, the input and the
// checkbox must already exist, since they serve as parents, senders or targets here.
void TFbsForm::buildScanner()
{
    pmCorrect = new QMenu(sgFbs);
    pmCorrect->setObjectName(u"pmCorrect"_s);
    nChange = pmCorrect->addAction(u"Заменить код маркировки"_s);
    nChange->setObjectName(u"nChange"_s);
    // Stays hidden until sgFbsClick finds a row whose code may be replaced.
    nChange->setVisible(false);
    ppOzon = new QMenu(sgOzon);
    ppOzon->setObjectName(u"ppOzon"_s);
    nScanOzon = ppOzon->addAction(u"Сканировать КИЗ"_s);
    nScanOzon->setObjectName(u"nScanOzon"_s);
    nScanOzon->setShortcut(Qt::Key_F2);
    nClearOzon = ppOzon->addAction(u"Удалить КИЗ"_s);
    nClearOzon->setObjectName(u"nClearOzon"_s);
    nClearOzon->setShortcut(Qt::Key_Delete);
    for (QAction* item : {nScanOzon, nClearOzon}) {
        // F2 and Delete act only while the focus is in the order grid or its children. With a
        // window-wide shortcut, Delete would also be taken from the scanner input while the seller
        // edits text there.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        item->setVisible(false);
        // A shortcut with widget context works through the widget the action was added to. Being
        // in the menu alone would not tie the keys to the grid.
        sgOzon->addAction(item);
    }
    const auto popUp = [](platform::StringGrid* grid, QMenu* menu) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(grid, &QWidget::customContextMenuRequested, menu,
                         platform::guarded([grid, menu](const QPoint& at) {
                             // The menu opens at the first visible action found; when the click
                             // handlers have hidden them all, no empty menu appears.
                             for (QAction* item : menu->actions())
                                 if (item->isVisible()) {
                                     // A scroll area reports the requested position in viewport
                                     // coordinates, so it is the viewport that maps it to the
                                     // screen.
                                     menu->popup(grid->viewport()->mapToGlobal(at));
                                     return;
                                 }
                         }));
    };
    popUp(sgFbs, pmCorrect);
    popUp(sgOzon, ppOzon);
    connect(sgFbs, &QAbstractItemView::clicked, this,
            platform::guarded([this](const QModelIndex&) { sgFbsClick(); }));
    connect(sgOzon, &QAbstractItemView::clicked, this,
            platform::guarded([this](const QModelIndex&) { sgOzonClick(); }));
    connect(nChange, &QAction::triggered, this, platform::guarded([this](bool) { nChangeClick(); }));
    connect(nScanOzon, &QAction::triggered, this, platform::guarded([this](bool) { nScanOzonClick(); }));
    connect(nClearOzon, &QAction::triggered, this, platform::guarded([this](bool) { nClearOzonClick(); }));
    edStringScaner->installEventFilter(
        new ScanEndFilter(edStringScaner, platform::guarded([this] { edStringScanerExit(); })));
    // clicked comes from the user and not from setChecked, so code that changes the checkbox does
    // not wipe the input.
    connect(cbKript, &QCheckBox::clicked, this, platform::guarded([this](bool) { cbKriptClick(); }));
}

// Prepares the input for the next scan. The paths that refuse a scan end here too; otherwise the
// next code would be typed onto the end of the refused one.
void TFbsForm::resetScanner()
{
    edStringScaner->clear();
    edStringScaner->setFocus();
}

// Called by the event filter at the end of a scan. Text made of spaces alone is ignored and stays
// in the input.
void TFbsForm::edStringScanerExit()
{
    const QString text = edStringScaner->text().trimmed();
    if (!text.isEmpty())
        ScanCode(text);
}

// The click moved the focus to the checkbox; without bringing it back the next scan would be typed
// into the wrong control.
void TFbsForm::cbKriptClick()
{
    resetScanner();
}

// Looks the sticker up in the last column but one and returns its row. Row 0 is the header, so 0
// can stand for not found. A grid with fewer than three columns has no such column to search and
// also gives 0.
int TFbsForm::stickerRow(const QString& text) const
{
    const int qrCol = sgFbs->ColCount() - 2;
    for (int row = 1; row < sgFbs->RowCount() && qrCol > 0; ++row)
        if (sgFbs->Cells(qrCol, row) == text)
            return row;
    return 0;
}

// The two marketplaces' templates place the code in different columns. Code that reads or writes a
// template's code must ask here.
int TFbsForm::templateCodeCol() const
{
    return isOzon() ? 4 : 3;
}

// Filters the text step by step and hands a usable code to the template or the list. Keyboard
// faults are tested first, because they spoil stickers and codes alike and would otherwise be
// reported as a wrong barcode. A refusal shows its message, empties the input and leaves the grid
// and ScanKind as they were.
void TFbsForm::ScanCode(const QString& scanned)
{
    const QString text = FbsUnit::StripScanPrefix(scanned);
    if (text.isEmpty()) {
        resetScanner();
        return;
    }
    const platform::KeyboardInput& keyboard = platform::keyboardInput();
    // The scanner types like a keyboard, so Caps Lock changes the case of letters, and a code with
    // altered case is a different code.
    if (keyboard.capsLockOn()) {
        say(u"У Вас нажата клавиша CapsLock. Считанные данные не корректны\r\nОтключите ее и повторите сканирование"_s);
        resetScanner();
        return;
    }
    if (keyboard.russianLayout()) {
        say(u"У Вас включена русская расклыдка клавиатуры. Считанные данные не корректны\r\n"
            u"Переключите раскладку на английскую и повторите сканирование"_s);
        resetScanner();
        return;
    }
    // A layout the desktop does not report as Russian may still have typed Cyrillic
    // letters: such a scan is no code either.
    for (const QChar c : text)
        if (c.script() == QChar::Script_Cyrillic) {
            say(u"У Вас включена русская расклыдка клавиатуры. Считанные данные не корректны\r\n"
                u"Переключите раскладку на английскую и повторите сканирование"_s);
            resetScanner();
            return;
        }
    const bool ozon = isOzon();
    const bool sticker = FbsUnit::IsSticker(text, ozon);
    // First half of a template pair: a sticker is expected, and it must belong to a loaded row
    // that has not been scanned yet.
    if (FbsUnit::Unit.ScanKind == Scan::QR) {
        if (!sticker) {
            say(u"Вы считали не тот штрих-код. Считайте QR-код со стикера"_s);
            resetScanner();
            return;
        }
        const int statusCol = sgFbs->ColCount() - 1;
        const int found = stickerRow(text);
        if (found == 0) {
            say(u"Считанный QR-код не найден в загруженном pdf-файле со стикерами\r\n"
                u"Попробуйте отсканировать его еще раз или отсканируйте другой стикер"_s);
            resetScanner();
            return;
        }
        // The states used here are "1" for a sticker not scanned, "2" for a scanned sticker
        // waiting for its code, and "3" for a row that has its code. A second scan of a sticker in
        // state "2" or "3" is therefore refused.
        if (sgFbs->Cells(statusCol, found) != u"1"_s) {
            say(u"Вы уже считывали этот стикер. Отсканируйте другой"_s);
            resetScanner();
            return;
        }
        sgFbs->setCells(statusCol, found, u"2"_s);
        FbsUnit::WriteScanLog(text);
        lbInfo->setText(u"Отсканируйте этикетку с КИЗ"_s);
        imgQr->hide();
        imgOZ->hide();
        imgDm->show();
        platform::paintBase(edStringScaner, kScanColour);
        // From now on the next scan is read as a code, and bindTemplateCode will look for the row
        // just set to "2".
        FbsUnit::Unit.ScanKind = Scan::DM;
        resetScanner();
        sgFbs->viewport()->update();
        return;
    }
    if (sticker) {
        // The seller turned to another parcel: its sticker, not scanned before, takes the
        // place of the one that waits.
        const int row = FbsUnit::Unit.GridMode == Grid::FBS ? stickerRow(text) : 0;
        const int statusCol = sgFbs->ColCount() - 1;
        if (row > 0 && sgFbs->Cells(statusCol, row) == u"1"_s) {
            // Keeps a single row waiting. If row 3 is at "2" and the unscanned sticker of row 5
            // arrives, row 3 goes back to "1" and row 5 becomes "2", while ScanKind stays at DM
            // for the code that follows.
            for (int other = 1; other < sgFbs->RowCount(); ++other)
                if (sgFbs->Cells(statusCol, other) == u"2"_s)
                    sgFbs->setCells(statusCol, other, u"1"_s);
            sgFbs->setCells(statusCol, row, u"2"_s);
            FbsUnit::WriteScanLog(text);
            resetScanner();
            sgFbs->viewport()->update();
            return;
        }
        // Reached in list mode, or when the sticker is unknown or its row is not in state "1". The
        // scan is refused and a code is still expected.
        say(ozon ? u"Вы считали стикер OZON. Отсканируйте DataMatrix с этикетки товара"_s
                 : u"Вы считали стикер WB. Отсканируйте DataMatrix с этикетки товара"_s);
        resetScanner();
        return;
    }
    switch (FbsUnit::ShapeOfCode(text)) {
    case FbsUnit::CodeShape::TooShort:
        say(u"Вы считали не тот штрих-код. Отсканируйте DataMatrix с этикетки товара"_s);
        resetScanner();
        return;
    case FbsUnit::CodeShape::Foreign:
        say(u"Считанный штрих-код не может использоваться для маркировки. "
            u"Отсканируйте DataMatrix с этикетки товара"_s);
        resetScanner();
        return;
    case FbsUnit::CodeShape::Marking:
        break;
    }
    // Separators are repaired before the cut below, which finds its place by searching for the
    // separator character.
    QString code = FbsUnit::RepairSeparators(text);
    // With the box checked, what follows the first separator is dropped: "AAA", separator, "BBB"
    // becomes "AAA". A code without a separator passes unchanged.
    if (cbKript->isChecked() && code.contains(FbsUnit::kGs))
        code = code.left(code.indexOf(FbsUnit::kGs));
    if (FbsUnit::Unit.GridMode == Grid::FBS)
        bindTemplateCode(code);
    else
        bindListCode(code);
}

// Gives the code to the row in state "2". The duplicate search comes first because it needs no
// network, then the optional status check, and after that the grid is written and the marketplace
// and the base are told. If no row waits, the code is dropped and the input is cleared.
void TFbsForm::bindTemplateCode(const QString& code)
{
    const int codeCol = templateCodeCol();
    const int statusCol = sgFbs->ColCount() - 1;
    // A code is the same code only as a whole: a code that merely begins like a bound
    // one (or is its beginning) belongs to another product.
    const QString ki = FbsUnit::SplitCode(code).ki;
    // Looks at rows in any state, so one code cannot end up on two parcels of the same template.
    for (int row = 1; row < sgFbs->RowCount(); ++row) {
        const QString bound = sgFbs->Cells(codeCol, row);
        if (!bound.isEmpty() && FbsUnit::SplitCode(bound).ki == ki) {
            say(u"Вы уже считывали эту этикетку. Отсканируйте другую"_s);
            resetScanner();
            return;
        }
    }
    if (cbChekStatusCode->isChecked() && !CheckShipKiz(code)) {
        resetScanner();
        return;
    }
    const bool ozon = isOzon();
    for (int row = 1; row < sgFbs->RowCount(); ++row) {
        if (sgFbs->Cells(statusCol, row) != u"2"_s)
            continue;
        // The row takes its code and state "3" before the outside calls. If one of them fails, the
        // row keeps both, and the seller can use the replace action, which puts it back to "2".
        sgFbs->setCells(codeCol, row, code);
        FbsUnit::WriteScanLog(code);
        sgFbs->setCells(statusCol, row, u"3"_s);
        FbsUnit::Unit.ScanKind = Scan::QR;
        if (MainParts) {
            MainParts->AutoSizeGridColumn(sgFbs, 3);
            MainParts->AutoSizeGridColumn(sgFbs, 4);
        }
        sgFbs->viewport()->update();
        const QString task = sgFbs->Cells(1, row);
        if (!ozon && !edApiKeyWB->text().isEmpty())
            WbSetSgtin(task, code);
        // Remembers that Ozon already has the code, so that a failure to save it in the base can
        // be reported as half done and not as if nothing had happened.
        bool reported = false;
        if (ozon && !edApiKey->text().isEmpty() && cbAddKizMP->isChecked()) {
            if (!OzonSetExemplarMark(task, code, sgFbs->Cells(6, row))) {
                say(u"КИЗ не передан в OZON и не сохранен в базе. Замените код маркировки заказа "_s + task);
                resetScanner();
                return;
            }
            reported = true;
        }
        // For Ozon, column 4 is the code cell filled just above and column 5 holds the sticker
        // text. The last argument asks the seller before a code stored for this posting is
        // replaced.
        if (ozon && FbsUnit::Unit.OzonBaseOpen &&
            !SaveKizToOzonBase(task, sgFbs->Cells(4, row), sgFbs->Cells(5, row), true)) {
            if (reported)
                say(u"КИЗ передан в OZON, но не сохранен в базе. Замените код маркировки заказа "_s + task +
                    u", чтобы сохранить его"_s);
            resetScanner();
            return;
        }
        // The pair is complete, so the bar goes back to asking for a sticker, with the picture and
        // colour of the current marketplace.
        lbInfo->setText(u"Отсканируйте QR-код стикера"_s);
        cbKript->hide();
        imgDm->hide();
        imgQr->setVisible(!ozon);
        imgOZ->setVisible(ozon);
        platform::paintBase(edStringScaner, ozon ? kOzonColour : kWbColour);
        // One waiting row takes one code.
        break;
    }
    resetScanner();
}

// Offers the replacement for a data row that already has a code, once stickers are loaded. Rows in
// state "5" are left out.
void TFbsForm::sgFbsClick()
{
    const int row = sgFbs->Row();
    const int statusCol = sgFbs->ColCount() - 1;
    nChange->setVisible(FbsUnit::Unit.StickersLoaded && row >= 1 &&
                        !sgFbs->Cells(templateCodeCol(), row).isEmpty() &&
                        sgFbs->Cells(statusCol, row) != u"5"_s);
}

// Reopens a row for a new code: it becomes the waiting row and the next scan skips the sticker
// step.
void TFbsForm::nChangeClick()
{
    const int current = sgFbs->Row();
    const int statusCol = sgFbs->ColCount() - 1;
    if (current < 1 || statusCol < 1)
        return;
    // Two waiting rows would both take the next code and send it for two parcels.
    for (int row = 1; row < sgFbs->RowCount(); ++row)
        if (row != current && sgFbs->Cells(statusCol, row) == u"2"_s)
            sgFbs->setCells(statusCol, row, u"1"_s);
    // The old code has to leave the cell, or the duplicate search in bindTemplateCode would find
    // it and refuse the same label scanned again.
    sgFbs->setCells(templateCodeCol(), current, QString());
    pScaner->show();
    sgFbs->setCells(statusCol, current, u"2"_s);
    lbInfo->setText(u"Отсканируйте этикетку с КИЗ"_s);
    imgQr->hide();
    imgOZ->hide();
    imgDm->show();
    platform::paintBase(edStringScaner, kScanColour);
    FbsUnit::Unit.ScanKind = Scan::DM;
    resetScanner();
}

// Sends the code for one WB task. A refusal or failure shows its own message, so callers need only
// the returned result.
bool TFbsForm::WbSetSgtin(const QString& task, const QString& code)
{
    // The number goes into the request's path; a template's cell may hold anything.
    if (!FbsUnit::IsWbTaskId(task)) {
        say(FbsUnit::RefusedTaskText(task));
        return false;
    }
    int result = 0;
    const QString answer =
        WbRequest(u"PUT"_s, AppSettings::read(AppSettings::HostWbMarketplace),
                  u"v3/orders/"_s + task + u"/meta/sgtin"_s, FbsUnit::WbSgtinBody(code), result, true);
    // Success is 204, a reply without a body. Any other result is treated as an error, and the
    // answer is passed on for the message.
    if (result == 204)
        return true;
    FbsUnit::WbErrorMessage(answer, edLimit->text(), result);
    return false;
}

// Removes the code of one WB task. The number is checked as in WbSetSgtin, since it becomes part
// of the request path here too.
bool TFbsForm::WbDeleteSgtin(const QString& task)
{
    if (!FbsUnit::IsWbTaskId(task)) {
        say(FbsUnit::RefusedTaskText(task));
        return false;
    }
    int result = 0;
    const QString answer = WbRequest(u"DELETE"_s, AppSettings::read(AppSettings::HostWbMarketplace),
                                     u"v3/orders/"_s + task + u"/meta?key=sgtin"_s, QString(), result, true);
    if (result == 204)
        return true;
    FbsUnit::WbErrorMessage(answer, edLimit->text(), result);
    return false;
}

// Binds a mark to a posting through a chain of requests: validate, get the exemplar, set the mark,
// read the status and, if asked for, update. An empty mark removes the bound one. The chain stops
// at the first failure with a message; an earlier step that succeeded is not taken back.
bool TFbsForm::OzonSetExemplarMark(const QString& posting, const QString& mark, const QString& productId)
{
    int result = 0;
    QString answer;
    // Removal sends an empty mark, which has nothing to validate, so it starts at the exemplar
    // request.
    if (!mark.isEmpty()) {
        answer = OzonRequest(u"v5/fbs/posting/product/exemplar/validate"_s,
                             FbsUnit::OzonValidateBody(posting, mark, productId), result, true);
        if (result != 200) {
            FbsUnit::OzonErrorMessage(answer, result);
            return false;
        }
        const FbsUnit::MarkValidity validity = FbsUnit::ReadMarkValidity(answer);
        if (!validity.found) {
            say(u"Не удалось проверить код маркировки (КИЗ)"_s);
            return false;
        }
        if (!validity.valid) {
            say(u"Kод маркировки (КИЗ) не прошел проверку Озон\r\nОтсканируйте другой"_s);
            return false;
        }
    }
    pause(30);
    answer = OzonRequest(u"v6/fbs/posting/product/exemplar/create-or-get"_s, FbsUnit::ExemplarBody(posting),
                         result, true);
    if (result != 200) {
        FbsUnit::OzonErrorMessage(answer, result);
        return false;
    }
    // The set request needs the exemplar's id. A missing product, a product that takes no mark and
    // an empty id are told apart so the seller sees the fitting message.
    const FbsUnit::ExemplarOfPosting exemplar = FbsUnit::ReadExemplarOfPosting(answer);
    if (!exemplar.product) {
        say(u"Не удалось добавить код маркировки (КИЗ) к заказу"_s);
        return false;
    }
    if (!exemplar.markPossible) {
        say(u"Для выбранного заказа код маркировки (КИЗ) не требуется"_s);
        return false;
    }
    if (exemplar.exemplarId.isEmpty()) {
        say(u"Не удалось добавить код маркировки (КИЗ) к заказу"_s);
        return false;
    }
    pause(30);
    answer =
        OzonRequest(u"v6/fbs/posting/product/exemplar/set"_s,
                    FbsUnit::OzonSetMarkBody(posting, exemplar.exemplarId, mark, productId), result, true);
    if (result != 200) {
        FbsUnit::OzonErrorMessage(answer, result);
        return false;
    }
    pause(30);
    answer = OzonRequest(u"v5/fbs/posting/product/exemplar/status"_s, FbsUnit::ExemplarBody(posting), result,
                         true);
    if (result != 200) {
        FbsUnit::OzonErrorMessage(answer, result);
        return false;
    }
    // A 200 reply can still carry no readable status; that counts as a failure, although the mark
    // has already been sent.
    const std::optional<QString> status = FbsUnit::ReadExemplarStatus(answer);
    if (!status) {
        FbsUnit::OzonErrorMessage(answer, result);
        return false;
    }
    // Only this status calls for the closing update request. With any other the job is taken as
    // done.
    if (*status != u"update_available"_s)
        return true;
    pause(30);
    answer = OzonRequest(u"v1/fbs/posting/product/exemplar/update"_s, FbsUnit::ExemplarBody(posting), result,
                         true);
    if (result == 200)
        return true;
    FbsUnit::OzonErrorMessage(answer, result);
    return false;
}

namespace {

// The code-information request's failures, shared by both checks; false when the
// answer is no usable element (its message shown).
bool usableCisAnswer(const QString& answer, int result, FbsUnit::CisInfo& info)
{
    // Result 0 stands for no reply at all and gets its own message, since there is neither an
    // error code nor a body to show.
    if (result == 0) {
        say(u"Не удалось проверить код маркировки\r\nСервер честного знака не отвечает или отсутствует интернет"_s);
        return false;
    }
    if (result != 200) {
        say(u"Не удалось проверить код маркировки. Ошибка ("_s + QString::number(result) + u")\r\n"_s +
            FbsUnit::ReadCisError(answer));
        return false;
    }
    // info is filled from here on. After the two returns above it keeps what the caller put in.
    info = FbsUnit::ReadCisInfo(answer);
    if (!info.element) {
        say(u"Не удалось разобрать ответ от честного знака\r\nОтсканируйте еще раз или отсканируйте другую этикетку"_s);
        return false;
    }
    // An element may be present and still carry an error of its own, so finding it is not enough.
    if (!info.errorMessage.isEmpty()) {
        say(u"Не удалось разобрать ответ от честного знака\r\n"_s + info.errorMessage);
        return false;
    }
    return true;
}

} // namespace

// Checks a code before it is bound in the template. It returns true for a pass, or for a doubtful
// code the seller accepts. In the other cases the reason has been shown and the input cleared, and
// the caller must not bind the code.
bool TFbsForm::CheckShipKiz(const QString& code)
{
    int result = 0;
    const QString answer = CisesInfoRequest(FbsUnit::CisInfoBody(code), result);
    FbsUnit::CisInfo info;
    if (!usableCisAnswer(answer, result, info)) {
        resetScanner();
        return false;
    }
    const FbsUnit::ShipVerdict verdict = FbsUnit::JudgeShipment(info, mainInn());
    switch (verdict.kind) {
    case FbsUnit::ShipVerdict::Kind::Pass:
        return true;
    // A declined question leaves the switch and ends in the same reset and false as a refusal; the
    // question itself served as the message.
    case FbsUnit::ShipVerdict::Kind::Confirm:
        if (confirm(verdict.text))
            return true;
        break;
    case FbsUnit::ShipVerdict::Kind::Refuse:
        if (verdict.errorBox)
            error(verdict.text);
        else
            say(verdict.text);
        break;
    }
    resetScanner();
    return false;
}

// Checks a code for a list row and, when it is accepted, writes it there; for returns it also
// fills in the details received. The returns of false come before the first write, so a refused
// code leaves the row as it was.
bool TFbsForm::CheckRowKiz(const QString& code, int row)
{
    int result = 0;
    const QString answer = CisesInfoRequest(FbsUnit::CisInfoBody(code), result);
    FbsUnit::CisInfo info;
    if (!usableCisAnswer(answer, result, info)) {
        edStringScaner->clear();
        return false;
    }
    const Grid mode = FbsUnit::Unit.GridMode;
    if (mode == Grid::FBS)
        return true;
    if (mode == Grid::Vozvrat) {
        // An empty refusal text means the return is acceptable.
        const QString refusal = FbsUnit::ReturnRefusal(info, mainInn());
        if (!refusal.isEmpty()) {
            say(refusal);
            return false;
        }
    }
    setRowCode(row, code);
    if (mode == Grid::Vozvrat) {
        const QString name = FbsUnit::StatusKM(info.status);
        const QString reason = FbsUnit::ReasonOf(info);
        // For the withdrawn status the reason is worded by LK_Prichina; for other statuses the
        // same field is read as an extended status.
        sgOzon->setCells(10, row, name);
        sgOzon->setCells(11, row,
                         name == u"ВЫБЫЛ"_s ? FbsUnit::LK_Prichina(reason) : FbsUnit::StatusExName(reason));
        sgOzon->setCells(12, row, info.ownerInn);
        sgOzon->setCells(13, row, info.productGroup);
        sgOzon->setCells(14, row, info.productName);
        sgOzon->setCells(15, row, FbsUnit::DateRu(info.expirationDate));
    }
    return true;
}

// New WB tasks keep the code in column 16, other lists in column 7. It depends on the current
// mode, so ask again after the mode changes.
int TFbsForm::listCodeCol() const
{
    constexpr int kWbTaskCodeCol = 16;
    return !isOzon() && FbsUnit::Unit.GridMode == Grid::ZakazNew ? kWbTaskCodeCol : kCodeCol;
}

// Splits the code over two columns, which the export joins again.
void TFbsForm::setRowCode(int row, const QString& code)
{
    const FbsUnit::CodeParts parts = FbsUnit::SplitCode(code);
    sgOzon->setCells(listCodeCol(), row, parts.ki);
    sgOzon->setCells(kTailCol, row, parts.kiz);
    // The code column may have no heading until the first code arrives; an existing heading is
    // kept.
    if (sgOzon->Cells(listCodeCol(), 0).isEmpty())
        sgOzon->setCells(listCodeCol(), 0, u"КИЗ"_s);
}

// Clears the details in columns 10 to 15 along with the code, because they describe that code and
// would mislead without it.
void TFbsForm::clearRowCode(int row)
{
    for (const int col : {listCodeCol(), 10, 11, 12, 13, 14, 15, kTailCol})
        sgOzon->setCells(col, row, QString());
}

// Stores a posting's code in the local base and takes it off the posting that held it before. It
// returns false when the seller declines, the base is not there or the write fails, with the list
// grid untouched in those cases. Callers that have already asked about replacing pass false for
// askReplace.
bool TFbsForm::SaveKizToOzonBase(const QString& posting, const QString& code, const QString& sticker,
                                 bool askReplace)
{
    if (!m_ozonBase) {
        say(u"Не удалось привязать КИЗ к заказу, попробуйте отсканировать еще раз"_s);
        return false;
    }
    const FbsUnit::CodeParts parts = FbsUnit::SplitCode(code);
    const QString sellerInn = INN_CZ->text().trimmed();
    // The template has its own grid, which its caller fills; the order list is updated only in the
    // other modes.
    const bool cabinet = FbsUnit::Unit.GridMode != Grid::FBS;
    // Every question is asked before anything is written, and the writes go as one:
    // an answer or a failure half-way never leaves a posting un-bound for nothing.
    const std::optional<QList<QVariantMap>> holders =
        m_ozonBase->select(u"oz_cz"_s, {{u"dm_ki"_s, parts.ki}, {u"inn"_s, sellerInn}});
    // Stays empty when no posting holds the code, and then the unbinding steps below are skipped.
    QString oldPosting;
    if (holders && !holders->isEmpty()) {
        oldPosting = holders->front().value(u"zakaz"_s).toString();
        if (!confirm(u"Отсканированный КИЗ уже присутствует в базе и привязан к заказу "_s + oldPosting +
                     u"\r\nОтвязать КИЗ от старого заказа?"_s)) {
            say(u"КИЗ не привязан к заказу. Отсканируйте другую этикетку"_s);
            return false;
        }
    }
    // Finding the posting decides two things: whether its stored code has to be asked about, and
    // whether the write below changes a record or adds one.
    const std::optional<QVariantMap> target = m_ozonBase->find(u"oz_cz"_s, {{u"zakaz"_s, posting}});
    if (target) {
        const QVariant stored = target->value(u"dm_ki"_s);
        if (!stored.isNull() && !stored.toString().isEmpty() && askReplace &&
            !confirm(u"К заказу "_s + posting + u" уже привязан КИЗ "_s + stored.toString() +
                     u"\r\nОтвязать КИЗ от заказа и поменять на новый?"_s))
            return false;
    }
    // The text is set inside the batch and shown after it, so no message box waits while the batch
    // is open. If the batch fails without setting it, the general message is used.
    QString failure;
    const bool written = m_ozonBase->batch([&] {
        // The old posting keeps its record and loses its code. When the old posting is the same as
        // the new one, the second write puts the code back.
        if (!oldPosting.isEmpty() &&
            m_ozonBase->upsert(
                u"oz_cz"_s, {{u"zakaz"_s, oldPosting}, {u"dm_ki"_s, QString()}, {u"dm_kiz"_s, QString()}}) ==
                platform::sql::Upsert::Failed) {
            failure = u"Не удалось отвязать КИЗ от старого заказа, попробуйте отсканировать еще раз"_s;
            return false;
        }
        QVariantMap row{{u"zakaz"_s, posting},
                        {u"dm_ki"_s, parts.ki},
                        {u"dm_kiz"_s, parts.kiz},
                        {u"status_kiz"_s, QString()}};
        // A new record takes the sticker and the seller's INN. An existing one keeps its sticker
        // when none is given: the list passes an empty one, which must not wipe the text saved
        // from the template.
        if (!target) {
            row.insert(u"qr_zakaz"_s, sticker);
            row.insert(u"inn"_s, sellerInn);
        } else if (!sticker.isEmpty()) {
            row.insert(u"qr_zakaz"_s, sticker);
        }
        if (m_ozonBase->upsert(u"oz_cz"_s, row) == platform::sql::Upsert::Failed) {
            failure = target ? u"Не удалось изменить КИЗ в базе, попробуйте отсканировать еще раз"_s
                             : u"Не удалось привязать КИЗ к заказу, попробуйте отсканировать еще раз"_s;
            return false;
        }
        return true;
    });
    if (!written) {
        say(failure.isEmpty() ? u"Не удалось привязать КИЗ к заказу, попробуйте отсканировать еще раз"_s
                              : failure);
        return false;
    }
    if (!cabinet)
        return true;
    // Takes the code off the old posting's rows on screen as well. If the code was already bound
    // to this same posting, there is nothing to take off.
    for (int row = 1; row < sgOzon->RowCount() && !oldPosting.isEmpty(); ++row)
        if (oldPosting != posting && sgOzon->Cells(1, row) == oldPosting)
            clearRowCode(row);
    for (int row = 1; row < sgOzon->RowCount(); ++row) {
        if (sgOzon->Cells(1, row) != posting)
            continue;
        if (target)
            clearRowCode(row);
        // The fixed column is enough, because both callers are on the Ozon side, where
        // listCodeCol() gives the same one.
        sgOzon->setCells(kCodeCol, row, parts.ki);
        sgOzon->setCells(kTailCol, row, parts.kiz);
        if (target)
            break;
    }
    return true;
}

// Blanks the stored code and keeps the posting's record. With no base or no such record there is
// nothing to clear, and that counts as success.
bool TFbsForm::ClearOzonBaseKiz(const QString& posting)
{
    if (!m_ozonBase || !m_ozonBase->find(u"oz_cz"_s, {{u"zakaz"_s, posting}}))
        return true;
    if (m_ozonBase->upsert(u"oz_cz"_s,
                           {{u"zakaz"_s, posting}, {u"dm_ki"_s, QString()}, {u"dm_kiz"_s, QString()}}) ==
        platform::sql::Upsert::Failed) {
        say(u"Не удалось удалить КИЗ из базы данных"_s);
        return false;
    }
    return true;
}

// Binds a code to the list row chosen by nScanOzonClick: optional check, then marketplace and
// base, then the grid.
void TFbsForm::bindListCode(const QString& code)
{
    const int row = FbsUnit::Unit.ScanRow;
    edStringScaner->clear();
    // Row 0 means that no row was chosen, and the list may have become shorter since the choice.
    // Either way the scan is dropped.
    if (row < 1 || row >= sgOzon->RowCount())
        return;
    pBottom->hide();
    // What the row showed before: a code that does not reach the marketplace or the
    // base is not left on screen as if it were bound.
    const QStringList before = sgOzon->Rows(row);
    // Covers the same columns as clearRowCode, so what CheckRowKiz may have written is taken back
    // too. For a row that had code "A", a failed attempt with "B" shows "A" again.
    const auto restore = [&] {
        for (const int col : {listCodeCol(), 10, 11, 12, 13, 14, 15, kTailCol})
            sgOzon->setCells(col, row, before.value(col));
    };
    // No restore is needed here, since CheckRowKiz refuses before it writes to the row.
    if (cbChekStatusCode->isChecked() && !CheckRowKiz(code, row))
        return;
    const QString posting = sgOzon->Cells(1, row);
    bool reported = false;
    if (FbsUnit::Unit.GridMode == Grid::Zakaz && cbAddKizMP->isChecked()) {
        if (!OzonSetExemplarMark(posting, code, sgOzon->Cells(kSkuCol, row))) {
            restore();
            say(u"КИЗ не передан в OZON и не сохранен в базе"_s);
            return;
        }
        reported = true;
    }
    // The empty sticker leaves the stored one alone, and false skips the replace question, which
    // nScanOzonClick has already asked for a row showing a code.
    if (isOzon() && FbsUnit::Unit.OzonBaseOpen && !SaveKizToOzonBase(posting, code, QString(), false)) {
        clearRowCode(row);
        if (reported)
            say(u"КИЗ передан в OZON, но не сохранен в базе. Отсканируйте его для заказа "_s + posting +
                u" еще раз, чтобы сохранить"_s);
        return;
    }
    if (!isOzon() && !WbSetSgtin(posting, code)) {
        restore();
        return;
    }
    // With the status check switched off nothing has written the code to the row yet; with it on,
    // this repeats the same values.
    setRowCode(row, code);
    AutoSizeColumn(1);
    showCodeActions();
}

// Call it after codes are added or removed: the action panel is shown only while the list has at
// least one code.
void TFbsForm::showCodeActions()
{
    const bool codes = anyCode();
    pAction->setVisible(codes);
    if (FbsUnit::Unit.GridMode == Grid::Zakaz || FbsUnit::Unit.GridMode == Grid::ZakazAuto) {
        pVivod->setFixedWidth(155);
        pVivod->setVisible(codes);
    }
}

// A click on the list drops a scan in progress: the input is emptied and the bar hidden. The menu
// actions are then set for the clicked row: clearing needs a code, scanning needs an order number,
// and sticker printing is for WB.
void TFbsForm::sgOzonClick()
{
    edStringScaner->clear();
    pBottom->hide();
    sgOzon->viewport()->update();
    if (FbsUnit::Unit.GridMode == Grid::Postavka)
        return;
    const int row = sgOzon->Row();
    nClearOzon->setVisible(row >= 1 && !sgOzon->Cells(listCodeCol(), row).isEmpty());
    nScanOzon->setVisible(row >= 1 && !sgOzon->Cells(1, row).isEmpty());
    nPrintSticker->setVisible(!isOzon() && row >= 1 && !sgOzon->Cells(1, row).isEmpty());
}

// Saves the look and state of the template's scanner bar before the list changes them;
// returnTemplateBar puts them back.
void TFbsForm::lendTemplateBar()
{
    // A second list scan must not save again, or the list's own look would replace the template's
    // in the snapshot.
    if (m_templateBar.lent)
        return;
    m_templateBar.hidden.clear();
    // isHidden is the widget's own flag. isVisible would also be false when just the parent panel
    // is hidden, and the wrong state would be restored.
    for (QWidget* w :
         {static_cast<QWidget*>(sbOpenExcel), static_cast<QWidget*>(sbOpenPdf),
          static_cast<QWidget*>(sbSaveShablon), static_cast<QWidget*>(pScaner), static_cast<QWidget*>(imgQr),
          static_cast<QWidget*>(imgOZ), static_cast<QWidget*>(imgDm), static_cast<QWidget*>(cbKript)})
        m_templateBar.hidden.append({w, w->isHidden()});
    m_templateBar.info = lbInfo->text();
    m_templateBar.scanner = edStringScaner->palette();
    m_templateBar.scanCode = FbsUnit::Unit.ScanKind == Scan::DM;
    m_templateBar.lent = true;
}

// Ends list scanning. The chosen row is forgotten even when the bar was not lent, so a later scan
// cannot reach an old row.
void TFbsForm::returnTemplateBar()
{
    FbsUnit::Unit.ScanRow = 0;
    if (!m_templateBar.lent)
        return;
    for (const auto& [w, hidden] : m_templateBar.hidden)
        w->setHidden(hidden);
    lbInfo->setText(m_templateBar.info);
    edStringScaner->setPalette(m_templateBar.scanner);
    FbsUnit::Unit.ScanKind = m_templateBar.scanCode ? Scan::DM : Scan::QR;
    edStringScaner->clear();
    // A fresh value drops the snapshot and allows the next lending.
    m_templateBar = TemplateBar();
}

void TFbsForm::nScanOzonClick()
{
    // Set before the question because the test below uses it. A declined replacement sets it back
    // to 0, so a stray scan binds nothing.
    FbsUnit::Unit.ScanRow = sgOzon->Row();
    if (!sgOzon->Cells(listCodeCol(), FbsUnit::Unit.ScanRow).isEmpty() &&
        !confirm(u"Для выбранного заказа уже указан КИЗ, заменить?"_s)) {
        pBottom->hide();
        FbsUnit::Unit.ScanRow = 0;
        return;
    }
    // Must come before the widgets are shown, hidden and recoloured below, so that the snapshot
    // holds the template's state.
    lendTemplateBar();
    pBottom->show();
    pScaner->show();
    for (QWidget* w :
         {static_cast<QWidget*>(sbOpenExcel), static_cast<QWidget*>(sbOpenPdf),
          static_cast<QWidget*>(sbSaveShablon), static_cast<QWidget*>(imgOZ), static_cast<QWidget*>(imgQr)})
        w->hide();
    imgDm->show();
    lbInfo->setText(u"Отсканируйте этикетку с КИЗ"_s);
    platform::paintBase(edStringScaner, kScanColour);
    // The row is already known, so the sticker step is skipped and ScanCode expects a code at
    // once.
    FbsUnit::Unit.ScanKind = Scan::DM;
    resetScanner();
}

// Unbinds the code of the current row after a confirmation. A row without a code only has the
// action panels and column width refreshed.
void TFbsForm::nClearOzonClick()
{
    const int row = sgOzon->Row();
    if (row < 1)
        return;
    const QString posting = sgOzon->Cells(1, row);
    if (!sgOzon->Cells(listCodeCol(), row).isEmpty()) {
        if (!confirm(u"Внимание! КИЗ будет отвязан от заказа и удален из базы\r\n"
                     u"                                    Удаляем?  "_s))
            return;
        // The base first: a code the marketplace keeps after a failed removal is left
        // to the seller's cabinet, and the seller is told so.
        if (isOzon()) {
            // If the base refuses, the row keeps its code on screen, matching what is still
            // stored, and the marketplace is not asked.
            if (FbsUnit::Unit.OzonBaseOpen && !ClearOzonBaseKiz(posting))
                return;
            clearRowCode(row);
            // The empty mark makes OzonSetExemplarMark remove the bound one. This happens only in
            // the mode and with the checkbox under which bindListCode sends codes to Ozon.
            if (FbsUnit::Unit.GridMode == Grid::Zakaz && cbAddKizMP->isChecked() &&
                !OzonSetExemplarMark(posting, QString(), sgOzon->Cells(kSkuCol, row)))
                say(u"Не удалось отвязать КИЗ от заказа "_s + posting +
                    u"\r\nСделайте это самостоятельно в личном кабинете Озон"_s);
        } else {
            sgOzon->setCells(listCodeCol(), row, QString());
            if (cbAddKizMP->isChecked() && !WbDeleteSgtin(posting))
                say(u"Не удалось отвязать КИЗ от заказа "_s + posting +
                    u"\r\nСделайте это самостоятельно в личном кабинете Wildberries"_s);
        }
    }
    showCodeActions();
    AutoSizeColumn(1);
}

// Exports the order list as an Excel template for binding codes. A cancelled dialog gives an empty
// name and ends it without a message.
void TFbsForm::sbSaveXlsxClick()
{
    const QString chosen =
        platform::prompt().saveFile(QString(), u"Таблица в формате Excel (*.xlsx)|*.xlsx|"_s, QString(),
                                    u"Шаблон Озон для привязки КИЗ"_s);
    if (chosen.isEmpty())
        return;
    const QString fileName = platform::withExtension(chosen, u".xlsx"_s);
    platform::pumpEvents();
    // The header and the rows below list their fields in the same order; a change to one has to be
    // made in the other.
    const FbsUnit::OzonTemplateRow header{sgOzon->Cells(1, 0),       sgOzon->Cells(2, 0), sgOzon->Cells(3, 0),
                                          u"Код маркировки (КИЗ)"_s, u"Qr-код стикера"_s, u"SKU"_s,
                                          sgOzon->Cells(17, 0)};
    QList<FbsUnit::OzonTemplateRow> rows;
    // Starts at 1 because row 0 is the heading. The code cell joins both stored parts: "ABC" and
    // "xyz" are written as "ABCxyz".
    for (int row = 1; row < sgOzon->RowCount(); ++row)
        rows.append({sgOzon->Cells(1, row), sgOzon->Cells(2, row), sgOzon->Cells(3, row),
                     sgOzon->Cells(listCodeCol(), row) + sgOzon->Cells(kTailCol, row), sgOzon->Cells(18, row),
                     sgOzon->Cells(kSkuCol, row), sgOzon->Cells(17, row)});
    // A column the list hides (-1) keeps a width in the workbook: the template's
    // columns hold what the seller fills in.
    QList<int> widths;
    // A list column 120 wide stays 120, while a hidden one with -1 becomes 64.
    for (int col = 1; col <= 7; ++col)
        widths << (sgOzon->ColWidths(col) > 0 ? sgOzon->ColWidths(col) : 64);
    platform::pumpWait(1000);
    if (FbsUnit::WriteOzonCodeTemplate(fileName, header, rows, widths))
        say(u"Таблица сохранена в файл  "_s + fileName);
    else
        say(u"Не удалось сохранить таблицу в файл "_s + fileName);
}
