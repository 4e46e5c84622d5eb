/*
 * Builds a tab page for re-marking, keeps its fields and its grid of previous codes consistent,
 * and turns them into a document that is either sent or saved to a file. buildRemarkTab has to run
 * first, since it creates the widgets the other methods use; applyRemarkGroup then adapts them to
 * a product group. Both command buttons go through CheckRemark, which copies the fields, runs the
 * checks with RemarkCheckHost as their way back into the tab, and returns the values to build
 * from. The rows combine two grids: sgKod, which this tab does not create, and sgOldKod, filled by
 * scanning, typing or a file.
 */
#include "documents/RemarkTab.h"

#include "common/ExchangeLog.h"
#include "common/GroupForms.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "documents/DocumentsSettings.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QAbstractItemDelegate>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;
namespace Keys = DocumentsSettings;

namespace {

const QString kOptional = u"Предыдущий код (не обязательно)"_s;
const QString kRequired = u"Предыдущий код (ОБЯЗАТЕЛЬНО!)"_s;

// The TN VED directory of the group chosen in the group list.
bool tnvedInDirectory(const QString& caption, const QString& code)
{
    // The row found here also indexes groupSlots, so the two tables have to keep the same order. A
    // negative row must leave before the cast: -1 as size_t would be a huge index.
    const int row = GroupTables::indexOf(caption, true);
    if (row < 0)
        return false;
    const GroupForms::TnVedPicker* picker = GroupForms::groupSlots[size_t(row)].picker;
    // A group without a picker counts as not knowing the code.
    return picker && GroupTables::CheckTNVED(picker->nodeTexts(), code);
}

// Lets the checks in Remark::CheckRemark call back into the tab. It holds a plain reference and so
// must not outlive the tab; TRemarkTab::CheckRemark creates it on the stack for one run.
class RemarkCheckHost : public Remark::CheckHost
{
public:
    explicit RemarkCheckHost(TRemarkTab& tab) : m_tab(tab) {}
    bool tnvedKnown(const QString& code) override
    {
        return tnvedInDirectory(m_tab.cbGrupp->currentText(), code);
    }
    bool checkCodes(std::vector<Remark::Row>& rows) override
    {
        platform::pumpEvents();
        m_tab.btnCheckClick();
        platform::pumpEvents();
        // remarkRows reads column 16, which exists from 17 columns on (indexes 0 to 16). With
        // fewer columns the call fails and rows stays as it was.
        if (m_tab.sgKod->ColCount() <= 16)
            return false;
        // The caller's rows were copied before btnCheckClick ran, so they are read again to pick
        // up what it wrote to the grid.
        rows = m_tab.remarkRows();
        return true;
    }

private:
    TRemarkTab& m_tab;
};

// The Enter key of the old-code grid, whether it ends the editing of a cell (a
// scanner types the code into the cell's editor) or comes while no cell is edited.
class OldKodEnter : public QObject
{
public:
    // The grid is the parent, so this object is deleted with it and needs no other owner. The
    // callback is wrapped once and serves both ways an Enter can arrive.
    OldKodEnter(platform::StringGrid* grid, std::function<void()> enter)
        : QObject(grid), m_enter(platform::guarded(std::move(enter)))
    {
        grid->installEventFilter(this);
        // Enter in a cell's editor submits it; Tab, Escape and leaving the cell do not.
        QObject::connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                         platform::guarded([this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                             if (hint == QAbstractItemDelegate::SubmitModelCache)
                                 m_enter();
                         }));
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // An open cell editor's Enter never gets here: the delegate takes it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_enter();
                // The key is consumed, so the grid does not handle the same Enter a second time.
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_enter;
};

QPushButton* toolButton(const char* name, const QString& caption, const QString& hint)
{
    QPushButton* b = button(nullptr, name, caption);
    b->setToolTip(hint);
    b->setFixedWidth(28);
    return b;
}

} // namespace

