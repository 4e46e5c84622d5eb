/*
 * Drives the EDO tab: it builds the controls around the form's own group gbDocEdo, loads a journal
 * into the session grid and passes the selected row to the window for incoming or outgoing
 * documents. A journal button sets SUZ_Unit::GridMode before rows arrive, and the row handlers and
 * document buttons later read that mode to choose the window. Both journals are read by fixed grid
 * columns: 5 is the document type, 6 its status and 9 its id, while column 10 is used for incoming
 * rows. The grid reaches the tab through two SessionGrid slots that capture it, so they are filled
 * on construction and emptied on destruction.
 */
#include "edo/SuzEdo.h"

#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/EdoLite.h"
#include "edo/EdoSettings.h"
#include "edo/frm_EDO.h"
#include "operator/ProductRequests.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGrid.h"
#include "operator/SessionHelpers.h"
#include "platform/Guarded.h"
#include "platform/JsonText.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using SessionGrid::Mode;

namespace {

// Compared by equality, unlike the other types: a row of this type opens in no document window,
// though its PDF, XML and zip can still be requested.
const QString kAct = u"Акт сверки взаимных расчетов"_s;

// Matches part of the text, so a longer type name that contains one of these phrases counts too.
// It is applied to outgoing rows.
bool contractLike(const QString& type)
{
    return type.contains(u"Договор"_s) || type.contains(u"Заявка УОТ"_s);
}

// The invoice caption needs the spelling with "ё"; a type without that text gets the waybill
// caption.
QString captionFor(const QString& type)
{
    return type.contains(u"Счёт-фактура"_s) ? u"  Счет-фактура № "_s : u"  Товарная накладная № "_s;
}

// The list is shared with other windows, so it is emptied before a document is opened and entries
// of the previous one do not carry over. The pointer may still be null.
void clearShared()
{
    if (Shoes::SharedList)
        Shoes::SharedList->clear();
}

} // namespace

// The tab is owned by its Qt parent, TabSheet3. The global SuzEdo only points at it, and the
// destructor resets that pointer.
void installSuzEdo(TSUZ_Form& form)
{
    auto* tab = new TSuzEdo(form);
    SuzEdo = tab;
}

// The widget itself stays hidden: it holds the handlers and their lifetime, while the visible
// controls are placed straight on TabSheet3. The buttons are built before the grid modes are
// registered because rowClick uses them.
TSuzEdo::TSuzEdo(TSUZ_Form& form) : QWidget(form.TabSheet3), m_form(form)
{
    setObjectName(u"SuzEdo"_s);
    hide();
    build();
    registerGridModes();
}

TSuzEdo::~TSuzEdo()
{
    // Cleared only when it still points here, so that destroying one instance does not unregister
    // another.
    if (SuzEdo == this)
        SuzEdo = nullptr;
    // The slots hold lambdas that capture this; left in place, the next click in the grid would
    // call into a destroyed object.
    for (Mode m : {Mode::EDO_IN, Mode::EDO_OU})
        SessionGrid::slot(m) = {};
}

