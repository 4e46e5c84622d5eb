/*
 * Lets the user choose where the labels' bar code comes from and builds the first code of a
 * numbered series. An edit of the prefix or number runs cbPrefChange, which puts the code with its
 * check digit into edEAN; edEANChange passes it to the drawer, whose callback repaints imgEan.
 * FormShow loads the stored mode, column and code, while FormActivate makes the drawer and shows
 * the code of the main window's field in place of the stored one. Saving writes the settings file
 * and the Shoes globals, which have to agree.
 */
#include "printing/EANForm.h"

#include "common/AppSettings.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "labels/BarcodeEncoder.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"
#include "printing/LabelFields.h"
#include "printing/PrintSettings.h"
#include "printing/PrintTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TEANForm* EANForm = nullptr;

namespace EAN13 {
QString Ean13CheckDigit(const QString& text, bool* ok)
{
    return Shoes::Ean13CheckDigit(text, ok);
}
} // namespace EAN13

namespace {

// The print part of the main window, which holds the EAN-13 field.
TPrintTab* printPart()
{
    // The cast gives null both when there is no main window and when it is not a print tab, so one
    // null test covers both cases for the callers.
    return dynamic_cast<TPrintTab*>(MainParts);
}

// Takes the place of a stored code too short to hold a prefix and a check digit.
const QString kDefaultEan = AppSettings::defaultOf(PrintSettings::EAN13);

const QString kColumnPrompt = u"Выберите колонку с данными для печати штрих-кодов"_s;
// Takes the place of kColumnPrompt in the empty list once a column has been refused.
const QString kColumnRefused = u"Выберите колонку, из которой нужно получить EAN-13"_s;

bool allDigits(const QString& text)
{
    // Compares with the ASCII range because QChar::isDigit also accepts the digits of other
    // scripts. An empty text passes, so both callers test for that first.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// An optional sign and decimal digits that fit a 64-bit integer.
bool isWholeNumber(const QString& text)
{
    const QString digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.mid(1) : text;
    // A lone sign has no digits left and is refused here. The digit scan also stops surrounding
    // spaces, which toLongLong would skip without complaint.
    if (digits.isEmpty() || !allDigits(digits))
        return false;
    bool ok = false;
    // The text is known to be digits by now, so a failure here means that the number does not fit
    // 64 bits.
    text.toLongLong(&ok);
    return ok;
}

// The serial number held in a stored code: the characters between the two-digit
// prefix and the check digit without their leading zeros; "1" when there is none.
QString serialOf(const QString& code)
{
    // For 2000000000015 this takes the 10 characters from index 2, "0000000001", and the result is
    // "1". The code must have at least 3 characters, or the length turns negative, which mid() may
    // read as "up to the end"; FormShow sees to that.
    const QString middle = code.mid(2, code.size() - 3);
    if (middle.isEmpty() || !allDigits(middle))
        return u"1"_s;
    qsizetype first = 0;
    // Stops before the last character, so a middle part of zeros gives "0" and not an empty text.
    while (first < middle.size() - 1 && middle.at(first) == u'0')
        ++first;
    return middle.mid(first);
}

} // namespace

// ---- the bar code drawer

TEanBarcode::TEanBarcode(QSize size, QColor background, std::function<void()> onChange)
    : m_size(size), m_background(background), m_onChange(std::move(onChange))
{
}

void TEanBarcode::setText(const QString& code)
{
    // An unchanged code causes no redraw. FormActivate gets its first picture from a new drawer,
    // which starts with an empty code.
    if (code == m_text)
        return;
    // Stored before the callback runs, because the callback asks Picture() for the new code at
    // once.
    m_text = code;
    if (m_onChange)
        m_onChange();
}

QPixmap TEanBarcode::Picture() const
{
    return labels::ean13Picture(m_text, m_size, m_background, Modul);
}

// ---- the window

TEANForm::TEANForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"EANForm"_s);
    setCaption(u"Настройка печати штриховых кодов"_s);

    Label1 = platform::make<QLabel>(this, "Label1");
    Label1->setText(u"Префикс:"_s);
    cbPref = platform::make<QComboBox>(this, "cbPref");
    cbPref->setEditable(true);
    // Pressing Enter on a typed prefix must not add it to the list of 20 to 29.
    cbPref->setInsertPolicy(QComboBox::NoInsert);
    for (int p = 20; p <= 29; ++p)
        cbPref->addItem(QString::number(p));
    cbPref->lineEdit()->setMaxLength(2);
    cbPref->setEditText(u"20"_s);
    Label1->setBuddy(cbPref);

    Label2 = platform::make<QLabel>(this, "Label2");
    Label2->setText(u"Номер:"_s);
    edNmEAN = platform::make<QLineEdit>(this, "edNmEAN");
    // Two prefix characters and up to ten of the number make the 12 digits that precede the check
    // digit.
    edNmEAN->setMaxLength(10);
    edNmEAN->setText(u"1"_s);
    Label2->setBuddy(edNmEAN);

    edEAN = platform::make<QLineEdit>(this, "edEAN");
    edEAN->setFrame(false);
    edEAN->setReadOnly(true);
    // The field is there to show the result: it takes no focus, and below it gets the button
    // colour as its base so that it blends into the window.
    edEAN->setFocusPolicy(Qt::NoFocus);
    edEAN->setAlignment(Qt::AlignCenter);
    QFont codeFont = edEAN->font();
    codeFont.setBold(true);
    codeFont.setPointSizeF(codeFont.pointSizeF() * 1.3);
    edEAN->setFont(codeFont);
    QPalette codePalette = edEAN->palette();
    codePalette.setColor(QPalette::Text, QColor(0, 128, 0));
    codePalette.setColor(QPalette::Base, codePalette.color(QPalette::Button));
    edEAN->setPalette(codePalette);

    imgEan = platform::make<QLabel>(this, "imgEan");
    // FormActivate passes this size to the drawer, so the picture matches the label pixel for
    // pixel.
    imgEan->setFixedSize(240, 110);
    imgEan->setAutoFillBackground(true);
    imgEan->setBackgroundRole(QPalette::Button);

    rb0 = platform::make<QRadioButton>(this, "rb0");
    rb0->setText(u"Выделять EAN13 из Gtin в таблице"_s);
    rb0->setChecked(true);
    rb1 = platform::make<QRadioButton>(this, "rb1");
    rb1->setText(u"Печатать одинаковый штрих-код на каждой этикетке"_s);
    rb2 = platform::make<QRadioButton>(this, "rb2");
    rb2->setText(u"Печатать новый штрих-код на каждой этикетке"_s);
    rb3 = platform::make<QRadioButton>(this, "rb3");
    rb3->setText(u"Брать штрих-код из колонки в таблице"_s);

    cbNotEan = platform::make<QCheckBox>(this, "cbNotEan");
    cbNotEan->setText(u"Печать штрих-кодов, отличных от EAN-13"_s);
    cbEanCol = platform::make<QComboBox>(this, "cbEanCol");
    cbEanCol->setPlaceholderText(kColumnPrompt);
    // The width follows the fixed minimum length set below and not the items, which are table
    // headings of unknown length.
    cbEanCol->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbEanCol->setMinimumContentsLength(30);
    // The window keeps its shape while the mode shows and hides these two.
    for (QWidget* w : {static_cast<QWidget*>(cbNotEan), static_cast<QWidget*>(cbEanCol)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->hide();
    }

    SpeedButton1 = platform::make<QPushButton>(this, "SpeedButton1");
    SpeedButton1->setText(u"Сохранить"_s);
    // Keeps Enter in one of the edit fields from pressing a button.
    SpeedButton1->setAutoDefault(false);
    SpeedButton2 = platform::make<QPushButton>(this, "SpeedButton2");
    SpeedButton2->setText(u"Отмена"_s);
    SpeedButton2->setAutoDefault(false);

    auto* series = new QHBoxLayout;
    series->addWidget(Label1);
    series->addWidget(cbPref);
    series->addSpacing(12);
    series->addWidget(Label2);
    series->addWidget(edNmEAN, 1);
    auto* picture = new QHBoxLayout;
    picture->addStretch();
    picture->addWidget(imgEan);
    picture->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);

    auto* main = new QVBoxLayout(this);
    main->addLayout(series);
    main->addWidget(edEAN);
    main->addLayout(picture);
    main->addSpacing(6);
    main->addWidget(rb0);
    main->addWidget(rb1);
    main->addWidget(rb2);
    main->addWidget(rb3);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(20, 0, 0, 0);
    column->addWidget(cbNotEan);
    column->addWidget(cbEanCol);
    main->addLayout(column);
    main->addSpacing(6);
    main->addLayout(buttons);
    // The window takes the size its layout asks for and the user cannot resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);

    platform::filterTypedKeys(cbPref->lineEdit(), &TEANForm::cbPrefKeyPress);
    platform::filterTypedKeys(edNmEAN, &TEANForm::edNmEANKeyPress);
    // The signals are connected after the starting values are set, so no handler runs while the
    // window is being built.
    connect(cbPref, &QComboBox::editTextChanged, this, platform::guarded(this, &TEANForm::cbPrefChange));
    connect(edNmEAN, &QLineEdit::textChanged, this, platform::guarded(this, &TEANForm::edNmEANChange));
    connect(edEAN, &QLineEdit::textChanged, this, platform::guarded(this, &TEANForm::edEANChange));
    connect(rb0, &QRadioButton::clicked, this, platform::guarded(this, &TEANForm::rb0Click));
    connect(rb1, &QRadioButton::clicked, this, platform::guarded(this, &TEANForm::rb1Click));
    connect(rb2, &QRadioButton::clicked, this, platform::guarded(this, &TEANForm::rb2Click));
    connect(rb3, &QRadioButton::clicked, this, platform::guarded(this, &TEANForm::rb3Click));
    // activated comes from a choice by the user and not from setCurrentIndex, so filling the list
    // or restoring a stored column does not start the check of the cells.
    connect(cbEanCol, &QComboBox::activated, this, platform::guarded(this, &TEANForm::cbEanColChange));
    connect(SpeedButton1, &QPushButton::clicked, this, platform::guarded(this, &TEANForm::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this, platform::guarded(this, &TEANForm::SpeedButton2Click));
}

