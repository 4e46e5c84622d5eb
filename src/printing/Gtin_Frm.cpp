/*
 * Lets the user edit extra label and trade details for products picked from a GTIN list. FormShow
 * empties the window with ClearCard, then loadGrid reads the list file into columns below 31 of
 * the grid and lays the stored descriptions over columns 31 to 57. Those column numbers are the
 * shared key: the grid, the card fields (through cardValue and setCardValue) and the description
 * store all use them. Picking a row copies it to the card; saving writes the card to the store and
 * then patches the same grid row, without reading the files again. m_loaded tells whether the grid
 * holds real products, and grid row 0 is the header, so product loops start at 1.
 */
#include "printing/Gtin_Frm.h"

#include "common/MainHelpers.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/FormPlacement.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;
using namespace OpisanieGtin;

// The ShowGtinEditor hook set in the constructor reads this pointer at call time and does nothing
// while it is null.
TGtin_Frm* Gtin_Frm = nullptr;

namespace {

// Pink marks a field that is empty or fails its check. Cream is the ordinary background of the
// print name, which is why mNamePrintChange returns to it.
const QColor kPink(255, 221, 221);
const QColor kCream(255, 251, 240);
const QColor kNavy(0, 0, 128);

// The order matters: setCardValue turns a stored rate into a combo index by its position here, and
// ClearCard picks index 0 as the default.
const QStringList kVatRates = {u"без НДС"_s, u"0%"_s, u"5%"_s, u"7%"_s, u"10%"_s, u"22%"_s};
// sbPriceClick hands the chosen text itself to importKindOf, so a title changed here has to be
// known there as well.
const QStringList kImportKinds = {u"Цена"_s, u"EAN13"_s, u"ОЗОН Id"_s};

// The fixed titles of the description columns 31 to 57.
const std::array<const char16_t*, kDescColumns> kTitles = {u"Наименование для печати",
                                                           u"Товарный знак",
                                                           u"Страна",
                                                           u"Производитель",
                                                           u"ИНН",
                                                           u"Адрес",
                                                           u"Телефон",
                                                           u"E-Mail",
                                                           u"Сайт",
                                                           u"EAN13",
                                                           u"Цена",
                                                           u"Ставка НДС",
                                                           u"ОЗОН артикул",
                                                           u"ОЗОН ID",
                                                           u"В упаковке",
                                                           u"Имя Р1",
                                                           u"Знач Р1",
                                                           u"Имя Р2",
                                                           u"Знач Р2",
                                                           u"Имя Р3",
                                                           u"Знач Р3",
                                                           u"Имя Р4",
                                                           u"Знач Р4",
                                                           u"Имя Р5",
                                                           u"Знач Р5",
                                                           u"Описание",
                                                           u"Рисунок"};

// Shows OK and Cancel, but checkCard ignores the answer: either button just closes the message.
platform::ModalResult errorBox(const QString& text)
{
    return Shoes::MessageDlgCenter(text, platform::MsgType::Error,
                                   platform::Button::OK | platform::Button::Cancel);
}

// Byte by byte in the single-byte code page, as the list file holds the texts.
int compareBytes(const QString& a, const QString& b)
{
    const QByteArray x = platform::toCp1251(a);
    const QByteArray y = platform::toCp1251(b);
    const int n = int(std::min(x.size(), y.size()));
    // The first differing byte decides. The cast to uchar keeps Cyrillic bytes, which lie above
    // 127, after Latin letters and digits where char is signed.
    for (int i = 0; i < n; ++i)
        if (x[i] != y[i])
            return int(uchar(x[i])) - int(uchar(y[i]));
    // With equal beginnings the shorter text comes first, so "Abc" sorts before "Abcd" and an
    // empty cell before both.
    return int(x.size() - y.size());
}

// Text that is not a whole number converts to 0, so such cells and empty ones compare as equal to
// "0". The result comes from comparisons and not from x - y, which could overflow or be cut when
// narrowed to int.
int compareNumbers(const QString& a, const QString& b)
{
    const qlonglong x = a.trimmed().toLongLong();
    const qlonglong y = b.trimmed().toLongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

// The widgets are built before connectHandlers runs, because it connects to them and installs
// filters on them.
TGtin_Frm::TGtin_Frm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"Gtin_Frm"_s);
    setCaption(u"Карточка GTIN"_s);
    buildWindow();
    connectHandlers();
    m_sortMode = 0;
    // Lets other code open the card for a given GTIN. The text is put in edGTIN before the window
    // is shown; ClearCard leaves that field alone, so loadGrid still finds the GTIN there and
    // searches for it.
    ShowGtinEditor = [](const QString& gtin) {
        if (!Gtin_Frm)
            return;
        Gtin_Frm->edGTIN->setText(gtin);
        Gtin_Frm->ShowModal();
    };
}

TGtin_Frm::~TGtin_Frm() = default;

