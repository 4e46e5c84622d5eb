/*
 * Builds the about dialog in code and shows it modally. The constructor lays out three centred
 * labels above a centred OK button, FormActivate puts the keyboard focus on that button, and
 * ShowAboutBox creates the box, runs it and destroys it on return.
 */
#include "app/About.h"

#include "platform/Guarded.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

TAboutBox::TAboutBox(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"AboutBox"_s);
    setCaption(u"О программе"_s);
    // Customising the hints leaves a title bar without a close button, so OK is the visible way
    // out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    auto* root = new QVBoxLayout(this);
    auto* product = new QLabel(u"Textorian (Тексорн)"_s, this);
    product->setObjectName(u"ProductName"_s);
    QFont big = product->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    product->setFont(big);
    auto* version = new QLabel(u"Версия 58 от 02.12.2026"_s, this);
    version->setObjectName(u"Version"_s);
    auto* comments = new QLabel(u"Программа для работы с маркировкой одежды и белья"_s, this);
    comments->setObjectName(u"Comments"_s);
    for (QLabel* l : {product, version, comments}) {
        l->setAlignment(Qt::AlignCenter);
        root->addWidget(l);
    }
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(u"OK"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    root->addLayout(buttons);
    // The dialog is held at the layout's size hint, so longer label texts widen it by themselves.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(BitBtn1, &QPushButton::clicked, this, platform::guarded([this] { accept(); }));
}

void TAboutBox::FormActivate()
{
    BitBtn1->setFocus();
}

void ShowAboutBox(QWidget* parent)
{
    auto box = std::make_unique<TAboutBox>(parent);
    box->ShowModal();
}
