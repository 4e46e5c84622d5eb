/*
 * Lays out the page for correcting attributes of known codes, adapts it to the product group, and
 * turns the entered values into one JSON document that is submitted to the operator. The permit
 * documents live in m_permits, and the grid sgSert is only a picture of them: handlers change the
 * table first, then call showPermits. On sending, a permit still in the entry fields joins the
 * table, the widgets are copied into a Fields value, and the checked copy is what the document is
 * built from. The codes come from the shared grid sgKod. buildCorrectionTab has to run before the
 * handlers and the group switch, which use its widgets.
 */
#include "documents/CorrectionTab.h"

#include "common/AppSettings.h"
#include "common/ExchangeLog.h"
#include "common/GroupForms.h"
#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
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

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;

namespace {

// Qt reads MM as the month and mm as minutes, so the case matters: 5 March 2024 becomes
// "05.03.2024", the form Permit::date expects.
const QString kShort = u"dd.MM.yyyy"_s;

// Lets the window-free check in Correction ask about things only the window knows. It holds a
// plain reference to the tab, so it must not outlive it; CheckKorr keeps one on the stack for a
// single call.
class CorrectionCheckHost : public Correction::CheckHost
{
public:
    explicit CorrectionCheckHost(TCorrectionTab& tab) : m_tab(tab) {}
    bool innValid() override { return Shoes::CheckInnUot(m_tab.INN_CZ); }
    // A code counts as unknown when the selected group has no row in GroupTables or its slot has
    // no picker, as there is then no directory to look it up in.
    bool tnvedKnown(const QString& code) override
    {
        const int row = GroupTables::indexOf(m_tab.cbGrupp->currentText(), true);
        if (row < 0)
            return false;
        // The slot is picked with the row number that GroupTables returned, so both tables must
        // keep their groups in the same order. The test for a negative row has to come first: -1
        // cast to size_t would index far outside the slots.
        const GroupForms::TnVedPicker* picker = GroupForms::groupSlots[size_t(row)].picker;
        return picker && GroupTables::CheckTNVED(picker->nodeTexts(), code);
    }

private:
    TCorrectionTab& m_tab;
};

} // namespace

