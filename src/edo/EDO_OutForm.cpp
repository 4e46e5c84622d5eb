/*
 * Runs the window in which an outgoing УПД is put together, loaded or corrected. The text of the
 * hidden field edEDO_id tells where the document comes from, and FormShow chooses the loader by
 * it. The loaders put UpdLine rows into sgEDO, whose row 0 is kept for titles, so line i stands in
 * grid row i + 1. An edit passes the key filter, then sgEDOSetEditText, which has PereshetNDS
 * recalculate the line and CalkSumm the totals. The widgets, hidden ones included, are the working
 * state: document() gathers them into an UpdDocument, and setDocument writes a parsed one back.
 */
#include "edo/EDO_OutForm.h"

#include "common/GtinList.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "edo/EdoSettings.h"
#include "edo/EdoTables.h"
#include "edo/MessageForm.h"
#include "edo/PartyLabel.h"
#include "edo/UpdLines.h"
#include "edo/UpdReader.h"
#include "edo/UpdRequests.h"
#include "edo/UpdSources.h"
#include "edo/UpdWriter503.h"
#include "platform/Cp1251.h"
#include "platform/DateBox.h"
#include "platform/FormatSettings.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/TextWidth.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

TEDO_OutForm* EDO_OutForm = nullptr;

namespace {

// Amounts live in the grid as text, so reading and formatting them must use one separator. It is
// asked for at each use instead of being stored.
QChar sep()
{
    return platform::systemFormats().decimalSeparator;
}

// The position in the list is the column number: TitleSgEDO writes kTitles[c] into column c. A new
// column needs its title at the same position.
const QStringList kTitles = {u"№"_s,
                             u"GTIN"_s,
                             u"Наименование"_s,
                             u"Кол-во"_s,
                             u"ЕИ"_s,
                             u"Цена без НДС"_s,
                             u"Стоимость без НДС"_s,
                             u"Ставка НДС"_s,
                             u"НДС"_s,
                             u"Сумма c НДС"_s,
                             u"КИЗ"_s,
                             u"ID OZON"_s,
                             u"Код товара"_s,
                             u"Артикул"_s,
                             QString()};

// sgEDOSelectCell looks a cell's text up here by exact match, and cbNDSChange writes the chosen
// text back into the cell, so the wording is data as well as a label.
const QStringList kRates = {u"без НДС"_s, u"0%"_s, u"5%"_s, u"7%"_s, u"10%"_s, u"22%"_s};

// Typed characters of a cell editor go through the window's key filter, which may
// drop them or type another character in their place (the decimal separator for a
// dot); navigation keys and shortcuts pass.
class EdoKeyFilter : public QObject
{
public:
    // The editor is the parent, so the filter goes away together with the editor it watches.
    EdoKeyFilter(QLineEdit* editor, TEDO_OutForm* form) : QObject(editor), m_editor(editor), m_form(form) {}

protected:
    // Returning true swallows the key, returning false lets the editor handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const Qt::KeyboardModifiers mods = key->modifiers();
        // Ctrl alone marks a shortcut, which passes. Ctrl together with Alt is how AltGr arrives
        // on Windows, and AltGr types real characters, so that pair still goes to the filter.
        if (text.isEmpty() || (mods.testFlag(Qt::ControlModifier) && !mods.testFlag(Qt::AltModifier)))
            return false;
        const QChar typed = text.at(0);
        // Backspace is the one non-printing character the window's filter gets to see; Enter,
        // Escape and Tab go straight to the editor.
        if (!typed.isPrint() && typed != u'\b')
            return false;
        QChar c = typed;
        // The handler changes c in place. Null afterwards means drop the key, the same character
        // means let the editor type it, and another character is typed here instead.
        platform::guarded([this, &c] { m_form->sgEDOKeyPress(c); })();
        if (c.isNull())
            return true;
        if (c == typed)
            return false;
        // The replacement goes in at the cursor, and the original key is then swallowed. If a dot
        // comes back as a comma, only the comma appears in the cell.
        m_editor->insert(QString(c));
        return true;
    }

private:
    QLineEdit* m_editor;
    TEDO_OutForm* m_form;
};

// The cell editor of sgEDO: typed keys go through the window's key filter, and every
// change of the text is reported as the grid's edit text.
class EdoCellDelegate : public QStyledItemDelegate
{
public:
    // The grid is the delegate's parent, so form->sgEDO must exist before the delegate is made.
    explicit EdoCellDelegate(TEDO_OutForm* form) : QStyledItemDelegate(form->sgEDO), m_form(form) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            TEDO_OutForm* form = m_form;
            line->installEventFilter(new EdoKeyFilter(line, form));
            const int col = index.column();
            // The model does not count fixed rows, while the grid's own row numbers do. With one
            // title row, model row 0 is grid row 1.
            const int row = index.row() + form->sgEDO->FixedRows();
            QObject::connect(line, &QLineEdit::textEdited, form,
                             platform::guarded([form, col, row](const QString& t) {
                                 form->sgEDOSetEditText(col, row, t);
                             }));
        }
        return editor;
    }

private:
    TEDO_OutForm* m_form;
};

// A line edit that is never laid out serves as a named text variable of the window, which loaders
// fill and document() reads like a visible field.
QLineEdit* hiddenEdit(QWidget* parent, const char* name)
{
    auto* e = platform::controls::edit(parent, name);
    e->hide();
    return e;
}

} // namespace

// The order matters: the connect calls and FormCreate dereference widgets that buildWindow
// creates.
TEDO_OutForm::TEDO_OutForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"EDO_OutForm"_s);
    setCaption(u"УПД на отгрузку по ЭДО"_s);
    resize(1142, 718);
    buildWindow();
    connectHandlers();
    connectPartyHandlers();
    FormCreate();
}

// The rate list is laid over a grid cell, so the row height and the rate column's width are taken
// from the list's own size hint. Otherwise the list would not fit the cell it covers.
void TEDO_OutForm::FormCreate()
{
    sgEDO->setDefaultRowHeight(cbNDS->sizeHint().height() - 2);
    cbNDS->hide();
    sgEDO->setColWidths(colRate, cbNDS->sizeHint().width());
    dtpDateDok->setDate(QDate::currentDate());
    // The counter is shared through EDO_OUT, so a new window starts it again and the first click
    // on the name title gives order 1.
    EDO_OUT::SortClicks = 0;
}

