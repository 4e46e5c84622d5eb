/*
 * Runs a conversion on a worker thread, shows its progress and passes the codes it collected to
 * the main window's grid. FormShow starts the worker on FileList; fileStarted, stepState and
 * fileDone then move the display. When the thread finishes, runEnded takes the results through
 * finishRun, and FormClose loads them with loadCodes. Closing during a run takes the same path
 * after cancelling and waiting. Three flags hold this together: m_running for a run not yet
 * collected, m_haveCodes for codes due to the grid, m_cursor for a busy cursor still to be
 * restored.
 */
#include "printing/ConvertForm.h"

#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"
#include "printing/PdfCodes.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace dConvert {
QString GhostScriptExe;
} // namespace dConvert

TConvertForm* ConvertForm = nullptr;

namespace {
// The position is the step number that stepState and fileDone use; FormShow replaces the text of
// step 2.
const QString kSteps[] = {u"Создаем временный eps файл"_s, u"Конвертируем в pdf"_s, u"Сделано"_s};
}

TConvertForm::TConvertForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"ConvertForm"_s);
    setWindowTitle(u"Конвертация ..."_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    labStatus = platform::make<QLabel>(this, "labStatus");
    CheckListBox1 = platform::make<QListWidget>(this, "CheckListBox1");
    CheckListBox1->setToolTip(u"Status of the current file"_s);
    CheckListBox1->setFocusPolicy(Qt::NoFocus);
    for (const QString& step : kSteps) {
        auto* item = new QListWidgetItem(step, CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The three steps always in sight.
    CheckListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for exactly three rows: with a font height of 16 and a frame of 1 this is 3 * 22 + 2 =
    // 68. The scroll bars are off, so a fourth step would be out of sight.
    CheckListBox1->setFixedSize(240, 3 * (CheckListBox1->fontMetrics().height() + 6) +
                                         2 * CheckListBox1->frameWidth());
    Edit1 = platform::make<QLineEdit>(this, "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setToolTip(u"Файл который конвертируется в настоящий момент"_s);

    auto* gaugePanel = platform::make<QFrame>(this, "Panel1");
    gaugePanel->setToolTip(u"Progress"_s);
    Gauge = platform::make<QProgressBar>(gaugePanel, "Gauge");
    Gauge->setRange(0, 100);
    Gauge->setTextVisible(true);
    QPalette blue = Gauge->palette();
    blue.setColor(QPalette::Highlight, Qt::blue);
    Gauge->setPalette(blue);
    auto* gaugeRow = new QHBoxLayout(gaugePanel);
    gaugeRow->setContentsMargins(0, 0, 0, 0);
    gaugeRow->addWidget(Gauge);

    Button1 = platform::controls::button(this, "Button1", u"Отменить"_s);
    Button1->setToolTip(u"Прекратить конвертацию"_s);
    // In a dialog an auto-default button can be pressed by Enter, which here would cancel the run.
    Button1->setAutoDefault(false);
    Button2 = platform::controls::button(this, "Button2", u"Фоновый режим"_s);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TConvertForm::Button1Click));
    connect(Button2, &QPushButton::clicked, this, platform::guarded(this, &TConvertForm::Button2Click));

    auto* left = new QVBoxLayout;
    left->addWidget(labStatus);
    left->addWidget(Edit1);
    left->addWidget(gaugePanel);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(CheckListBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    // Taken after the layouts are filled, so the hint covers all widgets: a hint of 96 gives 120,
    // one of 140 stays 140.
    setFixedSize(565, std::max(120, sizeHint().height()));

    resetView();
    labStatus->setText(u"0 file(s) converted out of 0"_s);
}

// The worker holds a pointer to this form, so it must have ended before the form goes. The
// override cursor belongs to the whole application and would outlive the form.
TConvertForm::~TConvertForm()
{
    stopRun();
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

void TConvertForm::resetView()
{
    Edit1->clear();
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    CheckListBox1->setCurrentRow(-1);
    CheckListBox1->clearSelection();
    Gauge->setValue(0);
}

void TConvertForm::showCount(int made, int count)
{
    labStatus->setText(QString::number(made) + u" файл(ов) cконвертировано из "_s + QString::number(count));
}

void TConvertForm::FormShow()
{
    // A form hidden by Button2Click and shown again during its run must not start a second worker.
    if (m_running)
        return;
    // The codes of every PDF made are read: the reader is part of the program.
    m_codes.clear();
    // Marks the grid as due for loading at close; finishRun takes the mark back when the worker
    // had no PDF reader.
    m_haveCodes = true;
    CheckListBox1->item(2)->setText(u"Конвертируем в csv"_s);
    const int dpi = PdfCodes::dpiOf(AppSettings::read(AppSettings::PdfDpi));

    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Remembers the one override set here, so that whichever of finishRun, Button2Click or the
    // destructor comes first restores it once.
    m_cursor = true;
    tConvert::ConvertView* view = this;
    m_worker = std::make_unique<tConvert::TCnvThread>(this, view, FileList, dConvert::GhostScriptExe, dpi);
    // Connected before start(), so that even a run that ends at once is noticed.
    connect(m_worker.get(), &QThread::finished, this, platform::guarded(this, &TConvertForm::runEnded));
    m_running = true;
    m_worker->start();
}

void TConvertForm::fileStarted(const QString& eps, int percent, int made, int count)
{
    // Must come first: it empties the file name, ticks and gauge that the next lines fill.
    resetView();
    CheckListBox1->setCurrentRow(0);
    Edit1->setText(eps);
    Gauge->setValue(percent);
    showCount(made, count);
}

void TConvertForm::stepState(int step, bool selected, bool ticked)
{
    // item() gives null for a number outside the list, and such a step is ignored.
    QListWidgetItem* item = CheckListBox1->item(step);
    if (!item)
        return;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    if (selected)
        CheckListBox1->setCurrentRow(step);
}

void TConvertForm::fileDone(int percent, int made, int count)
{
    CheckListBox1->item(2)->setCheckState(Qt::Checked);
    CheckListBox1->setCurrentRow(-1);
    CheckListBox1->clearSelection();
    Gauge->setValue(percent);
    showCount(made, count);
}

void TConvertForm::showError(const QString& text)
{
    platform::prompt().messageDlg(text, platform::MsgType::Error, platform::Button::OK);
}

void TConvertForm::runEnded()
{
    // The signal may be delivered after FormClose has already collected the run, or when a newer
    // worker is going; both are left alone.
    if (!m_running || !m_worker || !m_worker->isFinished())
        return;
    // Collected before the message appears, so m_running is already false while it is open and
    // FormClose will not collect again.
    const int made = finishRun();
    QApplication::beep();
    platform::prompt().showMessage(QString::number(made) + u" файл(ов) cконвертировано из "_s +
                                   QString::number(FileList.size()));
    // In background mode the form is hidden and there is no window to close, so FormClose is
    // called directly to load the codes.
    if (isVisible())
        close();
    else
        FormClose();
}

// Needs a worker. The order matters: wait for the thread, then read its results, then destroy it.
int TConvertForm::finishRun()
{
    m_worker->wait();
    const int made = m_worker->made();
    m_codes = m_worker->codes();
    // Without the PDF reader the grid keeps the codes it has.
    if (m_worker->noReader())
        m_haveCodes = false;
    m_worker.reset();
    m_running = false;
    resetView();
    if (m_cursor) {
        QApplication::restoreOverrideCursor();
        m_cursor = false;
    }
    return made;
}

// Keeps m_worker, so that finishRun can still read the count and codes of a cancelled run.
void TConvertForm::stopRun()
{
    if (!m_worker)
        return;
    m_worker->cancel();
    m_worker->wait();
}

void TConvertForm::FormClose()
{
    if (m_running) {
        // Closed during the run: it stops, and the codes read so far are kept.
        stopRun();
        finishRun();
    }
    if (m_haveCodes)
        loadCodes();
}

void TConvertForm::loadCodes()
{
    // Cleared first, so closing again does not load the grid a second time with the emptied list.
    m_haveCodes = false;
    const QStringList codes = std::exchange(m_codes, {});
    if (!MainParts)
        return;
    MainParts->btnClearClick();
    platform::StringGrid* grid = MainParts->sgKod;
    grid->beginUpdate();
    grid->setColCount(4);
    // The grid keeps one row even without codes; the loop then fills nothing.
    grid->setRowCount(std::max<qsizetype>(1, codes.size()));
    for (qsizetype k = 0; k < codes.size(); ++k) {
        const PdfCodes::GridCode split = PdfCodes::splitConverted(codes[k]);
        // Rows count from 0 and the shown numbers from 1: codes[0] goes to row 0 as "1".
        grid->setCells(0, int(k), QString::number(k + 1));
        grid->setCells(1, int(k), split.code);
        grid->setCells(2, int(k), split.tail);
    }
    grid->endUpdate();
    grid->setColWidths(2, 790);
    grid->setColWidths(3, -1);
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    MainParts->refreshCommandState();
}

// Only asks the worker to stop; the run is still collected by runEnded once the thread has
// finished.
void TConvertForm::Button1Click()
{
    if (m_worker)
        m_worker->cancel();
}

void TConvertForm::Button2Click()
{
    hide();
    // The run goes on, but the busy cursor would cover the rest of the program. Clearing m_cursor
    // keeps finishRun from restoring it twice.
    if (m_cursor) {
        QApplication::restoreOverrideCursor();
        m_cursor = false;
    }
}