// The order of the addRow calls is the order of the lines on the page. Signals are connected at
// the end, after the starting values are set, so filling the controls does not run the handlers.
void TCorrectionTab::buildCorrectionTab(QTabWidget* pages)
{
    tsKorrekt = tab(pages, "tsKorrekt", u"Корректировка"_s);
    // The permit table and its tools are taller than the tab area the grid leaves:
    // the page scrolls instead of squeezing them.
    auto* scroll = platform::make<QScrollArea>(tsKorrekt, "sbKorrekt");
    // Makes the page follow the width of the scroll area; otherwise it would stay at its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(tsKorrekt);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    QWidget* page = platform::make<QWidget>(nullptr, "pKorrekt");
    // The scroll area takes ownership of the page here, which is why the page is created without a
    // parent.
    scroll->setWidget(page);
    auto* f = new QFormLayout(page);

    cbTnvedKor = check(nullptr, "cbTnvedKor", u"ТН ВЭД"_s);
    edTnVedKorr = edit(nullptr, "edTnVedKorr");
    // The length cap works together with the key filter set at the end of this method: one limits
    // the code to ten characters, the other limits typing to digits.
    edTnVedKorr->setMaxLength(10);
    edTnVedKorr->setFixedWidth(110);
    edTnVedKorr->setToolTip(u"Код ТН ВЭД ЕАЭС"_s);
    sbSpravTNVed = tnVedButton(nullptr, "sbSpravTNVed", u"Выбрать код"_s);
    f->addRow(panel(page, "pTnVedKor", {cbTnvedKor, edTnVedKorr, sbSpravTNVed}));

    ckbTipEmicKor = check(nullptr, "ckbTipEmicKor", u"Эмиссия:"_s);
    cbTipEmisKor = list(nullptr, "cbTipEmisKor", {u"Произведен в РФ"_s, u"Ввезен в РФ"_s});
    cbTipEmisKor->setCurrentIndex(0);
    f->addRow(panel(page, "pEmisKor", {ckbTipEmicKor, cbTipEmisKor}));

    cbDatePrKor = check(nullptr, "cbDatePrKor", u"Дата производства"_s);
    dtpDatePrKor = date(nullptr, "dtpDatePrKor");
    dtpDatePrKor->setDate(QDate::currentDate());
    f->addRow(panel(page, "pDatePrKor", {cbDatePrKor, dtpDatePrKor}));

    cbSrokGodnKor = check(nullptr, "cbSrokGodnKor", u"Срок годности: "_s);
    dtpSrokGodnKor = date(nullptr, "dtpSrokGodnKor");
    dtpSrokGodnKor->setDate(QDate::currentDate());
    pSrokGodnKor = panel(page, "pSrokGodnKor", {cbSrokGodnKor, dtpSrokGodnKor});
    f->addRow(pSrokGodnKor);

    TntEdit1 = edit(nullptr, "TntEdit1");
    pVsdKor = panel(page, "pVsdKor", {new QLabel(u"Идентификатор ВСД:"_s), TntEdit1});
    pVsdKor->hide();
    f->addRow(pVsdKor);

    cbVidDocKorr = list(nullptr, "cbVidDocKorr", GroupTables::basePermits());
    // Preselects the second kind. applyCorrectionGroup passes the same index when it refills the
    // list, so a change of the default has to be made in both places.
    cbVidDocKorr->setCurrentIndex(1);
    edNameDokKorr = edit(nullptr, "edNameDokKorr");
    dtpDateSertKorr = date(nullptr, "dtpDateSertKorr");
    dtpDateSertKorr->setToolTip(u"Дата выдачи"_s);
    dtpDateSertKorr->setDate(QDate::currentDate());
    sbAddSert = button(nullptr, "sbAddSert", u"+"_s);
    sbAddSert->setToolTip(u"Добавить разрешительный документ к кодам"_s);
    sbAddSert->setFixedWidth(28);
    sbSearchRD = button(nullptr, "sbSearchRD", u"?"_s);
    sbSearchRD->setToolTip(u"Проверить наличия в базе ЧЗ"_s);
    sbSearchRD->setFixedWidth(28);
    // Two lines, so that the tab stays as narrow as the others.
    pDeclaration = platform::make<QWidget>(page, "pDeclaration");
    {
        auto* lines = new QVBoxLayout(pDeclaration);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->addWidget(
            panel(pDeclaration, "pDeclarationKind", {new QLabel(u"Разрешительный док.:"_s), cbVidDocKorr}));
        lines->addWidget(panel(pDeclaration, "pDeclarationNumber",
                               {new QLabel(u"Номер документа (РД):"_s), edNameDokKorr, new QLabel(u"Дата:"_s),
                                dtpDateSertKorr, sbAddSert, sbSearchRD}));
    }
    f->addRow(pDeclaration);

    sgSert = platform::make<platform::StringGrid>(nullptr, "sgSert");
    // Four columns match the four cells showPermits writes per row. A single row is also the state
    // it restores when the table is empty.
    sgSert->setColCount(4);
    sgSert->setRowCount(1);
    sgSert->setMinimumHeight(120);
    cbClearSgr = button(nullptr, "cbClearSgr", u"×"_s);
    cbClearSgr->setToolTip(u"Очистить таблицу"_s);
    cbClearSgr->setFixedWidth(28);
    sbDelSgr = button(nullptr, "sbDelSgr", u"−"_s);
    sbDelSgr->setToolTip(u"Удалить строку из таблицы"_s);
    sbDelSgr->setFixedWidth(28);
    pTabSert = platform::make<QWidget>(page, "pTabSert");
    {
        auto* h = new QHBoxLayout(pTabSert);
        h->setContentsMargins(0, 0, 0, 0);
        sgSert->setParent(pTabSert);
        h->addWidget(sgSert, 1);
        auto* tools = new QVBoxLayout();
        for (QPushButton* b : {cbClearSgr, sbDelSgr}) {
            b->setParent(pTabSert);
            tools->addWidget(b);
        }
        tools->addStretch(1);
        h->addLayout(tools);
    }
    pTabSert->hide();
    f->addRow(pTabSert);

    rgSert = platform::make<QGroupBox>(page, "rgSert");
    rgSert->setTitle(u"Действия с документами в таблице"_s);
    {
        auto* h = new QHBoxLayout(rgSert);
        // The index in rgSertItems is the value of Fields::permitOperation: 0 adds, 1 replaces.
        // Swapping the buttons would swap what is sent.
        rgSertItems[0] = new QRadioButton(u"Добавить к существующим"_s, rgSert);
        rgSertItems[1] = new QRadioButton(u"Заменить на новые"_s, rgSert);
        rgSertItems[0]->setChecked(true);
        for (QRadioButton* r : rgSertItems)
            h->addWidget(r);
        h->addStretch(1);
    }
    f->addRow(rgSert);

    cbCisChange = button(page, "cbCisChange", u"Отправить в ГИС МТ"_s);
    appendToTab(page, cbCisChange);

    // The handlers react only to a change of a box, so the hidden starting state of the controls
    // behind the boxes has to be set by hand.
    for (QWidget* w : {static_cast<QWidget*>(edTnVedKorr), static_cast<QWidget*>(sbSpravTNVed),
                       static_cast<QWidget*>(cbTipEmisKor), static_cast<QWidget*>(dtpDatePrKor),
                       static_cast<QWidget*>(dtpSrokGodnKor)})
        w->hide();

    // The main form is the context object, so Qt drops these connections when it is destroyed.
    // Handlers take no arguments and read the state they need from the widgets.
    const auto on = [this](auto* sender, auto signal, void (TCorrectionTab::*handler)()) {
        QObject::connect(sender, signal, mainForm(), platform::guarded(this, handler));
    };
    // The toggled signal also fires when code ticks a box, so the control's visibility follows
    // programmatic changes as well as clicks.
    on(cbTnvedKor, &QCheckBox::toggled, &TCorrectionTab::cbTnvedKorClick);
    on(ckbTipEmicKor, &QCheckBox::toggled, &TCorrectionTab::ckbTipEmicKorClick);
    on(cbDatePrKor, &QCheckBox::toggled, &TCorrectionTab::cbDatePrKorClick);
    on(cbSrokGodnKor, &QCheckBox::toggled, &TCorrectionTab::cbSrokGodnKorClick);
    on(sbAddSert, &QPushButton::clicked, &TCorrectionTab::sbAddSertClick);
    on(sbSearchRD, &QPushButton::clicked, &TCorrectionTab::sbSearchRDClick);
    on(cbClearSgr, &QPushButton::clicked, &TCorrectionTab::cbClearSgrClick);
    on(sbDelSgr, &QPushButton::clicked, &TCorrectionTab::sbDelSgrClick);
    on(cbCisChange, &QPushButton::clicked, &TCorrectionTab::cbCisChangeClick);
    // The TN VED code takes digits only.
    platform::filterTypedKeys(edTnVedKorr, &platform::isDigitOrBackspace);
}

