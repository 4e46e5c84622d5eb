/*
 * Turns the text of one UPD into a window and lets the buyer act on it. The text comes from a
 * file, from a caller or from EDO lite, is kept in EdoXmlText, and ParseXML spreads it over the
 * header fields, the grid and the shared code list. After that the grid is the working copy:
 * totals, cell colours and the codes panel are computed from its cells, not from the parsed
 * document. The hidden id field selects the mode in FormShow: with an id the document is fetched
 * anew, without one the content read beforehand stays and the signing and download panels are
 * hidden. Signing has a strict order (signer dialog, event id, event content, signature), and each
 * step needs the result of the one before.
 */
#include "edo/frm_EDO.h"

#include "common/CodeGridKind.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "edo/EdoCodeLoad.h"
#include "edo/EdoLite.h"
#include "edo/SignForm.h"
#include "edo/UpdLines.h"
#include "operator/SUZ_Form.h"
#include "platform/AtomicFile.h"
#include "platform/Desktop.h"
#include "platform/FormPlacement.h"
#include "platform/FormatSettings.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/TextWidth.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Unit_EDO;

Tfrm_EDO* frm_EDO = nullptr;

namespace {

// The same separator goes into ParseDocument and is used when cells are read back as numbers, so
// both directions have to take it from here.
QChar decimalSeparator()
{
    return platform::systemFormats().decimalSeparator;
}

// The document flow's shared code list, made when a document is first read before the
// main window made it.
QStringList& sharedList()
{
    if (!Shoes::SharedList)
        Shoes::SharedList = new QStringList;
    return *Shoes::SharedList;
}

// Read at the moment of each request, so a token replaced while the window is open is used by the
// next call.
QString token()
{
    return Shoes::TokenCRPT;
}

// Read-only rather than disabled: the text can still be selected and copied.
QLineEdit* partyEdit(QWidget* parent, const char* name, bool bold = false)
{
    QLineEdit* e = platform::controls::edit(parent, name);
    e->setFrame(false);
    e->setReadOnly(true);
    if (bold) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    return e;
}

// The layout is installed here because the constructor adds the buttons through layout(), which
// would be null otherwise.
QWidget* bottomPanel(QWidget* parent, const char* name)
{
    auto* p = platform::make<QWidget>(parent, name);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(4, 2, 4, 2);
    return p;
}

// A number of a grid cell (blanks, the decimal separator and thousands groups allowed).
std::optional<long double> cellNumber(const QString& text)
{
    // Group separators are dropped before parsing: with a blank as group separator and a decimal
    // comma, "1 234,50" goes on as "1234,50". An empty result means the cell holds no number, and
    // totals() skips it.
    QString t = text;
    t.remove(UpdLines::kThousandSeparator);
    return UpdLines::number(t.trimmed(), decimalSeparator());
}

} // namespace