// Creates the widgets and stores them in the members, with no handlers connected yet. Hidden
// groups hold values that have no place on the screen but that document() reads.
void TEDO_OutForm::buildWindow()
{
    using namespace platform::controls;
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);

    // Header.
    pNameSF = platform::make<QWidget>(this, "pNameSF");
    auto* h = new QHBoxLayout(pNameSF);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(u"Документ №"_s, pNameSF));
    edNamberSF = edit(pNameSF, "edNamberSF");
    edNamberSF->setMinimumWidth(90);
    edNamberSF->setMaximumWidth(160);
    h->addWidget(edNamberSF);
    h->addWidget(new QLabel(u"от"_s, pNameSF));
    dpDateSF = platform::make<platform::DateBox>(pNameSF, "dpDateSF");
    dpDateSF->setCalendarPopup(true);
    dpDateSF->setDisplayFormat(u"dd.MM.yyyy"_s);
    dpDateSF->setDate(QDate::currentDate());
    h->addWidget(dpDateSF);
    cbVidDoc = list(pNameSF, "cbVidDoc", {u"Счет-фактура и первичный документ"_s, u"Первичный документ"_s});
    h->addWidget(cbVidDoc);
    // document() passes on the index and not the text, so the order of the items is part of the
    // data; index 0 is the empty choice.
    cbOborot = list(pNameSF, "cbOborot",
                    {QString(), u"00005-Передача агенту"_s, u"00006-Возврат от агента"_s,
                     u"00009-Возврат от покупателя Продавцу"_s, u"00030-Передача на хранение"_s,
                     u"00031-Возврат с хранения"_s});
    cbOborot->setEnabled(false);
    cbOborot->setMinimumWidth(190);
    cbOborot->setMaximumWidth(280);
    h->addWidget(cbOborot);
    Label21 = platform::make<QLabel>(pNameSF, "Label21");
    Label21->setText(u"Формат:"_s);
    h->addWidget(Label21);
    cbFormatSF = list(pNameSF, "cbFormatSF", {u"5.01"_s, u"5.03"_s});
    cbFormatSF->setCurrentIndex(1);
    cbFormatSF->setEnabled(false);
    cbFormatSF->setToolTip(u"Формат 5.01 устаревший, действует до 1 апреля 2025"_s);
    h->addWidget(cbFormatSF);
    h->addStretch(1);
    h->addWidget(new QLabel(u"Статус:"_s, pNameSF));
    edEdoStatus = edit(pNameSF, "edEdoStatus");
    edEdoStatus->setReadOnly(true);
    edEdoStatus->setMinimumWidth(160);
    h->addWidget(edEdoStatus);
    v->addWidget(pNameSF);

    // Parties.
    auto* parties = new QHBoxLayout;
    // Builds the same box for either party. The buyer flag selects the object names and hints, and
    // at the end the set of members that receive the widgets.
    auto party = [this](const QString& title, bool buyer) {
        auto* box = new QGroupBox(title, this);
        auto* g = new QGridLayout(box);
        g->setContentsMargins(6, 4, 6, 4);
        g->setColumnStretch(1, 1);
        g->setVerticalSpacing(3);
        auto* inn = edit(box, buyer ? "edClientINN" : "edSellerINN");
        // Twelve characters fit the longest INN, that of an individual; an organisation's has ten.
        // A KPP has nine.
        inn->setMaxLength(12);
        inn->setMaximumWidth(110);
        auto* kppLabel = platform::make<QLabel>(box, buyer ? "lbClientKPP" : "lbSellerKPP");
        kppLabel->setText(u"КПП: "_s);
        auto* kpp = edit(box, buyer ? "edClientKPP" : "edSellerKPP");
        kpp->setMaxLength(9);
        kpp->setMaximumWidth(90);
        auto* info = button(box, buyer ? "bbInfoClient" : "bbInfoSeller", u"..."_s);
        info->setToolTip(u"Заполнить информацию по ИНН"_s);
        info->setMaximumWidth(30);
        auto* status = new TPartyLabel(TPartyLabel::Kind::State, box);
        status->setObjectName(QLatin1String(buyer ? "lbStatusB" : "lbStatus"));
        auto* name = edit(box, buyer ? "edClient" : "edSeller");
        auto* adres = edit(box, buyer ? "edClientAdres" : "edSellerAdres");
        auto* asLine = check(box, buyer ? "KlientAdrStr" : "MyAdrStr", u"строкой"_s);
        asLine->setToolTip(u"Адрес в УПД будет указан строкой"_s);
        auto* idButton = button(box, buyer ? "sbIdEdoB" : "sbIdEdo", u"Идентификатор ЭДО:"_s);
        idButton->setToolTip(buyer ? u"Запросить идентификатор ЭДО лайт покупателя"_s
                                   : u"Запросить идентификатор ЭДО лайт продавца"_s);
        auto* edo = edit(box, buyer ? "edEdoB" : "edEdo");
        auto* geo = new TPartyLabel(TPartyLabel::Kind::Place, box);
        geo->setObjectName(QLatin1String(buyer ? "lbGeoB" : "lbGeo"));
        geo->setToolTip(u"Посмотреть расположение на карте"_s);
        g->addWidget(new QLabel(u"ИНН:"_s, box), 0, 0);
        auto* innRow = new QHBoxLayout;
        innRow->addWidget(inn);
        innRow->addWidget(info);
        innRow->addWidget(kppLabel);
        innRow->addWidget(kpp);
        innRow->addWidget(status, 1);
        g->addLayout(innRow, 0, 1);
        g->addWidget(new QLabel(u"Наименование:"_s, box), 1, 0);
        g->addWidget(name, 1, 1);
        g->addWidget(new QLabel(u"Адрес:"_s, box), 2, 0);
        auto* adresRow = new QHBoxLayout;
        adresRow->addWidget(adres, 1);
        adresRow->addWidget(asLine);
        g->addLayout(adresRow, 2, 1);
        g->addWidget(idButton, 3, 0);
        auto* edoRow = new QHBoxLayout;
        edoRow->addWidget(edo, 1);
        edoRow->addWidget(geo);
        g->addLayout(edoRow, 3, 1);
        // Without these assignments the members would stay null and every later use of a party
        // field would fail. The KPP label is kept too, because document() derives kppShown from
        // it.
        if (buyer) {
            edClientINN = inn, lbClientKPP = kppLabel, edClientKPP = kpp, bbInfoClient = info,
            lbStatusB = status;
            edClient = name, edClientAdres = adres, KlientAdrStr = asLine, sbIdEdoB = idButton, edEdoB = edo;
            lbGeoB = geo;
            // Only the buyer's box has the choice of operator. The button ids run 0, 1, 2 in the
            // order of the texts, and 0 is checked from the start.
            rgW = platform::make<QGroupBox>(box, "rgW");
            rgWItems = new QButtonGroup(rgW);
            auto* rh = new QHBoxLayout(rgW);
            rh->setContentsMargins(4, 0, 4, 0);
            int id = 0;
            for (const QString& t : {u"Контур (Диадок)"_s, u"Тензор (СБИС)"_s, u"Произвольно"_s}) {
                auto* r = new QRadioButton(t, rgW);
                rgWItems->addButton(r, id++);
                rh->addWidget(r);
            }
            rgWItems->button(0)->setChecked(true);
            g->addWidget(rgW, 4, 0, 1, 2);
        } else {
            edSellerINN = inn, lbSellerKPP = kppLabel, edSellerKPP = kpp, bbInfoSeller = info,
            lbStatus = status;
            edSeller = name, edSellerAdres = adres, MyAdrStr = asLine, sbIdEdo = idButton, edEdo = edo;
            lbGeo = geo;
        }
        // Rows keep their height when the other party's box is taller.
        g->setRowStretch(5, 1);
        return box;
    };
    parties->addWidget(party(u"Продавец"_s, false), 1);
    parties->addWidget(party(u"Покупатель"_s, true), 1);
    v->addLayout(parties);

    // The party details the lookups fill and the writers read (hidden).
    gbSeller = new QGroupBox(u"Продавец"_s, this);
    gbSeller->setObjectName(u"gbSeller"_s);
    gbSeller->hide();
    // Each pair joins the address of a member with its object name, and the loop creates the edit
    // and stores it there. A further detail field needs one more pair here and its place in
    // document() and setDocument.
    for (auto [field, name] :
         std::initializer_list<std::pair<QLineEdit**, const char*>>{{&edSurname, "edSurname"},
                                                                    {&edName, "edName"},
                                                                    {&edPatronymic, "edPatronymic"},
                                                                    {&edOGRN, "edOGRN"},
                                                                    {&edPost, "edPost"},
                                                                    {&edIndex, "edIndex"},
                                                                    {&edRegionKod, "edRegionKod"},
                                                                    {&edRegion, "edRegion"},
                                                                    {&edRayon, "edRayon"},
                                                                    {&edGorod, "edGorod"},
                                                                    {&edPunkt, "edPunkt"},
                                                                    {&edUlica, "edUlica"},
                                                                    {&edDom, "edDom"},
                                                                    {&edKorp, "edKorp"},
                                                                    {&edKvart, "edKvart"},
                                                                    {&edCountry, "edCountry"},
                                                                    {&edSurnameP, "edSurnameP"},
                                                                    {&edNameP, "edNameP"},
                                                                    {&edPatronymicP, "edPatronymicP"}})
        *field = edit(gbSeller, name);
    gbBuyer = new QGroupBox(u"Покупатель"_s, this);
    gbBuyer->setObjectName(u"gbBuyer"_s);
    gbBuyer->hide();
    for (auto [field, name] :
         std::initializer_list<std::pair<QLineEdit**, const char*>>{{&edSurnameB, "edSurnameB"},
                                                                    {&edNameB, "edNameB"},
                                                                    {&edPatronymicB, "edPatronymicB"},
                                                                    {&edIndexB, "edIndexB"},
                                                                    {&edRegionKodB, "edRegionKodB"},
                                                                    {&edRegionB, "edRegionB"},
                                                                    {&edRayonB, "edRayonB"},
                                                                    {&edGorodB, "edGorodB"},
                                                                    {&edPunktB, "edPunktB"},
                                                                    {&edUlicaB, "edUlicaB"},
                                                                    {&edDomB, "edDomB"},
                                                                    {&edKorpB, "edKorpB"},
                                                                    {&edKvartB, "edKvartB"},
                                                                    {&edCountryB, "edCountryB"}})
        *field = edit(gbBuyer, name);

    // Source and state (hidden).
    edEDO_id = hiddenEdit(this, "edEDO_id");
    edVersUPD = hiddenEdit(this, "edVersUPD");
    edGuid = hiddenEdit(this, "edGuid");
    edNameUpdFile = hiddenEdit(this, "edNameUpdFile");
    edEdoFile = hiddenEdit(this, "edEdoFile");
    edEdoBFile = hiddenEdit(this, "edEdoBFile");
    edDateEdoFile = hiddenEdit(this, "edDateEdoFile");
    edUidEdoFile = hiddenEdit(this, "edUidEdoFile");
    edPriznakEdoFile = hiddenEdit(this, "edPriznakEdoFile");
    edSurnameFile = hiddenEdit(this, "edSurnameFile");
    edNameFile = hiddenEdit(this, "edNameFile");
    edPatronymicFile = hiddenEdit(this, "edPatronymicFile");
    edSummNoNds = hiddenEdit(this, "edSummNoNds");

    // Basis.
    pOsnovan = platform::make<QWidget>(this, "pOsnovan");
    auto* ob = new QHBoxLayout(pOsnovan);
    ob->setContentsMargins(0, 0, 0, 0);
    ob->addWidget(new QLabel(u"Основание:"_s, pOsnovan));
    edNamedok = edit(pOsnovan, "edNamedok");
    edNamedok->setText(u"Акт приемки товара"_s);
    edNamedok->setMinimumWidth(260);
    ob->addWidget(edNamedok, 1);
    ob->addWidget(new QLabel(u"№"_s, pOsnovan));
    edNamberdok = edit(pOsnovan, "edNamberdok");
    edNamberdok->setMaxLength(9);
    edNamberdok->setMaximumWidth(90);
    ob->addWidget(edNamberdok);
    ob->addWidget(new QLabel(u"от"_s, pOsnovan));
    dtpDateDok = platform::make<platform::DateBox>(pOsnovan, "dtpDateDok");
    dtpDateDok->setCalendarPopup(true);
    dtpDateDok->setDisplayFormat(u"dd.MM.yyyy"_s);
    dtpDateDok->setDate(QDate::currentDate());
    ob->addWidget(dtpDateDok);
    lbReasonVib = platform::make<QLabel>(pOsnovan, "lbReasonVib");
    lbReasonVib->setText(u"Причина выбытия:"_s);
    ob->addWidget(lbReasonVib);
    // The first item is a single space and stands for no reason, so the index equals the number at
    // the start of the other texts: index 2 is reason 2.
    cbReasonVib = list(pOsnovan, "cbReasonVib",
                       {u" "_s, u"1 - Использование для собственных нужд"_s, u"2 - Безвозмездная передача"_s,
                        u"3 - Использование для производственных целей"_s,
                        u"4 - Продажа по государственному контракту"_s});
    ob->addWidget(cbReasonVib);
    v->addWidget(pOsnovan);

    // Flags (hidden).
    cbNdsVkl = check(this, "cbNdsVkl", u"НДС включен в cумму"_s);
    cbNdsVkl->setChecked(true);
    cbNdsVkl->hide();
    cbOsu = check(this, "cbOsu", u"ОСУ"_s);
    cbOsu->setToolTip(u"Отгружать по ОСУ (объемно-сортовой учет) "_s);
    cbOsu->setEnabled(false);
    cbOsu->hide();
    cbMono = check(this, "cbMono", QString());
    cbMono->hide();
    cbNameWB = check(this, "cbNameWB", u"Наименования из акта"_s);
    cbNameWB->hide();

    // Table of goods.
    sgEDO = platform::make<platform::StringGrid>(this, "sgEDO");
    // The grid starts as one plain row with nothing fixed. TitleSgEDO fixes the title row and the
    // number column once there is at least one line below.
    sgEDO->setColCount(kUpdColumns);
    sgEDO->setRowCount(1);
    sgEDO->setFixedRows(0);
    sgEDO->setFixedCols(0);
    sgEDO->setEditable(true);
    sgEDO->setItemDelegate(new EdoCellDelegate(this));
    // As a child of the viewport the list shares the coordinates that visualRect returns, so
    // sgEDOSelectCell can place it over a cell without converting them.
    cbNDS = list(sgEDO->viewport(), "cbNDS", kRates);
    cbNDS->hide();
    sgEDO->setContextMenuPolicy(Qt::CustomContextMenu);
    ppEDO = new QMenu(this);
    ppEDO->setObjectName(u"ppEDO"_s);
    N1 = platform::controls::menuItem(ppEDO, "N1", u"Редактировать"_s);
    v->addWidget(sgEDO, 1);

    // Totals.
    auto* totals = new QHBoxLayout;
    // Adds a title and a read-only box to the totals row. The values come from CalkSumm and the
    // loaders, never from typing.
    auto total = [&](const char* name, const QString& title) {
        totals->addWidget(new QLabel(title, this));
        auto* e = edit(this, name);
        e->setReadOnly(true);
        e->setMinimumWidth(110);
        e->setMaximumWidth(140);
        e->setAlignment(Qt::AlignRight);
        totals->addWidget(e);
        return e;
    };
    edSummAll = total("edSummAll", u"Сумма документа с НДС: "_s);
    edSummNDS = total("edSummNDS", u"Сумма НДС: "_s);
    edPos = total("edPos", u"Позиций в документе:"_s);
    edKM = total("edKM", u"Кодов маркировки в документе: "_s);
    totals->addStretch(1);
    v->addLayout(totals);

    // Bottom buttons on their panels.
    auto* bottom = new QHBoxLayout;
    // Each group of buttons gets a widget of its own, so a loader can show or hide the group with
    // one call, as is done with pPdf and pSkan.
    auto panel = [&](const char* name) {
        auto* p = platform::make<QWidget>(this, name);
        auto* l = new QHBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        bottom->addWidget(p);
        return p;
    };
    pPrice = panel("pPrice");
    sbPrice = button(pPrice, "sbPrice", u"Загрузка цен из  файла"_s);
    sbPrice->setToolTip(u"Загрузка цен из  файла"_s);
    pPrice->layout()->addWidget(sbPrice);
    pSkan = panel("pSkan");
    sbSkanEDO = button(pSkan, "sbSkanEDO", u"Просмотр кодов"_s);
    cbVidEDO = list(pSkan, "cbVidEDO", {u"Документ"_s, u"Позиция"_s});
    pSkan->layout()->addWidget(sbSkanEDO);
    pSkan->layout()->addWidget(cbVidEDO);
    pPdf = panel("pPdf");
    sbViewPdf = button(pPdf, "sbViewPdf", u"Просмотр pdf"_s);
    pPdf->layout()->addWidget(sbViewPdf);
    bottom->addStretch(1);
    sbSaveDoc = button(this, "sbSaveDoc", u"Сохранить УПД в xml"_s);
    sbSignOUT = button(this, "sbSignOUT", u"Подписать УПД"_s);
    SpeedButton1 = button(this, "SpeedButton1", u"Закрыть"_s);
    bottom->addWidget(sbSaveDoc);
    bottom->addWidget(sbSignOUT);
    bottom->addWidget(SpeedButton1);
    v->addLayout(bottom);
}