TEANForm::~TEANForm() = default;

QString TEANForm::section()
{
    // Worked out at each call, so loading and saving follow the INN that the main window shows at
    // that moment.
    const QString inn = MainParts ? MainParts->INN_CZ->text().trimmed() : QString();
    return inn.isEmpty() ? AppSettings::sectionOf(PrintSettings::EAN13) : inn;
}

int TEANForm::mode() const
{
    if (rb1->isChecked())
        return 1;
    if (rb2->isChecked())
        return 2;
    if (rb3->isChecked())
        return 3;
    // Mode 0 is also the answer when no button is ticked.
    return 0;
}

void TEANForm::FormShow()
{
    IniFiles::TIniFile ini(platform::settingsFile());
    const QString sec = section();

    const QString storedMode = AppSettings::read(ini, sec, PrintSettings::PriznakEAN);
    if (storedMode == u"0"_s) {
        // setChecked does not emit clicked, so the handler that shows or hides the column controls
        // is called by hand in each branch.
        rb0->setChecked(true);
        rb0Click();
    } else if (storedMode == u"1"_s) {
        rb1->setChecked(true);
        rb1Click();
    } else if (storedMode == u"2"_s) {
        rb2->setChecked(true);
        rb2Click();
    } else {
        // Any stored value other than 0, 1 or 2 ends up here as mode 3.
        rb3->setChecked(true);
        rb3Click();
    }
    cbNotEan->setChecked(AppSettings::readBool(ini, sec, PrintSettings::NotEan));

    QString code = AppSettings::read(ini, sec, PrintSettings::EAN13);
    // serialOf needs at least the prefix and the check digit.
    if (code.size() < 3)
        code = kDefaultEan;
    // Each of these two calls emits its change signal if the text differs, and the code in edEAN
    // is then rebuilt through cbPrefChange.
    cbPref->setEditText(code.left(2));
    edNmEAN->setText(serialOf(code));

    // -1: no column stored, the list keeps its own choice.
    const int column = ini.ReadInteger(sec, AppSettings::nameOf(PrintSettings::EAN_Col), -1);
    // The list must be filled before the stored column is selected, since filling it clears the
    // selection.
    fillColumns();
    // The table may have fewer columns now than when the number was stored; such a column is left
    // unselected.
    if (column >= 0 && column < cbEanCol->count())
        cbEanCol->setCurrentIndex(column);
}