Tfrm_EDO::Tfrm_EDO(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"frm_EDO"_s);
    setCaption(u"Просмотр документа"_s);
    auto* root = new QVBoxLayout(this);

    pNameSF = platform::make<QLabel>(this, "pNameSF");
    QFont big = pNameSF->font();
    big.setBold(true);
    big.setPixelSize(16);
    pNameSF->setFont(big);
    pNameSF->setStyleSheet(u"color: maroon;"_s);
    // The part up to "№ " serves as a prefix: ParseXML cuts an old number off behind it when the
    // document brings no caption of its own.
    pNameSF->setText(u"  Товарная накладная № "_s);
    root->addWidget(pNameSF);
    edEDO_id = platform::controls::edit(this, "edEDO_id");
    edFileEDO = platform::controls::edit(this, "edFileEDO");
    edTipEdo = platform::controls::edit(this, "edTipEdo");
    // These three hold state, not display: the id and the type are read by the button handlers and
    // must be filled before the window is used for an EDO lite document.
    for (QLineEdit* hidden : {edEDO_id, edFileEDO, edTipEdo})
        hidden->hide();

    auto* parties = new QGridLayout;
    edSeller = partyEdit(this, "edSeller", true);
    edSellerINN = partyEdit(this, "edSellerINN");
    edSellerAdres = partyEdit(this, "edSellerAdres");
    edClient = partyEdit(this, "edClient", true);
    edClientINN = partyEdit(this, "edClientINN");
    edClientAdres = partyEdit(this, "edClientAdres");
    const std::pair<QString, QLineEdit*> rows[] = {
        {u"Продавец: "_s, edSeller},   {u"ИНН/КПП: "_s, edSellerINN}, {u"Адрес: "_s, edSellerAdres},
        {u"Покупатель: "_s, edClient}, {u"ИНН/КПП: "_s, edClientINN}, {u"Адрес: "_s, edClientAdres}};
    int r = 0;
    for (const auto& [label, edit] : rows) {
        parties->addWidget(new QLabel(label, this), r, 0);
        parties->addWidget(edit, r, 1);
        ++r;
    }
    root->addLayout(parties);

    auto* goods = new QHBoxLayout;
    Panel6 = platform::make<QLabel>(this, "Panel6");
    Panel6->setText(u"  Информация о товарах"_s);
    pOKV = platform::make<QLabel>(this, "pOKV");
    goods->addWidget(Panel6, 1);
    goods->addWidget(pOKV);
    root->addLayout(goods);

    sgEDO = platform::make<platform::StringGrid>(this, "sgEDO");
    sgEDO->setEditable(false);
    sgEDO->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgEDO->setDefaultRowHeight(20);
    // The style is worked out on request from the current cells and the current row, so a load
    // needs no separate colouring pass.
    sgEDO->setCellStyle([this](int col, int row, int role) { return cellStyle(col, row, role); });
    root->addWidget(sgEDO, 1);

    lbItogEDO = platform::make<QLabel>(this, "lbItogEDO");
    QFont bold = lbItogEDO->font();
    bold.setBold(true);
    lbItogEDO->setFont(bold);
    lbItogEDO->setStyleSheet(u"color: red;"_s);
    root->addWidget(lbItogEDO);

    auto* bar = new QHBoxLayout;
    Panel2 = bottomPanel(this, "Panel2");
    SpeedButton3 = platform::controls::button(Panel2, "SpeedButton3", u"Подписать"_s);
    SpeedButton4 = platform::controls::button(Panel2, "SpeedButton4", u"Отклонить"_s);
    SpeedButton4->setEnabled(false);
    Panel2->layout()->addWidget(SpeedButton3);
    Panel2->layout()->addWidget(SpeedButton4);
    Panel3 = bottomPanel(this, "Panel3");
    sbSkanEDO = platform::controls::button(Panel3, "sbSkanEDO", u"Сверка кодов"_s);
    // The order of the entries matters: sbSkanEDOClick tests index 1 for a single line.
    cbVidEDO = platform::controls::list(Panel3, "cbVidEDO", {u"Документ"_s, u"Позиция"_s});
    Panel3->layout()->addWidget(sbSkanEDO);
    Panel3->layout()->addWidget(cbVidEDO);
    Panel4 = bottomPanel(this, "Panel4");
    sbViewPDF = platform::controls::button(Panel4, "sbViewPDF", u"Просмотреть"_s);
    sbSaveDoc = platform::controls::button(Panel4, "sbSaveDoc", u"Сохранить"_s);
    // The order must match the switch in sbSaveDocClick: 0 is xml, 1 is pdf, 2 is zip.
    cbType = platform::controls::list(Panel4, "cbType", {u"xml"_s, u"pdf"_s, u"zip"_s});
    Panel4->layout()->addWidget(sbViewPDF);
    Panel4->layout()->addWidget(sbSaveDoc);
    Panel4->layout()->addWidget(cbType);
    Panel22 = bottomPanel(this, "Panel22");
    SpeedButton1 = platform::controls::button(Panel22, "SpeedButton1", u"Закрыть"_s);
    Panel22->layout()->addWidget(SpeedButton1);
    bar->addWidget(Panel2);
    bar->addWidget(Panel3);
    bar->addWidget(Panel4);
    bar->addStretch(1);
    bar->addWidget(Panel22);
    root->addLayout(bar);
    // In a dialog Enter presses an auto-default button, which could start signing by accident. The
    // loop has to stay after the last button is created, since findChildren sees just the existing
    // ones.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(false);
    resize(1000, 700);

    connect(SpeedButton1, &QPushButton::clicked, this, platform::guarded(this, &Tfrm_EDO::SpeedButton1Click));
    connect(SpeedButton3, &QPushButton::clicked, this, platform::guarded(this, &Tfrm_EDO::SpeedButton3Click));
    connect(sbSkanEDO, &QPushButton::clicked, this, platform::guarded(this, &Tfrm_EDO::sbSkanEDOClick));
    connect(sbViewPDF, &QPushButton::clicked, this, platform::guarded(this, &Tfrm_EDO::sbViewPDFClick));
    connect(sbSaveDoc, &QPushButton::clicked, this, platform::guarded(this, &Tfrm_EDO::sbSaveDocClick));
    ClearSgEDO();
}

