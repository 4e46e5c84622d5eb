/*
 * Shows the few details of a simplified stock card: model, brand, kind and TN VED group. The
 * constructor builds the fields with their starting values, fill then overwrites them from the
 * attributes of a card, and the button closes the window. Nothing typed here is written back to
 * the card.
 */
#include "catalogue/bicycle/VeloForm.h"

#include "platform/Guarded.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TVeloForm* VeloForm = nullptr;

TVeloForm::TVeloForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"VeloForm"_s);
    setWindowTitle(u"Упрощенное описание для остатков"_s);
    auto* box = new QGroupBox(u"Реквизиты для описания остатков"_s, this);
    edModelOst = platform::controls::edit(box, "edModelOst");
    edModelOst->setMaxLength(50);
    edBrandOst = platform::controls::edit(box, "edBrandOst");
    edBrandOst->setText(u"Без товарного знака"_s);
    // fill chooses by position, so the order of these entries must match its indexes 0, 1 and 2.
    cbVidOst = platform::controls::list(
        box, "cbVidOst", {u"ВЕЛОСИПЕД ДВУХКОЛЕСНЫЙ"_s, u"ВЕЛОСИПЕД ТРЕХКОЛЕСНЫЙ"_s, u"ВЕЛОСИПЕДНАЯ РАМА"_s});
    auto* group = new QGroupBox(u"Группа ТН ВЭД"_s, box);
    group->setObjectName(u"rgTNVED"_s);
    rb87 = new QRadioButton(u"(87) Велосипеды и рамы"_s, group);
    rb95 = new QRadioButton(u"(95) Игрушечные велосипеды"_s, group);
    // Both buttons share one parent, which makes them exclusive: ticking one unticks the other.
    rb87->setChecked(true);
    auto* options = new QVBoxLayout(group);
    options->addWidget(rb87);
    options->addWidget(rb95);
    auto* fields = new QFormLayout(box);
    fields->addRow(u"Модель: "_s, edModelOst);
    fields->addRow(u"Товарный знак: "_s, edBrandOst);
    fields->addRow(u"Вид товара: "_s, cbVidOst);
    fields->addRow(group);
    BitBtn1 = platform::controls::button(this, "BitBtn1", u"Закрыть окно"_s);
    auto* page = new QVBoxLayout(this);
    page->addWidget(new QLabel(u"Карточки с упрощенным описанием можно создать только на сайте"_s, this));
    page->addWidget(new QLabel(u"Честного знака.      Такие карточки не возможно редактировать"_s, this));
    page->addWidget(box);
    page->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, platform::guarded([this] { BitBtn1Click(); }));
}

// An attribute the card lacks leaves its field unchanged, as when the brand keeps its starting
// text.
void TVeloForm::fill(const NkCardAnswers::Card& card)
{
    for (const NkCardAnswers::Attr& a : card.attrs) {
        if (a.id == "13914"_L1)
            edModelOst->setText(a.value);
        else if (a.id == "2504"_L1)
            edBrandOst->setText(a.value);
        else if (a.id == "12"_L1)
            cbVidOst->setCurrentIndex(a.value == u"Велосипед двухколесный"_s   ? 0
                                      : a.value == u"Велосипед трехколесный"_s ? 1
                                                                               : 2);
        else if (a.id == "3959"_L1)
            (a.value == u"95"_s ? rb95 : rb87)->setChecked(true);
    }
}

void TVeloForm::BitBtn1Click()
{
    close();
}