void TGtin_Frm::buildWindow()
{
    using namespace platform::controls;
    auto label = [](QWidget* parent, const QString& text) { return new QLabel(text, parent); };
    auto field = [](QWidget* parent, const char* name, const QString& hint = {}) {
        QLineEdit* e = edit(parent, name);
        // QLineEdit applies this limit to text set by the program too: a stored value longer than
        // 128 characters is cut when it is shown, and saving the card then works with the cut
        // text.
        e->setMaxLength(128);
        if (!hint.isEmpty())
            e->setToolTip(hint);
        return e;
    };

    // Header strip.
    auto* header = new QWidget(this);
    auto* hh = new QHBoxLayout(header);
    hh->setContentsMargins(0, 0, 0, 0);
    pGruppNk = platform::make<QLabel>(header, "pGruppNk");
    pINN = platform::make<QLabel>(header, "pINN");
    pNameUOT = platform::make<QLabel>(header, "pNameUOT");
    for (QLabel* l : {pGruppNk, pINN, pNameUOT}) {
        l->setFrameShape(QFrame::StyledPanel);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    hh->addWidget(pGruppNk, 2);
    hh->addWidget(pINN, 1);
    hh->addWidget(pNameUOT, 3);

    // GTIN line and command bar.
    auto* line = new QWidget(this);
    auto* hl = new QHBoxLayout(line);
    hl->setContentsMargins(0, 0, 0, 0);
    edGTIN = edit(line, "edGTIN");
    // The limit equals the full GTIN length that edGTINChange waits for before it removes the pink
    // background.
    edGTIN->setMaxLength(14);
    edGTIN->setFixedWidth(130);
    sbSearsh = platform::make<QToolButton>(line, "sbSearsh");
    sbSearsh->setText(u"Найти"_s);
    sbSearsh->setToolTip(u"Найти в таблице"_s);
    pNameTovar = platform::make<QLabel>(line, "pNameTovar");
    pNameTovar->setFrameShape(QFrame::StyledPanel);
    pNameTovar->setMinimumWidth(200);
    hl->addWidget(label(line, u"GTIN:"_s));
    hl->addWidget(edGTIN);
    hl->addWidget(sbSearsh);
    hl->addWidget(pNameTovar, 1);

    auto* commands = new QWidget(this);
    auto* hc = new QHBoxLayout(commands);
    hc->setContentsMargins(0, 0, 0, 0);
    sbSaveGtin = button(commands, "sbSaveGtin", u"Сохранить изменения"_s);
    sbDelGtin = button(commands, "sbDelGtin", u"Удалить товар"_s);
    sbPrice = button(commands, "sbPrice", u"Импорт из файла"_s);
    cbImport = list(commands, "cbImport", kImportKinds);
    sbCloseForm = button(commands, "sbCloseForm", u"Закрыть окно"_s);
    // In a Qt dialog an auto-default button can be pressed by Enter typed in a field; switching
    // that off keeps Enter from saving or deleting by accident.
    for (QPushButton* b : {sbSaveGtin, sbDelGtin, sbPrice, sbCloseForm})
        b->setAutoDefault(false);
    hc->addWidget(sbSaveGtin);
    hc->addWidget(sbDelGtin);
    hc->addSpacing(12);
    hc->addWidget(sbPrice);
    hc->addWidget(cbImport);
    hc->addStretch();
    hc->addWidget(sbCloseForm);

    // Card fields.
    auto* card = new QGroupBox(u"Дополнительные реквизиты пользователя (для документов и этикеток) "_s, this);
    auto* cv = new QVBoxLayout(card);
    auto* notes = new QHBoxLayout;
    notes->addWidget(
        label(card, u"В этой форме Вы можете задать произвольные реквизиты для каждого товара"_s));
    notes->addStretch();
    notes->addWidget(label(card, u"В дальнейшем любой реквизит можно будет вывести на этикетку"_s));
    cv->addLayout(notes);
    auto* groups = new QHBoxLayout;
    cv->addLayout(groups);

    auto* typical = new QGroupBox(u"Типовые реквизиты для этикеток"_s, card);
    auto* tg = new QGridLayout(typical);
    mNamePrint = platform::make<QPlainTextEdit>(typical, "mNamePrint");
    mNamePrint->setFixedHeight(48);
    // Tab moves on to the next field instead of putting a tab character into the print name.
    mNamePrint->setTabChangesFocus(true);
    {
        QPalette p = mNamePrint->palette();
        p.setColor(QPalette::Base, kCream);
        p.setColor(QPalette::Text, kNavy);
        mNamePrint->setPalette(p);
    }
    ACcbBrand = list(typical, "ACcbBrand", {}, true);
    ACcbBrand->lineEdit()->setMaxLength(128);
    edINN_GTIN = edit(typical, "edINN_GTIN");
    // Twelve digits is the longer of the two INN lengths that edINN_GTINKeyPress checks.
    edINN_GTIN->setMaxLength(12);
    edINN_GTIN->setToolTip(u"ИНН производителя/импортера"_s);
    edINN_GTIN->setFixedWidth(110);
    edProduser_GTIN = field(typical, "edProduser_GTIN", u"Производитель/импортер"_s);
    edCountry = field(typical, "edCountry");
    edAdres = field(typical, "edAdres");
    edTelefon = field(typical, "edTelefon");
    edEmail = field(typical, "edEmail");
    edWww = field(typical, "edWww");
    edEan = field(typical, "edEan");
    edPicture = field(typical, "edPicture");
    auto* pictureButton = new QToolButton(typical);
    pictureButton->setText(u"..."_s);
    // Counts the grid rows: the last item placed in a row carries the r++, so a new item must go
    // before that one or start a row of its own.
    int r = 0;
    auto* nameLabel = label(typical, u"Наименование\nдля печати: "_s);
    tg->addWidget(nameLabel, r, 0);
    tg->addWidget(mNamePrint, r++, 1, 1, 3);
    tg->addWidget(label(typical, u"Товарный знак: "_s), r, 0);
    tg->addWidget(ACcbBrand, r, 1);
    tg->addWidget(label(typical, u"Страна:"_s), r, 2);
    tg->addWidget(edCountry, r++, 3);
    tg->addWidget(label(typical, u"ИНН:"_s), r, 0);
    tg->addWidget(edINN_GTIN, r, 1, Qt::AlignLeft);
    tg->addWidget(label(typical, u"Производитель: "_s), r, 2);
    tg->addWidget(edProduser_GTIN, r++, 3);
    tg->addWidget(label(typical, u"Адрес: "_s), r, 0);
    tg->addWidget(edAdres, r++, 1, 1, 3);
    tg->addWidget(label(typical, u"Телефон: "_s), r, 0);
    tg->addWidget(edTelefon, r, 1);
    tg->addWidget(label(typical, u"E-Mail:"_s), r, 2);
    tg->addWidget(edEmail, r++, 3);
    tg->addWidget(label(typical, u"Сайт: "_s), r, 0);
    tg->addWidget(edWww, r, 1);
    tg->addWidget(label(typical, u"EAN-13:"_s), r, 2);
    tg->addWidget(edEan, r++, 3);
    tg->addWidget(label(typical, u"Рисунок:  "_s), r, 0);
    auto* pictureLine = new QHBoxLayout;
    pictureLine->addWidget(edPicture, 1);
    pictureLine->addWidget(pictureButton);
    tg->addLayout(pictureLine, r++, 1, 1, 3);
    tg->setColumnStretch(1, 1);
    tg->setColumnStretch(3, 1);
    groups->addWidget(typical, 3);

    auto* right = new QVBoxLayout;
    auto* edo = new QGroupBox(u"Реквизиты для ЭДО и ценников"_s, card);
    auto* eg = new QGridLayout(edo);
    edPrice = field(edo, "edPrice");
    cbStavka = list(edo, "cbStavka", kVatRates);
    edOzon = field(edo, "edOzon", u"Id товара на площадке Ozon"_s);
    edArtOzon = field(edo, "edArtOzon", u"Код товара или артикул"_s);
    edKol = field(edo, "edKol", u"Количество в упаковке при агрегации"_s);
    eg->addWidget(label(edo, u"Цена продажи:  "_s), 0, 0);
    eg->addWidget(edPrice, 0, 1);
    eg->addWidget(label(edo, u"Ставка НДС: "_s), 0, 2);
    eg->addWidget(cbStavka, 0, 3);
    eg->addWidget(label(edo, u"OzonID:"_s), 1, 0);
    eg->addWidget(edOzon, 1, 1);
    eg->addWidget(label(edo, u"Код товара::"_s), 1, 2);
    eg->addWidget(edArtOzon, 1, 3);
    eg->addWidget(label(edo, u"в упаковке:"_s), 2, 0);
    eg->addWidget(edKol, 2, 1);
    eg->addWidget(label(edo, u"( для формирования упаковки)"_s), 2, 2, 1, 2);
    right->addWidget(edo);

    auto* own = new QGroupBox(u"Произвольные реквизиты пользователя"_s, card);
    auto* og = new QGridLayout(own);
    // Holds the addresses of the member pointers, so that the loop below can create the ten fields
    // and store them in the members. pairNames has to stay in the same order.
    std::array<QLineEdit**, 10> pairs = {&edDp1Name,  &edDp1Value, &edDp2Name,  &edDp2Value, &edDp3Name,
                                         &edDp3Value, &edDp4Name,  &edDp4Value, &edDp5Name,  &edDp5Value};
    static const char* const pairNames[] = {"edDp1Name", "edDp1Value", "edDp2Name", "edDp2Value",
                                            "edDp3Name", "edDp3Value", "edDp4Name", "edDp4Value",
                                            "edDp5Name", "edDp5Value"};
    for (int i = 0; i < 10; ++i) {
        *pairs[size_t(i)] = field(own, pairNames[i]);
        // Two fields share a row, name on the left and value on the right. For i = 5 that is row
        // 2, label in column 2 and edDp3Value in column 3.
        const int row = i / 2;
        const int col = (i % 2) * 2;
        og->addWidget(label(own, i % 2 ? u"Значение: "_s : u"Наименование: "_s), row, col);
        og->addWidget(*pairs[size_t(i)], row, col + 1);
    }
    right->addWidget(own);
    groups->addLayout(right, 4);

    // Grid, description and picture.
    sgGtin = platform::make<platform::StringGrid>(this, "sgGtin");
    // One whole row at a time, so that the grid's current row stands for a single product in
    // sgGtinClick, HasCardData and sbDelGtinClick.
    sgGtin->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgGtin->setSelectionMode(QAbstractItemView::SingleSelection);
    sgGtin->setDefaultRowHeight(20);
    sgGtin->horizontalHeader()->setStyleSheet(u"QHeaderView::section { color: navy; }"_s);

    auto* bottom = new QWidget(this);
    auto* hb = new QHBoxLayout(bottom);
    hb->setContentsMargins(0, 0, 0, 0);
    auto* descr = new QVBoxLayout;
    descr->addWidget(label(bottom, u"Описание (произвольный текст)"_s));
    mmDeskription = platform::make<QPlainTextEdit>(bottom, "mmDeskription");
    descr->addWidget(mmDeskription);
    hb->addLayout(descr, 1);
    Image1 = platform::make<QLabel>(bottom, "Image1");
    Image1->setFixedSize(90, 90);
    // The picture is stretched to the fixed 90 by 90 square, without keeping its proportions.
    Image1->setScaledContents(true);
    Image1->hide();
    hb->addWidget(Image1);
    bottom->setFixedHeight(96);

    auto* main = new QVBoxLayout(this);
    main->addWidget(header);
    main->addWidget(line);
    main->addWidget(commands);
    main->addWidget(card);
    main->addWidget(sgGtin, 1);
    main->addWidget(bottom);
    resize(1100, 800);
}

// The change handlers also fire when the program sets a text, so showRow and ClearCard recolour
// edGTIN and mNamePrint without extra calls.
void TGtin_Frm::connectHandlers()
{
    auto on = [this](auto* sender, auto signal, auto handler) {
        connect(sender, signal, this, platform::guarded(this, handler));
    };
    on(sbSearsh, &QToolButton::clicked, &TGtin_Frm::sbSearshClick);
    on(sbSaveGtin, &QPushButton::clicked, &TGtin_Frm::sbSaveGtinClick);
    on(sbDelGtin, &QPushButton::clicked, &TGtin_Frm::sbDelGtinClick);
    on(sbPrice, &QPushButton::clicked, &TGtin_Frm::sbPriceClick);
    on(sbCloseForm, &QPushButton::clicked, &TGtin_Frm::sbCloseFormClick);
    on(edGTIN, &QLineEdit::textChanged, &TGtin_Frm::edGTINChange);
    on(mNamePrint, &QPlainTextEdit::textChanged, &TGtin_Frm::mNamePrintChange);
    on(sgGtin, &platform::StringGrid::cellClicked, &TGtin_Frm::sgGtinClick);
    on(sgGtin, &platform::StringGrid::headerClicked, &TGtin_Frm::sgGtinMouseUp);
    // These filters deal with typed keys only. Text loaded from the grid does not pass through
    // them, which is why checkCard tests the digits again before saving.
    for (QLineEdit* e : {edGTIN, edEan, edKol})
        platform::filterTypedKeys(e, platform::isDigitOrBackspace);
    platform::routeTypedKeys(edPrice, [this](QChar& key) { edPriceKeyPress(key); });
    platform::routeTypedKeys(edINN_GTIN, [this](QChar& key) { edINN_GTINKeyPress(key); });
    // The two fields with a check on leaving need the focus-out event, which arrives through
    // eventFilter.
    edPrice->installEventFilter(this);
    edINN_GTIN->installEventFilter(this);
}

// Runs the leave checks of the price and INN fields. The event is then passed on to the base
// class, so the field still handles its own loss of focus.
bool TGtin_Frm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == edPrice)
            platform::guarded(this, &TGtin_Frm::edPriceExit)();
        else if (watched == edINN_GTIN)
            platform::guarded(this, &TGtin_Frm::edINN_GTINExit)();
    }
    return platform::TForm::eventFilter(watched, event);
}