// Goes back to the base state before applying the group's changes, so a panel hidden for the
// previous group returns when the new one needs it. Hiding a panel does not clear it: ticks, dates
// and m_permits stay, and correctionFields reads them whether or not they are visible.
void TCorrectionTab::applyCorrectionGroup(const GroupTables::Layout& g)
{
    // The base state.
    setTabShown(tsKorrekt, true);
    pDeclaration->show();
    pSrokGodnKor->show();
    setList(cbVidDocKorr, GroupTables::permitsOf(g), 1);

    // The group's changes.
    if (g.hideSrokGodnKor)
        pSrokGodnKor->hide();
    if (g.hideDeclaration)
        pDeclaration->hide();
    // A group without the VSD id keeps the panel out of sight, not a cut line of it;
    // one with it shows the panel whole.
    pVsdKor->setVisible(g.vsdKorHeight > 1);
    // The group's height is a lower bound, not the final one: 20 with a minimum hint of 32 gives
    // 32, while 41 gives 41. Taking it as it is could cut the line.
    if (g.vsdKorHeight > 1)
        pVsdKor->setFixedHeight(std::max(g.vsdKorHeight, pVsdKor->minimumSizeHint().height()));
}

// Unticking hides the code without erasing it, so it is back on the next tick. Fields carries the
// text along with tnved = false.
void TCorrectionTab::cbTnvedKorClick()
{
    edTnVedKorr->setVisible(cbTnvedKor->isChecked());
    sbSpravTNVed->setVisible(cbTnvedKor->isChecked());
}