void TSuzEdo::build()
{
    QWidget* tab = m_form.TabSheet3;
    // TabSheet3 must already have a QVBoxLayout containing gbDocEdo, since both new groups are
    // positioned relative to it.
    auto* layout = qobject_cast<QVBoxLayout*>(tab->layout());

    auto* journal = platform::make<QGroupBox>(tab, "gbJournalEdo");
    journal->setTitle(u"Журнал документов ЭДО"_s);
    auto* j = new QVBoxLayout(journal);
    auto* buttons = new QHBoxLayout;
    cbInput = platform::controls::button(journal, "cbInput", u"Входящие ЭДО Лайт"_s);
    sbOutput = platform::controls::button(journal, "sbOutput", u"Исходящие ЭДО Лайт"_s);
    buttons->addWidget(cbInput);
    buttons->addWidget(sbOutput);
    buttons->addWidget(new QLabel(u"Количество документов в запросе:"_s, journal));
    edKolEDO = platform::controls::edit(journal, "edKolEDO");
    edKolEDO->setText(u"100"_s);
    edKolEDO->setMaximumWidth(60);
    buttons->addWidget(edKolEDO);
    buttons->addStretch(1);
    j->addLayout(buttons);
    auto* range = new QHBoxLayout;
    sbDateEdoVisible = platform::controls::check(journal, "sbDateEdoVisible", u"Ограничить запрос датами"_s);
    range->addWidget(sbDateEdoVisible);
    pDateEdo = platform::make<QWidget>(journal, "pDateEdo");
    auto* dates = new QHBoxLayout(pDateEdo);
    dates->setContentsMargins(0, 0, 0, 0);
    // The date edits belong to the form. Adding them to this layout makes them children of
    // pDateEdo, so hiding the panel hides them as well.
    for (QDateEdit* d : {m_form.dtEDO_N, m_form.dtEDO_E})
        d->setDisplayFormat(u"dd.MM.yyyy"_s);
    dates->addWidget(new QLabel(u"С даты:"_s, pDateEdo));
    dates->addWidget(m_form.dtEDO_N);
    dates->addWidget(new QLabel(u"по дату:"_s, pDateEdo));
    dates->addWidget(m_form.dtEDO_E);
    pDateEdo->hide();
    range->addWidget(pDateEdo);
    range->addStretch(1);
    j->addLayout(range);
    // Inserting at the index of gbDocEdo pushes that group down by one. If it stood at 2, the
    // journal takes 2, gbDocEdo moves to 3 and the group for other operators goes to 4 below.
    layout->insertWidget(layout->indexOf(m_form.gbDocEdo), journal);

    QLayout* doc = m_form.gbDocEdo->layout();
    const auto docButton = [&](const char* name, const QString& text, const QString& hint = {}) {
        QPushButton* b = platform::controls::button(m_form.gbDocEdo, name, text);
        b->setToolTip(hint);
        doc->addWidget(b);
        return b;
    };
    sbSign_EDO = docButton("sbSign_EDO", u"Подписать документ"_s);
    sbViewEDO = docButton("sbViewEDO", u"Просмотр"_s);
    sbViewPdf = docButton("sbViewPdf", u"Просмотр pdf"_s);
    sbSaveEDO_xml = docButton("sbSaveEDO_xml", u"XML"_s, u"Скачать документ в исходном формате (xml)"_s);
    sbSaveEDO_pdf = docButton("sbSaveEDO_pdf", u"PDF"_s, u"Скачать документ в формате pdf (для печати)"_s);
    sbSaveEDO_zip = docButton("sbSaveEDO_zip", u"ZIP"_s, u"Скачать документооборот целиком (zip)"_s);
    sbSkanEDO = docButton("sbSkanEDO", u"Просмотреть и сверить коды"_s);

    auto* other = platform::make<QGroupBox>(tab, "gbOtherEdo");
    other->setTitle(u"Стороннее ЭДО"_s);
    auto* o = new QHBoxLayout(other);
    sbEDOOpen = platform::controls::button(other, "sbEDOOpen", u"Открыть xml из файла"_s);
    o->addWidget(sbEDOOpen);
    o->addStretch(1);
    layout->insertWidget(layout->indexOf(m_form.gbDocEdo) + 1, other);

    // With this as the context object, the connections end together with the tab even if a button
    // outlives it.
    const auto on = [this](QPushButton* b, void (TSuzEdo::*handler)()) {
        connect(b, &QPushButton::clicked, this, platform::guarded(this, handler));
    };
    on(cbInput, &TSuzEdo::cbInputClick);
    on(sbOutput, &TSuzEdo::sbOutputClick);
    on(sbSign_EDO, &TSuzEdo::sbSign_EDOClick);
    on(sbViewEDO, &TSuzEdo::sbViewEDOClick);
    on(sbViewPdf, &TSuzEdo::sbViewPdfClick);
    on(sbSaveEDO_xml, &TSuzEdo::sbSaveEDO_xmlClick);
    on(sbSaveEDO_pdf, &TSuzEdo::sbSaveEDO_pdfClick);
    on(sbSaveEDO_zip, &TSuzEdo::sbSaveEDO_zipClick);
    on(sbSkanEDO, &TSuzEdo::sbSkanEDOClick);
    on(sbEDOOpen, &TSuzEdo::sbEDOOpenClick);
    connect(sbDateEdoVisible, &QCheckBox::clicked, this,
            platform::guarded(this, &TSuzEdo::sbDateEdoVisibleClick));
}

// Both modes share the same two handlers, which look at GridMode themselves when called. The
// double click ignores the column, so any cell of a row opens its document.
void TSuzEdo::registerGridModes()
{
    SessionGrid::ModeSlot& in = SessionGrid::slot(Mode::EDO_IN);
    in.columns = EdoLite::kIncomingColumns;
    in.titles = EdoLite::IncomingTitles();
    in.rightAligned = {0, 2};
    SessionGrid::ModeSlot& out = SessionGrid::slot(Mode::EDO_OU);
    out.columns = EdoLite::kOutgoingColumns;
    out.titles = EdoLite::OutgoingTitles();
    out.rightAligned = {0, 7, 8, 9};
    for (SessionGrid::ModeSlot* s : {&in, &out}) {
        s->click = [this](int row) { rowClick(row); };
        s->doubleClick = [this](int, int row) { rowDoubleClick(row); };
    }
}