// Builds the path of the description store from the product group, its code and the INN on the
// main window. Without MainParts the path is empty, and sbSaveGtinClick takes an empty path as a
// reason not to save.
QString TGtin_Frm::storeFile() const
{
    if (!MainParts)
        return {};
    return OpisanieGtin::storeFile(MainParts->cbGrupp->currentText(), Shoes::KodTG,
                                   MainParts->INN_CZ->text());
}

QString TGtin_Frm::listFile() const
{
    if (!MainParts)
        return {};
    return OpisanieGtin::listFile(MainParts->cbGrupp->currentText(), Shoes::KodTG, MainParts->INN_CZ->text());
}

// ---- the card

QLineEdit* TGtin_Frm::lineOf(int column) const
{
    // Maps a description column to its line edit. Columns 31, 32, 42 and 56 are other kinds of
    // widget, so they give a null pointer here and are handled by cardValue and setCardValue
    // themselves.
    switch (column) {
    case 33:
        return edCountry;
    case 34:
        return edProduser_GTIN;
    case 35:
        return edINN_GTIN;
    case 36:
        return edAdres;
    case 37:
        return edTelefon;
    case 38:
        return edEmail;
    case 39:
        return edWww;
    case 40:
        return edEan;
    case 41:
        return edPrice;
    case 43:
        return edArtOzon;
    case 44:
        return edOzon;
    case 45:
        return edKol;
    case 57:
        return edPicture;
    default:
        break;
    }
    // Pointers to members, not to widgets: the table is static and shared, while the widgets
    // belong to one window.
    static QLineEdit* const TGtin_Frm::*const pairs[] = {
        &TGtin_Frm::edDp1Name, &TGtin_Frm::edDp1Value, &TGtin_Frm::edDp2Name, &TGtin_Frm::edDp2Value,
        &TGtin_Frm::edDp3Name, &TGtin_Frm::edDp3Value, &TGtin_Frm::edDp4Name, &TGtin_Frm::edDp4Value,
        &TGtin_Frm::edDp5Name, &TGtin_Frm::edDp5Value};
    // Even offsets are names and odd ones values: column 49 gives index 3, which is edDp2Value.
    if (column >= 46 && column <= 55)
        return this->*pairs[column - 46];
    return nullptr;
}

