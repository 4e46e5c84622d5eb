/*
 * Shows one operator document as a table or as raw text and offers the commands that fit it. The
 * text is set first; FormShow then has Doc_info::build turn it into a View and copies that into
 * the widgets. The commands work from what was shown: the hidden labels give the number and type,
 * the grid gives the codes, and the kept View gives the rest. From there codes move to the main
 * window's grid, or an acceptance or a cancellation is submitted.
 */
#include "documents/frmDoc_info.h"

#include "common/CodeGridKind.h"
#include "common/ExchangeLog.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "operator/SUZ_Form.h"
#include "platform/FormPlacement.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/TextWidth.h"
#include "platform/Widgets.h"

#include <QBoxLayout>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

using namespace Qt::StringLiterals;
using platform::controls::button;

// Null until the window is created, so code that uses it has to test it.
TfrmDoc_info* frmDoc_info = nullptr;

namespace {

const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);

QLabel* label(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = platform::make<QLabel>(parent, name);
    l->setText(text);
    return l;
}

// Starts from the widget's own palette, so its other colours stay. Labels draw with WindowText and
// edit fields with Text, hence both roles.
void colour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

} // namespace

// Creates every widget once, whatever the document; FormShow decides at each showing which panels
// are seen and what they say.
TfrmDoc_info::TfrmDoc_info(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"frmDoc_info"_s);
    setCaption(u"Информация о документе"_s);
    resize(1000, 700);
    auto* v = new QVBoxLayout(this);

    pHeader = platform::make<QWidget>(this, "pHeader");
    auto* header = new QVBoxLayout(pHeader);
    header->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout();
    Label1 = label(pHeader, "Label1");
    colour(Label1, kMaroon);
    SpeedButton2 = button(pHeader, "SpeedButton2", QString());
    // No caption: a picture says what the switch is for.
    SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    SpeedButton2->setFixedSize(28, 25);
    SpeedButton2->setToolTip(u"Таблица / JSON"_s);
    top->addWidget(Label1, 1);
    top->addWidget(SpeedButton2);
    header->addLayout(top);
    Edit1 = platform::make<QLineEdit>(pHeader, "Edit1");
    Edit1->setFrame(false);
    Edit1->setReadOnly(true);
    {
        QFont f = Edit1->font();
        f.setBold(true);
        Edit1->setFont(f);
        QPalette p = Edit1->palette();
        // With the window's colour behind it and no frame the field looks like a label, yet its
        // text can still be selected and copied.
        p.setColor(QPalette::Base, p.color(QPalette::Window));
        p.setColor(QPalette::Text, kNavy);
        Edit1->setPalette(p);
    }
    header->addWidget(Edit1);
    Label4 = label(pHeader, "Label4");
    Label5 = label(pHeader, "Label5");
    header->addWidget(Label4);
    header->addWidget(Label5);
    lbNumberDok = label(pHeader, "lbNumberDok");
    lbNameDoc = label(pHeader, "lbNameDoc");
    lbStatus = label(pHeader, "lbStatus");
    // Never shown: they carry the document's values from FormShow to the commands, which read the
    // number and the type back from here.
    for (QLabel* l : {lbNumberDok, lbNameDoc, lbStatus})
        l->hide();
    Panel5 = platform::make<QWidget>(pHeader, "Panel5");
    auto* p5 = new QHBoxLayout(Panel5);
    p5->setContentsMargins(0, 0, 0, 0);
    Label6 = label(Panel5, "Label6", Doc_info::kKituCaption);
    edKITU = platform::make<QLineEdit>(Panel5, "edKITU");
    edKITU->setReadOnly(true);
    p5->addWidget(Label6);
    p5->addWidget(edKITU, 1);
    header->addWidget(Panel5);
    pKKT = platform::make<QWidget>(pHeader, "pKKT");
    auto* kkt = new QVBoxLayout(pKKT);
    kkt->setContentsMargins(0, 0, 0, 0);
    mKKT = platform::make<QPlainTextEdit>(pKKT, "mKKT");
    mKKT->setReadOnly(true);
    kkt->addWidget(mKKT);
    header->addWidget(pKKT, 1);
    v->addWidget(pHeader);

    sgKode = platform::make<platform::StringGrid>(this, "sgKode");
    sgKode->setSelectionBehavior(QAbstractItemView::SelectRows);
    // sgKodeDrawCell: titles navy and centred, numbers navy, the rest at the left.
    sgKode->setCellStyle([](int col, int row, int role) -> QVariant {
        if (role == Qt::ForegroundRole && (row == 0 || col == 0))
            return kNavy;
        if (role == Qt::TextAlignmentRole)
            return int((row == 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    });
    v->addWidget(sgKode, 1);
    reDoc = platform::make<QPlainTextEdit>(this, "reDoc");
    reDoc->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(reDoc, 1);

    auto* bottom = new QHBoxLayout();
    sbSaveKode = button(this, "sbSaveKode", Doc_info::kMoveCaption);
    bottom->addWidget(sbSaveKode);
    pKode = platform::make<QWidget>(this, "pKode");
    auto* kode = new QHBoxLayout(pKode);
    kode->setContentsMargins(0, 0, 0, 0);
    rgNewOld = platform::make<QGroupBox>(pKode, "rgNewOld");
    auto* radios = new QHBoxLayout(rgNewOld);
    // The captions come from the View at each showing. The index matters to sbSaveKodeClick: item
    // 0 moves the codes of column 1, item 1 those of column 2.
    for (int i = 0; i < 2; ++i) {
        rgNewOldItems[i] = new QRadioButton(rgNewOld);
        radios->addWidget(rgNewOldItems[i]);
    }
    kode->addWidget(rgNewOld);
    bottom->addWidget(pKode);
    pSign = platform::make<QWidget>(this, "pSign");
    auto* sign = new QHBoxLayout(pSign);
    sign->setContentsMargins(0, 0, 0, 0);
    SpeedButton3 = button(pSign, "SpeedButton3", u"Принять поставку"_s);
    sign->addWidget(SpeedButton3);
    bottom->addWidget(pSign);
    pVozvrat = platform::make<QWidget>(this, "pVozvrat");
    auto* vozvrat = new QHBoxLayout(pVozvrat);
    vozvrat->setContentsMargins(0, 0, 0, 0);
    sbReturn = button(pVozvrat, "sbReturn", u"Отменить вывод"_s);
    vozvrat->addWidget(sbReturn);
    bottom->addWidget(pVozvrat);
    bottom->addStretch(1);
    pClose = platform::make<QWidget>(this, "pClose");
    auto* close = new QHBoxLayout(pClose);
    close->setContentsMargins(0, 0, 0, 0);
    SpeedButton1 = button(pClose, "SpeedButton1", u"Закрыть окно"_s);
    close->addWidget(SpeedButton1);
    bottom->addWidget(pClose);
    v->addLayout(bottom);

    const auto on = [this](QPushButton* b, void (TfrmDoc_info::*handler)()) {
        connect(b, &QPushButton::clicked, this, platform::guarded(this, handler));
    };
    on(sbSaveKode, &TfrmDoc_info::sbSaveKodeClick);
    on(SpeedButton3, &TfrmDoc_info::SpeedButton3Click);
    on(sbReturn, &TfrmDoc_info::sbReturnClick);
    on(SpeedButton1, &TfrmDoc_info::SpeedButton1Click);
    on(SpeedButton2, &TfrmDoc_info::SpeedButton2Click);
    connect(reDoc, &QWidget::customContextMenuRequested, this,
            platform::guarded([this](const QPoint& at) { reDocMenu(at); }));
}

void TfrmDoc_info::reDocMenu(const QPoint& at)
{
    QMenu menu(reDoc);
    QAction* all = menu.addAction(u"Выделить все"_s);
    QAction* copy = menu.addAction(u"Копировать"_s);
    QAction* save = menu.addAction(u"Сохранить"_s);
    // exec gives null when the menu is dismissed, which matches none of the actions. The actions
    // belong to the menu and go with it on return.
    QAction* chosen = menu.exec(reDoc->mapToGlobal(at));
    if (chosen == all)
        reDoc->selectAll();
    else if (chosen == copy)
        reDoc->copy();
    else if (chosen == save)
        FileSaveAs1Accept();
}

// Leaves a single empty cell without fixed lines or grid lines, so nothing of the previous
// document stays in the table. FormShow turns the grid lines on again once a table is filled.
void TfrmDoc_info::ClearSgKode()
{
    sgKode->clear();
    sgKode->setFixedRows(0);
    sgKode->setFixedCols(0);
    sgKode->setRowCount(1);
    sgKode->setColCount(1);
    sgKode->setShowGrid(false);
}

void TfrmDoc_info::AutoSizeCol(int col)
{
    const int widest = platform::widestAdvance(sgKode->Cols(col), sgKode->font());
    // The widest text, a pixel for the grid line and 20 of margin: a text of 100 gives 121. A
    // widest text of 0 gives 21, below the limit of 22, so the column gets -1 instead.
    const int width = widest + (sgKode->showGrid() ? 1 : 0) + 20;
    sgKode->setColWidths(col, width < 22 ? -1 : width);
}

// Keeps the text without filling the raw view, which waits until it is first needed. The flag has
// to be reset with the text, or documentText would go on reading the emptied view.
void TfrmDoc_info::setDocumentText(const QString& text)
{
    m_text = text;
    m_rawFilled = false;
    reDoc->clear();
}

QString TfrmDoc_info::documentText() const
{
    // The raw view can be edited, so once it is filled it holds the current text, and saving
    // writes the user's changes.
    return m_rawFilled ? reDoc->toPlainText() : m_text;
}

void TfrmDoc_info::fillRawView()
{
    // A second fill would overwrite what the user has typed since the first.
    if (m_rawFilled)
        return;
    reDoc->setPlainText(m_text);
    m_rawFilled = true;
}

void TfrmDoc_info::showRaw()
{
    sgKode->hide();
    fillRawView();
    reDoc->show();
}

// Resets the widgets first and applies the View after, so that no panel, caption or colour of the
// last document remains. Expects the text to be set already.
void TfrmDoc_info::FormShow()
{
    // The common part.
    pSign->hide();
    pKode->hide();
    pVozvrat->hide();
    if (SUZ_Form)
        platform::placeOverAtShow(*this, SUZ_Form->geometry());
    ClearSgKode();
    mKKT->clear();
    reDoc->hide();
    sgKode->show();
    rgNewOldItems[0]->setChecked(true);
    sbSaveKode->show();
    sbSaveKode->setEnabled(true);
    sbSaveKode->setText(Doc_info::kMoveCaption);
    Panel5->hide();
    pKKT->hide();
    Label5->clear();
    Label6->setText(Doc_info::kKituCaption);

    // The participant's INN comes from the main window; without that window the View is built with
    // an empty one.
    m_view = Doc_info::build(documentText(), MainParts ? MainParts->INN_CZ->text() : QString());
    // The View is kept as a member because SpeedButton3Click later needs its cross flag and tnved
    // list, which the table does not show.
    const Doc_info::View& v = m_view;
    Edit1->setText(v.edit1);
    lbNumberDok->setText(v.number);
    lbNameDoc->setText(v.typeCode);
    lbStatus->setText(v.status);
    Label1->setText(v.label1);
    Label4->setText(v.label4);
    colour(Label4, v.label4Green ? QColor(0, 128, 0) : QColor(Qt::red));
    Label5->setText(v.label5);
    colour(Label5, v.label5Maroon ? kMaroon : QColor(Qt::red));
    pHeader->setFixedHeight(v.headerHeight);
    pKKT->setFixedHeight(v.kktHeight);
    Panel5->setVisible(v.panel5);
    Label6->setText(v.label6);
    edKITU->setText(v.edKITU);
    pKKT->setVisible(v.pKKT);
    mKKT->setPlainText(v.memo.join(u'\n'));
    mKKT->moveCursor(QTextCursor::Start);
    pKode->setVisible(v.pKode);
    // value(i) gives an empty caption where the View has fewer than two.
    for (int i = 0; i < 2; ++i)
        rgNewOldItems[i]->setText(v.newOld.value(i));
    pSign->setVisible(v.pSign);
    pVozvrat->setVisible(v.pVozvrat);
    sbSaveKode->setText(v.saveCaption);
    sbSaveKode->setVisible(v.saveVisible);
    sbSaveKode->setEnabled(v.saveEnabled);

    // A document without a table ends here; its grid keeps the one empty cell from ClearSgKode.
    if (v.raw) {
        showRaw();
        return;
    }
    // A hidden table is filled all the same, since the commands read their rows from the grid.
    sgKode->setVisible(!v.tableHidden);
    sgKode->beginUpdate();
    sgKode->setColCount(v.colCount);
    // One row more than the data for the titles: 3 codes make 4 rows, with the codes in rows 1 to
    // 3.
    sgKode->setRowCount(int(v.rows.size()) + 1);
    sgKode->setRows(0, v.titles);
    for (size_t i = 0; i < v.rows.size(); ++i)
        sgKode->setRows(int(i) + 1, v.rows[i]);
    sgKode->endUpdate();
    // The title row and number column are fixed only when data rows follow; a table of titles
    // alone stays without fixed lines.
    if (sgKode->RowCount() > 1) {
        sgKode->setFixedRows(1);
        sgKode->setFixedCols(1);
    }
    // Has to come before the sizing, as AutoSizeCol adds a pixel when the grid lines are on.
    sgKode->setShowGrid(true);
    for (int c = 0; c < sgKode->ColCount(); ++c)
        AutoSizeCol(c);
    // A column without a positive width is left as it is; adding to it would bring it into view.
    if (v.widenColumn1 && sgKode->ColCount() > 1 && sgKode->ColWidths(1) > 0)
        sgKode->setColWidths(1, sgKode->ColWidths(1) + v.widenColumn1);
}

void TfrmDoc_info::SpeedButton1Click()
{
    close();
}

void TfrmDoc_info::SpeedButton2Click()
{
    // isHidden tells the widget's own state, whatever its parent's. The raw view is filled before
    // it is shown, and switching back and forth keeps the edits made in it.
    const bool table = !sgKode->isHidden();
    if (table)
        fillRawView();
    sgKode->setVisible(!table);
    reDoc->setVisible(table);
}

void TfrmDoc_info::sbSaveKodeClick()
{
    const QString type = lbNameDoc->text();
    const QString base = Doc_info::baseType(type);
    // For this type the same button cancels the document instead of moving codes, and the main
    // grid is left untouched.
    if (type == u"LK_GTIN_RECEIPT"_s) {
        if (MainParts)
            MainParts->LK_GTIN_RECEIPT_CANCEL(lbNumberDok->text());
        close();
        return;
    }
    const bool second = rgNewOldItems[1]->isChecked();
    // Column 2 holds the previous codes. This is tested before the main grid is cleared, so a
    // document with none of them costs the user nothing: the choice goes back to the first item
    // and the window stays open.
    if (base == u"LK_REMARK"_s && second) {
        bool any = false;
        for (int r = 1; r < sgKode->RowCount() && !any; ++r)
            any = !sgKode->Cells(2, r).isEmpty();
        if (!any) {
            platform::prompt().showMessage(u"В документе нет предыдущих кодов. Переносить не чего"_s);
            rgNewOldItems[0]->setChecked(true);
            return;
        }
    }
    if (!MainParts)
        return;
    TMainParts& main = *MainParts;
    platform::StringGrid* grid = main.sgKod;
    main.btnClearClick();
    CodeGridKind::hold(CodeGridKind::Kind::CZ);
    const bool receipt = type == u"RECEIPT"_s || type == u"RECEIPT_RETURN"_s;
    // The title row is not moved: 4 rows here give 3 there. A table of titles alone gives 0,
    // raised to 1, so the target keeps one row.
    const int moved = std::max(sgKode->RowCount() - 1, 1);
    const int source = second ? 2 : 1;
    grid->beginUpdate();
    // Column 2 is written below for receipts, so the grid needs at least three columns.
    if (grid->ColCount() < 3)
        grid->setColCount(3);
    grid->setRowCount(moved);
    grid->setShowGrid(true);
    for (int r = 1; r < sgKode->RowCount(); ++r) {
        // The main grid has no titles, so row 1 here becomes row 0 there. The chosen codes land in
        // column 1 whichever column they came from, which is where the write-off tab reads them.
        grid->setCells(0, r - 1, sgKode->Cells(0, r));
        grid->setCells(1, r - 1, sgKode->Cells(source, r));
        if (receipt)
            grid->setCells(2, r - 1, sgKode->Cells(2, r));
    }
    grid->endUpdate();
    main.CorrektColumn();
    if (base == u"SETS_AGGREGATION"_s && second) {
        int repeats = 0;
        main.SortKode(grid, 1, false, repeats);
    }
    main.refreshCommandState();
    // Both windows close, which brings the user back to the main window and the moved codes.
    close();
    if (SUZ_Form)
        SUZ_Form->close();
}

void TfrmDoc_info::SpeedButton3Click()
{
    std::vector<Doc_info::AcceptedProduct> products;
    // Without max an empty grid would give -1, which as size_t is a huge number to reserve.
    products.reserve(size_t(std::max(sgKode->RowCount() - 1, 0)));
    // The tnved list has no entry for the titles, so grid row 1 goes with its entry 0; a missing
    // entry gives an empty value.
    for (int r = 1; r < sgKode->RowCount(); ++r)
        products.push_back(
            {sgKode->Cells(1, r), sgKode->Cells(2, r), sgKode->Cells(3, r), m_view.tnved.value(r - 1)});
    const QByteArray doc =
        Doc_info::AcceptGoods(lbNumberDok->text(), m_view.cross, products, QDateTime::currentDateTimeUtc());
    DocSubmission::CreateDocTrueApi({.document = doc,
                                     .type = u"LP_ACCEPT_GOODS"_s,
                                     .group = Shoes::KodTG,
                                     .token = Shoes::TokenCRPT,
                                     .signer = SUZ_Unit::ChosenSigner(),
                                     .log = SUZ_Unit::LogEnabled()});
}

void TfrmDoc_info::sbReturnClick()
{
    // The INN is read from the main window at the click, not taken from the shown document.
    const QString inn = MainParts ? MainParts->INN_CZ->text() : QString();
    DocSubmission::CreateDocTrueApi({.document = Doc_info::ReceiptCancel(inn, lbNumberDok->text()),
                                     .type = u"LK_RECEIPT_CANCEL"_s,
                                     .group = Shoes::KodTG,
                                     .token = Shoes::TokenCRPT,
                                     .signer = SUZ_Unit::ChosenSigner(),
                                     .log = SUZ_Unit::LogEnabled()});
}

void TfrmDoc_info::FileSaveAs1Accept()
{
    const QString chosen = platform::prompt().saveFile(
        u"Сохранить"_s, u"Текстовый документ (*.json)|*.json"_s, QString(), u"Документ"_s);
    // An empty name means that the user cancelled, and nothing is written.
    if (chosen.isEmpty())
        return;
    const QString name = platform::withExtension(chosen, u".json"_s);
    const QByteArray bytes = Doc_info::savedText(documentText());
    DocumentTabKit::writeDocumentFile(name, bytes, u"Ошибка создания файла"_s);
}

void installDocumentViewer()
{
    // The window pointer is tested at each call and not at installation, so the hook may be set
    // before the window exists.
    SUZ_Unit::ShowDocument = [](const QString& text) {
        if (!frmDoc_info)
            return;
        // Must come before ShowModal, because FormShow builds the View from this text.
        frmDoc_info->setDocumentText(text);
        frmDoc_info->ShowModal();
    };
}