// Creates and fills the widgets first and connects the signals at the end, so the starting values
// set here do not run the handlers.
void TRemarkTab::buildRemarkTab(QTabWidget* pages)
{
    tsRemark = tab(pages, "tsRemark", u"Перемаркировка"_s);
    auto* v = new QVBoxLayout(tsRemark);
    cbReasonRemark = list(nullptr, "cbReasonRemark", GroupTables::baseReasonRemark());
    DateRemark = date(nullptr, "DateRemark");
    DateRemark->setToolTip(u"Дата проведения перемаркировки"_s);
    DateRemark->setDate(QDate::currentDate());
    v->addWidget(panel(tsRemark, "pReasonRemark",
                       {new QLabel(u"Причина:"_s), cbReasonRemark, new QLabel(u"Дата:"_s), DateRemark}));

    edTnVedRemark = edit(nullptr, "edTnVedRemark");
    edTnVedRemark->setMaxLength(10);
    edTnVedRemark->setFixedWidth(110);
    edTnVedRemark->setToolTip(u"Код ТН ВЭД ЕАЭС (10 знаков)"_s);
    sbTnVedRemafk = tnVedButton(nullptr, "sbTnVedRemafk", u"Открыть справочник ТН ВЭД ЕАЭС"_s);
    cbTnTab = check(nullptr, "cbTnTab", u"Заполнять из карточек"_s);
    v->addWidget(
        panel(tsRemark, "pTnVedRemark", {new QLabel(u"ТН ВЭД:"_s), edTnVedRemark, sbTnVedRemafk, cbTnTab}));

    cbSertDoc = check(nullptr, "cbSertDoc", u"Разрешительные  документы"_s);
    cbSertDoc->setToolTip(u"Заполнение не обязательно, но желательно"_s);
    cbVidSert = list(nullptr, "cbVidSert", GroupTables::basePermits());
    cbVidSert->setCurrentIndex(1);
    edSgrRemark = edit(nullptr, "edSgrRemark");
    edSgrRemark->setFixedWidth(137);
    lbSgrRemark = new QLabel(u"Дата:"_s);
    lbSgrRemark->setObjectName(u"lbSgrRemark"_s);
    dtpSgrRemark = date(nullptr, "dtpSgrRemark");
    dtpSgrRemark->setToolTip(u"Дата выдачи"_s);
    dtpSgrRemark->setDate(QDate::currentDate());
    pSertDoc =
        panel(tsRemark, "pSertDoc",
              {new QLabel(u"Вид:"_s), cbVidSert, new QLabel(u"№"_s), edSgrRemark, lbSgrRemark, dtpSgrRemark});
    v->addWidget(panel(tsRemark, "pSertRemark", {cbSertDoc, pSertDoc}));

    sbOpenRem = toolButton("sbOpenRem", u"…"_s, u"Открыть файл со списываемыми кодами"_s);
    sbClearRem = toolButton("sbClearRem", u"×"_s, u"Очистить таблицу"_s);
    sbAddRem = toolButton("sbAddRem", u"+"_s, u"Добавить строку в таблицу"_s);
    sbDelRem = toolButton("sbDelRem", u"−"_s, u"Удалить строку из таблицы"_s);
    v->addWidget(panel(tsRemark, "pOldKodTools", {sbOpenRem, sbClearRem, sbAddRem, sbDelRem}));
    sgOldKod = new platform::StringGrid(tsRemark);
    sgOldKod->setObjectName(u"sgOldKod"_s);
    // Row 0 is the title and column 0 the row number, so the code with number n lies in row n. The
    // grid keeps at least these two rows: deleting the last code or clearing the table empties row
    // 1 and leaves it in place.
    sgOldKod->setColCount(2);
    sgOldKod->setRowCount(2);
    sgOldKod->setFixedRows(1);
    sgOldKod->setFixedCols(1);
    sgOldKod->setEditable(true);
    sgOldKod->setCells(0, 0, u"№"_s);
    sgOldKod->setCells(1, 0, kOptional);
    sgOldKod->setCells(0, 1, u"1"_s);
    sgOldKod->setColWidths(0, 30);
    sgOldKod->setColWidths(1, 406);
    // sgOldKodDrawCell: the title row navy, bold and centred, the numbers right-aligned,
    // the codes left-aligned; the selected row takes the highlight colours of the view.
    sgOldKod->setCellStyle([](int col, int row, int role) -> QVariant {
        if (row == 0) {
            if (role == Qt::ForegroundRole)
                return QColor(Qt::darkBlue);
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignCenter);
            return {};
        }
        if (role == Qt::TextAlignmentRole)
            return int((col == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    });
    v->addWidget(sgOldKod, 1);

    // Without direct exchange its file button is the widest, 540 pixels.
    const CommandRow r = commandRow(tsRemark, "sbRemarkXML", u"Создать файл для перемаркировки"_s, "cbRemark",
                                    255, 256, 174, 540);
    sbRemarkXML = r.file;
    cbRemark = r.send;
    appendToTab(tsRemark, r.row);

    // The handlers take no arguments, so they read the widgets' current state and can also be
    // called by hand. The main form is the context object: the connections end when it is
    // destroyed.
    const auto on = [this](auto* sender, auto signal, void (TRemarkTab::*handler)()) {
        QObject::connect(sender, signal, mainForm(), platform::guarded(this, handler));
    };
    on(cbSertDoc, &QCheckBox::toggled, &TRemarkTab::cbSertDocClick);
    on(cbReasonRemark, qOverload<int>(&QComboBox::currentIndexChanged), &TRemarkTab::cbReasonRemarkChange);
    on(cbTnTab, &QCheckBox::toggled, &TRemarkTab::cbTnTabClick);
    on(cbVidSert, qOverload<int>(&QComboBox::currentIndexChanged), &TRemarkTab::cbVidSertSelect);
    on(sbOpenRem, &QPushButton::clicked, &TRemarkTab::sbOpenRemClick);
    on(sbClearRem, &QPushButton::clicked, &TRemarkTab::sbClearRemClick);
    on(sbAddRem, &QPushButton::clicked, &TRemarkTab::sbAddRemClick);
    on(sbDelRem, &QPushButton::clicked, &TRemarkTab::sbDelRemClick);
    on(sbRemarkXML, &QPushButton::clicked, &TRemarkTab::sbRemarkXMLClick);
    on(cbRemark, &QPushButton::clicked, &TRemarkTab::cbRemarkClick);
    platform::routeTypedKeys(edTnVedRemark, [this](QChar& key) { edTnVedRemarkKeyPress(key); });
    new OldKodEnter(sgOldKod, [this] { sgOldKodKeyPress(); });
    // The toggled signal has not reached the handler yet, so the permit panel is matched to its
    // box by hand.
    cbSertDocClick();
}

// Restores the common state first and then applies the group's differences, so a switch hidden for
// the previous group comes back. Shoes::KodTG must already hold the new group, because
// cbReasonRemarkChange reads it for the title of the old-code column.
void TRemarkTab::applyRemarkGroup(const GroupTables::Layout& g)
{
    // The base state.
    setTabShown(tsRemark, true);
    m_requiresOldCode = g.remarkRequiresOldCode;
    cbSertDoc->show();
    cbSertDocClick();
    setList(cbVidSert, GroupTables::permitsOf(g), 1);
    // mid(0, 2) keeps the first two reasons and mid(0, -1) the whole list. Cutting from the end
    // keeps the positions stable, which matters because cbReasonRemarkChange and remarkFields work
    // with the index and not the text.
    setList(cbReasonRemark, GroupTables::baseReasonRemark().mid(0, g.remarkFirstTwo ? 2 : -1), 0);

    // The group's changes.
    if (g.remarkRequiresOldCode) {
        // Hiding does not clear the tick, so remarkFields tests both before it reports a permit
        // document.
        cbSertDoc->hide();
        pSertDoc->hide();
    }
    // Called directly, since the title has to follow the new m_requiresOldCode even when the index
    // of the reason stays the same and no signal comes.
    cbReasonRemarkChange();
}

void TRemarkTab::cbSertDocClick()
{
    pSertDoc->setVisible(cbSertDoc->isChecked());
}

void TRemarkTab::cbReasonRemarkChange()
{
    // One of three conditions is enough: the second reason of the list, the group bio, or the
    // group's own flag. The result changes the column title here and nothing else.
    const bool required =
        cbReasonRemark->currentIndex() == 1 || Shoes::KodTG == u"bio"_s || m_requiresOldCode;
    sgOldKod->setCells(1, 0, required ? kRequired : kOptional);
}

void TRemarkTab::cbTnTabClick()
{
    if (cbTnTab->isChecked()) {
        // The field is emptied as well as hidden, so that a code typed earlier does not reach
        // remarkFields while the codes are to come from the cards. Unticking shows it again,
        // empty.
        edTnVedRemark->clear();
        edTnVedRemark->hide();
        sbTnVedRemafk->hide();
        sgKod->setFocus();
    } else {
        edTnVedRemark->show();
        sbTnVedRemafk->show();
        edTnVedRemark->setFocus();
    }
}

void TRemarkTab::edTnVedRemarkKeyPress(QChar& key)
{
    // A character that is not accepted is replaced by a null one through the reference.
    if (!platform::isDigitBackspaceOrCopyPaste(key))
        key = QChar();
    // A description chosen in the picker no longer applies.
    edTnVedRemark->setToolTip(QString());
}

void TRemarkTab::cbVidSertSelect()
{
    // Compared by text, because the list of kinds is replaced per group and a position could mean
    // another kind. For a registration certificate the date is hidden and the number field grows
    // from 137 to 289 pixels; remarkFields still passes the hidden date on together with the kind.
    const bool registration = cbVidSert->currentText() == u"Свидетельство о гос. регистрации"_s;
    lbSgrRemark->setVisible(!registration);
    dtpSgrRemark->setVisible(!registration);
    edSgrRemark->setFixedWidth(registration ? 289 : 137);
}

// ---------------------------------------------------------------------------
// The old-code grid

void TRemarkTab::renumberOldKod()
{
    for (int r = 1; r < sgOldKod->RowCount(); ++r)
        sgOldKod->setCells(0, r, QString::number(r));
}

// Takes the code entered in the current row, cuts it to its stored form and moves to the next row,
// so codes can be scanned one after another. Scanning into row 1 of a grid with 2 rows gives 3
// rows and puts the cursor into row 2. In the middle of the list the new row is still added at the
// end, and the cursor goes to the existing next row.
void TRemarkTab::sgOldKodKeyPress()
{
    const int row = sgOldKod->Row();
    if (row < 1)
        return;
    const QString code = Remark::cutScanned(sgOldKod->Cells(1, row));
    // A scanner types like a keyboard, so under a Russian layout its Latin letters arrive as
    // Russian ones. The cell is emptied and the cursor stays, ready for the same code to be
    // scanned again.
    if (Remark::hasRusLetter(code)) {
        platform::prompt().showMessage(
            u"В считанном коде присутствуют русские символы. Переключите раскладку клавиатуры"_s);
        sgOldKod->setCells(1, row, QString());
        return;
    }
    sgOldKod->setCells(1, row, code);
    // The row is added before the cursor moves, because after the last row there would be nothing
    // to move to.
    sbAddRemClick();
    sgOldKod->setRow(row + 1);
    sgOldKod->setCol(1);
}

void TRemarkTab::sbAddRemClick()
{
    sgOldKod->setRowCount(sgOldKod->RowCount() + 1);
    renumberOldKod();
}

void TRemarkTab::sbDelRemClick()
{
    const int row = sgOldKod->Row();
    // The last data row is emptied and not removed, because the grid needs one row to type into. A
    // current row of 0 matches neither branch and deletes nothing.
    if (row == 1 && sgOldKod->RowCount() == 2)
        sgOldKod->setCells(1, 1, QString());
    else if (row >= 1)
        DeleteARow(sgOldKod, row);
    // The numbers are cell text and move with their rows: deleting row 2 of 1, 2, 3 leaves 1, 3,
    // which becomes 1, 2 here.
    renumberOldKod();
}

void TRemarkTab::sbClearRemClick()
{
    sgOldKod->beginUpdate();
    // Shrinking to two rows alone would leave the old code in row 1, so the cells are emptied too.
    for (int r = 1; r < sgOldKod->RowCount(); ++r)
        for (int c = 0; c < sgOldKod->ColCount(); ++c)
            sgOldKod->setCells(c, r, QString());
    sgOldKod->setRowCount(2);
    sgOldKod->setCells(0, 1, u"1"_s);
    sgOldKod->endUpdate();
}

void TRemarkTab::sbOpenRemClick()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString name =
        platform::prompt().openFile(u"Файл с кодами маркировки"_s,
                                    u"Файлы из Честного знака (*.csv)|*.csv| Текстовые файлы (*.txt)|*.txt"_s,
                                    AppSettings::read(ini, Keys::PathRemark));
    if (name.isEmpty())
        return;
    // The folder is remembered as soon as a file is chosen, even if reading it fails afterwards.
    AppSettings::write(ini, Keys::PathRemark, QFileInfo(name).absolutePath());
    // The import replaces the table and does not add to it. As the table is cleared before the
    // file is opened, a file that cannot be read, or yields no codes, leaves one blank row.
    sbClearRemClick();
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly) || file.size() > Remark::kMaxOldCodeFile) {
        platform::prompt().showMessage(u"Не удалось открыть файл с кодами маркировки"_s);
        return;
    }
    // The read is capped as well, so a file that grows after the size check still cannot exceed
    // the limit.
    const QStringList codes = Remark::oldCodesOfFile(file.read(Remark::kMaxOldCodeFile), Shoes::KodTG);
    if (codes.isEmpty())
        return;
    sgOldKod->beginUpdate();
    // The title needs one row more than there are codes: 3 codes take 4 rows, and the code at
    // index i goes to row i + 1.
    sgOldKod->setRowCount(int(codes.size()) + 1);
    for (int i = 0; i < codes.size(); ++i) {
        sgOldKod->setCells(0, i + 1, QString::number(i + 1));
        sgOldKod->setCells(1, i + 1, codes[i]);
    }
    sgOldKod->endUpdate();
}