void TCorrectionTab::ckbTipEmicKorClick()
{
    cbTipEmisKor->setVisible(ckbTipEmicKor->isChecked());
}

// The date editor holds a date at all times, so the tick, not the date, tells whether the
// production date is to be corrected.
void TCorrectionTab::cbDatePrKorClick()
{
    dtpDatePrKor->setVisible(cbDatePrKor->isChecked());
}

// The editor sits inside pSrokGodnKor. When the group hides that panel, making the editor visible
// has no effect on screen until the panel is shown again.
void TCorrectionTab::cbSrokGodnKorClick()
{
    dtpSrokGodnKor->setVisible(cbSrokGodnKor->isChecked());
}

// ---------------------------------------------------------------------------
// The permit-document table

void TCorrectionTab::showPermits()
{
    // The whole grid is redrawn from the table on each call. Row 0 holds the captions, so permit i
    // stands in grid row i + 1; sbDelSgrClick relies on this shift.
    const auto& rows = m_permits.rows();
    sgSert->beginUpdate();
    sgSert->clearCells();
    // The two branches set the counts in opposite order so that the fixed rows stay fewer than the
    // rows at each step: emptying drops the fixed row before shrinking to one row, filling adds
    // rows before fixing the first.
    if (rows.empty()) {
        sgSert->setFixedRows(0);
        sgSert->setRowCount(1);
    } else {
        sgSert->setRowCount(int(rows.size()) + 1);
        sgSert->setFixedRows(1);
        sgSert->setRows(0, {u"№"_s, u"Вид документа"_s, u"№ документа"_s, u"Дата документа"_s});
        for (size_t i = 0; i < rows.size(); ++i)
            sgSert->setRows(int(i) + 1, {QString::number(i + 1), rows[i].kind, rows[i].number, rows[i].date});
    }
    sgSert->endUpdate();
    for (int c = 0; c < sgSert->ColCount(); ++c)
        AutoSizeGridColumn(sgSert, c);
}

// Unlike FillSgSert, this explains a refusal to the user, and it writes the picked date for each
// kind, state registration included.
void TCorrectionTab::sbAddSertClick()
{
    if (edNameDokKorr->text().trimmed().isEmpty()) {
        platform::prompt().showMessage(u"Вы не указали номер разрешительного документа"_s);
        edNameDokKorr->setFocus();
        return;
    }
    // Shown before the duplicate test, so that the user can see the row the message speaks of.
    pTabSert->show();
    if (m_permits.contains(edNameDokKorr->text())) {
        platform::prompt().showMessage(
            u"Документ с таким номером уже присутствует в таблице. Укажите другой номер"_s);
        edNameDokKorr->setFocus();
        return;
    }
    // The result can be ignored: an empty number and a listed one, the two reasons for add to
    // refuse, were both ruled out above.
    m_permits.add(
        {cbVidDocKorr->currentText(), edNameDokKorr->text(), dtpDateSertKorr->date().toString(kShort)});
    showPermits();
    // Has to run before the field is cleared, because it reads the number from the field and saves
    // nothing when it is empty.
    SaveSertKorr();
    edNameDokKorr->clear();
}

// Leaves the entry field filled, so it may run on each send: number "A-1" is added the first time,
// and the next time add finds it listed and the method returns without redrawing.
void TCorrectionTab::FillSgSert()
{
    // Must be read before add, after which the table is no longer empty.
    const bool first = m_permits.empty();
    const QString kind = cbVidDocKorr->currentText();
    const QString date = kind == Correction::kStateRegistration ? Correction::kNoDate
                                                                : dtpDateSertKorr->date().toString(kShort);
    if (!m_permits.add({kind, edNameDokKorr->text(), date}))
        return;
    showPermits();
    if (first)
        pTabSert->show();
}

void TCorrectionTab::cbClearSgrClick()
{
    m_permits.clear();
    showPermits();
    pTabSert->hide();
}

void TCorrectionTab::sbDelSgrClick()
{
    // The grid row counts the caption row, the table does not: grid row 3 removes index 2.
    // Redrawing afterwards renumbers the rows that remain.
    const int row = sgSert->Row();
    if (row == 1 && m_permits.rows().size() == 1) {
        cbClearSgrClick();
        return;
    }
    m_permits.remove(row - 1);
    showPermits();
    if (m_permits.empty())
        pTabSert->hide();
}

