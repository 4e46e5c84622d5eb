/*
 * Builds a notice dialog with nine reason panels, a total, and two buttons that accept or reject.
 * The constructor creates the widgets once and records the reason panels in m_reasons, which
 * ClearError and FormShow both walk. ClearError hides and empties the panels; those that apply
 * must be shown again before FormShow runs, because it sets the order and the dialog's height from
 * them. Hidden labels hold the counts as text, and cbVibilClick adds them up into the visible
 * total.
 */
#include "edo/MessageForm.h"

#include "platform/Guarded.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TMessageForm* MessageForm = nullptr;

namespace {

constexpr int kWidth = 600;

// A panel of fixed height with one line of text.
QWidget* textPanel(QWidget* parent, const char* name, const QString& text, int height)
{
    // The panel owns its layout and label, so deleting the panel frees all three.
    auto* p = platform::make<QWidget>(parent, name);
    p->setFixedHeight(height);
    auto* l = new QHBoxLayout(p);
    l->setContentsMargins(8, 0, 8, 0);
    auto* label = new QLabel(text, p);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    l->addWidget(label);
    return p;
}

} // namespace

TMessageForm::TMessageForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"MessageForm"_s);
    setCaption(u"Уведомление"_s);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    Panel1 = textPanel(this, "Panel1", u"ВНИМАНИЕ! Обнаружены КИЗ, которые не могут находиться в УПД"_s, 40);
    // This copy of the font also serves Panel4 and lbItog further down.
    QFont bold = Panel1->font();
    bold.setBold(true);
    Panel1->setFont(bold);
    Panel1->setStyleSheet(u"color: #c00000;"_s);
    v->addWidget(Panel1);

    auto* stack = new QWidget(this);
    // The reasons have a layout of their own, so FormShow can count positions from 0 without
    // moving the title above or the texts below.
    m_stack = new QVBoxLayout(stack);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    v->addWidget(stack);
    // Adding the panel to m_stack also makes it a child of the stack widget, although it is
    // created with the dialog as parent.
    auto reason = [this](const char* panel, const char* label, const char* box) {
        auto* p = platform::make<QWidget>(this, panel);
        p->setFixedHeight(kReasonHeight);
        auto* l = new QHBoxLayout(p);
        l->setContentsMargins(12, 0, 8, 0);
        auto* c = platform::make<QCheckBox>(p, box);
        auto* t = platform::make<QLabel>(p, label);
        l->addWidget(c);
        l->addWidget(t, 1);
        m_stack->addWidget(p);
        return Reason{p, t, c};
    };
    // The index set here decides the order on screen and is used again in the assignments below,
    // so a reordered reason must change in both places.
    m_reasons[0] = reason("pVibil", "lbVibil", "cbVibil");
    m_reasons[1] = reason("pVlad", "lbVlad", "cbVlad");
    m_reasons[2] = reason("pOz", "lbOZ", "cbOZ");
    m_reasons[3] = reason("pNanes", "lbNanes", "cbNanes");
    m_reasons[4] = reason("pError", "lbError", "cbError");
    m_reasons[5] = reason("pDuble", "lbDuble", "cbDuble");
    m_reasons[6] = reason("pSimbol", "lbSimbol", "cbSimbol");
    m_reasons[7] = reason("pDlina", "lbDlina", "cbDlina");
    m_reasons[8] = reason("pBrak", "lbBrak", "cbBrak");
    // The named members point to the same widgets as the array, so whatever ClearError does
    // through m_reasons shows in them too.
    std::tie(pVibil, lbVibil, cbVibil) = std::tuple(m_reasons[0].panel, m_reasons[0].label, m_reasons[0].box);
    std::tie(pVlad, lbVlad, cbVlad) = std::tuple(m_reasons[1].panel, m_reasons[1].label, m_reasons[1].box);
    std::tie(pOz, lbOZ, cbOZ) = std::tuple(m_reasons[2].panel, m_reasons[2].label, m_reasons[2].box);
    std::tie(pNanes, lbNanes, cbNanes) = std::tuple(m_reasons[3].panel, m_reasons[3].label, m_reasons[3].box);
    std::tie(pError, lbError, cbError) = std::tuple(m_reasons[4].panel, m_reasons[4].label, m_reasons[4].box);
    std::tie(pDuble, lbDuble, cbDuble) = std::tuple(m_reasons[5].panel, m_reasons[5].label, m_reasons[5].box);
    std::tie(pSimbol, lbSimbol, cbSimbol) =
        std::tuple(m_reasons[6].panel, m_reasons[6].label, m_reasons[6].box);
    std::tie(pDlina, lbDlina, cbDlina) = std::tuple(m_reasons[7].panel, m_reasons[7].label, m_reasons[7].box);
    std::tie(pBrak, lbBrak, cbBrak) = std::tuple(m_reasons[8].panel, m_reasons[8].label, m_reasons[8].box);
    cbVlad->setToolTip(u"Если галка установлена, то коды будут удалены из УПД, иначе оставлены"_s);
    cbVibil->setToolTip(u"оставлены"_s);
    // Storage for a number, not for display: it is in no layout and stays hidden, and cbVibilClick
    // reads its text.
    lbVibilKol = platform::make<QLabel>(pVibil, "lbVibilKol");
    lbVibilKol->hide();
    lbVladKol = platform::make<QLabel>(pVlad, "lbVladKol");
    lbVladKol->hide();

    Panel3 = textPanel(
        this, "Panel3",
        u"Если Вы уверены, что их удалять не нужно,  то снимите галки с позиций, которые нужно оставить"_s,
        35);
    v->addWidget(Panel3);
    Panel4 = textPanel(this, "Panel4", u"Они будут удалены из документа!"_s, 25);
    Panel4->setFont(bold);
    v->addWidget(Panel4);

    pItog = platform::make<QWidget>(this, "pItog");
    pItog->setFixedHeight(30);
    auto* it = new QHBoxLayout(pItog);
    it->setContentsMargins(12, 0, 8, 0);
    lbTxt = platform::make<QLabel>(pItog, "lbTxt");
    lbTxt->setText(u"В УПД будут отгружены коды в количестве:  "_s);
    lbItog = platform::make<QLabel>(pItog, "lbItog");
    lbItog->setFont(bold);
    lbItogKol = platform::make<QLabel>(pItog, "lbItogKol");
    lbItogKol->hide();
    it->addWidget(lbTxt);
    it->addWidget(lbItog, 1);
    v->addWidget(pItog);
    v->addStretch(1);

    pEnd = platform::make<QWidget>(this, "pEnd");
    pEnd->setFixedHeight(60);
    auto* e = new QHBoxLayout(pEnd);
    e->setContentsMargins(12, 10, 12, 10);
    SpeedButton1 = platform::controls::button(pEnd, "SpeedButton1", u"Применить"_s);
    SpeedButton2 = platform::controls::button(pEnd, "SpeedButton2", u"Отменить УПД"_s);
    e->addStretch(1);
    e->addWidget(SpeedButton1);
    e->addWidget(SpeedButton2);
    e->addStretch(1);
    v->addWidget(pEnd);

    using T = TMessageForm;
    // Any change of the two boxes, the caller's too, recounts the total.
    connect(cbVibil, &QCheckBox::toggled, this, platform::guarded([this](bool) { cbVibilClick(); }));
    connect(cbVlad, &QCheckBox::toggled, this, platform::guarded([this](bool) { cbVibilClick(); }));
    // These three use clicked, which only a user's action emits. The caller can therefore tick or
    // untick the boxes from code without the handlers stepping in, unlike the two toggled
    // connections above.
    connect(cbError, &QCheckBox::clicked, this, platform::guarded(this, &T::cbErrorClick));
    connect(cbOZ, &QCheckBox::clicked, this, platform::guarded(this, &T::cbOZClick));
    connect(cbDuble, &QCheckBox::clicked, this, platform::guarded(this, &T::cbDubleClick));
    connect(SpeedButton1, &QPushButton::clicked, this, platform::guarded(this, &T::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this, platform::guarded(this, &T::SpeedButton2Click));

    // Must come after all widgets exist, since it touches the count labels, every reason and
    // pItog.
    ClearError();
    setFixedSize(kWidth, kBaseHeight);
}