void TEANForm::FormActivate()
{
    // Each activation draws with a drawer of its own, starting from the bare picture.
    Barcode1 = std::make_unique<TEanBarcode>(imgEan->size(), imgEan->palette().color(QPalette::Button),
                                             [this] { Barcode1Change(); });
    // The new drawer holds no code yet, so this first paints the empty picture.
    Barcode1Change();
    const QString code = printPart() ? printPart()->edEan13->text() : QString();
    // Setting the same text emits no textChanged, and the new drawer would stay without a code, so
    // the handler is called directly.
    if (edEAN->text() == code)
        edEANChange();
    else
        edEAN->setText(code);
}

void TEANForm::FormClose()
{
    if (TPrintTab* print = printPart())
        print->edEan13->setText(edEAN->text());
}

void TEANForm::cbPrefChange()
{
    const QString prefix = cbPref->currentText();
    // While the prefix is being retyped, edEAN keeps the last complete code.
    if (prefix.size() < 2)
        return;
    // Padding to ten digits gives the number a fixed place: 1 becomes 0000000001.
    const QString body = prefix + edNmEAN->text().rightJustified(10, u'0');
    bool ok = false;
    qlonglong number = body.toLongLong(&ok);
    // Text set by code does not pass the key filters, so the body may not be a number; the check
    // digit is then worked out from twelve zeros.
    if (!ok || number < 0)
        number = 0;
    // The number's leading zeros are put back so every digit keeps its weight.
    const QString digits = QString::number(number).rightJustified(12, u'0');
    // With prefix 20 and number 1 the body is 200000000001. Its weighted sum is 2*1 + 1*3 = 5, so
    // the check digit is 5 and the code 2000000000015.
    edEAN->setText(body + EAN13::Ean13CheckDigit(digits));
}