// Ties the widgets to the methods through guarded. It needs the finished window, and the selection
// handler needs the grid's selection model to be in place.
void TEDO_OutForm::connectHandlers()
{
    using platform::guarded;
    connect(SpeedButton1, &QPushButton::clicked, this, guarded(this, &TEDO_OutForm::SpeedButton1Click));
    connect(sbSaveDoc, &QPushButton::clicked, this, guarded(this, &TEDO_OutForm::sbSaveDocClick));
    connect(sbSignOUT, &QPushButton::clicked, this, guarded(this, &TEDO_OutForm::sbSignOUTClick));
    connect(sbViewPdf, &QPushButton::clicked, this, guarded(this, &TEDO_OutForm::sbViewPdfClick));
    connect(sbSkanEDO, &QPushButton::clicked, this, guarded(this, &TEDO_OutForm::sbSkanEDOClick));
    connect(sgEDO, &platform::StringGrid::cellClicked, this, guarded([this](int, int) { sgEDOClick(); }));
    connect(sgEDO, &platform::StringGrid::cellDoubleClicked, this,
            guarded([this](int, int) { sgEDODblClick(); }));
    connect(sgEDO, &platform::StringGrid::headerClicked, this, guarded(this, &TEDO_OutForm::sgEDOMouseUp));
    // Reports the finished cell a second time. The delegate has already reported the text while it
    // was typed, and sgEDOSetEditText takes the repeated value as the sign that the edit is
    // complete.
    connect(sgEDO, &platform::StringGrid::cellEdited, this,
            guarded([this](int col, int row) { sgEDOSetEditText(col, row, sgEDO->Cells(col, row)); }));
    connect(sgEDO->selectionModel(), &QItemSelectionModel::currentChanged, this,
            guarded([this](const QModelIndex& current, const QModelIndex&) {
                // cellStyle paints the whole current row, so both the row left and the row entered
                // need repainting, not just the two cells whose state changed.
                sgEDO->viewport()->update();
                if (current.isValid())
                    sgEDOSelectCell(current.column(), current.row() + sgEDO->FixedRows());
            }));
    connect(sgEDO, &QWidget::customContextMenuRequested, this, guarded([this](const QPoint& at) {
                if (sgEDO->contextMenuPolicy() == Qt::CustomContextMenu && ppEDO->isEnabled())
                    ppEDO->popup(sgEDO->viewport()->mapToGlobal(at));
            }));
    connect(N1, &QAction::triggered, this, guarded(this, &TEDO_OutForm::N1Click));
    // The activated signal comes only from the user's choice. The setCurrentIndex call in
    // sgEDOSelectCell therefore does not count as a change of the rate.
    connect(cbNDS, &QComboBox::activated, this, guarded([this](int) { cbNDSChange(); }));
    platform::onLeave(cbNDS, guarded(this, &TEDO_OutForm::cbNDSExit), false);
    platform::onLeave(sgEDO, guarded(this, &TEDO_OutForm::sgEDOExit), false);
    // The rate is chosen from the list only.
    platform::routeTypedKeys(cbNDS, [](QChar& key) { key = QChar(); });
    sgEDO->setCellStyle([this](int col, int row, int role) { return cellStyle(col, row, role); });
    // The number and code count columns are never typed into, and the rate has its own list. For
    // the three keys named here no column can be edited.
    sgEDO->setCanEdit([this](int col, int) {
        return col != colNom && col != colKiz && col != colRate &&
               !marketKey({u"xmlWB", u"xmlOZ", u"xmlOZ_null"});
    });
}