// Reads one card field by its column number, untrimmed. A column with no field gives an empty
// string, as an empty field does. A new field has to be added here or in lineOf, and in
// setCardValue too.
QString TGtin_Frm::cardValue(int column) const
{
    switch (column) {
    case 31:
        return mNamePrint->toPlainText();
    case 32:
        return ACcbBrand->currentText();
    case 42:
        return cbStavka->currentText();
    case 56:
        return mmDeskription->toPlainText();
    default:
        break;
    }
    QLineEdit* e = lineOf(column);
    return e ? e->text() : QString();
}

void TGtin_Frm::setCardValue(int column, const QString& text)
{
    switch (column) {
    case 31:
        mNamePrint->setPlainText(text);
        return;
    case 32:
        ACcbBrand->setEditText(text);
        return;
    case 42:
        // A rate missing from the list, an empty one included, gives index -1, which leaves the
        // combo with no selection.
        cbStavka->setCurrentIndex(int(kVatRates.indexOf(text)));
        return;
    case 56:
        mmDeskription->setPlainText(text);
        return;
    default:
        break;
    }
    if (QLineEdit* e = lineOf(column))
        e->setText(text);
}

CardTexts TGtin_Frm::cardTexts() const
{
    CardTexts card;
    // cardText gives access to the slot for a column, so the whole card is filled by column number
    // with no separate list of fields.
    for (int col = kFirstDescColumn; col <= kLastDescColumn; ++col)
        cardText(card, col) = cardValue(col);
    return card;
}

