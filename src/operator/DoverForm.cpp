/*
 * Builds one window for two ways of choosing an organisation, a radio group or a typed INN, and
 * leaves the result in Shoes::MCHdINN. offerOrganisations or askForInn has to run before the
 * window is shown, because the constructor leaves both controls in place. No flag holds the mode:
 * Button1Click tells the two apart by whether the radio group has items, so both set-up calls
 * empty the group first.
 */
#include "operator/DoverForm.h"

#include "common/Shoes.h"
#include "operator/OperatorToken.h"
#include "platform/Guarded.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TDoverForm* DoverForm = nullptr;

namespace {
constexpr int kInnWindowHeight = 156;
constexpr int kWindowWidth = 520;
} // namespace

TDoverForm::TDoverForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"DoverForm"_s);
    setCaption(u"Доступные доверенности"_s);
    // The choice is made with "ОК" only: the caption bar carries no buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* root = new QVBoxLayout(this);
    pNameForm = new QLabel(this);
    pNameForm->setObjectName(u"pNameForm"_s);
    pNameForm->setAlignment(Qt::AlignCenter);
    pNameForm->setWordWrap(true);
    root->addWidget(pNameForm);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(u"ScrollBox1"_s);
    ScrollBox1->setWidgetResizable(true);
    auto* content = new QWidget(ScrollBox1);
    auto* inner = new QVBoxLayout(content);
    RRGrupp = new QGroupBox(content);
    RRGrupp->setObjectName(u"RRGrupp"_s);
    new QVBoxLayout(RRGrupp);
    m_radios = new QButtonGroup(this);
    edInnMcd = new QLineEdit(content);
    edInnMcd->setObjectName(u"edInnMcd"_s);
    inner->addWidget(RRGrupp);
    inner->addWidget(edInnMcd);
    inner->addStretch();
    ScrollBox1->setWidget(content);
    root->addWidget(ScrollBox1, 1);

    Button1 = new QPushButton(u"ОК"_s, this);
    Button1->setObjectName(u"Button1"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addStretch();
    root->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TDoverForm::Button1Click));
}

void TDoverForm::clearRRGrupp()
{
    // buttons() returns a list of its own, so taking buttons out of the group does not disturb the
    // loop. Deleting a radio also removes it from RRGrupp and its layout.
    for (QAbstractButton* b : m_radios->buttons()) {
        m_radios->removeButton(b);
        delete b;
    }
}

void TDoverForm::offerOrganisations(const QStringList& items, int organisations)
{
    clearRRGrupp();
    // The count includes duplicates: with five organisations, one of them repeated, the layout is
    // asked for five while four radios appear.
    const OperatorToken::ChooserLayout layout = OperatorToken::chooserLayout(organisations);
    for (const QString& item : items) {
        auto* radio = new QRadioButton(item, RRGrupp);
        QPalette p = radio->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        radio->setPalette(p);
        m_radios->addButton(radio);
        RRGrupp->layout()->addWidget(radio);
    }
    // With the first radio checked, "ОК" has a choice to read even if the user touches nothing.
    setRRGruppIndex(0);
    RRGrupp->setFixedHeight(layout.groupHeight);
    RRGrupp->show();
    edInnMcd->hide();
    edInnMcd->clear();
    pNameForm->setText(u"Выберите организацию от имени которой будете работать"_s);
    setFixedSize(kWindowWidth, layout.windowHeight);
}

void TDoverForm::askForInn()
{
    clearRRGrupp();
    RRGrupp->hide();
    edInnMcd->show();
    pNameForm->setText(u"Введите ИНН организации, от имени которой будете работать"_s);
    setFixedSize(kWindowWidth, kInnWindowHeight);
}

QStringList TDoverForm::RRGruppItems() const
{
    QStringList items;
    for (QAbstractButton* b : m_radios->buttons())
        items << b->text();
    return items;
}

int TDoverForm::RRGruppIndex() const
{
    // checkedButton() is null when nothing is checked; indexOf then finds no match and gives -1.
    return m_radios->buttons().indexOf(m_radios->checkedButton());
}

void TDoverForm::setRRGruppIndex(int index)
{
    const QList<QAbstractButton*> buttons = m_radios->buttons();
    if (index >= 0 && index < buttons.size())
        buttons[index]->setChecked(true);
}

void TDoverForm::Button1Click()
{
    const QStringList items = RRGruppItems();
    if (!items.isEmpty()) {
        // value() turns an index of -1 into an empty string, where operator[] would read out of
        // range.
        Shoes::MCHdINN = OperatorToken::innOfItem(items.value(RRGruppIndex()));
        accept();
        return;
    }
    // The text is stored before it is judged, so a rejected INN stays in Shoes::MCHdINN while the
    // window remains open. The value counts only once the dialog was accepted.
    Shoes::MCHdINN = edInnMcd->text().trimmed();
    if (OperatorToken::typedInnAccepted(Shoes::MCHdINN))
        accept();
}