qint64 Tfrm_EDO::DateTimeToUnix(const QDateTime& value)
{
    return EdoLite::DateTimeToUnix(value);
}

// ---- reading

void Tfrm_EDO::ClearSgEDO()
{
    // Leaves a single row without a header. Loops over document lines start at row 1, so they do
    // nothing on a cleared grid and the totals come out as zero. The column count is not touched;
    // ParseXML sets it.
    sgEDO->clearCells();
    sgEDO->setFixedRows(0);
    sgEDO->setFixedCols(0);
    sgEDO->setRowCount(1);
    sgEDO->setShowGrid(false);
}

// Fits each column to its widest text plus 5 pixels, so 40 becomes 45. A column that is empty or
// would come out narrower than 10 gets -1, the mark by which ParseXML recognises a column without
// content.
void Tfrm_EDO::AutoSizeCol()
{
    for (int c = 0; c < sgEDO->ColCount(); ++c) {
        const int widest = platform::widestAdvance(sgEDO->Cols(c), sgEDO->font());
        const int width = widest + 1 + 4;
        sgEDO->setColWidths(c, widest == 0 || width < 10 ? -1 : width);
    }
}

bool Tfrm_EDO::ReadEDOFile(const QString& fileName)
{
    QFile f(fileName);
    // The size is checked before reading, so an oversized file is refused without being loaded
    // into memory.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxDocumentChars) {
        platform::prompt().showMessage(u"Не удалось открыть файл "_s + fileName);
        return false;
    }
    EdoXmlText = DecodeDocument(f.readAll());
    // An empty text is not parsed and the window keeps its former content; the result is still
    // true, because it reports the reading of the file and not the presence of a document.
    if (!EdoXmlText.isEmpty())
        ParseXML();
    return true;
}

// The text is already decoded, so DecodeDocument is not applied as it is for files and downloads.
void Tfrm_EDO::ReadEDOString(const QString& text)
{
    EdoXmlText = text;
    if (!EdoXmlText.isEmpty())
        ParseXML();
}