// Returns the card and grid to the state without a list. edGTIN is deliberately kept, because
// loadGrid uses it to find the product again.
void TGtin_Frm::ClearCard()
{
    pNameTovar->clear();
    for (int col = kFirstDescColumn; col <= kLastDescColumn; ++col)
        setCardValue(col, QString());
    // The defaults have to follow the loop, which has just emptied these fields and left the rate
    // combo without a selection.
    edPrice->setText(zeroPrice());
    cbStavka->setCurrentIndex(0);
    edKol->setText(u"1"_s);
    Image1->clear();
    Image1->hide();
    sbDelGtin->hide();
    m_loaded = false;
    // The fixed header goes first, so that the single remaining row is not a fixed one.
    sgGtin->setFixedRows(0);
    sgGtin->setFixedCols(0);
    sgGtin->setRowCount(1);
    sgGtin->clearCells();
    sgGtin->setShowGrid(false);
    for (int col = 0; col < sgGtin->ColCount(); ++col)
        sgGtin->setColWidths(col, -1);
}

// Tells whether the card holds something worth saving; sbSaveGtinClick silently stops when it does
// not.
bool TGtin_Frm::HasCardData() const
{
    for (int col = kFirstDescColumn + 2; col <= kLastDescColumn; ++col)
        if (col != 42 && !cardValue(col).trimmed().isEmpty())
            return true;
    // showRow fills name and brand from list columns 2 and 3 when the product has none of its own,
    // so these two count only if they differ from the list texts of the current row. With no list
    // loaded they are compared with empty strings.
    const int row = sgGtin->Row();
    const QString listName = m_loaded ? sgGtin->Cells(2, row).trimmed() : QString();
    const QString listBrand = m_loaded ? sgGtin->Cells(3, row).trimmed() : QString();
    return mNamePrint->toPlainText().trimmed() != listName || ACcbBrand->currentText().trimmed() != listBrand;
}

// ---- loading and showing

void TGtin_Frm::FormShow()
{
    if (MainParts) {
        pGruppNk->setText(u"   "_s + MainParts->cbGrupp->currentText());
        pINN->setText(u" ИНН: "_s + MainParts->INN_CZ->text());
        pNameUOT->setText(MainParts->edPolz->text());
    }
    ClearCard();
    loadGrid();
}

// Fills the grid from the list file, adds the stored descriptions and selects a product.
void TGtin_Frm::loadGrid()
{
    QList<QStringList> lines = readGtinList(listFile());
    // A missing or empty list leaves the window as ClearCard made it. A product can still be
    // entered, and refreshRow then starts the grid.
    if (lines.isEmpty())
        return;
    {
        platform::ScopedHourglass hourglass;
        sgGtin->beginUpdate();
        sgGtin->setColCount(kListColumns);
        sgGtin->setRowCount(int(lines.size()));
        for (int row = 0; row < lines.size(); ++row) {
            unquoteListFields(lines[row], Shoes::KodTG);
            sgGtin->setRows(row, lines[row]);
        }
        sgGtin->endUpdate();
    }
    sbDelGtin->show();
    // Has to be set before the search and title calls below, since both return at once while it is
    // false.
    m_loaded = true;
    sgGtin->setFixedRows(1);
    sgGtin->setShowGrid(true);

    const QString store = storeFile();
    if (QFile::exists(store)) {
        QStringList gtins;
        for (int row = 1; row < sgGtin->RowCount(); ++row)
            gtins << sgGtin->Cells(1, row);
        // The GTINs from the grid are passed in, and the result is looked up by GTIN; products
        // without an entry keep empty description columns.
        const QHash<QString, Description> descriptions = loadDescriptions(store, gtins);
        for (int row = 1; row < sgGtin->RowCount(); ++row) {
            const auto it = descriptions.find(sgGtin->Cells(1, row));
            if (it == descriptions.end())
                continue;
            // The keys of a description are grid column numbers, so each text goes straight into
            // its cell.
            for (auto d = it->begin(); d != it->end(); ++d)
                sgGtin->setCells(d.key(), row, d.value());
        }
    }
    for (int col = 0; col < sgGtin->ColCount(); ++col)
        AutoSizeCol(col);

    sgGtin->setFocus();
    // A GTIN already in the field wins over the first row. If the search finds nothing, the card
    // stays blank with that GTIN in place, ready for a new product.
    if (!edGTIN->text().trimmed().isEmpty()) {
        sbSearshClick();
    } else if (sgGtin->RowCount() > 1) {
        sgGtin->setRow(1);
        showRow(1);
    }
    TitleGtinGrid();
}

