/*
 * Builds a small range dialog in code and exchanges its two numbers with the caller through
 * Shoes::DiapBegin and Shoes::DiapEnd. Activation copies both into the fields, and OK writes them
 * back once the typed pair passes its check. DiapEnd is the upper limit on the way in and the
 * chosen end on the way out, so it must hold the row count again before the next showing.
 */
#include "app/Diapazon_frm.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TDiapazon_frm* Diapazon_frm = nullptr;

namespace {

// Digits and backspace are the only keys a row-number field takes.
void digitsOnly(QChar& key)
{
    if (!platform::isDigitOrBackspace(key))
        key = QChar();
}

} // namespace

TDiapazon_frm::TDiapazon_frm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"Diapazon_frm"_s);
    setCaption(u"    Удаление диапазона кодов маркировки"_s);
    // Fixed border without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Label1 = platform::make<QLabel>(this, "Label1");
    Label1->setText(u"С номера"_s);
    Edit1 = platform::make<QLineEdit>(this, "Edit1");
    Edit1->setMaxLength(6);
    Label2 = platform::make<QLabel>(this, "Label2");
    Label2->setText(u"по номер"_s);
    Edit2 = platform::make<QLineEdit>(this, "Edit2");
    Edit2->setMaxLength(8);
    BitBtn2 = platform::make<QPushButton>(this, "BitBtn2");
    BitBtn2->setText(u"OK"_s);
    // As the default button, it also answers Enter.
    BitBtn2->setDefault(true);
    BitBtn1 = platform::make<QPushButton>(this, "BitBtn1");
    BitBtn1->setText(u"Cancel"_s);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(Edit2, 0, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    grid->addLayout(buttons, 1, 0, 1, 4);
    // Keeps the window at the layout's size hint, so it cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    platform::routeTypedKeys(Edit1, [this](QChar& key) { Edit1KeyPress(key); });
    platform::routeTypedKeys(Edit2, [this](QChar& key) { Edit2KeyPress(key); });
    connect(BitBtn2, &QPushButton::clicked, this, platform::guarded(this, &TDiapazon_frm::BitBtn2Click));
    connect(BitBtn1, &QPushButton::clicked, this, platform::guarded(this, &TDiapazon_frm::BitBtn1Click));
}

// Overwrites what an earlier showing left in the fields, since the window is reused.
void TDiapazon_frm::FormActivate()
{
    Edit1->setText(QString::number(Shoes::DiapBegin));
    Edit2->setText(QString::number(Shoes::DiapEnd));
}

void TDiapazon_frm::Edit1KeyPress(QChar& key)
{
    digitsOnly(key);
}

void TDiapazon_frm::Edit2KeyPress(QChar& key)
{
    digitsOnly(key);
}

void TDiapazon_frm::BitBtn2Click()
{
    bool okFirst = false, okLast = false;
    const int first = Edit1->text().trimmed().toInt(&okFirst);
    const int last = Edit2->text().trimmed().toInt(&okLast);
    // An empty field fails toInt and so the check. With DiapEnd 500, 10 to 20 passes, while 20 to
    // 10 and 1 to 501 do not.
    if (okFirst && okLast && 1 <= first && first <= last && last <= Shoes::DiapEnd) {
        Shoes::DiapBegin = first;
        Shoes::DiapEnd = last;
        accept();
        return;
    }
    // Nothing was stored, so DiapEnd is still the caller's limit and the fields offer the full
    // range.
    Edit1->setText(u"1"_s);
    Edit2->setText(QString::number(Shoes::DiapEnd));
}

void TDiapazon_frm::BitBtn1Click()
{
    reject();
}