// ---------------------------------------------------------------------------
// Values, checks, the document and the file

Remark::Fields TRemarkTab::remarkFields() const
{
    // The texts are copied as they stand in the widgets, untrimmed; CheckRemark trims the TN VED
    // once the checks have passed.
    Remark::Fields f;
    f.inn = INN_CZ->text();
    f.group = Shoes::KodTG;
    f.date = DateRemark->date();
    f.reason = cbReasonRemark->currentIndex();
    f.tnvedFromCards = cbTnTab->isChecked();
    f.tnved = edTnVedRemark->text();
    // A permit document is given only while its switch is offered and ticked.
    f.sert = cbSertDoc->isChecked() && !cbSertDoc->isHidden();
    f.sertKind = cbVidSert->currentIndex();
    f.sertKindText = cbVidSert->currentText();
    f.sertNumber = edSgrRemark->text();
    f.sertDate = dtpSgrRemark->date();
    return f;
}

std::vector<Remark::Row> TRemarkTab::remarkRows() const
{
    std::vector<Remark::Row> rows;
    const int n = sgKod->RowCount();
    rows.reserve(size_t(n));
    // Pairs the grids by position. sgKod is read from row 0 while sgOldKod starts with a title, so
    // code row r belongs to old-code row r + 1. With 3 rows in sgOldKod, code rows 0 and 1 get an
    // old code and row 2 gets an empty one. Old codes beyond the last code row are not taken over.
    for (int r = 0; r < n; ++r)
        rows.push_back({sgKod->Cells(1, r),
                        r + 1 < sgOldKod->RowCount() ? sgOldKod->Cells(1, r + 1) : QString(),
                        sgKod->Cells(3, r), sgKod->Cells(8, r), sgKod->Cells(16, r)});
    return rows;
}