// Compares the source key in edEDO_id with the given ones, exactly and with case. The lists differ
// from caller to caller, so a new key has to be considered at each call.
bool TEDO_OutForm::marketKey(std::initializer_list<const char16_t*> keys) const
{
    const QString key = edEDO_id->text();
    for (const char16_t* k : keys)
        if (key == QStringView(k))
            return true;
    return false;
}

// The loaders run inside FormShow, while the window is still opening. Queuing the reject lets the
// current handler finish first and closes the window from the event loop.
void TEDO_OutForm::closeLater()
{
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// ---- the table of goods

void TEDO_OutForm::ClearTabEDO_OUT()
{
    // Empties the cells, titles included, and releases the fixed row and column. TitleSgEDO relies
    // on this: a title left in row 0 would make an otherwise empty column look filled.
    sgEDO->clearCells();
    sgEDO->setFixedRows(0);
    sgEDO->setFixedCols(0);
    sgEDO->setRowCount(1);
    m_gridLineWidth = 0;
    sgEDO->setShowGrid(false);
}

// Fits a column to its widest text plus the line width and 4 pixels: a text of 60 with a line of 1
// gives 65. A column with no text gets -1, which TitleSgEDO reads as the mark of an empty column.
void TEDO_OutForm::AutoSizeEDOGridColumn(platform::StringGrid* grid, int col)
{
    const QStringList texts = grid->Cols(col);
    const bool any = std::any_of(texts.begin(), texts.end(), [](const QString& t) { return !t.isEmpty(); });
    const int widest = platform::widestAdvance(texts, grid->font());
    grid->setColWidths(col, any ? widest + m_gridLineWidth + 4 : -1);
}

// Measures twice. The first pass runs before the titles are written and shows which columns hold
// data; the second makes room for the titles as well. Done in one pass, the titles themselves
// would make every column look used.
void TEDO_OutForm::TitleSgEDO()
{
    const auto sizeAll = [this] {
        for (int c = 0; c < sgEDO->ColCount(); ++c)
            AutoSizeEDOGridColumn(sgEDO, c);
        // A width under 10 is treated like an empty column: a text 3 pixels wide with no grid line
        // gives 3 + 0 + 4 = 7 and becomes -1.
        for (int c = 0; c < sgEDO->ColCount(); ++c)
            if (sgEDO->ColWidths(c) < 10)
                sgEDO->setColWidths(c, -1);
    };
    sizeAll();
    // The number and name columns get a title in any case, the others only when they hold
    // something. The last column is left out of the loop.
    for (int c = 0; c < kUpdColumns - 1; ++c)
        if (c == colNom || c == colName || sgEDO->ColWidths(c) != -1)
            sgEDO->setCells(c, 0, kTitles[c]);
    sizeAll();
    // The title row and number column are fixed only when a line exists besides the titles. The
    // VAT-included column gets width 0: it stays out of sight, but lines() still reads it.
    if (sgEDO->RowCount() >= 2) {
        sgEDO->setFixedRows(1);
        sgEDO->setFixedCols(1);
        m_gridLineWidth = 1;
        sgEDO->setShowGrid(true);
        sgEDO->setColWidths(colVatIncluded, 0);
    }
}

// Widens the columns that are too narrow and never shrinks one. A column marked empty has -1,
// which is below each minimum, so the listed columns become visible even without data.
void TEDO_OutForm::MinGridColumn(platform::StringGrid* grid)
{
    static const std::pair<int, int> minimum[] = {{2, 180}, {3, 70}, {4, 40}, {5, 70},
                                                  {6, 90},  {8, 50}, {9, 70}};
    for (const auto& [col, width] : minimum)
        if (grid->ColWidths(col) < width)
            grid->setColWidths(col, width);
}

// Copies the rows below the title as text, hidden columns included. A grid with only row 0 gives
// an empty list.
std::vector<UpdLine> TEDO_OutForm::lines() const
{
    std::vector<UpdLine> out;
    for (int r = 1; r < sgEDO->RowCount(); ++r) {
        UpdLine line;
        for (int c = 0; c < kUpdColumns; ++c)
            line[size_t(c)] = sgEDO->Cells(c, r);
        out.push_back(line);
    }
    return out;
}

// Replaces the lines and leaves row 0 alone. The row count is set first so that each cell written
// exists; two lines make three rows. Titles and widths are up to the caller.
void TEDO_OutForm::setLines(const std::vector<UpdLine>& lines)
{
    sgEDO->beginUpdate();
    sgEDO->setRowCount(int(lines.size()) + 1);
    for (size_t i = 0; i < lines.size(); ++i)
        for (int c = 0; c < kUpdColumns; ++c)
            sgEDO->setCells(c, int(i) + 1, lines[i][size_t(c)]);
    sgEDO->endUpdate();
}

// Recalculates one line in a copy and writes it back. The range check turns away the title row and
// the case of no current row. The totals are not touched here, so callers run CalkSumm afterwards.
void TEDO_OutForm::PereshetNDS(int row)
{
    if (row < 1 || row >= sgEDO->RowCount())
        return;
    UpdLine line;
    for (int c = 0; c < kUpdColumns; ++c)
        line[size_t(c)] = sgEDO->Cells(c, row);
    const auto error = UpdLines::PereshetNDS(line, edEDO_id->text() == u"vikupWB", sep());
    // The line goes back even when an error is reported, and the message comes last, so the user
    // sees the resulting row behind it.
    for (int c = 0; c < kUpdColumns; ++c)
        sgEDO->setCells(c, row, line[size_t(c)]);
    if (error)
        EDO_OUT::MessageDlgCenter(*error, platform::MsgType::Error, platform::Button::OK);
}

// Computes the totals from a copy of the lines and writes back only the cost column. Callers must
// have finished changing the cells before this. The number of codes in edKM is not updated here.
void TEDO_OutForm::CalkSumm()
{
    std::vector<UpdLine> l = lines();
    const UpdLines::Totals t = UpdLines::CalkSumm(l, sep());
    for (size_t i = 0; i < l.size(); ++i)
        sgEDO->setCells(colCost, int(i) + 1, l[i][colCost]);
    edSummAll->setText(t.summAll);
    edSummNDS->setText(t.summNDS);
    edSummNoNds->setText(t.summNoNds);
    edPos->setText(QString::number(t.pos));
}

// ---- the window's data

UpdDocument TEDO_OutForm::document() const
{
    // Takes a snapshot of the window: later edits do not reach the returned document. The writers
    // and the loaders start from it.
    UpdDocument doc;
    doc.edNamberSF = edNamberSF->text();
    doc.dpDateSF = dpDateSF->date();
    doc.cbVidDoc = cbVidDoc->currentIndex();
    // A combo box with nothing selected reports -1. It becomes 0, the empty first choice, so the
    // document never carries a negative index here.
    doc.cbOborot = std::max(0, cbOborot->currentIndex());
    doc.cbFormatSF = cbFormatSF->currentIndex();
    doc.cbReasonVib = std::max(0, cbReasonVib->currentIndex());
    const auto party = [](UpdParty& p, QLineEdit* inn, QLineEdit* kpp, QLineEdit* name, QLineEdit* adres,
                          QCheckBox* asLine, QLabel* kppLabel, std::array<QLineEdit*, 13> parts) {
        p.inn = inn->text();
        p.kpp = kpp->text();
        p.name = name->text();
        p.address = adres->text();
        p.addressAsLine = asLine->isChecked();
        // isHidden tells only whether the label itself was hidden. isVisible would also be false
        // while the window is not on the screen and would lose the KPP of a window not yet shown.
        p.kppShown = !kppLabel->isHidden();
        // This order must match the arrays passed below, entry by entry: position 0 is the
        // surname, 3 the index, 12 the flat. A swap would compile and put values in the wrong
        // fields. setDocument has the same list.
        QString* fields[] = {&p.surname, &p.firstName, &p.patronymic, &p.index, &p.regionKod,
                             &p.region,  &p.rayon,     &p.gorod,      &p.punkt, &p.ulica,
                             &p.dom,     &p.korp,      &p.kvart};
        for (size_t i = 0; i < parts.size(); ++i)
            *fields[i] = parts[i]->text();
    };
    party(doc.seller, edSellerINN, edSellerKPP, edSeller, edSellerAdres, MyAdrStr, lbSellerKPP,
          {edSurname, edName, edPatronymic, edIndex, edRegionKod, edRegion, edRayon, edGorod, edPunkt,
           edUlica, edDom, edKorp, edKvart});
    party(doc.buyer, edClientINN, edClientKPP, edClient, edClientAdres, KlientAdrStr, lbClientKPP,
          {edSurnameB, edNameB, edPatronymicB, edIndexB, edRegionKodB, edRegionB, edRayonB, edGorodB,
           edPunktB, edUlicaB, edDomB, edKorpB, edKvartB});
    doc.edOGRN = edOGRN->text();
    doc.edEdo = edEdo->text();
    doc.edEdoB = edEdoB->text();
    doc.edGuid = edGuid->text();
    doc.edEDO_id = edEDO_id->text();
    doc.edVersUPD = edVersUPD->text();
    doc.edNameUpdFile = edNameUpdFile->text();
    doc.edEdoBFile = edEdoBFile->text();
    doc.edEdoFile = edEdoFile->text();
    doc.edDateEdoFile = edDateEdoFile->text();
    doc.edUidEdoFile = edUidEdoFile->text();
    doc.edPriznakEdoFile = edPriznakEdoFile->text();
    doc.edSurnameFile = edSurnameFile->text();
    doc.edNameFile = edNameFile->text();
    doc.edPatronymicFile = edPatronymicFile->text();
    doc.edKM = edKM->text();
    doc.edNamedok = edNamedok->text();
    doc.edNamberdok = edNamberdok->text();
    doc.dtpDateDok = dtpDateDok->date();
    doc.edSummNoNds = edSummNoNds->text();
    doc.edSummAll = edSummAll->text();
    doc.edSummNDS = edSummNDS->text();
    doc.edPost = edPost->text();
    doc.edSurnameP = edSurnameP->text();
    doc.edNameP = edNameP->text();
    doc.edPatronymicP = edPatronymicP->text();
    doc.cbMono = cbMono->isChecked();
    doc.cbNameWB = cbNameWB->isChecked();
    doc.cbOsu = cbOsu->isChecked();
    doc.lines = lines();
    // The amounts in the lines are text, so the separator they were written with travels with
    // them.
    doc.decimalSeparator = sep();
    // The codes the lines list: column 1 of the main window's code grid, and column 9,
    // the product name an act gave each code. A copy, because whole-package mode marks
    // the packages it takes: every document is then written from the grid as it stands,
    // and a save followed by the send finds every package again.
    if (MainParts && MainParts->sgKod) {
        const platform::StringGrid& grid = *MainParts->sgKod;
        auto rows = std::make_shared<UpdCodeList>();
        rows->rows.reserve(size_t(std::max(0, grid.RowCount())));
        for (int r = 0; r < grid.RowCount(); ++r)
            rows->rows.push_back({grid.Cells(1, r), grid.Cells(9, r)});
        // doc.codes is a plain pointer to the list that doc.ownCodes keeps alive. It has to be
        // taken before the move, which leaves rows empty.
        doc.codes = rows.get();
        doc.ownCodes = std::move(rows);
    }
    return doc;
}

// Writes a parsed document into the widgets. The source key, the totals and the check boxes are
// not among the values written, so the loaders set the totals themselves afterwards.
void TEDO_OutForm::setDocument(const UpdDocument& doc)
{
    edNamberSF->setText(doc.edNamberSF);
    // A document without a readable date keeps the one already shown.
    if (doc.dpDateSF.isValid())
        dpDateSF->setDate(doc.dpDateSF);
    cbFormatSF->setCurrentIndex(doc.cbFormatSF);
    cbVidDoc->setCurrentIndex(doc.cbVidDoc);
    // An index outside the list keeps the current choice; -1 would otherwise clear the box.
    if (doc.cbOborot >= 0 && doc.cbOborot < cbOborot->count())
        cbOborot->setCurrentIndex(doc.cbOborot);
    const auto party = [](const UpdParty& p, QLineEdit* inn, QLineEdit* kpp, QLineEdit* name,
                          QLineEdit* adres, std::array<QLineEdit*, 13> parts) {
        inn->setText(p.inn);
        kpp->setText(p.kpp);
        name->setText(p.name);
        adres->setText(p.address);
        const QString* fields[] = {&p.surname, &p.firstName, &p.patronymic, &p.index, &p.regionKod,
                                   &p.region,  &p.rayon,     &p.gorod,      &p.punkt, &p.ulica,
                                   &p.dom,     &p.korp,      &p.kvart};
        for (size_t i = 0; i < parts.size(); ++i)
            parts[i]->setText(*fields[i]);
    };
    party(doc.seller, edSellerINN, edSellerKPP, edSeller, edSellerAdres,
          {edSurname, edName, edPatronymic, edIndex, edRegionKod, edRegion, edRayon, edGorod, edPunkt,
           edUlica, edDom, edKorp, edKvart});
    party(doc.buyer, edClientINN, edClientKPP, edClient, edClientAdres,
          {edSurnameB, edNameB, edPatronymicB, edIndexB, edRegionKodB, edRegionB, edRayonB, edGorodB,
           edPunktB, edUlicaB, edDomB, edKorpB, edKvartB});
    edEdo->setText(doc.edEdo);
    edEdoB->setText(doc.edEdoB);
    edVersUPD->setText(doc.edVersUPD);
    edNameUpdFile->setText(doc.edNameUpdFile);
    edEdoBFile->setText(doc.edEdoBFile);
    edEdoFile->setText(doc.edEdoFile);
    edDateEdoFile->setText(doc.edDateEdoFile);
    edUidEdoFile->setText(doc.edUidEdoFile);
    edPriznakEdoFile->setText(doc.edPriznakEdoFile);
    edSurnameFile->setText(doc.edSurnameFile);
    edNameFile->setText(doc.edNameFile);
    edPatronymicFile->setText(doc.edPatronymicFile);
    edNamedok->setText(doc.edNamedok);
    edNamberdok->setText(doc.edNamberdok);
    if (doc.dtpDateDok.isValid())
        dtpDateDok->setDate(doc.dtpDateDok);
    // The lines must be in the grid before the titles, because TitleSgEDO decides by their
    // contents which columns to title.
    setLines(doc.lines);
    TitleSgEDO();
}

// Passes the writer's result on and shows its error, if any. FileName and Text are assigned in
// either case, so the message alone does not tell the caller that the writing failed.
void TEDO_OutForm::TextXmlEdo(UpdDocument& doc, QString& FileName, QString& Text)
{
    const UpdResult result = EDO_OUT::TextXmlEdo(doc);
    FileName = result.fileName;
    Text = result.text;
    if (!result.error.isEmpty())
        EDO_OUT::MessageDlgCenter(result.error, platform::MsgType::Error, platform::Button::OK);
}

// The same handover as TextXmlEdo, with the other writer.
void TEDO_OutForm::TextXmlEdo503(UpdDocument& doc, QString& FileName, QString& Text)
{
    const UpdResult result = EDO_OUT::TextXmlEdo503(doc);
    FileName = result.fileName;
    Text = result.text;
    if (!result.error.isEmpty())
        EDO_OUT::MessageDlgCenter(result.error, platform::MsgType::Error, platform::Button::OK);
}

// ---- the sources

void TEDO_OutForm::FormShow()
{
    // Each opening reads the party cards anew and may look each INN up once.
    m_detailsInn = {};
    m_lookedUpInn = {};
    // For xmlOZ_OK and vikupWB the lines already stand in the grid, so those branches return
    // before it is cleared. An empty key takes the codes of the main window, three keys read an
    // XML already in memory, and other text is used as the id of a document to fetch.
    const QString key = edEDO_id->text();
    if (key == u"xmlOZ_OK") {
        dropRefused();
        return;
    }
    if (key == u"vikupWB") {
        TitleSgEDO();
        CalkSumm();
        return;
    }
    ClearTabEDO_OUT();
    cbNameWB->hide();
    if (key.isEmpty())
        loadCodeGrid();
    else if (key == u"xmlWB" || key == u"xmlOZ" || key == u"xmlDM")
        loadXml();
    else
        loadHeld();
}

// Fetches a document by the id in edEDO_id, parses it and shows it. The panels are set before the
// request, so they are in place even if nothing arrives.
void TEDO_OutForm::loadHeld()
{
    pPdf->show();
    pSkan->show();
    sbPrice->show();
    sbSaveDoc->setEnabled(true);
    sbIdEdo->setEnabled(false);
    sbIdEdoB->setEnabled(false);
    const EDO_OUT::HeldContent held = EDO_OUT::GetHeldContent(edEDO_id->text(), Shoes::TokenCRPT);
    // A document EDO lite does not hand over leaves the window empty, without a word.
    if (held.resultCode != 200)
        return;
    EDO_OUT::EdoXmlText = platform::fromCp1251(held.bytes);
    if (!EDO_OUT::EdoXmlText.isEmpty()) {
        // Starting from the window's own values keeps what the XML does not mention. The lines are
        // cleared first so that old ones cannot mix with the parsed ones.
        UpdDocument doc = document();
        doc.lines.clear();
        const QStringList records = EDO_OUT::ParseXML(EDO_OUT::EdoXmlText, doc);
        if (Shoes::SharedList)
            *Shoes::SharedList = records;
        setDocument(doc);
    }
    // The totals are added up from the cells as received. CalkSumm is not used here, so the line
    // costs of a fetched document are not rewritten.
    const std::vector<UpdLine> l = lines();
    edPos->setText(QString::number(l.size()));
    long double codes = 0, totals = 0, vat = 0;
    for (const UpdLine& line : l) {
        const auto k = UpdLines::number(line[colKiz], sep());
        const auto t = UpdLines::number(line[colTotal], sep());
        const auto n = UpdLines::number(line[colVat], sep());
        // One cell that is not a number sets all three sums to 0. A sum over part of the lines
        // would look like a real total.
        if (!k || !t || !n) {
            codes = totals = vat = 0;
            break;
        }
        codes += *k;
        totals += *t;
        vat += *n;
    }
    edKM->setText(QString::number(qint64(codes)));
    // With no codes there is nothing to view, so the code panel is hidden.
    pSkan->setVisible(qint64(codes) != 0);
    edSummNDS->setText(UpdLines::moneyGrouped(vat, sep()));
    edSummAll->setText(UpdLines::moneyGrouped(totals, sep()));
}

// Shows the XML held in Shoes::DataText. The encoding, the version attribute and the structure are
// checked in turn, and a failure shows a message and closes the window before any field is
// changed.
void TEDO_OutForm::loadXml()
{
    if (Shoes::SharedList)
        Shoes::SharedList->clear();
    EDO_OUT::EdoXmlText = Shoes::DataText;
    const QString version = u"ВерсФорм=\""_s;
    // The attribute name is Cyrillic, so finding it also proves the decoding. In UTF-8 the letter
    // В is the bytes D0 92, which read as CP1251 give two other characters, and the search fails.
    // Turning the text back into bytes and decoding them as UTF-8 repairs it.
    if (!EDO_OUT::EdoXmlText.contains(version)) {
        // A UTF-8 file that was read as single-byte text.
        const QString utf8 = QString::fromUtf8(platform::toCp1251(Shoes::DataText));
        // Both shared copies are replaced, because the structure check reads DataText and the
        // parser reads EdoXmlText.
        Shoes::DataText = utf8;
        EDO_OUT::EdoXmlText = utf8;
    }
    if (!EDO_OUT::EdoXmlText.contains(version)) {
        EDO_OUT::MessageDlgCenter(u"Вы загрузили не корректный xml для УПД"_s, platform::MsgType::Warning,
                                  platform::Button::OK);
        closeLater();
        return;
    }
    if (!UpdSources::CheckStructure(Shoes::DataText)) {
        EDO_OUT::MessageDlgCenter(u"Загруженный xml-документ имеет не корректную структуру"_s,
                                  platform::MsgType::Warning, platform::Button::OK);
        closeLater();
        return;
    }
    qsizetype codeRecords = 0;
    if (!EDO_OUT::EdoXmlText.isEmpty()) {
        UpdDocument doc = document();
        doc.lines.clear();
        const QStringList records = EDO_OUT::ParseXML(EDO_OUT::EdoXmlText, doc);
        codeRecords = records.size();
        if (Shoes::SharedList)
            *Shoes::SharedList = records;
        setDocument(doc);
    }
    edKM->setText(QString::number(codeRecords));
    // An Ozon file that names no codes takes its counts from the codes in the main window's grid,
    // provided the first row there holds one.
    if (edEDO_id->text() == u"xmlOZ" && edKM->text() == u"0" && MainParts && MainParts->sgKod) {
        const platform::StringGrid& g = *MainParts->sgKod;
        if (g.RowCount() > 0 && !g.Cells(1, 0).isEmpty()) {
            QStringList codes;
            for (int r = 0; r < g.RowCount(); ++r)
                codes << g.Cells(1, r);
            std::vector<UpdLine> l = lines();
            // Characters 3 to 16 of a code are its GTIN, after the prefix 01: from
            // 010460123456789321… comes 04601234567893. Each GTIN is listed once, in order of
            // first appearance, so its Ozon id is asked for only once.
            const QStringList gtins = [&] {
                QStringList out;
                QSet<QString> seen;
                for (const QString& c : codes)
                    if (!seen.contains(c.mid(2, 14))) {
                        seen.insert(c.mid(2, 14));
                        out << c.mid(2, 14);
                    }
                return out;
            }();
            // The call works on l, which is then written back to the grid; its return value
            // becomes the code count of the document.
            const int km =
                UpdSources::OzonCounts(l, codes, EdoSettings::readOzonIds(MainParts->INN_CZ->text(), gtins));
            setLines(l);
            edKM->setText(QString::number(km));
        }
        // From here on the tests that name only xmlOZ no longer match, while those that also name
        // xmlOZ_null still keep the cells from being edited.
        edEDO_id->setText(u"xmlOZ_null"_s);
    }
    CalkSumm();
    sgEDO->viewport()->update();
}

// An empty list gets no titles, so the grid stays as blank as ClearTabEDO_OUT left it.
void TEDO_OutForm::showLines(std::vector<UpdLine> l)
{
    setLines(l);
    if (!l.empty())
        TitleSgEDO();
}

// Builds the lines from the main window's grids. With cbOsu set they come from the volume-sort
// grid, otherwise from the distinct codes. A Wildberries buyer then has its own way of filling
// them and returns early; for other buyers names and prices are looked up.
void TEDO_OutForm::loadCodeGrid()
{
    if (!MainParts || !MainParts->sgKod)
        return;
    platform::StringGrid& sgKod = *MainParts->sgKod;
    const QString buyerInn = MainParts->receiverInnEdit() ? MainParts->receiverInnEdit()->text() : QString();
    std::vector<UpdLine> l;
    if (cbOsu->isChecked()) {
        platform::StringGrid* osu = MainParts->osuGrid();
        if (!osu)
            return;
        // The line width is set before the columns are measured, because AutoSizeEDOGridColumn
        // adds it to each width.
        m_gridLineWidth = 1;
        sgEDO->setShowGrid(true);
        l = UpdSources::LinesFromVolumeSort(*osu);
        // The first row of that grid is not counted.
        edKM->setText(QString::number(osu->RowCount() - 1));
    } else {
        QStringList codes;
        for (int r = 0; r < sgKod.RowCount(); ++r)
            codes << sgKod.Cells(1, r);
        // A code scanned twice counts once, both in the lines and in edKM. With no codes at all
        // the window stays empty.
        const QStringList distinct = UpdSources::DistinctCodes(codes);
        if (distinct.isEmpty())
            return;
        edKM->setText(QString::number(distinct.size()));
        edEDO_id->clear();
        pPdf->hide();
        pSkan->hide();
        sbIdEdo->setEnabled(true);
        sbIdEdoB->setEnabled(true);
        // With names taken from the act, the lines are built straight from the code grid, whose
        // rows carry the names, and no lookup follows.
        if (UpdSources::isWildberries(buyerInn) && cbNameWB->isChecked()) {
            m_gridLineWidth = 1;
            sgEDO->setShowGrid(true);
            showLines(UpdSources::LinesFromAct(sgKod, cbMono->isChecked(), sep()));
            sgEDO->setColWidths(colName, 300);
            sgEDO->setColWidths(colGtin, 100);
            CalkSumm();
            for (int c = 0; c < sgEDO->ColCount(); ++c)
                AutoSizeEDOGridColumn(sgEDO, c);
            return;
        }
        l = UpdSources::LinesFromCodes(distinct, sep());
    }

    if (UpdSources::isWildberries(buyerInn)) {
        UpdSources::FillWildberries(l, sgKod, sep());
        showLines(l);
        MinGridColumn(sgEDO);
        CalkSumm();
        return;
    }

    QProgressBar* progress = MainParts->ProgressBar1;
    if (progress) {
        progress->setRange(0, 12);
        progress->setValue(0);
        progress->show();
    }
    const QString inn = MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString();
    const QString caption = MainParts->cbGrupp ? MainParts->cbGrupp->currentText() : QString();
    // The callbacks below hold references to locals such as store, ozonFile and hourglass, so this
    // object must not outlive the method.
    UpdSources::NameSources in;
    in.sep = sep();
    in.buyerInn = buyerInn;
    in.defaultSno = EdoSettings::defaultSno(inn);
    const QString storePath = GtinList::storeFile(caption, Shoes::KodTG, inn);
    MyIniFiles::TIniFile store(storePath);
    // Without a store file each GTIN gets the default price and the default rate, and the name
    // stays empty.
    in.store = [&](const QString& gtin) {
        if (storePath.isEmpty()) {
            EdoSettings::StoreEntry e;
            e.price = AppSettings::defaultOf(EdoSettings::StorePrice);
            e.sno = in.defaultSno;
            return e;
        }
        return EdoSettings::readStore(store, gtin, in.defaultSno);
    };
    in.listLines = UpdSources::ReadGtinListLines(GtinList::listFile(caption, Shoes::KodTG, inn));
    for (int r = 0; r < sgKod.RowCount(); ++r)
        in.gridCodes << sgKod.Cells(1, r);
    const QString token = Shoes::TokenCRPT;
    // The wait cursor appears with the first request to the service. If no request is needed, it
    // is never shown.
    std::optional<platform::ScopedHourglass> hourglass;
    in.cisInfo = [&](const QStringList& codes) {
        if (!hourglass)
            hourglass.emplace();
        // Lets the window handle pending events before each request, since the request itself
        // holds up this thread.
        platform::pumpEvents();
        return EDO_OUT::GetNamesCisInfo(UpdSources::CisInfoBody(codes), token);
    };
    in.nameNK = [&](const QString& gtin) {
        if (!hourglass)
            hourglass.emplace();
        platform::pumpEvents();
        return EDO_OUT::GetNameNK(gtin, token);
    };
    const QString ozonPath = EdoSettings::ozonFile(inn);
    MyIniFiles::TIniFile ozonFile(ozonPath);
    in.ozon = [&](const QString& gtin) {
        return ozonPath.isEmpty() ? QPair<QString, QString>()
                                  : EdoSettings::readOzon(ozonFile, gtin.trimmed());
    };
    // The bar stops at its maximum of 12: at 11, an advance of 3 gives 12 and not 14.
    in.advance = [progress](int n) {
        if (progress)
            progress->setValue(std::min(progress->maximum(), progress->value() + n));
    };
    // Completes l in place. The errors are collected and not shown at once, so one failed lookup
    // does not keep the lines from the grid; the first is shown at the end, after the cursor and
    // the bar are gone.
    const QStringList errors = UpdSources::FillNamesAndPrices(l, in);
    hourglass.reset();
    showLines(l);
    for (int c = 0; c < sgEDO->ColCount(); ++c)
        AutoSizeEDOGridColumn(sgEDO, c);
    CalkSumm();
    if (progress) {
        progress->setValue(0);
        progress->hide();
    }
    if (!errors.isEmpty())
        EDO_OUT::MessageDlgCenter(errors.first(), platform::MsgType::Error, platform::Button::OK);
}

// Takes the refused codes out of a document that is already open, changing the grid and the XML in
// Shoes::DataText together so that they keep describing the same codes.
void TEDO_OutForm::dropRefused()
{
    if (!MainParts || !MainParts->sgKod)
        return;
    // A missing message window counts as both boxes being unchecked.
    const bool vibil = MessageForm && MessageForm->cbVibil->isChecked();
    const bool vlad = MessageForm && MessageForm->cbVlad->isChecked();
    const QStringList refused = UpdSources::RefusedCodes(
        *MainParts->sgKod, MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString(), vibil, vlad);
    if (refused.isEmpty())
        return;
    std::vector<UpdLine> l = lines();
    // The work is done on a copy of the lines. If it fails, the method returns with the grid and
    // the XML as they were.
    const UpdSources::DropResult result = UpdSources::DropRefused(Shoes::DataText, refused, l);
    if (!result.error.isEmpty()) {
        EDO_OUT::MessageDlgCenter(result.error, platform::MsgType::Error, platform::Button::OK);
        return;
    }
    // Only the code counts are copied back; the other cells keep their text.
    for (size_t i = 0; i < l.size(); ++i)
        sgEDO->setCells(colKiz, int(i) + 1, l[i][colKiz]);
    // Without a valid sum the earlier count stays in place.
    if (const auto sum = UpdSources::CodeSum(l))
        edKM->setText(QString::number(*sum));
    Shoes::DataText = result.text;
}

// ---- grid interaction

void TEDO_OutForm::setLineMenu(bool attached)
{
    // With NoContextMenu the grid sends no menu request, so the handler that opens ppEDO is not
    // called at all.
    sgEDO->setContextMenuPolicy(attached ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

// The editor is closed before CalkSumm reads the cells. For the keys tested here nothing is
// recalculated, so the amounts stay as loaded.
void TEDO_OutForm::sgEDOClick()
{
    sgEDO->closeCellEditor();
    sgEDO->viewport()->update();
    if (marketKey({u"xmlWB", u"xmlOZ", u"xmlOZ_null"}))
        return;
    setLineMenu(edEDO_id->text() != u"vikupWB");
    CalkSumm();
}

// Opens the editor on the cells that can be typed into and detaches the line menu meanwhile. On
// the number and code count columns the editor is closed and the menu comes back.
void TEDO_OutForm::sgEDODblClick()
{
    if (marketKey({u"xmlWB", u"xmlOZ", u"xmlOZ_null"}))
        return;
    const int col = sgEDO->Col();
    if (col != colNom && col != colKiz) {
        if (col != colRate && sgEDO->currentIndex().isValid())
            sgEDO->edit(sgEDO->currentIndex());
        setLineMenu(false);
    } else {
        sgEDO->closeCellEditor();
        setLineMenu(true);
    }
    sgEDO->viewport()->update();
}

// Puts the rate list over the selected cell. Other columns and the title row are left alone, and
// so are documents whose lines are not edited here.
void TEDO_OutForm::sgEDOSelectCell(int col, int row)
{
    if (marketKey({u"xmlWB", u"xmlOZ", u"xmlOZ_null"}))
        return;
    if (col != colRate || row < 1 || row < sgEDO->FixedRows())
        return;
    // Goes from grid row to model row: with one title row, grid row 3 is model row 2.
    const QModelIndex index = sgEDO->model()->index(row - sgEDO->FixedRows(), col);
    const QRect cell = sgEDO->visualRect(index);
    cbNDS->setGeometry(cell.left() + 1, cell.top() + 1, cell.width() + 1, cell.height() + 1);
    const QString text = sgEDO->Cells(col, row);
    const int item = cbNDS->findText(text, Qt::MatchExactly);
    if (item >= 0)
        cbNDS->setCurrentIndex(item);
    else
        cbNDS->setCurrentText(text);
    cbNDS->show();
    // With the focus in the list, leaving it calls cbNDSExit, which stores the rate shown.
    cbNDS->setFocus();
}

// Stores the chosen rate in the current cell, then recalculates that line and the totals. The cell
// must be written first, because PereshetNDS reads the rate from the grid.
void TEDO_OutForm::cbNDSChange()
{
    if (marketKey({u"xmlWB", u"xmlOZ"}) || cbNDS->isHidden())
        return;
    const int row = sgEDO->Row();
    sgEDO->setCells(sgEDO->Col(), row, cbNDS->currentText());
    // Hiding the list moves the focus and so calls this method again through cbNDSExit. By then
    // the list is hidden, and the test at the top ends the second call; otherwise everything would
    // be calculated twice.
    cbNDS->hide();
    sgEDO->setFocus();
    PereshetNDS(row);
    CalkSumm();
}

void TEDO_OutForm::cbNDSExit()
{
    cbNDSChange();
}

// Lets UpdLines::filterKey judge the key by the column and the text so far. A null key on return
// means that the character is dropped. When the method returns early, the key stays as typed.
void TEDO_OutForm::sgEDOKeyPress(QChar& key)
{
    if (marketKey({u"xmlWB", u"xmlOZ"}) || sgEDO->Row() < 1)
        return;
    // While an editor is open the cell still holds the old text, so the editor's text takes
    // precedence, and after it that of the focused line edit.
    QString text = sgEDO->Cells(sgEDO->Col(), sgEDO->Row());
    if (auto* editor = qobject_cast<QLineEdit*>(sgEDO->indexWidget(sgEDO->currentIndex())))
        text = editor->text();
    else if (auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
        text = focused->text();
    key = UpdLines::filterKey(sgEDO->Col(), key, text, sep());
}

void TEDO_OutForm::sgEDOExit()
{
    if (marketKey({u"xmlWB", u"xmlOZ"}))
        return;
    CalkSumm();
}

// Called for each change while typing and once more when the cell is finished. Typing 12 reports
// 1, then 12, and the finished cell reports 12 again; only that repetition equals LastEditText and
// starts the recalculation. Half-typed amounts are thus not reformatted under the cursor.
void TEDO_OutForm::sgEDOSetEditText(int col, int row, const QString& value)
{
    if (marketKey({u"xmlWB", u"xmlOZ", u"xmlDM"}))
        return;
    if (value == EDO_OUT::LastEditText && row >= 1) {
        // The totals follow each change of a line, not the next click or save.
        if (col == colPrice) {
            PereshetNDS(row);
            CalkSumm();
        } else if (col == colCost || col == colVat || col == colTotal) {
            // A typed cost, VAT or total is put into the money format. Text that is not a number
            // stays as it is, and the totals are worked out in either case.
            if (const auto n = UpdLines::number(value, sep()))
                sgEDO->setCells(col, row, UpdLines::money(*n, sep()));
            CalkSumm();
        } else if (col == colName) {
            for (int c = 0; c < sgEDO->ColCount(); ++c)
                AutoSizeEDOGridColumn(sgEDO, c);
            MinGridColumn(sgEDO);
        }
    }
    // This has to come last: set before the comparison, it would make each keystroke look like a
    // finished edit.
    EDO_OUT::LastEditText = value;
}

// Only the name column sorts, and only once the title row is fixed; without it row 0 would not be
// a title.
void TEDO_OutForm::sgEDOMouseUp(int col)
{
    if (marketKey({u"xmlWB", u"xmlOZ", u"xmlDM"}) || col != colName || sgEDO->FixedRows() < 1)
        return;
    // The order alternates between 1 and 2: from 0 comes 1, from 1 comes 2, and from 2 comes 1
    // again.
    EDO_OUT::SortClicks = EDO_OUT::SortClicks % 2 + 1;
    EDO_OUT::SortGrid(*sgEDO, colName, EDO_OUT::SortClicks);
}

// Opens the product editor for the line's GTIN and then fills the line from the store file. The
// file is read only after the call returns, so values saved meanwhile are picked up.
void TEDO_OutForm::N1Click()
{
    const int row = sgEDO->Row();
    if (row < 1 || row >= sgEDO->RowCount())
        return;
    const QString gtin = sgEDO->Cells(colGtin, row);
    if (ShowGtinEditor)
        ShowGtinEditor(gtin);
    const QString inn = MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text() : QString();
    const QString caption = MainParts && MainParts->cbGrupp ? MainParts->cbGrupp->currentText() : QString();
    const QString path = GtinList::storeFile(caption, Shoes::KodTG, inn);
    EdoSettings::StoreEntry e;
    // These values apply when there is no store file: the line then gets price 0 and no VAT.
    e.price = u"0"_s;
    e.sno = u"без НДС"_s;
    if (!path.isEmpty()) {
        MyIniFiles::TIniFile store(path);
        e = EdoSettings::readStore(store, gtin, u"без НДС"_s);
    }
    UpdLine line;
    for (int c = 0; c < kUpdColumns; ++c)
        line[size_t(c)] = sgEDO->Cells(c, row);
    UpdLines::ApplyStored(line, e.name, e.price, e.sno, sep());
    for (int c = 0; c < kUpdColumns; ++c)
        sgEDO->setCells(c, row, line[size_t(c)]);
    // The stored price and rate are in the cells by now, so the line's amounts can follow from
    // them, and after them the totals.
    PereshetNDS(row);
    CalkSumm();
}

// Answers the grid's question about one look of one cell. An empty result leaves the default. The
// order of the tests sets the priority: number column, title row, current row, then the marking of
// lines with codes.
QVariant TEDO_OutForm::cellStyle(int col, int row, int role) const
{
    if (col == colNom && row > 0)
        return {};
    // Row 0 is a title only while it is fixed; in a cleared grid it is drawn like any other row.
    const bool titled = sgEDO->FixedRows() > 0 && row == 0;
    if (titled) {
        if (role == Qt::ForegroundRole)
            return QColor(Qt::darkBlue);
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    const bool right = col == colQty || col == colPrice || col == colCost || col == colVat ||
                       col == colTotal || col == colKiz;
    if (role == Qt::TextAlignmentRole)
        return int((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    const bool current = row == sgEDO->Row();
    // The highlight comes before the green marking, so the selected line looks the same with or
    // without codes.
    if (current) {
        if (role == Qt::BackgroundRole)
            return sgEDO->palette().color(QPalette::Highlight);
        if (role == Qt::ForegroundRole)
            return QColor(Qt::white);
        return {};
    }
    const QString kiz = sgEDO->Cells(colKiz, row);
    // An empty count and 0 both mean no codes. A line with 5 codes has its quantity and code count
    // cells in green.
    const bool codes = !kiz.isEmpty() && kiz != u"0";
    if (role == Qt::BackgroundRole) {
        if (codes && (col == colQty || col == colKiz))
            return EDO_OUT::kMoneyGreen;
        return sgEDO->palette().color(QPalette::Base);
    }
    if (role == Qt::ForegroundRole)
        return QColor(Qt::black);
    return {};
}