// Expects EdoXmlText to be set. Optional parts missing from the document leave their fields as
// they were, which is why FormShow clears the party and file fields before fetching another one.
void Tfrm_EDO::ParseXML()
{
    ClearSgEDO();
    sgEDO->setColCount(kLineColumns);
    sgEDO->setFixedCols(1);
    sgEDO->setShowGrid(true);
    const Document doc = ParseDocument(EdoXmlText, decimalSeparator());
    if (doc.fileId)
        edFileEDO->setText(*doc.fileId);
    // A function that names neither kind keeps the opener's kind, without an older number.
    QString caption = doc.caption;
    // For example, "Товарная накладная № 15" with a new number 27 is cut to "Товарная накладная №
    // " and becomes "Товарная накладная № 27". Without the cut the numbers would pile up at each
    // reading; a document without a number leaves the bare prefix.
    if (caption.isEmpty()) {
        caption = pNameSF->text();
        if (const qsizetype at = caption.indexOf(u"№ "_s); at >= 0)
            caption.truncate(at + 2);
    }
    pNameSF->setText(caption + doc.number.value_or(QString()));
    if (doc.currency)
        pOKV->setText(*doc.currency);
    // An absent party changes nothing. For a present one the name and address are overwritten even
    // when empty, while a missing INN leaves the field alone.
    const auto party = [](const std::optional<Party>& p, QLineEdit* name, QLineEdit* inn, QLineEdit* adres) {
        if (!p)
            return;
        name->setText(p->name);
        if (p->inn)
            inn->setText(*p->inn);
        adres->setText(p->address);
    };
    party(doc.seller, edSeller, edSellerINN, edSellerAdres);
    party(doc.buyer, edClient, edClientINN, edClientAdres);

    sgEDO->beginUpdate();
    // Row 0 is kept for the titles, so document line i lands in grid row i + 1. Empty values can
    // be skipped because ClearSgEDO has already emptied the cells.
    sgEDO->setRowCount(1 + int(doc.lines.size()));
    for (int i = 0; i < int(doc.lines.size()); ++i)
        for (int c = 0; c < kLineColumns; ++c)
            if (!doc.lines[size_t(i)][size_t(c)].isEmpty())
                sgEDO->setCells(c, i + 1, doc.lines[size_t(i)][size_t(c)]);
    sgEDO->endUpdate();
    // The records are appended, not substituted: whoever wants the codes of this document alone
    // must empty the shared list before parsing.
    sharedList() << doc.records;

    // Indexed by grid column, so the order follows the column constants and there must be at least
    // kLineColumns titles.
    static const QStringList titles{u"№"_s,
                                    u"Наименование"_s,
                                    u"ОКЕИ"_s,
                                    u"ЕИ"_s,
                                    u"Кол-во"_s,
                                    u"Цена"_s,
                                    u"Сумма без НДС"_s,
                                    u"Ставка НДС"_s,
                                    u"НДС"_s,
                                    u"Сумма с НДС"_s,
                                    u"КИ"_s,
                                    u"Код товара"_s,
                                    u"Артикул продавца"_s};
    // The first fit runs before the titles are written, so that columns without data are measured
    // as empty and get -1. If no line has a seller's article, that column receives no title and
    // stays at -1. Writing the titles first would give each column some text and keep the empty
    // ones visible.
    AutoSizeCol();
    for (int c = 0; c < kLineColumns; ++c)
        if (sgEDO->ColWidths(c) != -1)
            sgEDO->setCells(c, 0, titles[c]);
    // The second fit widens the columns whose title is longer than their data.
    AutoSizeCol();
    // The title row is fixed once there is at least one line below it. cellStyle relies on this:
    // without a fixed row it treats row 0 as an ordinary one.
    if (sgEDO->RowCount() >= 2)
        sgEDO->setFixedRows(1);
}

// ---- showing

void Tfrm_EDO::showCodesPanel()
{
    // One line with a code count other than empty or "0" is enough. The count is compared as text,
    // and row 0 is skipped because it holds the titles.
    bool codes = false;
    for (int r = 1; r < sgEDO->RowCount() && !codes; ++r) {
        const QString n = sgEDO->Cells(lcCodes, r);
        codes = !n.isEmpty() && n != u"0"_s;
    }
    Panel3->setVisible(codes);
}

// Adds up what the grid shows, so it must run after the cells are filled. Lines of 1200,50 and
// 300,00 give 1500,50; a cell that is not a number adds nothing.
void Tfrm_EDO::totals()
{
    long double sum = 0, codes = 0;
    for (int r = 1; r < sgEDO->RowCount(); ++r) {
        if (const auto v = cellNumber(sgEDO->Cells(lcTotal, r)))
            sum += *v;
        if (const auto v = cellNumber(sgEDO->Cells(lcCodes, r)))
            codes += *v;
    }
    QString count = UpdLines::moneyGrouped(codes, decimalSeparator());
    // Cuts off the separator and two decimals, so 25 codes formatted as "25,00" are shown as "25".
    count.chop(3); // "%0.0n": no decimals
    lbItogEDO->setText(u"Всего к оплате: "_s + UpdLines::moneyGrouped(sum, decimalSeparator()) +
                       u"      Кодов в документе: "_s + count);
}