// ---- the journals

void TSuzEdo::sbDateEdoVisibleClick()
{
    pDateEdo->setVisible(sbDateEdoVisible->isChecked());
}

// Widens the chosen dates to whole days, from 00:00:00 of the first to 23:59:59 of the last, so
// equal dates still cover that one day. It also corrects the count in its edit, which the journal
// buttons read afterwards; it must therefore run before the URL is built.
void TSuzEdo::normalise(qint64& from, qint64& to)
{
    const QDateTime first(m_form.dtEDO_N->date(), QTime(0, 0, 0));
    const QDateTime last(m_form.dtEDO_E->date(), QTime(23, 59, 59));
    from = EdoLite::DateTimeToUnix(first);
    to = EdoLite::DateTimeToUnix(last);
    const QString count = EdoLite::NormalCount(edKolEDO->text());
    if (count != edKolEDO->text().trimmed())
        edKolEDO->setText(count);
}

// Row 0 takes the titles and record r goes to grid row r + 1, so 5 records need 6 rows. With no
// records the grid is left as the caller cleared it, without titles.
void TSuzEdo::fill(const QStringList& titles, const std::vector<QStringList>& rows)
{
    platform::StringGrid& g = *m_form.sgZakaz;
    if (rows.empty())
        return;
    g.beginUpdate();
    g.setColCount(int(titles.size()));
    g.setRowCount(int(rows.size()) + 1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setShowGrid(true);
    g.setRows(0, titles);
    for (int r = 0; r < int(rows.size()); ++r)
        g.setRows(r + 1, rows[size_t(r)]);
    // Columns are sized after the update is closed, when the cells hold their final text.
    g.endUpdate();
    for (int c = 0; c < g.ColCount(); ++c)
        SUZ_Unit::AutoSizeZakazGridColumn(g, c);
}

// Two rows mean the titles and at least one document; with fewer, the document group is hidden
// because its buttons would have no row to act on. The form's click handler is then run as if the
// user had clicked the current row.
void TSuzEdo::finish()
{
    m_form.gbDocEdo->setVisible(m_form.sgZakaz->RowCount() >= 2);
    m_form.sgZakazClick();
}

void TSuzEdo::cbInputClick()
{
    qint64 from = 0, to = 0;
    normalise(from, to);
    SUZ_Unit::ClearSgZakaz(*m_form.sgZakaz, *m_form.sgZakazShad);
    m_form.lbErr->clear();
    // Set before the rows are loaded, because finish() triggers the click handling, which depends
    // on the mode.
    SUZ_Unit::GridMode = Mode::EDO_IN;
    const bool range = sbDateEdoVisible->isChecked();
    const QString count = edKolEDO->text().trimmed();
    const auto ask = [&](bool withRange) {
        platform::ScopedHourglass busy;
        // Lets the cleared grid and the wait cursor be painted before the request starts.
        QApplication::processEvents();
        return SUZ_Unit::GetRequestTrueApi(EdoLite::IncomingUrl(count, withRange, from, to),
                                           Shoes::TokenCRPT);
    };
    // Code 0 means no answer at all, and any other code than 200 is shown with its number. A true
    // result tells the caller to stop.
    const auto failed = [this](int code) {
        if (code == 0) {
            m_form.lbErr->setText(u"Сервер ЭДО не отвечает или отсутствует интернет"_s);
            return true;
        }
        if (code != 200) {
            m_form.lbErr->setText(
                u"Ошибка ("_s + QString::number(code) +
                u") при получении входящих документов ЭДО. Попробуйте повторить запрос позже"_s);
            return true;
        }
        return false;
    };
    SUZ_Unit::TrueApiAnswer a = ask(range);
    if (failed(a.code))
        return;
    // When the journal comes back empty, it is requested again without the dates, so the grid may
    // show documents from outside the chosen range.
    if (a.answer == QLatin1String(EdoLite::kEmptyJournal)) {
        a = ask(false);
        if (failed(a.code))
            return;
    }
    if (a.answer.isEmpty()) {
        m_form.lbErr->setText(u"Ошибка получения журнала документов. Нет ответа от сервера"_s);
    } else if (a.answer == u"Domain does not exist"_s) {
        m_form.lbErr->setText(u"Ошибка: Домен не существует"_s);
        return;
    } else {
        fill(EdoLite::IncomingTitles(), EdoLite::IncomingRows(a.answer));
    }
    finish();
}

// Follows the same order as the incoming journal: dates and count, clearing, mode, request. An
// empty range is not asked again without dates here.
void TSuzEdo::sbOutputClick()
{
    qint64 from = 0, to = 0;
    normalise(from, to);
    SUZ_Unit::ClearSgZakaz(*m_form.sgZakaz, *m_form.sgZakazShad);
    m_form.lbErr->clear();
    SUZ_Unit::GridMode = Mode::EDO_OU;
    const QString url =
        EdoLite::OutgoingUrl(edKolEDO->text().trimmed(), sbDateEdoVisible->isChecked(), from, to);
    const EdoLite::Answer a = EdoLite::OutgoingJournal(url, Shoes::TokenCRPT);
    if (a.code == 0) {
        platform::prompt().showMessage(u"Сервер ЭДО лайт не отвечает или отсутствует интернет"_s);
        return;
    }
    // Separates a journal that has no rows, which is no error, from a reply that could not be
    // read; both leave the grid without documents.
    bool json = false;
    if (a.code == 200) {
        fill(EdoLite::OutgoingTitles(), EdoLite::OutgoingRows(a.text(), &json));
        if (!json)
            m_form.lbErr->setText(u"Ошибка получения журнала документов.("_s + QString::number(a.code) +
                                  u") Ответ сервера не прочитан"_s);
    } else {
        // An error reply need not be JSON. If it is an object, its "error" and "message" are
        // shown, otherwise just the code.
        const nlohmann::json doc = platform::jsontext::parseOrDiscarded(a.body);
        m_form.lbErr->setText(doc.is_object()
                                  ? u"Ошибка получения журнала документов.("_s + QString::number(a.code) +
                                        u") "_s + platform::jsontext::text(doc, "error") + u". Описание "_s +
                                        platform::jsontext::text(doc, "message")
                                  : u"Ошибка получения журнала документов.("_s + QString::number(a.code) +
                                        u") Ответ сервера не прочитан"_s);
    }
    finish();
}

// ---- the grid

QString TSuzEdo::cell(int col) const
{
    const platform::StringGrid& g = *m_form.sgZakaz;
    return g.Cells(col, std::max(1, g.Row()));
}

// Any mode other than EDO_IN counts as outgoing, which holds because the row handlers are
// registered for these two modes alone.
bool TSuzEdo::incoming() const
{
    return SUZ_Unit::GridMode == Mode::EDO_IN;
}

// Sets the buttons to match what the click handlers accept for the row. Signing is offered for
// incoming documents whose status does not contain "Подписан"; outgoing ones cannot be signed from
// here.
void TSuzEdo::rowClick(int row)
{
    const platform::StringGrid& g = *m_form.sgZakaz;
    const QString type = g.Cells(5, row);
    if (incoming()) {
        sbSign_EDO->setEnabled(!g.Cells(6, row).contains(u"Подписан"_s));
        sbViewEDO->setEnabled(type != kAct);
        sbSkanEDO->setEnabled(type != kAct);
    } else {
        sbSign_EDO->setEnabled(false);
        sbViewEDO->setEnabled(!contractLike(type));
        sbSkanEDO->setEnabled(!contractLike(type));
    }
}

// Fills the window before it is shown, hiding Panel2 by the same status test that disables the
// sign button. The caller must have checked that frm_EDO exists.
void TSuzEdo::prepareIncoming(int row)
{
    const platform::StringGrid& g = *m_form.sgZakaz;
    frm_EDO->pNameSF->setText(captionFor(g.Cells(5, row)));
    frm_EDO->Panel2->setVisible(!g.Cells(6, row).contains(u"Подписан"_s));
    frm_EDO->edEDO_id->setText(g.Cells(9, row));
    frm_EDO->edTipEdo->setText(g.Cells(10, row));
}

void TSuzEdo::rowDoubleClick(int row)
{
    const platform::StringGrid& g = *m_form.sgZakaz;
    // Refuses the title row and rows outside the grid.
    if (row < 1 || row >= g.RowCount())
        return;
    clearShared();
    const QString type = g.Cells(5, row);
    if (incoming()) {
        if (type == kAct || !frm_EDO)
            return;
        prepareIncoming(row);
        frm_EDO->ShowModal();
    } else {
        if (contractLike(type) || !EDO_OutForm)
            return;
        EDO_OutForm->edEDO_id->setText(g.Cells(9, row));
        EDO_OutForm->edEdoStatus->setText(g.Cells(6, row));
        EDO_OutForm->ShowModal();
    }
}

// ---- the group "Документ"

void TSuzEdo::sbSign_EDOClick()
{
    platform::StringGrid& g = *m_form.sgZakaz;
    if (!incoming() || g.RowCount() < 2 || !frm_EDO)
        return;
    // The row is fixed before signing starts, so the callback marks the document that was signed
    // even if the selection moves meanwhile. It writes the status text that rowClick and
    // prepareIncoming look for, so no reload of the journal is needed.
    const int row = std::max(1, g.Row());
    frm_EDO->SignFlow(g.Cells(9, row), g.Cells(10, row), [&g, row] { g.setCells(6, row, u"Подписан"_s); });
}

// Opens the row exactly as a double click does; contracts among outgoing rows are refused there.
void TSuzEdo::sbViewEDOClick()
{
    if (m_form.sgZakaz->RowCount() < 2 || cell(5) == kAct)
        return;
    rowDoubleClick(std::max(1, m_form.sgZakaz->Row()));
}

void TSuzEdo::sbViewPdfClick()
{
    if (m_form.sgZakaz->RowCount() < 2 || !frm_EDO)
        return;
    frm_EDO->ViewPDF_EDO(cell(9), incoming());
    // For incoming documents the string this call fills is thrown away: it is made for its effect
    // alone.
    if (incoming()) {
        QString ignored;
        frm_EDO->GetEventID_EDO(cell(9), cell(10), ignored, false);
    }
}

// The three save buttons differ only in the format; the flag tells the window which of the two
// journals the id belongs to.
void TSuzEdo::sbSaveEDO_xmlClick()
{
    if (m_form.sgZakaz->RowCount() >= 2 && frm_EDO)
        frm_EDO->SaveXML_EDO(cell(9), incoming());
}

void TSuzEdo::sbSaveEDO_pdfClick()
{
    if (m_form.sgZakaz->RowCount() >= 2 && frm_EDO)
        frm_EDO->SavePDF_EDO(cell(9), incoming());
}

void TSuzEdo::sbSaveEDO_zipClick()
{
    if (m_form.sgZakaz->RowCount() >= 2 && frm_EDO)
        frm_EDO->SaveZIP_EDO(cell(9), incoming());
}

void TSuzEdo::sbSkanEDOClick()
{
    platform::StringGrid& g = *m_form.sgZakaz;
    if (g.RowCount() < 2)
        return;
    const int row = std::max(1, g.Row());
    const QString type = g.Cells(5, row);
    if (type == kAct || type.contains(u"Договор"_s))
        return;
    clearShared();
    if (incoming()) {
        if (!frm_EDO)
            return;
        prepareIncoming(row);
        // Shown without blocking, because the next two calls must work on the open window;
        // ShowModal would return only after it had been closed.
        frm_EDO->show();
        frm_EDO->cbVidEDO->setCurrentIndex(0);
        frm_EDO->sbSkanEDOClick();
    } else if (EDO_OutForm) {
        EDO_OutForm->edEDO_id->setText(g.Cells(9, row));
        EDO_OutForm->edEdoStatus->setText(g.Cells(6, row));
        EDO_OutForm->show();
    }
}

void TSuzEdo::sbEDOOpenClick()
{
    const QString file = platform::prompt().openFile(u"Файл выгрузки документа из ЭДО"_s,
                                                     u"Файлы полученные по ЭДО (*.xml)|*.xml"_s,
                                                     AppSettings::read(EdoSettings::PathEDO));
    if (file.isEmpty() || !frm_EDO)
        return;
    // The folder is remembered before the file is read, so it is kept even when the reading fails.
    AppSettings::write(EdoSettings::PathEDO, QFileInfo(file).absolutePath());
    clearShared();
    if (frm_EDO->ReadEDOFile(file)) {
        // Cleared after reading, so that an id left from a journal row is not taken for the id of
        // this file.
        frm_EDO->edEDO_id->clear();
        frm_EDO->ShowModal();
    }
}

// The path of the file button for content already in memory. The call returns once the window is
// closed.
void TSuzEdo::viewTransferDocument(const QString& content)
{
    if (!frm_EDO)
        return;
    clearShared();
    frm_EDO->ReadEDOString(content);
    frm_EDO->edEDO_id->clear();
    frm_EDO->ShowModal();
}
