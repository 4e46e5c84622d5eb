/*
 * Shows the report on one marking code as coloured text beside its symbol and an EAN-13 picture,
 * and prints it or saves it as text. Callers fill `report` and call showReport; printing and
 * saving then read the text back from reKod, not from `report`. The hidden edEanT holds the EAN
 * from which both the picture and the printed barcode are made. FormActivate copies the symbol
 * from MainParts, so it has to be drawn there beforehand. FormClose empties the report and hides
 * the extra tabs again.
 */
#include "operator/InfoKM.h"

#include "common/MainParts.h"
#include "labels/BarcodeEncoder.h"
#include "labels/DataMatrix.h"
#include "labels/LabelReport.h"
#include "labels/LabelTemplate.h"
#include "platform/Cp1251.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TInfoKM* InfoKM = nullptr;

namespace {

// Creates a child widget and gives it its object name in one step; the parent owns the result.
template <class W> W* named(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

// The EAN-13 barcode of 12 or 13 digits over `size`, digits under the bars, on the
// window's face colour; an empty picture for anything else.
} // namespace

TInfoKM::TInfoKM(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"InfoKM"_s);
    setWindowTitle(u"Информация о коде маркировки"_s);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(864, 453);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    pcInfo = named<QTabWidget>(this, u"pcInfo"_s);
    v->addWidget(pcInfo, 1);
    tsInfo = named<QWidget>(pcInfo, u"tsInfo"_s);
    tsKatalog = named<QWidget>(pcInfo, u"tsKatalog"_s);
    tsFoto = named<QWidget>(pcInfo, u"tsFoto"_s);
    pcInfo->addTab(tsInfo, u"Информация"_s);
    pcInfo->addTab(tsKatalog, u"Каталог ЧЗ"_s);
    pcInfo->addTab(tsFoto, u"Фотография"_s);

    auto* h = new QHBoxLayout(tsInfo);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    Panel2 = named<QFrame>(tsInfo, u"Panel2"_s);
    Panel2->setFixedWidth(164);
    // Without this a plain child frame would not paint its Window colour, and the white palette
    // below would have no effect.
    Panel2->setAutoFillBackground(true);
    QPalette white = Panel2->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel2->setPalette(white);
    auto* pv = new QVBoxLayout(Panel2);
    pv->setContentsMargins(5, 5, 5, 5);
    imgBarcode = named<QLabel>(Panel2, u"imgBarcode"_s);
    imgBarcode->setFixedSize(154, 154);
    imgBarcode->setAlignment(Qt::AlignCenter);
    imgEan13 = named<QLabel>(Panel2, u"imgEan13"_s);
    imgEan13->setFixedSize(129, 64);
    edEanT = named<QLineEdit>(Panel2, u"edEanT"_s);
    // Never shown to the user: the edit serves as the store of the EAN, and its textChanged signal
    // redraws the barcode.
    edEanT->hide();
    pv->addWidget(imgBarcode, 0, Qt::AlignHCenter);
    pv->addWidget(imgEan13, 0, Qt::AlignHCenter);
    pv->addStretch(1);
    h->addWidget(Panel2);

    reKod = named<QTextEdit>(tsInfo, u"reKod"_s);
    reKod->setReadOnly(true);
    reKod->setLineWrapMode(QTextEdit::NoWrap);
    reKod->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reKod->setFont(QFont(u"Courier New"_s, 8));
    // Replaces the standard menu of the text edit, so that a right click raises
    // customContextMenuRequested and opens PopupMenu1.
    reKod->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(reKod);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    QAction* selectAll = PopupMenu1->addAction(u"Выделить все"_s, QKeySequence(u"Ctrl+A"_s));
    QAction* copy = PopupMenu1->addAction(u"Копировать"_s, QKeySequence(u"Ctrl+C"_s));
    connect(selectAll, &QAction::triggered, reKod, &QTextEdit::selectAll);
    connect(copy, &QAction::triggered, reKod, &QTextEdit::copy);
    connect(reKod, &QWidget::customContextMenuRequested, this,
            platform::guarded([this](const QPoint& p) { PopupMenu1->exec(reKod->mapToGlobal(p)); }));
    h->addWidget(reKod, 1);