// Runs the checks on copies of the fields and rows and brings the outcome back to the tab: a
// changed TN VED, the focus and the highlight of a field. On an empty result the callers stop
// without a message of their own.
std::optional<Remark::Fields> TRemarkTab::CheckRemark()
{
    Remark::Fields f = remarkFields();
    std::vector<Remark::Row> rows = remarkRows();
    RemarkCheckHost host(*this);
    // The counts are passed as the grids report them, so the one of sgOldKod includes its title
    // row.
    const Remark::CheckResult r = Remark::CheckRemark(f, rows, sgKod->RowCount(), sgOldKod->RowCount(), host);
    // The edit is updated when its text differs from the checked value, but not while the codes
    // come from the cards, when it is hidden.
    if (edTnVedRemark->text() != f.tnved && !f.tnvedFromCards)
        edTnVedRemark->setText(f.tnved);
    QWidget* field = nullptr;
    // Results that name neither of these two fields leave the focus where it is.
    if (r.focus == Remark::Field::INN_CZ)
        field = INN_CZ;
    else if (r.focus == Remark::Field::edTnVedRemark)
        field = edTnVedRemark;
    if (field) {
        if (r.pale)
            Shoes::PaintRequired(field, true);
        field->setFocus();
    }
    if (!r.ok)
        return std::nullopt;
    // Trimmed after the edit was updated, so surrounding spaces leave the document but not the
    // text on the screen.
    f.tnved = f.tnved.trimmed();
    return f;
}