// Fits a column to its widest cell, header included, with 5 pixels to spare. A column whose widest
// text is under 5 pixels gets -1 instead: an empty one gives 0 + 1 + 4 = 5, which is below 10.
// TitleGtinGrid relies on this to tell used columns from empty ones.
void TGtin_Frm::AutoSizeCol(int col)
{
    const QFontMetrics metrics(sgGtin->font());
    int widest = 0;
    for (int row = 0; row < sgGtin->RowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(sgGtin->Cells(col, row)));
    const int width = widest + 1 + 4;
    sgGtin->setColWidths(col, width < 10 ? -1 : width);
}

// Gives titles only to description columns that hold data in some row. It works in three passes
// whose order matters: measure without titles, write titles, measure again with them.
void TGtin_Frm::TitleGtinGrid()
{
    if (!m_loaded)
        return;
    for (int col = kFirstDescColumn; col < sgGtin->ColCount(); ++col) {
        // The old title has to go before measuring, or a column that has lost its last value would
        // stay wide because of the title alone.
        sgGtin->setCells(col, 0, QString());
        AutoSizeCol(col);
    }
    // The check for more than 9 matches AutoSizeCol: widths from 10 up mean there is content. For
    // column 33 the title index is 33 - 31 = 2, the country.
    for (int col = kFirstDescColumn; col <= kLastDescColumn; ++col)
        if (sgGtin->ColWidths(col) > 9)
            sgGtin->setCells(col, 0, QString::fromUtf16(kTitles[size_t(col - kFirstDescColumn)]));
    for (int col = kFirstDescColumn; col < sgGtin->ColCount(); ++col)
        AutoSizeCol(col);
    sgGtin->viewport()->update();
}

void TGtin_Frm::sgGtinClick()
{
    // Row 0 is the header, and without a list the single row holds no product; both clicks are
    // ignored.
    const int row = sgGtin->Row();
    if (m_loaded && row >= 1)
        showRow(row);
}

// Copies a grid row to the card. The stored print name and brand come first; where they are empty,
// the list's own texts from columns 2 and 3 stand in. Edits not yet saved are overwritten.
void TGtin_Frm::showRow(int row)
{
    auto cell = [this, row](int col) { return sgGtin->Cells(col, row).trimmed(); };
    edGTIN->setText(cell(1));
    mNamePrint->setPlainText(cell(31).isEmpty() ? cell(2) : cell(31));
    pNameTovar->setText(cell(2));
    ACcbBrand->setEditText(cell(32).isEmpty() ? cell(3) : cell(32));
    for (int col = 33; col <= kLastDescColumn; ++col)
        setCardValue(col, cell(col));
    showPicture(cell(57));
}

void TGtin_Frm::showPicture(const QString& path)
{
    QPixmap picture;
    // A path that is empty or cannot be loaded as a picture hides the image, so the previous
    // product's picture does not remain.
    if (!path.isEmpty() && picture.load(path)) {
        Image1->setPixmap(picture);
        Image1->show();
    } else {
        Image1->clear();
        Image1->hide();
    }
}

// Looks for the exact GTIN, unlike sbSearshClick, which accepts a part. Gives -1 when it is not
// found or nothing is loaded, and never 0, as row 0 is the header.
int TGtin_Frm::rowOfGtin(const QString& gtin) const
{
    if (!m_loaded)
        return -1;
    for (int row = 1; row < sgGtin->RowCount(); ++row)
        if (sgGtin->Cells(1, row) == gtin)
            return row;
    return -1;
}

// ---- commands

void TGtin_Frm::sbSearshClick()
{
    const QString text = edGTIN->text();
    if (!m_loaded || text.isEmpty())
        return;
    // The first row whose GTIN contains the typed digits wins, so the last few digits are enough.
    // With no match, the selection and card stay as they are.
    for (int row = 1; row < sgGtin->RowCount(); ++row)
        if (sgGtin->Cells(1, row).contains(text)) {
            sgGtin->setRow(row);
            showRow(row);
            return;
        }
}

void TGtin_Frm::sgGtinMouseUp(int col)
{
    // A header and a single product leave nothing to sort.
    if (!m_loaded || sgGtin->RowCount() < 3)
        return;
    // Successive header clicks go through three modes: 1 ascending, 2 descending, 0 back to the
    // numbers in column 0. The counter is shared by the columns: a first click on the name sorts
    // it upwards, and a next click on the brand sorts that downwards.
    m_sortMode = (m_sortMode + 1) % 3;
    const int sign = m_sortMode == 2 ? -1 : 1;
    const bool byNumber = m_sortMode == 0 || col == 0;
    const platform::CellComparer compare = [byNumber, sign](const QString& a, const QString& b) {
        return sign * (byNumber ? compareNumbers(a, b) : compareBytes(a, b));
    };
    // Mode 0 sorts by column 0 whichever header was clicked. The range starts at 1 to keep the
    // header row on top.
    sgGtin->sortRows(byNumber ? 0 : col, compare, 1, sgGtin->RowCount() - 1);
    sgGtin->viewport()->update();
}

