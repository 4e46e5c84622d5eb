/*
 * Shows the text of a cash register archive in a modal window with a tree beside it, and lets the
 * operator save or print it. ReadCrptFile is the way in: it has readArchive turn the bytes into
 * lines and codes, passes the codes to the grid and the lines to setReport, then runs the window.
 * The tree, the saved file and the printed pages are all made from m_report. The tree comes after
 * the text: FormShow starts Timer1, and its first tick builds the nodes.
 */
#include "fiscal/Crpt_Form.h"

#include "common/MainParts.h"
#include "fiscal/FileCRPT.h"
#include "fiscal/ReportTree.h"
#include "fiscal/ReportView.h"
#include "labels/LabelReport.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/FormPlacement.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// May be null: ReadCrptFile then still fills the code grid and reports success, only without a
// window.
TCrpt_Form* Crpt_Form = nullptr;

namespace {

QToolButton* speedButton(QWidget* parent, const QString& name, const QString& text,
                         QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setFixedSize(129, 30);
    return b;
}

QFont reportFont()
{
    QFont f(u"Courier New"_s);
    f.setPointSize(8);
    // Where Courier New is missing, Qt picks another fixed-pitch font; the report's columns are
    // padded with spaces and line up only in one.
    f.setStyleHint(QFont::Monospace);
    return f;
}

// The printed report: A4 pages of a fixed number of lines in the report's font.
constexpr int kLinesPerPage = 72;

labels::LabelTemplate printPage()
{
    labels::LabelTemplate page;
    page.paperSize = 9;
    page.leftMargin = 10;
    page.topMargin = 10;
    page.rightMargin = 10;
    page.bottomMargin = 15;
    page.bandHeight = page.pageHeight - page.topMargin - page.bottomMargin;
    labels::LabelObject memo;
    memo.name = u"Memo1"_s;
    memo.rect = QRectF(0, 0, page.pageWidth - page.leftMargin - page.rightMargin, page.bandHeight);
    memo.text = u"[Report]"_s;
    memo.font.name = u"Courier New"_s;
    memo.font.setPointSize(8);
    // A wrapped line would take two rows, and the page's count of 72 lines would no longer hold.
    memo.wordWrap = false;
    page.objects = {memo};
    return page;
}

} // namespace

