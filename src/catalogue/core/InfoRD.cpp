/*
 * Shows the register's answer on a permit document as a formatted report, and prints or saves it.
 * The text box reRd is the one store of the data: it first holds the raw answer, FormShow replaces
 * that with the lines PermitReport builds, and printing and saving then read the finished text
 * back from it. The answer must therefore be in reRd before the window is shown.
 */
#include "catalogue/core/InfoRD.h"

#include "catalogue/core/PermitReport.h"
#include "labels/LabelReport.h"
#include "platform/Cp1251.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Starts null, and the constructor does not set it, so it must be assigned before use.
TInfoRD* InfoRD = nullptr;

TInfoRD::TInfoRD(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"InfoRD"_s);
    setWindowTitle(u"Информация о разрешительном документе"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(760, 560);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    Panel1 = platform::make<QFrame>(this, "Panel1");
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(6, 4, 6, 4);
    SpeedButton1 = platform::make<QPushButton>(Panel1, "SpeedButton1");
    SpeedButton1->setText(u"Распечатать"_s);
    SpeedButton3 = platform::make<QPushButton>(Panel1, "SpeedButton3");
    SpeedButton3->setText(u"Сохранить"_s);
    SpeedButton2 = platform::make<QPushButton>(Panel1, "SpeedButton2");
    SpeedButton2->setText(u"Закрыть"_s);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton3);
    // The stretch takes the free width, which keeps the closing button at the right edge, apart
    // from the other two.
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton2);
    v->addWidget(Panel1);

    reRd = platform::make<QTextEdit>(this, "reRd");
    reRd->setReadOnly(true);
    reRd->setFont(QFont(u"Courier New"_s, 10));
    // With this policy Qt emits customContextMenuRequested instead of opening the text box's
    // built-in menu, and the handler below opens PopupMenu1.
    reRd->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(reRd);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    QAction* copy = PopupMenu1->addAction(u"Копировать"_s, QKeySequence(u"Ctrl+C"_s));
    QAction* selectAll = PopupMenu1->addAction(u"Выделить все"_s, QKeySequence(u"Ctrl+A"_s));
    connect(copy, &QAction::triggered, reRd, &QTextEdit::copy);
    connect(selectAll, &QAction::triggered, reRd, &QTextEdit::selectAll);
    // The signal gives a local position, while exec needs one on the screen.
    connect(reRd, &QWidget::customContextMenuRequested, this,
            platform::guarded([this](const QPoint& p) { PopupMenu1->exec(reRd->mapToGlobal(p)); }));
    v->addWidget(reRd, 1);

    connect(SpeedButton1, &QPushButton::clicked, this, platform::guarded(this, &TInfoRD::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this, platform::guarded(this, &TInfoRD::SpeedButton2Click));
    connect(SpeedButton3, &QPushButton::clicked, this, platform::guarded(this, &TInfoRD::SpeedButton3Click));
}

void TInfoRD::FormShow()
{
    // The answer has to be taken out before clear, since input and output share the same box. For
    // the same reason a fresh answer must be put in before another showing: what is left there is
    // the finished report, not an answer.
    const QString answer = reRd->toPlainText();
    reRd->clear();
    QTextCursor cursor(reRd->document());
    bool first = true;
    for (const PermitReport::Line& line : PermitReport::Build(answer)) {
        QTextBlockFormat block;
        block.setAlignment(line.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        QTextCharFormat format;
        format.setForeground(line.color);
        format.setFontPointSize(line.size);
        format.setFontWeight(line.bold ? QFont::Bold : QFont::Normal);
        format.setFontFamilies({u"Courier New"_s});
        // A cleared document still has one empty block. The first line takes it over, and later
        // lines add their own, so three lines make three blocks; inserting a block for the first
        // line too would leave a blank line at the top.
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        cursor.insertText(line.text, format);
    }
    // The text was written through a separate cursor, so the box's own cursor is moved to the
    // start to show the report from its beginning.
    reRd->moveCursor(QTextCursor::Start);
    reRd->ensureCursorVisible();
}

std::unique_ptr<labels::LabelReport> TInfoRD::frxReport1() const
{
    labels::LabelTemplate page;
    page.paperSize = 9;
    page.leftMargin = 10;
    page.topMargin = 10;
    page.bottomMargin = 10;
    // The band takes the page height less both margins, 20 in all, and the memo below fills its
    // whole height.
    page.bandHeight = page.pageHeight - page.topMargin - page.bottomMargin;
    labels::LabelObject memo;
    memo.name = u"Memo1"_s;
    memo.rect = QRectF(0, 0, 190, page.bandHeight);
    memo.text = u"[TextRE]"_s;
    memo.font.name = u"Courier New"_s;
    memo.font.setPointSize(10);
    page.objects = {memo};
    auto report = std::make_unique<labels::LabelReport>(u"frxReport1"_s, page);
    // One record is enough, because the single memo carries the whole text.
    report->recordCount = 1;
    // The function keeps a pointer to this window and reads reRd when the report asks for the
    // field, not when the report is built. The report must therefore not outlive the window.
    report->value = [this](const QString& field, int) { return frxReport1GetValue(field); };
    return report;
}

QString TInfoRD::frxReport1GetValue(const QString& name) const
{
    // An unknown field name gives an empty text.
    return name == u"TextRE"_s ? reRd->toPlainText() : QString();
}

void TInfoRD::SpeedButton1Click()
{
    // The report belongs to this statement alone and is destroyed once showReport returns.
    frxReport1()->showReport(this);
}

void TInfoRD::SpeedButton2Click()
{
    close();
}

void TInfoRD::SpeedButton3Click()
{
    // An empty name means that no file was chosen, and nothing is written.
    QString file = platform::prompt().saveFile(QString(), u"Текстовые файлы (*.txt)|*.txt"_s);
    if (file.isEmpty())
        return;
    // The save dialog may have added the extension already.
    file = platform::withExtension(file, u".txt"_s);
    QFile out(file);
    // An existing file is emptied on opening. The Text mode is not set, so Qt leaves line ends as
    // they are and they are converted by hand below.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        platform::prompt().showMessage(u"Ошибка создания файла"_s);
        return;
    }
    // toPlainText parts the blocks with a bare "\n", which becomes "\r\n" before the text is
    // encoded as Windows-1251.
    out.write(platform::toCp1251(reRd->toPlainText().replace(u'\n', u"\r\n"_s)));
    out.close();
    platform::prompt().messageDlg(u"Информация успешно записана в файл  "_s + file,
                                  platform::MsgType::Information, platform::Button::OK);
}