void TRemarkTab::cbRemarkClick()
{
    const std::optional<Remark::Fields> f = CheckRemark();
    if (!f)
        return;
    // The rows are read from the grids again, because the code check may have changed them since
    // CheckRemark took its copy. The document is built before the question appears, and a refusal
    // drops it unsent.
    const QByteArray document = Remark::JsonRemark(*f, remarkRows());
    if (!platform::prompt().confirmCenter(u"Вы уверены, что хотите отправить документ в ГИС МТ?"_s,
                                          platform::MsgType::Warning))
        return;
    platform::pumpEvents();
    DocSubmission::CreateDocTrueApi({.document = document,
                                     .type = u"LK_REMARK"_s,
                                     .group = Shoes::KodTG,
                                     .token = Shoes::TokenCRPT,
                                     .signer = SUZ_Unit::ChosenSigner(),
                                     .log = SUZ_Unit::LogEnabled()});
}

void TRemarkTab::sbRemarkXMLClick()
{
    const std::optional<Remark::Fields> f = CheckRemark();
    if (!f)
        return;
    // The suggested name carries the INN and today's date, not the re-marking date set on the tab.
    const QString chosen = platform::prompt().saveFile(u"Сохранение файла для документа \"перемаркировка\""_s,
                                                       u"Файл для загрузки в ЧЗ (*.xml)|*.xml"_s, QString(),
                                                       u"Перемаркировка ИНН "_s + INN_CZ->text() + u"_"_s +
                                                           QDate::currentDate().toString(u"dd.MM.yyyy"_s));
    if (chosen.isEmpty())
        return;
    // The dialog may have added the extension already.
    const QString name = platform::withExtension(chosen, u".xml"_s);
    const QByteArray text = Remark::RemarkXml(*f, remarkRows());
    // The error text is handed to the writer, so a failure ends here without the success message.
    if (!DocumentTabKit::writeDocumentFile(name, text, u"Ошибка создания файла"_s))
        return;
    platform::prompt().showMessage(u"Документ перемаркировки успешно записан в файл  "_s + chosen);
}