void TMessageForm::ClearError()
{
    // The counts are zeroed before the boxes are unticked: unticking cbVibil or cbVlad emits
    // toggled, and cbVibilClick then reads these labels. A box that was already clear emits
    // nothing, so lbItog may keep its old text, out of sight while pItog is hidden.
    lbVibilKol->setText(u"0"_s);
    lbVladKol->setText(u"0"_s);
    lbItogKol->setText(u"0"_s);
    // Each panel in turn moves to the end, so after the loop the stack is back in the order of
    // m_reasons.
    for (const Reason& r : m_reasons) {
        r.label->clear();
        r.box->setChecked(false);
        r.box->setEnabled(true);
        r.panel->hide();
        // Hidden panels go to the bottom of the stack.
        m_stack->removeWidget(r.panel);
        m_stack->addWidget(r.panel);
    }
    pItog->hide();
}

// Starts from the base height and adds one panel height per visible reason: two reasons give 190 +
// 2 * 25 = 240.
void TMessageForm::FormShow()
{
    int height = kBaseHeight;
    int top = 0;
    for (const Reason& r : m_reasons) {
        // isHidden tells whether the panel itself was hidden. isVisible would also be false for a
        // shown panel while the dialog is not yet on screen.
        if (r.panel->isHidden())
            continue;
        m_stack->removeWidget(r.panel);
        // If only pVlad and pError are shown, they land at positions 0 and 1, and the hidden
        // panels slide below them.
        m_stack->insertWidget(top++, r.panel);
        height += kReasonHeight;
    }
    setFixedSize(kWidth, height);
}

// A ticked box means its codes leave, so only unticked ones are added to the base count. With 100
// in lbItogKol, 5 withdrawn and ticked, and 3 of another owner unticked, the total is 103. A text
// that is no number counts as 0.
void TMessageForm::cbVibilClick()
{
    int total = lbItogKol->text().toInt();
    if (!cbVibil->isChecked())
        total += lbVibilKol->text().toInt();
    if (!cbVlad->isChecked())
        total += lbVladKol->text().toInt();
    lbItog->setText(QString::number(total) + u" шт."_s);
}

void TMessageForm::cbErrorClick()
{
    // The click has already flipped the box when this runs, so setting it again undoes the user's
    // change. clicked is not emitted by setChecked, so the handler does not call itself.
    cbError->setChecked(true);
}

void TMessageForm::cbOZClick()
{
    cbOZ->setChecked(true);
}

void TMessageForm::cbDubleClick()
{
    cbDuble->setChecked(true);
}

void TMessageForm::SpeedButton1Click()
{
    // Closes without touching the boxes, so their state can still be read afterwards.
    accept();
}

void TMessageForm::SpeedButton2Click()
{
    reject();
}