void Tfrm_EDO::FormShow()
{
    if (!edEDO_id->text().isEmpty()) {
        // Cleared before the request, so that a failed fetch cannot leave the previous document's
        // parties beside the new id.
        for (QLineEdit* e :
             {edSeller, edSellerINN, edSellerAdres, edClient, edClientINN, edClientAdres, edFileEDO})
            e->clear();
        ClearSgEDO();
        const EdoLite::Answer a = EdoLite::IncomingContent(edEDO_id->text(), token());
        // With another answer code the grid stays cleared, and the calls below then hide the codes
        // panel and show zero totals.
        if (a.code == 200) {
            EdoXmlText = DecodeDocument(a.body);
            if (!EdoXmlText.isEmpty())
                ParseXML();
        }
        Panel4->show();
    } else {
        // Signing and downloading address the document by its id, which a document read from a
        // file or a text does not have here.
        Panel2->hide();
        Panel4->hide();
    }
    showCodesPanel();
    totals();
}

void Tfrm_EDO::FormActivate()
{
    // The window may itself be the current dialog parent, and then there is nothing else to place
    // it over.
    if (QWidget* main = platform::dialogParent(); main && main != this)
        platform::placeOverAtShow(*this, main->geometry());
    if (SUZ_Form && SUZ_Form->lbErr)
        SUZ_Form->lbErr->clear();
}