void TEANForm::edNmEANChange()
{
    cbPrefChange();
}

bool TEANForm::cbPrefKeyPress(QChar key)
{
    return platform::isDigitOrBackspace(key);
}

bool TEANForm::edNmEANKeyPress(QChar key)
{
    return platform::isDigitOrBackspace(key);
}

void TEANForm::edEANChange()
{
    // The drawer does not exist until the first FormActivate, but FormShow can already change
    // edEAN.
    if (Barcode1)
        Barcode1->setText(edEAN->text());
}

void TEANForm::Barcode1Change()
{
    imgEan->setPixmap(Barcode1 ? Barcode1->Picture() : QPixmap());
}

void TEANForm::rb0Click()
{
    cbNotEan->hide();
    cbEanCol->hide();
}

void TEANForm::rb1Click()
{
    cbNotEan->show();
    cbEanCol->hide();
}

void TEANForm::rb2Click()
{
    cbNotEan->hide();
    cbEanCol->hide();
}

void TEANForm::rb3Click()
{
    cbNotEan->show();
    cbEanCol->show();
    // Filling drops the earlier selection, so the user picks the column again after each click on
    // this mode.
    fillColumns();
}

void TEANForm::fillColumns()
{
    cbEanCol->clear();
    if (!MainParts)
        return;
    const platform::StringGrid* header = MainParts->sgKodZ;
    // One item per grid column, even under an empty heading, so that the list index can serve
    // directly as the column number in sgKod.
    for (int col = 0; col < header->ColCount(); ++col)
        cbEanCol->addItem(header->Cells(col, 0));
    cbEanCol->setCurrentIndex(-1);
}

void TEANForm::cbEanColChange()
{
    // With other bar code texts allowed there is nothing to check, and any column is accepted.
    if (cbNotEan->isChecked() || !MainParts)
        return;
    const int col = cbEanCol->currentIndex();
    const platform::StringGrid* grid = MainParts->sgKod;
    // Clearing the selection makes the placeholder visible, so the list itself then tells the user
    // why it is empty.
    auto refuse = [this](const QString& message) {
        platform::prompt().showMessage(message);
        cbEanCol->setCurrentIndex(-1);
        cbEanCol->setPlaceholderText(kColumnRefused);
    };
    // Lengths are checked over the whole column before any content, so a column with both faults
    // gets the message about length. One wrong cell refuses the column.
    for (int row = 0; row < grid->RowCount(); ++row) {
        const qsizetype length = grid->Cells(col, row).size();
        if (length != 13 && length != 15) {
            refuse(u"Не все данные в выбранной Вами колонке равны 13 символам\r\n"
                   u"Попробуйте выбрать другую или исправьте ошибки"_s);
            return;
        }
    }
    for (int row = 0; row < grid->RowCount(); ++row) {
        if (!isWholeNumber(grid->Cells(col, row))) {
            refuse(u"Выбранная Вами колонка содержит не числовые данные\r\n"
                   u"Попробуйте выбрать другую или исправьте ошибки"_s);
            return;
        }
    }
}

void TEANForm::SpeedButton1Click()
{
    if (TPrintTab* print = printPart())
        print->edEan13->setText(edEAN->text());
    const int chosenMode = mode();
    // Column -1 means that none is selected; FormShow reads it back the same way.
    const int column = cbEanCol->currentIndex();
    IniFiles::TIniFile ini(platform::settingsFile());
    const QString sec = section();
    AppSettings::write(ini, sec, PrintSettings::EAN13, edEAN->text());
    AppSettings::writeBool(ini, sec, PrintSettings::NotEan, cbNotEan->isChecked());
    AppSettings::write(ini, sec, PrintSettings::PriznakEAN, QString::number(chosenMode));
    // In the other modes the stored column is left as it was, so returning to mode 3 later finds
    // it again.
    if (chosenMode == 3)
        AppSettings::write(ini, sec, PrintSettings::EAN_Col, QString::number(column));
    // The running program takes the choice from these globals, so they change together with the
    // file.
    Shoes::PriznakEAN = chosenMode;
    if (chosenMode == 3)
        Shoes::EanCol = column;
    accept();
}

void TEANForm::SpeedButton2Click()
{
    // Neither the settings file nor the Shoes globals are touched on this path.
    reject();
}
