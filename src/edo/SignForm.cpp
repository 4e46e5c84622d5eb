/*
 * Asks for the signer's post and name, and closes with a result that tells the caller whether to
 * send, save a draft or stop. FormShow fills the fields from the post stored under the
 * participant's INN and from the operator form's full name. Both confirming buttons go through
 * confirm, which checks the post, stores it and copies the fields to EDO_OutForm before closing.
 * The other ways out write nothing.
 */
#include "edo/SignForm.h"

#include "common/MainParts.h"
#include "edo/EDO_OutForm.h"
#include "edo/EdoSettings.h"
#include "operator/SUZ_Form.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/Widgets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::ModalResult;

TSignForm* SignForm = nullptr;

namespace {
// Empty when the main form or its field does not exist. Callers take an empty INN as having no
// settings key and skip the read or write.
QString participantInn()
{
    return MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text().trimmed() : QString();
}
} // namespace

// Splits at the first two blanks: "A B C D" gives surname A, name B and patronymic "C D". A single
// word goes to the name, and the surname is emptied.
void Signer::SplitFIO(const QString& fio, QLineEdit* fam, QLineEdit* name, QLineEdit* otch)
{
    const QString text = fio.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    fam->setText(blank < 0 ? QString() : text.left(blank).trimmed());
    // The trim matters with doubled blanks: in "A  B" the rest starts with a blank, which would
    // otherwise be taken as the next separator and leave the name empty.
    const QString rest = blank < 0 ? text : text.mid(blank + 1).trimmed();
    const qsizetype next = rest.indexOf(u' ');
    if (next >= 0) {
        name->setText(rest.left(next).trimmed());
        otch->setText(rest.mid(next + 1).trimmed());
    } else {
        name->setText(rest);
    }
}

TSignForm::TSignForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"SignForm"_s);
    setCaption(u"Подписание документа ЭДО"_s);

    GroupBox8 = platform::make<QGroupBox>(this, "GroupBox8");
    GroupBox8->setTitle(u"Сведения о подписанте"_s);
    auto* fields = new QVBoxLayout(GroupBox8);

    // Label and field share one widget, so hiding pPost removes both and also switches off the
    // check in confirm.
    pPost = platform::make<QWidget>(GroupBox8, "pPost");
    auto* post = new QHBoxLayout(pPost);
    post->setContentsMargins(0, 0, 0, 0);
    lbPost_OGRN = platform::make<QLabel>(pPost, "lbPost_OGRN");
    lbPost_OGRN->setText(u"Должность:"_s);
    lbPost_OGRN->setFixedWidth(90);
    edPost = platform::controls::edit(pPost, "edPost");
    post->addWidget(lbPost_OGRN);
    post->addWidget(edPost, 1);
    fields->addWidget(pPost);

    auto* names = new QFormLayout;
    names->setLabelAlignment(Qt::AlignLeft);
    edFam = platform::controls::edit(GroupBox8, "edFam");
    edName = platform::controls::edit(GroupBox8, "edName");
    edOtch = platform::controls::edit(GroupBox8, "edOtch");
    for (auto [text, edit] :
         {std::pair{u"Фамилия:"_s, edFam}, {u"Имя:"_s, edName}, {u"Отчество:"_s, edOtch}}) {
        auto* label = new QLabel(text, GroupBox8);
        label->setFixedWidth(90);
        names->addRow(label, edit);
    }
    fields->addLayout(names);

    bbSign = platform::controls::button(this, "bbSign", u"Подписать и отправить"_s);
    bbSign->setToolTip(u"Отправить подписанный документ в ЭДО"_s);
    bbSign->setDefault(true);
    bbSave = platform::controls::button(this, "bbSave", u"Сохранить черновик"_s);
    bbSave->setToolTip(u"Сохранить черновик в ЭДО Лайт без подписания"_s);
    // Without this the button would become the default one when focused, and Enter would trigger
    // it in place of bbSign.
    bbSave->setAutoDefault(false);
    BitBtn3 = platform::controls::button(this, "BitBtn3", u"Отмена"_s);
    BitBtn3->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbSign);
    buttons->addWidget(bbSave);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    auto* root = new QVBoxLayout(this);
    root->addWidget(GroupBox8);
    root->addLayout(buttons);
    resize(480, sizeHint().height());

    connect(bbSign, &QPushButton::clicked, this, platform::guarded(this, &TSignForm::bbSignClick));
    connect(bbSave, &QPushButton::clicked, this, platform::guarded(this, &TSignForm::bbSaveClick));
    connect(BitBtn3, &QPushButton::clicked, this, platform::guarded(this, &TSignForm::BitBtn3Click));
}

void TSignForm::FormShow()
{
    // With the main window's centre at (800, 450) and a dialog of 480 by 200, whose own centre is
    // (239, 99), the top left corner goes to (561, 351).
    if (QWidget* main = platform::dialogParent())
        move(main->geometry().center() - rect().center());
    // Without an INN the field keeps the text it had.
    if (const QString inn = participantInn(); !inn.isEmpty())
        edPost->setText(AppSettings::read(inn, EdoSettings::Post));
    if (SUZ_Form && SUZ_Form->edFIO)
        Signer::SplitFIO(SUZ_Form->edFIO->text(), edFam, edName, edOtch);
    bbSign->setFocus();
}

void TSignForm::bbSignClick()
{
    confirm(int(ModalResult::OK));
}

void TSignForm::bbSaveClick()
{
    // Ignore stands for the draft. It passes the same check and is stored in the same way as
    // signing.
    confirm(int(ModalResult::Ignore));
}

void TSignForm::BitBtn3Click()
{
    // No marks the cancel button, while reject gives Cancel, so the caller can tell the two apart.
    done(int(ModalResult::No));
}

// Qt calls this on Escape and when the window is closed. done does not call reject, so there is no
// loop.
void TSignForm::reject()
{
    done(int(ModalResult::Cancel));
}

void TSignForm::confirm(int result)
{
    // The post is required only while its panel is shown. On failure the dialog stays open and
    // nothing has been stored yet.
    if (!pPost->isHidden() && edPost->text().trimmed().isEmpty()) {
        platform::prompt().showMessage(u"Необходимо указать должность подписанта"_s);
        edPost->setFocus();
        return;
    }
    if (const QString inn = participantInn(); !inn.isEmpty())
        AppSettings::write(inn, AppSettings::nameOf(EdoSettings::Post), edPost->text());
    // Copied before done, so the fields are already filled when the caller gets the result.
    if (TEDO_OutForm* out = EDO_OutForm) {
        out->edPost->setText(edPost->text());
        out->edNameP->setText(edName->text());
        out->edSurnameP->setText(edFam->text());
        out->edPatronymicP->setText(edOtch->text());
    }
    done(result);
}