// The order of the tests sets the priority: title row, alignment, current row, then the colour for
// lines with codes. Alignment is answered before the selection, so it does not change when a row
// becomes current. An empty QVariant leaves the default look.
QVariant Tfrm_EDO::cellStyle(int col, int row, int role) const
{
    if (row == 0 && sgEDO->FixedRows() > 0) {
        if (role == Qt::ForegroundRole)
            return QColor(Qt::darkBlue);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (role == Qt::TextAlignmentRole)
        return int((col == lcName ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    // Column 0 is left out of the highlight, as ParseXML makes it the fixed column.
    if (col >= 1 && row == sgEDO->Row()) {
        if (role == Qt::BackgroundRole)
            return sgEDO->palette().color(QPalette::Highlight);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::white);
        return {};
    }
    const QString n = sgEDO->Cells(lcCodes, row);
    // The same test as in showCodesPanel, so a coloured count goes together with a visible
    // reconciliation panel.
    if ((col == lcQty || col == lcCodes) && !n.isEmpty() && n != u"0"_s) {
        if (role == Qt::BackgroundRole)
            return EDO_OUT::kMoneyGreen;
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
    }
    return {};
}

void Tfrm_EDO::SpeedButton1Click()
{
    close();
}

// ---- downloads

void Tfrm_EDO::ViewPDF_EDO(const QString& id, bool incoming)
{
    // Lets pending repaints through first, since the download returns its answer to this call
    // directly and the window is not redrawn meanwhile.
    QApplication::processEvents();
    const EdoLite::Answer a = EdoLite::Download(EdoLite::Kind::Pdf, id, incoming, token());
    if (a.code != 200)
        return;
    // The print forms go to a cache folder of the home, named by the id alone.
    const QString dir = platform::homePath(u"cache/edo"_s);
    QSaveFile f(QDir(dir).filePath(EdoLite::SafeFileName(id) + u".pdf"_s));
    // The order counts: the folder must exist before QSaveFile opens its temporary file there, and
    // the final name receives the content at commit. If a step fails, the rest is not tried and an
    // earlier pdf of the same id is left intact.
    if (!QDir().mkpath(dir) || !f.open(QIODevice::WriteOnly) || f.write(a.body) != a.body.size() ||
        !f.commit()) {
        platform::prompt().showMessage(u"Не удалось сохранить pdf-документ"_s);
        return;
    }
    platform::openDocument(f.fileName());
}

// The kind is an EdoLite::Kind passed as a number; it selects the dialog texts, the extension and
// the format requested.
void Tfrm_EDO::save(int kind, const QString& id, bool incoming)
{
    const auto k = EdoLite::Kind(kind);
    const EdoLite::DownloadTexts texts = EdoLite::Texts(k);
    // A document asked for from the journal is proposed under its own id. Both names
    // come from outside, so only their plain file-name characters are proposed.
    const QString proposed =
        EdoLite::SafeFileName(isVisible() && !edFileEDO->text().isEmpty() ? edFileEDO->text() : id);
    // The name is asked for before the download, so cancelling costs no request.
    const QString chosen = platform::prompt().saveFile(texts.title, texts.filter, QString(), proposed);
    if (chosen.isEmpty())
        return;
    QApplication::processEvents();
    const EdoLite::Answer a = EdoLite::Download(k, id, incoming, token());
    if (a.code != 200) {
        platform::prompt().showMessage(texts.download);
        return;
    }
    // The extension is settled before writing, so the success message names the file that was
    // really written.
    const QString target = EdoLite::WithExtension(chosen, texts.extension);
    // A save killed half way leaves no copy of the document in the user's folder.
    if (!platform::writeUserFile(target, a.body)) {
        platform::prompt().showMessage(texts.failure);
        return;
    }
    platform::prompt().showMessage(texts.success + target);
}

void Tfrm_EDO::SaveXML_EDO(const QString& id, bool incoming)
{
    save(int(EdoLite::Kind::Xml), id, incoming);
}

void Tfrm_EDO::SavePDF_EDO(const QString& id, bool incoming)
{
    save(int(EdoLite::Kind::Pdf), id, incoming);
}

void Tfrm_EDO::SaveZIP_EDO(const QString& id, bool incoming)
{
    save(int(EdoLite::Kind::Zip), id, incoming);
}

void Tfrm_EDO::sbViewPDFClick()
{
    ViewPDF_EDO(edEDO_id->text(), true);
    QString ignored;
    // Viewing also requests an event for the document. Its id is discarded and messages are off,
    // so the outcome does not disturb the viewer.
    GetEventID_EDO(edEDO_id->text(), edTipEdo->text(), ignored, false);
}

void Tfrm_EDO::sbSaveDocClick()
{
    switch (cbType->currentIndex()) {
    case 1:
        SavePDF_EDO(edEDO_id->text(), true);
        break;
    case 2:
        SaveZIP_EDO(edEDO_id->text(), true);
        break;
    default:
        SaveXML_EDO(edEDO_id->text(), true);
        break;
    }
}

// ---- the buyer's title

void Tfrm_EDO::GetEventID_EDO(const QString& docId, const QString& docType, QString& eventId,
                              bool showMessages)
{
    // Cleared first, so an empty id means failure on each way out, whether or not a message was
    // shown.
    eventId.clear();
    EdoLite::EventInputs in;
    in.docType = docType;
    // The signer's details are taken from the dialog's fields as they stand, so in SignFlow the
    // dialog has to be confirmed before this call.
    if (SignForm) {
        in.name = SignForm->edName->text();
        in.surname = SignForm->edFam->text();
        in.patronymic = SignForm->edOtch->text();
        in.position = SignForm->edPost->text();
    }
    if (MainParts) {
        in.organisation = MainParts->edPolz ? MainParts->edPolz->text() : QString();
        in.inn = MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString();
    }
    in.now = DateTimeToUnix(QDateTime::currentDateTime());
    const EdoLite::EventAnswer a = EdoLite::PostEvent(docId, EdoLite::EventBody(in), token());
    // Success is judged by the presence of an event id, not by the answer code.
    if (!a.eventId.isEmpty()) {
        eventId = a.eventId;
        return;
    }
    if (!showMessages)
        return;
    // Code 0 is taken as no answer at all and 405 as a document signed earlier; with other codes
    // the server's own text is shown.
    if (a.code == 0)
        platform::prompt().showMessage(u"Сервер ЭДО лайт не отвечает или отсутствует интернет"_s);
    else if (a.code == 405)
        platform::prompt().showMessage(u"Документ уже подписан ("_s + a.answer + u")"_s);
    else
        platform::prompt().showMessage(a.answer);
}

void Tfrm_EDO::GetEventXML_EDO(const QString& docId, const QString& eventId, QByteArray& content)
{
    // The bytes are kept unchanged because the signature is made over them; re-encoding them would
    // produce a signature for different content.
    content = EdoLite::EventContent(docId, eventId, token());
}

bool Tfrm_EDO::SignDOC_EDO(const QString& docId, const QString& eventId)
{
    if (!SUZ_Form)
        return false;
    // Signs the member EventContent, not an argument: GetEventXML_EDO must have filled it for this
    // same document and event.
    const QString signature = SUZ_Form->CreateSign(EventContent);
    if (signature.isEmpty())
        return false;
    const int code = EdoLite::PostSignature(docId, eventId, signature, token());
    return code == 200 || code == 201;
}

void Tfrm_EDO::GetUnsignedEvent(QString& id)
{
    id = EdoLite::UnsignedEvent(token());
}

bool Tfrm_EDO::SignFlow(const QString& docId, const QString& docType,
                        const std::function<void()>& beforeSuccess)
{
    // Both leftovers of an earlier signing are dropped before the dialog, so a cancelled run
    // cannot leave another document's content behind.
    Shoes::DataText.clear();
    EventContent.clear();
    // Cancelling is not an error, so it ends without a message.
    if (!SignForm || SignForm->ShowModal() != int(platform::ModalResult::OK))
        return false;
    QApplication::processEvents();
    const QString failed = u"Не удалось подписать документ"_s;
    QString eventId;
    // With messages on, the user sees the specific reason first and then the general failure text
    // below.
    GetEventID_EDO(docId, docType, eventId, true);
    if (eventId.isEmpty()) {
        platform::prompt().showMessage(failed);
        return false;
    }
    GetEventXML_EDO(docId, eventId, EventContent);
    if (EventContent.isEmpty()) {
        platform::prompt().showMessage(failed);
        return false;
    }
    // A text copy for the shared state; the signature itself is made from the bytes in
    // EventContent.
    Shoes::DataText = QString::fromUtf8(EventContent);
    if (!SignDOC_EDO(docId, eventId)) {
        platform::prompt().showMessage(failed);
        return false;
    }
    // Runs after the service has accepted the signature but before the message, which waits for
    // the user, so the caller's marks are in place by then.
    if (beforeSuccess)
        beforeSuccess();
    platform::prompt().showMessage(u"Документ успешно подписан"_s);
    return true;
}

void Tfrm_EDO::SpeedButton3Click()
{
    SignFlow(edEDO_id->text(), edTipEdo->text());
}

// ---- reconciliation

void Tfrm_EDO::sbSkanEDOClick()
{
    // Points at the shared list itself, not at a copy, so narrowing it to one line below also
    // affects later users of the list.
    QStringList* list = &sharedList();
    if (list->isEmpty() || !MainParts) {
        platform::prompt().showMessage(u"В выбранном документе отсутствуют коды маркировки"_s);
        return;
    }
    // For a single position the line is identified by the number in the current grid row.
    if (cbVidEDO->currentIndex() == 1)
        EDO_OUT::KeepLineRecords(*list, sgEDO->Cells(lcNom, sgEDO->Row()));
    if (list->isEmpty()) {
        // A line without codes: the table is emptied and the windows close as after a load.
        MainParts->btnClearClick();
        CodeGridKind::hold(CodeGridKind::Kind::CZ);
    } else if (!EDO_OUT::LoadEdoCodes(*MainParts, *list, EDO_OUT::CodeLoadView::Reconciliation)) {
        // Nothing was loaded, so both windows stay open for another try.
        return;
    }
    MainParts->refreshCommandState();
    close();
    if (SUZ_Form)
        SUZ_Form->close();
}