    // Both pages get the same kind of view; the comparison at the end of the body decides which
    // member receives the pointer.
    for (auto [page, name] : {std::pair{tsKatalog, u"wbKatalog"_s}, std::pair{tsFoto, u"wbFoto"_s}}) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        auto* view = named<QTextBrowser>(page, name);
        view->setOpenExternalLinks(true);
        l->addWidget(view);
        (page == tsKatalog ? wbKatalog : wbFoto) = view;
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 4, 6, 6);
    buttons->addStretch(1);
    SpeedButton1 = named<QPushButton>(this, u"SpeedButton1"_s);
    SpeedButton1->setText(u"Распечатать"_s);
    SpeedButton3 = named<QPushButton>(this, u"SpeedButton3"_s);
    SpeedButton3->setText(u"Сохранить"_s);
    SpeedButton2 = named<QPushButton>(this, u"SpeedButton2"_s);
    SpeedButton2->setText(u"Закрыть"_s);
    for (QPushButton* b : {SpeedButton1, SpeedButton3, SpeedButton2})
        buttons->addWidget(b);
    v->addLayout(buttons);

    connect(SpeedButton1, &QPushButton::clicked, this, platform::guarded(this, &TInfoKM::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this, platform::guarded(this, &TInfoKM::SpeedButton2Click));
    connect(SpeedButton3, &QPushButton::clicked, this, platform::guarded(this, &TInfoKM::SpeedButton3Click));
    connect(edEanT, &QLineEdit::textChanged, this, platform::guarded(this, &TInfoKM::edEanTChange));
    // Has to stay last, since it uses the tabs, imgEan13 and edEanT created above.
    FormCreate();
}

void TInfoKM::FormCreate()
{
    // Both tabs start hidden, and whoever fills wbKatalog or wbFoto has to make the matching tab
    // visible. The index is looked up through the page, so the order of the tabs can change
    // freely.
    pcInfo->setTabVisible(pcInfo->indexOf(tsKatalog), false);
    pcInfo->setTabVisible(pcInfo->indexOf(tsFoto), false);
    Barcode1Change();
}

void TInfoKM::FormActivate()
{
    // Without a main window, or without its symbol label, the previous picture stays. A label with
    // no picture clears this one, because scaling is skipped for a null pixmap.
    if (MainParts && MainParts->imgBarcode) {
        const QPixmap symbol = MainParts->imgBarcode->pixmap();
        imgBarcode->setPixmap(symbol.isNull() ? QPixmap()
                                              : symbol.scaled(imgBarcode->size(), Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation));
    }
    // Called directly because textChanged stays silent when the EAN is set to the text it already
    // holds.
    edEanTChange();
}

void TInfoKM::FormClose()
{
    // The views hold the last card's page link and picture; without a web engine
    // there is no page of the catalogue to go back to.
    wbKatalog->clear();
    wbFoto->clear();
    pcInfo->setTabVisible(pcInfo->indexOf(tsKatalog), false);
    pcInfo->setTabVisible(pcInfo->indexOf(tsFoto), false);
    clearReport();
}

void TInfoKM::edEanTChange()
{
    Barcode1Change();
}

void TInfoKM::Barcode1Change()
{
    imgEan13->clear();
    // The picture is drawn for the label's current size and on the palette's button colour, so it
    // blends with the window only as long as that colour matches.
    imgEan13->setPixmap(
        labels::ean13Picture(edEanT->text(), imgEan13->size(), palette().color(QPalette::Button), 1, true));
}