// Checks the card before saving and also tidies it: the GTIN is padded and the price reformatted
// in the fields themselves. It stops at the first error, with the focus on the field concerned.
bool TGtin_Frm::checkCard()
{
    // Padding comes before the check and is written back, so that sbSaveGtinClick and refreshRow
    // then read the same GTIN from the field.
    edGTIN->setText(padGtin(edGTIN->text()));
    if (!Shoes::OnlyDigits(edGTIN->text())) {
        errorBox(u"Ошибка! GTIN должен состоять только из цифр"_s);
        edGTIN->clear();
        platform::paintBase(edGTIN, kPink);
        edGTIN->setFocus();
        return false;
    }
    if (mNamePrint->toPlainText().trimmed().isEmpty()) {
        errorBox(u"Ошибка! Вы не указали наименование товара"_s);
        platform::paintBase(mNamePrint, kPink);
        mNamePrint->setFocus();
        return false;
    }
    // Exactly two decimals: a price of millions keeps its kopecks.
    if (!edPrice->text().trimmed().isEmpty()) {
        const std::optional<double> price = priceValue(edPrice->text());
        // A price that cannot be read becomes the zero price here, while edPriceExit leaves it as
        // typed. The uniform format also lets sbSaveGtinClick compare it with zeroPrice() as plain
        // text.
        edPrice->setText(price ? formatPrice(*price) : zeroPrice());
    }
    const QString ean = edEan->text().trimmed();
    // An empty EAN is allowed; otherwise only digits are required, and the length is not checked.
    if (!ean.isEmpty() && !Shoes::OnlyDigits(ean)) {
        errorBox(u"Штрих код EAN должен быть числом"_s);
        edEan->setFocus();
        return false;
    }
    return true;
}

// Writes the store first and touches the grid only after that succeeds, so a failed save leaves
// the grid showing the old values.
void TGtin_Frm::sbSaveGtinClick()
{
    if (!HasCardData() || edGTIN->text().trimmed().isEmpty())
        return;
    if (!checkCard())
        return;
    // The INN names the store's file: only a valid one does.
    const QString store = storeFile();
    if (store.isEmpty()) {
        if (MainParts)
            Shoes::CheckInnUot(MainParts->INN_CZ);
        return;
    }
    // Read again only now, because checkCard may have padded it; the row search needs the final
    // form.
    const QString gtin = edGTIN->text();
    // The print name and brand are kept only where they differ from the list's own
    // for this GTIN.
    const int row = rowOfGtin(gtin);
    const QString listName = row > 0 ? sgGtin->Cells(2, row) : QString();
    const QString listBrand = row > 0 ? sgGtin->Cells(3, row) : QString();
    QString error;
    if (!saveDescription(store, gtin, cardTexts(), listName, listBrand, &error)) {
        platform::showException(u"Unable to write to %1"_s.arg(store));
        return;
    }
    // An empty or zero price counts as no price, and refreshRow then leaves both the price and the
    // rate cell empty.
    const QString price = edPrice->text().trimmed();
    refreshRow(!price.isEmpty() && price != zeroPrice());
}

// Brings the grid in line with the card just saved. A GTIN not yet in the grid gets a new row at
// the end.
void TGtin_Frm::refreshRow(bool priceStored)
{
    const QString gtin = edGTIN->text();
    int row = rowOfGtin(gtin);
    const bool appended = row < 0;
    if (appended) {
        if (!m_loaded) {
            // The first product of a missing list: a header row above it.
            m_loaded = true;
            sgGtin->setColCount(kListColumns);
            sgGtin->setRowCount(1);
            sgGtin->clearCells();
            sgGtin->setShowGrid(true);
            sbDelGtin->show();
        }
        // The new row's index is the old count: after the bare header above it is 1. Only when the
        // second row exists is the first one fixed.
        row = sgGtin->RowCount();
        sgGtin->setRowCount(row + 1);
        sgGtin->setFixedRows(1);
    }
    sgGtin->setCells(0, row, QString::number(row));
    sgGtin->setCells(1, row, gtin);
    // A new product has no list texts, so its name and brand go to columns 2 and 3 and showRow
    // finds them there as the fallback. For a known product they go to 31 and 32, leaving the
    // list's texts untouched.
    const int nameCol = appended ? 2 : 31;
    sgGtin->setCells(nameCol, row, mNamePrint->toPlainText().trimmed());
    sgGtin->setCells(nameCol + 1, row, ACcbBrand->currentText().trimmed());
    for (int col = 33; col <= kLastDescColumn; ++col) {
        QString value = cardValue(col).trimmed();
        // The rate goes with the price: without a price, neither is shown, even though the combo
        // holds a rate.
        if ((col == 41 || col == 42) && !priceStored)
            value.clear();
        // The description may have several lines, while a grid cell holds one.
        if (col == 56)
            value = oneLine(value);
        sgGtin->setCells(col, row, value);
    }
    // TitleGtinGrid measures only from column 31 on, so the list columns filled for a new row are
    // fitted here.
    if (appended)
        for (int col = 0; col <= 3; ++col)
            AutoSizeCol(col);
    TitleGtinGrid();
}

void TGtin_Frm::sbDelGtinClick()
{
    const QString gtin = edGTIN->text().trimmed();
    // Any answer other than OK, closing the question included, cancels the deletion.
    if (Shoes::MessageDlgCenter(u"Вы уверены, что хотите удалить GTIN "_s + gtin + u"?"_s,
                                platform::MsgType::Warning,
                                platform::Button::OK | platform::Button::Cancel) != platform::ModalResult::OK)
        return;
    QString error;
    if (!eraseDescription(storeFile(), gtin, &error)) {
        platform::showException(u"Unable to write to %1"_s.arg(storeFile()));
        return;
    }
    const int row = sgGtin->Row();
    // The only product row is blanked rather than removed, so that a row remains below the fixed
    // header.
    if (row == 1 && sgGtin->RowCount() == 2) {
        for (int col = 0; col < sgGtin->ColCount(); ++col)
            sgGtin->setCells(col, 1, QString());
    } else if (row >= 1) {
        // At least two product rows existed here, so row 1 is still there after the deletion and
        // can be shown.
        sgGtin->deleteRow(row);
        sgGtin->setFocus();
        sgGtin->setRow(1);
        showRow(1);
    }
    TitleGtinGrid();
}

