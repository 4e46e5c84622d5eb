/*
 * Asks for the administrator password and then for the path of the print log, one panel at a time
 * in a single window. FormActivate resets the window to the password step, and each OK press runs
 * BitBtn1Click, which picks its step from the press counter, the stored hash and the fields
 * already filled. Values go to the registry first and reach the shared Shoes variables only after
 * the write has succeeded, so a refused write leaves memory unchanged.
 */
#include "app/AdminForm.h"

#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "platform/Guarded.h"
#include "platform/PasswordHash.h"
#include "platform/Prompt.h"
#include "platform/Registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAdminForm* AdminForm = nullptr;

QString AdminRegistryKey()
{
    return QString::fromLatin1(AppSettings::RegAdminKey);
}

namespace {
// Wraps an edit and an optional button under a caption, so that a whole step can be shown or
// hidden as one widget. The edit must already exist; the panel becomes its parent and so its
// owner.
QWidget* panel(QWidget* parent, const char* name, const QString& caption, QLineEdit* edit,
               QWidget* extra = nullptr)
{
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(caption, p));
    auto* row = new QHBoxLayout;
    edit->setParent(p);
    row->addWidget(edit);
    if (extra) {
        extra->setParent(p);
        row->addWidget(extra);
    }
    l->addLayout(row);
    return p;
}
} // namespace

TAdminForm::TAdminForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(QStringLiteral("AdminForm"));
    setCaption(QStringLiteral("Ввод пароля администратора"));
    // No title-bar buttons: the window ends through its own buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    edParol = new QLineEdit;
    edParol->setObjectName(QStringLiteral("edParol"));
    edParol->setEchoMode(QLineEdit::Password);
    edParolDuble = new QLineEdit;
    edParolDuble->setObjectName(QStringLiteral("edParolDuble"));
    edParolDuble->setEchoMode(QLineEdit::Password);
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("<>"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedWidth(32);

    Panel1 = panel(this, "Panel1", QStringLiteral("Введите пароль администратора: "), edParol);
    Panel3 = panel(this, "Panel3", QStringLiteral("Повторите пароль администратора: "), edParolDuble);
    Panel4 =
        panel(this, "Panel4", QStringLiteral("Введите путь для сохранения истории печати кодов маркировки:"),
              Edit1, Button1);

    SpeedButton1 = new QPushButton(QStringLiteral("Отмена"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    BitBtn1 = new QPushButton(QStringLiteral("ОК"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);

    connect(BitBtn1, &QPushButton::clicked, this, platform::guarded(this, &TAdminForm::BitBtn1Click));
    connect(SpeedButton1, &QPushButton::clicked, this,
            platform::guarded(this, &TAdminForm::SpeedButton1Click));
    connect(Button1, &QPushButton::clicked, this, platform::guarded(this, &TAdminForm::Button1Click));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(BitBtn1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Panel1);
    main->addWidget(Panel3);
    main->addWidget(Panel4);
    main->addStretch();
    main->addLayout(buttons);
    resize(480, 150);
}

// Brings the window back to its first step. The counter has to restart here, because a stored
// password is checked on press 1 only.
void TAdminForm::FormActivate()
{
    Panel1->show();
    Panel3->hide();
    Panel4->hide();
    edParol->clear();
    edParol->setFocus();
    m_presses = 0;
}

bool TAdminForm::writeRegistry(const QString& name, const QString& value)
{
    // The registry reports its own refusal; the window then stays open.
    platform::TRegistry reg(QStringLiteral("HKEY_LOCAL_MACHINE"));
    reg.OpenKey(AdminRegistryKey(), true); // without a key the write fails and says so
    return reg.WriteString(name, value);
}

void TAdminForm::BitBtn1Click()
{
    // With a stored password, press 1 checks it and opens the path panel, and later presses save
    // the path. In first set-up, press 1 normally reveals the repeat field, press 2 the path, and
    // press 3 saves.
    ++m_presses;
    if (!Shoes::AdminPass.isEmpty()) {
        if (m_presses == 1) {
            // A wrong password closes the window at once, so there is no second try without
            // reopening it.
            if (!platform::verifyPassword(edParol->text(), Shoes::AdminPass)) {
                reject();
                return;
            }
            Panel1->hide();
            Panel4->show();
            Edit1->setText(Shoes::PathLog);
            Edit1->setFocus();
            return;
        }
        const QString path = Edit1->text();
        // An empty or unchanged path is not written, yet the window still closes as accepted.
        if (!path.isEmpty() && path != Shoes::PathLog) {
            // On a refused write the old path stays in memory and the window stays open; another
            // OK press comes back here, since the counter is already past 1.
            if (!writeRegistry(QString::fromLatin1(AppSettings::RegPathLog), path))
                return;
            Shoes::PathLog = path;
        }
        accept();
        return;
    }

    // First set-up: password, its repeat, then the path.
    if (!edParol->text().isEmpty() && edParolDuble->text().isEmpty()) {
        Panel1->hide();
        Panel3->show();
        edParolDuble->setFocus();
        return;
    }
    if (!edParolDuble->text().isEmpty() && edParolDuble->text() == edParol->text()) {
        Panel3->hide();
        Panel4->show();
        // This branch normally runs twice: first to reveal the path panel, then, once a path is
        // filled in, to store both values.
        if (Edit1->text().isEmpty()) {
            Edit1->setFocus();
            return;
        }
        const QString hash = platform::hashPassword(edParol->text());
        // One write: a failure never leaves a password without its path.
        platform::TRegistry reg(QStringLiteral("HKEY_LOCAL_MACHINE"));
        // An empty hash opens no key and writes nothing; the window stays open with AdminPass
        // still empty, so OK can be pressed again.
        if (!hash.isEmpty())
            reg.OpenKey(AdminRegistryKey(), true); // without a key the write fails and says so
        if (hash.isEmpty() ||
            !reg.WriteStrings({{QString::fromLatin1(AppSettings::RegAdminPass), hash},
                               {QString::fromLatin1(AppSettings::RegPathLog), Edit1->text()}}))
            return;
        Shoes::AdminPass = hash;
        Shoes::PathLog = Edit1->text();
        accept();
        return;
    }
    // Reached when the repeat differs or both fields are empty. A first press with nothing typed
    // is ignored; from the second on it shows the message and closes.
    if (m_presses >= 2) {
        platform::prompt().showMessage(QStringLiteral("Введенные пароли не совпадают!"));
        edParol->clear();
        edParolDuble->clear();
        reject();
    }
}

void TAdminForm::SpeedButton1Click()
{
    reject();
}

void TAdminForm::Button1Click()
{
    const QString f =
        platform::prompt().saveFile(QStringLiteral("Выбор файла для ведения лога печати"),
                                    QStringLiteral("Файлы сохранения истории печати кодов (*.log)|*.log"));
    // Only the field changes here; the path is stored by OK.
    if (!f.isEmpty())
        Edit1->setText(f);
}