void TInfoKM::showReport()
{
    // Starts from an empty document, so calling this twice does not show the report twice.
    reKod->clear();
    QTextCursor cursor(reKod->document());
    bool first = true;
    for (const CisReport::Line& line : report.lines) {
        QTextCharFormat format;
        format.setForeground(line.color);
        format.setFontPointSize(line.size);
        format.setFontFamilies({u"Courier New"_s});
        // A block is opened before every line except the first: three lines give two breaks, with
        // no blank line at either end. toPlainText, used for printing and saving, therefore ends
        // with the last line's text.
        if (!first)
            cursor.insertBlock();
        first = false;
        cursor.insertText(line.text, format);
    }
    // The report is read from its title.
    reKod->moveCursor(QTextCursor::Start);
    reKod->ensureCursorVisible();
}

void TInfoKM::clearReport()
{
    report = {};
    reKod->clear();
}

void TInfoKM::SpeedButton1Click()
{
    labels::LabelTemplate page;
    page.paperSize = 9;
    page.leftMargin = 10;
    page.topMargin = 10;
    page.bottomMargin = 20;
    // The single band fills the page between the margins; with 10 above and 20 below it is
    // pageHeight less 30.
    page.bandHeight = page.pageHeight - page.topMargin - page.bottomMargin;
    labels::LabelObject memo;
    memo.name = u"Memo1"_s;
    memo.rect = QRectF(0, 44, 190, 203);
    // A placeholder, answered by the value function below under the same name; the two spellings
    // have to agree. The whole text is set in this memo's one font, so the colours and sizes of
    // the window are not printed.
    memo.text = u"[TextRE]"_s;
    memo.font.name = u"Courier New"_s;
    memo.font.setPointSize(10);
    labels::LabelObject picture;
    picture.kind = labels::LabelObjectKind::Picture;
    picture.name = u"Picture1"_s;
    picture.rect = QRectF(1, 1, 39, 31);
    // Takes the symbol as scaled for the window, which is at most 154 by 154 pixels, not the
    // original from MainParts.
    picture.setImage(imgBarcode->pixmap().toImage());
    labels::LabelObject ean;
    ean.kind = labels::LabelObjectKind::Barcode;
    ean.name = u"BarCode1"_s;
    ean.barcodeType = labels::LabelBarcodeType::Ean13;
    ean.rect = QRectF(152, 1, 40, 25);
    ean.wideBarRatio = 3;
    ean.zoom = 1.2;
    ean.text = edEanT->text();
    page.objects = {memo, picture, ean};

    labels::LabelReport frxReport1(u"frxReport1"_s, page);
    frxReport1.recordCount = 1;
    const QString text = reKod->toPlainText();
    // The text is captured by value, so the report does not depend on reKod afterwards. Any field
    // other than TextRE gets an empty string.
    frxReport1.value = [text](const QString& field, int) { return field == u"TextRE"_s ? text : QString(); };
    frxReport1.showReport(this);
}

void TInfoKM::SpeedButton2Click()
{
    close();
}

void TInfoKM::SpeedButton3Click()
{
    // An empty name means no file was chosen, and nothing is written.
    QString file = platform::prompt().saveFile(QString(), u"Текстовые файлы (*.txt)|*.txt"_s);
    if (file.isEmpty())
        return;
    // The extension is added only when the name lacks it.
    if (!file.endsWith(u".txt"_s, Qt::CaseInsensitive))
        file += u".txt"_s;
    QFile out(file);
    // Truncate drops the old content of an existing file, so a shorter report leaves no remains of
    // a longer one.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        platform::prompt().showMessage(u"Ошибка создания файла"_s);
        return;
    }
    // toPlainText separates lines with a bare \n; each becomes \r\n before the conversion to
    // bytes. The file is opened without the Text flag, so Qt does not translate line ends a second
    // time.
    out.write(platform::toCp1251(reKod->toPlainText().replace(u'\n', u"\r\n"_s)));
    out.close();
    platform::prompt().messageDlg(u"Информация успешно записана в файл  "_s + file,
                                  platform::MsgType::Information, platform::Button::OK);
}