// Imports one kind of value for many products from a text file. A cancelled file choice or an
// unknown kind ends it with nothing changed.
void TGtin_Frm::sbPriceClick()
{
    const std::optional<ImportKind> kind = importKindOf(cbImport->currentText());
    if (!kind)
        return;
    const QString path = platform::prompt().openFile(u"Выбор файла с данными для товаров"_s,
                                                     u"Файлы с данными (*.txt, *.csv)|*.txt;*.csv"_s);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::prompt().showMessage(u"Не удалось открыть файл с ценами"_s);
        return;
    }
    const QString text = platform::fromCp1251(file.readAll());
    file.close();
    QStringList gtins;
    // Without a loaded list the GTINs passed on stay empty.
    if (m_loaded)
        for (int row = 1; row < sgGtin->RowCount(); ++row)
            gtins << sgGtin->Cells(1, row);
    const QMap<QString, QString> values = importValues(*kind, gtins, text);
    QString error;
    // Nothing is written when the file gave no values. The rate now chosen on the card is passed
    // along with them.
    if (!values.isEmpty() && !storeImported(storeFile(), *kind, values, cbStavka->currentText(), &error))
        platform::showException(u"Unable to write to %1"_s.arg(storeFile()));
    // Reloads everything, after a failed write too. Unsaved card edits are lost, but the GTIN
    // stays in its field, so loadGrid selects the same product again.
    FormShow();
}

void TGtin_Frm::sbCloseFormClick()
{
    close();
}

// ---- fields

void TGtin_Frm::FormActivate()
{
    if (MainParts && MainParts->mainForm())
        platform::placeOverAtShow(*this, MainParts->mainForm()->geometry());
}

// Pink until all 14 characters are there: 13 digits stay pink. This is only a hint while typing,
// since checkCard pads the GTIN on saving.
void TGtin_Frm::edGTINChange()
{
    if (edGTIN->text().size() == 14)
        platform::paintNormal(edGTIN);
    else
        platform::paintBase(edGTIN, kPink);
}

void TGtin_Frm::mNamePrintChange()
{
    platform::paintBase(mNamePrint, mNamePrint->toPlainText().isEmpty() ? kPink : kCream);
}

// Point and comma both become a comma, and only one is accepted: "12" then "." gives "12,", and
// another separator changes nothing.
void TGtin_Frm::edPriceKeyPress(QChar& key)
{
    if (key == u',' || key == u'.') {
        if (!edPrice->text().contains(u','))
            edPrice->insert(u","_s);
        // Setting the key to null drops it. The comma has already been inserted by hand, so
        // letting the key through would add a second character.
        key = QChar();
        return;
    }
    if (!platform::isDigitOrBackspace(key))
        key = QChar();
}

void TGtin_Frm::edPriceExit()
{
    if (edPrice->text().trimmed().isEmpty())
        return;
    // Text that does not parse as a price stays as typed, so the user can correct it.
    if (const std::optional<double> price = priceValue(edPrice->text()))
        edPrice->setText(formatPrice(*price));
}

// Runs before the digit reaches the field, so the text read here is still one character short. The
// key itself is left unchanged and is entered afterwards.
void TGtin_Frm::edINN_GTINKeyPress(QChar& key)
{
    if (!platform::isDigitOrBackspace(key)) {
        key = QChar();
        return;
    }
    // A shortened INN no longer belongs to the producer shown, so the name is cleared along with
    // the colour change.
    if (key == QChar(u'\b')) {
        platform::paintBase(edINN_GTIN, kPink);
        edProduser_GTIN->clear();
        return;
    }
    const QString text = edINN_GTIN->text();
    // An INN has 10 digits for organisations and 12 for individuals, so a check makes sense only
    // when this key completes one of them. On the way to a 12-digit number the field may turn pink
    // at the tenth digit and is checked again at the twelfth.
    if (text.size() != 9 && text.size() != 11)
        return;
    const QString inn = text + key;
    if (Shoes::CheckINN(inn)) {
        platform::paintNormal(edINN_GTIN);
        edProduser_GTIN->setText(MainParts ? MainParts->SearchNameFromINN(inn) : QString());
    } else {
        platform::paintBase(edINN_GTIN, kPink);
        edINN_GTIN->setFocus();
    }
}

// Catches what typing did not check, such as a number left unfinished. An empty field is fine; a
// wrong number turns pink and takes the focus back.
void TGtin_Frm::edINN_GTINExit()
{
    const QString inn = edINN_GTIN->text().trimmed();
    if (inn.isEmpty()) {
        platform::paintNormal(edINN_GTIN);
    } else if (Shoes::CheckINN(inn)) {
        platform::paintNormal(edINN_GTIN);
        // A producer name already present is kept on leaving, whereas completing the INN by typing
        // replaces it.
        if (edProduser_GTIN->text().trimmed().isEmpty() && MainParts)
            edProduser_GTIN->setText(MainParts->SearchNameFromINN(inn));
    } else {
        platform::paintBase(edINN_GTIN, kPink);
        edINN_GTIN->setFocus();
    }
}