void TCorrectionTab::SaveSertKorr()
{
    // Settings are kept per INN, so without one there is no place to save to. Each save overwrites
    // the last, leaving one remembered document per participant. The kind is stored as a list
    // index, so it reads back correctly only against a list in the same order.
    const QString inn = INN_CZ->text().trimmed();
    if (inn.isEmpty() || edNameDokKorr->text().isEmpty())
        return;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    AppSettings::write(ini, inn, AppSettings::SertK_N, edNameDokKorr->text());
    AppSettings::write(ini, inn, AppSettings::SertK_D, dtpDateSertKorr->date().toString(kShort));
    AppSettings::write(ini, inn, AppSettings::SertK_T, QString::number(cbVidDocKorr->currentIndex()));
}

// ---------------------------------------------------------------------------
// The check and the document

Correction::Fields TCorrectionTab::correctionFields() const
{
    // Takes a snapshot without checking or dropping anything: values behind unticked boxes are
    // copied too, with their flags false. The permit rows are copied, so later edits of the table
    // do not reach the result.
    Correction::Fields f;
    f.inn = INN_CZ->text();
    f.group = Shoes::KodTG;
    f.tnved = cbTnvedKor->isChecked();
    f.tnvedText = edTnVedKorr->text();
    f.productionDate = cbDatePrKor->isChecked();
    f.production = dtpDatePrKor->date();
    f.expirationDate = cbSrokGodnKor->isChecked();
    f.expiration = dtpSrokGodnKor->date();
    f.emission = ckbTipEmicKor->isChecked();
    f.emissionIndex = cbTipEmisKor->currentIndex();
    f.vsd = TntEdit1->text();
    f.permitOperation = rgSertItems[1]->isChecked() ? 1 : 0;
    f.permits = m_permits.rows();
    return f;
}

// The check trims the TN VED text inside f, and the trimmed text is written back so that the field
// shows what will be sent: " 6403" becomes "6403". Returning f itself ensures that the document is
// built from the values that were checked.
std::optional<Correction::Fields> TCorrectionTab::CheckKorr()
{
    Correction::Fields f = correctionFields();
    CorrectionCheckHost host(*this);
    const Correction::CheckResult r = Correction::CheckKorr(f, sgKod->RowCount(), host);
    if (f.tnved && edTnVedKorr->text() != f.tnvedText)
        edTnVedKorr->setText(f.tnvedText);
    if (r.focus == Correction::Focus::edTnVedKorr)
        edTnVedKorr->setFocus();
    if (!r.ok)
        return std::nullopt;
    return f;
}

// The typed permit must enter the table before CheckKorr copies it, or it would be missing from
// the document. It stays in the table even when the check fails or the user declines.
void TCorrectionTab::cbCisChangeClick()
{
    // A permit document typed but not added goes into the table first.
    FillSgSert();
    const std::optional<Correction::Fields> f = CheckKorr();
    if (!f)
        return;
    QStringList codes;
    codes.reserve(sgKod->RowCount());
    // Starts at row 0 because sgKod has no caption row among its rows, unlike sgSert. Column 1
    // holds the code. The same RowCount was given to the check as the number of codes.
    for (int r = 0; r < sgKod->RowCount(); ++r)
        codes << sgKod->Cells(1, r);
    if (!platform::prompt().confirmCenter(u"Вы уверены, что хотите отправить документ в ГИС МТ?"_s,
                                          platform::MsgType::Warning))
        return;
    // The fields and codes are local copies by now, so events handled here cannot change them.
    platform::pumpEvents();
    DocSubmission::CreateDocTrueApi({.document = Correction::JsonCisChange(*f, codes),
                                     .type = u"CIS_INFORMATION_CHANGE"_s,
                                     .group = Shoes::KodTG,
                                     .token = Shoes::TokenCRPT,
                                     .signer = SUZ_Unit::ChosenSigner(),
                                     .log = SUZ_Unit::LogEnabled()});
}

// Works on the entry fields as they stand and leaves m_permits alone; adding the document remains
// a separate step.
void TCorrectionTab::sbSearchRDClick()
{
    DocumentTabKit::lookUpPermit(edNameDokKorr, cbVidDocKorr->currentText(), dtpDateSertKorr->date());
}