TCrpt_Form::TCrpt_Form(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"Crpt_Form"_s);
    setCaption(u"Просмотр файла выгрузки из ККТ"_s);
    resize(1180, 760);
    m_tree = new FileCRPT::ReportTree(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(u"Splitter1"_s);
    Splitter1->setHandleWidth(8);
    Splitter1->setChildrenCollapsible(false);
    Panel2 = new QWidget(Splitter1);
    Panel2->setObjectName(u"Panel2"_s);
    auto* left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    reCRPT = new ReportView(Panel2);
    reCRPT->setObjectName(u"reCRPT"_s);
    reCRPT->setFont(reportFont());
    reCRPT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reCRPT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    left->addWidget(reCRPT);
    Panel3 = new QWidget(Splitter1);
    Panel3->setObjectName(u"Panel3"_s);
    auto* right = new QVBoxLayout(Panel3);
    right->setContentsMargins(0, 0, 0, 0);
    TreeView1 = new QTreeView(Panel3);
    TreeView1->setObjectName(u"TreeView1"_s);
    TreeView1->setFont(reportFont());
    TreeView1->setIndentation(19);
    TreeView1->setHeaderHidden(true);
    TreeView1->setUniformRowHeights(true);
    // Lines of the report stand whole; a wide one scrolls instead of being cut short.
    TreeView1->setTextElideMode(Qt::ElideNone);
    TreeView1->header()->setStretchLastSection(false);
    TreeView1->header()->setDefaultSectionSize(900);
    TreeView1->setModel(m_tree);
    right->addWidget(TreeView1);
    // Both panels are already children of the splitter; adding them again fixes the order, text
    // left and tree right.
    Splitter1->addWidget(Panel2);
    Splitter1->addWidget(Panel3);
    // A window narrower or wider than this one takes or gives the width on both sides.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 1);
    // 713 and 459 with the handle of 8 make the form's width of 1180.
    Splitter1->setSizes({713, 459});
    root->addWidget(Splitter1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(6, 5, 6, 6);
    SpeedButton1 = speedButton(Panel1, u"SpeedButton1"_s, u"Сохранить"_s, QStyle::SP_DialogSaveButton);
    SpeedButton2 =
        speedButton(Panel1, u"SpeedButton2"_s, u"Распечатать"_s, QStyle::SP_FileDialogDetailedView);
    SpeedButton3 = speedButton(Panel1, u"SpeedButton3"_s, u"Закрыть"_s, QStyle::SP_DialogCloseButton);
    // Stays hidden and out of the layout; Timer1Timer calls its handler directly.
    sbTree = new QToolButton(Panel1);
    sbTree->setObjectName(u"sbTree"_s);
    sbTree->hide();
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3})
        buttons->addWidget(b);
    buttons->addStretch(1);
    root->addWidget(Panel1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(1000);

    connect(SpeedButton1, &QToolButton::clicked, this,
            platform::guarded(this, &TCrpt_Form::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this,
            platform::guarded(this, &TCrpt_Form::SpeedButton2Click));
    connect(SpeedButton3, &QToolButton::clicked, this,
            platform::guarded(this, &TCrpt_Form::SpeedButton3Click));
    connect(sbTree, &QToolButton::clicked, this, platform::guarded(this, &TCrpt_Form::sbTreeClick));
    connect(Timer1, &QTimer::timeout, this, platform::guarded(this, &TCrpt_Form::Timer1Timer));
}

TCrpt_Form::~TCrpt_Form() = default;

// The tree is emptied before m_report changes, because it was built from the old lines by address.
// The argument is moved from, so the text view must be given m_report, not the argument.
void TCrpt_Form::setReport(FileCRPT::ReportLines lines)
{
    m_tree->clear();
    m_report = std::move(lines);
    reCRPT->setLines(m_report);
}

void TCrpt_Form::FormShow()
{
    m_tree->clear();
    Timer1->start();
}

void TCrpt_Form::FormActivate()
{
    // The viewer covers the main window.
    if (auto* main = MainParts ? MainParts->mainForm() : nullptr)
        platform::placeOverAtShow(*this, main->geometry());
}

void TCrpt_Form::FormClose()
{
    // A window closed before its tree was built builds none while hidden.
    Timer1->stop();
}

// Stopping after the build makes it run once per showing; left running, the timer would build the
// tree anew each second.
void TCrpt_Form::Timer1Timer()
{
    sbTreeClick();
    Timer1->stop();
}

void TCrpt_Form::sbTreeClick()
{
    m_tree->build(&m_report);
}

void TCrpt_Form::SpeedButton1Click()
{
    const QString chosen = platform::prompt().saveFile(QString(), u"Текстовые файлы (*.txt)|*.TXT"_s);
    // An empty name means the dialog was cancelled: nothing is written and nothing said.
    if (chosen.isEmpty())
        return;
    const QString fileName = platform::withExtension(chosen, u".txt"_s);
    QString text = m_report.join(u"\r\n");
    // Ends the last line too: lines a and b give a, CRLF, b, CRLF, while an empty report gives an
    // empty file.
    if (!m_report.isEmpty())
        text += u"\r\n"_s;
    if (!platform::writeUserFile(fileName, platform::toCp1251(text))) {
        platform::prompt().showMessage(u"Ошибка создания файла"_s);
        return;
    }
    platform::prompt().showMessage(u"Отчет успешно записан в файл  "_s + chosen);
}

void TCrpt_Form::SpeedButton2Click()
{
    labels::LabelReport report(u"Выгрузка из ККТ"_s, printPage());
    const FileCRPT::ReportLines& lines = m_report;
    // Rounds up to whole pages: 144 lines give 215 / 72 = 2, 145 give 216 / 72 = 3. An empty
    // report still prints one page.
    report.recordCount = std::max(1, int((lines.size() + kLinesPerPage - 1) / kLinesPerPage));
    report.value = [&lines](const QString& field, int page) {
        if (field != u"Report"_s)
            return QString();
        return lines.join(u"\n", qsizetype(page) * kLinesPerPage, kLinesPerPage);
    };
    QString error;
    if (!report.print(&error) && !error.isEmpty())
        platform::prompt().showMessage(error);
}

void TCrpt_Form::SpeedButton3Click()
{
    close();
}

namespace FileCRPT {

// A refused file leaves the grid and the window as they were, as both are touched only after
// reading.ok is known. The call returns after the modal window has closed.
bool ReadCrptFile(const QString& path, QString& message)
{
    message.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        message = u"При работе с потоком произошла ошибка "_s + file.errorString();
        return false;
    }
    if (file.size() > kMaxFileSize) {
        message = u"Файл выгрузки из ККТ слишком велик: "_s + QString::number(file.size() / (1024 * 1024)) +
                  u" МБ"_s;
        return false;
    }
    QByteArray bytes;
    // A mapped file is read in place without a copy. An empty file cannot be mapped; its empty
    // view goes on to readArchive, which refuses it for want of a signature.
    const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr;
    if (!mapped && file.size() > 0)
        bytes = file.readAll();
    const QByteArrayView view = mapped ? QByteArrayView(mapped, file.size()) : QByteArrayView(bytes);
    Reading reading = readArchive(view);
    // Closed before the window opens, or the file would stay open for as long as it is viewed.
    file.close();
    if (!reading.ok) {
        message = reading.message;
        return false;
    }
    // Filled before ShowModal, which would otherwise hold the codes back until the viewer is
    // closed.
    if (MainParts)
        fillCodeGrid(*MainParts, reading.codeRows);
    if (Crpt_Form) {
        Crpt_Form->setReport(std::move(reading.report));
        reading.report.clear();
        Crpt_Form->ShowModal();
    }
    return true;
}

} // namespace FileCRPT
